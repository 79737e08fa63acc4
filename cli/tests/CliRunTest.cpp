// The built program run as a script runs it: output, exit status and
// messages of whole command lines.
#include "CliLauf.h"
#include "Feiertag.h"
#include "HolidayCodes.h"
#include "WZUtils.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <libical/ical.h>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Cuts the text at '\n', so the final newline gives no extra entry: "a\n\nb\n" becomes "a", "" and
// "b", and so does the same text without its last newline. An empty text gives an empty vector.
// Tests that read an element by index therefore check the size or the exit status first. A '\r'
// would stay at the end of its line.
std::vector<std::string> Lines(const std::string& Text)
{
    std::vector<std::string> lines;
    std::istringstream in(Text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// A TFeiertag on the state and year.
struct TKomponente {
    // Fills a component for one state and one year, so that a test can ask IstFeiertag about days
    // of that year and hold the program's answers against it.
    TKomponente(TDEBundesland Land, int Jahr)
    {
        F.SetBundesland(Land);
        F.SetJahr(Jahr);
    }
    TFeiertag F;
};

// The order is that of TDEBundesland: tests cast a state to int to get its code here, and cast an
// index back to the state. SN, for one, must stay at index 12 and TH at 15. An entry moved here
// alone would make them compare one state's output with another state's holidays.
const char* const Codes[]
    = { "BW", "BY", "BE", "BB", "HB", "HH", "HE", "MV", "NI", "NW", "RP", "SL", "SN", "ST", "SH", "TH" };

// feiertage ----------------------------------------------------------------------

// Every golden list of the holiday component's tests (STATE_YEAR.txt),
// SN_2025 among them, printed byte for byte.
TEST(CliRun, FeiertageEqualsTheGoldenLists)
{
    // Counts the lists that were compared. With an empty directory the loop body would not run and
    // the test would pass without having checked a thing; the count and the named file after the
    // loop rule that out.
    int files = 0;
    for (const auto& e : std::filesystem::directory_iterator(KAL_HOLIDAYS_GOLDEN_DIR)) {
        const std::string name = e.path().stem().string(); // "SN_2025"
        // The slices below rely on this form: two letters, one separator, four digits. "SN_2025"
        // gives "SN" and "2025". The assertion comes first because substr(3) throws on a name
        // shorter than three characters. It also means that a file with a name of another length
        // fails the test, so nothing else may be kept in the directory.
        ASSERT_EQ(name.size(), 7U) << name;
        const TLauf lauf = Starte({ "feiertage", "--land", name.substr(0, 2), name.substr(3) });
        EXPECT_EQ(lauf.Status, 0) << name;
        EXPECT_EQ(lauf.Err, "");
        // Compares the whole text at once, line ends included, so a missing last newline counts as
        // a difference too.
        EXPECT_EQ(lauf.Out, ReadFile(e.path())) << name;
        ++files;
    }
    EXPECT_GE(files, 1);
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(KAL_HOLIDAYS_GOLDEN_DIR) / "SN_2025.txt"));
}

// Reads the calendar back with libical instead of comparing text, so the layout of the file may
// change as long as the events stay on the holidays of the state.
TEST(CliRun, FeiertageIcsParsesBack)
{
    // The state is given here in small letters and joined to its option by '='. The other tests
    // mostly write "--land", "SN" as two arguments, so this call also covers the second spelling.
    const TLauf lauf = Starte({ "feiertage", "--ics", "--land=sn", "2025" });
    ASSERT_EQ(lauf.Status, 0) << lauf.Err;
    // The parser hands over a component tree that belongs to the caller; it is released by
    // icalcomponent_free below, after the last event has been read.
    icalcomponent* calendar = icalparser_parse_string(lauf.Out.c_str());
    ASSERT_NE(calendar, nullptr);
    const TKomponente k(TDEBundesland::SN, 2025);
    int events = 0;
    // libical keeps the position of this walk inside the calendar component itself. A second walk
    // over the same calendar within the loop would move that position and upset this one.
    for (icalcomponent* e = icalcomponent_get_first_component(calendar, ICAL_VEVENT_COMPONENT); e;
         e = icalcomponent_get_next_component(calendar, ICAL_VEVENT_COMPONENT)) {
        const icaltimetype t = icalcomponent_get_dtstart(e);
        // An event on a day that is no holiday fails here; a holiday left out shows in the count
        // after the loop. Neither check would do alone: an empty calendar passes this one.
        EXPECT_TRUE(k.F.IstFeiertag(DayNumber(t.year, t.month, t.day))) << t.year << '-' << t.month << '-' << t.day;
        ++events;
    }
    icalcomponent_free(calendar);
    EXPECT_EQ(events, 12); // SN 2025: 9 holidays of all states, Fronleichnam, Reformationstag, Buß- und Bettag
}

// Follows --datei through three targets: a file that can be written, a folder that does not exist
// and a FIFO. The last two must end with status 1, not 2, because the command line itself is in
// order and it is the writing that fails.
TEST(CliRun, FeiertageIcsIntoAFile)
{
    // The process number in the name keeps test programs that run side by side from writing to the
    // same file.
    const auto path = std::filesystem::temp_directory_path() / ("kalender-cli-" + std::to_string(getpid()) + ".ics");
    const TLauf lauf = Starte({ "feiertage", "--ics", "--datei", path.string(), "--land", "BY", "2026" });
    EXPECT_EQ(lauf.Status, 0) << lauf.Err;
    // With --datei the calendar goes to the file, and standard output stays empty.
    EXPECT_EQ(lauf.Out, "");
    const std::string text = ReadFile(path);
    // The content is already in memory, so the file can go before the checks, and a failing check
    // leaves nothing behind in the temporary directory.
    std::filesystem::remove(path);
    // iCalendar ends its lines with CR LF, so the two bytes are part of what is compared, here and
    // in the DTSTART line below.
    EXPECT_TRUE(text.starts_with("BEGIN:VCALENDAR\r\n"));
    // Fronleichnam is 60 days after Easter Sunday: 5 April 2026 plus 60 days is 4 June. VALUE=DATE
    // makes it an event of the whole day without a time or zone.
    EXPECT_NE(text.find("DTSTART;VALUE=DATE:20260604\r\n"), std::string::npos) << "Fronleichnam 2026";

    const TLauf kaputt = Starte({ "feiertage", "--ics", "--datei", "/nicht/da/x.ics" });
    EXPECT_EQ(kaputt.Status, 1);
    EXPECT_EQ(kaputt.Err,
        "kalender-cli: Die Datei „/nicht/da/x.ics“ konnte nicht geschrieben werden: "
        "Der Ordner existiert nicht.\n");

    // A FIFO is no file to replace: nothing written, one message, status 1.
    const auto fifo = std::filesystem::temp_directory_path() / ("kalender-cli-" + std::to_string(getpid()) + ".fifo");
    // mkfifo fails if the name is already taken, so the assertion also makes sure that the test
    // works on a FIFO it has just made.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    // Nobody reads from the FIFO. A plain open for writing would wait for a reader and the test
    // would hang, so the program has to find out what the name is before it opens it.
    const TLauf rohr = Starte({ "feiertage", "--ics", "--datei", fifo.string(), "2026" });
    EXPECT_EQ(rohr.Status, 1);
    EXPECT_EQ(rohr.Err,
        "kalender-cli: Die Datei „" + fifo.string()
            + "“ konnte nicht geschrieben werden: Der Name ist keine gewöhnliche Datei (ein Gerät, eine FIFO oder ein "
              "Socket).\n");
    // The name must still be a FIFO afterwards: writing a temporary file and renaming it over the
    // target would have turned it into an ordinary file.
    EXPECT_TRUE(std::filesystem::is_fifo(fifo));
    std::filesystem::remove(fifo);
}

// arbeitstage --------------------------------------------------------------------

