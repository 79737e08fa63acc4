// The command's functions called in the process: formatting, the
// coloured overview and the day of today.
#include "KalenderCli.h"

#include "Ausgabe.h"
#include "CalendarModel.h"
#include "CalendarTypes.h"
#include "CliJson.h"
#include "CliText.h"
#include "DayTexts.h"
#include "StateCodes.h"
#include "befehle/Jahr.h"
#include "befehle/Tag.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <optional>
#include <sstream>
#include <unistd.h>

namespace {

// The calendar's states and the component's states share their order.
// Control characters from elsewhere as a terminal shows them: the C0 range
// and DEL as \xNN (line break, return, tab by their letters), the C1 range
// (UTF-8 C2 80..C2 9F, which terminals also obey) as \u00NN; letters, umlauts
// and other UTF-8 unchanged.
TEST(KalenderCli, SteuerzeichenSichtbar)
{
    struct TFall {
        std::string Text, Sichtbar;
    };
    // clang-format off
    const std::vector<TFall> faelle {
        { "Zahnarzt Dr. Müller",           "Zahnarzt Dr. Müller" },
        { "Titel\x1b]0;gekapert\x07",      "Titel\\x1b]0;gekapert\\x07" },
        { "a\x1b[2Jb",                      "a\\x1b[2Jb" },
        { "eins\nzwei\r\tdrei",              "eins\\nzwei\\r\\tdrei" },
        { std::string("nul\0x", 5),         "nul\\x00x" },
        { "del\x7f",                        "del\\x7f" },
        { "csi\xc2\x9b" "2J",                "csi\\u009b2J" },
        { "nbsp\xc2\xa0ok",                  "nbsp\xc2\xa0ok" },
    };
    // clang-format on
    for (const TFall& f : faelle) {
        EXPECT_EQ(Sichtbar(f.Text), f.Sichtbar) << f.Text;
        std::ostringstream ziel;
        TSichtbarPuffer puffer(ziel.rdbuf());
        std::ostream err(&puffer);
        err << f.Text << '\n';
        err.flush();
        std::string mitZeile = f.Sichtbar + '\n'; // the stream keeps line breaks
        for (std::size_t p; (p = mitZeile.find("\\n")) != std::string::npos;)
            mitZeile.replace(p, 2, "\n");
        EXPECT_EQ(ziel.str(), mitZeile) << f.Text;
    }
    EXPECT_EQ(SichtbarMehrzeilig("Bitte mitbringen:\r\n- Karte\n- \x1b[2J", "  "),
        "Bitte mitbringen:\n  - Karte\n  - \\x1b[2J");
}

TEST(KalenderCli, StatesInTheCalendarsOrder)
{
    for (std::size_t i = 0; i < BundeslandKuerzel.size(); ++i)
        EXPECT_NEAR(
            StateLatitudes[i], TagesDaten(static_cast<TDEBundesland>(i), EncodeDate(2025, 3, 1)).BreiteNord, 1e-5);
}

TEST(KalenderCli, UtInstantsOfCivilTimes)
{
    struct Case {
        TDateTime Civil;
        int Offset;
        const char* Expected;
    };
    const TDateTime day = EncodeDate(2000, 6, 21);
    // clang-format off
    const Case cases[] = {
        { day + EncodeTime(5, 12, 3, 0),   2, "2000-06-21T03:12:03Z" },
        { day + EncodeTime(0, 17, 21, 0),  2, "2000-06-20T22:17:21Z" }, // back over midnight
        { day + EncodeTime(0, 30, 0, 0),   1, "2000-06-20T23:30:00Z" },
        { day + EncodeTime(23, 59, 59, 999), 1, "2000-06-21T22:59:59Z" }, // seconds as the label truncates them
        { EncodeDate(2001, 1, 1) + EncodeTime(0, 59, 59, 0), 1, "2000-12-31T23:59:59Z" }, // back over New Year
    };
    // clang-format on
    for (const Case& c : cases)
        EXPECT_EQ(IsoUtc(c.Civil, c.Offset), c.Expected);
    EXPECT_EQ(IsoDatum(EncodeDate(1900, 1, 1)), "1900-01-01");
    // Before 1899-12-30 the time of day counts the other way in the day number.
    EXPECT_EQ(IsoUtc(ComposeDateTime(EncodeDate(1800, 6, 21), EncodeTime(4, 11, 30, 0)), 1), "1800-06-21T03:11:30Z");
    EXPECT_EQ(IsoUtc(ComposeDateTime(EncodeDate(1800, 6, 21), EncodeTime(0, 30, 0, 0)), 1), "1800-06-20T23:30:00Z");
}

// tag answers for every day the calendar shows, years 1 to 9999, with the
// window's lines; before 1900 the Sun rises in the morning of the day asked.
TEST(KalenderCli, TagForEveryYearOfTheCalendar)
{
    TCliKontext kontext;
    kontext.Heute = EncodeDate(2025, 6, 1);
    std::ostringstream out, err;
    EXPECT_EQ(KalenderCli({ "tag", "--land", "NW", "21.06.1800" }, out, err, kontext), ExitOk) << err.str();
    const std::string text = out.str();
    for (const char* line : { "Samstag, 21. Juni 1800\n", "172. Tag im Jahr\n", "25. Woche im Jahr\n",
             "Jahreszeit: Sommer\n", "Sonnenaufgang: 04:11:", "Sonnenuntergang: 20:51:", "Tageslänge: 16:39 h\n" })
        EXPECT_NE(text.find(line), std::string::npos) << line << " in\n" << text;

    std::ostringstream json, jsonErr;
    EXPECT_EQ(KalenderCli({ "tag", "--json", "1800-06-21" }, json, jsonErr, kontext), ExitOk);
    EXPECT_NE(json.str().find("\"sonne\":{\"aufgang\":\"1800-06-21T03:11:"), std::string::npos) << json.str();

    for (const char* datum : { "0001-01-01", "01.01.1000", "29.12.1899", "2400-01-01", "9999-12-31" }) {
        std::ostringstream o, e;
        EXPECT_EQ(KalenderCli({ "tag", datum }, o, e, kontext), ExitOk) << datum << ": " << e.str();
        const TTagesDaten t = TagesDaten(StandardLand, DatumAusText(datum, MinYear, MaxYear));
        EXPECT_EQ(o.str(), TagText(t)) << datum;
        EXPECT_TRUE(t.Sonne.Rise.Valid && SplitDateTime(t.Sonne.Rise.Time).Day == Trunc(t.Datum)) << datum;
    }
    // Today outside 1900..2399 does not stop tag either.
    kontext.Heute = EncodeDate(1850, 3, 21);
    std::ostringstream o, e;
    EXPECT_EQ(KalenderCli({ "tag" }, o, e, kontext), ExitOk) << e.str();
    EXPECT_NE(o.str().find("Donnerstag, 21. März 1850\n80. Tag im Jahr"), std::string::npos) << o.str();
}

// tag answers with the window's calendar: the same day, state and place give
// the same texts and the same raw values (the calendar holds its place in
// single precision, west positive).
TEST(KalenderCli, TagIsTheCalendarsDay)
{
    struct Case {
        TDEBundesland land;
        int y, m, d;
        std::optional<TStandort> ort;
    };
    const Case cases[] = {
        { TDEBundesland::NW, 2000, 6, 21, std::nullopt },
        { TDEBundesland::BY, 2025, 8, 15, std::nullopt },
        { TDEBundesland::SN, 2026, 3, 29, std::nullopt }, // the change to summer time
        { TDEBundesland::SH, 2024, 12, 31, std::nullopt },
        { TDEBundesland::BY, 2025, 12, 21, TStandort { "Oberstdorf", 47.41, 10.28, TDEBundesland::BY } },
        { TDEBundesland::HB, 1850, 2, 14, TStandort { "", 53.08, 8.81, std::nullopt } },
    };
    TCalendarModel kalender;
    for (const Case& c : cases) {
        const TDateTime datum = EncodeDate(c.y, c.m, c.d);
        const TGermanState land = GermanStateOf(c.land);
        kalender.SetGermanState(land);
        kalender.SetLatitude(c.ort ? float(c.ort->BreiteNord) : float(StateLatitudes[land]));
        kalender.SetLongitude(c.ort ? float(-c.ort->LaengeOst) : float(StateLongitudes[land]));
        kalender.SetSelectedDate(datum);
        const TTagesDaten t = TagesDaten(c.land, datum, c.ort);
        const std::string what = IsoDatum(datum);
        EXPECT_TRUE(DayTexts(t.Datum, t, t.Mond, t.Sonne) == DayTexts(datum, kalender, kalender.Moon, kalender.Sun))
            << what << ":\n"
            << TagText(t);
        // The JSON's raw values too.
        EXPECT_EQ(t.HolidayCode, kalender.HolidayCode) << what;
        EXPECT_EQ(t.Mond.Rise.Time, kalender.Moon.Rise.Time) << what;
        EXPECT_EQ(t.Sonne.Set.Time, kalender.Sun.Set.Time) << what;
        EXPECT_EQ(t.Mond.DistanceKm, kalender.Moon.DistanceKm) << what;
    }
}

TEST(KalenderCli, JsonTextEscapes)
{
    EXPECT_EQ(JsonText("Buß- und Bettag"), "\"Buß- und Bettag\"");
    EXPECT_EQ(JsonText("a\"b\\c\nd\x01"), "\"a\\\"b\\\\c\\nd\\u0001\"");
}

// On a terminal: holidays bold red, today inverse, no '*' marks; the columns
// stay where the plain overview has them.
TEST(KalenderCli, ColouredOverview)
{
    const TDateTime heute = EncodeDate(2025, 12, 24);
    const std::string farbig = JahresUebersicht(TDEBundesland::NW, 2025, heute, true);
    const std::string schlicht = JahresUebersicht(TDEBundesland::NW, 2025, heute, false);
    EXPECT_NE(farbig.find("\x1b[1;31m 1\x1b[0m  2  3  4  5"), std::string::npos) << "Neujahr";
    EXPECT_NE(farbig.find("\x1b[7m24\x1b[0m \x1b[1;31m25\x1b[0m \x1b[1;31m26\x1b[0m"), std::string::npos);
    EXPECT_NE(schlicht.find("24 25*26*27 28"), std::string::npos);
    EXPECT_EQ(schlicht.find('\x1b'), std::string::npos);

    // Without the escapes and the marks the two grids are the same text.
    auto grid = [](std::string text, bool farbe) {
        text = text.substr(0, text.find("\n\n", text.find("Dezember")));
        std::string out;
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (farbe && text[i] == '\x1b') {
                i = text.find('m', i);
                continue;
            }
            out += !farbe && text[i] == '*' ? ' ' : text[i];
        }
        std::string trimmed;
        std::istringstream in(out);
        for (std::string line; std::getline(in, line);)
            trimmed += line.erase(line.find_last_not_of(' ') + 1) + '\n';
        return trimmed;
    };
    EXPECT_EQ(grid(farbig, true), grid(schlicht, false));
}

