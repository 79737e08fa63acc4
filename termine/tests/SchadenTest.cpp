// Damaged and hostile input as a user's folder may hold it: each file is
// reported or cut with a note, nothing hangs (a ten-year query of each under
// 50 ms) and memory stays bounded.
#include "TerminSpeicher.h"
#include "TerminZeit.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <time.h>
#include <unistd.h>

using namespace std::chrono;
namespace fs = std::filesystem;

namespace {

// Feeds the reader broken files and extreme recurrence rules and checks that it gives up in a
// controlled way. The first test fills a folder with four bad files, lets the store scan it, and
// compares the reported line and reason of each while watching time and peak memory. The second
// goes past the store: it parses one-event texts directly and queries ten years of each, checking
// the limit on instances and the note that must accompany a cut result.
void Schreib(const fs::path& P, const std::string& T)
{
    std::ofstream out(P, std::ios::binary | std::ios::trunc);
    out << T;
}

// A calendar with one event that follows the given rule. The rule also forms the UID, which makes
// it differ from rule to rule.
std::string Regel(const std::string& Rrule, const std::string& Start = "20200101T090000Z")
{
    return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Test//DE\r\nBEGIN:VEVENT\r\nUID:" + Rrule
        + "@test\r\nDTSTAMP:20200101T000000Z\r\nSUMMARY:Absurd\r\nDTSTART:" + Start + "\r\nRRULE:" + Rrule
        + "\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
}

// Peak resident memory of this process in KB, taken from the VmHWM entry by reading word by word;
// 0 when the entry is not found. The peak does not fall when memory is freed, so only the
// difference between two readings is useful.
long SpitzeKb()
{
    std::ifstream in("/proc/self/status");
    std::string w;
    while (in >> w)
        if (w == "VmHWM:") {
            long kb = 0;
            in >> kb;
            return kb;
        }
    return 0;
}

} // namespace

TEST(Schaden, DateienWerdenGemeldet)
{
    const fs::path ordner = fs::temp_directory_path() / ("termine-schaden-" + std::to_string(::getpid()));
    fs::remove_all(ordner);
    const TSpeicherOrte orte { ordner / "termine", ordner / "index" };
    const fs::path s = orte.Wurzel / "s";
    fs::create_directories(s);
    // Read before the inputs are built, so the growth checked later includes this test's own 50 MB
    // string. The block below ends that string's life before the store starts, so that the two do
    // not add up.
    [[maybe_unused]] const long vorher = SpitzeKb(); // unused under AddressSanitizer
    {
        // The constant seed gives the same bytes in each run, and so the same outcome.
        std::mt19937 zufall(42);
        std::string junk(64 * 1024, '\0');
        for (char& c : junk)
            c = static_cast<char>(zufall());
        Schreib(s / "junk.ics", junk);
        const std::string kopf = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Test//DE\r\n";
        std::string gross = kopf + "BEGIN:VEVENT\r\nUID:gross@test\r\nDTSTART:20260101T100000Z\r\nDESCRIPTION:";
        gross.reserve(gross.size() + (50u << 20) + 64); // grown in steps it would be copied into a 100 MB buffer
        gross.append(50u << 20, 'x');
        gross += "\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
        Schreib(s / "50mb.ics", gross);
        std::string zeile = kopf + "BEGIN:VEVENT\r\nUID:zeile@test\r\nDTSTART:20260101T100000Z\r\nDESCRIPTION:";
        zeile.reserve(zeile.size() + (10u << 20) + 64);
        zeile.append(10u << 20, 'y');
        zeile += "\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
        Schreib(s / "zeile.ics", zeile);
        std::string tief = kopf;
        for (int i = 0; i < 10000; ++i)
            tief += "BEGIN:X-TIEF\r\n";
        for (int i = 0; i < 10000; ++i)
            tief += "END:X-TIEF\r\n";
        tief += "END:VCALENDAR\r\n";
        Schreib(s / "tief.ics", tief);
    }
    TTerminSpeicher speicher(orte);
    const auto t0 = steady_clock::now();
    speicher.Aktualisieren();
    EXPECT_LT(steady_clock::now() - t0, seconds { 2 });
    struct TFall {
        const char* Datei;
        int Zeile;
        const char* Grund;
    };
    const TFall faelle[] = {
        { "junk.ics", 1, "" }, // Binärdaten or not iCalendar, depending on the first bytes
        { "50mb.ics", 1, "zu groß" },
        { "zeile.ics", 7, "Zeile ist zu lang" },
        { "tief.ics", 4 + MaxVerschachtelung - 1, "verschachtelt" },
    };
    // Together with the search by name below, this rules out a second report for a file or one for
    // something else.
    ASSERT_EQ(speicher.Fehler().size(), std::size(faelle));
    for (const TFall& f : faelle) {
        const auto it = std::find_if(speicher.Fehler().begin(), speicher.Fehler().end(),
            [&](const TDateiFehler& e) { return e.Datei == f.Datei; });
        ASSERT_NE(it, speicher.Fehler().end()) << f.Datei;
        EXPECT_EQ(it->Zeile, f.Zeile) << f.Datei << ": " << it->Grund;
        EXPECT_NE(it->Grund.find(f.Grund), std::string::npos) << f.Datei << ": " << it->Grund;
    }
#ifndef __SANITIZE_ADDRESS__ // AddressSanitizer's shadow memory and quarantine are not the store's
    EXPECT_LT(SpitzeKb() - vorher, 100 * 1024) << "KB more at the peak";
#endif
    fs::remove_all(ordner);
}

