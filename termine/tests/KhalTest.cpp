// khal (Debian's khal 0.10.5, a real reader and writer of vdirs) on the
// folder this store wrote: `khal list` shows the same appointments at the
// same times, and the store reads what `khal new` wrote.
#include "TerminSpeicher.h"
#include "TerminZeit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

using namespace std::chrono;
namespace fs = std::filesystem;

namespace {

// Runs the installed khal against a folder in the temporary directory that the fixture sets up
// before each test and removes after it. In one test the store writes appointments, then the
// store's query and khal's printed list are brought to lines of the same shape, sorted, and
// compared with each other and with fixed values. In the other test khal writes first, and a store
// opened afterwards must return the same times. khal is reached through the shell, and its
// configuration file decides how times are printed, so the helpers that format our own lines have
// to follow it.
struct TPipeClose {
    void operator()(FILE* F) const { pclose(F); }
};

// Runs a shell command and returns its non-empty output lines without line ends. A pipe that
// cannot be opened gives an empty list, and the exit status is not passed on, so a failed command
// shows up only through what it printed.
std::vector<std::string> Zeilen(const std::string& Befehl)
{
    std::unique_ptr<FILE, TPipeClose> p(popen(Befehl.c_str(), "r"));
    std::vector<std::string> out;
    if (!p)
        return out;
    std::array<char, 4096> puffer;
    // fgets takes at most 4095 characters per call; a longer line would arrive as several entries.
    while (std::fgets(puffer.data(), puffer.size(), p.get())) {
        std::string z = puffer.data();
        while (!z.empty() && (z.back() == '\n' || z.back() == '\r'))
            z.pop_back();
        // Blank lines are dropped so that empty day headings do not count as appointments.
        if (!z.empty())
            out.push_back(z);
    }
    return out;
}

// Berlin time in the form that datetimeformat in the fixture's khal.conf asks for, e.g.
// "2026-12-18 14:30". Change both together, or the two lists no longer match.
std::string Minuten(TInstant T)
{
    const TBerlinZeit z = BerlinZeit(T);
    char t[32];
    std::snprintf(t, sizeof t, "%s %02d:%02d", Iso8601Datum(z.Datum).c_str(), z.Stunde, z.Minute);
    return t;
}

sys_days D(int M, int T) { return sys_days { year { 2026 } / M / T }; }

class Khal : public ::testing::Test {
protected:
    fs::path Ordner;
    TSpeicherOrte Orte;
    std::string Config;
    void SetUp() override
    {
        // The process id keeps test processes that run at the same time apart; the removal after
        // it clears what an aborted run with the same id left behind.
        Ordner = fs::temp_directory_path() / ("termine-khal-" + std::to_string(::getpid()));
        fs::remove_all(Ordner);
        Orte = { Ordner / "termine", Ordner / "cache" / "termine.index" };
        // The calendar folder must exist before either side runs: in the second test khal writes
        // into it before there is a store.
        fs::create_directories(Orte.Wurzel / "persoenlich");
        Config = (Ordner / "khal.conf").string();
        std::ofstream c(Config);
        // Zone and formats are spelled out so that the output does not depend on the machine's
        // settings, and the database lies in the test folder, away from the user's own.
        c << "[calendars]\n[[kal]]\npath = " << (Orte.Wurzel / "persoenlich").string() << "\ntype = calendar\n"
          << "[locale]\nlocal_timezone = Europe/Berlin\ndefault_timezone = Europe/Berlin\ntimeformat = %H:%M\n"
             "dateformat = %Y-%m-%d\nlongdateformat = %Y-%m-%d\ndatetimeformat = %Y-%m-%d %H:%M\n"
             "longdatetimeformat = %Y-%m-%d %H:%M\n[sqlite]\npath = "
          << (Ordner / "khal.db").string() << "\n[default]\ndefault_calendar = kal\n";
    }
    void TearDown() override { fs::remove_all(Ordner); }
    // khal's view of December 2026, one "start|end|title" line per appointment and day. Error
    // output is merged in, so a complaint from khal appears in the failed comparison instead of
    // vanishing.
    std::vector<std::string> KhalListe() const
    {
        return Zeilen("khal -c '" + Config + "' list --format '{start}|{end}|{title}' --day-format '' 2026-12-01 2026-12-31 2>&1");
    }
};

} // namespace

