// Fuzz target of the store's index file ($XDG_CACHE_HOME/kalender/termine.index):
// any bytes as the index of a small store (a single appointment with a
// reminder, a daily series with a changed day, a whole-day one, a file that
// cannot be read), then the store's quick first look, its queries, and a
// thorough look.
//
// Input: the first byte chooses whether "@W", "@O" and "@V<n>" in the rest
// become the store's folder, its collection's folder time and the version of
// its n-th file (so that rows can match what is on disk); the rest is the index.
// Checks: nothing crashes or runs away; every instance ends at or after its
// start; an index the store refused (it wrote the index anew) was not
// trusted: the instances are those read from the files; without the
// placeholders (an index that cannot match the folder) and after a thorough
// look that rewrote the index, the same holds.
#include "FuzzInput.h"
#include "TerminSpeicher.h"
#include "TerminZeit.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace std::chrono;
namespace fs = std::filesystem;

struct TStore {
    TSpeicherOrte Orte;
    fs::path Sammlung;
    std::vector<std::string> Dateien;
    std::vector<std::string> Soll; // the instances read from the files
    TSpanne Spanne {};

    TStore()
    {
        std::string muster = (fs::temp_directory_path() / "termin-index-fuzz-XXXXXX").string();
        if (!mkdtemp(muster.data()))
            std::abort();
        Orte = { fs::path(muster) / "termine", fs::path(muster) / "termine.index" };
        Sammlung = Orte.Wurzel / "persoenlich";
        fs::create_directories(Sammlung);
        const std::string kopf = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Fuzz//DE\r\n";
        const std::vector<std::pair<std::string, std::string>> dateien {
            { "a.ics",
                "BEGIN:VEVENT\r\nUID:a\r\nDTSTAMP:20260101T000000Z\r\nSUMMARY:Zahnarzt\r\n"
                "DTSTART;TZID=Europe/Berlin:20261218T143000\r\nDURATION:PT1H\r\nBEGIN:VALARM\r\nACTION:DISPLAY\r\n"
                "DESCRIPTION:x\r\nTRIGGER:-PT15M\r\nEND:VALARM\r\nEND:VEVENT\r\n" },
            { "s.ics",
                "BEGIN:VEVENT\r\nUID:s\r\nDTSTAMP:20260101T000000Z\r\nSUMMARY:Chor\r\n"
                "DTSTART;TZID=Europe/Berlin:20261101T190000\r\nDURATION:PT2H\r\nRRULE:FREQ=DAILY\r\nEND:VEVENT\r\n"
                "BEGIN:VEVENT\r\nUID:s\r\nDTSTAMP:20260101T000000Z\r\nSUMMARY:Chor verlegt\r\n"
                "RECURRENCE-ID;TZID=Europe/Berlin:20261220T190000\r\nDTSTART;TZID=Europe/Berlin:20261220T170000\r\n"
                "DURATION:PT2H\r\nEND:VEVENT\r\n" },
            { "u.ics",
                "BEGIN:VEVENT\r\nUID:u\r\nDTSTAMP:20260101T000000Z\r\nSUMMARY:Urlaub\r\nDTSTART;VALUE=DATE:20261223\r\n"
                "DTEND;VALUE=DATE:20261227\r\nEND:VEVENT\r\n" },
            { "kaputt.ics", "" },
        };
        for (const auto& [name, ereignis] : dateien) {
            std::ofstream(Sammlung / name, std::ios::binary)
                << (ereignis.empty() ? std::string("kein Kalender") : kopf + ereignis + "END:VCALENDAR\r\n");
            Dateien.push_back(name);
        }
        Spanne = { BerlinTagesbeginn(sys_days { 2026y / 11 / 1 }), BerlinTagesbeginn(sys_days { 2027y / 3 / 1 }) };
        TTerminSpeicher s(Orte);
        s.Aktualisieren();
        Soll = Zeilen(s);
    }