// Spans as the year panel counts them. The whole of 2025: BB and SH both keep
// Reformationstag (Friday 31 October; SH since 2018), so 251 work days each.
TEST(CliRun, ArbeitstageBbAndSh2025)
{
    // In each row Arbeitstage and FreieTage add up to Tage, as 251 + 114 = 365. The 251 are the
    // 261 days from Monday to Friday in 2025 less ten holidays that fall on such days. In the last
    // row the next work day is the 29th, since 25 and 26 December are holidays and a weekend
    // follows.
    struct Case {
        const char* Land;
        // Von and Bis are passed on as typed. The rows mix the ISO form with the German one, with
        // and without leading zeros, and the second span names the same days as the first.
        const char* Von;
        const char* Bis;
        int Arbeitstage, FreieTage, Tage;
        const char* NaechsterArbeitstag;
    };
    // clang-format off
    const Case cases[] = {
        { "BB", "2025-01-01", "2025-12-31", 251, 114, 365, "Freitag 02.01.2026" },
        { "SH", "01.01.2025", "31.12.2025", 251, 114, 365, "Freitag 02.01.2026" },
        { "BB", "1.3.2025",   "2025-03-07",   5,   2,   7, "Montag 10.03.2025" },
        { "BB", "24.12.2025", "24.12.2025",   1,   0,   1, "Montag 29.12.2025" },
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.Land) + ' ' + c.Von + ' ' + c.Bis);
        const TLauf lauf = Starte({ "arbeitstage", "--land", c.Land, c.Von, c.Bis });
        ASSERT_EQ(lauf.Status, 0) << lauf.Err;
        const auto lines = Lines(lauf.Out);
        // The lines are, in this order, state, start, end, work days, free days, days, next work
        // day and next free day. The size is asserted because the checks below read them by index
        // up to 7.
        ASSERT_EQ(lines.size(), 8U) << lauf.Out;
        EXPECT_EQ(lines[3], "Arbeitstage: " + std::to_string(c.Arbeitstage));
        EXPECT_EQ(lines[4], "Freie Tage: " + std::to_string(c.FreieTage));
        EXPECT_EQ(lines[5], "Tage: " + std::to_string(c.Tage));
        EXPECT_EQ(lines[6], std::string("Nächster Arbeitstag: ") + c.NaechsterArbeitstag);

        // The next free day is the component's.
        TFeiertag F;
        // Looks the row's code up in Codes and turns the index into the enumeration value. The
        // comparison goes through string_view because two char pointers would be compared by
        // address. The result is dereferenced unchecked, so a new row has to use a code that
        // stands in Codes.
        F.SetBundesland(*[&] {
            for (int i = 0; i < 16; ++i)
                if (std::string_view(Codes[i]) == c.Land)
                    return std::optional(static_cast<TDEBundesland>(i));
            return std::optional<TDEBundesland>();
        }());
        // A second run with the same span, so that the text and the JSON are held against the same
        // expected numbers.
        const nlohmann::json json
            = nlohmann::json::parse(Starte({ "arbeitstage", "--json", "--land", c.Land, c.Von, c.Bis }).Out);
        EXPECT_EQ(json.at("arbeitstage").get<int>(), c.Arbeitstage);
        EXPECT_EQ(json.at("freie_tage").get<int>(), c.FreieTage);
        EXPECT_EQ(json.at("tage").get<int>(), c.Tage);
        EXPECT_EQ(json.at("land").get<std::string>(), c.Land);
        // The printed lines end in the date as dd.mm.yyyy, so their last ten characters are the
        // date: "Startdatum: Mittwoch 01.01.2025" gives "01.01.2025". The component is thus asked
        // about the span the program says it counted, not about the one typed in.
        F.SetStartdatum(StrToDate(lines[1].substr(lines[1].size() - 10)));
        F.SetEnddatum(StrToDate(lines[2].substr(lines[2].size() - 10)));
        EXPECT_EQ(lines[7], "Nächster freier Tag: " + FormatDateTime("dddd dd.MM.yyyy", F.NaechsterFreierTag()));
        EXPECT_EQ(
            json.at("naechster_freier_tag").get<std::string>(), FormatDateTime("yyyy-mm-dd", F.NaechsterFreierTag()));
        // Closes the circle: the table, the program and the component must give one and the same
        // number of work days.
        EXPECT_EQ(F.Arbeitstage(), c.Arbeitstage);
    }
}

// tag ------------------------------------------------------------------------------

// Seconds of the day of "hh:mm:ss".
[[nodiscard]] int Seconds(const std::string& Text)
{
    // Works by fixed positions, so the hour needs its leading zero, and what follows the seconds
    // is ignored: "05:12:03 h" gives 5 * 3600 + 12 * 60 + 3 = 18723. std::stoi throws on text that
    // is no number, for instance the dash shown for a missing event.
    return std::stoi(Text.substr(0, 2)) * 3600 + std::stoi(Text.substr(3, 2)) * 60 + std::stoi(Text.substr(6, 2));
}

