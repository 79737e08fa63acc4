// The vdir store in a temporary folder: first write, versions and conflicts,
// damaged files, changes by other programs, the index, series edits that
// keep what others wrote, import and export, reminders.
#include "DateServices.h"
#include "TerminSpeicher.h"
#include "TerminZeit.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

using namespace std::chrono;
namespace fs = std::filesystem;

namespace {

std::string Lies(const fs::path& P)
{
    std::ifstream in(P, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void Schreib(const fs::path& P, const std::string& T)
{
    std::ofstream out(P, std::ios::binary | std::ios::trunc);
    out << T;
}

constexpr sys_days Tag18 { year { 2026 } / 12 / 18 };

TTerminDaten Zahnarzt()
{
    TTerminDaten d;
    d.Titel = "Zahnarzt";
    d.Ort = "Praxis Berger";
    d.Beginn = AusBerlinZeit(Tag18, 14, 30);
    d.Ende = AusBerlinZeit(Tag18, 15, 30);
    return d;
}

std::string Ereignis(const std::string& Uid, const std::string& Zeilen)
{
    return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Test//DE\r\nBEGIN:VEVENT\r\nUID:" + Uid
        + "\r\nDTSTAMP:20260101T000000Z\r\n" + Zeilen + "END:VEVENT\r\nEND:VCALENDAR\r\n";
}

class Speicher : public ::testing::Test {
protected:
    fs::path Ordner;
    TSpeicherOrte Orte;
    void SetUp() override
    {
        Ordner = fs::temp_directory_path() / ("termine-test-" + std::to_string(::getpid()) + "-"
                     + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(Ordner);
        Orte = { Ordner / "data" / "termine", Ordner / "cache" / "termine.index" };
        fs::create_directories(Orte.Wurzel);
    }
    void TearDown() override { fs::remove_all(Ordner); }
    fs::path Sammlung(const std::string& Name = "persoenlich") const { return Orte.Wurzel / Name; }
};

} // namespace

// The first write makes "Persönlich" with its display name and colour; the file is named after the UID.
TEST_F(Speicher, ErsterTerminLegtPersoenlichAn)
{
    TTerminSpeicher s(Orte);
    s.Aktualisieren();
    EXPECT_TRUE(s.Sammlungen().empty());
    const TSchreibergebnis r = s.Neu(Zahnarzt());
    ASSERT_TRUE(r.Ok) << r.Meldung;
    EXPECT_EQ(Lies(Sammlung() / "displayname"), "Persönlich\n");
    EXPECT_EQ(Lies(Sammlung() / "color"), "#3465a4\n");
    EXPECT_TRUE(fs::exists(Sammlung() / (r.Uid + ".ics")));
    const TAbfrage tag = s.Tag(Tag18);
    ASSERT_EQ(tag.Instanzen.size(), 1u);
    EXPECT_EQ(tag.Instanzen[0].Titel, "Zahnarzt");
    EXPECT_EQ(tag.Instanzen[0].Ort, "Praxis Berger");
    EXPECT_EQ(Iso8601Berlin(tag.Instanzen[0].Beginn), "2026-12-18T14:30:00+01:00");
    EXPECT_EQ(tag.Instanzen[0].Sammlung, "persoenlich");
    // Only .ics files and the two collection files: no temporary file is left.
    int dateien = 0;
    for (const auto& e : fs::directory_iterator(Sammlung()))
        dateien += (e.path().filename().string()[0] != '.');
    EXPECT_EQ(dateien, 3);
    for (const auto& e : fs::directory_iterator(Sammlung()))
        EXPECT_NE(e.path().filename().string()[0], '.') << e.path();
    // A second store over the same folder sees it, also through a fresh index.
    TTerminSpeicher zweiter(Orte);
    zweiter.Aktualisieren();
    EXPECT_EQ(zweiter.Tag(Tag18).Instanzen.size(), 1u);
}

// A write over a file another program changed after it was read is refused; the file stays as the other program left it.
TEST_F(Speicher, FremdeAenderungWirdNichtUeberschrieben)
{
    TTerminSpeicher s(Orte);
    s.Aktualisieren();
    const TSchreibergebnis neu = s.Neu(Zahnarzt());
    std::string m;
    const auto e = s.Finden(neu.Uid, m);
    ASSERT_TRUE(e) << m;
    const fs::path pfad = Sammlung() / neu.Datei;
    std::string fremd = Lies(pfad);
    fremd.replace(fremd.find("Zahnarzt"), 8, "Zahnärztin");
    Schreib(pfad, fremd);
    TTerminDaten d = e->Daten;
    d.Titel = "Kieferorthopäde";
    const TSchreibergebnis r = s.Aendern(neu.Uid, e->Version, d);
    EXPECT_FALSE(r.Ok);
    EXPECT_TRUE(r.Konflikt);
    EXPECT_NE(r.Meldung.find("von einem anderen Programm geändert"), std::string::npos) << r.Meldung;
    EXPECT_EQ(Lies(pfad), fremd);
    EXPECT_FALSE(s.Loeschen(neu.Uid, e->Version).Ok);
    EXPECT_TRUE(fs::exists(pfad));
    // Read again, then the change goes through.
    s.Aktualisieren();
    EXPECT_EQ(s.Tag(Tag18).Instanzen.at(0).Titel, "Zahnärztin");
    const auto e2 = s.Finden(neu.Uid, m);
    ASSERT_TRUE(e2);
    ASSERT_TRUE(s.Aendern(neu.Uid, e2->Version, d).Ok);
    EXPECT_EQ(s.Tag(Tag18).Instanzen.at(0).Titel, "Kieferorthopäde");
    const auto e3 = s.Finden(neu.Uid, m);
    ASSERT_TRUE(e3);
    ASSERT_TRUE(s.Loeschen(neu.Uid, e3->Version).Ok);
    EXPECT_FALSE(fs::exists(pfad));
    EXPECT_TRUE(s.Tag(Tag18).Instanzen.empty());
}

// Files that cannot be read are reported with name, line and reason, kept byte for byte, and the rest loads.
TEST_F(Speicher, UnlesbareDateienWerdenGemeldetUndBleiben)
{
    fs::create_directories(Sammlung());
    struct TFall {
        const char* Name;
        std::string Inhalt;
        int Zeile;
        const char* Grund; // part of the reason
    };
    const std::string gut = Ereignis("gut@test", "SUMMARY:Gut\r\nDTSTART:20261218T100000Z\r\n");
    const TFall faelle[] = {
        { "binaer.ics", std::string("\x7f" "ELF\x02\x01\x01\0\0\0", 10) + "junk", 1, "Binärdaten" },
        { "abgeschnitten.ics", gut.substr(0, gut.find("END:VEVENT")), 4, "unvollständig" },
        { "ohne-beginn.ics", Ereignis("x@test", "SUMMARY:Ohne\r\n"), 4, "keinen gültigen Beginn" },
        { "kein-kalender.ics", "Einkaufsliste\nMilch\n", 1, "keine iCalendar-Datei" },
        { "leer.ics", "", 1, "leer" },
    };
    for (const TFall& f : faelle)
        Schreib(Sammlung() / f.Name, f.Inhalt);
    Schreib(Sammlung() / "gut.ics", gut);
    TTerminSpeicher s(Orte);
    s.Aktualisieren();
    EXPECT_EQ(s.Tag(Tag18).Instanzen.size(), 1u);
    ASSERT_EQ(s.Fehler().size(), std::size(faelle));
    for (const TFall& f : faelle) {
        const auto it = std::find_if(
            s.Fehler().begin(), s.Fehler().end(), [&](const TDateiFehler& e) { return e.Datei == f.Name; });
        ASSERT_NE(it, s.Fehler().end()) << f.Name;
        EXPECT_EQ(it->Zeile, f.Zeile) << f.Name;
        EXPECT_NE(it->Grund.find(f.Grund), std::string::npos) << f.Name << ": " << it->Grund;
    }
    // Writes and imports next to them leave them as they are.
    ASSERT_TRUE(s.Neu(Zahnarzt()).Ok);
    s.Importieren(gut);
    s.Aktualisieren();
    for (const TFall& f : faelle)
        EXPECT_EQ(Lies(Sammlung() / f.Name), f.Inhalt) << f.Name;
    // The index remembers them as unreadable too.
    TTerminSpeicher zweiter(Orte);
    zweiter.Aktualisieren();
    EXPECT_EQ(zweiter.Fehler().size(), std::size(faelle));
}

// Files added, changed in place and removed by other programs are seen at the next look; leftovers of an
// interrupted write (hidden, not ending in .ics) never count.
TEST_F(Speicher, AenderungenAndererProgrammeUndIndex)
{
    fs::create_directories(Sammlung());
    Schreib(Sammlung() / "a.ics", Ereignis("a@test", "SUMMARY:Eins\r\nDTSTART:20261218T100000Z\r\n"));
    Schreib(Sammlung() / ".a.ics.Xy12Ab", Ereignis("halb@test", "SUMMARY:Halb\r\nDTSTART:20261218T100000Z\r\n"));
    TTerminSpeicher s(Orte);
    s.Aktualisieren();
    ASSERT_EQ(s.Tag(Tag18).Instanzen.size(), 1u);
    EXPECT_TRUE(fs::exists(Orte.Index));
    const auto g = s.Generation();
    EXPECT_FALSE(s.Aktualisieren());
    EXPECT_EQ(s.Generation(), g);

    Schreib(Sammlung() / "b.ics", Ereignis("b@test", "SUMMARY:Zwei\r\nDTSTART:20261218T110000Z\r\n"));
    Schreib(Sammlung() / "a.ics", Ereignis("a@test", "SUMMARY:Eins neu\r\nDTSTART:20261218T100000Z\r\n"));
    EXPECT_TRUE(s.Aktualisieren());
    EXPECT_GT(s.Generation(), g);
    TAbfrage t = s.Tag(Tag18);
    ASSERT_EQ(t.Instanzen.size(), 2u);
    EXPECT_EQ(t.Instanzen[0].Titel, "Eins neu");
    fs::remove(Sammlung() / "a.ics");
    EXPECT_TRUE(s.Aktualisieren());
    EXPECT_EQ(s.Tag(Tag18).Instanzen.size(), 1u);

    // The index is never the only copy: without the files, nothing is listed; a damaged index is rebuilt.
    Schreib(Orte.Index, "kalender-termine-index 1\nW\t" + Orte.Wurzel.string() + "\nD\tpersoenlich\tb.ics\tx\n");
    TTerminSpeicher mitSchaden(Orte);
    mitSchaden.Aktualisieren();
    EXPECT_EQ(mitSchaden.Tag(Tag18).Instanzen.size(), 1u);
    EXPECT_NE(Lies(Orte.Index).find("\nE\n"), std::string::npos);
    fs::remove(Sammlung() / "b.ics");
    TTerminSpeicher ohneDateien(Orte);
    ohneDateien.Aktualisieren();
    EXPECT_TRUE(ohneDateien.Tag(Tag18).Instanzen.empty());
}

// A quick first look takes a collection whose folder did not change from the
// index (a file rewritten in place shows at the thorough look); a folder
// that changed (a file added, a series among them) is read as always.
TEST_F(Speicher, SchnellerErsterBlickVomIndex)
{
    fs::create_directories(Sammlung());
    Schreib(Sammlung() / "a.ics", Ereignis("a@test", "SUMMARY:Eins\r\nDTSTART:20261218T100000Z\r\n"));
    Schreib(Sammlung() / "w.ics",
        Ereignis("w@test", "SUMMARY:Chor\r\nDTSTART:20261211T180000Z\r\nRRULE:FREQ=WEEKLY\r\n"));
    {
        TTerminSpeicher s(Orte);
        s.Aktualisieren();
    }
    // Rewritten in place: the folder's time stays.
    const auto ordnerZeit = fs::last_write_time(Sammlung());
    {
        std::ofstream inPlace(Sammlung() / "a.ics", std::ios::binary | std::ios::in | std::ios::out);
        inPlace.seekp(0);
        inPlace << Ereignis("a@test", "SUMMARY:Eins neu\r\nDTSTART:20261218T100000Z\r\n");
    }
    fs::last_write_time(Sammlung(), ordnerZeit);
    TTerminSpeicher schnell(Orte);
    EXPECT_TRUE(schnell.Aktualisieren(false));
    std::vector<std::string> titel;
    for (const TInstanz& i : schnell.Tag(Tag18).Instanzen)
        titel.push_back(i.Titel);
    EXPECT_EQ(titel, (std::vector<std::string> { "Eins", "Chor" }));
    EXPECT_TRUE(schnell.Aktualisieren(true));
    EXPECT_EQ(schnell.Tag(Tag18).Instanzen.at(0).Titel, "Eins neu");

    // A file added changes the folder: the first quick look reads it.
    Schreib(Sammlung() / "b.ics", Ereignis("b@test", "SUMMARY:Zwei\r\nDTSTART:20261218T110000Z\r\n"));
    TTerminSpeicher neu(Orte);
    neu.Aktualisieren(false);
    EXPECT_EQ(neu.Tag(Tag18).Instanzen.size(), 3u);
}

// Reading in bites (a window after a sync wrote thousands of files): each
// look reads at most so many new files, the next reads on, also when the
// folder did not change again or the store itself wrote meanwhile; the index
// is written only once everything is read, so that the next start's quick
// look never takes a folder as whole that was not.
TEST_F(Speicher, LesenInHappen)
{
    fs::create_directories(Sammlung());
    for (int i = 0; i < 5; ++i)
        Schreib(Sammlung() / ("t" + std::to_string(i) + ".ics"),
            Ereignis("t" + std::to_string(i) + "@test", "SUMMARY:T" + std::to_string(i) + "\r\nDTSTART:20261218T1" + std::to_string(i) + "0000Z\r\n"));
    TTerminSpeicher s(Orte);
    s.LeseHappen(2);
    const auto anzahl = [&] { return s.Tag(Tag18).Instanzen.size(); };
    EXPECT_TRUE(s.Aktualisieren(false));
    EXPECT_EQ(anzahl(), 2u);
    EXPECT_FALSE(s.AllesGelesen());
    EXPECT_FALSE(fs::exists(Orte.Index));
    // The store's own write in between: the rest is still read on.
    ASSERT_TRUE(s.Neu(Zahnarzt(), "persoenlich").Ok);
    EXPECT_TRUE(s.Aktualisieren(false));
    EXPECT_FALSE(s.AllesGelesen());
    EXPECT_FALSE(fs::exists(Orte.Index));
    EXPECT_TRUE(s.Aktualisieren(false));
    EXPECT_TRUE(s.AllesGelesen());
    EXPECT_EQ(anzahl(), 6u); // the five and the one written here
    EXPECT_TRUE(fs::exists(Orte.Index));
    EXPECT_FALSE(s.Aktualisieren(false));

    // A later start takes all from the index.
    TTerminSpeicher neu(Orte);
    neu.Aktualisieren(false);
    EXPECT_EQ(neu.Tag(Tag18).Instanzen.size(), 6u);
}

namespace {

// A date as iCalendar writes it: "20261217".
std::string IcalTag(sys_days Tag)
{
    const year_month_day t(Tag);
    char text[16];
    std::snprintf(text, sizeof text, "%04d%02u%02u", int(t.year()), unsigned(t.month()), unsigned(t.day()));
    return text;
}

sys_days Heute()
{
    return DatumAusTagNummer(static_cast<int>(Trunc(Date())));
}

// Every field of an instance, reminders included, as one line.
std::string AlsZeile(const TInstanz& I)
{
    std::ostringstream z;
    z << I.Uid << '|' << I.Sammlung << '|' << I.Datei << '|' << I.Titel << '|' << I.Ort << '|' << I.Notiz << '|'
      << I.Ganztaegig << '|' << I.Beginn.time_since_epoch().count() << '|' << I.Ende.time_since_epoch().count() << '|'
      << I.ErsterTag.time_since_epoch().count() << '|' << I.LetzterTag.time_since_epoch().count() << '|' << I.Schwebend
      << '|' << I.Zeitzone << '|' << I.Wiederholung << '|' << I.RecurrenceId << '|' << I.Abweichend;
    for (const TErinnerung& e : I.Erinnerungen)
        z << "|A " << e.Zeitpunkt.time_since_epoch().count() << ' ' << e.Aktion << ' ' << e.Text << ' ' << e.Absolut;
    return z.str();
}

std::vector<std::string> AlsZeilen(const TAbfrage& A)
{
    std::vector<std::string> out;
    for (const TInstanz& i : A.Instanzen)
        out.push_back(AlsZeile(i));
    if (A.Gekuerzt)
        out.push_back("gekürzt");
    out.insert(out.end(), A.Hinweise.begin(), A.Hinweise.end());
    return out;
}

// Series of the kinds other programs write, around today (so that the
// index keeps their instances of the coming months), and one appointment
// that does not repeat, with a reminder at a fixed moment.
std::vector<std::pair<std::string, std::string>> SerienUmHeute()
{
    const sys_days heute = Heute();
    const sys_days anfang = heute - days { 400 };
    const sys_days verlegt = anfang + days { (heute - anfang).count() / 3 * 3 }; // an instance of the 3-day rhythm, <= today
    const year_month_day t(heute);
    const std::string ersterVor20Jahren = IcalTag(sys_days((t.year() - years { 20 }) / t.month() / 1));
    return {
        // weekly, Berlin time, a reminder before each instance and one at a fixed moment
        { "chor.ics",
            Ereignis("chor@test",
                "SUMMARY:Chor\r\nLOCATION:Gemeindehaus\r\nDESCRIPTION:Noten mitbringen\r\nDTSTART;TZID=Europe/Berlin:" + IcalTag(anfang)
                    + "T190000\r\nDURATION:PT2H\r\nRRULE:FREQ=WEEKLY\r\n"
                      "BEGIN:VALARM\r\nACTION:DISPLAY\r\nDESCRIPTION:Chor\r\nTRIGGER:-PT30M\r\nEND:VALARM\r\n"
                      "BEGIN:VALARM\r\nACTION:DISPLAY\r\nDESCRIPTION:Beitrag\r\nTRIGGER;VALUE=DATE-TIME:"
                    + IcalTag(heute) + "T080000Z\r\nEND:VALARM\r\n") },
        // every third day in UTC, one instance moved a day on and retitled, the next one removed
        { "rhythmus.ics",
            "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Test//DE\r\nBEGIN:VEVENT\r\nUID:rhythmus@test\r\n"
            "DTSTAMP:20260101T000000Z\r\nSUMMARY:Gießen\r\nDTSTART:"
                + IcalTag(anfang) + "T063000Z\r\nDURATION:PT15M\r\nRRULE:FREQ=DAILY;INTERVAL=3\r\nEXDATE:"
                + IcalTag(verlegt + days { 3 }) + "T063000Z\r\nEND:VEVENT\r\nBEGIN:VEVENT\r\nUID:rhythmus@test\r\n"
                  "DTSTAMP:20260101T000000Z\r\nRECURRENCE-ID:"
                + IcalTag(verlegt) + "T063000Z\r\nSUMMARY:Gießen (verlegt)\r\nDTSTART:" + IcalTag(verlegt + days { 1 })
                + "T070000Z\r\nDURATION:PT15M\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n" },
        // a birthday (whole day, yearly, on the first of this month)
        { "geburtstag.ics",
            Ereignis("geburtstag@test", "SUMMARY:Geburtstag Anna\r\nDTSTART;VALUE=DATE:" + ersterVor20Jahren
                    + "\r\nRRULE:FREQ=YEARLY\r\n") },
        // whole days over two weeks, monthly, counted
        { "ferien.ics",
            Ereignis("ferien@test", "SUMMARY:Ferienlager\r\nDTSTART;VALUE=DATE:" + IcalTag(anfang) + "\r\nDTEND;VALUE=DATE:"
                    + IcalTag(anfang + days { 14 }) + "\r\nRRULE:FREQ=MONTHLY;COUNT=30\r\n") },
        // floating time (no zone), twice a week
        { "lauf.ics",
            Ereignis("lauf@test", "SUMMARY:Laufen\r\nDTSTART:" + IcalTag(anfang) + "T073000\r\nDURATION:PT45M\r\n"
                    "RRULE:FREQ=WEEKLY;BYDAY=MO,TH\r\n") },
        // a rule cut at its limits: no instances kept, every query reads the file
        { "sekunden.ics",
            Ereignis("sekunden@test", "SUMMARY:Jede Sekunde\r\nDTSTART:" + IcalTag(heute - days { 1 }) + "T000000Z\r\n"
                    "RRULE:FREQ=SECONDLY\r\n") },
        // a title with a comma, a backslash and a tab, a note of two lines: escaped in the index
        { "einzeln.ics",
            Ereignis("einzeln@test", "SUMMARY:Zahnarzt\\, Praxis \\\\ Berger\tZimmer 2\r\nDESCRIPTION:Erste Zeile\\nzweite Zeile\r\n"
                                     "DTSTART;TZID=Europe/Berlin:" + IcalTag(heute)
                    + "T143000\r\nDURATION:PT1H\r\nBEGIN:VALARM\r\nACTION:DISPLAY\r\nDESCRIPTION:Zahnarzt\r\n"
                      "TRIGGER;VALUE=DATE-TIME:"
                    + IcalTag(heute - days { 1 }) + "T180000Z\r\nEND:VALARM\r\n") },
    };
}

// The spans a start asks (the day, its month, the reminders due) and others
// beyond the months the index keeps.
std::vector<std::pair<std::string, TSpanne>> Spannen()
{
    const sys_days heute = Heute();
    const year_month_day t(heute);
    const sys_days monat = sys_days(t.year() / t.month() / 1);
    return {
        { "heute", BerlinTag(heute) },
        { "dieser Monat", { BerlinTagesbeginn(monat), BerlinTagesbeginn(sys_days((t.year() / t.month() + months { 1 }) / 1)) } },
        { "zwei Monate um heute", { BerlinTagesbeginn(heute - days { 30 }), BerlinTagesbeginn(heute + days { 30 }) } },
        { "über den Rand hinaus", { BerlinTagesbeginn(heute - days { 10 }), BerlinTagesbeginn(heute + days { 200 }) } },
        { "in fünf Jahren", { BerlinTagesbeginn(heute + days { 1826 }), BerlinTagesbeginn(heute + days { 1857 }) } },
        { "vor einem Jahr", { BerlinTagesbeginn(heute - days { 380 }), BerlinTagesbeginn(heute - days { 350 }) } },
    };
}

} // namespace

// The index keeps each series' instances of the months around today: a
// start answers them without the files, exactly as the files do, and reads
// a series' file for a span beyond them.
TEST_F(Speicher, SerienAusDemIndexWieAusDenDateien)
{
    fs::create_directories(Sammlung());
    for (const auto& [name, text] : SerienUmHeute())
        Schreib(Sammlung() / name, text);
    TTerminSpeicher dateien(Orte); // no index yet: every file parsed
    dateien.Aktualisieren();
    const std::string index = Lies(Orte.Index);
    std::size_t mitVorrat = 0;
    for (std::size_t p = index.find("\nR\t"); p != std::string::npos; p = index.find("\nR\t", p + 1))
        ++mitVorrat;
    EXPECT_EQ(mitVorrat, 5u) << "every series but the cut one keeps its coming months";

    TTerminSpeicher vomIndex(Orte);
    vomIndex.Aktualisieren(false);
    for (const auto& [name, spanne] : Spannen()) {
        const std::vector<std::string> soll = AlsZeilen(dateien.Instanzen(spanne));
        EXPECT_FALSE(soll.empty()) << name;
        EXPECT_EQ(AlsZeilen(vomIndex.Instanzen(spanne)), soll) << name;
    }
    const TSpanne monat = Spannen()[1].second;
    std::vector<std::string> soll, ist;
    for (const TFaelligeErinnerung& e : dateien.Erinnerungen(monat))
        soll.push_back(AlsZeile(e.Instanz) + " @" + std::to_string(e.Erinnerung.Zeitpunkt.time_since_epoch().count()));
    for (const TFaelligeErinnerung& e : vomIndex.Erinnerungen(monat))
        ist.push_back(AlsZeile(e.Instanz) + " @" + std::to_string(e.Erinnerung.Zeitpunkt.time_since_epoch().count()));
    EXPECT_FALSE(soll.empty());
    EXPECT_EQ(ist, soll);
    std::string meldung;
    ASSERT_TRUE(vomIndex.Finden("rhythmus@test", meldung)) << meldung;
    EXPECT_FALSE(vomIndex.Aktualisieren(true)) << "nothing changed";
}

// A series changed between two runs: replaced (a new file renamed into
// place, as other programs and the sync write) it shows its new days at the
// first look; rewritten in place (the folder's time stays) at the thorough
// look right after it, and at once for a span beyond what the index keeps.
TEST_F(Speicher, SerieZwischenZweiLaeufenGeaendert)
{
    const sys_days heute = Heute();
    const sys_days anfang = heute - days { 400 };
    auto serie = [&](const std::string& Titel, int Tage) {
        return Ereignis("s@test", "SUMMARY:" + Titel + "\r\nDTSTART;TZID=Europe/Berlin:" + IcalTag(anfang)
                + "T100000\r\nDURATION:PT1H\r\nRRULE:FREQ=DAILY;INTERVAL=" + std::to_string(Tage) + "\r\n");
    };
    // Which of the days around today have an instance, and with which title.
    auto tage = [&](const TTerminSpeicher& S, sys_days Von) {
        std::vector<std::string> out;
        for (const TTagesZahl& z : S.TageMitTerminen(Von, 14))
            if (z.Anzahl > 0)
                out.push_back(IcalTag(z.Datum) + " " + S.Tag(z.Datum).Instanzen.at(0).Titel);
        return out;
    };
    auto erwartet = [&](const std::string& Titel, int Tage, sys_days Von) {
        std::vector<std::string> out;
        for (sys_days d = Von; d < Von + days { 14 }; d += days { 1 })
            if ((d - anfang).count() % Tage == 0)
                out.push_back(IcalTag(d) + " " + Titel);
        return out;
    };
    const sys_days spaeter = heute + days { 1000 }; // beyond the months the index keeps
    fs::create_directories(Sammlung());
    Schreib(Sammlung() / "s.ics", serie("Alle zwei Tage", 2));
    {
        TTerminSpeicher s(Orte);
        s.Aktualisieren();
        ASSERT_EQ(tage(s, heute), erwartet("Alle zwei Tage", 2, heute));
    }

    // Replaced: a new file renamed over the old one.
    Schreib(Sammlung() / ".s.ics.neu", serie("Alle drei Tage", 3));
    fs::rename(Sammlung() / ".s.ics.neu", Sammlung() / "s.ics");
    {
        TTerminSpeicher s(Orte);
        s.Aktualisieren(false);
        EXPECT_EQ(tage(s, heute), erwartet("Alle drei Tage", 3, heute));
        EXPECT_EQ(tage(s, spaeter), erwartet("Alle drei Tage", 3, spaeter));
        s.Aktualisieren(true);
        EXPECT_EQ(tage(s, heute), erwartet("Alle drei Tage", 3, heute));
    }

    // Rewritten in place, with the folder's time kept.
    const auto ordnerZeit = fs::last_write_time(Sammlung());
    {
        std::ofstream inPlace(Sammlung() / "s.ics", std::ios::binary | std::ios::in | std::ios::out);
        inPlace.seekp(0);
        inPlace << serie("Alle fünf Tage", 5);
    }
    fs::last_write_time(Sammlung(), ordnerZeit);
    TTerminSpeicher s(Orte);
    s.Aktualisieren(false);
    EXPECT_EQ(tage(s, heute), erwartet("Alle drei Tage", 3, heute)) << "the quick look takes the index";
    EXPECT_EQ(tage(s, spaeter), erwartet("Alle fünf Tage", 5, spaeter)) << "beyond it, the file as it is";
    const auto g = s.Generation();
    EXPECT_TRUE(s.Aktualisieren(true));
    EXPECT_GT(s.Generation(), g);
    EXPECT_EQ(tage(s, heute), erwartet("Alle fünf Tage", 5, heute));
    EXPECT_EQ(tage(s, spaeter), erwartet("Alle fünf Tage", 5, spaeter));
    TTerminSpeicher danach(Orte);
    danach.Aktualisieren(false);
    EXPECT_EQ(tage(danach, heute), erwartet("Alle fünf Tage", 5, heute)) << "the index written anew";
}

// An index of an older format or damaged in its series' rows is not
// trusted: the files are read and the index is written anew. Each row
// changes the series' title in the index to "Falsch" and damages it; the
// first row only changes the title, to show that a whole index is used.
TEST_F(Speicher, IndexAltOderBeschaedigtWirdNeuGeschrieben)
{
    fs::create_directories(Sammlung());
    const sys_days heute = Heute();
    Schreib(Sammlung() / "w.ics",
        Ereignis("w@test", "SUMMARY:Chor\r\nDTSTART;TZID=Europe/Berlin:" + IcalTag(heute - days { 70 })
                + "T190000\r\nDURATION:PT1H\r\nRRULE:FREQ=DAILY\r\nBEGIN:VALARM\r\nACTION:DISPLAY\r\nDESCRIPTION:Chor\r\n"
                  "TRIGGER:-PT15M\r\nEND:VALARM\r\n"));
    {
        TTerminSpeicher s(Orte);
        s.Aktualisieren();
    }
    const std::string gut = Lies(Orte.Index);
    ASSERT_EQ(gut.rfind("kalender-termine-index 4\n", 0), 0u) << gut;
    ASSERT_NE(gut.find("\nR\t"), std::string::npos) << gut;
    auto ersetzt = [](std::string T, const std::string& Alt, const std::string& Neu) {
        for (std::size_t p = T.find(Alt); p != std::string::npos; p = T.find(Alt, p + Neu.size()))
            T.replace(p, Alt.size(), Neu);
        return T;
    };
    const std::string falsch = ersetzt(gut, "\tChor\t", "\tFalsch\t");
    const std::size_t r = falsch.find("\nR\t") + 1;
    const std::size_t rEnde = falsch.find('\n', r);
    const std::size_t a = falsch.find("\nA\t") + 1;
    const std::size_t aEnde = falsch.find('\n', a);
    const std::size_t d = falsch.find("\nD\t") + 1;
    const std::string zweimal = falsch.substr(0, falsch.size() - 2) + falsch.substr(d, falsch.find('\n', d) + 1 - d) + "U\tw@test\nR\nE\n";
    // The first instance row with one field changed (fields: I, UID, title, place, note, whole-day,
    // start, end, first day, last day, ...).
    const auto zeileGeaendert = [&falsch](std::size_t Feld, auto Neu) {
        const std::size_t von = falsch.find("\nI\t") + 1;
        const std::size_t bis = falsch.find('\n', von);
        std::vector<std::string> felder;
        std::string zeile = falsch.substr(von, bis - von);
        for (std::size_t p = 0;;) {
            const std::size_t t = zeile.find('\t', p);
            felder.push_back(zeile.substr(p, t == std::string::npos ? std::string::npos : t - p));
            if (t == std::string::npos)
                break;
            p = t + 1;
        }
        felder[Feld] = Neu(felder);
        std::string neu;
        for (std::size_t k = 0; k < felder.size(); ++k)
            neu += (k ? "\t" : "") + felder[k];
        return falsch.substr(0, von) + neu + falsch.substr(bis);
    };
    const auto eins = [](const std::string& Zahl) { return std::to_string(std::stoll(Zahl) - 1); };
    struct TFall {
        const char* Name;
        std::string Index;
        bool Vertraut;
    };
    // clang-format off
    const std::vector<TFall> faelle {
        { "ganz, nur ein anderer Titel", falsch, true },
        { "das Format davor", ersetzt(falsch, "kalender-termine-index 4\n", "kalender-termine-index 3\n"), false },
        { "R ohne Spanne, doch mit Instanzen", falsch.substr(0, r) + "R" + falsch.substr(rEnde), false },
        { "R mit einer Spanne, die keine Zahl ist", falsch.substr(0, r) + "R\tx\t1" + falsch.substr(rEnde), false },
        { "Erinnerung ohne ihr letztes Feld", falsch.substr(0, falsch.rfind('\t', aEnde)) + falsch.substr(aEnde), false },
        { "Instanz mit einem Feld zu wenig", ersetzt(falsch, "\tFalsch\t", "\t"), false },
        { "abgeschnitten", falsch.substr(0, falsch.size() - 2), false },
        { "eine Datei zweimal", zweimal, false },
        { "eine Datei einer Sammlung ohne ihre O-Zeile", falsch.substr(0, falsch.size() - 2) + "D\tanderswo\tx.ics\t1\t1\t1\t0\nE\n", false },
        { "Instanz, deren letzter Tag vor ihrem ersten liegt", zeileGeaendert(9, [&](const auto& F) { return eins(F[8]); }), false },
        { "Instanz, die vor ihrem Beginn endet", zeileGeaendert(7, [&](const auto& F) { return eins(F[6]); }), false },
    };
    // clang-format on
    const TSpanne heuteSpanne = BerlinTag(heute);
    for (const TFall& f : faelle) {
        Schreib(Orte.Index, f.Index);
        TTerminSpeicher s(Orte);
        s.Aktualisieren(false);
        const TAbfrage q = s.Instanzen(heuteSpanne);
        ASSERT_EQ(q.Instanzen.size(), 1u) << f.Name;
        EXPECT_EQ(q.Instanzen[0].Titel, f.Vertraut ? "Falsch" : "Chor") << f.Name;
        EXPECT_EQ(q.Instanzen[0].Erinnerungen.size(), 1u) << f.Name;
        if (f.Vertraut)
            continue;
        const std::string neu = Lies(Orte.Index);
        EXPECT_EQ(neu.rfind("kalender-termine-index 4\n", 0), 0u) << f.Name << ": written anew";
        EXPECT_EQ(neu.find("Falsch"), std::string::npos) << f.Name << ": written anew from the files";
        s.Aktualisieren(true); // the coming months of the series, expanded again
        EXPECT_TRUE(Lies(Orte.Index) == gut) << f.Name;
    }
}

// An appointment moved to another collection: the very file there and gone
// here; refused, with nothing lost or doubled, when it changed meanwhile, when
// a file of its name is there already, or into a read-only collection.
TEST_F(Speicher, VerschiebenInEineAndereSammlung)
{
    TTerminSpeicher s(Orte);
    const TSchreibergebnis neu = s.Neu(Zahnarzt()); // into "Persönlich", made by it
    ASSERT_TRUE(neu.Ok) << neu.Meldung;
    ASSERT_EQ(neu.Sammlung, "persoenlich");
    std::string meldung;
    ASSERT_TRUE(s.SammlungAnlegen({ "arbeit", "Arbeit", "#3366cc" }, meldung)) << meldung;
    ASSERT_TRUE(s.SammlungAnlegen({ "ferien", "Ferien", "#cc6633" }, meldung)) << meldung;
    Schreib(Orte.Wurzel / "ferien" / "nur-lesen", "");
    const std::string text = Lies(Sammlung() / neu.Datei);
    s.Aktualisieren();
    const auto zaehle = [&] {
        std::size_t n = 0;
        for (const char* o : { "persoenlich", "arbeit", "ferien" })
            n += fs::exists(Orte.Wurzel / o / neu.Datei) ? 1U : 0U;
        return n;
    };

    // Changed by another program since it was read: refused, nothing moved.
    TVersion alt = neu.Version;
    alt.Groesse += 1;
    TSchreibergebnis r = s.Verschieben(neu.Uid, alt, "Arbeit");
    EXPECT_FALSE(r.Ok);
    EXPECT_TRUE(r.Konflikt);
    // Read-only, or the name taken there: refused, the one file stays.
    EXPECT_FALSE(s.Verschieben(neu.Uid, neu.Version, "Ferien").Ok);
    Schreib(Orte.Wurzel / "arbeit" / neu.Datei, "fremd");
    s.Aktualisieren();
    EXPECT_FALSE(s.Verschieben(neu.Uid, neu.Version, "arbeit").Ok);
    EXPECT_EQ(Lies(Orte.Wurzel / "arbeit" / neu.Datei), "fremd");
    fs::remove(Orte.Wurzel / "arbeit" / neu.Datei);
    s.Aktualisieren();
    EXPECT_EQ(zaehle(), 1u);
    EXPECT_EQ(Lies(Sammlung() / neu.Datei), text);

    r = s.Verschieben(neu.Uid, neu.Version, "Arbeit");
    ASSERT_TRUE(r.Ok) << r.Meldung;
    EXPECT_EQ(r.Sammlung, "arbeit");
    EXPECT_EQ(zaehle(), 1u);
    EXPECT_EQ(Lies(Orte.Wurzel / "arbeit" / neu.Datei), text);
    std::string m;
    const auto eintrag = s.Finden(neu.Uid, m);
    ASSERT_TRUE(eintrag) << m;
    EXPECT_EQ(eintrag->Sammlung, "arbeit");
    EXPECT_EQ(s.Tag(Tag18).Instanzen.size(), 1u);
}

// An appointment is a collection and a UID: the same series in two writable
// collections (a calendar copied by hand, once named after its UID, once not)
// and in a feed. Each call given a collection reads, changes or deletes that
// collection's file and leaves the others byte for byte; without one, the
// first writable collection is taken, never the feed; a collection that does
// not hold the UID says so.
TEST_F(Speicher, GleicheUidInZweiSammlungen)
{
    const std::string uid = "doppelt@kalender";
    // clang-format off
    const struct { const char* Ordner; const char* Datei; const char* Titel; bool NurLesen; } Orte3[] {
        { "arbeit", "doppelt@kalender.ics", "Besprechung (Arbeit)", false },
        { "privat", "kopie-aus-arbeit.ics", "Besprechung (Privat)", false },
        { "team",   "doppelt@kalender.ics", "Besprechung (Team-Abo)", true },
    };
    // clang-format on
    const auto anlegen = [&] {
        fs::remove_all(Orte.Wurzel);
        fs::remove_all(Orte.Index);
        for (const auto& o : Orte3) {
            fs::create_directories(Orte.Wurzel / o.Ordner);
            if (o.NurLesen)
                Schreib(Orte.Wurzel / o.Ordner / "nur-lesen", "");
            Schreib(Orte.Wurzel / o.Ordner / o.Datei,
                Ereignis(uid, std::string("DTSTART:20261218T133000Z\r\nDTEND:20261218T143000Z\r\n")
                        + "RRULE:FREQ=WEEKLY;COUNT=4\r\nSUMMARY:" + o.Titel + "\r\n"));
        }
    };
    const auto texte = [&] {
        std::vector<std::string> t;
        for (const auto& o : Orte3)
            t.push_back(fs::exists(Orte.Wurzel / o.Ordner / o.Datei) ? Lies(Orte.Wurzel / o.Ordner / o.Datei) : "");
        return t;
    };

    anlegen();
    {
        TTerminSpeicher s(Orte);
        s.Aktualisieren();
        std::vector<std::string> mit;
        for (const TSammlung& x : s.SammlungenMit(uid))
            mit.push_back(x.Ordner);
        EXPECT_EQ(mit, (std::vector<std::string> { "arbeit", "privat", "team" }));
        EXPECT_TRUE(s.SammlungenMit("niemand@kalender").empty());
        std::string m;
        for (const auto& o : Orte3) {
            const auto e = s.Finden(uid, m, o.Ordner);
            ASSERT_TRUE(e) << o.Ordner << ": " << m;
            EXPECT_EQ(e->Sammlung, o.Ordner);
            EXPECT_EQ(e->Datei, o.Datei);
            EXPECT_EQ(e->Daten.Titel, o.Titel);
        }
        const auto ohne = s.Finden(uid, m);
        ASSERT_TRUE(ohne) << m;
        EXPECT_EQ(ohne->Sammlung, "arbeit");
        ASSERT_TRUE(s.SammlungAnlegen({ "leer", "Leer", "" }, m)) << m;
        s.Aktualisieren();
        EXPECT_FALSE(s.Finden(uid, m, "leer"));
        EXPECT_EQ(m, "Kein Termin mit der UID „doppelt@kalender“ in der Sammlung „leer“.");
        EXPECT_FALSE(s.Finden(uid, m, "gibt-es-nicht"));
    }

    enum class TTat { Aendern, AendernInstanz, Loeschen, LoeschenInstanz, Verschieben };
    // clang-format off
    const struct { TTat Tat; const char* Sammlung; bool Ok; int Geaendert; /* index into Orte3, -1: none */ } Faelle[] {
        { TTat::Aendern,         "arbeit", true,  0 },
        { TTat::Aendern,         "privat", true,  1 },
        { TTat::Aendern,         "team",   false, -1 }, // the feed's
        { TTat::Aendern,         "leer",   false, -1 },
        { TTat::AendernInstanz,  "privat", true,  1 },
        { TTat::Loeschen,        "privat", true,  1 },
        { TTat::Loeschen,        "arbeit", true,  0 },
        { TTat::Loeschen,        "team",   false, -1 },
        { TTat::LoeschenInstanz, "privat", true,  1 },
        { TTat::LoeschenInstanz, "arbeit", true,  0 },
        { TTat::Verschieben,     "privat", true,  1 }, // into "leer"
        { TTat::Verschieben,     "team",   false, -1 },
    };
    // clang-format on
    for (const auto& f : Faelle) {
        anlegen();
        TTerminSpeicher s(Orte);
        std::string m;
        ASSERT_TRUE(s.SammlungAnlegen({ "leer", "Leer", "" }, m)) << m;
        s.Aktualisieren();
        const std::vector<std::string> vorher = texte();
        const std::string wo = "Tat " + std::to_string(int(f.Tat)) + " in " + f.Sammlung;
        // The version as the caller read it, of the file of that collection (the first writable one where it has none).
        const auto e = s.Finden(uid, m, f.Sammlung);
        const TVersion gelesen = e ? e->Version : s.Finden(uid, m)->Version;
        TTerminDaten d = e ? e->Daten : Zahnarzt();
        d.Titel = "Geändert";
        std::string rid;
        for (const TInstanz& i : s.Tag(Tag18 + days { 7 }).Instanzen)
            if (i.Sammlung == f.Sammlung)
                rid = i.RecurrenceId;
        TSchreibergebnis r;
        switch (f.Tat) {
        case TTat::Aendern: r = s.Aendern(uid, gelesen, d, f.Sammlung); break;
        case TTat::AendernInstanz: d.Wiederholung.clear(); r = s.AendernInstanz(uid, gelesen, rid, d, f.Sammlung); break;
        case TTat::Loeschen: r = s.Loeschen(uid, gelesen, f.Sammlung); break;
        case TTat::LoeschenInstanz: r = s.LoeschenInstanz(uid, gelesen, rid, f.Sammlung); break;
        case TTat::Verschieben: r = s.Verschieben(uid, gelesen, "leer", f.Sammlung); break;
        }
        EXPECT_EQ(r.Ok, f.Ok) << wo << ": " << r.Meldung;
        const std::vector<std::string> nachher = texte();
        for (std::size_t i = 0; i < std::size(Orte3); ++i) {
            if (int(i) == f.Geaendert) {
                EXPECT_NE(nachher[i], vorher[i]) << wo << ", " << Orte3[i].Ordner;
            } else {
                EXPECT_EQ(nachher[i], vorher[i]) << wo << ", " << Orte3[i].Ordner;
            }
        }
        if (f.Ok) {
            EXPECT_EQ(r.Sammlung, f.Tat == TTat::Verschieben ? "leer" : f.Sammlung) << wo;
        }
        if (f.Tat == TTat::Verschieben && f.Ok) {
            const auto g = static_cast<std::size_t>(f.Geaendert);
            EXPECT_EQ(Lies(Orte.Wurzel / "leer" / Orte3[g].Datei), vorher[g]) << wo;
        }
    }
}

// One instance of a weekly series changed and one removed; everything another program wrote stays.
TEST_F(Speicher, SerieEinzelnAendernBewahrtFremdes)
{
    fs::create_directories(Sammlung());
    const std::string text = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Anderes Programm//DE\r\nX-WR-CALNAME:Chor\r\n"
                             "BEGIN:VEVENT\r\nUID:chor@test\r\nDTSTAMP:20260101T000000Z\r\nSUMMARY:Chor\r\n"
                             "DTSTART;TZID=Europe/Berlin:20261203T190000\r\nDTEND;TZID=Europe/Berlin:20261203T210000\r\n"
                             "RRULE:FREQ=WEEKLY;BYDAY=TH\r\nCATEGORIES:Musik,Verein\r\n"
                             "ATTENDEE;CN=Anna:mailto:anna@example.org\r\nX-FREMD-FELD;X-P=1:bleibt\r\n"
                             "BEGIN:VALARM\r\nACTION:DISPLAY\r\nDESCRIPTION:Chor\r\nTRIGGER:-PT15M\r\nEND:VALARM\r\n"
                             "END:VEVENT\r\nBEGIN:VTODO\r\nUID:todo@test\r\nSUMMARY:Noten kaufen\r\nEND:VTODO\r\n"
                             "END:VCALENDAR\r\n";
    Schreib(Sammlung() / "chor.ics", text);
    TTerminSpeicher s(Orte);
    s.Aktualisieren();
    const TSpanne dezember { BerlinTagesbeginn(sys_days { year { 2026 } / 12 / 1 }), BerlinTagesbeginn(sys_days { year { 2027 } / 1 / 1 }) };
    TAbfrage a = s.Instanzen(dezember);
    ASSERT_EQ(a.Instanzen.size(), 5u); // 3, 10, 17, 24, 31 December
    std::string m;
    auto e = s.Finden("chor@test", m);
    ASSERT_TRUE(e) << m;
    EXPECT_EQ(e->Daten.Erinnerungen, std::vector<minutes> { minutes { 15 } });
    TTerminDaten d = e->Daten;
    d.Titel = "Chor (Generalprobe)";
    d.Beginn = AusBerlinZeit(sys_days { year { 2026 } / 12 / 11 }, 18, 0);
    d.Ende = AusBerlinZeit(sys_days { year { 2026 } / 12 / 11 }, 22, 0);
    ASSERT_TRUE(s.AendernInstanz("chor@test", e->Version, a.Instanzen[1].RecurrenceId, d).Ok);
    e = s.Finden("chor@test", m);
    ASSERT_TRUE(s.LoeschenInstanz("chor@test", e->Version, a.Instanzen[3].RecurrenceId).Ok);
    a = s.Instanzen(dezember);
    std::vector<std::string> ist;
    for (const TInstanz& i : a.Instanzen)
        ist.push_back(Iso8601Berlin(i.Beginn) + " " + i.Titel);
    EXPECT_EQ(ist, (std::vector<std::string> { "2026-12-03T19:00:00+01:00 Chor", "2026-12-11T18:00:00+01:00 Chor (Generalprobe)",
                       "2026-12-17T19:00:00+01:00 Chor", "2026-12-31T19:00:00+01:00 Chor" }));
    EXPECT_TRUE(a.Instanzen[1].Abweichend);
    // Reminders per instance, the changed one at its new time.
    const auto erinnerungen = s.Erinnerungen(dezember);
    ASSERT_EQ(erinnerungen.size(), 4u);
    EXPECT_EQ(Iso8601Berlin(erinnerungen[1].Erinnerung.Zeitpunkt), "2026-12-11T17:45:00+01:00");
    // libical writes a list of CATEGORIES as one line per value: the same categories (RFC 5545, 3.8.1.2).
    const std::string danach = Lies(Sammlung() / "chor.ics");
    for (const char* bleibt : { "X-WR-CALNAME:Chor", "CATEGORIES:Musik", "CATEGORIES:Verein", "ATTENDEE;CN=Anna:mailto:anna@example.org",
             "X-FREMD-FELD;X-P=1:bleibt", "BEGIN:VTODO", "SUMMARY:Noten kaufen", "PRODID:-//Anderes Programm//DE",
             "RRULE:FREQ=WEEKLY;BYDAY=TH", "DTSTART;TZID=Europe/Berlin:20261203T190000" })
        EXPECT_NE(danach.find(bleibt), std::string::npos) << bleibt << "\n" << danach;
    EXPECT_NE(danach.find("EXDATE;TZID=Europe/Berlin:20261224T190000"), std::string::npos) << danach;
    EXPECT_NE(danach.find("RECURRENCE-ID;TZID=Europe/Berlin:20261210T190000"), std::string::npos) << danach;
}

// Import: one file per UID, again adds nothing, a newer SEQUENCE replaces, unreadable events counted with their lines.
// A file as Google and Apple export it (empty properties, their X-
// properties, a LANGUAGE parameter): imported, its title changed and
// exported again, it keeps what it had and gains no error lines of libical.
TEST_F(Speicher, FremdesUeberstehtImportAendernExport)
{
    const std::string datei = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Google Inc//Google Calendar 70.9054//EN\r\n"
                              "X-WR-CALNAME:Familie\r\nBEGIN:VEVENT\r\nUID:fremd@test\r\nDTSTAMP:20260101T000000Z\r\n"
                              "DTSTART;TZID=Europe/Berlin:20261218T190000\r\nDTEND;TZID=Europe/Berlin:20261218T200000\r\n"
                              "SUMMARY;LANGUAGE=de-de:Elternabend\r\nDESCRIPTION:\r\nLOCATION:\r\n"
                              "X-APPLE-TRAVEL-ADVISORY-BEHAVIOR:AUTOMATIC\r\nX-GOOGLE-CONFERENCE;X-ART=video:https://meet.example/abc\r\n"
                              "END:VEVENT\r\nEND:VCALENDAR\r\n";
    TTerminSpeicher s(Orte);
    s.Aktualisieren();
    ASSERT_EQ(s.Importieren(datei).Neu, 1);
    std::string meldung;
    const auto e = s.Finden("fremd@test", meldung);
    ASSERT_TRUE(e) << meldung;
    EXPECT_TRUE(e->Schreibbar);
    TTerminDaten d = e->Daten;
    d.Titel = "Elternabend 4b";
    const TSchreibergebnis r = s.Aendern("fremd@test", e->Version, d);
    ASSERT_TRUE(r.Ok) << r.Meldung;
    s.Aktualisieren();
    std::ifstream in(Sammlung() / "fremd@test.ics", std::ios::binary);
    const std::string gespeichert((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string exportiert = s.Exportieren({}, std::nullopt);
    for (const std::string& text : { gespeichert, exportiert }) {
        EXPECT_EQ(text.find("X-LIC-ERROR"), std::string::npos) << text;
        for (const char* bleibt : { "SUMMARY;LANGUAGE=de-de:Elternabend 4b", "X-APPLE-TRAVEL-ADVISORY-BEHAVIOR:AUTOMATIC",
                 "X-GOOGLE-CONFERENCE;X-ART=video:https://meet.example/abc" })
            EXPECT_NE(text.find(bleibt), std::string::npos) << bleibt << "\n" << text;
    }
}

TEST_F(Speicher, ImportUndExport)
{
    const std::string datei = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Schule//DE\r\n"               // 1-3
                              "BEGIN:VEVENT\r\nUID:ferien@test\r\nDTSTAMP:20260101T000000Z\r\n"        // 4-6
                              "SUMMARY:Weihnachtsferien\r\nDTSTART;VALUE=DATE:20261223\r\nDTEND;VALUE=DATE:20270107\r\n"
                              "END:VEVENT\r\n"                                                          // 10
                              "BEGIN:VEVENT\r\nUID:kaputt@test\r\nSUMMARY:Ohne Beginn\r\nEND:VEVENT\r\n" // 11-14
                              "BEGIN:VEVENT\r\nUID:elternabend@test\r\nDTSTAMP:20260101T000000Z\r\nSEQUENCE:0\r\n"
                              "SUMMARY:Elternabend\r\nDTSTART;TZID=Europe/Berlin:20261218T190000\r\nEND:VEVENT\r\n"
                              "END:VCALENDAR\r\n";
    TTerminSpeicher s(Orte);
    s.Aktualisieren();
    TImportBericht b = s.Importieren(datei);
    EXPECT_EQ(b.Neu, 2);
    EXPECT_EQ(b.Unlesbar, 1);
    ASSERT_EQ(b.Fehler.size(), 1u);
    EXPECT_EQ(b.Fehler[0].Zeile, 11);
    EXPECT_TRUE(fs::exists(Sammlung() / "ferien@test.ics"));
    EXPECT_TRUE(fs::exists(Sammlung() / "elternabend@test.ics"));
    b = s.Importieren(datei);
    EXPECT_EQ(b.Neu, 0);
    EXPECT_EQ(b.Unveraendert, 2);
    std::string neuer = datei;
    neuer.replace(neuer.find("SEQUENCE:0"), 10, "SEQUENCE:1");
    neuer.replace(neuer.find("T190000"), 7, "T193000");
    b = s.Importieren(neuer);
    EXPECT_EQ(b.Geaendert, 1);
    EXPECT_EQ(b.Unveraendert, 1);
    const TAbfrage tag = s.Tag(Tag18);
    ASSERT_EQ(tag.Instanzen.size(), 1u);
    EXPECT_EQ(Iso8601Berlin(tag.Instanzen[0].Beginn), "2026-12-18T19:30:00+01:00");
    // The whole-day holidays cover 23 December to 6 January on every day.
    const auto tage = s.TageMitTerminen(sys_days { year { 2026 } / 12 / 22 }, 17);
    EXPECT_EQ(tage[0].Anzahl, 0);
    EXPECT_EQ(tage[1].Anzahl, 1);
    EXPECT_EQ(tage[15].Anzahl, 1);
    EXPECT_EQ(tage[16].Anzahl, 0);
    EXPECT_EQ(tage[1].Farbe, "#3465a4");
    // Export, read into a second store: the same instances.
    const fs::path export_ = Ordner / "export.ics";
    std::string m;
    ASSERT_TRUE(s.ExportierenNach(export_, "", std::nullopt, m)) << m;
    TSpeicherOrte andere { Ordner / "zwei" / "termine", Ordner / "zwei" / "index" };
    fs::create_directories(andere.Wurzel);
    TTerminSpeicher zwei(andere);
    zwei.Aktualisieren();
    EXPECT_EQ(zwei.Importieren(Lies(export_)).Neu, 2);
    const TSpanne jahr { sys_days { year { 2026 } / 1 / 1 }, sys_days { year { 2028 } / 1 / 1 } };
    const TAbfrage x = s.Instanzen(jahr), y = zwei.Instanzen(jahr);
    ASSERT_EQ(x.Instanzen.size(), y.Instanzen.size());
    for (std::size_t k = 0; k < x.Instanzen.size(); ++k) {
        EXPECT_EQ(x.Instanzen[k].Beginn, y.Instanzen[k].Beginn);
        EXPECT_EQ(x.Instanzen[k].Ende, y.Instanzen[k].Ende);
        EXPECT_EQ(x.Instanzen[k].Titel, y.Instanzen[k].Titel);
    }
    // A span export holds only what touches the span.
    const std::string nurDezember = s.Exportieren("", BerlinTag(Tag18));
    EXPECT_NE(nurDezember.find("Elternabend"), std::string::npos);
    EXPECT_EQ(nurDezember.find("Weihnachtsferien"), std::string::npos);
}

// A reminder at a fixed moment (TRIGGER;VALUE=DATE-TIME, RFC 5545 3.8.6.3) comes
// once for the whole series, beside the relative ones of every instance
// (before the start, and before the end: RELATED=END).
TEST_F(Speicher, FesteErinnerungEinerSerieKommtEinmal)
{
    fs::create_directories(Sammlung());
    Schreib(Sammlung() / "kurs.ics",
        "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Anderes Programm//DE\r\n"
        "BEGIN:VEVENT\r\nUID:kurs@test\r\nDTSTAMP:20260101T000000Z\r\nSUMMARY:Kurs\r\n"
        "DTSTART;TZID=Europe/Berlin:20261203T190000\r\nDURATION:PT1H\r\nRRULE:FREQ=WEEKLY;COUNT=4\r\n"
        "BEGIN:VALARM\r\nACTION:DISPLAY\r\nDESCRIPTION:Anmelden\r\nTRIGGER;VALUE=DATE-TIME:20261201T090000Z\r\nEND:VALARM\r\n"
        "BEGIN:VALARM\r\nACTION:DISPLAY\r\nDESCRIPTION:Kurs\r\nTRIGGER:-PT30M\r\nEND:VALARM\r\n"
        "BEGIN:VALARM\r\nACTION:DISPLAY\r\nDESCRIPTION:Ende\r\nTRIGGER;RELATED=END:-PT5M\r\nEND:VALARM\r\n"
        "END:VEVENT\r\nEND:VCALENDAR\r\n");
    TTerminSpeicher s(Orte);
    s.Aktualisieren();
    const TSpanne dezember { BerlinTagesbeginn(sys_days { year { 2026 } / 11 / 1 }), BerlinTagesbeginn(sys_days { year { 2027 } / 1 / 1 }) };
    std::vector<std::string> ist;
    for (const TFaelligeErinnerung& e : s.Erinnerungen(dezember))
        ist.push_back(Iso8601Berlin(e.Erinnerung.Zeitpunkt) + " " + e.Erinnerung.Text);
    EXPECT_EQ(ist, (std::vector<std::string> { "2026-12-01T10:00:00+01:00 Anmelden", "2026-12-03T18:30:00+01:00 Kurs",
                       "2026-12-03T19:55:00+01:00 Ende", "2026-12-10T18:30:00+01:00 Kurs", "2026-12-10T19:55:00+01:00 Ende",
                       "2026-12-17T18:30:00+01:00 Kurs", "2026-12-17T19:55:00+01:00 Ende", "2026-12-24T18:30:00+01:00 Kurs",
                       "2026-12-24T19:55:00+01:00 Ende" }));
}

// A subscription's collection (NurLesenMarke): the appointment calls refuse
// to write there, a new appointment without a collection goes elsewhere, and
// the file calls of the sync still work.
TEST_F(Speicher, AbonnementIstNurZuLesen)
{
    TTerminSpeicher s(Orte);
    std::string m;
    ASSERT_TRUE(s.SammlungAnlegen({ "ferien", "Ferien", "", true }, m)) << m;
    const TSchreibergebnis abo = s.DateiSchreiben("ferien", "herbst.ics",
        Ereignis("herbst@ferien", "DTSTART;VALUE=DATE:20261012\r\nSUMMARY:Herbstferien\r\n"), std::nullopt);
    ASSERT_TRUE(abo.Ok) << abo.Meldung;
    s.Aktualisieren();
    // The same store, and another one's quick first look from the index.
    TTerminSpeicher schnell(Orte);
    schnell.Aktualisieren(false);
    for (TTerminSpeicher* speicher : { &s, &schnell }) {
        ASSERT_EQ(speicher->Sammlungen().size(), 1u);
        EXPECT_TRUE(speicher->Sammlungen()[0].NurLesen);
        const auto herbst = speicher->Finden("herbst@ferien", m);
        ASSERT_TRUE(herbst) << m;
        TTerminDaten d = herbst->Daten;
        d.Titel = "Eigene Ferien";
        for (const TSchreibergebnis& r : { speicher->Neu(Zahnarzt(), "ferien"),
                 speicher->Aendern("herbst@ferien", herbst->Version, d), speicher->Loeschen("herbst@ferien", herbst->Version) }) {
            EXPECT_FALSE(r.Ok);
            EXPECT_NE(r.Meldung.find("ist ein Abonnement und nur zu lesen"), std::string::npos) << r.Meldung;
        }
    }
    const TImportBericht imp = s.Importieren(Ereignis("neu@x", "DTSTART;VALUE=DATE:20261013\r\nSUMMARY:X\r\n"), "ferien");
    EXPECT_FALSE(imp.Ok);
    EXPECT_EQ(imp.Neu, 0);
    EXPECT_EQ(Lies(Orte.Wurzel / "ferien" / "herbst.ics").find("Eigene"), std::string::npos);
    ASSERT_EQ(s.Dateien("ferien").size(), 1u);

    // Without a collection named, a new appointment goes to a new "Persönlich", not into the subscription.
    const TSchreibergebnis neu = s.Neu(Zahnarzt());
    ASSERT_TRUE(neu.Ok) << neu.Meldung;
    EXPECT_EQ(neu.Sammlung, StandardSammlungOrdner);
}

// Many files in one call: each written whole, the one whose version changed
// meanwhile refused and left as it is, the others written; then the
// collection removed with everything but a file another program put there.
TEST_F(Speicher, VieleDateienAufEinmalUndSammlungEntfernen)
{
    TTerminSpeicher s(Orte);
    std::string m;
    ASSERT_TRUE(s.SammlungAnlegen({ "termine", "Termine", "#ff0000" }, m)) << m;
    const TSchreibergebnis alt = s.DateiSchreiben("termine", "b.ics", Ereignis("b", "DTSTART:20261218T100000Z\r\n"), std::nullopt);
    ASSERT_TRUE(alt.Ok);
    Schreib(Orte.Wurzel / "termine" / "b.ics", Ereignis("b", "DTSTART:20261218T110000Z\r\nSUMMARY:anderswo\r\n"));
    std::vector<TDateiAuftrag> auftraege;
    for (const char* uid : { "a", "c", "d" })
        auftraege.push_back({ std::string(uid) + ".ics", Ereignis(uid, "DTSTART:20261218T100000Z\r\n"), std::nullopt });
    auftraege.push_back({ "b.ics", Ereignis("b", "DTSTART:20261218T120000Z\r\n"), alt.Version });
    auftraege.push_back({ "../e.ics", Ereignis("e", "DTSTART:20261218T120000Z\r\n"), std::nullopt });
    const std::vector<TSchreibergebnis> r = s.DateienSchreiben("termine", auftraege);
    ASSERT_EQ(r.size(), 5u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_TRUE(r[i].Ok) << i << r[i].Meldung;
        EXPECT_EQ(r[i].Version, VersionVon(Orte.Wurzel / "termine" / auftraege[i].Datei));
        EXPECT_EQ(r[i].Uid, auftraege[i].Datei.substr(0, 1));
    }
    EXPECT_FALSE(r[3].Ok);
    EXPECT_TRUE(r[3].Konflikt);
    EXPECT_NE(Lies(Orte.Wurzel / "termine" / "b.ics").find("anderswo"), std::string::npos);
    EXPECT_FALSE(r[4].Ok);
    EXPECT_FALSE(fs::exists(Orte.Wurzel / "e.ics"));
    EXPECT_EQ(s.Dateien("termine").size(), 4u) << "the store knows what it wrote without a new look";
    for (const auto& e : fs::directory_iterator(Orte.Wurzel / "termine"))
        EXPECT_NE(e.path().filename().string()[0], '.') << "no temporary file left: " << e.path();

    Schreib(Orte.Wurzel / "termine" / "notiz.txt", "von einem anderen Programm");
    EXPECT_FALSE(s.SammlungEntfernen("termine", m));
    EXPECT_NE(m.find("andere Dateien"), std::string::npos) << m;
    std::vector<std::string> rest;
    for (const auto& e : fs::directory_iterator(Orte.Wurzel / "termine"))
        rest.push_back(e.path().filename().string());
    EXPECT_EQ(rest, std::vector<std::string> { "notiz.txt" });
    fs::remove(Orte.Wurzel / "termine" / "notiz.txt");
    m.clear();
    EXPECT_TRUE(s.SammlungEntfernen("termine", m)) << m;
    EXPECT_FALSE(fs::exists(Orte.Wurzel / "termine"));
    EXPECT_TRUE(s.Sammlungen().empty());
}

// The hour that comes twice when summer time ends (31 October 2027, 02:00
// to 03:00 German time, first in summer time, then in winter time): a time
// in it, in either round, is written in UTC, since its wall clock with a
// TZID means the first round (RFC 5545) and khal, for one, takes the second;
// every other time stays German time. Each appointment reads back as it was
// written, also after a change.
TEST_F(Speicher, DieDoppelteStundeImHerbst)
{
    const TInstant ersteHalbDrei = TInstant { seconds { 1824942600 } }; // 2027-10-31T00:30:00Z, 02:30 summer time
    const TInstant zweiteHalbDrei = ersteHalbDrei + hours { 1 }; // 01:30Z, 02:30 winter time
    struct TFall {
        const char* Name;
        TInstant Beginn, Ende;
        const char* Anfang; // DTSTART as written
        const char* Schluss; // DTEND as written
    };
    const std::vector<TFall> faelle {
        { "von der ersten bis zur zweiten 02:30", ersteHalbDrei, zweiteHalbDrei, "DTSTART:20271031T003000Z",
            "DTEND:20271031T013000Z" },
        { "ab der zweiten 02:15", zweiteHalbDrei - minutes { 15 }, zweiteHalbDrei + minutes { 30 }, "DTSTART:20271031T011500Z",
            "DTEND;TZID=Europe/Berlin:20271031T030000" },
        { "bis in die erste Runde", ersteHalbDrei - minutes { 60 }, ersteHalbDrei + minutes { 15 },
            "DTSTART;TZID=Europe/Berlin:20271031T013000", "DTEND:20271031T004500Z" },
        { "davor (02:00 ist schon zweimal)", ersteHalbDrei - minutes { 90 }, ersteHalbDrei - minutes { 35 },
            "DTSTART;TZID=Europe/Berlin:20271031T010000", "DTEND;TZID=Europe/Berlin:20271031T015500" },
    };
    TTerminSpeicher s(Orte);
    for (const TFall& f : faelle) {
        TTerminDaten d;
        d.Titel = f.Name;
        d.Beginn = f.Beginn;
        d.Ende = f.Ende;
        const TSchreibergebnis r = s.Neu(d);
        ASSERT_TRUE(r.Ok) << f.Name << ": " << r.Meldung;
        const std::string text = Lies(Sammlung() / r.Datei);
        EXPECT_NE(text.find(std::string(f.Anfang) + "\r\n"), std::string::npos) << f.Name << "\n" << text;
        EXPECT_NE(text.find(std::string(f.Schluss) + "\r\n"), std::string::npos) << f.Name << "\n" << text;
        for (const bool geaendert : { false, true }) {
            if (geaendert) {
                std::string m;
                const std::optional<TTerminEintrag> e = s.Finden(r.Uid, m);
                ASSERT_TRUE(e) << m;
                TTerminDaten neu = e->Daten;
                neu.Titel += " (geändert)";
                ASSERT_TRUE(s.Aendern(r.Uid, e->Version, neu).Ok) << f.Name;
            }
            TTerminSpeicher gelesen(Orte);
            gelesen.Aktualisieren();
            std::string m;
            const std::optional<TTerminEintrag> e = gelesen.Finden(r.Uid, m);
            ASSERT_TRUE(e) << m;
            EXPECT_EQ(e->Daten.Beginn, f.Beginn) << f.Name << (geaendert ? ", geändert" : "");
            EXPECT_EQ(e->Daten.Ende, f.Ende) << f.Name << (geaendert ? ", geändert" : "");
        }
    }
}
