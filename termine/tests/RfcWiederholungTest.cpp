// RFC 5545, section 3.8.5.3 (Recurrence Rule), the examples: each rule from
// DTSTART;TZID=America/New_York with the instances the RFC prints, in New
// York wall-clock time. Where the RFC prints only the beginning of an
// unbounded rule ("..."), the first instances are compared. Where it prints
// too many to list here, the count and both ends are compared.
#include "KalenderDatei.h"
#include "TerminZeit.h"

#include <libical/ical.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace std::chrono;

namespace {

// Expands the recurrence rules of a fixed table and compares the results with expected wall-clock
// strings. The single test builds a one-event calendar text from each row, has the calendar reader
// parse it, asks for the instances in a span of years, sorts them and turns each beginning into
// New York time. A row is then checked in one of three ways: against its full list, by a total
// count plus the listed first entries, or by the first entries alone. The rows share no state, so
// a further rule takes a further row with a suitable span and mode.
struct TBeispiel {
    // Part of the failure messages. One test runs through the whole table, so this is what tells
    // which row failed.
    const char* Titel; // the RFC's heading of the example
    // Written with seconds and without an offset, since the text puts TZID=America/New_York in
    // front of it. In most rows it is also the first expected instance; the Friday the 13th row is
    // the exception, because EXDATE takes it out.
    const char* Dtstart; // New York wall clock
    // Copied unchanged behind "RRULE:". An UNTIL ending in Z is UTC, not New York time:
    // 19971007T000000Z is 20:00 on 6 October there, so Tuesday the 7th is out and Thursday the 2nd
    // is last. The WKST pair starts on Tuesday 5 August 1997 with every second week: with weeks
    // from Monday, Sunday the 10th is in the first week and counts; with weeks from Sunday it
    // opens the skipped week, and the 17th follows instead.
    const char* Regel; // RRULE
    // Tested by its first character, so it must point to a string and never be null. The Friday
    // the 13th row needs it: 2 September 1997 is a Tuesday that the rule does not produce, and
    // without the exception the beginning of the series could stand in the result as an extra
    // instance.
    const char* Exdate; // EXDATE (New York) or ""
    // Keeps endless rules finite and must lie late enough for the last listed instance. Every 18
    // months from September 1997 leads to March 1999, so a limit of 1999 would lose four of the
    // ten instances. For an endless rule with a complete list it also fixes the length: the 20th
    // Monday up to 2000 gives 1997, 1998 and 1999.
    int BisJahr; // the span asked: DTSTART to 1 January of this year
    // A non-zero value takes precedence over NurAnfang. Daily from 2 September with UNTIL at
    // midnight UTC on 24 December ends on the 23rd, as that limit is 19:00 on the 23rd in New
    // York: 29 + 31 + 30 + 23 = 113. The January rows give 3 times 31 = 93, the last one exactly
    // at UNTIL, which still counts.
    std::size_t Anzahl; // instances in the span when more than listed, else 0
    // Allows more instances than listed but not fewer. Every other day from 2 September to the end
    // of 1997 gives 61, of which the first six are compared. With this false and Anzahl zero, one
    // instance too many fails the row.
    bool NurAnfang; // the RFC prints only the first instances
    // In ascending order and without seconds, exactly as NewYork() prints them. Dates that do not
    // exist are left out and do not use up COUNT: days 15 and 30 from January 2007 with COUNT=5
    // give 15 and 30 January, 15 February, then 15 and 30 March.
    std::vector<const char*> Erwartet; // "19970902T0900"
};

// clang-format off
const std::vector<TBeispiel> Beispiele {
    { "Daily for 10 occurrences", "19970902T090000", "FREQ=DAILY;COUNT=10", "", 1999, 0, false,
      { "19970902T0900", "19970903T0900", "19970904T0900", "19970905T0900", "19970906T0900", "19970907T0900",
        "19970908T0900", "19970909T0900", "19970910T0900", "19970911T0900" } },
    { "Daily until December 24, 1997", "19970902T090000", "FREQ=DAILY;UNTIL=19971224T000000Z", "", 1999, 113, false,
      { "19970902T0900", "19970903T0900" } },
    { "Every other day - forever", "19970902T090000", "FREQ=DAILY;INTERVAL=2", "", 1998, 0, true,
      { "19970902T0900", "19970904T0900", "19970906T0900", "19970908T0900", "19970910T0900", "19970912T0900" } },
    { "Every 10 days, 5 occurrences", "19970902T090000", "FREQ=DAILY;INTERVAL=10;COUNT=5", "", 1999, 0, false,
      { "19970902T0900", "19970912T0900", "19970922T0900", "19971002T0900", "19971012T0900" } },
    { "Every day in January, for 3 years (yearly)", "19980101T090000",
      "FREQ=YEARLY;UNTIL=20000131T140000Z;BYMONTH=1;BYDAY=SU,MO,TU,WE,TH,FR,SA", "", 2002, 93, false,
      { "19980101T0900", "19980102T0900" } },
    { "Every day in January, for 3 years (daily)", "19980101T090000", "FREQ=DAILY;UNTIL=20000131T140000Z;BYMONTH=1", "",
      2002, 93, false, { "19980101T0900", "19980102T0900" } },
    { "Weekly for 10 occurrences", "19970902T090000", "FREQ=WEEKLY;COUNT=10", "", 1999, 0, false,
      { "19970902T0900", "19970909T0900", "19970916T0900", "19970923T0900", "19970930T0900", "19971007T0900",
        "19971014T0900", "19971021T0900", "19971028T0900", "19971104T0900" } },
    { "Weekly until December 24, 1997", "19970902T090000", "FREQ=WEEKLY;UNTIL=19971224T000000Z", "", 1999, 17, false,
      { "19970902T0900", "19970909T0900" } },
    { "Every other week - forever", "19970902T090000", "FREQ=WEEKLY;INTERVAL=2;WKST=SU", "", 1998, 0, true,
      { "19970902T0900", "19970916T0900", "19970930T0900", "19971014T0900", "19971028T0900", "19971111T0900",
        "19971125T0900", "19971209T0900", "19971223T0900" } },
    { "Weekly on Tuesday and Thursday for five weeks (UNTIL)", "19970902T090000",
      "FREQ=WEEKLY;UNTIL=19971007T000000Z;WKST=SU;BYDAY=TU,TH", "", 1999, 0, false,
      { "19970902T0900", "19970904T0900", "19970909T0900", "19970911T0900", "19970916T0900", "19970918T0900",
        "19970923T0900", "19970925T0900", "19970930T0900", "19971002T0900" } },
    { "Weekly on Tuesday and Thursday for five weeks (COUNT)", "19970902T090000",
      "FREQ=WEEKLY;COUNT=10;WKST=SU;BYDAY=TU,TH", "", 1999, 0, false,
      { "19970902T0900", "19970904T0900", "19970909T0900", "19970911T0900", "19970916T0900", "19970918T0900",
        "19970923T0900", "19970925T0900", "19970930T0900", "19971002T0900" } },
    { "Every other week on Monday, Wednesday, and Friday until December 24, 1997", "19970901T090000",
      "FREQ=WEEKLY;INTERVAL=2;UNTIL=19971224T000000Z;WKST=SU;BYDAY=MO,WE,FR", "", 1999, 0, false,
      { "19970901T0900", "19970903T0900", "19970905T0900", "19970915T0900", "19970917T0900", "19970919T0900",
        "19970929T0900", "19971001T0900", "19971003T0900", "19971013T0900", "19971015T0900", "19971017T0900",
        "19971027T0900", "19971029T0900", "19971031T0900", "19971110T0900", "19971112T0900", "19971114T0900",
        "19971124T0900", "19971126T0900", "19971128T0900", "19971208T0900", "19971210T0900", "19971212T0900",
        "19971222T0900" } },
    { "Every other week on Tuesday and Thursday, for 8 occurrences", "19970902T090000",
      "FREQ=WEEKLY;INTERVAL=2;COUNT=8;WKST=SU;BYDAY=TU,TH", "", 1999, 0, false,
      { "19970902T0900", "19970904T0900", "19970916T0900", "19970918T0900", "19970930T0900", "19971002T0900",
        "19971014T0900", "19971016T0900" } },
    { "Monthly on the first Friday for 10 occurrences", "19970905T090000", "FREQ=MONTHLY;COUNT=10;BYDAY=1FR", "",
      1999, 0, false,
      { "19970905T0900", "19971003T0900", "19971107T0900", "19971205T0900", "19980102T0900", "19980206T0900",
        "19980306T0900", "19980403T0900", "19980501T0900", "19980605T0900" } },
    { "Monthly on the first Friday until December 24, 1997", "19970905T090000",
      "FREQ=MONTHLY;UNTIL=19971224T000000Z;BYDAY=1FR", "", 1999, 0, false,
      { "19970905T0900", "19971003T0900", "19971107T0900", "19971205T0900" } },
    { "Every other month on the first and last Sunday of the month for 10 occurrences", "19970907T090000",
      "FREQ=MONTHLY;INTERVAL=2;COUNT=10;BYDAY=1SU,-1SU", "", 1999, 0, false,
      { "19970907T0900", "19970928T0900", "19971102T0900", "19971130T0900", "19980104T0900", "19980125T0900",
        "19980301T0900", "19980329T0900", "19980503T0900", "19980531T0900" } },
    { "Monthly on the second-to-last Monday of the month for 6 months", "19970922T090000",
      "FREQ=MONTHLY;COUNT=6;BYDAY=-2MO", "", 1999, 0, false,
      { "19970922T0900", "19971020T0900", "19971117T0900", "19971222T0900", "19980119T0900", "19980216T0900" } },
    { "Monthly on the third-to-the-last day of the month, forever", "19970928T090000", "FREQ=MONTHLY;BYMONTHDAY=-3",
      "", 1999, 0, true,
      { "19970928T0900", "19971029T0900", "19971128T0900", "19971229T0900", "19980129T0900", "19980226T0900" } },
    { "Monthly on the 2nd and 15th of the month for 10 occurrences", "19970902T090000",
      "FREQ=MONTHLY;COUNT=10;BYMONTHDAY=2,15", "", 1999, 0, false,
      { "19970902T0900", "19970915T0900", "19971002T0900", "19971015T0900", "19971102T0900", "19971115T0900",
        "19971202T0900", "19971215T0900", "19980102T0900", "19980115T0900" } },
    { "Monthly on the first and last day of the month for 10 occurrences", "19970930T090000",
      "FREQ=MONTHLY;COUNT=10;BYMONTHDAY=1,-1", "", 1999, 0, false,
      { "19970930T0900", "19971001T0900", "19971031T0900", "19971101T0900", "19971130T0900", "19971201T0900",
        "19971231T0900", "19980101T0900", "19980131T0900", "19980201T0900" } },
    { "Every 18 months on the 10th thru 15th of the month for 10 occurrences", "19970910T090000",
      "FREQ=MONTHLY;INTERVAL=18;COUNT=10;BYMONTHDAY=10,11,12,13,14,15", "", 2001, 0, false,
      { "19970910T0900", "19970911T0900", "19970912T0900", "19970913T0900", "19970914T0900", "19970915T0900",
        "19990310T0900", "19990311T0900", "19990312T0900", "19990313T0900" } },
    { "Every Tuesday, every other month", "19970902T090000", "FREQ=MONTHLY;INTERVAL=2;BYDAY=TU", "", 1998, 0, true,
      { "19970902T0900", "19970909T0900", "19970916T0900", "19970923T0900", "19970930T0900", "19971104T0900",
        "19971111T0900", "19971118T0900", "19971125T0900" } },
    { "Yearly in June and July for 10 occurrences", "19970610T090000", "FREQ=YEARLY;COUNT=10;BYMONTH=6,7", "", 2003,
      0, false,
      { "19970610T0900", "19970710T0900", "19980610T0900", "19980710T0900", "19990610T0900", "19990710T0900",
        "20000610T0900", "20000710T0900", "20010610T0900", "20010710T0900" } },
    { "Every other year on January, February, and March for 10 occurrences", "19970310T090000",
      "FREQ=YEARLY;INTERVAL=2;COUNT=10;BYMONTH=1,2,3", "", 2005, 0, false,
      { "19970310T0900", "19990110T0900", "19990210T0900", "19990310T0900", "20010110T0900", "20010210T0900",
        "20010310T0900", "20030110T0900", "20030210T0900", "20030310T0900" } },
    { "Every third year on the 1st, 100th, and 200th day for 10 occurrences", "19970101T090000",
      "FREQ=YEARLY;INTERVAL=3;COUNT=10;BYYEARDAY=1,100,200", "", 2008, 0, false,
      { "19970101T0900", "19970410T0900", "19970719T0900", "20000101T0900", "20000409T0900", "20000718T0900",
        "20030101T0900", "20030410T0900", "20030719T0900", "20060101T0900" } },
    { "Every 20th Monday of the year, forever", "19970519T090000", "FREQ=YEARLY;BYDAY=20MO", "", 2000, 0, false,
      { "19970519T0900", "19980518T0900", "19990517T0900" } },
    { "Monday of week number 20, forever", "19970512T090000", "FREQ=YEARLY;BYWEEKNO=20;BYDAY=MO", "", 2000, 0, false,
      { "19970512T0900", "19980511T0900", "19990517T0900" } },
    { "Every Thursday in March, forever", "19970313T090000", "FREQ=YEARLY;BYMONTH=3;BYDAY=TH", "", 2000, 0, false,
      { "19970313T0900", "19970320T0900", "19970327T0900", "19980305T0900", "19980312T0900", "19980319T0900",
        "19980326T0900", "19990304T0900", "19990311T0900", "19990318T0900", "19990325T0900" } },
    { "Every Thursday, but only during June, July, and August, forever", "19970605T090000",
      "FREQ=YEARLY;BYDAY=TH;BYMONTH=6,7,8", "", 2000, 0, false,
      { "19970605T0900", "19970612T0900", "19970619T0900", "19970626T0900", "19970703T0900", "19970710T0900",
        "19970717T0900", "19970724T0900", "19970731T0900", "19970807T0900", "19970814T0900", "19970821T0900",
        "19970828T0900", "19980604T0900", "19980611T0900", "19980618T0900", "19980625T0900", "19980702T0900",
        "19980709T0900", "19980716T0900", "19980723T0900", "19980730T0900", "19980806T0900", "19980813T0900",
        "19980820T0900", "19980827T0900", "19990603T0900", "19990610T0900", "19990617T0900", "19990624T0900",
        "19990701T0900", "19990708T0900", "19990715T0900", "19990722T0900", "19990729T0900", "19990805T0900",
        "19990812T0900", "19990819T0900", "19990826T0900" } },
    { "Every Friday the 13th, forever", "19970902T090000", "FREQ=MONTHLY;BYDAY=FR;BYMONTHDAY=13", "19970902T090000",
      2001, 0, false,
      { "19980213T0900", "19980313T0900", "19981113T0900", "19990813T0900", "20001013T0900" } },
    { "The first Saturday that follows the first Sunday of the month, forever", "19970913T090000",
      "FREQ=MONTHLY;BYDAY=SA;BYMONTHDAY=7,8,9,10,11,12,13", "", 1999, 0, true,
      { "19970913T0900", "19971011T0900", "19971108T0900", "19971213T0900", "19980110T0900", "19980207T0900",
        "19980307T0900", "19980411T0900", "19980509T0900", "19980613T0900" } },
    { "Every 4 years, the first Tuesday after a Monday in November, forever", "19961105T090000",
      "FREQ=YEARLY;INTERVAL=4;BYMONTH=11;BYDAY=TU;BYMONTHDAY=2,3,4,5,6,7,8", "", 2005, 0, false,
      { "19961105T0900", "20001107T0900", "20041102T0900" } },
    { "The third instance into the month of one of Tuesday, Wednesday, or Thursday, for the next 3 months",
      "19970904T090000", "FREQ=MONTHLY;COUNT=3;BYDAY=TU,WE,TH;BYSETPOS=3", "", 1999, 0, false,
      { "19970904T0900", "19971007T0900", "19971106T0900" } },
    { "The second-to-last weekday of the month", "19970929T090000", "FREQ=MONTHLY;BYDAY=MO,TU,WE,TH,FR;BYSETPOS=-2",
      "", 1999, 0, true,
      { "19970929T0900", "19971030T0900", "19971127T0900", "19971230T0900", "19980129T0900", "19980226T0900",
        "19980330T0900" } },
    // The RFC prints 09:00, 12:00 and 15:00, but UNTIL=19970902T170000Z is
    // 13:00 EDT, so 15:00 lies after it (a reported erratum of the RFC): two instances.
    { "Every 3 hours from 9:00 AM to 5:00 PM on a specific day", "19970902T090000",
      "FREQ=HOURLY;INTERVAL=3;UNTIL=19970902T170000Z", "", 1999, 0, false, { "19970902T0900", "19970902T1200" } },
    { "Every 15 minutes for 6 occurrences", "19970902T090000", "FREQ=MINUTELY;INTERVAL=15;COUNT=6", "", 1999, 0, false,
      { "19970902T0900", "19970902T0915", "19970902T0930", "19970902T0945", "19970902T1000", "19970902T1015" } },
    { "Every hour and a half for 4 occurrences", "19970902T090000", "FREQ=MINUTELY;INTERVAL=90;COUNT=4", "", 1999, 0,
      false, { "19970902T0900", "19970902T1030", "19970902T1200", "19970902T1330" } },
    { "Every 20 minutes from 9:00 AM to 4:40 PM every day (daily)", "19970902T090000",
      "FREQ=DAILY;BYHOUR=9,10,11,12,13,14,15,16;BYMINUTE=0,20,40", "", 1998, 0, true,
      { "19970902T0900", "19970902T0920", "19970902T0940", "19970902T1000", "19970902T1020", "19970902T1040",
        "19970902T1100", "19970902T1120", "19970902T1140", "19970902T1200", "19970902T1220", "19970902T1240",
        "19970902T1300", "19970902T1320", "19970902T1340", "19970902T1400", "19970902T1420", "19970902T1440",
        "19970902T1500", "19970902T1520", "19970902T1540", "19970902T1600", "19970902T1620", "19970902T1640",
        "19970903T0900", "19970903T0920" } },
    { "Every 20 minutes from 9:00 AM to 4:40 PM every day (minutely)", "19970902T090000",
      "FREQ=MINUTELY;INTERVAL=20;BYHOUR=9,10,11,12,13,14,15,16", "", 1998, 0, true,
      { "19970902T0900", "19970902T0920", "19970902T0940", "19970902T1000", "19970902T1020", "19970902T1040",
        "19970902T1100", "19970902T1120", "19970902T1140", "19970902T1200", "19970902T1220", "19970902T1240",
        "19970902T1300", "19970902T1320", "19970902T1340", "19970902T1400", "19970902T1420", "19970902T1440",
        "19970902T1500", "19970902T1520", "19970902T1540", "19970902T1600", "19970902T1620", "19970902T1640",
        "19970903T0900", "19970903T0920" } },
    { "Changing only WKST from MO to SU yields different results (WKST=MO)", "19970805T090000",
      "FREQ=WEEKLY;INTERVAL=2;COUNT=4;BYDAY=TU,SU;WKST=MO", "", 1999, 0, false,
      { "19970805T0900", "19970810T0900", "19970819T0900", "19970824T0900" } },
    { "Changing only WKST from MO to SU yields different results (WKST=SU)", "19970805T090000",
      "FREQ=WEEKLY;INTERVAL=2;COUNT=4;BYDAY=TU,SU;WKST=SU", "", 1999, 0, false,
      { "19970805T0900", "19970817T0900", "19970819T0900", "19970831T0900" } },
    { "An invalid date (February 30) is ignored", "20070115T090000", "FREQ=MONTHLY;BYMONTHDAY=15,30;COUNT=5", "", 2009,
      0, false, { "20070115T0900", "20070130T0900", "20070215T0900", "20070315T0900", "20070330T0900" } },
};
// clang-format on

std::string NewYork(TInstant Zeitpunkt)
{
    // Looked up on the first call and kept for later ones. The zone belongs to libical and is not
    // freed here.
    static icaltimezone* const zone = icaltimezone_get_builtin_timezone("America/New_York");
    // The count since the epoch is handed over as seconds; the 0 asks for a value with a time of
    // day, not a bare date. The offset follows the date: 13:00 UTC on 2 September 1997 and 14:00
    // UTC on 4 November both become 09:00, so a weekly series that crosses the end of summer time
    // must still print T0900 throughout.
    const icaltimetype t = icaltime_from_timet_with_zone(static_cast<time_t>(Zeitpunkt.time_since_epoch().count()), 0, zone);
    char text[32];
    // Gives 13 characters for a four-digit year, such as "19970902T0900". The seconds are left
    // out, so a deviation of less than a minute would not be noticed.
    std::snprintf(text, sizeof text, "%04d%02d%02dT%02d%02d", t.year, t.month, t.day, t.hour, t.minute);
    return text;
}

} // namespace