// 21 June 2000 in NW (51.6 N, 7.5 E), German summer time (UT + 2 h). The
// reference instants are astronomy-engine 2.1.19 (Sun centre at -0.8333 deg,
// Moon upper limb with 34' refraction, topocentric), turned into civil time;
// the tolerance is the stated accuracy of the rise/set computation (Sun
// about 10 s, Moon within 1 min) plus the truncated second of the label.
TEST(CliRun, TagAgainstCivilTimeReference)
{
    const TLauf lauf = Starte({ "tag", "--land", "NW", "21.06.2000" });
    ASSERT_EQ(lauf.Status, 0) << lauf.Err;
    const auto lines = Lines(lauf.Out);
    // Returns what follows the prefix in the first line that starts with it. The label has to be
    // given with its colon and blank, or these would stay in the value.
    auto line = [&](const std::string& prefix) -> std::string {
        for (const std::string& l : lines)
            if (l.starts_with(prefix))
                return l.substr(prefix.size());
        ADD_FAILURE() << "no line " << prefix << " in\n" << lauf.Out;
        // The stand-by value has the form of a time, so callers that cut it up or pass it to
        // Seconds do not throw. The test has already been marked as failed by then and goes on to
        // the remaining labels.
        return "00:00:00 h";
    };
    struct Case {
        const char* Label;
        // Sunrise, for example, is 5 * 3600 + 12 * 60 + 3.63 = 18723.63. The program prints whole
        // seconds, so a label of 05:12:03 would count as 0.63 s early.
        double Reference; // seconds of the civil day
        // One second for the cut-off fraction is added to the accuracy of the computation: 10 + 1
        // for the Sun, 60 + 1 for the Moon.
        double Tolerance; // s
    };
    // clang-format off
    const Case cases[] = {
        { "Sonnenaufgang: ",     5 * 3600 + 12 * 60 +  3.63, 11 },
        { "Sonnenhöchststand: ", 13 * 3600 + 31 * 60 + 48.70, 11 },
        { "Sonnenuntergang: ",   21 * 3600 + 51 * 60 + 32.92, 11 },
        { "Mondaufgang: ",       0 * 3600 + 17 * 60 + 23.70, 61 },
        { "Mondhöchststand: ",   4 * 3600 + 45 * 60 + 34.73, 61 },
        { "Monduntergang: ",     9 * 3600 + 19 * 60 + 50.36, 61 },
    };
    // clang-format on
    for (const Case& c : cases) {
        const std::string text = line(c.Label);
        // Has to come before Seconds, which would throw on a dash or a shorter time. As an
        // assertion it ends the test with the label and the text found.
        ASSERT_TRUE(std::regex_match(text, std::regex(R"(\d\d:\d\d:\d\d h)"))) << c.Label << text;
        const int actual = Seconds(text);
        EXPECT_NEAR(actual, c.Reference, c.Tolerance)
            << c.Label << " expected " << c.Reference << " s, got " << text << ", off " << actual - c.Reference << " s";
    }
    EXPECT_EQ(lines[1], "Mittwoch, 21. Juni 2000");
    // 31 + 29 + 31 + 30 + 31 days up to the end of May and 21 in June make 173; 2000 is a leap
    // year.
    EXPECT_EQ(lines[2], "173. Tag im Jahr");
    // The ISO weeks of 2000 begin on Monday 3 January. Day 173 lies 170 days later, that is 24
    // whole weeks and two days, so it falls in week 25.
    EXPECT_EQ(lines[3], "25. Woche im Jahr");
    EXPECT_EQ(line("Sternzeichen: "), std::string(ZodiacNames[std::size_t(GetZodiacIndex(EncodeDate(2000, 6, 21)))]));
    EXPECT_EQ(line("Jahreszeit: "), "Sommer");
    EXPECT_EQ(line("Mondphase: "), "Abnehmender Mond"); // full moon was on 17 June
    // The distances belong to the instant of the day number, 0h UT; astronomy-engine
    // 2.1.19 (GeoVector, GeoMoon) gives 152 029 547 km and 403 706 km there. The
    // tolerances are those of the low-accuracy solar theory (2e-5 AU) and of the
    // truncated lunar series (50 km).
    EXPECT_EQ(line("Entfernung zur Sonne: "), "152,03 mio km");
    // Checks the form alone; the value is held against the reference further down, where the JSON
    // gives it as a number.
    EXPECT_TRUE(std::regex_match(line("Entfernung zum Mond: "), std::regex(R"(\d{3}\.\d{3} km)")));

    // The JSON holds the same instants in UT and the same distances.
    const TLauf json = Starte({ "tag", "--json", "--land", "NW", "2000-06-21" });
    ASSERT_EQ(json.Status, 0) << json.Err;
    const nlohmann::json v = nlohmann::json::parse(json.Out);
    // The UT instants below follow from this offset. It is a whole number of hours, so minutes and
    // seconds can be taken over from the text unchanged.
    EXPECT_EQ(v.at("utc_offset_stunden").get<int>(), 2);
    // 05:12 in summer time is 03:12 UT. The slice from position 3 takes "mm:ss" out of the printed
    // time, so the hour and the date are the fixed part of the expectation.
    EXPECT_EQ(
        v.at("sonne").at("aufgang").get<std::string>(), "2000-06-21T03:" + line("Sonnenaufgang: ").substr(3, 5) + "Z");
    // Moonrise at 00:17 civil time is 22:17 UT on the day before, so the date has to change
    // together with the hour. An event put on the civil date with a shifted hour would fail here.
    EXPECT_EQ(
        v.at("mond").at("aufgang").get<std::string>(), "2000-06-20T22:" + line("Mondaufgang: ").substr(3, 5) + "Z");
    EXPECT_EQ(
        v.at("mond").at("untergang").get<std::string>(), "2000-06-21T07:" + line("Monduntergang: ").substr(3, 5) + "Z");
    // The JSON carries the distance with its fraction. Rounded to whole kilometres and grouped
    // like the text, it must give the printed line.
    EXPECT_EQ(FloatToStrF(v.at("mond").at("entfernung_km").get<double>(), TFloatFormat::ffNumber, 8, 0) + " km",
        line("Entfernung zum Mond: "));
    // 2e-5 of an astronomical unit, about 149.6 million km, is roughly 2992 km; hence the 3000.
    EXPECT_NEAR(v.at("sonne").at("entfernung_km").get<double>(), 152029547.1, 3000.0);
    EXPECT_NEAR(v.at("mond").at("entfernung_km").get<double>(), 403705.8, 50.0);
    EXPECT_EQ(v.at("code").get<int>(), -22);
    EXPECT_EQ(v.at("name").get<std::string>(), "Sommmeranfang");
    EXPECT_EQ(v.at("sternzeichen_name").get<std::string>(), line("Sternzeichen: "));
    // Without --ort or coordinates the state supplies the point on the map. These are the
    // coordinates for which the reference times above hold.
    EXPECT_NEAR(v.at("breite_nord").get<double>(), 51.6, 1e-4);
    EXPECT_NEAR(v.at("laenge_ost").get<double>(), 7.5, 1e-4);
}

// A moon event that falls on no hour of the day is JSON null where the text
// shows a dash: the three such days of January 2000 in Nordrhein-Westfalen.
TEST(CliRun, TagJsonNullForAMissingMoonEvent)
{
    // A row joins the three names of one event: its date, its key in the JSON object and its label
    // in the text.
    struct Case {
        const char* Datum;
        const char* Ereignis;
        const char* Zeile;
    };
    // The Moon reaches the same position about 50 minutes later from day to day. Roughly once a
    // month an event therefore slips past midnight and leaves a calendar day without it, on
    // different days for rising, transit and setting.
    const Case cases[] = { { "2000-01-13", "untergang", "Monduntergang: " },
        { "2000-01-20", "hoechststand", "Mondhöchststand: " }, { "2000-01-27", "aufgang", "Mondaufgang: " } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Datum);
        const TLauf json = Starte({ "tag", "--json", "--land", "NW", c.Datum });
        ASSERT_EQ(json.Status, 0) << json.Err;
        const nlohmann::json v = nlohmann::json::parse(json.Out);
        // at() throws when the key is absent, so the key has to be there and hold null; leaving it
        // out is not enough.
        EXPECT_TRUE(v.at("mond").at(c.Ereignis).is_null()) << v.at("mond");
        // The Sun rises on these days as on others, so null must stay confined to the event of the
        // Moon that is missing.
        EXPECT_TRUE(v.at("sonne").at("aufgang").is_string());
        const TLauf text = Starte({ "tag", "--land", "NW", c.Datum });
        // The newline after the dash is part of the search: nothing may follow the dash on its
        // line.
        EXPECT_NE(text.Out.find(std::string(c.Zeile) + "—\n"), std::string::npos) << text.Out;
    }
}

// tag with a place of one's own -----------------------------------------------------

// The value of the first line starting with Prefix.
std::string Zeile(const TLauf& Lauf, const std::string& Prefix)
{
    // The vector returned by Lines lives until the loop ends, so the reference into it is valid,
    // and the returned substring is a copy.
    for (const std::string& l : Lines(Lauf.Out))
        if (l.starts_with(Prefix))
            return l.substr(Prefix.size());
    ADD_FAILURE() << "no line " << Prefix << " in\n" << Lauf.Out;
    // As in the test above, a value in the form of a time, so that Seconds can read it after the
    // failure has been recorded.
    return "00:00:00 h";
}