    ~TStore()
    {
        std::error_code ec;
        fs::remove_all(Orte.Wurzel.parent_path(), ec);
    }
    TStore(const TStore&) = delete;
    TStore& operator=(const TStore&) = delete;

    [[nodiscard]] std::vector<std::string> Zeilen(const TTerminSpeicher& S) const
    {
        std::vector<std::string> out;
        for (const TInstanz& i : S.Instanzen(Spanne).Instanzen) {
            FuzzRequire(i.Ende >= i.Beginn, "an instance ends at or after its start");
            FuzzRequire(i.LetzterTag >= i.ErsterTag, "an instance's last day is not before its first");
            out.push_back(i.Uid + "|" + i.RecurrenceId + "|" + i.Titel + "|" + Iso8601Berlin(i.Beginn) + "|"
                + Iso8601Berlin(i.Ende) + "|" + std::to_string(i.Erinnerungen.size()));
        }
        for (const TFaelligeErinnerung& e : S.Erinnerungen(Spanne))
            out.push_back("E|" + Iso8601Berlin(e.Erinnerung.Zeitpunkt));
        return out;
    }

    [[nodiscard]] std::string Platzhalter(std::string Text) const
    {
        auto ersetzen = [&Text](const std::string& Von, const std::string& Nach) {
            for (std::size_t p = Text.find(Von); p != std::string::npos; p = Text.find(Von, p + Nach.size()))
                Text.replace(p, Von.size(), Nach);
        };
        for (std::size_t n = 0; n < Dateien.size(); ++n) {
            const auto v = VersionVon(Sammlung / Dateien[n]);
            ersetzen("@V" + std::to_string(n),
                v ? std::to_string(v->Groesse) + "\t" + std::to_string(v->MtimeNs) + "\t" + std::to_string(v->Inode)
                  : std::string());
        }
        struct stat st {};
        if (::stat(Sammlung.c_str(), &st) == 0)
            ersetzen("@O", std::to_string(std::int64_t { st.st_mtim.tv_sec } * 1'000'000'000 + st.st_mtim.tv_nsec));
        ersetzen("@W", Orte.Wurzel.string());
        return Text;
    }
};

std::string Lies(const fs::path& Pfad)
{
    std::ifstream in(Pfad, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size)
{
    static const TStore store;
    TFuzzInput in(Data, Size);
    const bool platzhalter = in.Bool();
    const std::string_view rest = in.Rest();
    const std::string index = platzhalter ? store.Platzhalter(std::string(rest)) : std::string(rest);
    std::ofstream(store.Orte.Index, std::ios::binary | std::ios::trunc) << index;

    TTerminSpeicher s(store.Orte);
    s.Aktualisieren(false);
    const std::vector<std::string> schnell = store.Zeilen(s);
    (void)s.TageMitTerminen(sys_days { 2026y / 12 / 1 }, 31);
    // An index that names a collection no longer on disk is written anew
    // without being refused: what it says of the others stays trusted.
    bool andereSammlung = false;
    for (std::size_t p = index.find("\nO\t"); p != std::string::npos; p = index.find("\nO\t", p + 1))
        andereSammlung = andereSammlung || index.compare(p, 15, "\nO\tpersoenlich\t") != 0;
    if ((Lies(store.Orte.Index) != index && !andereSammlung) || !platzhalter)
        FuzzRequire(schnell == store.Soll, "a refused index is not trusted: the instances are the files'");
    s.Aktualisieren(true);
    const std::vector<std::string> gruendlich = store.Zeilen(s);
    if (!platzhalter)
        FuzzRequire(gruendlich == store.Soll, "an index that cannot match the folder is never trusted");
    TTerminSpeicher neu(store.Orte);
    neu.Aktualisieren(false);
    FuzzRequire(store.Zeilen(neu) == gruendlich, "the index written after a look gives what that look saw");
    return 0;
}
