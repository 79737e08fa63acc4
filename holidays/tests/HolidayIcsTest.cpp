// The iCalendar writer: the text parses back with libical into the days the
// holiday component calls holidays, and keeps the line rules of RFC 5545.
#include "HolidayIcs.h"

#include "Feiertag.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <libical/ical.h>
#include <memory>
#include <set>
#include <sstream>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// Lets unique_ptr release a parsed calendar on every way out of a test, failed ASSERTs included.
// Freeing the calendar also frees its events, so the event pointers in the loops are borrowed and
// must not be freed.
struct TComponentDeleter {
    void operator()(icalcomponent* c) const { icalcomponent_free(c); }
};
using TComponent = std::unique_ptr<icalcomponent, TComponentDeleter>;

// The whole part counts days on the same scale as DayNumber, the fraction is the time of day:
// 45992 is the date and .5 is noon. The parsed DTSTAMP is checked against these two values.
constexpr TDateTime Stamp = 45992.5; // 2025-12-01 12:00 UTC

// Uses the date fields alone, so a DTSTAMP with a time and an all-day DTSTART both map to a plain
// day number.
[[nodiscard]] int DayOf(icaltimetype t)
{
    return DayNumber(t.year, t.month, t.day);
}

// A state and year with what makes it worth a row.
struct TIcsCase {
    TDEBundesland State;
    int Year;
    const char* Why;
};

// clang-format off
const TIcsCase IcsCases[] = {
    { TDEBundesland::SN, 2025, "Buß- und Bettag, regional Fronleichnam" },
    { TDEBundesland::BY, 2024, "leap year, regional Mariä Himmelfahrt" },
    { TDEBundesland::BE, 2025, "Frauentag and Tag der Befreiung" },
    { TDEBundesland::NW, 2008, "Christi Himmelfahrt on 1 May: two events on one day" },
    { TDEBundesland::TH, 1990, "17 June and 3 October in one year" },
    { TDEBundesland::HH, 1900, "first year" },
    { TDEBundesland::MV, 2399, "last year, DTEND in 2400" },
};
// clang-format on

TEST(HolidayIcs, ParsesBackIntoTheHolidaysOfTheComponent)
{
    for (const TIcsCase& c : IcsCases) {
        // Adds the row's reason to each failure message inside the loop.
        SCOPED_TRACE(c.Why);
        const std::string text = HolidaysToICalendar(c.State, c.Year, Stamp);
        TComponent calendar(icalparser_parse_string(text.c_str()));
        ASSERT_NE(calendar, nullptr);
        ASSERT_EQ(icalcomponent_isa(calendar.get()), ICAL_VCALENDAR_COMPONENT);
        icalproperty* version = icalcomponent_get_first_property(calendar.get(), ICAL_VERSION_PROPERTY);
        ASSERT_NE(version, nullptr);
        EXPECT_STREQ(icalproperty_get_version(version), "2.0");

        // The expected days come from asking the component about each day of the year, not from
        // HolidaysOfYear, so the calendar is compared with a second way of finding the holidays.
        TFeiertag F;
        F.SetBundesland(c.State);
        F.SetJahr(c.Year);
        std::set<int> expected;
        for (int d = DayNumber(c.Year, 1, 1); d <= DayNumber(c.Year, 12, 31); ++d)
            if (F.IstFeiertag(d))
                expected.insert(d);

        // A set holds a day once, however many events fall on it. For NW 2008 the two events on 1
        // May give one entry, as in expected; the events themselves are counted separately.
        std::set<int> days;
        std::set<std::string> uids;
        int events = 0;
        // libical keeps the position of this iteration inside the calendar component, so the loop
        // body must not start another walk over the same calendar.
        for (icalcomponent* e = icalcomponent_get_first_component(calendar.get(), ICAL_VEVENT_COMPONENT); e;
             e = icalcomponent_get_next_component(calendar.get(), ICAL_VEVENT_COMPONENT)) {
            ++events;
            const icaltimetype start = icalcomponent_get_dtstart(e);
            const icaltimetype end = icalcomponent_get_dtend(e);
            EXPECT_TRUE(start.is_date) << text;
            EXPECT_TRUE(end.is_date);
            // DTEND is exclusive in iCalendar: a one-day event ends on the following day.
            EXPECT_EQ(DayOf(end), DayOf(start) + 1);
            days.insert(DayOf(start));
            const std::string summary = icalcomponent_get_summary(e);
            // Day and name must match in the same holiday. The day alone would not do, because on
            // 1 May 2008 two holidays share it and either name would pass for both events.
            bool named = false;
            for (const TDatedHoliday& h : HolidaysOfYear(c.State, c.Year))
                named = named || (h.Day == DayOf(start) && summary == StatutoryHolidayName(h.Holiday));
            EXPECT_TRUE(named) << summary;
            uids.insert(icalcomponent_get_uid(e));
            const icaltimetype stamp = icalcomponent_get_dtstamp(e);
            EXPECT_TRUE(icaltime_is_utc(stamp));
            EXPECT_EQ(DayOf(stamp), 45992);
            EXPECT_EQ(stamp.hour, 12);
        }
        // Comparing whole sets finds missing days as well as days too many.
        EXPECT_EQ(days, expected);
        // A repeated UID would collapse in the set and leave it smaller than the number of events.
        EXPECT_EQ(static_cast<int>(uids.size()), events) << "UIDs must differ";
    }
}

