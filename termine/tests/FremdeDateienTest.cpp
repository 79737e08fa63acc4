// Files as other programs write them: the hours that exist twice or not at
// all, lengths in nominal days, instances with their own end, changes of
// "this and all later" instances, empty properties and the parameters and
// X- properties of other writers. Each group names the RFC 5545 text it
// follows; where libical answers otherwise on its own, the row says so.
#include "KalenderDatei.h"
#include "TerminZeit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

using namespace std::chrono;

namespace {

// Inhalt has to consist of whole lines that end in CRLF, since END:VCALENDAR is appended directly.
// The header takes three lines, and the line numbers expected in LeereEigenschaftenSperrenNichts
// count on that.
std::string Kalender(const std::string& Inhalt)
{
    return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Test//DE\r\n" + Inhalt + "END:VCALENDAR\r\n";
}

// Sets no SUMMARY, so each row decides about its title. Two events built with the default UID
// belong together, which is what lets the one with a RECURRENCE-ID change an instance of the
// other's series. Zeilen has to end in CRLF.
std::string Ereignis(const std::string& Zeilen, const std::string& Uid = "a@test")
{
    return "BEGIN:VEVENT\r\nUID:" + Uid + "\r\nDTSTAMP:20260101T000000Z\r\n" + Zeilen + "END:VEVENT\r\n";
}

// As Outlook writes it: a Windows name, the rules of Central Europe.
const std::string OutlookZone = "BEGIN:VTIMEZONE\r\nTZID:W. Europe Standard Time\r\n"
                                "BEGIN:STANDARD\r\nDTSTART:16010101T030000\r\nTZOFFSETFROM:+0200\r\nTZOFFSETTO:+0100\r\n"
                                "RRULE:FREQ=YEARLY;INTERVAL=1;BYDAY=-1SU;BYMONTH=10\r\nEND:STANDARD\r\n"
                                "BEGIN:DAYLIGHT\r\nDTSTART:16010101T020000\r\nTZOFFSETFROM:+0100\r\nTZOFFSETTO:+0200\r\n"
                                "RRULE:FREQ=YEARLY;INTERVAL=1;BYDAY=-1SU;BYMONTH=3\r\nEND:DAYLIGHT\r\nEND:VTIMEZONE\r\n";
// As Thunderbird writes it: the IANA name, the rules since 1981.
const std::string ThunderbirdZone = "BEGIN:VTIMEZONE\r\nTZID:Europe/Berlin\r\n"
                                    "BEGIN:DAYLIGHT\r\nTZOFFSETFROM:+0100\r\nTZOFFSETTO:+0200\r\nTZNAME:CEST\r\n"
                                    "DTSTART:19700329T020000\r\nRRULE:FREQ=YEARLY;BYDAY=-1SU;BYMONTH=3\r\nEND:DAYLIGHT\r\n"
                                    "BEGIN:STANDARD\r\nTZOFFSETFROM:+0200\r\nTZOFFSETTO:+0100\r\nTZNAME:CET\r\n"
                                    "DTSTART:19701025T030000\r\nRRULE:FREQ=YEARLY;BYDAY=-1SU;BYMONTH=10\r\nEND:STANDARD\r\n"
                                    "END:VTIMEZONE\r\n";

// A failed read is reported here with line and reason, but EXPECT does not stop the test, so the
// caller still gets an empty optional and has to check it before use.
std::optional<TKalenderDatei> Gelesen(const std::string& Text)
{
    TLesefehler f;
    auto datei = TKalenderDatei::Lesen(Text, f);
    EXPECT_TRUE(datei) << f.Zeile << ": " << f.Grund;
    return datei;
}

// "Titel 2026-03-29T03:30:00+02:00 .. 2026-03-29T04:00:00+02:00" for each instance of March 2026 to February 2027.
std::vector<std::string> Instanzen(const std::string& Text)
{
    std::vector<std::string> out;
    // An unreadable file gives an empty list. The comparison with the expected instances then
    // fails as well, and the loop goes on to the next row.
    auto datei = Gelesen(Text);
    if (!datei)
        return out;
    TAbfrage a;
    std::size_t uebrig = MaxInstanzenJeAbfrage;
    // The span starts at German midnight of 1 January 2026 and so takes in the Chor series, whose
    // first instance is on 5 January. A row with instances outside the span would have to list
    // fewer than its rule gives.
    datei->Instanzen({ BerlinTagesbeginn(sys_days { 2026y / 1 / 1 }), BerlinTagesbeginn(sys_days { 2027y / 3 / 1 }) },
        a, uebrig);
    // Puts the instances into one fixed order, so that a row can list a changed instance between
    // those of its series, wherever its VEVENT stands in the file.
    std::sort(a.Instanzen.begin(), a.Instanzen.end(), InstanzVor);
    // Both ends are written with their UTC offset. Without it the two 02:30 of 25 October would
    // look the same, and the Doppelt row could not tell one hour from no length at all.
    for (const TInstanz& i : a.Instanzen)
        out.push_back(i.Titel + " " + Iso8601Berlin(i.Beginn) + " .. " + Iso8601Berlin(i.Ende));
    return out;
}

// Erwartet is the complete list for the span, so an instance too many fails a row just as a
// missing or shifted one does. Quelle is printed on failure and tells which row it was.
struct TFall {
    const char* Quelle; // the RFC's words the row follows, and who writes such files
    std::string Text;
    std::vector<std::string> Erwartet;
};

} // namespace