// Checks where the times are computed and whose holidays apply, two things that --ort settles
// together and --land can take apart again.
TEST(CliRun, TagAtAPlaceOrCoordinates)
{
    struct Case {
        std::vector<std::string> Args;
        const char* Header;
        // For Oberstdorf the sunrise is 8 * 3600 + 3 * 60 + 28.9 = 29008.9. The third row gives
        // that town's coordinates instead of its name, once with a decimal comma and once with a
        // point, and so expects the same times; with neither place nor state given, the holidays
        // are those of Nordrhein-Westfalen.
        double Sunrise, Sunset, Moonrise; // seconds of the civil day 21.12.2025
    };
    // astronomy-engine 2.1.19 (SearchAltitude at -0.8333 deg, SearchRiseSet),
    // at the gazetteer's coordinates; within a minute.
    // clang-format off
    const Case cases[] = {
        { { "--ort", "Oberstdorf" },                   "Oberstdorf (47,41° N, 10,28° O), Feiertage: Bayern",
          8 * 3600 + 3 * 60 + 28.9, 16 * 3600 + 30 * 60 + 37.2, 9 * 3600 + 35 * 60 + 51.8 },
        { { "--ort", "list" },                          "List (55,02° N, 8,43° O), Feiertage: Schleswig Holstein",
          8 * 3600 + 49 * 60 + 34.2, 15 * 3600 + 59 * 60 + 19.2, 10 * 3600 + 36 * 60 + 49.9 },
        { { "--breite", "47,40724", "--laenge", "10.27939" }, "47,41° N, 10,28° O, Feiertage: Nordrhein-Westfalen",
          8 * 3600 + 3 * 60 + 28.9, 16 * 3600 + 30 * 60 + 37.2, 9 * 3600 + 35 * 60 + 51.8 },
    };
    // clang-format on
    for (const Case& c : cases) {
        // The date comes before the options here, while other calls put it last; both orders have
        // to work.
        std::vector<std::string> args { "tag", "21.12.2025" };
        args.insert(args.end(), c.Args.begin(), c.Args.end());
        const TLauf lauf = Starte(args);
        ASSERT_EQ(lauf.Status, 0) << lauf.Err;
        EXPECT_EQ(Lines(lauf.Out)[0], c.Header);
        EXPECT_NEAR(Seconds(Zeile(lauf, "Sonnenaufgang: ")), c.Sunrise, 60) << c.Header;
        EXPECT_NEAR(Seconds(Zeile(lauf, "Sonnenuntergang: ")), c.Sunset, 60) << c.Header;
        EXPECT_NEAR(Seconds(Zeile(lauf, "Mondaufgang: ")), c.Moonrise, 60) << c.Header;
    }

    // --ort without --land takes the place's state for the holidays, with
    // --land that state; the JSON names the place.
    const TLauf bayern = Starte({ "tag", "--json", "--ort", "Berchtesgaden", "06.01.2026" });
    ASSERT_EQ(bayern.Status, 0) << bayern.Err;
    const nlohmann::json v = nlohmann::json::parse(bayern.Out);
    EXPECT_EQ(v["land"], "BY");
    EXPECT_EQ(v["ort"], "Berchtesgaden");
    EXPECT_EQ(v["ist_feiertag"], true);
    EXPECT_NEAR(v["breite_nord"].get<double>(), 47.6324, 1e-4);
    EXPECT_NEAR(v["laenge_ost"].get<double>(), 13.0019, 1e-4);
    const TLauf nrw = Starte({ "tag", "--json", "--ort", "Berchtesgaden", "--land", "NW", "06.01.2026" });
    ASSERT_EQ(nrw.Status, 0) << nrw.Err;
    const nlohmann::json w = nlohmann::json::parse(nrw.Out);
    EXPECT_EQ(w["land"], "NW");
    EXPECT_EQ(w["ist_feiertag"], false);
    // Changing the state changes the holidays alone. Sunrise comes from the place and must be the
    // same string in both answers.
    EXPECT_EQ(w["sonne"]["aufgang"], v["sonne"]["aufgang"]);
    // Without a place of its own the day names none.
    EXPECT_TRUE(nlohmann::json::parse(Starte({ "tag", "--json", "06.01.2026" }).Out)["ort"].is_null());
}

// Takes the list of an ambiguous name at its word: what the message offers is fed back to the
// program, and each offer must lead to one place.
TEST(CliRun, AmbiguousPlaceListsCandidatesThatAreAccepted)
{
    const TLauf lauf = Starte({ "tag", "--ort", "Neukirchen", "2026-01-06" });
    EXPECT_EQ(lauf.Status, 2);
    EXPECT_EQ(lauf.Out, "");
    const auto lines = Lines(lauf.Err);
    // One heading and at least seven places. The assertion also covers lines[0], which is read
    // next.
    ASSERT_GE(lines.size(), 8U) << lauf.Err;
    // The match keeps iterators into lines[0], not a copy, so that string has to live on unchanged
    // until count[1] has been read.
    std::smatch count;
    ASSERT_TRUE(std::regex_match(
        lines[0], count, std::regex("kalender-cli: den Ort „Neukirchen“ gibt es (\\d+)-mal; bitte einen davon als --ort angeben:")))
        << lines[0];
    // The number in the heading must be the number of lines that follow it; with seven candidates
    // there are eight lines and the heading says 7.
    EXPECT_EQ(count[1].str(), std::to_string(lines.size() - 1));
    for (std::size_t i = 1; i < lines.size(); ++i) {
        ASSERT_TRUE(lines[i].starts_with("  Neukirchen (")) << lines[i];
        // Removes the two blanks of the indentation. The rest, name and bracket together, goes to
        // the program as one argument, just as a user would copy it.
        const std::string candidate = lines[i].substr(2);
        const TLauf one = Starte({ "tag", "--ort", candidate, "2026-01-06" });
        EXPECT_EQ(one.Status, 0) << candidate << ": " << one.Err;
        EXPECT_TRUE(Lines(one.Out)[0].starts_with("Neukirchen (")) << candidate << ": " << one.Out;
    }
}

TEST(CliRun, BadPlaceGivesStatus2)
{
    struct Case {
        std::vector<std::string> Args;
        // The beginning of the message after "kalender-cli: ". What follows it is left open, so a
        // list of similar names may go on.
        const char* Message;
    };
    // clang-format off
    const Case cases[] = {
        { { "tag", "--ort", "Oberstorf" },  "unbekannter Ort „Oberstorf“; ähnliche Namen: Oberstdorf" },
        { { "tag", "--ort", "Muenchn" },    "unbekannter Ort „Muenchn“; ähnliche Namen: München" },
        { { "tag", "--ort" },               "der Option --ort fehlt ihr Wert" },
        { { "tag", "--breite", "47" },      "zu --breite fehlt --laenge" },
        { { "tag", "--laenge", "10" },      "zu --laenge fehlt --breite" },
        { { "tag", "--ort", "List", "--breite", "1", "--laenge", "2" }, "--ort oder --breite/--laenge, nicht beides" },
        { { "tag", "--breite", "70", "--laenge", "10" },   "Breiten jenseits von 60° Nord oder Süd werden nicht berechnet" },
        { { "tag", "--breite", "-91", "--laenge", "10" },  "Die Breite muss zwischen -90° und 90° liegen" },
        { { "tag", "--breite", "47", "--laenge", "180,5" }, "Die Länge muss zwischen -180° und 180° liegen" },
        { { "tag", "--breite", "abc", "--laenge", "10" },  "„abc“ ist keine Gradzahl" },
        { { "tag", "--breite", "10 O", "--laenge", "10" }, "„10 O“ ist eine Länge, keine Breite." },
        { { "jahr", "--ort", "List" },      "unbekannte Option „--ort“ für jahr (kalender-cli jahr --help zeigt die Optionen)" },
    };
    // clang-format on
    for (const Case& c : cases) {
        const TLauf lauf = Starte(c.Args);
        EXPECT_EQ(lauf.Status, 2) << c.Message;
        EXPECT_EQ(lauf.Out, "") << c.Message;
        // Compares the beginning, unlike the test of bad input further down, which compares the
        // complete line. The next check still holds the message to one line.
        EXPECT_TRUE(lauf.Err.starts_with(std::string("kalender-cli: ") + c.Message)) << lauf.Err;
        EXPECT_EQ(Lines(lauf.Err).size(), 1U) << lauf.Err;
    }
}

// jahr ------------------------------------------------------------------------------

