// German phrases as people type them into the entry field, read on a fixed
// today (Friday, 18 December 2026): each phrase's title, start, end (a date
// for a whole day, a German time else), rule, place and reminder. The dates
// of Easter and the days that hang on it were checked with python's dateutil.
#include "TerminSatz.h"
#include "TerminZeit.h"

#include <gtest/gtest.h>

#include <cstdio>

using namespace std::chrono;

namespace {

// Feeds German phrases to TerminSatzLesen and compares what it understood with expected text.
// Gelesen flattens a result, or its error, into one line, and Pruefen runs a table of phrases
// through it, so a new case is usually just one more row. The last test hands the same results on
// to TerminSatzVorschau and checks the sentence shown to the user. Today is passed in as an
// argument and not taken from the clock, so the expected dates hold on whatever day the tests run.
// Moving this constant would shift nearly every expected date, since many rows rely on it being a
// Friday late in the year.
constexpr sys_days Heute { 2026y / December / 18 };

// Goes through BerlinZeit, so the text is German wall-clock time whatever zone the machine is set
// to. It stops at the minute: two instants that differ only in seconds give the same text.
std::string Zeitpunkt(TInstant T)
{
    const TBerlinZeit z = BerlinZeit(T);
    const year_month_day d { z.Datum };
    char text[32];
    // The chrono year, month and day are class types that cannot pass through a variadic call,
    // hence the explicit casts. A text such as "2026-12-18 14:00" needs 16 characters and a
    // terminator, well within the buffer.
    std::snprintf(text, sizeof text, "%04d-%02u-%02u %02d:%02d", int(d.year()), unsigned(d.month()), unsigned(d.day()),
        z.Stunde, z.Minute);
    return text;
}

// Whole days are calendar dates and not instants, so no time zone takes part here and the day
// cannot slip across midnight.
std::string Datum(sys_days D)
{
    const year_month_day d { D };
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u", int(d.year()), unsigned(d.month()), unsigned(d.day()));
    return text;
}

// "Titel|von|bis|Regel|Ort|Erinnerung in Minuten", or "Fehler: …".
std::string Gelesen(std::string_view Text, sys_days Tag = Heute)
{
    // The two days play different parts: Heute is what words such as "morgen" count from, Tag is
    // the day taken when the phrase names none. With the default argument they are the same.
    const TTerminSatz s = TerminSatzLesen(Text, Heute, Tag);
    // A failed reading is reported by its message alone; the data is not looked at. The prefix
    // keeps an error from being mistaken for a title.
    if (!s.Ok)
        return "Fehler: " + s.Fehler;
    const TTerminDaten& d = s.Daten;
    std::string text = d.Titel + '|';
    // Whole-day appointments print bare dates and timed ones print times, so the expected text
    // also checks the Ganztaegig flag. The last day is inclusive: a weekend reads 2026-12-19 to
    // 2026-12-20.
    text += d.Ganztaegig ? Datum(d.ErsterTag) + '|' + Datum(d.LetzterTag) : Zeitpunkt(d.Beginn) + '|' + Zeitpunkt(d.Ende);
    // Empty fields keep their separators, so a plain appointment ends in "|||": no rule, no place,
    // no reminder.
    text += '|' + d.Wiederholung + '|' + d.Ort + '|';
    // Several reminders would run together, 15 and 60 giving "1560". The tables here have at most
    // one per phrase; a row with two would need a separator added first.
    for (const minutes m : d.Erinnerungen)
        text += std::to_string(m.count());
    return text;
}

// One row of a table: the phrase as typed and the line Gelesen must make of it, compared character
// by character.
struct TFall {
    const char* Satz;
    const char* Erwartet;
};

// Reads every phrase with the field's day equal to today. A case that needs another day has to
// call Gelesen itself.
void Pruefen(std::initializer_list<TFall> Faelle)
{
    // EXPECT and not ASSERT, so one wrong phrase does not hide the rows after it. The phrase is
    // added to the message because every failure is reported from this same line.
    for (const TFall& f : Faelle)
        EXPECT_EQ(Gelesen(f.Satz), f.Erwartet) << "„" << f.Satz << "“";
}

} // namespace

