/*
 * Builds a day's tooltip line by line and derives the spoken text from that same string, so the
 * two cannot differ in their facts.
 */
#include "DayTooltip.h"

#include "DayTexts.h"
#include "Feiertag.h"
#include "HolidayCodes.h"

std::string StateDisplayName(TGermanState State)
{
    // Keeps gsNone and anything above it from indexing the name table.
    if (State >= gsNone)
        return "allen Ländern";
    return std::string(BundeslandNamen[std::size_t(State)]);
}

std::string DayTooltip(TGermanState State, TDateTime Date, int Code, bool Marked)
{
    std::string text = LongDateText(Date);
    if (Code != 0) {
        text += '\n';
        text += HolidayCodeName(Code);
        text += '\n';
        // A named day need not be a holiday by law, so state and date decide.
        if (IsStatutoryHolidayCode(Code, State, Date)) {
            text += IsRegionalHolidayCode(Code, State, Date) ? "gesetzlicher Feiertag in Teilen von "
                                                             : "gesetzlicher Feiertag in ";
            text += StateDisplayName(State);
        } else {
            text += "kein gesetzlicher Feiertag";
        }
    }
    if (Marked)
        text += "\nmarkiert";
    return text;
}

std::string DaySpokenText(TGermanState State, TDateTime Date, int Code, bool Marked)
{
    std::string text = DayTooltip(State, Date, Code, Marked);
    // The replacement holds no newline, so searching again from the same position ends.
    for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at))
        text.replace(at, 1, ", ");
    return text;
}
