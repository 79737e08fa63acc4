// The checks of a text before libical sees it: size, binary bytes, line
// length, nesting, BEGIN/END balance (the limits of KalenderDatei.h). For the
// sources of termine/ only.
#pragma once

#include "KalenderDatei.h"

#include <string>
#include <string_view>
#include <vector>

namespace detail {

// What the check learnt of the text.
struct TZeilenbild {
    std::vector<int> EreignisZeilen; // line of each top-level BEGIN:VEVENT, in order
    std::size_t AbschneidenBei = std::string_view::npos; // import: cut here, the rest was a cut-off event
    int AbgeschnittenAb = 0; // line of that cut-off event
};

// Zeile begins with Name (upper case) in any case of its ASCII letters.
[[nodiscard]] bool IstName(std::string_view Zeile, std::string_view Name);
// Text with its ASCII letters in upper case, without trailing blanks and tabs.
[[nodiscard]] std::string Grossbuchstaben(std::string_view Text);

// Returns the first problem; records the line of each VEVENT directly under
// the VCALENDAR. Tolerant (import): a VEVENT cut off by the end of the text
// is cut away (Bild.AbschneidenBei) instead of failing the whole text.
bool Vorpruefung(std::string_view Text, TZeilenbild& Bild, TLesefehler& Fehler, bool Tolerant);

} // namespace detail