// Each row also checks that the words naming the day are gone from the title, wherever they stood
// in the phrase. Without a time the result is a whole day; with one it lasts an hour.
TEST(TerminSatz, Tage)
{
    // Today, a Friday, is the edge case: "Freitag" is the 18th, "nächsten Freitag" the 25th.
    // "18.12." still counts as this year, while "1.12." has passed and moves to 2027. "29.2." goes
    // on to 2028, as 2027 has no such day. Today lies in ISO week 51, so week 52 is still 2026,
    // and week 2 is that of 2027, starting on 11 January.
    Pruefen({
        { "heute Zahnarzt", "Zahnarzt|2026-12-18|2026-12-18|||" },
        { "morgen 9 Uhr Friseur", "Friseur|2026-12-19 09:00|2026-12-19 10:00|||" },
        { "übermorgen Brunch", "Brunch|2026-12-20|2026-12-20|||" },
        { "uebermorgen Brunch", "Brunch|2026-12-20|2026-12-20|||" },
        { "Übermorgen Brunch", "Brunch|2026-12-20|2026-12-20|||" },
        // A weekday: the next one from today, today included.
        { "Fr 18 Uhr Chor", "Chor|2026-12-18 18:00|2026-12-18 19:00|||" },
        { "Freitag 18 Uhr Chor", "Chor|2026-12-18 18:00|2026-12-18 19:00|||" },
        { "Fr. 18 Uhr Chor", "Chor|2026-12-18 18:00|2026-12-18 19:00|||" },
        { "am Montag Elternabend", "Elternabend|2026-12-21|2026-12-21|||" },
        { "Mo Elternabend", "Elternabend|2026-12-21|2026-12-21|||" },
        { "Mo. Elternabend", "Elternabend|2026-12-21|2026-12-21|||" },
        { "Elternabend am Sonnabend", "Elternabend|2026-12-19|2026-12-19|||" },
        // "nächsten": the next one after today; "nächste Woche": in the week after this one.
        { "nächsten Montag Besprechung", "Besprechung|2026-12-21|2026-12-21|||" },
        { "nächsten Freitag Besprechung", "Besprechung|2026-12-25|2026-12-25|||" },
        { "naechsten Samstag Party", "Party|2026-12-19|2026-12-19|||" },
        { "kommenden Dienstag Sport", "Sport|2026-12-22|2026-12-22|||" },
        { "nächste Woche Montag Arzt", "Arzt|2026-12-21|2026-12-21|||" },
        { "nächste Woche am Freitag Arzt", "Arzt|2026-12-25|2026-12-25|||" },
        { "Montag nächste Woche Arzt", "Arzt|2026-12-21|2026-12-21|||" },
        { "übernächste Woche Mittwoch Arzt", "Arzt|2026-12-30|2026-12-30|||" },
        // Dates; without a year this year, or the next when passed.
        { "24.12. Bescherung", "Bescherung|2026-12-24|2026-12-24|||" },
        { "24.12 Bescherung", "Bescherung|2026-12-24|2026-12-24|||" },
        { "24.12.2027 Bescherung", "Bescherung|2027-12-24|2027-12-24|||" },
        { "24.12.27 Bescherung", "Bescherung|2027-12-24|2027-12-24|||" },
        { "24. Dezember Bescherung", "Bescherung|2026-12-24|2026-12-24|||" },
        { "24 Dezember Bescherung", "Bescherung|2026-12-24|2026-12-24|||" },
        { "am 3. Januar Inventur", "Inventur|2027-01-03|2027-01-03|||" },
        { "am 3. Jan. Inventur", "Inventur|2027-01-03|2027-01-03|||" },
        { "3. März 2028 Inventur", "Inventur|2028-03-03|2028-03-03|||" },
        { "3. Maerz Inventur", "Inventur|2027-03-03|2027-03-03|||" },
        { "1.12. Adventsfeier", "Adventsfeier|2027-12-01|2027-12-01|||" },
        { "18.12. Feier", "Feier|2026-12-18|2026-12-18|||" },
        { "29.2. Schalttag", "Schalttag|2028-02-29|2028-02-29|||" },
        { "in 3 Tagen Abgabe", "Abgabe|2026-12-21|2026-12-21|||" },
        { "in 2 Wochen Urlaubsantrag", "Urlaubsantrag|2027-01-01|2027-01-01|||" },
        { "in einem Monat Kontrolle", "Kontrolle|2027-01-18|2027-01-18|||" },
        { "in einer Woche Kontrolle", "Kontrolle|2026-12-25|2026-12-25|||" },
        { "in zwei Tagen Kontrolle", "Kontrolle|2026-12-20|2026-12-20|||" },
        { "Treffen in 2 Wochen", "Treffen|2027-01-01|2027-01-01|||" },
        // ISO weeks: a span of seven days; a week passed is next year's.
        { "KW 2 Urlaub", "Urlaub|2027-01-11|2027-01-17|||" },
        { "KW2 Urlaub", "Urlaub|2027-01-11|2027-01-17|||" },
        { "KW 52 Urlaub", "Urlaub|2026-12-21|2026-12-27|||" },
        { "Kalenderwoche 1 Inventur", "Inventur|2027-01-04|2027-01-10|||" },
        { "am Wochenende Wandern", "Wandern|2026-12-19|2026-12-20|||" },
        { "Wochenende Wandern", "Wandern|2026-12-19|2026-12-20|||" },
    });
}