// A day given as today is taken at 00:00, as any other day: the Moon's
// distance belongs to that instant and not to the time the program runs.
TEST(KalenderCli, TodayIsTakenAtMidnight)
{
    const TDateTime heute = Date();
    const TTagesDaten t = TagesDaten(TDEBundesland::SN, heute + 0.75);
    EXPECT_EQ(t.Datum, heute);
    const TMoonData mond = CalcMoonData(heute, StateLatitudes[gsSachsen], StateLongitudes[gsSachsen]);
    EXPECT_NEAR(double(t.Mond.DistanceKm), double(mond.DistanceKm), 1.0);
    EXPECT_NEAR(t.LaengeOst, 14.0, 1e-5);

    const TTagesDaten gestern = TagesDaten(TDEBundesland::SN, heute - 1);
    EXPECT_EQ(gestern.Datum, heute - 1);
}

// A year's answers are the same on any day they are asked for: today moved
// through a year, the last days of December included.
TEST(KalenderCli, AnswersDoNotDependOnToday)
{
    const std::vector<std::string> befehle[] = {
        { "feiertage", "2399" },
        { "feiertage", "--land", "BY", "2025" },
        { "jahr", "--json", "2399" },
        { "feiertage", "--ics", "2399" },
        { "arbeitstage", "2399-12-01", "2399-12-31" },
        { "tag", "--json", "2399-12-31" },
    };
    for (const auto& befehl : befehle) {
        std::string erste;
        for (const TDateTime heute : { EncodeDate(2025, 1, 1), EncodeDate(2025, 12, 26), EncodeDate(2026, 12, 31),
                 EncodeDate(2399, 12, 28), EncodeDate(1900, 1, 1) }) {
            TCliKontext kontext;
            kontext.Heute = heute;
            std::ostringstream out, err;
            EXPECT_EQ(KalenderCli(befehl, out, err, kontext), ExitOk)
                << befehl[0] << " on " << DateToStr(heute) << ": " << err.str();
            std::string text = out.str();
            // DTSTAMP is the time of writing.
            for (auto p = text.find("DTSTAMP:"); p != std::string::npos; p = text.find("DTSTAMP:"))
                text.erase(p, text.find('\n', p) + 1 - p);
            if (erste.empty())
                erste = text;
            EXPECT_EQ(text, erste) << befehl[0] << " on " << DateToStr(heute);
        }
    }
}

