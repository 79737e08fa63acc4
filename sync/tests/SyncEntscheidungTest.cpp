// The sync's decision for one item, every one of the 32 combinations of its
// five facts. The rules as the two-way sync promises them: a change on one
// side reaches the other, a delete reaches the other side unless that side
// changed the item (a change wins over a delete: nothing is lost), both
// changed is a conflict (both kept), and an item found on both sides without
// a status is compared (Konflikt, the run keeps one file when equal).
#include "SyncEntscheidung.h"

#include <array>
#include <gtest/gtest.h>
#include <set>
#include <string>

namespace {

struct TFall {
    bool Hier, Dort, Bekannt, HierGeaendert, DortGeaendert;
    TSyncAktion Soll;
};

using enum TSyncAktion;
// clang-format off
constexpr std::array<TFall, 32> Faelle {{
    // Known from the last sync, on both sides.
    { true,  true,  true,  false, false, Nichts },
    { true,  true,  true,  true,  false, Hochladen },
    { true,  true,  true,  false, true,  Herunterladen },
    { true,  true,  true,  true,  true,  Konflikt },
    // Known, deleted here.
    { false, true,  true,  false, false, DortLoeschen },
    { false, true,  true,  true,  false, DortLoeschen },     // "changed here" means nothing without a file
    { false, true,  true,  false, true,  Herunterladen },    // changed there wins over deleted here
    { false, true,  true,  true,  true,  Herunterladen },
    // Known, deleted there.
    { true,  false, true,  false, false, HierLoeschen },
    { true,  false, true,  false, true,  HierLoeschen },     // "changed there" means nothing without an item
    { true,  false, true,  true,  false, Hochladen },        // changed here wins over deleted there
    { true,  false, true,  true,  true,  Hochladen },
    // Known, gone on both sides: only the status entry goes.
    { false, false, true,  false, false, Nichts },
    { false, false, true,  true,  false, Nichts },
    { false, false, true,  false, true,  Nichts },
    { false, false, true,  true,  true,  Nichts },
    // New here: upload, whatever the change flags (they need a status).
    { true,  false, false, false, false, Hochladen },
    { true,  false, false, true,  false, Hochladen },
    { true,  false, false, false, true,  Hochladen },
    { true,  false, false, true,  true,  Hochladen },
    // New there: download.
    { false, true,  false, false, false, Herunterladen },
    { false, true,  false, true,  false, Herunterladen },
    { false, true,  false, false, true,  Herunterladen },
    { false, true,  false, true,  true,  Herunterladen },
    // On both sides without a status (first sync onto a filled folder, a damaged status): compared.
    { true,  true,  false, false, false, Konflikt },
    { true,  true,  false, true,  false, Konflikt },
    { true,  true,  false, false, true,  Konflikt },
    { true,  true,  false, true,  true,  Konflikt },
    // Nowhere.
    { false, false, false, false, false, Nichts },
    { false, false, false, true,  false, Nichts },
    { false, false, false, false, true,  Nichts },
    { false, false, false, true,  true,  Nichts },
}};
// clang-format on

std::string Beschreibung(const TFall& F)
{
    auto j = [](bool b) { return b ? "ja" : "nein"; };
    return std::string("hier=") + j(F.Hier) + " dort=" + j(F.Dort) + " bekannt=" + j(F.Bekannt)
        + " hier geändert=" + j(F.HierGeaendert) + " dort geändert=" + j(F.DortGeaendert);
}

TEST(SyncEntscheidung, JederFallDerTabelle)
{
    for (const TFall& f : Faelle) {
        const TSyncAktion ist = Entscheiden({ f.Hier, f.Dort, f.Bekannt, f.HierGeaendert, f.DortGeaendert });
        EXPECT_EQ(ist, f.Soll) << Beschreibung(f) << ": soll " << AktionName(f.Soll) << ", ist " << AktionName(ist);
    }
}

TEST(SyncEntscheidung, DieTabelleEnthaeltJedeKombinationEinmal)
{
    std::set<int> gesehen;
    for (const TFall& f : Faelle)
        gesehen.insert(f.Hier * 16 + f.Dort * 8 + f.Bekannt * 4 + f.HierGeaendert * 2 + f.DortGeaendert);
    EXPECT_EQ(gesehen.size(), 32u);
}

} // namespace
