// Sunrise, sunset, moonrise and moonset at places of the gazetteer, in German
// civil time as the calendar shows them, against astronomy-engine 2.1.19
// (fixtures/OrtEphemeris.h, made by tools/make_place_ephemeris.mjs).
#include "DayInfo.h"
#include "Koordinaten.h"
#include "Ortsverzeichnis.h"
#include "TimeFunc.h"
#include "fixtures/OrtEphemeris.h"

#include <cmath>
#include <gtest/gtest.h>
#include <iostream>
#include <map>
#include <vector>

namespace {

constexpr double Minute = 1.0 / 1440; // day
constexpr double Edge = 2 * Minute; // events this near to midnight may fall on either date

const TOrt& OrtMitId(std::int32_t Id)
{
    for (const TOrt& ort : TOrtsverzeichnis::Eingebaut().Orte())
        if (ort.Id == Id)
            return ort;
    throw std::runtime_error("no place " + std::to_string(Id));
}

TCivilEvent Event(const TSunData& Sun, const TMoonData& Moon, bool IsSun, char Art)
{
    if (IsSun)
        return Art == 'R' ? Sun.Rise : Sun.Set;
    return Art == 'R' ? Moon.Rise : Moon.Set;
}

} // namespace

TEST(OrtAstro, RiseAndSetWithinAMinuteOfTheEphemeris)
{
    // The fixture's rows grouped by place and UT day; the civil date asked is
    // the UT day's date.
    std::map<std::pair<std::int32_t, double>, std::vector<const TOrtEreignis*>> days;
    for (const TOrtEreignis& e : OrtEreignisse)
        days[{ e.Id, e.Tag }].push_back(&e);

    double worst = 0;
    int compared = 0;
    for (const auto& [key, events] : days) {
        const TOrt& ort = OrtMitId(key.first);
        // The fixture was made for the place as the gazetteer has it.
        ASSERT_EQ(ort.BreiteNord, events.front()->BreiteNord) << ort.Name;
        ASSERT_EQ(ort.LaengeOst, events.front()->LaengeOst) << ort.Name;
        const TDateTime date = key.second;
        const TSunData sun = CalcSunData(date, ort.BreiteNord, -ort.LaengeOst);
        const TMoonData moon = CalcMoonData(date, ort.BreiteNord, -ort.LaengeOst);
        for (const bool isSun : { true, false })
            for (const char art : { 'R', 'S' }) {
                const TCivilEvent ours = Event(sun, moon, isSun, art);
                const char* what = isSun ? (art == 'R' ? "Sonnenaufgang" : "Sonnenuntergang")
                                         : (art == 'R' ? "Mondaufgang" : "Monduntergang");
                // The ephemeris' events of this kind on the civil date.
                std::vector<double> expected;
                for (const TOrtEreignis* e : events)
                    if (e->IstSonne == isSun && e->Art == art) {
                        const double civil = UniversalToGermanCivil(e->Zeitpunkt);
                        if (civil >= date - Edge && civil < date + 1 + Edge)
                            expected.push_back(civil);
                    }
                if (!ours.Valid) {
                    for (const double civil : expected)
                        EXPECT_TRUE(civil < date + Edge || civil >= date + 1 - Edge)
                            << ort.Name << " " << date << " " << what << ": none computed, ephemeris " << civil;
                    continue;
                }
                double nearest = 1e9;
                for (const double civil : expected)
                    nearest = std::min(nearest, std::fabs(civil - ours.Time));
                EXPECT_LE(nearest, Minute) << ort.Name << " day " << date << " " << what << ": "
                                           << ours.Time << ", difference " << nearest / Minute << " min";
                if (nearest < 1e9)
                    worst = std::max(worst, nearest);
                ++compared;
            }
    }
    EXPECT_GT(compared, 400);
    std::cout << compared << " events at 6 places, largest difference to the ephemeris: " << worst * 86400 << " s\n";
}

// Up to the largest latitude a place may have, the Sun, its twilight and the
// Moon are computed on every day, also in the years of the Moon's greatest
// declination (2024 to 2026); a little further north the method fails.
TEST(OrtAstro, EveryDayComputesUpToTheLargestLatitude)
{
    for (const double breite : { GroessteBreite, -GroessteBreite }) {
        int days = 0;
        for (TDateTime day = EncodeDate(2024, 1, 1); day < EncodeDate(2027, 1, 1); day += 1, ++days) {
            const TDayQuery query { gsNone, breite, -10.0, false, true };
            EXPECT_NO_THROW((void)DayInformation(day, query)) << breite << "° on " << FormatDateTime("yyyy-mm-dd", day);
        }
        EXPECT_EQ(days, 1096);
    }
    EXPECT_THROW((void)DayInformation(EncodeDate(2026, 6, 21), { gsNone, 62.0, -10.0, false, true }), E_NoRiseSet);
    EXPECT_THROW((void)DayInformation(EncodeDate(2025, 1, 1), { gsNone, 65.0, -10.0, false, true }), E_NoRiseSet);
}