TEST(HolidayIcs, UidsDependOnStateDateAndHolidayOnly)
{
    const std::string a = HolidaysToICalendar(TDEBundesland::SN, 2025, Stamp);
    // Same state and year, written 17 days and 6 hours later.
    const std::string b = HolidaysToICalendar(TDEBundesland::SN, 2025, Stamp + 17.25);
    // Collects the UID lines in file order, so equal results also mean an equal order of events.
    // getline leaves the carriage return on each line, which does no harm as both texts have it.
    auto uids = [](const std::string& text) {
        std::istringstream in(text);
        std::vector<std::string> out;
        for (std::string line; std::getline(in, line);)
            if (line.starts_with("UID:"))
                out.push_back(line);
        return out;
    };
    EXPECT_EQ(uids(a), uids(b));
    EXPECT_NE(a, b); // the stamps differ
    // The UID is made of the date, the holiday name in plain ASCII (ß as ss, ä as ae) and the
    // state in lower case. Calendar programs recognise an event by its UID, so a changed format
    // would make a new import add events instead of updating them.
    EXPECT_EQ(HolidayUid(TDEBundesland::SN, DayNumber(2025, 11, 19), shBussUndBettag),
        "20251119-buss-und-bettag-sn@kalender");
    EXPECT_EQ(HolidayUid(TDEBundesland::BY, DayNumber(2025, 8, 15), shMariaeHimmelfahrt),
        "20250815-mariae-himmelfahrt-by@kalender");
    EXPECT_EQ(HolidayUid(TDEBundesland::NW, DayNumber(2025, 12, 25), shWeihnachtstag1),
        "20251225-1-weihnachtstag-nw@kalender");
}

