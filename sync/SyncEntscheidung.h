// What the sync does with one item of a collection, from the facts about it:
// does it exist here (the local folder) and there (the server), was it there
// at the last sync (in the status), and did either side change it since.
// One table decides; nothing else in sync/ decides what to move.
#pragma once

#include <string_view>

enum class TSyncAktion {
    Nichts, // both sides agree (or the item is gone on both: its status entry goes)
    Hochladen, // the local file goes to the server (If-Match, or If-None-Match: * when new there)
    Herunterladen, // the server's item goes into the local file
    HierLoeschen, // the local file is removed (If it is still the version of the last sync)
    DortLoeschen, // the server's item is removed (If-Match)
    Konflikt, // both changed: the server's version into the file, the local one kept as a marked copy
};

struct TSyncLage {
    bool Hier = false; // the local file exists
    bool Dort = false; // the server has the item
    bool Bekannt = false; // the status has it from the last sync
    bool HierGeaendert = false; // local version differs from the status (only when Hier and Bekannt)
    bool DortGeaendert = false; // server ETag differs from the status (only when Dort and Bekannt)
};

[[nodiscard]] TSyncAktion Entscheiden(const TSyncLage& Lage);

// Name of an action for messages and test output ("hochladen", …).
[[nodiscard]] std::string_view AktionName(TSyncAktion Aktion);