// The expected times follow from UTC. In the gap 02:30 is read with +01:00, which is 01:30 UTC and
// shows as 03:30+02:00; Outlook's end at 03:30 is the same moment, so its length is zero. The
// repeated 02:30 is 00:30 UTC, and an hour later the clock shows 02:30+01:00. The first Nacht
// lasts from 21:00 to 04:00 UTC, seven hours, so the second ends at 05:00. In Serie the day
// removed by EXDATE still uses up one of COUNT=4, so the series ends on the 30th.
TEST(FremdeDateien, StundenDieEsZweimalOderNichtGibt)
{
    // RFC 5545, 3.3.5: "If the local time represented by a DATE-TIME value is
    // nonexistent due to a timezone transition, the local time is interpreted
    // using the UTC offset before the transition"; "if the local time ...
    // occurs twice, the first occurrence is taken". libical alone reads
    // 02:30 of 29 March as 01:30 MEZ and 02:30 of 25 October as the second one,
    // and its iterator carries 03:30 into every later day of a daily series.
    // clang-format off
    const std::vector<TFall> faelle {
        { "3.3.5, the gap, IANA name (libical: 01:30+01:00)",
          Kalender(Ereignis("SUMMARY:Lücke\r\nDTSTART;TZID=Europe/Berlin:20260329T023000\r\n"
                            "DTEND;TZID=Europe/Berlin:20260329T040000\r\n")),
          { "Lücke 2026-03-29T03:30:00+02:00 .. 2026-03-29T04:00:00+02:00" } },
        { "3.3.5, the gap, Outlook's zone under its Windows name",
          Kalender(OutlookZone + Ereignis("SUMMARY:Outlook\r\nDTSTART;TZID=W. Europe Standard Time:20260329T023000\r\n"
                                          "DTEND;TZID=W. Europe Standard Time:20260329T033000\r\n")),
          { "Outlook 2026-03-29T03:30:00+02:00 .. 2026-03-29T03:30:00+02:00" } },
        { "3.3.5, the repeated hour is the first (libical: the second, +01:00)",
          Kalender(Ereignis("SUMMARY:Doppelt\r\nDTSTART;TZID=Europe/Berlin:20261025T023000\r\nDURATION:PT1H\r\n")),
          { "Doppelt 2026-10-25T02:30:00+02:00 .. 2026-10-25T02:30:00+01:00" } },
        { "3.3.5, the repeated hour, Thunderbird's zone in the file",
          Kalender(ThunderbirdZone + Ereignis("SUMMARY:TB\r\nDTSTART;TZID=Europe/Berlin:20261025T021500\r\n"
                                              "DTEND;TZID=Europe/Berlin:20261025T024500\r\n")),
          { "TB 2026-10-25T02:15:00+02:00 .. 2026-10-25T02:45:00+02:00" } },
        { "3.3.5 and 3.3.10, a daily series across the gap: 03:30 once, then 02:30 again (libical: 03:30 on the 30th too)",
          Kalender(Ereignis("SUMMARY:Täglich\r\nDTSTART;TZID=Europe/Berlin:20260328T023000\r\n"
                            "DTEND;TZID=Europe/Berlin:20260328T024500\r\nRRULE:FREQ=DAILY;COUNT=3\r\n")),
          { "Täglich 2026-03-28T02:30:00+01:00 .. 2026-03-28T02:45:00+01:00",
            "Täglich 2026-03-29T03:30:00+02:00 .. 2026-03-29T03:45:00+02:00",
            "Täglich 2026-03-30T02:30:00+02:00 .. 2026-03-30T02:45:00+02:00" } },
        { "3.3.10, a daily series with a UNTIL in UTC ends at its last instance, also in summer time",
          Kalender(Ereignis("SUMMARY:Bis\r\nDTSTART;TZID=Europe/Berlin:20260330T090000\r\nDURATION:PT1H\r\n"
                            "RRULE:FREQ=DAILY;UNTIL=20260401T070000Z\r\n")),
          { "Bis 2026-03-30T09:00:00+02:00 .. 2026-03-30T10:00:00+02:00",
            "Bis 2026-03-31T09:00:00+02:00 .. 2026-03-31T10:00:00+02:00",
            "Bis 2026-04-01T09:00:00+02:00 .. 2026-04-01T10:00:00+02:00" } },
        { "3.8.5.1, an EXDATE at the skipped hour removes that day's instance; 3.8.4.4, a RECURRENCE-ID there changes it",
          Kalender(Ereignis("SUMMARY:Serie\r\nDTSTART;TZID=Europe/Berlin:20260327T023000\r\nDURATION:PT30M\r\n"
                            "RRULE:FREQ=DAILY;COUNT=4\r\nEXDATE;TZID=Europe/Berlin:20260329T023000\r\n")
                   + Ereignis("SUMMARY:Verlegt\r\nRECURRENCE-ID;TZID=Europe/Berlin:20260328T023000\r\n"
                              "DTSTART;TZID=Europe/Berlin:20260328T080000\r\nDURATION:PT30M\r\n")),
          { "Serie 2026-03-27T02:30:00+01:00 .. 2026-03-27T03:00:00+01:00",
            "Verlegt 2026-03-28T08:00:00+01:00 .. 2026-03-28T08:30:00+01:00",
            "Serie 2026-03-30T02:30:00+02:00 .. 2026-03-30T03:00:00+02:00" } },
        { "3.8.5.3, DTEND: \"the same exact duration will apply to all the members\", across the change",
          Kalender(Ereignis("SUMMARY:Nacht\r\nDTSTART;TZID=Europe/Berlin:20260328T220000\r\n"
                            "DTEND;TZID=Europe/Berlin:20260329T060000\r\nRRULE:FREQ=DAILY;COUNT=2\r\n")),
          { "Nacht 2026-03-28T22:00:00+01:00 .. 2026-03-29T06:00:00+02:00",
            "Nacht 2026-03-29T22:00:00+02:00 .. 2026-03-30T05:00:00+02:00" } },
        { "3.3.5, FORM #1 (floating) as Apple writes some: read on the German wall clock, in the gap too",
          Kalender(Ereignis("SUMMARY:Schwebend\r\nDTSTART:20260329T023000\r\nDTEND:20260329T033000\r\n"
                            "X-APPLE-TRAVEL-ADVISORY-BEHAVIOR:AUTOMATIC\r\n")),
          { "Schwebend 2026-03-29T03:30:00+02:00 .. 2026-03-29T03:30:00+02:00" } },
        { "America/New_York, the gap of 8 March 2026 (before the change: -05:00)",
          Kalender(Ereignis("SUMMARY:NY\r\nDTSTART;TZID=America/New_York:20260308T023000\r\nDURATION:PT1H\r\n")),
          { "NY 2026-03-08T08:30:00+01:00 .. 2026-03-08T09:30:00+01:00" } },
    };
    // clang-format on
    for (const TFall& f : faelle)
        EXPECT_EQ(Instanzen(f.Text), f.Erwartet) << f.Quelle;
}

