// The named colours that the calendar's cells and the window's labels share
// (the classic sixteen-colour names): the background of the marked days and
// the texts of the holidays, today and the weekend.
#pragma once

#include <QColor>

inline constexpr QColor clAqua { 0x00, 0xFF, 0xFF };
inline constexpr QColor clRed { 0xFF, 0x00, 0x00 };
inline constexpr QColor clBlue { 0x00, 0x00, 0xFF };
inline constexpr QColor clMaroon { 0x80, 0x00, 0x00 };