// Named days give the next occurrence from today: those around Christmas are still ahead in 2026,
// the others fall in 2027.
TEST(TerminSatz, FeiertageUndBenannteTage)
{
    // Easter 2027 is 28 March, and the movable days follow from it: Rosenmontag 48 days before,
    // Himmelfahrt 39 days after, Fronleichnam 60 after. Buß- und Bettag is the Wednesday before 23
    // November, here the 17th. In "1. Weihnachtstag" the number belongs to the name and must
    // neither be read as a day of the month nor stay in the title.
    Pruefen({
        { "Heiligabend Bescherung", "Bescherung|2026-12-24|2026-12-24|||" },
        { "Heiligabend 18 Uhr Bescherung", "Bescherung|2026-12-24 18:00|2026-12-24 19:00|||" },
        { "Silvester Party", "Party|2026-12-31|2026-12-31|||" },
        { "Neujahr Brunch", "Brunch|2027-01-01|2027-01-01|||" },
        { "1. Weihnachtstag Gans", "Gans|2026-12-25|2026-12-25|||" },
        { "Rosenmontag Umzug", "Umzug|2027-02-08|2027-02-08|||" },
        { "Karfreitag Ruhe", "Ruhe|2027-03-26|2027-03-26|||" },
        { "Ostersonntag Familie", "Familie|2027-03-28|2027-03-28|||" },
        { "Ostermontag Familie", "Familie|2027-03-29|2027-03-29|||" },
        { "Christi Himmelfahrt Ausflug", "Ausflug|2027-05-06|2027-05-06|||" },
        { "Pfingstmontag Ausflug", "Ausflug|2027-05-17|2027-05-17|||" },
        { "Fronleichnam Prozession", "Prozession|2027-05-27|2027-05-27|||" },
        { "Tag der Deutschen Einheit Feier", "Feier|2027-10-03|2027-10-03|||" },
        { "Reformationstag Gottesdienst", "Gottesdienst|2027-10-31|2027-10-31|||" },
        { "Allerheiligen Friedhof", "Friedhof|2027-11-01|2027-11-01|||" },
        { "Buß- und Bettag Gottesdienst", "Gottesdienst|2027-11-17|2027-11-17|||" },
        { "Buss- und Bettag Gottesdienst", "Gottesdienst|2027-11-17|2027-11-17|||" },
    });
}

