// One iCalendar file of the store, or one file to import: its text read by
// libical, checked, expanded inside a span, and changed in place so that
// everything Kalender does not know (X- properties, ATTENDEE, CATEGORIES,
// unknown properties and components) is written back as it was read.
#pragma once

#include "Termin.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Limits of what is read at all; beyond them a file is reported, not read.
inline constexpr std::size_t MaxDateiBytes = 20u << 20; // 20 MiB per file (import files too)
inline constexpr std::size_t MaxZeilenBytes = 1u << 20; // 1 MiB per unfolded content line
inline constexpr int MaxVerschachtelung = 16; // BEGIN inside BEGIN

// Why a text could not be read: the line (1-based, of the file as stored,
// folded lines counted) and a German reason.
struct TLesefehler {
    int Zeile = 0;
    std::string Grund;
};

// Version information of one appointment, for import: which of two copies is newer.
struct TTerminStand {
    int Sequence = 0; // SEQUENCE, 0 when absent
    std::string LastModified; // LAST-MODIFIED as UTC text "20261218T133000Z", or DTSTAMP, or empty
};

class TKalenderDatei {
public:
    TKalenderDatei(TKalenderDatei&&) noexcept;
    TKalenderDatei& operator=(TKalenderDatei&&) noexcept;
    ~TKalenderDatei();

    // Reads Text. Errors: not iCalendar, a line too long, nesting too deep,
    // no VEVENT, a VEVENT without UID or a readable DTSTART, an end before
    // the start, a bad RRULE. A file with several VCALENDARs reads the first.
    [[nodiscard]] static std::optional<TKalenderDatei> Lesen(std::string_view Text, TLesefehler& Fehler);
    // For import: a VEVENT with a problem, and one cut off by the end of the
    // file, is left out and listed in Ereignisfehler (its BEGIN line); the
    // rest is read. Fehler only for what spoils the whole file.
    [[nodiscard]] static std::optional<TKalenderDatei> LesenTolerant(
        std::string_view Text, TLesefehler& Fehler, std::vector<TLesefehler>* Ereignisfehler);
    // A new file holding one appointment (and the VTIMEZONE of Europe/Berlin
    // when it is timed). Daten must pass PruefeTerminDaten.
    [[nodiscard]] static TKalenderDatei Neu(const TTerminDaten& Daten, const std::string& Uid);

    // The file as text (CRLF, folded at 75 octets).
    [[nodiscard]] std::string Text() const;
    // False when libical dropped something while reading (it marks it with
    // X-LIC-ERROR): then writing the file back would lose it, and the store refuses.
    [[nodiscard]] bool Verlustfrei() const;
    // Where not: the first part libical could not read, with its line in the
    // text read and a German reason ("„DTEND“ hat keinen lesbaren Wert: „morgen“").
    [[nodiscard]] std::optional<TLesefehler> Unlesbar() const;

    // The UIDs of the VEVENTs, each once, in file order.
    [[nodiscard]] std::vector<std::string> Uids() const;
    [[nodiscard]] bool Wiederholt(const std::string& Uid) const; // has RRULE or RDATE
    [[nodiscard]] TTerminStand Stand(const std::string& Uid) const;

    // Appends the instances of every appointment that overlap Spanne (not
    // sorted), at most the limits of Termin.h per series; Uebrig counts down
    // MaxInstanzenJeAbfrage across files. Sets Gekuerzt and notes in Abfrage.
    void Instanzen(const TSpanne& Spanne, TAbfrage& Abfrage, std::size_t& Uebrig) const;
    // The greatest distance of a reminder from its instance's start, for
    // reminder queries (0 without reminders).
    [[nodiscard]] std::chrono::seconds ErinnerungsVorlauf() const;

    // What the editor shows of the series (the master VEVENT).
    [[nodiscard]] std::optional<TTerminDaten> Daten(const std::string& Uid) const;
    // Changes the series; properties Kalender does not set stay. SEQUENCE
    // counts up, DTSTAMP and LAST-MODIFIED are now. False and Meldung for an unknown UID.
    bool Aendern(const std::string& Uid, const TTerminDaten& Daten, std::string& Meldung);
    // Changes one instance (RecurrenceId as TInstanz::RecurrenceId) through
    // a RECURRENCE-ID override, a new one or the one there.
    bool AendernInstanz(const std::string& Uid, const std::string& RecurrenceId, const TTerminDaten& Daten,
        std::string& Meldung);
    // Removes one instance: an EXDATE on the series, and its override if any.
    bool InstanzAusnehmen(const std::string& Uid, const std::string& RecurrenceId, std::string& Meldung);

    // A new file of only the components of Uid (master and overrides) with
    // the VTIMEZONEs they name; for import, which gives every UID its file.
    [[nodiscard]] std::optional<TKalenderDatei> NurUid(const std::string& Uid) const;
    // Appends the VEVENTs (and VTIMEZONEs not yet present) of Andere to this one; for export.
    void Anhaengen(const TKalenderDatei& Andere);
    // An empty VCALENDAR, for export.
    [[nodiscard]] static TKalenderDatei Leer();

private:
    struct TImpl;
    explicit TKalenderDatei(std::unique_ptr<TImpl> Impl);
    std::unique_ptr<TImpl> FImpl;
};

// A fresh UID: 32 random hex digits and "@kalender".
[[nodiscard]] std::string NeueUid();

// The calendar's name a feed gives in its first X-WR-CALNAME (name in any
// case), as written; nullopt when it gives none or Text is no iCalendar text.
[[nodiscard]] std::optional<std::string> KalenderName(std::string_view Text);
