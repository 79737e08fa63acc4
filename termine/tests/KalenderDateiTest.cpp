// One iCalendar file: reading, times in German civil time for every kind of
// DTSTART, expansion inside a span, and changes that keep the rest.
#include "KalenderDatei.h"
#include "TerminZeit.h"

#include <gtest/gtest.h>

#include <string>

using namespace std::chrono;

namespace {

std::string Kalender(const std::string& Inhalt)
{
    return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Test//DE\r\n" + Inhalt + "END:VCALENDAR\r\n";
}

std::string Ereignis(const std::string& Zeilen, const std::string& Uid = "a@test")
{
    return "BEGIN:VEVENT\r\nUID:" + Uid + "\r\nDTSTAMP:20260101T000000Z\r\nSUMMARY:Termin\r\n" + Zeilen
        + "END:VEVENT\r\n";
}

TSpanne Jahre(int Von, int Bis)
{
    return { BerlinTagesbeginn(sys_days { year { Von } / 1 / 1 }), BerlinTagesbeginn(sys_days { year { Bis } / 1 / 1 }) };
}

TAbfrage Abfrage(const std::string& Text, TSpanne Spanne)
{
    TLesefehler f;
    auto datei = TKalenderDatei::Lesen(Text, f);
    EXPECT_TRUE(datei) << f.Zeile << ": " << f.Grund;
    TAbfrage a;
    if (!datei)
        return a;
    std::size_t uebrig = MaxInstanzenJeAbfrage;
    datei->Instanzen(Spanne, a, uebrig);
    std::sort(a.Instanzen.begin(), a.Instanzen.end(), InstanzVor);
    return a;
}

// "2026-03-29T03:00:00+02:00" for each instance.
std::vector<std::string> Beginne(const TAbfrage& A)
{
    std::vector<std::string> out;
    for (const TInstanz& i : A.Instanzen)
        out.push_back(i.Ganztaegig ? Iso8601Datum(i.ErsterTag) + ".." + Iso8601Datum(i.LetzterTag) : Iso8601Berlin(i.Beginn));
    return out;
}

const std::string NewYorkZone = "BEGIN:VTIMEZONE\r\nTZID:America/New_York\r\n"
                                "BEGIN:DAYLIGHT\r\nTZOFFSETFROM:-0500\r\nTZOFFSETTO:-0400\r\nTZNAME:EDT\r\n"
                                "DTSTART:19700308T020000\r\nRRULE:FREQ=YEARLY;BYMONTH=3;BYDAY=2SU\r\nEND:DAYLIGHT\r\n"
                                "BEGIN:STANDARD\r\nTZOFFSETFROM:-0400\r\nTZOFFSETTO:-0500\r\nTZNAME:EST\r\n"
                                "DTSTART:19701101T020000\r\nRRULE:FREQ=YEARLY;BYMONTH=11;BYDAY=1SU\r\nEND:STANDARD\r\n"
                                "END:VTIMEZONE\r\n";
// As Outlook writes it: a Windows name, the rules of Central Europe.
const std::string OutlookZone = "BEGIN:VTIMEZONE\r\nTZID:W. Europe Standard Time\r\n"
                                "BEGIN:STANDARD\r\nDTSTART:16010101T030000\r\nTZOFFSETFROM:+0200\r\nTZOFFSETTO:+0100\r\n"
                                "RRULE:FREQ=YEARLY;INTERVAL=1;BYDAY=-1SU;BYMONTH=10\r\nEND:STANDARD\r\n"
                                "BEGIN:DAYLIGHT\r\nDTSTART:16010101T020000\r\nTZOFFSETFROM:+0100\r\nTZOFFSETTO:+0200\r\n"
                                "RRULE:FREQ=YEARLY;INTERVAL=1;BYDAY=-1SU;BYMONTH=3\r\nEND:DAYLIGHT\r\nEND:VTIMEZONE\r\n";

} // namespace

