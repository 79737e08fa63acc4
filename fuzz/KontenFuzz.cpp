// Fuzz target of the accounts' file (sync/Konten.h), $XDG_CONFIG_HOME/kalender/
// konten.ini, which the user may edit by hand and another program may damage.
// Checks:
// - it never crashes, hangs or reads out of bounds, whatever the bytes;
// - a file read as damaged says why; one read as whole says nothing;
// - what was read (the good part of a damaged file too) is written and read
//   back as the same accounts and subscriptions: nothing the reader accepts
//   is lost or changed by a write;
// - a damaged file is never replaced without being kept beside it.
#include "FuzzInput.h"
#include "Konten.h"

#include <QString>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

const std::filesystem::path& Ordner()
{
    static const std::filesystem::path ordner = [] {
        std::string muster = (std::filesystem::temp_directory_path() / "kalender-konten-fuzz-XXXXXX").string();
        if (mkdtemp(muster.data()) == nullptr)
            std::abort();
        return std::filesystem::path(muster);
    }();
    return ordner;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size)
{
    const std::filesystem::path pfad = Ordner() / "konten.ini";
    std::error_code ec;
    std::filesystem::remove_all(Ordner(), ec);
    std::filesystem::create_directories(Ordner(), ec);
    {
        std::ofstream out(pfad, std::ios::binary);
        out.write(reinterpret_cast<const char*>(Data), static_cast<std::streamsize>(Size));
    }
    TKonten gelesen;
    QString meldung;
    const bool ganz = KontenLesen(pfad, gelesen, meldung);
    FuzzRequire(ganz == meldung.isEmpty(), "a damaged file without a message, or a whole one with one");

    QString hinweis;
    if (!KontenSchreiben(pfad, gelesen, meldung, hinweis))
        return 0; // refused with a message: nothing written
    if (!ganz) {
        FuzzRequire(!hinweis.isEmpty(), "a damaged file replaced without a word");
        FuzzRequire(std::filesystem::exists(Ordner() / "konten.ini.defekt"), "a damaged file replaced, not kept");
    }
    TKonten wieder;
    QString m2;
    FuzzRequire(KontenLesen(pfad, wieder, m2), "what was written reads as damaged");
    FuzzRequire(wieder == gelesen, "what was read and written reads back otherwise");
    return 0;
}
