#include "SyncEntscheidung.h"

#include <array>

namespace {

// A fact that does not matter for a row.
enum class F { Nein, Ja, Egal };

struct TZeile {
    F Hier, Dort, Bekannt, HierGeaendert, DortGeaendert;
    TSyncAktion Aktion;
};

[[nodiscard]] constexpr bool Passt(F Soll, bool Ist)
{
    return Soll == F::Egal || (Soll == F::Ja) == Ist;
}

using enum TSyncAktion;
// The rules: a change wins over a delete (nothing is lost), both changed is a
// conflict (both kept), an item new on one side goes to the other, and one
// found on both sides without a status is compared (Konflikt: the run keeps
// one file when both have the same bytes). The first matching row decides.
// clang-format off
constexpr std::array<TZeile, 12> Tabelle {{
    //  hier    dort    bekannt hier-geä. dort-geä.  aktion
    { F::Ja,   F::Ja,   F::Ja,   F::Nein, F::Nein, Nichts },
    { F::Ja,   F::Ja,   F::Ja,   F::Ja,   F::Nein, Hochladen },
    { F::Ja,   F::Ja,   F::Ja,   F::Nein, F::Ja,   Herunterladen },
    { F::Ja,   F::Ja,   F::Ja,   F::Ja,   F::Ja,   Konflikt },
    { F::Nein, F::Ja,   F::Ja,   F::Egal, F::Nein, DortLoeschen },
    { F::Nein, F::Ja,   F::Ja,   F::Egal, F::Ja,   Herunterladen },   // changed there, deleted here
    { F::Ja,   F::Nein, F::Ja,   F::Nein, F::Egal, HierLoeschen },
    { F::Ja,   F::Nein, F::Ja,   F::Ja,   F::Egal, Hochladen },       // changed here, deleted there
    { F::Nein, F::Nein, F::Egal, F::Egal, F::Egal, Nichts },
    { F::Ja,   F::Nein, F::Nein, F::Egal, F::Egal, Hochladen },
    { F::Nein, F::Ja,   F::Nein, F::Egal, F::Egal, Herunterladen },
    { F::Ja,   F::Ja,   F::Nein, F::Egal, F::Egal, Konflikt },
}};
// clang-format on

} // namespace

TSyncAktion Entscheiden(const TSyncLage& L)
{
    const bool hierGeaendert = L.Hier && L.Bekannt && L.HierGeaendert;
    const bool dortGeaendert = L.Dort && L.Bekannt && L.DortGeaendert;
    for (const TZeile& z : Tabelle)
        if (Passt(z.Hier, L.Hier) && Passt(z.Dort, L.Dort) && Passt(z.Bekannt, L.Bekannt)
            && Passt(z.HierGeaendert, hierGeaendert) && Passt(z.DortGeaendert, dortGeaendert))
            return z.Aktion;
    return Nichts; // unreachable: the rows cover every case (the test walks all 32)
}

std::string_view AktionName(TSyncAktion Aktion)
{
    switch (Aktion) {
    case Nichts:
        return "nichts";
    case Hochladen:
        return "hochladen";
    case Herunterladen:
        return "herunterladen";
    case HierLoeschen:
        return "hier löschen";
    case DortLoeschen:
        return "dort löschen";
    case Konflikt:
        return "Konflikt";
    }
    return "?";
}