// RFC 5545 3.1: CRLF line ends, lines of at most 75 octets, a fold is CRLF
// and one blank, and folding never splits a UTF-8 character.
TEST(HolidayIcs, LinesAreCrlfFoldedAt75Octets)
{
    const std::string text = HolidaysToICalendar(TDEBundesland::TH, 2025, Stamp);
    // With a line end at the very end, begin lands exactly on text.size() after the last line and
    // the loop stops.
    ASSERT_TRUE(text.ends_with("\r\n"));
    std::size_t folds = 0;
    std::size_t begin = 0;
    while (begin < text.size()) {
        const std::size_t end = text.find("\r\n", begin);
        // Must stop the test: going on with npos would wrap begin around to the start of the text.
        ASSERT_NE(end, std::string::npos) << "line without CRLF at " << begin;
        const std::string_view line(text.data() + begin, end - begin);
        // size() counts bytes, as the octet limit requires, so an umlaut counts twice. The leading
        // blank of a continuation is included, the CRLF is not.
        EXPECT_LE(line.size(), 75U) << line;
        // The search above looks for the pair only, so a lone line feed would remain inside the
        // line.
        EXPECT_EQ(line.find('\n'), std::string_view::npos) << "bare LF in " << line;
        if (line.starts_with(' ')) {
            ++folds;
            // A continuation must not begin inside a UTF-8 sequence.
            ASSERT_GT(line.size(), 1U);
            // Bytes of the form 10xxxxxx continue a UTF-8 character. For ü, the bytes C3 BC, a
            // fold before BC gives BC & C0 = 80 and fails; a fold before C3 gives C0 and passes.
            EXPECT_NE(static_cast<unsigned char>(line[1]) & 0xC0, 0x80) << line;
        }
        begin = end + 2;
    }
    // Makes sure that the checks on continuation lines ran at least once.
    EXPECT_GT(folds, 0U) << "the regional description of Fronleichnam in TH is longer than one line";
    // The line end is part of each search text, so the value must stop there; a time after the
    // date would not match.
    EXPECT_NE(text.find("DTSTART;VALUE=DATE:20251031\r\n"), std::string::npos);
    EXPECT_NE(text.find("DTEND;VALUE=DATE:20251101\r\n"), std::string::npos);
    EXPECT_NE(text.find("DTSTAMP:20251201T120000Z\r\n"), std::string::npos);
    EXPECT_NE(text.find("SUMMARY:Reformationstag\r\n"), std::string::npos);
}

TEST(HolidayIcs, UnfoldedDescriptionsKeepTheirUmlauts)
{
    const std::string text = HolidaysToICalendar(TDEBundesland::BY, 2025, Stamp);
    TComponent calendar(icalparser_parse_string(text.c_str()));
    ASSERT_NE(calendar, nullptr);
    // Many events share a description; the set reduces them to the distinct texts, one for the
    // whole state and one for regional holidays. The parser has already undone the folding, so an
    // umlaut damaged by a fold would show up here.
    std::set<std::string> descriptions;
    for (icalcomponent* e = icalcomponent_get_first_component(calendar.get(), ICAL_VEVENT_COMPONENT); e;
         e = icalcomponent_get_next_component(calendar.get(), ICAL_VEVENT_COMPONENT))
        descriptions.insert(icalcomponent_get_description(e));
    EXPECT_EQ(descriptions,
        (std::set<std::string> { "Gesetzlicher Feiertag in Bayern",
            "Gesetzlicher Feiertag in Bayern, nur in einem Teil des Landes (regional)" }));
}

TEST(HolidayIcs, YearsOutsideTheComponentsRangeAreRefused)
{
    // 1899 and 2400 lie directly outside the first and last year of IcsCases, 1900 and 2399, which
    // must work.
    EXPECT_THROW((void)HolidaysToICalendar(TDEBundesland::NW, 1899, Stamp), std::out_of_range);
    EXPECT_THROW((void)HolidaysToICalendar(TDEBundesland::NW, 2400, Stamp), std::out_of_range);
}

// Atomic write -----------------------------------------------------------------

