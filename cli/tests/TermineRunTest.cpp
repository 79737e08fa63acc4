// termine and termin as a user and a script meet them: each test has a store
// of its own in a temporary folder, written and read by the built program.
#include "CliLauf.h"
#include "KalenderCli.h"
#include "TerminZeit.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <algorithm>
#include <cstdlib>
#include <optional>
#include <sstream>
#include <sys/stat.h>

namespace {

// A temporary home for one test's appointments; removed afterwards.
class Speicher : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string muster = (std::filesystem::temp_directory_path() / "kalender-termine-XXXXXX").string();
        ASSERT_NE(mkdtemp(muster.data()), nullptr);
        Ordner = muster;
    }
    void TearDown() override { std::filesystem::remove_all(Ordner); }

    // kalender-cli with this test's store.
    TLauf Cli(const std::vector<std::string>& Args) const
    {
        return Starte(Args, nullptr,
            { { "XDG_DATA_HOME", (Ordner / "data").string() }, { "XDG_CACHE_HOME", (Ordner / "cache").string() } });
    }
    // The output of a run that must succeed.
    std::string Ok(const std::vector<std::string>& Args) const
    {
        const TLauf lauf = Cli(Args);
        EXPECT_EQ(lauf.Status, 0) << Args[0] << ' ' << (Args.size() > 1 ? Args[1] : "") << ": " << lauf.Err;
        EXPECT_EQ(lauf.Err, "");
        return lauf.Out;
    }
    // The UID that termin neu printed.
    std::string Neu(std::vector<std::string> Args) const
    {
        Args.insert(Args.begin(), { "termin", "neu" });
        std::string uid = Ok(Args);
        EXPECT_TRUE(uid.ends_with("@kalender\n")) << uid;
        uid.pop_back();
        return uid;
    }
    std::filesystem::path Termine() const { return Ordner / "data" / "kalender" / "termine"; }

    std::filesystem::path Ordner;
};

const std::string Fixtures = KAL_CLI_FIXTURES_DIR;