// German time itself: the offsets around the changes of 2026 (29 March, 25 October).
TEST(BerlinZeit, UmstellungenUndRueckweg)
{
    struct TFall {
        int Jahr, Monat, Tag, Stunde, Minute;
        const char* Erwartet;
    };
    // clang-format off
    const TFall faelle[] = {
        { 2026, 3, 29, 1, 59, "2026-03-29T01:59:00+01:00" },
        { 2026, 3, 29, 2, 30, "2026-03-29T03:30:00+02:00" }, // skipped hour: read with the winter offset
        { 2026, 3, 29, 3, 0,  "2026-03-29T03:00:00+02:00" },
        { 2026, 10, 25, 2, 30, "2026-10-25T02:30:00+02:00" }, // repeated hour: the first (summer time)
        { 2026, 10, 25, 3, 0, "2026-10-25T03:00:00+01:00" },
        { 2026, 12, 18, 14, 30, "2026-12-18T14:30:00+01:00" },
        { 2045, 7, 1, 12, 0, "2045-07-01T12:00:00+02:00" }, // beyond 2037
        { 1980, 7, 1, 12, 0, "1980-07-01T12:00:00+02:00" },
        { 1979, 7, 1, 12, 0, "1979-07-01T12:00:00+01:00" }, // no summer time in West Germany before 1980
    };
    // clang-format on
    for (const TFall& f : faelle) {
        const sys_days tag { year { f.Jahr } / f.Monat / f.Tag };
        EXPECT_EQ(Iso8601Berlin(AusBerlinZeit(tag, f.Stunde, f.Minute)), f.Erwartet)
            << f.Jahr << "-" << f.Monat << "-" << f.Tag << " " << f.Stunde << ":" << f.Minute;
    }
    // Before 1893 local mean time (+0:53:28): the start of a day reads back as
    // its midnight, to the second, and the last second of a day is on that day.
    for (const sys_days tag : { sys_days { year { 1880 } / 6 / 11 }, sys_days { year { 1013 } / 6 / 11 } }) {
        const TBerlinZeit mitternacht = BerlinZeit(BerlinTagesbeginn(tag));
        EXPECT_TRUE(mitternacht.Datum == tag && mitternacht.Stunde == 0 && mitternacht.Minute == 0
            && mitternacht.Sekunde == 0)
            << Iso8601Berlin(BerlinTagesbeginn(tag));
        EXPECT_EQ(BerlinDatum(BerlinTagesbeginn(tag + days { 1 }) - seconds { 1 }), tag);
    }
    EXPECT_EQ(BerlinTag(sys_days { year { 2026 } / 3 / 29 }).Bis - BerlinTag(sys_days { year { 2026 } / 3 / 29 }).Von, hours { 23 });
    EXPECT_EQ(BerlinTag(sys_days { year { 2026 } / 10 / 25 }).Bis - BerlinTag(sys_days { year { 2026 } / 10 / 25 }).Von, hours { 25 });
}

// Every kind of DTSTART, shown in German time (RFC 5545, 3.3.5 forms 1-3, and 3.3.4).
TEST(KalenderDatei, ZeitformenInDeutscherZeit)
{
    struct TFall {
        const char* Name;
        std::string Zeilen;
        std::vector<std::string> Erwartet;
    };
    const TFall faelle[] = {
        { "UTC", Ereignis("DTSTART:20261218T133000Z\r\nDTEND:20261218T143000Z\r\n"), { "2026-12-18T14:30:00+01:00" } },
        { "UTC im Sommer", Ereignis("DTSTART:20260718T133000Z\r\n"), { "2026-07-18T15:30:00+02:00" } },
        { "IANA-Name ohne VTIMEZONE", Ereignis("DTSTART;TZID=America/New_York:20261218T090000\r\n"),
            { "2026-12-18T15:00:00+01:00" } },
        { "IANA-Name mit VTIMEZONE", NewYorkZone + Ereignis("DTSTART;TZID=America/New_York:20260710T090000\r\n"),
            { "2026-07-10T15:00:00+02:00" } },
        // 15 to 28 March 2026 New York is on summer time already, Germany not yet: 5 hours apart instead of 6.
        { "New York zwischen den Umstellungen", Ereignis("DTSTART;TZID=America/New_York:20260320T090000\r\n"),
            { "2026-03-20T14:00:00+01:00" } },
        { "Outlook-Zone", OutlookZone + Ereignis("DTSTART;TZID=W. Europe Standard Time:20260710T090000\r\n"),
            { "2026-07-10T09:00:00+02:00" } },
        { "Outlook-Name ohne VTIMEZONE", Ereignis("DTSTART;TZID=W. Europe Standard Time:20261210T090000\r\n"),
            { "2026-12-10T09:00:00+01:00" } },
        { "schwebend", Ereignis("DTSTART:20260710T090000\r\n"), { "2026-07-10T09:00:00+02:00" } },
        { "ganztägig", Ereignis("DTSTART;VALUE=DATE:20261224\r\nDTEND;VALUE=DATE:20261225\r\n"),
            { "2026-12-24..2026-12-24" } },
        { "ganztägig über drei Tage", Ereignis("DTSTART;VALUE=DATE:20261224\r\nDTEND;VALUE=DATE:20261227\r\n"),
            { "2026-12-24..2026-12-26" } },
        { "ganztägig ohne Ende", Ereignis("DTSTART;VALUE=DATE:20260329\r\n"), { "2026-03-29..2026-03-29" } },
    };
    for (const TFall& f : faelle)
        EXPECT_EQ(Beginne(Abfrage(Kalender(f.Zeilen), Jahre(2026, 2027))), f.Erwartet) << f.Name;
}