// Rules that would give absurd numbers of instances, or none for centuries.
TEST(Schaden, AbsurdeRegelnHaltenAn)
{
    struct TFall {
        std::string Text;
        bool Gekuerzt; // a note expected
    };
    const TFall faelle[] = {
        { Regel("FREQ=SECONDLY"), true },
        { Regel("FREQ=SECONDLY;COUNT=2147483647"), true },
        { Regel("FREQ=MINUTELY;COUNT=2147483647"), true },
        { Regel("FREQ=MONTHLY;BYMONTHDAY=31;COUNT=2147483647", "19000131T090000Z"), false }, // 1,500 steps to the span
        { Regel("FREQ=SECONDLY;BYMONTH=2;BYMONTHDAY=30"), true }, // never, searched second by second
        { Regel("FREQ=HOURLY;BYMONTH=2;BYMONTHDAY=30"), true },
        { Regel("FREQ=YEARLY;BYMONTH=2;BYMONTHDAY=30"), false }, // never: none, quickly
        { Regel("FREQ=DAILY;BYMONTH=2;BYMONTHDAY=31;BYDAY=MO"), false },
        { Regel("FREQ=DAILY;COUNT=2147483647", "19000101T090000Z"), false }, // jumps over 126 years to the span
        { Regel("FREQ=YEARLY;INTERVAL=32767"), false },
        { Regel("FREQ=WEEKLY;BYSETPOS=-1,1,2,3,4,5,6,7,8,9,10;BYDAY=MO,TU,WE,TH,FR,SA,SU"), false },
    };
    const TSpanne zehnJahre { BerlinTagesbeginn(sys_days { year { 2026 } / 1 / 1 }),
        BerlinTagesbeginn(sys_days { year { 2036 } / 1 / 1 }) };
    for (const TFall& f : faelle) {
        TLesefehler fehler;
        auto datei = TKalenderDatei::Lesen(f.Text, fehler);
        // These rules are extreme but well formed, so parsing must succeed; the limits apply only
        // when instances are asked for.
        ASSERT_TRUE(datei) << f.Text << ": " << fehler.Grund;
        TAbfrage a;
        std::size_t uebrig = MaxInstanzenJeAbfrage;
        datei->Instanzen(zehnJahre, a, uebrig); // how fast: termine_bench's BM_AbsurdeRegelZehnJahre
        // The daily rule yields 3652 instances in these ten years and must come through uncut, so
        // the limit per series cannot go below that.
        EXPECT_LE(a.Instanzen.size(), MaxInstanzenJeSerie) << f.Text;
        EXPECT_EQ(a.Gekuerzt, f.Gekuerzt) << f.Text;
        // A note must be present exactly when the result was cut, so a shortened list never goes
        // unexplained.
        EXPECT_EQ(a.Hinweise.empty(), !f.Gekuerzt) << f.Text;
        // The end of the span is exclusive, while an instance that ends exactly at its beginning
        // still belongs to it.
        for (const TInstanz& i : a.Instanzen)
            ASSERT_TRUE(i.Beginn < zehnJahre.Bis && i.Ende >= zehnJahre.Von) << f.Text;
    }
}