TEST(CliRun, JahrJsonAgreesWithTheComponentEveryDay)
{
    // The rows take in the leap years 2020 and 2024, with 366 days to compare, and 2399, the last
    // year the program accepts. Berlin kept 8 May 2020 as a single holiday, a day that no yearly
    // rule yields.
    struct Case {
        TDEBundesland Land;
        int Jahr;
    };
    const Case cases[] = { { TDEBundesland::SN, 2025 }, { TDEBundesland::BY, 2024 }, { TDEBundesland::BE, 2020 },
        { TDEBundesland::NW, 1990 }, { TDEBundesland::TH, 2399 } };
    for (const Case& c : cases) {
        const std::string code = Codes[static_cast<int>(c.Land)];
        SCOPED_TRACE(code + ' ' + std::to_string(c.Jahr));
        const TLauf lauf = Starte({ "jahr", "--json", "--land", code, std::to_string(c.Jahr) });
        ASSERT_EQ(lauf.Status, 0) << lauf.Err;
        const nlohmann::json v = nlohmann::json::parse(lauf.Out);
        EXPECT_EQ(v.at("jahr").get<int>(), c.Jahr);
        EXPECT_EQ(v.at("land").get<std::string>(), code);
        EXPECT_EQ(v.at("bundesland").get<std::string>(), BundeslandNamen[static_cast<std::size_t>(c.Land)]);
        const nlohmann::json& tage = v.at("tage");
        ASSERT_TRUE(tage.is_array());
        // The loop below takes entry i as day i of the year, so the number of entries has to be
        // right before the entries are compared.
        ASSERT_EQ(tage.size(), IsLeapYear(c.Jahr) ? 366U : 365U);
        const TKomponente k(c.Land, c.Jahr);
        // The cast works because both enumerations list the states in the same order; a change to
        // one has to be made in the other.
        const auto staat = static_cast<TGermanState>(c.Land);
        int feiertage = 0;
        for (std::size_t i = 0; i < tage.size(); ++i) {
            const nlohmann::json& t = tage[i];
            // TDateTime counts in days, so adding i goes i days on from 1 January: i = 59 is 29
            // February in 2024 and 1 March in 2025.
            const TDateTime d = EncodeDate(c.Jahr, 1, 1) + double(i);
            const std::string datum = FormatDateTime("yyyy-mm-dd", d);
            // Ends the test at the first wrong date. With one day left out or doubled, the later
            // entries would be compared with the wrong day and bury the cause under hundreds of
            // failures.
            ASSERT_EQ(t.at("datum").get<std::string>(), datum);
            EXPECT_EQ(t.at("ist_feiertag").get<bool>(), k.F.IstFeiertag(d)) << datum;
            EXPECT_EQ(t.at("tag_im_jahr").get<int>(), DayOfTheYear(d)) << datum;
            EXPECT_EQ(t.at("kw").get<int>(), WeekOfTheYear(d)) << datum;
            EXPECT_EQ(t.at("wochentag").get<std::string>(), LongDayName(DayOfWeek(d))) << datum;
            // DayOfWeek starts with Sunday as 1, ISO with Monday as 1. Monday: (2 + 5) % 7 + 1 =
            // 1; Sunday: (1 + 5) % 7 + 1 = 7.
            EXPECT_EQ(t.at("iso_wochentag").get<int>(), (DayOfWeek(d) + 5) % 7 + 1) << datum;
            // A positive code alone does not make a public holiday; IsStatutoryHolidayCode must
            // also accept it for this state and date. That is why the comparison below needs both
            // conditions.
            const int hc = t.at("code").get<int>();
            EXPECT_EQ(t.at("name").get<std::string>(), HolidayCodeName(hc)) << datum;
            // The grid's code and the component's test name the same public holidays.
            EXPECT_EQ(t.at("ist_feiertag").get<bool>(), hc > 0 && IsStatutoryHolidayCode(hc, staat, d))
                << datum << ' ' << hc;
            EXPECT_EQ(t.at("regional").get<bool>(), IsRegionalHolidayCode(hc, staat, d)) << datum;
            EXPECT_GE(t.at("jahreszeit").get<int>(), 0);
            EXPECT_LE(t.at("jahreszeit").get<int>(), 3);
            EXPECT_EQ(t.at("sternzeichen").get<int>(), GetZodiacIndex(d)) << datum;
            feiertage += t.at("ist_feiertag").get<bool>() ? 1 : 0;
        }
        // Compares the year's sum with the list of holidays, so the days flagged in the grid and
        // the entries of the list must be equal in number.
        EXPECT_EQ(feiertage, static_cast<int>(HolidaysOfYear(c.Land, c.Jahr).size()));
    }
}

// The plain overview (standard output is a file here): no escape sequences;
// every day sits under its weekday and beside its ISO week, and carries '*'
// exactly when the component calls it a holiday.
TEST(CliRun, JahrOverviewMarksTheComponentsHolidays)
{
    const int jahr = 2025;
    const TLauf lauf = Starte({ "jahr", "--land", "BW", std::to_string(jahr) });
    ASSERT_EQ(lauf.Status, 0) << lauf.Err;
    EXPECT_EQ(lauf.Out.find('\x1b'), std::string::npos);
    const auto lines = Lines(lauf.Out);
    const TKomponente k(TDEBundesland::BW, jahr);
    int tage = 0;
    int sterne = 0;
    std::size_t z = 1;
    // The year is printed as four rows of three months side by side. z runs on through the lines
    // and is not reset, so each row is looked for below the one before.
    for (int reihe = 0; reihe < 4; ++reihe) {
        while (z < lines.size() && !lines[z].starts_with("KW Mo"))
            ++z;
        // Without a heading the cells could not be read; the assertion names the missing row here
        // instead of leaving it to the day count at the end.
        ASSERT_LT(z, lines.size());
        // Steps over the heading and reads week lines up to the empty line or the end of the
        // output. A row may therefore have as many week lines as its longest month needs.
        for (++z; z < lines.size() && !lines[z].empty(); ++z) {
            // A line may end before the third month does, and substr throws when it starts past
            // the end. The last cell begins at 2 * 25 + 3 + 6 * 3 = 71 and ends before 74, so 80
            // blanks are enough even for a very short line.
            const std::string l = lines[z] + std::string(80, ' ');
            for (int block = 0; block < 3; ++block) {
                // In row 2, block 1 this is 2 * 3 + 1 + 1 = 8, August.
                const int monat = reihe * 3 + block + 1;
                const std::string kw = l.substr(std::size_t(block * 25), 2);
                for (int spalte = 0; spalte < 7; ++spalte) {
                    // A month is 25 characters wide: two for the week and one blank, then seven
                    // cells of three, then one blank. A cell holds two places for the day and one
                    // for the mark. Sunday of the middle month begins at 25 + 3 + 18 = 46.
                    const std::string zelle = l.substr(std::size_t(block * 25 + 3 + spalte * 3), 3);
                    // Blank cells lie before the first or after the last day of a month. Skipping
                    // them also keeps std::stoi from text without a digit, and the week number is
                    // not read for a month that has no day in this line.
                    if (zelle.substr(0, 2) == "  ")
                        continue;
                    // std::stoi passes over the leading blank, so " 5" is read as 5.
                    const TDateTime d = EncodeDate(jahr, monat, std::stoi(zelle.substr(0, 2)));
                    const std::string datum = FormatDateTime("dd.MM.yyyy", d);
                    EXPECT_EQ((DayOfWeek(d) + 5) % 7, spalte) << datum;
                    EXPECT_EQ(std::stoi(kw), WeekOfTheYear(d)) << datum;
                    // Both directions are tested: a holiday without its star fails, and so does a
                    // star on another day.
                    EXPECT_EQ(zelle[2] == '*', k.F.IstFeiertag(d)) << datum;
                    ++tage;
                    sterne += zelle[2] == '*';
                }
            }
        }
    }
    // The checks in the loop see the days that were printed; only this sum notices one that was
    // left out.
    EXPECT_EQ(tage, 365);
    EXPECT_EQ(sterne, static_cast<int>(HolidaysOfYear(TDEBundesland::BW, jahr).size()));
    // The list of names stands apart from the month grid. The newlines at both ends make this a
    // search for the complete line, and 19 June 2025 is a holiday in Baden-Württemberg.
    EXPECT_NE(lauf.Out.find("\nDo 19.06.2025  Fronleichnam\n"), std::string::npos);
}

// Bad input, help and version -------------------------------------------------------

