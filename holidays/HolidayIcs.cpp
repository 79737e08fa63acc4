/*
 * Builds the iCalendar text of one state's holidays in one year, and separately writes any text to
 * disk so that the target holds either its old or its complete new content. The calendar is a tree
 * of libical objects with one all-day event per holiday, turned into a string at the end. The
 * writer resolves links, fills a temporary file beside the target and renames it over the target
 * as its last step. Its failures come back as a message, not as an exception.
 */
#include "HolidayIcs.h"

#include "Feiertag.h"
#include "StateCodes.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <libical/ical.h>
#include <memory>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr std::string_view ProductId = "-//Kalender//kalender-cli//DE";
constexpr std::string_view UidDomain = "kalender";

struct TComponentDeleter {
    // Freeing the calendar also frees the properties and events added to it, so only the root
    // needs an owner.
    void operator()(icalcomponent* c) const { icalcomponent_free(c); }
};
using TComponent = std::unique_ptr<icalcomponent, TComponentDeleter>;

icaltimetype IcalDate(int Day)
{
    const TCivilDate d = CivilDate(Day);
    // The null date carries libical's date-only flag, so the value is written as a day without a
    // time.
    icaltimetype t = icaltime_null_date();
    t.year = d.Year;
    t.month = d.Month;
    t.day = d.Day;
    return t;
}

icaltimetype IcalUtc(TDateTime Stamp)
{
    const TDayTime instant = SplitDateTime(Stamp);
    // Rounding to whole seconds happens before the split into day and time, so a time just short
    // of midnight carries into the next day instead of giving second 60.
    const std::int64_t seconds = instant.Day * 86400 + std::llround(instant.Time * 86400.0); // since 1899-12-30
    // Division that rounds down, as plain division rounds towards zero: -1 second gives day -1 and
    // rest 86399, not day 0 and a negative rest.
    const std::int64_t day = seconds >= 0 ? seconds / 86400 : (seconds - 86399) / 86400;
    const std::int64_t rest = seconds - day * 86400; // [0, 86399]
    const TCivilDate d = CivilDate(static_cast<int>(day));
    icaltimetype t = icaltime_null_time();
    t.year = d.Year;
    t.month = d.Month;
    t.day = d.Day;
    t.hour = static_cast<int>(rest / 3600);
    t.minute = static_cast<int>(rest / 60 % 60);
    t.second = static_cast<int>(rest % 60);
    t.zone = icaltimezone_get_utc_timezone();
    return t;
}

// Lower-case ASCII words of a German name joined by '-': "Buß- und Bettag" -> "buss-und-bettag".
std::string Slug(std::string_view Name)
{
    std::string out;
    bool dash = false;
    // A pending dash is written only ahead of the next letter or digit, so separators at the start
    // or end of the name leave no trace.
    auto put = [&](std::string_view s) {
        if (dash && !out.empty())
            out += '-';
        dash = false;
        out += s;
    };
    for (std::size_t i = 0; i < Name.size(); ++i) {
        const char c = Name[i];
        if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))
            put(std::string_view(&c, 1));
        else if (c >= 'A' && c <= 'Z') {
            const char lower = static_cast<char>(c - 'A' + 'a');
            put(std::string_view(&lower, 1));
        } else if (Name.substr(i, 2) == "ä" || Name.substr(i, 2) == "Ä") {
            put("ae");
            // The umlaut takes two bytes in UTF-8; the loop's own step passes only one of them.
            ++i;
        } else if (Name.substr(i, 2) == "ö" || Name.substr(i, 2) == "Ö") {
            put("oe");
            ++i;
        } else if (Name.substr(i, 2) == "ü" || Name.substr(i, 2) == "Ü") {
            put("ue");
            ++i;
        } else if (Name.substr(i, 2) == "ß") {
            put("ss");
            ++i;
        } else {
            // A run of separators sets the flag once more without effect, so "- " in "Buß- und"
            // yields a single dash.
            dash = true;
        }
    }
    return out;
}

