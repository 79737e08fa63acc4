// Two versions of one appointment's file that were changed apart (here and
// on the server, or on the phone) and what they mean together: the content
// that counts for a comparison, the merge against the last common version,
// and the marked copy of a version that cannot be merged.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The content of an iCalendar object as far as it means something to the
// user, for "did it change?": two files with the same meaning in other bytes
// give the same text. Left out:
//  - DTSTAMP: when the file was written; a feed stamps every request anew,
//    a server or phone each time it stores the item.
//  - LAST-MODIFIED, CREATED: bookkeeping of the writer, rewritten by servers.
//  - SEQUENCE: a revision count that some programs raise at every save
//    (python's CalDAV client does), whether anything changed or not.
//  - PRODID (and METHOD, which a web calendar adds to what it publishes):
//    the program that wrote the file, not the appointment.
//  - VTIMEZONE blocks: every writer sends its own copy of the zone's rules;
//    the appointment names its zone by TZID, which stays.
//  - X-LIC-*: what libical notes while reading.
// Not left out: UID and every other property. Ignored too: the
// order of properties and of their parameters, the order of components,
// line folding and line ends. Nullopt when Text is no iCalendar object.
[[nodiscard]] std::optional<std::string> NormalerInhalt(std::string_view Text);

inline constexpr std::string_view KonfliktVorsilbe = "Konflikt: ";

// The version of an appointment that lost a conflict, kept as one of its own:
// the same text with a new UID, "Konflikt: " before each title, and
// X-KALENDER-KONFLIKT naming the original UID, so the user finds both and
// picks one. Nullopt when Text is no iCalendar object with a VEVENT.
[[nodiscard]] std::optional<std::string> Konfliktkopie(std::string_view Text, const std::string& NeueUid);

struct TZusammenfuehrung {
    std::string Text; // the merged file
    // One file per instance that both sides changed in the same property in
    // different ways: the merged file holds the other side's (Dort) version
    // of it, this copy the own one (Hier), as a single appointment (an
    // instance of a series without its series), marked like Konfliktkopie.
    std::vector<std::string> Kopien;
    std::vector<std::string> KopieTitel; // the copies' titles, for the report
    std::vector<std::string> DortTitel; // the titles of the other side's versions of those instances
};

// Merges Hier and Dort, both changed from Basis, property by property and
// instance by instance (the series and each RECURRENCE-ID): what one side
// changed and the other did not is taken, a change wins over a deletion,
// values of EXDATE, RDATE, ATTENDEE, CATEGORIES and the like and the
// reminders are merged as sets. DTSTAMP, LAST-MODIFIED and CREATED follow
// Dort, SEQUENCE is the higher of both. Nullopt when one of the three is no
// iCalendar object or the UIDs of Hier and Dort differ: the caller keeps
// both as before.
[[nodiscard]] std::optional<TZusammenfuehrung> Zusammenfuehren(
    std::string_view Basis, std::string_view Hier, std::string_view Dort);