// Quick entries, options and a weekly series, as the list shows them;
// changes and deletions of the series and of one of its days.
TEST_F(Speicher, NewListChangeDelete)
{
    Neu({ "14:30-15:30 Zahnarzt", "--datum", "18.12.2026", "--ort", "Praxis Berger" });
    Neu({ "Weihnachtsmarkt", "--datum", "2026-12-19" });
    const std::string urlaub = Neu({ "Urlaub", "--datum", "2026-12-21", "--bis", "23.12.2026" });
    const std::string chor = Neu({ "19", "Uhr", "Chor", "--datum", "2026-12-16", "--wiederholung", "wöchentlich",
        "--erinnerung", "15m", "--notiz", "Noten mitbringen" });
    Neu({ "9-11 Uhr Elternabend", "--datum", "2027-01-13" });
    Neu({ "22:00 Silvesterfeier", "--datum", "2026-12-31", "--bis", "24:00" });

    EXPECT_EQ(Ok({ "termine", "2026-12-14", "2026-12-31" }),
        "Mi 16.12.2026 19:00–20:00 Chor\n"
        "Fr 18.12.2026 14:30–15:30 Zahnarzt (Praxis Berger)\n"
        "Sa 19.12.2026 ganztägig Weihnachtsmarkt\n"
        "Mo 21.12.2026 ganztägig bis Mi 23.12.2026 Urlaub\n"
        "Mi 23.12.2026 19:00–20:00 Chor\n"
        "Mi 30.12.2026 19:00–20:00 Chor\n"
        "Do 31.12.2026 22:00–Fr 01.01.2027 00:00 Silvesterfeier\n");
    EXPECT_EQ(Ok({ "termine", "13.01.2027" }), "Mi 13.01.2027 09:00–11:00 Elternabend\nMi 13.01.2027 19:00–20:00 Chor\n");

    // JSON: instants with the German offset, whole days as dates.
    const auto liste = nlohmann::json::parse(Ok({ "termine", "--json", "2026-12-18", "2026-12-21" }));
    ASSERT_EQ(liste.size(), 3u);
    EXPECT_EQ(liste[0]["titel"], "Zahnarzt");
    EXPECT_EQ(liste[0]["beginn"], "2026-12-18T14:30:00+01:00");
    EXPECT_EQ(liste[0]["ende"], "2026-12-18T15:30:00+01:00");
    EXPECT_EQ(liste[0]["ort"], "Praxis Berger");
    EXPECT_TRUE(liste[0]["notiz"].is_null());
    EXPECT_TRUE(liste[0]["wiederholung"].is_null());
    EXPECT_EQ(liste[0]["sammlung"], "persoenlich");
    EXPECT_EQ(liste[2]["uid"], urlaub);
    EXPECT_EQ(liste[2]["beginn"], "2026-12-21");
    EXPECT_EQ(liste[2]["ende"], "2026-12-23");
    EXPECT_EQ(liste[2]["ganztaegig"], true);

    // tag ends with the day's appointments, in text and JSON.
    EXPECT_TRUE(Ok({ "tag", "23.12.2026" })
                    .ends_with("Termine:\n  Mo 21.12.2026 ganztägig bis Mi 23.12.2026 Urlaub\n"
                               "  Mi 23.12.2026 19:00–20:00 Chor\n"));
    const auto tag = nlohmann::json::parse(Ok({ "tag", "--json", "2026-12-16" }));
    ASSERT_EQ(tag["termine"].size(), 1u);
    EXPECT_EQ(tag["termine"][0]["wiederholung"], "FREQ=WEEKLY");
    EXPECT_EQ(tag["termine"][0]["notiz"], "Noten mitbringen");
    EXPECT_EQ(nlohmann::json::parse(Ok({ "tag", "--json", "2026-12-17" }))["termine"], nlohmann::json::array());

    const auto gezeigt = nlohmann::json::parse(Ok({ "termin", "zeigen", chor, "--json" }));
    EXPECT_EQ(gezeigt["erinnerungen_minuten_vorher"], nlohmann::json::array({ 15 }));

    // One day of the series goes (EXDATE); then the series changes and moves
    // to Thursdays, where the Wednesday taken out is no day of it any more.
    Ok({ "termin", "loeschen", chor, "--nur", "23.12.2026" });
    EXPECT_EQ(Ok({ "termine", "2026-12-23" }), "Mo 21.12.2026 ganztägig bis Mi 23.12.2026 Urlaub\n");
    Ok({ "termin", "ändern", chor, "--titel", "Chorprobe", "--datum", "2026-12-17", "--ort", "Aula" });
    EXPECT_EQ(Ok({ "termine", "2026-12-14", "2026-12-24" }),
        "Do 17.12.2026 19:00–20:00 Chorprobe (Aula)\n"
        "Fr 18.12.2026 14:30–15:30 Zahnarzt (Praxis Berger)\n"
        "Sa 19.12.2026 ganztägig Weihnachtsmarkt\n"
        "Mo 21.12.2026 ganztägig bis Mi 23.12.2026 Urlaub\n"
        "Do 24.12.2026 19:00–20:00 Chorprobe (Aula)\n");
    Ok({ "termin", "loeschen", urlaub });
    EXPECT_EQ(Ok({ "termine", "2026-12-22" }), "");
    const TLauf weg = Cli({ "termin", "zeigen", urlaub });
    EXPECT_EQ(weg.Status, 2);
    EXPECT_EQ(weg.Err, "kalender-cli: kein Termin mit der UID „" + urlaub + "“\n");

    // Nothing but appointments and the collection's two files in the folder.
    int ics = 0;
    for (const auto& e : std::filesystem::directory_iterator(Termine() / "persoenlich")) {
        const std::string name = e.path().filename().string();
        EXPECT_TRUE(name.ends_with(".ics") || name == "displayname" || name == "color") << name;
        ics += name.ends_with(".ics") ? 1 : 0;
    }
    EXPECT_EQ(ics, 5);
    EXPECT_EQ(ReadFile(Termine() / "persoenlich" / "displayname"), "Persönlich\n");
}