std::string Description(TDEBundesland State, TStatutoryHoliday Holiday)
{
    std::string text = "Gesetzlicher Feiertag in ";
    text += StateRow(State).Name;
    if (IsRegional(Holiday, State))
        text += ", nur in einem Teil des Landes (regional)";
    return text;
}

} // namespace

// Built from the arguments alone, without the time stamp, so a repeated export gives an event the
// same identifier and calendar programs can recognise it.
std::string HolidayUid(TDEBundesland State, int Day, TStatutoryHoliday Holiday)
{
    const TCivilDate d = CivilDate(Day);
    char date[16];
    std::snprintf(date, sizeof date, "%04d%02d%02d", d.Year, d.Month, d.Day);
    std::string code(KuerzelVon(State));
    // The shift holds for the capitals A to Z only, so the state code must consist of them.
    for (char& c : code)
        c = static_cast<char>(c - 'A' + 'a');
    return std::string(date) + '-' + Slug(StatutoryHolidayName(Holiday)) + '-' + code + '@' + std::string(UidDomain);
}

std::string HolidaysToICalendar(TDEBundesland State, int Year, TDateTime StampUtc)
{
    if (Year < IcsFirstYear || Year > IcsLastYear)
        throw std::out_of_range("year outside 1900..2399");
    TComponent calendar(icalcomponent_new(ICAL_VCALENDAR_COMPONENT));
    icalcomponent_add_property(calendar.get(), icalproperty_new_version("2.0"));
    icalcomponent_add_property(calendar.get(), icalproperty_new_prodid(std::string(ProductId).c_str()));
    icalcomponent_add_property(calendar.get(), icalproperty_new_calscale("GREGORIAN"));
    const std::string title
        = "Feiertage " + std::string(StateRow(State).Name) + ' ' + std::to_string(Year);
    icalproperty* name = icalproperty_new_x(title.c_str());
    icalproperty_set_x_name(name, "X-WR-CALNAME");
    icalcomponent_add_property(calendar.get(), name);

    const icaltimetype stamp = IcalUtc(StampUtc);
    for (const TDatedHoliday& h : HolidaysOfYear(State, Year)) {
        icalcomponent* event = icalcomponent_new(ICAL_VEVENT_COMPONENT);
        icalcomponent_add_property(event, icalproperty_new_uid(HolidayUid(State, h.Day, h.Holiday).c_str()));
        icalcomponent_add_property(event, icalproperty_new_dtstamp(stamp));
        icalcomponent_add_property(event, icalproperty_new_dtstart(IcalDate(h.Day)));
        // The end date of an event is exclusive in iCalendar: a holiday on 25 December ends on the
        // 26th.
        icalcomponent_add_property(event, icalproperty_new_dtend(IcalDate(h.Day + 1)));
        icalcomponent_add_property(
            event, icalproperty_new_summary(std::string(StatutoryHolidayName(h.Holiday)).c_str()));
        icalcomponent_add_property(event, icalproperty_new_description(Description(State, h.Holiday).c_str()));
        // Transparent events do not mark the day as busy.
        icalcomponent_add_property(event, icalproperty_new_transp(ICAL_TRANSP_TRANSPARENT));
        icalcomponent_add_component(calendar.get(), event);
    }

    // The _r variant hands over a buffer that the caller must free, hence the copy into result
    // first.
    char* text = icalcomponent_as_ical_string_r(calendar.get());
    std::string result(text);
    icalmemory_free_buffer(text);
    return result;
}

std::string HolidaysToICalendar(TDEBundesland State, int Year)
{
    // The offset is local time minus UTC in minutes, so it is subtracted as a fraction of a day:
    // 60 minutes are 1/24.
    return HolidaysToICalendar(State, Year, IncDateTime(Now(), -CurrentUtcOffsetMinutes() / 1440.0));
}