TEST(CliRun, BadInputGivesStatus2AndOneGermanLine)
{
    // Among the rows are values that look right and are not: 29 February in a year that is no leap
    // year, 31 April, month 13 and a year of two digits. A well-formed year outside 1900 to 2399
    // gets a message of its own, different from that for a malformed one.
    struct Case {
        std::vector<std::string> Args;
        const char* Message; // the line without "kalender-cli: " and the newline
    };
    // clang-format off
    const Case cases[] = {
        { {}, "kein Befehl angegeben (kalender-cli --help zeigt die Befehle)" },
        { { "monat" }, "unbekannter Befehl „monat“ (jahr, feiertage, arbeitstage, brueckentage, tag, termine, termin, erinnerungen, konto, abo oder sync)" },
        { { "--farbe" }, "unbekannte Option „--farbe“ (kalender-cli --help zeigt die Optionen)" },
        { { "jahr", "--land", "XX" }, "unbekanntes Bundesland „XX“ (erlaubt: BW, BY, BE, BB, HB, HH, HE, MV, NI, NW, RP, SL, SN, ST, SH, TH)" },
        { { "tag", "--land=Sachsen" }, "unbekanntes Bundesland „Sachsen“ (erlaubt: BW, BY, BE, BB, HB, HH, HE, MV, NI, NW, RP, SL, SN, ST, SH, TH)" },
        { { "jahr", "--land" }, "der Option --land fehlt ihr Wert" },
        { { "jahr", "1899" }, "das Jahr 1899 liegt außerhalb von 1900 bis 2399" },
        { { "feiertage", "2400" }, "das Jahr 2400 liegt außerhalb von 1900 bis 2399" },
        { { "feiertage", "--ics", "20x5" }, "ungültiges Jahr „20x5“ (erwartet z. B. 2025)" },
        { { "jahr", "2025", "2026" }, "zu viele Angaben für jahr: „2026“" },
        { { "jahr", "--ics" }, "unbekannte Option „--ics“ für jahr (kalender-cli jahr --help zeigt die Optionen)" },
        { { "feiertage", "--json" }, "unbekannte Option „--json“ für feiertage (kalender-cli feiertage --help zeigt die Optionen)" },
        { { "tag", "-x" }, "unbekannte Option „-x“ für tag (kalender-cli tag --help zeigt die Optionen)" },
        { { "feiertage", "--datei", "x.ics" }, "--datei gilt nur zusammen mit --ics" },
        { { "feiertage", "--ics", "--datei=" }, "der Option --datei fehlt der Dateiname" },
        { { "tag", "2025-02-29" }, "ungültiges Datum „2025-02-29“ (erwartet z. B. 2025-12-24 oder 24.12.2025)" },
        { { "tag", "31.04.2025" }, "ungültiges Datum „31.04.2025“ (erwartet z. B. 2025-12-24 oder 24.12.2025)" },
        { { "tag", "2025-13-01" }, "ungültiges Datum „2025-13-01“ (erwartet z. B. 2025-12-24 oder 24.12.2025)" },
        { { "tag", "24.12.25" }, "ungültiges Datum „24.12.25“ (erwartet z. B. 2025-12-24 oder 24.12.2025)" },
        { { "tag", "morgen" }, "ungültiges Datum „morgen“ (erwartet z. B. 2025-12-24 oder 24.12.2025)" },
        { { "tag", "0000-01-01" }, "ungültiges Datum „0000-01-01“ (erwartet z. B. 2025-12-24 oder 24.12.2025)" },
        { { "arbeitstage", "2399-12-01", "2400-01-01" }, "das Datum „2400-01-01“ liegt außerhalb der Jahre 1900 bis 2399" },
        { { "arbeitstage", "2025-01-01" }, "arbeitstage braucht zwei Daten: VON BIS (z. B. 2025-01-01 2025-12-31)" },
        { { "arbeitstage", "2025-01-02", "2025-01-01" }, "das Enddatum 01.01.2025 liegt vor dem Startdatum 02.01.2025" },
        { { "arbeitstage", "1899-12-31", "1900-01-31" }, "das Datum „1899-12-31“ liegt außerhalb der Jahre 1900 bis 2399" },
        { { "arbeitstage", "--monate", "2025-01-02", "2025-01-01" }, "das Enddatum 01.01.2025 liegt vor dem Startdatum 02.01.2025" },
        { { "arbeitstage", "--monate", "--halbtage", "2", "2025-01-01", "2025-12-31" }, "ungültiger Wert „2“ für --halbtage (erlaubt: 1, 0.5 oder 0)" },
        { { "arbeitstage", "--monate", "--halbtage=halb", "2025-01-01", "2025-12-31" }, "ungültiger Wert „halb“ für --halbtage (erlaubt: 1, 0.5 oder 0)" },
        { { "arbeitstage", "--halbtage", "0.5", "2025-01-01", "2025-12-31" }, "--halbtage gilt nur zusammen mit --monate" },
        { { "tag", "--monate" }, "unbekannte Option „--monate“ für tag (kalender-cli tag --help zeigt die Optionen)" },
        { { "brueckentage", "2400" }, "das Jahr 2400 liegt außerhalb von 1900 bis 2399" },
        { { "brueckentage", "2025", "2026" }, "zu viele Angaben für brueckentage: „2026“" },
        { { "brueckentage", "--land", "DE", "2025" }, "unbekanntes Bundesland „DE“ (erlaubt: BW, BY, BE, BB, HB, HH, HE, MV, NI, NW, RP, SL, SN, ST, SH, TH)" },
    };
    // clang-format on
    for (const Case& c : cases) {
        // Puts the arguments in one string so that a failure names the command line; for the call
        // without arguments it stays empty.
        std::string shown;
        for (const std::string& a : c.Args)
            shown += a + ' ';
        const TLauf lauf = Starte(c.Args);
        EXPECT_EQ(lauf.Status, 2) << shown;
        EXPECT_EQ(lauf.Out, "") << shown;
        // Equality of the whole error stream: a second line, a hint or a missing newline fails the
        // test.
        EXPECT_EQ(lauf.Err, std::string("kalender-cli: ") + c.Message + '\n') << shown;
    }
}

// A write that fails (here: the device is full) is no success: one German
// line on the error stream and status 1, for every kind of output.
TEST(CliRun, FailedWriteToStandardOutputGivesStatus1)
{
    // Some of these calls give no date and so speak of today. That does no harm here, since the
    // output is lost and just the message is compared.
    const std::vector<std::string> cases[] = {
        { "feiertage", "2025" },
        { "jahr" },
        { "jahr", "--json", "2025" },
        { "tag", "2025-06-21" },
        { "tag", "--json" },
        { "arbeitstage", "2025-01-01", "2025-12-31" },
        { "feiertage", "--ics", "2025" },
        { "--help" },
        { "--version" },
    };
    for (const auto& args : cases) {
        // The second argument makes the device the program's standard output. On Linux, writing to
        // /dev/full fails as if the disk were full. A text as short as the version may sit in a
        // buffer until the end, so the program has to check the final flush as well as the writes
        // before it.
        const TLauf lauf = Starte(args, "/dev/full");
        EXPECT_EQ(lauf.Status, 1) << args[0];
        EXPECT_EQ(
            lauf.Err, "kalender-cli: Ausgabe konnte nicht geschrieben werden: Kein Platz mehr auf dem Datenträger\n")
            << args[0];
    }
    // Bad input writes nothing to standard output: its own message alone.
    const TLauf lauf = Starte({ "jahr", "1899" }, "/dev/full");
    // Status 2 and not 1: the arguments are refused before anything is written, so the full device
    // plays no part.
    EXPECT_EQ(lauf.Status, 2);
    EXPECT_EQ(lauf.Err, "kalender-cli: das Jahr 1899 liegt außerhalb von 1900 bis 2399\n");
}

// The last days of 2399: every count exists; only the next work day and the
// next free day lie after the years whose holidays are known.
TEST(CliRun, LastDaysOf2399)
{
    // 29 to 31 December 2399 are Wednesday to Friday without a holiday in Bayern, hence three work
    // days and no free one. The command still ends with status 0 although two of its answers are
    // not known.
    const TLauf text = Starte({ "arbeitstage", "--land", "BY", "2399-12-29", "2399-12-31" });
    EXPECT_EQ(text.Status, 0) << text.Err;
    EXPECT_EQ(text.Err, "");
    EXPECT_EQ(text.Out,
        "Bundesland: Bayern\nStartdatum: Mittwoch 29.12.2399\nEnddatum: Freitag 31.12.2399\nArbeitstage: 3\n"
        "Freie Tage: 0\nTage: 3\nNächster Arbeitstag: nach 2399\nNächster freier Tag: nach 2399\n");
    const TLauf json = Starte({ "arbeitstage", "--json", "2399-12-01", "2399-12-31" });
    EXPECT_EQ(json.Status, 0) << json.Err;
    // Where the text says "nach 2399" the JSON has null. The closing brace in the search text also
    // fixes these keys as the last of the object.
    EXPECT_NE(
        json.Out.find("\"tage\":31,\"naechster_arbeitstag\":null,\"naechster_freier_tag\":null}"), std::string::npos)
        << json.Out;
    // Up to Thursday 30.12.2399: the next work day is the Friday, the next
    // free day the Saturday 1.1.2400.
    const TLauf donnerstag = Starte({ "arbeitstage", "2399-12-27", "2399-12-30" });
    EXPECT_EQ(donnerstag.Status, 0) << donnerstag.Err;
    EXPECT_NE(donnerstag.Out.find("Nächster Arbeitstag: Freitag 31.12.2399\nNächster freier Tag: nach 2399\n"),
        std::string::npos)
        << donnerstag.Out;
}