// No row fails for want of a day or an end: a missing day is today and a missing end is one hour
// after the start.
TEST(TerminSatz, Uhrzeiten)
{
    // The part of the day settles a small hour: "abends 8" is 20:00 and "mittags 1" is 13:00, but
    // "morgens 8" stays 08:00. "morgen" has two meanings: "morgen früh" is tomorrow, "heute
    // Morgen" is today. "14.30" cannot be a date, as there is no month 30, so it is a time even
    // without "Uhr". 24:00 is accepted as an end and comes out as 00:00 of the next day.
    Pruefen({
        { "14 Uhr Zahnarzt", "Zahnarzt|2026-12-18 14:00|2026-12-18 15:00|||" },
        { "Zahnarzt um 14 Uhr", "Zahnarzt|2026-12-18 14:00|2026-12-18 15:00|||" },
        { "Zahnarzt um 14", "Zahnarzt|2026-12-18 14:00|2026-12-18 15:00|||" },
        { "14h Zahnarzt", "Zahnarzt|2026-12-18 14:00|2026-12-18 15:00|||" },
        { "14:30 Zahnarzt", "Zahnarzt|2026-12-18 14:30|2026-12-18 15:30|||" },
        { "14.30 Zahnarzt", "Zahnarzt|2026-12-18 14:30|2026-12-18 15:30|||" },
        { "14.30 Uhr Zahnarzt", "Zahnarzt|2026-12-18 14:30|2026-12-18 15:30|||" },
        { "Zahnarzt 14:30", "Zahnarzt|2026-12-18 14:30|2026-12-18 15:30|||" },
        { "9.30 Besprechung", "Besprechung|2026-12-18 09:30|2026-12-18 10:30|||" },
        // "11.11" alone is a date; "um" makes it a time.
        { "11.11 Karneval", "Karneval|2027-11-11|2027-11-11|||" },
        { "um 11.11 Karneval", "Karneval|2026-12-18 11:11|2026-12-18 12:11|||" },
        { "morgens 8 Joggen", "Joggen|2026-12-18 08:00|2026-12-18 09:00|||" },
        { "vormittags 10 Uhr Arzt", "Arzt|2026-12-18 10:00|2026-12-18 11:00|||" },
        { "mittags 1 Essen", "Essen|2026-12-18 13:00|2026-12-18 14:00|||" },
        { "nachmittags 3 Kaffee", "Kaffee|2026-12-18 15:00|2026-12-18 16:00|||" },
        { "abends 8 Kino", "Kino|2026-12-18 20:00|2026-12-18 21:00|||" },
        { "abends um 8 Kino", "Kino|2026-12-18 20:00|2026-12-18 21:00|||" },
        { "heute Abend 8 Kino", "Kino|2026-12-18 20:00|2026-12-18 21:00|||" },
        { "Kino heute abend um 8", "Kino|2026-12-18 20:00|2026-12-18 21:00|||" },
        { "8 Uhr abends Kino", "Kino|2026-12-18 20:00|2026-12-18 21:00|||" },
        { "Freitag Abend 7 Essen", "Essen|2026-12-18 19:00|2026-12-18 20:00|||" },
        { "morgen früh 7 Uhr Flug", "Flug|2026-12-19 07:00|2026-12-19 08:00|||" },
        { "morgen frueh 7 Uhr Flug", "Flug|2026-12-19 07:00|2026-12-19 08:00|||" },
        { "heute Morgen 8 Uhr Yoga", "Yoga|2026-12-18 08:00|2026-12-18 09:00|||" },
        { "9-11 Uhr Elternabend", "Elternabend|2026-12-18 09:00|2026-12-18 11:00|||" },
        { "9 - 11 Uhr Elternabend", "Elternabend|2026-12-18 09:00|2026-12-18 11:00|||" },
        { "14:30-16 Uhr Meeting", "Meeting|2026-12-18 14:30|2026-12-18 16:00|||" },
        { "14:30–16:00 Meeting", "Meeting|2026-12-18 14:30|2026-12-18 16:00|||" },
        { "von 9 bis 11:30 Uhr Workshop", "Workshop|2026-12-18 09:00|2026-12-18 11:30|||" },
        { "Workshop von 9 bis 11:30", "Workshop|2026-12-18 09:00|2026-12-18 11:30|||" },
        { "9 Uhr bis 11 Uhr Kurs", "Kurs|2026-12-18 09:00|2026-12-18 11:00|||" },
        { "zwischen 9 und 10 Uhr Handwerker", "Handwerker|2026-12-18 09:00|2026-12-18 10:00|||" },
        // An end before the start lies on the next day.
        { "23 bis 1 Uhr Feier", "Feier|2026-12-18 23:00|2026-12-19 01:00|||" },
        { "22-2 Uhr Feier", "Feier|2026-12-18 22:00|2026-12-19 02:00|||" },
        { "22:00-24:00 Nachtschicht", "Nachtschicht|2026-12-18 22:00|2026-12-19 00:00|||" },
        // A whole hour without "Uhr" is no time.
        { "3 Könige", "3 Könige|2026-12-18|2026-12-18|||" },
        { "9-11 Elternabend", "9-11 Elternabend|2026-12-18|2026-12-18|||" },
    });
}