class AtomicWrite : public ::testing::Test {
protected:
    // The folder name contains the test name, so the tests of this fixture do not share files. The
    // same seed gives the same name again, so leftovers of a run that was cut short are removed
    // first.
    void SetUp() override
    {
        Dir = std::filesystem::temp_directory_path()
            / ("kalender-cli-test-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + '-'
                + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(Dir);
        std::filesystem::create_directories(Dir);
    }
    void TearDown() override { std::filesystem::remove_all(Dir); }

    // Lists the direct entries of Dir, folders and links included, which makes a forgotten
    // temporary file visible. Sorting is needed because directory_iterator gives no fixed order.
    [[nodiscard]] std::vector<std::string> Files() const
    {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(Dir))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    // Binary mode keeps CRLF as written. A file that cannot be opened reads as an empty string.
    [[nodiscard]] static std::string Read(const std::filesystem::path& p)
    {
        std::ifstream in(p, std::ios::binary);
        return { std::istreambuf_iterator<char>(in), {} };
    }

    std::filesystem::path Dir;
};

TEST_F(AtomicWrite, WritesAndReplacesLeavingNoTemporaryFile)
{
    const std::string path = (Dir / "feiertage.ics").string();
    std::string meldung = "alt";
    ASSERT_TRUE(WriteFileAtomically(path, "erste\r\n", meldung));
    EXPECT_EQ(meldung, "");
    EXPECT_EQ(Read(path), "erste\r\n");
    // The new content is one byte shorter than the old (6 against 7), so a rest of the old file
    // would show in the comparison.
    ASSERT_TRUE(WriteFileAtomically(path, "zweite", meldung));
    EXPECT_EQ(Read(path), "zweite");
    EXPECT_EQ(Files(), std::vector<std::string> { "feiertage.ics" });
    const auto perms = std::filesystem::status(path).permissions();
    EXPECT_NE(perms & std::filesystem::perms::owner_read, std::filesystem::perms::none);
}

TEST_F(AtomicWrite, FailuresGiveAGermanMessageAndKeepTheFolderClean)
{
    struct Case {
        std::string Path;
        std::string Reason;
    };
    std::filesystem::create_directories(Dir / "ordner");
    // One path lacks its parent folder, the other names an existing folder; each has its own
    // reason text.
    const Case cases[] = {
        { (Dir / "fehlt" / "x.ics").string(), "Der Ordner existiert nicht" },
        { (Dir / "ordner").string(), "Der Name ist ein Ordner" },
    };
    for (const Case& c : cases) {
        std::string meldung;
        EXPECT_FALSE(WriteFileAtomically(c.Path, "inhalt", meldung)) << c.Path;
        EXPECT_EQ(meldung, "Die Datei „" + c.Path + "“ konnte nicht geschrieben werden: " + c.Reason + '.');
    }
    // The missing folder "fehlt" must not have been created either.
    EXPECT_EQ(Files(), std::vector<std::string> { "ordner" });
    EXPECT_TRUE(std::filesystem::is_empty(Dir / "ordner"));
}

// A symbolic link stays a link and the file it points to is written, in its
// own folder; a file keeps its permission bits.
TEST_F(AtomicWrite, FollowsLinksAndKeepsPermissions)
{
    std::filesystem::create_directories(Dir / "ziel");
    const auto file = Dir / "ziel" / "echt.ics";
    std::string meldung;
    ASSERT_TRUE(WriteFileAtomically(file.string(), "alt", meldung));
    // A mode set by hand, so that a replacement file with default permissions would be noticed.
    ASSERT_EQ(chmod(file.c_str(), 0600), 0);
    std::filesystem::create_symlink("ziel/echt.ics", Dir / "link.ics"); // relative to the link's folder
    // The chain mixes an absolute link with a relative one: link2.ics leads to link.ics, and that
    // to ziel/echt.ics.
    std::filesystem::create_symlink(Dir / "link.ics", Dir / "link2.ics"); // a link to a link

    ASSERT_TRUE(WriteFileAtomically((Dir / "link2.ics").string(), "neu", meldung)) << meldung;
    EXPECT_TRUE(std::filesystem::is_symlink(Dir / "link.ics"));
    EXPECT_TRUE(std::filesystem::is_symlink(Dir / "link2.ics"));
    EXPECT_EQ(Read(file), "neu");
    struct stat st { };
    ASSERT_EQ(stat(file.c_str(), &st), 0);
    // The mask removes the file type from st_mode and keeps the permission bits together with
    // setuid, setgid and sticky.
    EXPECT_EQ(st.st_mode & 07777, 0600U);
    EXPECT_EQ(Files(), (std::vector<std::string> { "link.ics", "link2.ics", "ziel" }));
    // Files() does not look into subfolders, so the target's folder is counted separately:
    // echt.ics alone, no temporary file.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Dir / "ziel"), {}), 1);

    // A second mode shows that the bits are taken from the existing file; a fixed 0600 would have
    // passed the check above.
    ASSERT_EQ(chmod(file.c_str(), 0640), 0);
    ASSERT_TRUE(WriteFileAtomically(file.string(), "wieder", meldung));
    ASSERT_EQ(stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640U);

    // A link to a file not there yet: the file is made where the link points.
    std::filesystem::create_symlink("ziel/neu.ics", Dir / "vor.ics");
    ASSERT_TRUE(WriteFileAtomically((Dir / "vor.ics").string(), "erst", meldung)) << meldung;
    EXPECT_TRUE(std::filesystem::is_symlink(Dir / "vor.ics"));
    EXPECT_EQ(Read(Dir / "ziel" / "neu.ics"), "erst");

    // A loop of links is refused.
    std::filesystem::create_symlink("schleife.ics", Dir / "schleife.ics");
    EXPECT_FALSE(WriteFileAtomically((Dir / "schleife.ics").string(), "x", meldung));
    // The message names the path the caller gave.
    EXPECT_EQ(meldung,
        "Die Datei „" + (Dir / "schleife.ics").string()
            + "“ konnte nicht geschrieben werden: Zu viele symbolische Verknüpfungen.");
}

// Anything that is not a regular file is left as it is, with one message.
TEST_F(AtomicWrite, LeavesWhatIsNoRegularFileAlone)
{
    const auto fifo = Dir / "rohr";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    const auto socketPath = Dir / "sockel";
    // bind creates the socket's entry in the folder. Closing the descriptor does not remove it, so
    // it can still be checked after close.
    const int sock = socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(sock, 0);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    // The path with its terminator must fit into sun_path; a longer one would be cut and the
    // socket would get another name.
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", socketPath.c_str());
    ASSERT_EQ(bind(sock, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    std::vector<std::filesystem::path> paths { fifo, socketPath };
    // A device node where this process may make one (root).
    const auto device = Dir / "geraet";
    // Without the privilege mknod fails and the device is left out, so paths holds three entries
    // instead of four.
    if (mknod(device.c_str(), S_IFCHR | 0644, makedev(1, 3)) == 0)
        paths.push_back(device);
    // The link's target is no regular file, so the link is refused like the FIFO itself, with the
    // link's own name in the message.
    std::filesystem::create_symlink("rohr", Dir / "zum-rohr");
    paths.push_back(Dir / "zum-rohr");

    for (const auto& p : paths) {
        std::string meldung;
        EXPECT_FALSE(WriteFileAtomically(p.string(), "inhalt", meldung)) << p;
        EXPECT_EQ(meldung,
            "Die Datei „" + p.string()
                + "“ konnte nicht geschrieben werden: Der Name ist keine gewöhnliche Datei (ein Gerät, eine FIFO "
                  "oder ein Socket).");
    }
    close(sock);
    EXPECT_TRUE(std::filesystem::is_fifo(fifo));
    EXPECT_TRUE(std::filesystem::is_socket(socketPath));
    // Four entries mean that the device node was made.
    if (paths.size() == 4) {
        EXPECT_TRUE(std::filesystem::is_character_file(device));
    }
    // Each path is a direct entry of Dir and nothing else was created there, so the two counts
    // agree unless a file was added.
    EXPECT_EQ(Files().size(), paths.size()) << "no temporary file left";
}

} // namespace