TEST(CliRun, HelpOnEveryLevelAndVersion)
{
    // In the last call --help stands behind another option and its value, and it must still win
    // over the command.
    const std::vector<std::vector<std::string>> calls = { { "--help" }, { "-h" }, { "jahr", "--help" },
        { "feiertage", "-h" }, { "arbeitstage", "--help" }, { "tag", "--land", "SN", "--help" } };
    for (const auto& args : calls) {
        const TLauf lauf = Starte(args);
        EXPECT_EQ(lauf.Status, 0) << args.front();
        EXPECT_TRUE(lauf.Out.starts_with("Aufruf: kalender-cli")) << lauf.Out;
        EXPECT_EQ(lauf.Err, "");
    }
    // The common beginning tested above would also fit one general text; the help has to differ
    // from command to command.
    EXPECT_NE(Starte({ "jahr", "--help" }).Out, Starte({ "tag", "--help" }).Out);
    const TLauf version = Starte({ "--version" });
    EXPECT_EQ(version.Status, 0);
    // regex_match covers the whole output, so the version is exactly one line with three numbers
    // and its newline.
    EXPECT_TRUE(std::regex_match(version.Out, std::regex(R"(kalender-cli \d+\.\d+\.\d+\n)"))) << version.Out;
}

// arbeitstage --monate, brueckentage -------------------------------------------

// The month table as JSON: its sums are the span's counts of the plain
// arbeitstage command (the year panel's), each month the count of its own
// span; decimals appear only with half days.
TEST(CliRun, ArbeitstageMonateSumsAreTheSpansCounts)
{
    struct Case {
        const char* Land;
        const char* Von;
        const char* Bis;
        // Months are counted by the calendar, and a part counts as one: 15.11.2024 to 10.02.2025
        // touches November, December, January and February, so 4. A span of one day is 1.
        std::size_t Monate;
    };
    const Case cases[] = {
        { "BY", "2026-01-01", "2026-12-31", 12 },
        { "SN", "15.11.2024", "2025-02-10", 4 },
        { "BE", "2025-05-08", "2025-05-08", 1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.Land) + ' ' + c.Von + ' ' + c.Bis);
        const TLauf lauf = Starte({ "arbeitstage", "--monate", "--json", "--land", c.Land, c.Von, c.Bis });
        ASSERT_EQ(lauf.Status, 0) << lauf.Err;
        // Looks for a number with a decimal part right after a colon, such as ":21.0". Without
        // --halbtage the counts have to stay whole numbers in the JSON text itself, which the
        // parsed value would no longer show.
        EXPECT_FALSE(std::regex_search(lauf.Out, std::regex(R"(:\d+\.\d)"))) << lauf.Out;
        const nlohmann::json json = nlohmann::json::parse(lauf.Out);
        // The same span without --monate is the yardstick: both forms of the command must agree.
        const nlohmann::json spanne
            = nlohmann::json::parse(Starte({ "arbeitstage", "--json", "--land", c.Land, c.Von, c.Bis }).Out);
        EXPECT_EQ(json.at("summe").at("arbeitstage").get<int>(), spanne.at("arbeitstage").get<int>());
        EXPECT_EQ(json.at("summe").at("freie_tage").get<int>(), spanne.at("freie_tage").get<int>());
        ASSERT_EQ(json.at("monate").size(), c.Monate);
        int arbeitstage = 0;
        for (const nlohmann::json& monat : json.at("monate")) {
            arbeitstage += monat.at("arbeitstage").get<int>();
            EXPECT_TRUE(std::regex_match(monat.at("monat").get<std::string>(), std::regex(R"(\d{4}-\d{2})")));
            EXPECT_EQ(monat.at("werktage").get<int>() >= monat.at("arbeitstage").get<int>(), true);
        }
        // The program's own sum is checked above; this one adds up the months, so days lost or
        // counted twice where two months meet would show.
        EXPECT_EQ(arbeitstage, spanne.at("arbeitstage").get<int>());
        EXPECT_EQ(json.at("land").get<std::string>(), c.Land);
    }
}

// Bayern from 1 January to 24 December 2026: 248 work days, Thursday
// 24 December half of one; the whole year 252, with 24 and 31 December free 250.
TEST(CliRun, ArbeitstageMonateHalfDays)
{
    // The value is given with a decimal comma here and with a point in the JSON call below; both
    // must be read as one half.
    const TLauf halb
        = Starte({ "arbeitstage", "--monate", "--halbtage", "0,5", "--land", "BY", "2026-01-01", "2026-12-24" });
    ASSERT_EQ(halb.Status, 0) << halb.Err;
    const auto lines = Lines(halb.Out);
    // 17 lines in all, of which the first, the second and the last are read below.
    ASSERT_EQ(lines.size(), 3U + 1U + 12U + 1U) << halb.Out;
    EXPECT_EQ(lines[0], "Arbeitstage je Monat in Bayern vom 01.01.2026 bis 24.12.2026");
    EXPECT_EQ(lines[1], "24.12. und 31.12. zählen als: halber Tag");
    // 365 days less the seven after 24 December are 358. 248 work days with one of them counted as
    // a half are 247.5, printed with a comma.
    EXPECT_TRUE(std::regex_match(lines.back(), std::regex(R"(Summe\s+358\s+247,5\s+.*)"))) << lines.back();
    const nlohmann::json json = nlohmann::json::parse(
        Starte({ "arbeitstage", "--monate", "--json", "--halbtage=0.5", "--land", "BY", "2026-01-01", "2026-12-24" })
            .Out);
    // Exact comparison is in order: 247.5 and 0.5 can be held in a double without rounding.
    EXPECT_EQ(json.at("summe").at("arbeitstage").get<double>(), 247.5);
    EXPECT_EQ(json.at("halbtage").get<double>(), 0.5);
    const nlohmann::json frei = nlohmann::json::parse(
        Starte({ "arbeitstage", "--monate", "--json", "--halbtage", "0", "--land", "BY", "2026-01-01", "2026-12-31" })
            .Out);
    // With the value 0 both 24 and 31 December drop out: 252 - 2 = 250. They move to the free
    // days, 365 - 250 = 115.
    EXPECT_EQ(frei.at("summe").at("arbeitstage").get<double>(), 250);
    EXPECT_EQ(frei.at("summe").at("freie_tage").get<double>(), 115);
}

// Bayern 2026 by hand: 2.1. (after Neujahr on Thursday), 5.1. (before Heilige
// 3 Könige on Tuesday), the Fridays after Himmelfahrt and Fronleichnam.
TEST(CliRun, BrueckentageTextAndJson)
{
    const TLauf lauf = Starte({ "brueckentage", "--land", "BY", "2026" });
    ASSERT_EQ(lauf.Status, 0) << lauf.Err;
    // The complete answer, so a further suggestion, or one in another place, fails as well. The
    // free days in brackets include the day of leave: for 2 January they run from Thursday 1 to
    // Sunday 4 January.
    EXPECT_EQ(lauf.Out,
        "Brückentage 2026 in Bayern:\n"
        "Fr 02.01.2026  1 Urlaubstag → 4 freie Tage (01.01.–04.01.2026)\n"
        "Mo 05.01.2026  1 Urlaubstag → 4 freie Tage (03.01.–06.01.2026)\n"
        "Fr 15.05.2026  1 Urlaubstag → 4 freie Tage (14.05.–17.05.2026)\n"
        "Fr 05.06.2026  1 Urlaubstag → 4 freie Tage (04.06.–07.06.2026)\n");
    // Berlin 2025: Thursday and Friday after Neujahr on Wednesday.
    const nlohmann::json json = nlohmann::json::parse(Starte({ "brueckentage", "--json", "--land", "BE", "2025" }).Out);
    ASSERT_EQ(json.size(), 5U);
    // datum is the first day of leave. With 2 and 3 January taken, Wednesday 1 to Sunday 5 January
    // are free: two days of leave, five free days.
    EXPECT_EQ(json[0].at("datum").get<std::string>(), "2025-01-02");
    EXPECT_EQ(json[0].at("urlaubstage").get<int>(), 2);
    EXPECT_EQ(json[0].at("freie_tage").get<int>(), 5);
    // The Friday after Himmelfahrt on 29 May 2025; with the weekend that makes four free days.
    EXPECT_EQ(json[4].at("datum").get<std::string>(), "2025-05-30");
    EXPECT_EQ(json[4].at("freie_tage").get<int>(), 4);
    const TLauf hilfe = Starte({ "brueckentage", "--help" });
    EXPECT_EQ(hilfe.Status, 0);
    EXPECT_TRUE(hilfe.Out.starts_with("Aufruf: kalender-cli brueckentage")) << hilfe.Out;
}