// An appointment is a collection and a UID. The same UID in two collections
// one can change (a calendar copied by hand) and in a feed: without
// --sammlung, zeigen, aendern and loeschen name the two and change nothing;
// with it, they act on that collection's file alone. Each step in order.
TEST_F(Speicher, SameUidInTwoCollections)
{
    const std::string uid = Neu({ "14:30 Besprechung", "--datum", "18.12.2026", "--sammlung", "Arbeit" });
    const std::filesystem::path arbeit = Termine() / "arbeit" / (uid + ".ics");
    ASSERT_TRUE(std::filesystem::exists(arbeit));
    const mode_t umask = ::umask(077); // the copies as private as the program's own files: no note about them
    for (const char* ordner : { "privat", "abo" }) {
        std::filesystem::create_directories(Termine() / ordner);
        std::filesystem::copy_file(arbeit, Termine() / ordner / ("kopie-" + uid + ".ics"));
    }
    std::ofstream(Termine() / "privat" / "displayname") << "Privat\n";
    std::ofstream(Termine() / "abo" / "displayname") << "Team-Abo\n";
    std::ofstream(Termine() / "abo" / "nur-lesen").close();
    ::umask(umask);
    const std::filesystem::path privat = Termine() / "privat" / ("kopie-" + uid + ".ics");
    const std::filesystem::path abo = Termine() / "abo" / ("kopie-" + uid + ".ics");
    const std::string zwei = "kalender-cli: den Termin „" + uid
        + "“ gibt es in 2 Sammlungen: „Arbeit“ und „Privat“; bitte eine mit --sammlung NAME wählen\n";
    const auto titel = [](const std::filesystem::path& Datei) {
        const std::string text = std::filesystem::exists(Datei) ? ReadFile(Datei) : "(gelöscht)";
        const std::size_t von = text.find("SUMMARY:");
        return von == std::string::npos ? text : text.substr(von + 8, text.find('\r', von) - von - 8);
    };
    struct Schritt {
        std::vector<std::string> Args;
        int Status;
        std::string Err;
        std::string Arbeit, Privat; // the titles after it
    };
    // clang-format off
    const Schritt schritte[] {
        { { "termin", "zeigen", uid },                                      2, zwei, "Besprechung", "Besprechung" },
        { { "termin", "aendern", uid, "--titel", "Geraten" },              2, zwei, "Besprechung", "Besprechung" },
        { { "termin", "loeschen", uid },                                    2, zwei, "Besprechung", "Besprechung" },
        { { "termin", "zeigen", uid, "--sammlung", "Urlaub" },              2, "kalender-cli: unbekannte Sammlung „Urlaub“ (vorhanden: Team-Abo, Arbeit, Privat)\n", "Besprechung", "Besprechung" },
        { { "termin", "aendern", uid, "--sammlung", "Privat", "--titel", "Besprechung daheim" }, 0, "", "Besprechung", "Besprechung daheim" },
        { { "termin", "loeschen", uid, "--sammlung", "Team-Abo" },          1, "kalender-cli: die Sammlung „Team-Abo“ ist ein Abonnement und nur zu lesen; ihre Termine ändert nur der Abgleich\n", "Besprechung", "Besprechung daheim" },
        { { "termin", "loeschen", uid, "--sammlung", "arbeit" },            0, "", "(gelöscht)", "Besprechung daheim" },
        // One collection one can change is left: no question any more, the feed's copy does not count.
        { { "termin", "aendern", uid, "--ort", "Küche" },                   0, "", "(gelöscht)", "Besprechung daheim" },
        { { "termin", "zeigen", uid, "--sammlung", "Arbeit" },              2, "kalender-cli: kein Termin mit der UID „" + uid + "“ in der Sammlung „arbeit“\n", "(gelöscht)", "Besprechung daheim" },
    };
    // clang-format on
    const std::string aboVorher = ReadFile(abo);
    for (const Schritt& s : schritte) {
        std::string gezeigt;
        for (const std::string& a : s.Args)
            gezeigt += a + ' ';
        const TLauf lauf = Cli(s.Args);
        EXPECT_EQ(lauf.Status, s.Status) << gezeigt;
        EXPECT_EQ(lauf.Err, s.Err) << gezeigt;
        EXPECT_EQ(titel(arbeit), s.Arbeit) << gezeigt;
        EXPECT_EQ(titel(privat), s.Privat) << gezeigt;
        EXPECT_EQ(ReadFile(abo), aboVorher) << gezeigt;
    }
    EXPECT_NE(ReadFile(privat).find("LOCATION:Küche"), std::string::npos);
    // zeigen names the collection it read.
    const std::string gezeigt = Ok({ "termin", "zeigen", uid, "--sammlung", "Privat" });
    EXPECT_NE(gezeigt.find("Sammlung: privat\n"), std::string::npos) << gezeigt;
    EXPECT_NE(gezeigt.find("Besprechung daheim"), std::string::npos) << gezeigt;
}

