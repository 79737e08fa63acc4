// The sync status file: written and read back unchanged, placed under
// $XDG_STATE_HOME, and every kind of damage read as "nothing known" (the next
// run then compares both sides in full) with the damaged file kept aside.
#include "SyncStatus.h"

#include <array>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <string>

namespace fs = std::filesystem;

namespace {

// The process id in the folder name keeps test processes running at the same time apart; SetUp
// clears what a killed run with the same id may have left.
class SyncStatusTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Ordner = fs::temp_directory_path() / ("kal-syncstatus-" + std::to_string(::getpid()));
        fs::remove_all(Ordner);
        fs::create_directories(Ordner);
    }
    void TearDown() override { fs::remove_all(Ordner); }
    fs::path Ordner;
};

void Schreiben(const fs::path& Pfad, const std::string& Text)
{
    std::ofstream(Pfad, std::ios::binary) << Text;
}

TEST_F(SyncStatusTest, GeschriebenUndGelesenGleich)
{
    TSyncStatus s;
    s.Url = "http://127.0.0.1:5232/anna/termine/";
    s.Token = "http://radicale.org/ns/sync/abc";
    // This time is above 2^53 (9007199254740992), so passing it through a double would change its
    // last digits and the comparison below would fail.
    s.Eintraege["a.ics"] = { "a.ics", "/anna/termine/a.ics", "\"e1\"", { 412, 1797000000123456789, 99 },
        "5f2b0e8c4d6a7f9e1c3b5a7d9f1e3c5b7a9d1f3e5c7b9a1d3f5e7c9b1a3d5f7e" };
    // Edge values that must survive too: a space in the name, no etag and no key, size 0 and a
    // time before 1970.
    s.Eintraege["b c.ics"] = { "b c.ics", "/anna/termine/b%20c.ics", "", { 0, -5, 1 }, "" };
    s.Abgelehnt["neu.ics"] = { 7, 8, 9 };
    // The folder "tief" does not exist yet; StatusSchreiben has to make it.
    const fs::path p = Ordner / "tief" / "termine.json";
    std::string m;
    ASSERT_TRUE(StatusSchreiben(p, s, m)) << m;
    TSyncStatus gelesen;
    ASSERT_TRUE(StatusLesen(p, gelesen, m)) << m;
    EXPECT_EQ(gelesen, s);
    int dateien = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(p.parent_path()))
        ++dateien;
    EXPECT_EQ(dateien, 1) << "no temporary file may stay beside the status";
}

TEST_F(SyncStatusTest, FehlendeDateiHeisstNichtsBekannt)
{
    TSyncStatus s;
    // Filled beforehand, so the comparison shows that StatusLesen resets the status and does not
    // just leave it alone.
    s.Token = "alt";
    std::string m;
    EXPECT_TRUE(StatusLesen(Ordner / "fehlt.json", s, m));
    EXPECT_EQ(s, TSyncStatus {});
}

TEST_F(SyncStatusTest, LiegtUnterXdgStateHome)
{
    const char* alt = std::getenv("XDG_STATE_HOME");
    // Copied, because the setenv below may invalidate the pointer; alt itself then just tells set
    // from unset.
    const std::string gemerkt = alt ? alt : "";
    ::setenv("XDG_STATE_HOME", "/tmp/zustand", 1);
    // EXPECT, not ASSERT: a failure must still reach the restoring of the variable below.
    EXPECT_EQ(StatusPfad("persoenlich"), fs::path("/tmp/zustand/kalender/sync/persoenlich.json"));
    if (alt)
        ::setenv("XDG_STATE_HOME", gemerkt.c_str(), 1);
    else
        ::unsetenv("XDG_STATE_HOME");
}

