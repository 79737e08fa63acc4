// A damaged file kept beside it, the one way every part of the program does.
#include "FileErrors.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

// The whole content of a file; one that cannot be opened gives an empty text, which matches
// neither "1" nor "2".
std::string Lies(const fs::path& P)
{
    std::ifstream in(P, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(KeepDamagedAside, MovedOrCopiedOlderCopiesKeptWhenAsked)
{
    std::string muster = (fs::temp_directory_path() / "beiseite-XXXXXX").string();
    // mkdtemp replaces the X's in the buffer itself, so the string must be writable and holds the
    // real folder name afterwards.
    ASSERT_TRUE(mkdtemp(muster.data()));
    const fs::path ordner = muster;
    const fs::path datei = ordner / "stand.json";
    struct TFall {
        const char* Was;
        TDamagedAside Wie;
        std::string Name; // the name it is kept under
        bool BleibtDa; // the damaged file is still in its place
        std::string AeltereKopie; // what ".defekt" holds afterwards
    };
    const TFall faelle[] {
        { "moved, an older copy replaced", {}, "stand.json.defekt", false, "2" },
        { "copied, an older copy replaced", { .Copy = true }, "stand.json.defekt", true, "2" },
        { "copied, an older copy kept", { .Copy = true, .KeepOlder = true }, "stand.json.defekt.2", true, "1" },
        { "moved, an older copy kept", { .KeepOlder = true }, "stand.json.defekt.2", false, "1" },
    };
    for (const TFall& f : faelle) {
        SCOPED_TRACE(f.Was);
        // Each case starts with an empty folder; a ".defekt.2" left by the case before would push
        // the next copy to ".defekt.3".
        fs::remove_all(ordner);
        fs::create_directories(ordner);
        // The older copy holds "1" and the damaged file "2", so the content shows which one
        // survived. The path is copied first because += changes its left side.
        std::ofstream(fs::path(datei) += ".defekt") << "1";
        std::ofstream(datei) << "2";
        int fehler = 0;
        const auto beiseite = KeepDamagedAside(datei, f.Wie, fehler);
        ASSERT_TRUE(beiseite) << fehler;
        EXPECT_EQ(*beiseite, ordner / f.Name);
        EXPECT_EQ(Lies(*beiseite), "2");
        EXPECT_EQ(fs::exists(datei), f.BleibtDa);
        EXPECT_EQ(Lies(fs::path(datei) += ".defekt"), f.AeltereKopie);
    }
    int fehler = 0;
    // Nothing exists to be moved, so the rename fails and its errno must arrive in fehler.
    EXPECT_FALSE(KeepDamagedAside(ordner / "fehlt.json", {}, fehler));
    EXPECT_EQ(fehler, ENOENT);
    EXPECT_EQ(WriteErrorReason(fehler), "Der Ordner existiert nicht");
    fs::remove_all(ordner);
}

} // namespace
