// The public holidays of one state and year as an iCalendar file (RFC 5545),
// written with libical, and the atomic write of a text file. Plain C++, no Qt;
// the command line prints the text, the window's export saves it.
#pragma once

#include "DateServices.h"
#include "FileErrors.h"
#include "HolidayLaw.h"

#include <string>
#include <string_view>

// Years the holiday component accepts (TFeiertag's range).
inline constexpr int IcsFirstYear = HolidayFirstYear;
inline constexpr int IcsLastYear = HolidayLastYear;

// A VCALENDAR with one all-day VEVENT per statutory holiday of State in Year
// (the days TFeiertag::IstFeiertag holds, in calendar order): DTSTART;VALUE=DATE,
// DTEND the next day, SUMMARY the German name, DESCRIPTION naming the state
// (and "regional" where the holiday holds in part of it), a UID that depends
// on state, date and holiday only, and DTSTAMP StampUtc (a day number in UTC,
// whole seconds). Lines end in CRLF and are folded at 75 octets.
// Year must lie in IcsFirstYear..IcsLastYear, else std::out_of_range.
std::string HolidaysToICalendar(TDEBundesland State, int Year, TDateTime StampUtc);
// The same, stamped with the current time.
std::string HolidaysToICalendar(TDEBundesland State, int Year);

// The UID of one holiday event, e.g. "20251119-buss-und-bettag-sn@kalender".
std::string HolidayUid(TDEBundesland State, int Day, TStatutoryHoliday Holiday);

// Writes Content to Path so that Path holds either its old content or all of
// the new: a temporary file in the same folder, flushed to disk, then renamed
// over Path. A symbolic link stays: the file it points to is written so, in
// that file's folder. An existing file keeps its permission bits; a new one
// gets 0666 less the umask. A folder, a device, a FIFO or a socket at Path
// is not touched and gives a message. On failure the temporary file is
// removed, Path is untouched, Meldung holds a one-line German message naming
// the file and the reason, and the result is false.
bool WriteFileAtomically(const std::string& Path, std::string_view Content, std::string& Meldung);