namespace {

// The file a path names: symbolic links followed (a relative link from its
// own folder), also when the last one points to a file not yet there.
// False with errno for a loop or an unreadable link.
bool FollowLinks(std::filesystem::path& Path)
{
    constexpr int MaxLinks = 40; // as the kernel's ELOOP limit
    for (int i = 0; i < MaxLinks; ++i) {
        struct stat st { };
        // lstat looks at the link itself. A path that cannot be examined also ends the walk with
        // success; the caller's stat then tells a new file from a real error.
        if (lstat(Path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            return true;
        // Some file systems report size 0 for a link, so a fixed length stands in. readlink adds
        // no terminator; its result sets the final length.
        std::string target(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 4096) + 1, '\0');
        const ssize_t n = readlink(Path.c_str(), target.data(), target.size());
        if (n < 0)
            return false;
        target.resize(static_cast<std::size_t>(n));
        const std::filesystem::path next(target);
        Path = next.is_absolute() ? next : Path.parent_path() / next;
    }
    errno = ELOOP;
    return false;
}

} // namespace

// Returns true with an empty Meldung, or false with the reason in it. On each failure after the
// temporary file exists, that file is removed.
bool WriteFileAtomically(const std::string& Path, std::string_view Content, std::string& Meldung)
{
    auto fail = [&](int Error) {
        Meldung = "Die Datei „" + Path + "“ konnte nicht geschrieben werden: " + WriteErrorReason(Error) + '.';
        return false;
    };
    // A symbolic link stays and the file it points to is replaced, in that
    // file's folder; an existing file keeps its permission bits; anything
    // else than a regular file (a folder, a device, a FIFO, a socket) is left
    // alone.
    std::filesystem::path target(Path);
    if (!FollowLinks(target))
        return fail(errno);
    mode_t mode = 0666;
    bool keepMode = false;
    struct stat st { };
    if (stat(target.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode))
            return fail(EISDIR);
        if (!S_ISREG(st.st_mode))
            return fail(NotRegularFileError);
        mode = st.st_mode & 07777;
        keepMode = true;
    } else if (errno != ENOENT) {
        return fail(errno);
    }
    // The temporary file must share the target's folder, because rename cannot cross file systems.
    // A bare file name has no parent path and means the current folder.
    std::filesystem::path folder = target.parent_path();
    if (folder.empty())
        folder = ".";
    std::string hidden = ".";
    hidden += target.filename().string();
    hidden += ".XXXXXX"; // mkstemp's placeholder
    std::string pattern = (folder / hidden).string();

    // mkstemp writes the chosen name into pattern, which later names the file for unlink and
    // rename.
    const int fd = mkstemp(pattern.data());
    if (fd < 0)
        return fail(errno);
    // The error arrives as an argument, read before close and unlink can overwrite errno.
    auto abandon = [&](int Error) {
        close(fd);
        unlink(pattern.c_str());
        return fail(Error);
    };
    if (!keepMode) {
        // The mask can be read only by setting it, so it is put back at once. With mask 022 a new
        // file gets 0644.
        const mode_t mask = umask(0);
        umask(mask);
        mode &= ~mask;
    }
    // mkstemp creates the file for its owner alone, and fchmod ignores the mask, which is why it
    // was applied by hand above.
    if (fchmod(fd, mode) != 0)
        return abandon(errno);
    const char* p = Content.data();
    std::size_t left = Content.size();
    // write may take only part of the data, so the loop continues from where it stopped; an
    // interrupted call is repeated.
    while (left > 0) {
        const ssize_t n = write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return abandon(errno);
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    // The data must reach the disk before the rename, or a crash could leave the target's name on
    // an incomplete file.
    if (fsync(fd) != 0)
        return abandon(errno);
    // close can still report a write error. The descriptor must not be closed a second time, so
    // abandon is not used from here on.
    if (close(fd) != 0) {
        const int error = errno;
        unlink(pattern.c_str());
        return fail(error);
    }
    if (std::rename(pattern.c_str(), target.c_str()) != 0) {
        const int error = errno;
        unlink(pattern.c_str());
        return fail(error);
    }
    Meldung.clear();
    return true;
}