// Folders and files an older version made under umask 022 (0755, 0644)
// are private after the next write, said once on standard error: only the
// program's own folders (…/kalender), never the XDG folder above them, and
// nothing behind a link the user set (a collection kept elsewhere). A read
// changes nothing.
TEST_F(Speicher, OlderFoldersMadePrivateAtTheNextWrite)
{
    namespace fs = std::filesystem;
    const mode_t vorher = ::umask(022);
    const fs::path anderswo = Ordner / "anderswo";
    // clang-format off
    const struct { fs::path Pfad; bool Ordner; mode_t Alt, Neu; } Faelle[] {
        { Ordner / "data",                                                true,  0755, 0755 }, // the XDG folder: the user's
        { Ordner / "data" / "kalender",                                   true,  0755, 0700 },
        { Termine(),                                                      true,  0755, 0700 },
        { Termine() / "persoenlich",                                      true,  0755, 0700 },
        { Termine() / "persoenlich" / "displayname",                      false, 0644, 0600 },
        { Termine() / "persoenlich" / "alt@kalender.ics",                 false, 0644, 0600 },
        { Termine() / "persoenlich" / "nur-fuer-mich.ics",                false, 0600, 0600 },
        { Termine() / "persoenlich" / "ausfuehrbar",                      false, 0755, 0700 },
        { anderswo,                                                       true,  0755, 0755 }, // behind the link
        { anderswo / "geteilt.ics",                                       false, 0644, 0644 },
        { Ordner / "anderer-cache",                                       true,  0755, 0755 }, // the cache folder a link
        { Ordner / "anderer-cache" / "notiz.txt",                         false, 0644, 0644 },
    };
    // clang-format on
    for (const auto& f : Faelle) {
        if (f.Ordner)
            fs::create_directories(f.Pfad);
        else if (f.Pfad.extension() == ".ics")
            std::ofstream(f.Pfad) << "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Test//DE\r\nBEGIN:VEVENT\r\nUID:"
                                  << f.Pfad.stem().string()
                                  << "\r\nDTSTAMP:20261201T000000Z\r\nDTSTART;VALUE=DATE:20261210\r\nSUMMARY:Alt\r\n"
                                     "END:VEVENT\r\nEND:VCALENDAR\r\n";
        else
            std::ofstream(f.Pfad) << "Persönlich\n";
    }
    for (const auto& f : Faelle)
        ASSERT_EQ(::chmod(f.Pfad.c_str(), f.Alt), 0) << f.Pfad;
    fs::create_directory_symlink(anderswo, Termine() / "geteilt");
    fs::create_directories(Ordner / "cache");
    fs::create_directory_symlink(Ordner / "anderer-cache", Ordner / "cache" / "kalender");
    const auto modus = [](const fs::path& P) {
        struct stat st { };
        return ::lstat(P.c_str(), &st) == 0 ? st.st_mode & 07777 : 0U;
    };

    // A read: nothing changes, nothing said.
    TLauf l = Cli({ "termine", "2026-12-01", "2026-12-31" });
    EXPECT_EQ(l.Status, 0) << l.Err;
    for (const auto& f : Faelle)
        EXPECT_EQ(modus(f.Pfad), f.Alt) << "after a read: " << f.Pfad;

    l = Cli({ "termin", "neu", "14:30 Zahnarzt", "--datum", "18.12.2026" });
    EXPECT_EQ(l.Status, 0) << l.Err;
    EXPECT_TRUE(l.Err.starts_with("kalender-cli: Hinweis: ")) << l.Err;
    EXPECT_NE(l.Err.find("konnten auch andere Benutzer lesen"), std::string::npos) << l.Err;
    EXPECT_NE(l.Err.find("„" + (Ordner / "data" / "kalender").string() + "“"), std::string::npos) << l.Err;
    EXPECT_EQ(std::count(l.Err.begin(), l.Err.end(), '\n'), 1) << l.Err;
    for (const auto& f : Faelle)
        EXPECT_EQ(modus(f.Pfad), f.Neu) << f.Pfad;
    EXPECT_EQ(modus(Termine() / "geteilt") & 0777, 0777U); // the link itself as it was

    // Said once: the next write finds everything private.
    l = Cli({ "termin", "neu", "18 Uhr Chor", "--datum", "18.12.2026" });
    EXPECT_EQ(l.Status, 0) << l.Err;
    EXPECT_EQ(l.Err, "");
    ::umask(vorher);
}