// The output buffer keeps the first failed write and reports it at the end.
TEST(KalenderCli, FailedWritesAreReported)
{
    const int voll = open("/dev/full", O_WRONLY);
    ASSERT_GE(voll, 0);
    TDateiAusgabe ausgabe(voll);
    std::ostream out(&ausgabe);
    TCliKontext kontext;
    kontext.Heute = EncodeDate(2025, 6, 1);
    std::ostringstream err;
    EXPECT_EQ(AusgabeAbschliessen(KalenderCli({ "jahr" }, out, err, kontext), ausgabe, err), ExitFehler);
    EXPECT_EQ(
        err.str(), "kalender-cli: Ausgabe konnte nicht geschrieben werden: Kein Platz mehr auf dem Datenträger\n");

    int rohr[2];
    ASSERT_EQ(pipe(rohr), 0);
    TDateiAusgabe gut(rohr[1]);
    std::ostream out2(&gut);
    std::ostringstream err2;
    EXPECT_EQ(AusgabeAbschliessen(KalenderCli({ "--version" }, out2, err2, kontext), gut, err2), ExitOk);
    char gelesen[64] = {};
    EXPECT_GT(read(rohr[0], gelesen, sizeof gelesen - 1), 0);
    EXPECT_TRUE(std::string(gelesen).starts_with("kalender-cli ")) << gelesen;
    close(rohr[0]);
    EXPECT_EQ(err2.str(), "");
}