// Here "bis" joins days, where the same word in the test above joins hours.
TEST(TerminSatz, Zeitspannen)
{
    // A half-named start borrows from the end: in "vom 3. bis 6. Januar" the 3rd gets its month
    // from the 6th. A span may cross the year: "20.12. bis 3.1." starts in 2026 and ends in 2027.
    Pruefen({
        { "3.1. bis 6.1. Skiurlaub", "Skiurlaub|2027-01-03|2027-01-06|||" },
        { "vom 3. bis 6. Januar Skiurlaub", "Skiurlaub|2027-01-03|2027-01-06|||" },
        { "24.12.-26.12. Weihnachten", "Weihnachten|2026-12-24|2026-12-26|||" },
        { "20.12. bis 3.1. Ferien", "Ferien|2026-12-20|2027-01-03|||" },
        { "Dienstag bis Donnerstag Messe", "Messe|2026-12-22|2026-12-24|||" },
        { "Freitag bis Montag Reise", "Reise|2026-12-18|2026-12-21|||" },
        { "ganztägig Urlaub", "Urlaub|2026-12-18|2026-12-18|||" },
        { "ganztaegig Urlaub", "Urlaub|2026-12-18|2026-12-18|||" },
        { "Urlaub ganztags morgen", "Urlaub|2026-12-19|2026-12-19|||" },
        { "den ganzen Tag Umzug", "Umzug|2026-12-18|2026-12-18|||" },
    });
}

// The rule is compared as text, so the order of its parts matters: FREQ, INTERVAL, BYDAY, then
// UNTIL or COUNT.
TEST(TerminSatz, Wiederholungen)
{
    // The start must be the first day that fits the rule. December's second Tuesday was the 8th,
    // so that series starts on 12 January; 5 January is a Tuesday, so "ab 5.1. jeden Montag"
    // starts on the 11th. After a repetition, "bis 31.3." ends the series as UNTIL and does not
    // stretch the appointment. "am 15." needs no extra rule part, since a monthly rule takes its
    // day from the start.
    Pruefen({
        { "täglich 7 Uhr Medikamente", "Medikamente|2026-12-18 07:00|2026-12-18 08:00|FREQ=DAILY||" },
        { "jeden Tag 7 Uhr Medikamente", "Medikamente|2026-12-18 07:00|2026-12-18 08:00|FREQ=DAILY||" },
        { "wöchentlich Putzen", "Putzen|2026-12-18|2026-12-18|FREQ=WEEKLY||" },
        { "monatlich Miete", "Miete|2026-12-18|2026-12-18|FREQ=MONTHLY||" },
        { "jährlich Steuer", "Steuer|2026-12-18|2026-12-18|FREQ=YEARLY||" },
        { "jeden Dienstag 18 Uhr Chor", "Chor|2026-12-22 18:00|2026-12-22 19:00|FREQ=WEEKLY;BYDAY=TU||" },
        { "dienstags 18 Uhr Chor", "Chor|2026-12-22 18:00|2026-12-22 19:00|FREQ=WEEKLY;BYDAY=TU||" },
        { "Chor jeden Freitag 18 Uhr", "Chor|2026-12-18 18:00|2026-12-18 19:00|FREQ=WEEKLY;BYDAY=FR||" },
        { "jeden Werktag 8 Uhr Standup",
            "Standup|2026-12-18 08:00|2026-12-18 09:00|FREQ=WEEKLY;BYDAY=MO,TU,WE,TH,FR||" },
        { "werktags 8 Uhr Standup", "Standup|2026-12-18 08:00|2026-12-18 09:00|FREQ=WEEKLY;BYDAY=MO,TU,WE,TH,FR||" },
        { "alle 2 Wochen Gelbe Tonne", "Gelbe Tonne|2026-12-18|2026-12-18|FREQ=WEEKLY;INTERVAL=2||" },
        { "alle zwei Wochen dienstags Gelbe Tonne",
            "Gelbe Tonne|2026-12-22|2026-12-22|FREQ=WEEKLY;INTERVAL=2;BYDAY=TU||" },
        { "alle 3 Tage Gießen", "Gießen|2026-12-18|2026-12-18|FREQ=DAILY;INTERVAL=3||" },
        { "jeden 2. Dienstag im Monat Stammtisch", "Stammtisch|2027-01-12|2027-01-12|FREQ=MONTHLY;BYDAY=2TU||" },
        { "jeden zweiten Dienstag im Monat Stammtisch",
            "Stammtisch|2027-01-12|2027-01-12|FREQ=MONTHLY;BYDAY=2TU||" },
        { "jeden letzten Freitag im Monat Teamessen",
            "Teamessen|2026-12-25|2026-12-25|FREQ=MONTHLY;BYDAY=-1FR||" },
        { "jeden Monat am 15. Miete", "Miete|2027-01-15|2027-01-15|FREQ=MONTHLY||" },
        { "jeden Dienstag bis 31.3. Kurs", "Kurs|2026-12-22|2026-12-22|FREQ=WEEKLY;BYDAY=TU;UNTIL=20270331||" },
        { "jeden Dienstag 18 Uhr Chor 10 Mal",
            "Chor|2026-12-22 18:00|2026-12-22 19:00|FREQ=WEEKLY;BYDAY=TU;COUNT=10||" },
        { "täglich 10mal Tabletten", "Tabletten|2026-12-18|2026-12-18|FREQ=DAILY;COUNT=10||" },
        // From the day named on.
        { "ab 5.1. jeden Montag Sport", "Sport|2027-01-11|2027-01-11|FREQ=WEEKLY;BYDAY=MO||" },
    });
}