// Damage as a crash of another program, a hand edit or a newer format would leave it.
struct TSchaden {
    const char* Fall;
    // Either the whole file or, when it starts with {"datei", the entries alone, which the test
    // puts behind Gut.
    const char* Text;
};
// Left open inside the list: a row supplies its entries and the closing ]}. The result is valid
// JSON, so the row fails for its entry and not for its syntax.
constexpr const char* Gut = R"({"format":1,"url":"u","token":"t","eintraege":[)";
// clang-format off
const std::array<TSchaden, 12> Schaeden {{
    { "leer",                    "" },
    { "abgeschnitten",           R"({"format":1,"url":"u","tok)" },
    { "Binärmüll",               "\x7f" "ELF\x01\x02" },
    { "eine Liste",              "[]" },
    { "anderes Format",          R"({"format":2,"url":"u","token":"t","eintraege":[]})" },
    { "Eintrag ohne href",       R"({"datei":"a.ics","etag":"","groesse":"1","mtime_ns":"1","inode":"1"}]})" },
    { "Name mit Ordner",         R"({"datei":"../a.ics","href":"/a","etag":"","groesse":"1","mtime_ns":"1","inode":"1"}]})" },
    { "Name ohne .ics",          R"({"datei":"a.txt","href":"/a","etag":"","groesse":"1","mtime_ns":"1","inode":"1"}]})" },
    { "Version keine Zahl",      R"({"datei":"a.ics","href":"/a","etag":"","groesse":"x","mtime_ns":"1","inode":"1"}]})" },
    { "negative Größe",          R"({"datei":"a.ics","href":"/a","etag":"","groesse":"-1","mtime_ns":"1","inode":"1"}]})" },
    { "Name doppelt",            R"({"datei":"a.ics","href":"/a","etag":"","groesse":"1","mtime_ns":"1","inode":"1"},{"datei":"a.ics","href":"/b","etag":"","groesse":"1","mtime_ns":"1","inode":"1"}]})" },
    { "Abgelehnt ohne Version",  R"({"format":1,"url":"u","token":"t","eintraege":[],"abgelehnt":[{"datei":"a.ics"}]})" },
}};
// clang-format on

TEST_F(SyncStatusTest, BeschaedigtHeisstNichtsBekanntUndBleibtDaneben)
{
    for (const TSchaden& s : Schaeden) {
        const fs::path p = Ordner / "s.json";
        // Removes the file set aside by the row before, so the check for it below speaks for this
        // row. With the first row there is nothing to remove, which is no error.
        fs::remove(fs::path(p) += ".defekt");
        std::string text = s.Text;
        if (text.starts_with("{\"datei\""))
            text = Gut + text;
        Schreiben(p, text);
        TSyncStatus st;
        st.Token = "vorher";
        std::string m;
        EXPECT_FALSE(StatusLesen(p, st, m)) << s.Fall;
        EXPECT_EQ(st, TSyncStatus {}) << s.Fall;
        EXPECT_NE(m.find("beschädigt"), std::string::npos) << s.Fall << ": " << m;
        EXPECT_TRUE(fs::exists(fs::path(p) += ".defekt")) << s.Fall;
        // Moved, not copied: the next run finds no file and, as FehlendeDateiHeisstNichtsBekannt
        // shows, reads that as a valid empty status.
        EXPECT_FALSE(fs::exists(p)) << s.Fall;
    }
}

} // namespace

// The base of an item counts only while it is the content the status names:
// another file there (a write the status never got) is no base.
TEST_F(SyncStatusTest, BasisNurMitDemSchluesselDesStands)
{
    const fs::path stand = Ordner / "termine.json";
    const std::string text = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Test//DE\r\nBEGIN:VEVENT\r\nUID:a\r\n"
                             "DTSTAMP:20261201T000000Z\r\nDTSTART:20261212T140000Z\r\nSUMMARY:Derby\r\nEND:VEVENT\r\n"
                             "END:VCALENDAR\r\n";
    const std::string schluessel = InhaltsSchluessel(text);
    ASSERT_EQ(schluessel.size(), 64u);
    EXPECT_EQ(InhaltsSchluessel("kein Kalender"), "");
    ASSERT_TRUE(BasisSchreiben(stand, "a.ics", text));
    // The base folder takes the status file's name: termine.json has its bases in termine.basis
    // beside it.
    EXPECT_TRUE(fs::exists(Ordner / "termine.basis" / "a.ics"));
    EXPECT_EQ(BasisLesen(stand, "a.ics", schluessel), text);
    std::string anders = text;
    // Same length and still a calendar, one word different: the key has to follow the content, not
    // the size.
    anders.replace(anders.find("Derby"), 5, "Pokal");
    EXPECT_EQ(BasisLesen(stand, "a.ics", InhaltsSchluessel(anders)), std::nullopt);
    EXPECT_EQ(BasisLesen(stand, "a.ics", ""), std::nullopt);
    EXPECT_FALSE(BasisSchreiben(stand, "../a.ics", text));
    BasisEntfernen(stand, "a.ics");
    // Asked with the key that matched above, so nullopt means the base is gone and not that the
    // key is wrong.
    EXPECT_EQ(BasisLesen(stand, "a.ics", schluessel), std::nullopt);
    // A status forgotten takes its bases (the user's appointments' texts) with it.
    ASSERT_TRUE(BasisSchreiben(stand, "b.ics", text));
    std::string m;
    ASSERT_TRUE(StatusSchreiben(stand, {}, m)) << m;
    StatusEntfernen(stand);
    EXPECT_FALSE(fs::exists(stand));
    EXPECT_FALSE(fs::exists(Ordner / "termine.basis"));
}