// Another calendar's export: times of other zones (an IANA name, Outlook's
// own zone name with its VTIMEZONE) in German time, a series with an
// exception and a changed day; the same file again adds nothing; an export
// read into a second store gives the same list.
TEST_F(Speicher, ImportOtherZonesTwiceAndExportBack)
{
    const std::string datei = Fixtures + "/fremde-zonen.ics";
    EXPECT_EQ(Ok({ "termine", "import", datei, "--sammlung", "Verein" }),
        "4 neu, 0 geändert, 0 unverändert, 0 nicht lesbar\n");
    EXPECT_EQ(Ok({ "termine", "import", datei, "--sammlung", "Verein" }),
        "0 neu, 0 geändert, 4 unverändert, 0 nicht lesbar\n");
    const std::string dezember = "Mi 02.12.2026 19:00–20:30 Chor\n"
                                 "Mi 09.12.2026 19:00–20:30 Chor\n"
                                 "Mi 16.12.2026 18:00–20:00 Chor (Generalprobe)\n"
                                 "Fr 18.12.2026 15:00–15:30 Telefonat New York\n"
                                 "Mi 23.12.2026 ganztägig bis Fr 25.12.2026 Weihnachtsferien\n"
                                 "Mi 30.12.2026 19:00–20:30 Chor\n";
    EXPECT_EQ(Ok({ "termine", "2026-12-01", "2026-12-31", "--sammlung", "Verein" }), dezember);
    EXPECT_EQ(Ok({ "termine", "01.07.2026" }), "Mi 01.07.2026 10:00–11:30 Sommerfest (Kantine)\n");

    // What Kalender does not know stays in the files.
    const std::string fest = ReadFile(Termine() / "verein" / "outlook-sommerfest.ics");
    EXPECT_NE(fest.find("X-MICROSOFT-CDO-BUSYSTATUS:BUSY"), std::string::npos) << fest;

    const std::filesystem::path export_ = Ordner / "export.ics";
    Ok({ "termine", "export", "--datei", export_.string() });
    EXPECT_EQ(Ok({ "termine", "export", "--von", "2026-07-01", "--bis", "2026-07-01" }).find("Weihnachtsferien"),
        std::string::npos);
    // A second store reads the export.
    const TLauf zweiter = Starte({ "termine", "import", export_.string() }, nullptr,
        { { "XDG_DATA_HOME", (Ordner / "zweit").string() }, { "XDG_CACHE_HOME", (Ordner / "zweit-cache").string() } });
    EXPECT_EQ(zweiter.Out, "4 neu, 0 geändert, 0 unverändert, 0 nicht lesbar\n") << zweiter.Err;
    const TLauf liste = Starte({ "termine", "2026-12-01", "2026-12-31" }, nullptr,
        { { "XDG_DATA_HOME", (Ordner / "zweit").string() }, { "XDG_CACHE_HOME", (Ordner / "zweit-cache").string() } });
    EXPECT_EQ(liste.Out, dezember);
}

// A file another program left damaged is named, not rewritten; the rest lists.
TEST_F(Speicher, DamagedFileIsReportedAndKept)
{
    Neu({ "14:30 Zahnarzt", "--datum", "18.12.2026" });
    const std::filesystem::path kaputt = Termine() / "persoenlich" / "kaputt.ics";
    std::ofstream(kaputt, std::ios::binary) << "BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nUID:x\r\n";
    const TLauf lauf = Cli({ "termine", "18.12.2026" });
    EXPECT_EQ(lauf.Status, 0);
    EXPECT_EQ(lauf.Out, "Fr 18.12.2026 14:30–15:30 Zahnarzt\n");
    EXPECT_TRUE(lauf.Err.starts_with("kalender-cli: Warnung: persoenlich/kaputt.ics")) << lauf.Err;
    EXPECT_EQ(ReadFile(kaputt), "BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nUID:x\r\n");
}