// Place and reminder are cut out of the title, and a time behind the place must not be swallowed
// by it.
TEST(TerminSatz, OrtUndErinnerung)
{
    // "@Praxis Berger 14 Uhr" must end the place before the hour, yet "Raum 3" keeps its number.
    // "in" is dropped but the article stays, giving "der Kantine". Reminders are turned into
    // minutes, so one day before is 1440.
    Pruefen({
        { "Zahnarzt 14 Uhr @ Praxis Berger", "Zahnarzt|2026-12-18 14:00|2026-12-18 15:00||Praxis Berger|" },
        { "Zahnarzt @Praxis Berger 14 Uhr", "Zahnarzt|2026-12-18 14:00|2026-12-18 15:00||Praxis Berger|" },
        { "Meeting 10 Uhr in Raum 3", "Meeting|2026-12-18 10:00|2026-12-18 11:00||Raum 3|" },
        { "Essen in der Kantine 12 Uhr", "Essen|2026-12-18 12:00|2026-12-18 13:00||der Kantine|" },
        { "Zahnarzt 14 Uhr Erinnerung 1 Stunde vorher", "Zahnarzt|2026-12-18 14:00|2026-12-18 15:00|||60" },
        { "Zahnarzt morgen 9 Uhr erinnern 15 min vorher", "Zahnarzt|2026-12-19 09:00|2026-12-19 10:00|||15" },
        { "Flug übermorgen 6 Uhr Erinnerung 1 Tag vorher", "Flug|2026-12-20 06:00|2026-12-20 07:00|||1440" },
    });
}

// Guards against reading too much: a word is only taken out of the title when it really names a
// day or a time.
TEST(TerminSatz, TitelSchreibweisenUndLeerzeichen)
{
    // "so" is also the short form of Sunday, and "am" and "von" often lead in a day or an hour;
    // here none follows, so the words stay. Commas and dashes left beside a removed part go with
    // it, but the hyphen in "Ski-Urlaub" and the colon in "Vortrag:" are kept.
    Pruefen({
        { "Oma Geburtstag", "Oma Geburtstag|2026-12-18|2026-12-18|||" },
        { "  morgen   9 Uhr   Friseur  ", "Friseur|2026-12-19 09:00|2026-12-19 10:00|||" },
        { "MORGEN 9 UHR Friseur", "Friseur|2026-12-19 09:00|2026-12-19 10:00|||" },
        { "Zahnarzt, morgen 9 Uhr", "Zahnarzt|2026-12-19 09:00|2026-12-19 10:00|||" },
        { "Zahnarzt – morgen 9 Uhr", "Zahnarzt|2026-12-19 09:00|2026-12-19 10:00|||" },
        { "so ein Tag", "so ein Tag|2026-12-18|2026-12-18|||" },
        { "Vortrag: Sterne am Himmel", "Vortrag: Sterne am Himmel|2026-12-18|2026-12-18|||" },
        { "Geburtstag von Anna", "Geburtstag von Anna|2026-12-18|2026-12-18|||" },
        { "Ski-Urlaub 3.1. bis 6.1.", "Ski-Urlaub|2027-01-03|2027-01-06|||" },
    });
}