// Days and weeks are added on the wall clock, hours as elapsed time. P1DT6H first reaches Sunday
// 10:00 and then adds six hours; PT30H goes from 09:00 UTC to 15:00 UTC the next day, which is
// 17:00 in summer time. In Chor the change of 19 January moves the start by one hour and sets a
// length of 90 minutes. Both carry over to 26 January and 9 February, while 2 February follows its
// own RECURRENCE-ID, which still names the original 10:00 and not the shifted 11:00.
TEST(FremdeDateien, LaengenPeriodenUndAbHierGeaendert)
{
    // clang-format off
    const std::vector<TFall> faelle {
        { "3.3.6: \"The duration of a week or a day depends on its position in the calendar\": P1DT6H from "
          "Saturday 10:00 ends Sunday 16:00 across the change (27 hours)",
          Kalender(Ereignis("SUMMARY:Wochenende\r\nDTSTART;TZID=Europe/Berlin:20260328T100000\r\nDURATION:P1DT6H\r\n")),
          { "Wochenende 2026-03-28T10:00:00+01:00 .. 2026-03-29T16:00:00+02:00" } },
        { "3.3.6: hours are exact: PT30H from Saturday 10:00 ends Sunday 17:00",
          Kalender(Ereignis("SUMMARY:Stunden\r\nDTSTART;TZID=Europe/Berlin:20260328T100000\r\nDURATION:PT30H\r\n")),
          { "Stunden 2026-03-28T10:00:00+01:00 .. 2026-03-29T17:00:00+02:00" } },
        { "3.3.6, a week: P1W in a weekly series, each instance to the same wall-clock time a week later",
          Kalender(Ereignis("SUMMARY:Woche\r\nDTSTART;TZID=Europe/Berlin:20261019T120000\r\nDURATION:P1W\r\n"
                            "RRULE:FREQ=WEEKLY;INTERVAL=2;COUNT=2\r\n")),
          { "Woche 2026-10-19T12:00:00+02:00 .. 2026-10-26T12:00:00+01:00",
            "Woche 2026-11-02T12:00:00+01:00 .. 2026-11-09T12:00:00+01:00" } },
        { "3.8.5.2: RDATE;VALUE=PERIOD gives the added instance its own end or duration",
          Kalender(Ereignis("SUMMARY:Kurs\r\nDTSTART:20260601T080000Z\r\nDURATION:PT1H\r\n"
                            "RDATE;VALUE=PERIOD:20260603T080000Z/20260603T113000Z,20260605T080000Z/PT2H\r\n")),
          { "Kurs 2026-06-01T10:00:00+02:00 .. 2026-06-01T11:00:00+02:00",
            "Kurs 2026-06-03T10:00:00+02:00 .. 2026-06-03T13:30:00+02:00",
            "Kurs 2026-06-05T10:00:00+02:00 .. 2026-06-05T12:00:00+02:00" } },
        { "3.8.4.4, RANGE=THISANDFUTURE as Thunderbird and Nextcloud write it: \"When the given recurrence instance "
          "is rescheduled, all subsequent instances are also rescheduled by the same time difference\" and take "
          "its duration and title; the later change of one instance stays as it is",
          Kalender(Ereignis("SUMMARY:Chor\r\nDTSTART;TZID=Europe/Berlin:20260105T100000\r\nDURATION:PT1H\r\n"
                            "RRULE:FREQ=WEEKLY;COUNT=6\r\n")
                   + Ereignis("SUMMARY:Chor neu\r\nRECURRENCE-ID;RANGE=THISANDFUTURE;TZID=Europe/Berlin:20260119T100000\r\n"
                              "DTSTART;TZID=Europe/Berlin:20260119T110000\r\nDTEND;TZID=Europe/Berlin:20260119T123000\r\n")
                   + Ereignis("SUMMARY:Chor früh\r\nRECURRENCE-ID;TZID=Europe/Berlin:20260202T100000\r\n"
                              "DTSTART;TZID=Europe/Berlin:20260202T080000\r\nDURATION:PT1H\r\n")),
          { "Chor 2026-01-05T10:00:00+01:00 .. 2026-01-05T11:00:00+01:00",
            "Chor 2026-01-12T10:00:00+01:00 .. 2026-01-12T11:00:00+01:00",
            "Chor neu 2026-01-19T11:00:00+01:00 .. 2026-01-19T12:30:00+01:00",
            "Chor neu 2026-01-26T11:00:00+01:00 .. 2026-01-26T12:30:00+01:00",
            "Chor früh 2026-02-02T08:00:00+01:00 .. 2026-02-02T09:00:00+01:00",
            "Chor neu 2026-02-09T11:00:00+01:00 .. 2026-02-09T12:30:00+01:00" } },
    };
    // clang-format on
    for (const TFall& f : faelle)
        EXPECT_EQ(Instanzen(f.Text), f.Erwartet) << f.Quelle;
}

