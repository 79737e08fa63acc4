// The index file of the store ($XDG_CACHE_HOME/kalender/termine.index): what
// the last look knew of every file, so that a start need not parse unchanged
// files (nor expand a series over the months around today). A cache: a
// missing, damaged, cut off or older index is read as none, and the files
// are read again. For the sources of termine/ only.
//
// Format 4 (IndexKopf): instances as read since the hours around the changes
// of summer time, nominal days and changes of all later instances are read as
// RFC 5545 says; an index of an earlier format is read as damaged and written
// anew. One row a line, ended by "\n"; its fields separated by tabs. In text
// fields a backslash, tab, line feed and carriage return stand as "\\", "\t",
// "\n" and "\r"; numbers are decimal; flags are "1" or "0"; instants are
// seconds of UTC since 1970, days are days since 1970-01-01.
//
//   kalender-termine-index 4        the head, first
//   W <root>                        the store's folder the index describes, second
//   O <collection> <time>           a collection folder's modification time (ns) when written;
//                                   one for each collection, above every D row
//   D <collection> <file> <size> <mtime-ns> <inode> <lead-s>
//                                   a file, by collection and then name, each once: its
//                                   version and its farthest reminder from a start;
//                                   the rows below until the next D are its own
//   F <line> <reason>               the file could not be read; nothing else of it follows
//   U <uid>                         a UID of the file, all of them together
//   R                               the file holds a series, without instances kept
//   R <from> <to>                   the same, with its instances over [from, to) (its Vorrat)
//   I <uid> <title> <place> <note> <whole-day> <begin> <end> <first-day> <last-day>
//     <floating> <tzid> <rrule> <recurrence-id> <changed> <reminders>
//                                   an instance of a single appointment, or of a series' Vorrat
//                                   (the fields of TInstanz); the file's I rows come last, together
//   A <when> <action> <text> <absolute>
//                                   a reminder of the I row before; it has <reminders> of them
//   E                               the end; an index without it was cut off
#pragma once

#include "DateiCache.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace detail {

inline constexpr std::string_view IndexKopf = "kalender-termine-index 4";

// What an index holds.
struct TIndexInhalt {
    std::map<std::string, std::map<std::string, TDatei>> Dateien; // collection -> file -> entry
    std::map<std::string, std::int64_t> OrdnerZeit; // collection -> its folder's time when the index was written
};

// Reads the index Text of the store at Wurzel; false when it is damaged, cut
// off, of another format or of another folder. The entries keep their U, I
// and A rows as views into Text (unpacked by UidsVon and Entpacken), which
// must outlive them.
bool IndexZerlegen(std::string_view Text, const std::filesystem::path& Wurzel, TIndexInhalt& Inhalt);
// The index of the store at Wurzel with its collections Ordner.
[[nodiscard]] std::string IndexText(const std::filesystem::path& Wurzel, const std::map<std::string, TOrdner>& Ordner);

// The instances of a file's rows (checked by IndexZerlegen): a single
// appointment's into Einzeln, a series' into VorratInstanzen.
void Entpacken(const TDatei& D, const std::string& Sammlung, const std::string& Name);
// The UIDs of a file, unpacked from its rows when it came from the index.
const std::vector<std::string>& UidsVon(const TDatei& D);

} // namespace detail