// A table of command lines and their whole answers: output, messages and exit
// status, byte for byte, kept in golden/ausgaben.txt. It holds what the
// program says today, so a reworking of its insides changes none of it. With
// KAL_GOLDEN_WRITE=1 the test writes the file anew instead (then look at the diff).
std::vector<std::vector<std::string>> TabelleDerAufrufe()
{
    // The calls give their date or year, or end in help or an error, so the answers do not depend
    // on the day of the run; new rows have to keep to that. The order counts too: the answers are
    // compared as one text, so adding or moving a row means writing the file anew.
    std::vector<std::vector<std::string>> aufrufe {
        { "--help" },
        {},
        { "woche" },
        { "tag", "--help" },
        { "jahr", "--help" },
        { "feiertage", "--help" },
        { "arbeitstage", "--help" },
        { "brueckentage", "--help" },
        { "termine", "--help" },
        { "termin", "--help" },
        // Days: holidays, special days, summer time switches, the ends of the years.
        { "tag", "--land", "BY", "21.12.2025" },
        { "tag", "--land", "NW", "2000-06-21" },
        { "tag", "--land", "SH", "1900-01-01" },
        { "tag", "--land", "BB", "2399-12-31" },
        { "tag", "--land", "HH", "29.03.2026" },
        { "tag", "--land", "BE", "25.10.2026" },
        { "tag", "--land", "SL", "15.08.2026" },
        { "tag", "--land", "ST", "31.10.2017" },
        { "tag", "--land", "SN", "18.11.2026" },
        { "tag", "--land", "TH", "20.09.2026" },
        { "tag", "--land", "BE", "08.03.2026" },
        { "tag", "--land", "BW", "06.01.2026" },
        { "tag", "--land", "HE", "24.12.2026" },
        { "tag", "--json", "--land", "SN", "2026-12-16" },
        { "tag", "--json", "--land", "MV", "2026-03-29" },
        { "tag", "--ort", "Oberstdorf", "21.12.2025" },
        { "tag", "--ort", "List", "--land", "BY", "2026-06-21" },
        { "tag", "--json", "--ort", "Görlitz", "2026-03-20" },
        { "tag", "--breite", "54,5", "--laenge", "10", "2026-06-21" },
        { "tag", "--breite", "47.5", "--laenge", "-3.25", "2026-01-01" },
        // Bad input.
        { "tag", "--ort", "Neukirchen", "2026-01-01" },
        { "tag", "--ort", "Xyzzyhausen", "2026-01-01" },
        { "tag", "--breite", "70", "--laenge", "10", "2026-01-01" },
        { "tag", "--breite", "50" },
        { "tag", "--land", "XX", "2026-01-01" },
        { "tag", "31.02.2026" },
        { "tag", "1899-12-31" },
        { "jahr", "2400" },
        { "arbeitstage", "--land", "BY", "2026-01-01" },
        { "arbeitstage", "--halbtage", "0.5", "2026-01-01", "2026-12-31" },
        // Years, holidays, work days, bridge days.
        { "jahr", "--land", "BY", "2026" },
        { "jahr", "--json", "--land", "TH", "2024" },
        { "feiertage", "--land", "BY", "1950" },
        { "feiertage", "--json", "--land", "BE", "2025" },
        { "feiertage", "--ics", "--land", "SN", "2025" },
        { "arbeitstage", "--land", "BY", "2026-01-01", "2026-12-31" },
        { "arbeitstage", "--json", "--land", "HB", "24.12.2026", "06.01.2027" },
        { "arbeitstage", "--monate", "--land", "BY", "2026-01-01", "2026-12-31" },
        { "arbeitstage", "--monate", "--halbtage", "0.5", "--json", "--land", "NI", "2026-11-15", "2027-01-15" },
        { "brueckentage", "--land", "SN", "2024" },
        { "brueckentage", "--json", "--land", "BY", "2026" },
    };
    // Every state's holidays and one day in each.
    for (const char* land : Codes) {
        // Sixteen states with two calls each add 32 entries. 14 May 2026 is Himmelfahrt, a holiday
        // in every state.
        aufrufe.push_back({ "feiertage", "--land", land, "2026" });
        aufrufe.push_back({ "tag", "--json", "--land", land, "2026-05-14" });
    }
    // Every day of a month with a day without moonrise, moon transit or moonset.
    for (int tag = 1; tag <= 31; ++tag)
        aufrufe.push_back({ "tag", "--land", "HB", std::to_string(tag) + ".01.2026" });
    return aufrufe;
}

// Builds one transcript out of the whole table and compares it with the stored one. Each entry
// holds the command line, the output, the error stream and the status, so a difference can be
// traced to its call by reading upwards.
TEST(CliRun, OutputTable)
{
    std::string text;
    for (const std::vector<std::string>& aufruf : TabelleDerAufrufe()) {
        const TLauf lauf = Starte(aufruf);
        text += "$ kalender-cli";
        for (const std::string& a : aufruf)
            text += ' ' + a;
        // The moment of writing in an iCalendar file is the only part that changes by itself.
        text += '\n' + std::regex_replace(lauf.Out, std::regex("DTSTAMP:\\d{8}T\\d{6}Z"), "DTSTAMP:(Zeitpunkt)");
        // An output that does not end in a newline is marked, so that the heading of the error
        // stream still begins a line of its own and the missing newline is visible in the file.
        if (!lauf.Out.empty() && !lauf.Out.ends_with('\n'))
            text += "\n[ohne Zeilenende]\n";
        text += "[Fehlerausgabe]\n" + lauf.Err + "[Status " + std::to_string(lauf.Status) + "]\n\n";
    }
    const std::filesystem::path golden = std::filesystem::path(KAL_CLI_GOLDEN_DIR) / "ausgaben.txt";
    // Just the value "1" writes the file; with the variable unset or set to something else the
    // test compares.
    if (const char* write = std::getenv("KAL_GOLDEN_WRITE"); write != nullptr && std::string(write) == "1") {
        // Opened as binary so that the bytes stay as they are, among them the CR LF of the
        // calendar. The stream is a temporary and closes at the end of the statement.
        std::ofstream(golden, std::ios::binary) << text;
        // Leaves the test here, reported as skipped, so that a run which has just written the file
        // does not count as a passed comparison.
        GTEST_SKIP() << "written anew: " << golden;
    }
    const std::string expected = ReadFile(golden);
    // A file that is empty would make the loop below run zero times; this names the file instead
    // of printing the whole transcript as a difference.
    ASSERT_FALSE(expected.empty()) << golden;
    // The first differing line, then the whole comparison.
    const std::vector<std::string> got = Lines(text), want = Lines(expected);
    // Goes as far as the shorter text, so neither vector is read past its end, and stops at the
    // first difference, because one additional line shifts those after it.
    for (std::size_t i = 0; i < std::min(got.size(), want.size()); ++i)
        ASSERT_EQ(got[i], want[i]) << "line " << i + 1 << " of " << golden;
    // Catches what the loop cannot see: lines that follow the end of the shorter text, and the
    // last newline, which Lines drops.
    EXPECT_EQ(text, expected);
}

} // namespace