// RFC 5545, 3.1: a property is "name *(";" param ) ":" value"; exporters
// (Google Calendar, Outlook) write optional text properties with an empty
// value. libical puts an X-LIC-ERROR property in their place, which used to
// enter the stored file and make the appointment read-only.
TEST(FremdeDateien, LeereEigenschaftenSperrenNichts)
{
    // clang-format off
    const std::vector<std::pair<const char*, std::string>> faelle {
        { "Google: empty LOCATION and DESCRIPTION",
          Kalender(Ereignis("DTSTART:20260601T080000Z\r\nDTEND:20260601T090000Z\r\nSUMMARY:Termin\r\n"
                            "DESCRIPTION:\r\nLOCATION:\r\nSTATUS:CONFIRMED\r\nTRANSP:OPAQUE\r\n")) },
        { "an empty title with a parameter, an empty X- property",
          Kalender(Ereignis("DTSTART:20260601T080000Z\r\nSUMMARY;LANGUAGE=de-de:\r\nX-MICROSOFT-CDO-BUSYSTATUS:\r\n")) },
        { "a file an earlier version wrote with libical's error line in it",
          Kalender(Ereignis("DTSTART:20260601T080000Z\r\nSUMMARY:Termin\r\n"
                            "X-LIC-ERROR;X-LIC-ERRORTYPE=VALUE-PARSE-ERROR:No value for LOCATION \r\n"
                            " property. Removing entire property:\r\n")) },
    };
    // clang-format on
    for (const auto& [quelle, text] : faelle) {
        // Each text is read, checked as it came in and then edited, because a file can read
        // without error and still refuse the change.
        auto datei = Gelesen(text);
        ASSERT_TRUE(datei) << quelle;
        // Asked before the edit, so it judges the file as it was read. In the third row the error
        // line is already part of the input, and it must not count as a loss either.
        EXPECT_TRUE(datei->Verlustfrei()) << quelle;
        // Covers two cases: in the first two rows the mark must not be added while reading, in the
        // third it must be taken out. Searching the whole text also finds it when it stands in
        // another place.
        EXPECT_EQ(datei->Text().find("X-LIC-ERROR"), std::string::npos) << quelle << "\n" << datei->Text();
        std::string meldung;
        // The edit starts from the data the file already holds, so the title and times go back in
        // unchanged and the place is the one difference. The UID is the default of Ereignis.
        TTerminDaten d = *datei->Daten("a@test");
        d.Ort = "Praxis";
        EXPECT_TRUE(datei->Aendern("a@test", d, meldung)) << quelle << ": " << meldung;
        // Shows that the new value really reached the text. In the Google row it replaces an empty
        // LOCATION; the second row has no such property, so there it has to be added.
        EXPECT_NE(datei->Text().find("LOCATION:Praxis"), std::string::npos) << quelle;
    }
    // What truly cannot be read still keeps the file as it is, and says
    // where and why (lines: 1 VCALENDAR, 4 VEVENT, 7 DTSTART, 8 SUMMARY).
    // clang-format off
    const std::vector<std::tuple<const char*, std::string, int, std::string>> unlesbar {
        { "a date that is none", "DTEND:morgen\r\n", 9, "„DTEND“ hat keinen lesbaren Wert: „morgen“" },
        { "a place of letters, folded", "GEO;X-A=1:ab\r\n c\r\n", 9, "„GEO“ hat keinen lesbaren Wert: „abc“" },
        { "a line without a name", "LOCATION:Praxis\r\nFOO\r\n", 10, "die Zeile ist keine Eigenschaft: „FOO“" },
    };
    // clang-format on
    for (const auto& [quelle, zeilen, zeile, grund] : unlesbar) {
        auto kaputt = Gelesen(Kalender(Ereignis("DTSTART:20260601T080000Z\r\nSUMMARY:Termin\r\n" + zeilen)));
        // Reading succeeds even here. A single property without a usable value is not an error of
        // the whole file; it shows in Verlustfrei and Unlesbar instead.
        ASSERT_TRUE(kaputt) << quelle;
        EXPECT_FALSE(kaputt->Verlustfrei()) << quelle;
        const auto u = kaputt->Unlesbar();
        ASSERT_TRUE(u) << quelle;
        EXPECT_EQ(u->Zeile, zeile) << quelle;
        // The wording is compared exactly, quotation marks included, so a change to these messages
        // has to be made here too. For GEO the value appears unfolded, as abc, and without its
        // parameter X-A.
        EXPECT_EQ(u->Grund, grund) << quelle;
    }
}

