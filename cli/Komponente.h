// The holiday component (TFeiertag) as kalender-cli asks it, for one state
// and year.
#pragma once

#include "DayNumber.h"
#include "Eingabe.h"
#include "Feiertag.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

// A TFeiertag for one state and year whose messages are collected. Its
// today is 1 January of the year (within 1900..2399), so no answer depends on
// the day the command runs.
class TKomponente {
public:
    TKomponente(TDEBundesland Land, int Jahr)
        : F([this](const std::string& Text) { Meldungen.push_back(Text); },
            [Jahr] { return EncodeDate(std::clamp(Jahr, HolidayFirstYear, HolidayLastYear), 1, 1); })
    {
        F.SetBundesland(Land);
        F.SetJahr(Jahr);
    }
    // Raises EEingabe with the component's first message, if any.
    void PruefeMeldungen(std::string_view Zusatz) const
    {
        if (!Meldungen.empty())
            throw EEingabe(Meldungen.front() + std::string(Zusatz));
    }

    std::vector<std::string> Meldungen; // declared before F, which may report at once
    TFeiertag F;
};