TEST_F(Khal, ListetWasDerSpeicherSchrieb)
{
    ASSERT_EQ(std::system("command -v khal >/dev/null"), 0) << "khal fehlt (make deps installiert es)";
    TTerminSpeicher s(Orte);
    s.Aktualisieren();
    // Timed, whole-day, over several days, weekly with one exception, and one in New York's zone.
    TTerminDaten zahnarzt;
    zahnarzt.Titel = "Zahnarzt";
    zahnarzt.Beginn = AusBerlinZeit(D(12, 18), 14, 30);
    zahnarzt.Ende = AusBerlinZeit(D(12, 18), 15, 30);
    ASSERT_TRUE(s.Neu(zahnarzt).Ok);
    TTerminDaten markt;
    markt.Titel = "Weihnachtsmarkt";
    markt.Ganztaegig = true;
    // LetzterTag is the last day covered, not the day after it, so a one-day appointment has the
    // same day twice.
    markt.ErsterTag = markt.LetzterTag = D(12, 19);
    ASSERT_TRUE(s.Neu(markt).Ok);
    TTerminDaten urlaub;
    urlaub.Titel = "Urlaub";
    urlaub.Ganztaegig = true;
    urlaub.ErsterTag = D(12, 28);
    urlaub.LetzterTag = D(12, 30);
    ASSERT_TRUE(s.Neu(urlaub).Ok);
    TTerminDaten chor;
    chor.Titel = "Chor";
    chor.Beginn = AusBerlinZeit(D(12, 3), 19, 0);
    chor.Ende = AusBerlinZeit(D(12, 3), 21, 0);
    // No end is given; within December the rule falls on the Thursdays 3, 10, 17, 24 and 31.
    chor.Wiederholung = "FREQ=WEEKLY;BYDAY=TH";
    const TSchreibergebnis c = s.Neu(chor);
    ASSERT_TRUE(c.Ok);
    std::string m;
    // The deletion below needs the version of the stored appointment, so it is looked up again
    // after writing.
    const auto e = s.Finden(c.Uid, m);
    ASSERT_TRUE(e) << m;
    // 18:00 UTC is 19:00 in Berlin in winter, the beginning of the instance on 17 December. That
    // date is therefore absent from the expected lines.
    ASSERT_TRUE(s.LoeschenInstanz(c.Uid, e->Version, "20261217T180000Z").Ok);
    const std::string newYork
        = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Test//EN\r\nBEGIN:VTIMEZONE\r\nTZID:America/New_York\r\n"
          "BEGIN:DAYLIGHT\r\nTZOFFSETFROM:-0500\r\nTZOFFSETTO:-0400\r\nTZNAME:EDT\r\nDTSTART:19700308T020000\r\n"
          "RRULE:FREQ=YEARLY;BYMONTH=3;BYDAY=2SU\r\nEND:DAYLIGHT\r\nBEGIN:STANDARD\r\nTZOFFSETFROM:-0400\r\n"
          "TZOFFSETTO:-0500\r\nTZNAME:EST\r\nDTSTART:19701101T020000\r\nRRULE:FREQ=YEARLY;BYMONTH=11;BYDAY=1SU\r\n"
          "END:STANDARD\r\nEND:VTIMEZONE\r\nBEGIN:VEVENT\r\nUID:newyork@test\r\nDTSTAMP:20261201T000000Z\r\n"
          "SUMMARY:Telefonat New York\r\nDTSTART;TZID=America/New_York:20261210T090000\r\n"
          "DTEND;TZID=America/New_York:20261210T093000\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
    // 09:00 in New York in December is 14:00 UTC and 15:00 in Berlin, the time expected below.
    ASSERT_TRUE(s.DateiSchreiben("persoenlich", "newyork@test.ics", newYork, std::nullopt).Ok);

    // Our list in khal's format: a whole-day appointment once per day it covers.
    const TAbfrage a = s.Instanzen({ BerlinTagesbeginn(D(12, 1)), BerlinTagesbeginn(D(12, 31) + days { 1 }) });
    std::vector<std::string> unsere;
    for (const TInstanz& i : a.Instanzen) {
        // The line repeats the first and last day of the whole appointment, not the day being
        // counted: Urlaub gives three equal lines "2026-12-28|2026-12-30|Urlaub".
        if (i.Ganztaegig)
            for (sys_days t = i.ErsterTag; t <= i.LetzterTag; t += days { 1 })
                unsere.push_back(Iso8601Datum(i.ErsterTag) + "|" + Iso8601Datum(i.LetzterTag) + "|" + i.Titel);
        else
            unsere.push_back(Minuten(i.Beginn) + "|" + Minuten(i.Ende) + "|" + i.Titel);
    }
    std::vector<std::string> khal = KhalListe();
    // Sorting removes differences in order but keeps repeated lines, so a day missing on one side
    // still fails.
    std::sort(unsere.begin(), unsere.end());
    std::sort(khal.begin(), khal.end());
    EXPECT_EQ(khal, unsere);
    // The figures themselves, so that both cannot be wrong together.
    const std::set<std::string> soll { "2026-12-18 14:30|2026-12-18 15:30|Zahnarzt", "2026-12-19|2026-12-19|Weihnachtsmarkt",
        "2026-12-28|2026-12-30|Urlaub", "2026-12-03 19:00|2026-12-03 21:00|Chor", "2026-12-10 19:00|2026-12-10 21:00|Chor",
        "2026-12-24 19:00|2026-12-24 21:00|Chor", "2026-12-31 19:00|2026-12-31 21:00|Chor",
        "2026-12-10 15:00|2026-12-10 15:30|Telefonat New York" };
    // The set folds the three Urlaub lines into one, leaving eight entries; the size check after
    // it covers the repeats.
    EXPECT_EQ(std::set<std::string>(unsere.begin(), unsere.end()), soll);
    EXPECT_EQ(unsere.size(), 10u); // Urlaub on three days
}