// What other writers add stays through an edit: their X- properties and the
// parameters of the property that changed (RFC 5545, 3.2.10: LANGUAGE).
TEST(FremdeDateien, FremdesBleibtBeimAendern)
{
    // The lines cover different cases: a parameter on the property that will change, X- properties
    // with and without a parameter, and a quoted parameter on a property the edit leaves alone.
    auto datei = Gelesen(Kalender(Ereignis("DTSTART;TZID=Europe/Berlin:20260601T100000\r\nDURATION:PT1H\r\n"
                                           "SUMMARY;LANGUAGE=de-de:Zahnarzt\r\nX-APPLE-TRAVEL-ADVISORY-BEHAVIOR:AUTOMATIC\r\n"
                                           "X-MICROSOFT-CDO-BUSYSTATUS;X-PARAM=1:BUSY\r\nLOCATION;ALTREP=\"cid:x\":Praxis\r\n")));
    ASSERT_TRUE(datei);
    TTerminDaten d = *datei->Daten("a@test");
    // Changes the title alone. LOCATION goes through the same edit with its old value, so losing
    // ALTREP would show that the edit rewrites properties that did not change.
    d.Titel = "Zahnärztin";
    std::string meldung;
    ASSERT_TRUE(datei->Aendern("a@test", d, meldung)) << meldung;
    // Taken after the edit, since the test is about the text that would be stored. The strings
    // searched for are shorter than the 75 octets at which iCalendar lines are folded, so each can
    // be found in one piece; a longer one might be split by a line break. Their order in the file
    // is not checked.
    const std::string text = datei->Text();
    for (const char* erwartet : { "SUMMARY;LANGUAGE=de-de:Zahnärztin", "X-APPLE-TRAVEL-ADVISORY-BEHAVIOR:AUTOMATIC",
             "X-MICROSOFT-CDO-BUSYSTATUS;X-PARAM=1:BUSY", "LOCATION;ALTREP=\"cid:x\":Praxis" })
        EXPECT_NE(text.find(erwartet), std::string::npos) << erwartet << "\n" << text;
}