// termin pruefen and neu read the phrases as the entry field does, from the
// test's today (Wednesday, 16 December 2026); the options win over the text;
// pruefen writes nothing.
TEST_F(Speicher, PhrasesAsTheFieldReadsThem)
{
    const char* const davor = std::getenv("XDG_DATA_HOME");
    const std::optional<std::string> vorher = davor ? std::optional<std::string>(davor) : std::nullopt;
    setenv("XDG_DATA_HOME", (Ordner / "data").c_str(), 1);
    const auto cli = [](const std::vector<std::string>& Args, int& Status) {
        TCliKontext kontext;
        kontext.Heute = EncodeDate(2026, 12, 16);
        std::ostringstream out, err;
        Status = KalenderCli(Args, out, err, kontext);
        return out.str() + err.str();
    };
    int status = -1;
    struct Fall {
        std::vector<std::string> Args;
        std::string Ausgabe;
    };
    // clang-format off
    const Fall faelle[] = {
        { { "termin", "pruefen", "jeden Dienstag 18 Uhr Chor @ Gemeindehaus Erinnerung 15 min vorher" },
          "Di 22.12.2026 18:00–19:00 Chor (Gemeindehaus)\n"
          "Wiederholung: jede Woche am Dienstag (FREQ=WEEKLY;BYDAY=TU)\n"
          "Erinnerung: 15 Minuten vorher\n" },
        { { "termin", "prüfen", "morgen", "9", "Uhr", "Friseur" }, "Do 17.12.2026 09:00–10:00 Friseur\n" },
        { { "termin", "pruefen", "3.1. bis 6.1. Skiurlaub" }, "So 03.01.2027 ganztägig bis Mi 06.01.2027 Skiurlaub\n" },
        // Options win: the day, the place, the repetition.
        { { "termin", "pruefen", "morgen 9 Uhr Friseur", "--datum", "2026-12-20" }, "So 20.12.2026 09:00–10:00 Friseur\n" },
        { { "termin", "pruefen", "14 Uhr Zahnarzt @ Praxis A", "--ort", "Praxis B" }, "Mi 16.12.2026 14:00–15:00 Zahnarzt (Praxis B)\n" },
        { { "termin", "pruefen", "Urlaub", "--datum", "2026-12-28" }, "Mo 28.12.2026 ganztägig Urlaub\n" },
        { { "termin", "pruefen", "--json", "Heiligabend 18 Uhr Bescherung" },
          "{\"titel\":\"Bescherung\",\"beginn\":\"2026-12-24T18:00:00+01:00\",\"ende\":\"2026-12-24T19:00:00+01:00\","
          "\"ganztaegig\":false,\"ort\":null,\"notiz\":null,\"wiederholung\":null,\"erinnerungen_minuten_vorher\":[],"
          "\"wiederholung_text\":null}\n" },
        { { "termin", "pruefen", "morgen 9 Uhr" }, "kalender-cli: der Titel fehlt\n" },
    };
    // clang-format on
    for (const Fall& f : faelle)
        EXPECT_EQ(cli(f.Args, status), f.Ausgabe) << f.Args[2];
    EXPECT_FALSE(std::filesystem::exists(Ordner / "data" / "kalender" / "termine")); // pruefen wrote nothing
    const std::string uid = cli({ "termin", "neu", "morgen 9 Uhr Friseur" }, status);
    EXPECT_EQ(status, 0) << uid;
    EXPECT_EQ(cli({ "termine", "2026-12-17" }, status), "Do 17.12.2026 09:00–10:00 Friseur\n");
    if (vorher)
        setenv("XDG_DATA_HOME", vorher->c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");
}

// Bad input: status 2 and one German line; nothing written.
TEST_F(Speicher, BadInput)
{
    const std::string chor = Neu({ "19 Uhr Chor", "--datum", "2026-12-16", "--wiederholung", "taeglich" });
    const std::string einmal = Neu({ "Urlaub", "--datum", "2026-12-21" });
    std::ofstream(Ordner / "binaer.ics", std::ios::binary) << std::string("\x7f" "ELF\x02\x01\x01\0\0\0", 10);
    std::ofstream(Ordner / "halb.ics", std::ios::binary)
        << "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\nUID:a\r\nDTSTART:20261218T100000Z\r\n";
    std::ofstream(Ordner / "riesig.ics").close();
    std::filesystem::resize_file(Ordner / "riesig.ics", 2LL << 30); // 2 GB without a byte on the disk
    std::filesystem::create_directories(Ordner / "ordner.ics");
    struct Fall {
        std::vector<std::string> Args;
        std::string Meldung;
    };
    // clang-format off
    const Fall faelle[] = {
        { { "termin" }, "termin braucht neu, pruefen, zeigen, aendern oder loeschen (kalender-cli termin --help)" },
        { { "termin", "verschieben" }, "unbekannt: termin verschieben (erlaubt: neu, pruefen, zeigen, aendern oder loeschen)" },
        { { "termin", "neu" }, "termin neu braucht einen Text (z. B. termin neu \"14:30 Zahnarzt\")" },
        { { "termin", "neu", "25:00 Zahnarzt" }, "„25:00“ ist keine gültige Uhrzeit (Stunden 0 bis 23, Minuten 0 bis 59)" },
        { { "termin", "neu", "14:30 Zahnarzt", "--bis", "13:00" }, "das Ende liegt vor dem Beginn" },
        { { "termin", "neu", "Urlaub", "--datum", "2026-12-21", "--bis", "2026-12-20" }, "das Ende liegt vor dem Beginn" },
        { { "termin", "neu", "14:30 Zahnarzt", "--bis", "25:00" }, "ungültige Uhrzeit „25:00“ für --bis (erwartet z. B. 15:30)" },
        { { "termin", "neu", "Urlaub", "--bis", "15:00" }, "ein ganztägiger Termin endet an einem Tag, nicht um „15:00“" },
        { { "termin", "neu", "X", "--datum", "31.02.2026" }, "ungültiges Datum „31.02.2026“ (erwartet z. B. 2025-12-24 oder 24.12.2025)" },
        { { "termin", "neu", "X", "--wiederholung", "stündlich" }, "ungültige Wiederholung „stündlich“ (erlaubt: keine, taeglich, woechentlich, monatlich oder jaehrlich)" },
        { { "termin", "neu", "X", "--erinnerung", "15" }, "ungültige Erinnerung „15“ (erwartet z. B. 0, 15m, 1h oder 1d)" },
        { { "termin", "neu", "X", "--datum", "2026-12-01", "--datum", "2026-12-02" }, "die Option --datum ist doppelt angegeben" },
        { { "termin", "zeigen" }, "termin zeigen braucht eine UID (termine --json zeigt sie)" },
        { { "termin", "zeigen", "gibt-es-nicht" }, "kein Termin mit der UID „gibt-es-nicht“" },
        { { "termin", "aendern", chor, "--bis", "18:00" }, "das Ende liegt vor dem Beginn" },
        { { "termin", "loeschen", einmal, "--nur", "2026-12-21" }, "--nur gilt nur für einen sich wiederholenden Termin" },
        { { "termin", "loeschen", chor, "--nur", "2026-12-15" }, "der Termin „" + chor + "“ findet am 2026-12-15 nicht statt" },
        { { "termine", "2026-12-31", "2026-12-01" }, "das Enddatum 2026-12-01 liegt vor dem Startdatum 2026-12-31" },
        { { "termine", "--sammlung", "Arbeit" }, "unbekannte Sammlung „Arbeit“ (vorhanden: Persönlich)" },
        { { "termine", "import" }, "termine import braucht eine Datei (z. B. termine import ferien.ics)" },
        { { "termine", "import", (Ordner / "fehlt.ics").string() }, "die Datei „" + (Ordner / "fehlt.ics").string() + "“ kann nicht gelesen werden" },
        { { "termine", "import", (Ordner / "binaer.ics").string() }, "die Datei „" + (Ordner / "binaer.ics").string() + "“ ist nicht lesbar: Zeile 1: die Datei enthält Binärdaten und ist keine iCalendar-Datei" },
        { { "termine", "import", (Ordner / "halb.ics").string() }, "die Datei „" + (Ordner / "halb.ics").string() + "“ ist nicht lesbar: Zeile 3: die Datei endet mitten in diesem Termin" },
        // Refused before a byte is read: endless, a folder, larger than the store takes.
        { { "termine", "import", "/dev/zero" }, "„/dev/zero“ ist keine gewöhnliche Datei; importiert werden nur .ics-Dateien" },
        { { "termine", "import", (Ordner / "ordner.ics").string() }, "„" + (Ordner / "ordner.ics").string() + "“ ist keine gewöhnliche Datei; importiert werden nur .ics-Dateien" },
        { { "termine", "import", (Ordner / "riesig.ics").string() }, "die Datei „" + (Ordner / "riesig.ics").string() + "“ ist zu groß (2048 MB, höchstens 20 MB)" },
        { { "termine", "export", "--von", "2026-12-01" }, "zu --von fehlt --bis" },
        { { "termine", "export", "--datei=" }, "der Option --datei fehlt der Dateiname" },
        { { "termine", "--datei", "x.ics" }, "--von, --bis und --datei gelten nur für termine export" },
    };
    // clang-format on
    const std::string vorher = Ok({ "termine", "export" });
    for (const Fall& f : faelle) {
        std::string gezeigt;
        for (const std::string& a : f.Args)
            gezeigt += a + ' ';
        const TLauf lauf = Cli(f.Args);
        EXPECT_EQ(lauf.Status, 2) << gezeigt;
        EXPECT_EQ(lauf.Out, "") << gezeigt;
        EXPECT_EQ(lauf.Err, "kalender-cli: " + f.Meldung + '\n') << gezeigt;
        EXPECT_LT(lauf.MaxRssKb, 200 * 1024) << gezeigt << ": read before it was refused";
    }
    // Only the moment of export differs.
    const auto ohneStempel = [](std::string Text) {
        std::istringstream in(Text);
        std::string ohne;
        for (std::string zeile; std::getline(in, zeile);)
            if (!zeile.starts_with("DTSTAMP:"))
                ohne += zeile + '\n';
        return ohne;
    };
    EXPECT_EQ(ohneStempel(Ok({ "termine", "export" })), ohneStempel(vorher)) << "a refused command wrote";
}

// A store that cannot be written: status 1 and the reason, nothing reported as done.
TEST_F(Speicher, FailedWriteIsStatusOne)
{
    std::filesystem::create_directories(Ordner / "data");
    std::ofstream(Ordner / "data" / "kalender") << "kein Ordner";
    const TLauf lauf = Cli({ "termin", "neu", "14:30 Zahnarzt" });
    EXPECT_EQ(lauf.Status, 1) << lauf.Err;
    EXPECT_EQ(lauf.Out, "");
    EXPECT_TRUE(lauf.Err.starts_with("kalender-cli: ")) << lauf.Err;
}

// The coming reminders from a moment of the test's choice: one that passed
// today is gone, each instance of a series has its own, --bis counts its whole
// day; the line, the JSON and a --bis in the past.
TEST_F(Speicher, ComingReminders)
{
    Neu({ "19 Uhr Chor", "--datum", "2026-12-16", "--wiederholung", "wöchentlich", "--erinnerung", "15m" });
    Neu({ "14:30 Zahnarzt", "--datum", "18.12.2026", "--ort", "Praxis Berger", "--erinnerung", "1h" });
    Neu({ "Weihnachtsmarkt", "--datum", "2026-12-19" });

    // In this process, with the test's store and its clock.
    const char* const davor = std::getenv("XDG_DATA_HOME");
    const std::optional<std::string> vorher = davor ? std::optional<std::string>(davor) : std::nullopt;
    setenv("XDG_DATA_HOME", (Ordner / "data").c_str(), 1);
    const auto erinnerungen = [](const std::vector<std::string>& Args, int& Status) {
        TCliKontext kontext;
        kontext.Heute = EncodeDate(2026, 12, 16);
        kontext.Jetzt = AusBerlinZeit(std::chrono::sys_days { std::chrono::year { 2026 } / 12 / 16 }, 18, 50);
        std::ostringstream out, err;
        Status = KalenderCli(Args, out, err, kontext);
        return out.str() + err.str();
    };
    int status = -1;
    EXPECT_EQ(erinnerungen({ "erinnerungen", "--bis", "23.12.2026" }, status),
        "Fr 18.12.2026 13:30  Fr 18.12.2026 14:30–15:30 Zahnarzt (Praxis Berger)\n"
        "Mi 23.12.2026 18:45  Mi 23.12.2026 19:00–20:00 Chor\n");
    EXPECT_EQ(status, 0);
    const auto liste = nlohmann::json::parse(erinnerungen({ "erinnerungen", "--json" }, status));
    ASSERT_EQ(liste.size(), 2u) << liste.dump(); // up to the end of 23 December
    EXPECT_EQ(liste[0]["zeitpunkt"], "2026-12-18T13:30:00+01:00");
    EXPECT_EQ(liste[0]["aktion"], "DISPLAY");
    EXPECT_EQ(liste[0]["termin"]["titel"], "Zahnarzt");
    EXPECT_EQ(liste[1]["termin"]["beginn"], "2026-12-23T19:00:00+01:00");
    EXPECT_EQ(erinnerungen({ "erinnerungen", "--bis", "15.12.2026" }, status),
        "kalender-cli: das Datum 2026-12-15 zu --bis liegt vor heute\n");
    EXPECT_EQ(status, 2);
    if (vorher)
        setenv("XDG_DATA_HOME", vorher->c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");
}

} // namespace
