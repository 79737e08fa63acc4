// The local side of a conflict, kept as an appointment of its own: the same
// text with a new UID (the server holds the original's), "Konflikt: " before
// each title, and X-KALENDER-KONFLIKT naming the original UID, so the user
// finds both and picks one. The store has no call that changes a UID, so this
// one uses libical itself.
#pragma once

#include <optional>
#include <string>
#include <string_view>

inline constexpr std::string_view KonfliktVorsilbe = "Konflikt: ";

// Nullopt when Text is no iCalendar object with a VEVENT.
[[nodiscard]] std::optional<std::string> Konfliktkopie(std::string_view Text, const std::string& NeueUid);