TEST(KalenderCli, EntryPointStatusAndStreams)
{
    TCliKontext kontext;
    kontext.Heute = EncodeDate(2025, 6, 1);
    std::ostringstream out, err;
    EXPECT_EQ(KalenderCli({ "feiertage", "--land", "SH" }, out, err, kontext), ExitOk);
    EXPECT_TRUE(out.str().starts_with("Feiertage von Schleswig Holstein:\n=========\n"));
    EXPECT_NE(out.str().find("01.01.2025 - Neujahr\n"), std::string::npos) << "the year of today by default";
    EXPECT_EQ(err.str(), "");

    std::ostringstream out2, err2;
    EXPECT_EQ(KalenderCli({ "tag", "--json" }, out2, err2, kontext), ExitOk);
    EXPECT_TRUE(out2.str().starts_with("{\"datum\":\"2025-06-01\",\"wochentag\":\"Sonntag\",\"land\":\"NW\""))
        << out2.str();

    kontext.Heute = EncodeDate(2400, 1, 1);
    std::ostringstream out3, err3;
    EXPECT_EQ(KalenderCli({ "jahr" }, out3, err3, kontext), ExitEingabe);
    EXPECT_EQ(err3.str(), "kalender-cli: das laufende Jahr 2400 liegt außerhalb von 1900 bis 2399\n");
    EXPECT_EQ(out3.str(), "");
}

} // namespace