TEST(Rfc5545Wiederholung, BeispieleAusAbschnitt3853)
{
    // A failed ASSERT ends the whole loop and leaves the later rows unchecked, while a failed
    // EXPECT goes on to the next row. ASSERT therefore stands where continuing would work on a
    // missing or too short result.
    for (const TBeispiel& b : Beispiele) {
        // The text names the zone but carries no VTIMEZONE, so the reader has to know
        // America/New_York by itself. The event has neither end nor duration, as only the
        // beginnings are compared. The UID can be the same each time because every text is parsed
        // into its own object.
        std::string text = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//RFC//EN\r\nBEGIN:VEVENT\r\nUID:rfc@example\r\n"
                           "DTSTAMP:19970901T000000Z\r\nSUMMARY:Beispiel\r\nDTSTART;TZID=America/New_York:";
        text += std::string(b.Dtstart) + "\r\nRRULE:" + b.Regel + "\r\n";
        // The line is written only when the row has an exception; an EXDATE without a value would
        // not be a valid date.
        if (*b.Exdate)
            text += std::string("EXDATE;TZID=America/New_York:") + b.Exdate + "\r\n";
        text += "END:VEVENT\r\nEND:VCALENDAR\r\n";
        // Declared inside the loop, so that the reason shown on failure belongs to this row.
        TLesefehler f;
        auto datei = TKalenderDatei::Lesen(text, f);
        // Must come before the first use of datei, which holds nothing to dereference when the
        // text was refused.
        ASSERT_TRUE(datei) << b.Titel << ": " << f.Grund;
        // A new result for each row; instances or a cut mark from the row before would falsify the
        // comparison.
        TAbfrage a;
        // Each row begins with the full allowance for a query, so a long series cannot shorten the
        // next one.
        std::size_t uebrig = MaxInstanzenJeAbfrage;
        // The earliest DTSTART in the table is 5 November 1996, so beginning at 1 January 1996
        // cuts nothing off at the front. Both limits are midnight UTC, which is still the evening
        // before in New York; the expected instances lie between 09:00 and 16:40 and are not
        // touched by this.
        const TSpanne spanne { sys_days { year { 1996 } / 1 / 1 }, sys_days { year { b.BisJahr } / 1 / 1 } };
        datei->Instanzen(spanne, a, uebrig);
        // Has to happen before the list is shortened below, since the entries kept there must be
        // the earliest ones.
        std::sort(a.Instanzen.begin(), a.Instanzen.end(), InstanzVor);
        std::vector<std::string> ist;
        for (const TInstanz& i : a.Instanzen)
            ist.push_back(NewYork(i.Beginn));
        // Turned into std::string so that the comparison looks at the characters; comparing the
        // pointers would compare addresses.
        const std::vector<std::string> erwartet(b.Erwartet.begin(), b.Erwartet.end());
        // A result cut at a limit would look like a wrongly expanded rule, so the two cases are
        // told apart first.
        EXPECT_FALSE(a.Gekuerzt) << b.Titel;
        if (b.Anzahl) {
            EXPECT_EQ(ist.size(), b.Anzahl) << b.Titel;
            // The count above is only an EXPECT, so ist may be shorter than the listed entries.
            // Without min, resize would then fill it up with empty strings. For the daily row it
            // shortens 113 entries to the two listed.
            ist.resize(std::min(ist.size(), erwartet.size()));
        } else if (b.NurAnfang) {
            // Stops before resize could lengthen a short list with empty strings and hide how many
            // instances really came.
            ASSERT_GE(ist.size(), erwartet.size()) << b.Titel;
            ist.resize(erwartet.size());
        }
        // Compares length, order and content. In the mode without a count or a shortened list,
        // this alone detects surplus instances at the end.
        EXPECT_EQ(ist, erwartet) << b.Titel << "\n  " << b.Regel;
    }
}