TEST_F(Khal, SpeicherLiestWasKhalSchrieb)
{
    ASSERT_EQ(std::system("command -v khal >/dev/null"), 0) << "khal fehlt (make deps installiert es)";
    ASSERT_EQ(std::system(("khal -c '" + Config + "' new -a kal 2026-12-18 10:00 11:00 Besprechung >/dev/null 2>&1").c_str()), 0);
    // The end date given to khal is the last day itself, and the store must report the 26th as
    // well, not the 27th.
    ASSERT_EQ(std::system(("khal -c '" + Config + "' new -a kal 2026-12-24 2026-12-26 Weihnachten >/dev/null 2>&1").c_str()), 0);
    // 1 July 2026 is a Wednesday, and 25 weeks later is 23 December. The series must stay at 09:00
    // local time although the offset changes from +02:00 to +01:00.
    ASSERT_EQ(std::system(("khal -c '" + Config + "' new -a kal 2026-07-01 09:00 09:30 Sommer -r weekly >/dev/null 2>&1").c_str()), 0);
    TTerminSpeicher s(Orte);
    s.Aktualisieren();
    EXPECT_TRUE(s.Fehler().empty());
    // The span ends as 25 December begins. It holds one Sommer instance, the 23rd, and Weihnachten
    // is still reported with its full length to the 26th.
    const TAbfrage a = s.Instanzen({ BerlinTagesbeginn(D(12, 18)), BerlinTagesbeginn(D(12, 25)) });
    std::vector<std::string> ist;
    for (const TInstanz& i : a.Instanzen)
        ist.push_back(i.Ganztaegig ? Iso8601Datum(i.ErsterTag) + ".." + Iso8601Datum(i.LetzterTag) + " " + i.Titel
                                   : Iso8601Berlin(i.Beginn) + ".." + Iso8601Berlin(i.Ende) + " " + i.Titel);
    // Not sorted here, so the order in which the query returns its instances is checked too.
    EXPECT_EQ(ist, (std::vector<std::string> {
                       "2026-12-18T10:00:00+01:00..2026-12-18T11:00:00+01:00 Besprechung",
                       "2026-12-23T09:00:00+01:00..2026-12-23T09:30:00+01:00 Sommer", // summer-time series, winter instance
                       "2026-12-24..2026-12-26 Weihnachten",
                   }));
}