// Without a day, the day the field belongs to.
TEST(TerminSatz, OhneTagDerTagDesFeldes)
{
    // Far from Heute on purpose, so that each result shows which of the two days was used.
    const sys_days tag { 2027y / March / 3 };
    EXPECT_EQ(Gelesen("14:30 Zahnarzt", tag), "Zahnarzt|2027-03-03 14:30|2027-03-03 15:30|||");
    EXPECT_EQ(Gelesen("Urlaub", tag), "Urlaub|2027-03-03|2027-03-03|||");
    // "morgen" counts from today and not from the field's day: 19 December 2026, not 4 March 2027.
    EXPECT_EQ(Gelesen("morgen Urlaub", tag), "Urlaub|2026-12-19|2026-12-19|||");
}

// Whole messages are compared, so a change of wording in the parser must be made here too.
TEST(TerminSatz, Fehler)
{
    // The message quotes the faulty part as typed, "25 Uhr" or "25:00". A lone dash is not empty
    // text but leaves no title. "31.2." exists in no year and is refused, unlike "29.2.", which
    // waits for a leap year. In the last row the first Tuesday is 22 December, two days after the
    // series should end.
    Pruefen({
        { "", "Fehler: Der Text ist leer." },
        { "   ", "Fehler: Der Text ist leer." },
        { "25:00 Zahnarzt", "Fehler: „25:00“ ist keine gültige Uhrzeit (Stunden 0 bis 23, Minuten 0 bis 59)." },
        { "14:75 Zahnarzt", "Fehler: „14:75“ ist keine gültige Uhrzeit (Stunden 0 bis 23, Minuten 0 bis 59)." },
        { "25 Uhr Party", "Fehler: „25 Uhr“ ist keine gültige Uhrzeit (Stunden 0 bis 23, Minuten 0 bis 59)." },
        { "morgen 9 Uhr", "Fehler: Der Titel fehlt." },
        { "—", "Fehler: Der Titel fehlt." },
        { "31.2. Party", "Fehler: Den 31.2. gibt es nicht." },
        { "24.12.2500 Party", "Fehler: Das Jahr 2500 liegt außerhalb von 1900 bis 2399." },
        { "jeden Dienstag bis 20.12.2026 Kurs",
            "Fehler: Das Ende der Wiederholung liegt vor ihrem ersten Termin." },
    });
}

TEST(TerminSatz, Vorschau)
{
    // Passes the result on unchecked, failed readings included, since the preview has to cope with
    // both.
    const auto vorschau = [](std::string_view Text) {
        return TerminSatzVorschau(TerminSatzLesen(Text, Heute, Heute), Heute);
    };
    // The preview gets today as well, so that it can say "heute" or "morgen" in place of a date.
    EXPECT_EQ(vorschau("Urlaub"), "ganztägig heute · Urlaub");
    EXPECT_EQ(vorschau("morgen 9 Uhr Friseur"), "morgen, 09:00–10:00 · Friseur");
    // The rule is put into words, and a timed date in the current year stands without its year;
    // the span in January 2027 below carries it.
    EXPECT_EQ(vorschau("jeden Dienstag 18 Uhr Chor"), "Di 22.12., 18:00–19:00 · Chor · jede Woche am Dienstag");
    EXPECT_EQ(vorschau("3.1. bis 6.1. Skiurlaub"), "ganztägig So 03.01.2027 bis Mi 06.01.2027 · Skiurlaub");
    // The end names its day only when it differs from that of the start, as here past midnight.
    EXPECT_EQ(vorschau("23 bis 1 Uhr Feier"), "heute, 23:00–morgen 01:00 · Feier");
    // Place and reminder follow the title in a fixed order; in the other previews they are absent
    // and leave no empty separator behind.
    EXPECT_EQ(vorschau("Zahnarzt 14 Uhr @ Praxis Berger Erinnerung 1 Stunde vorher"),
        "heute, 14:00–15:00 · Zahnarzt · @ Praxis Berger · Erinnerung 1 Stunde vorher");
    // The count belongs to the rule and follows it after a comma, not as a part of its own.
    EXPECT_EQ(vorschau("jeden Dienstag 18 Uhr Chor 10 Mal"),
        "Di 22.12., 18:00–19:00 · Chor · jede Woche am Dienstag, 10 Mal");
    // For a failed reading the preview is the bare message; the "Fehler: " in the tables above is
    // added by Gelesen.
    EXPECT_EQ(vorschau("25:00 Zahnarzt"), "„25:00“ ist keine gültige Uhrzeit (Stunden 0 bis 23, Minuten 0 bis 59).");
}
