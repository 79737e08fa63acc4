/*
 * Counts work days, working weekdays, free days and holidays month by month over a span of days,
 * and finds the bridge days in it. The holidays are first marked in a table covering the span and
 * a margin. One pass over the days then reads those marks, fills each month's counts and tests
 * each Monday-to-Friday work day for a short run between free days. The one-year query runs the
 * same pass from 1 January to 31 December and keeps only the bridge days.
 */
#include "Arbeitsplan.h"

#include <algorithm>
#include <array>
#include <stdexcept>

namespace {

// Day of the week of a day number, 0 = Monday ... 6 = Sunday.
[[nodiscard]] constexpr int Wochentag(int Tag)
{
    return IsoWeekday(Tag) - 1;
}
// Pins the day numbering: day 0 is a Saturday, and 1 January 2026 a Thursday.
static_assert(Wochentag(0) == 5 && Wochentag(DayNumber(2026, 1, 1)) == 3);

[[nodiscard]] constexpr bool IstSchaltjahr(int Jahr)
{
    return (Jahr % 4 == 0 && Jahr % 100 != 0) || Jahr % 400 == 0;
}

[[nodiscard]] constexpr int TageImMonat(int Jahr, int Monat)
{
    constexpr std::array<int, 12> Tage { 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31 };
    // February 1900 gets 28 days and February 2000 gets 29, by the century rule.
    return Monat == 2 && IstSchaltjahr(Jahr) ? 29 : Tage[static_cast<std::size_t>(Monat - 1)];
}

// The days of a span and a margin around it, each marked as a holiday of the
// state or not; a day beyond the margin is looked up in the table directly.
class TFeiertagsMarken {
public:
    static constexpr int Rand = 16; // days before and after the span: more than any run and stretch needs

    TFeiertagsMarken(TDEBundesland Land, int VonTag, int BisTag)
        : FLand(Land)
        , FAnfang(VonTag - Rand)
        , FMarken(static_cast<std::size_t>(BisTag - VonTag + 1 + 2 * Rand), false)
    {
        const int Ende = BisTag + Rand;
        // The margin can reach into neighbouring years: a span starting on 1 January also needs
        // the holidays of the December before.
        for (int Jahr = CivilDate(FAnfang).Year; Jahr <= CivilDate(Ende).Year; ++Jahr)
            for (const TDatedHoliday& Feiertag : HolidaysOfYear(Land, Jahr))
                if (Feiertag.Day >= FAnfang && Feiertag.Day <= Ende)
                    FMarken[static_cast<std::size_t>(Feiertag.Day - FAnfang)] = true;
    }

    [[nodiscard]] bool Feiertag(int Tag) const
    {
        // A day before FAnfang wraps to a huge index, so the comparison with FAnfang belongs to
        // the bounds check.
        const auto Index = static_cast<std::size_t>(Tag - FAnfang);
        if (Tag >= FAnfang && Index < FMarken.size())
            return FMarken[Index];
        return IsStatutoryHoliday(FLand, Tag);
    }

    // Saturday, Sunday or holiday.
    [[nodiscard]] bool Frei(int Tag) const { return Wochentag(Tag) >= 5 || Feiertag(Tag); }

private:
    TDEBundesland FLand;
    int FAnfang; // day number of FMarken[0]
    std::vector<bool> FMarken;
};

// The bridge day at Tag, a work day, if its run of work days has one or two days.
[[nodiscard]] bool Brueckentag(const TFeiertagsMarken& Marken, int Tag, TBrueckentag& Ergebnis)
{
    // Tag itself must be a work day; it is counted without being tested. Looking two days each way
    // is enough, since any longer run already gives Lauf > 2. A lone Friday after a Thursday
    // holiday has Links = 0, Rechts = 0 and Lauf = 1, and its stretch from Thursday to Sunday
    // gives 4 free days.
    const auto Arbeit = [&Marken](int T) { return !Marken.Frei(T); };
    const int Links = Arbeit(Tag - 1) ? (Arbeit(Tag - 2) ? 2 : 1) : 0; // [0, 2] work days just before
    const int Rechts = Arbeit(Tag + 1) ? (Arbeit(Tag + 2) ? 2 : 1) : 0; // [0, 2] work days just after
    const int Lauf = Links + 1 + Rechts; // [1, 5]
    if (Lauf > 2)
        return false;
    // Lauf is at most 2 here, so Links and Rechts are exact and Von and Bis start at the ends of
    // the run.
    int Von = Tag - Links;
    while (Marken.Frei(Von - 1))
        --Von;
    int Bis = Tag + Rechts;
    while (Marken.Frei(Bis + 1))
        ++Bis;
    Ergebnis = { Tag, Lauf, Bis - Von + 1, Von, Bis };
    return true;
}

} // namespace

std::string_view RegelName(THeiligabendSilvester Regel)
{
    switch (Regel) {
    case hsArbeitstag:
        return "Arbeitstag";
    case hsHalberTag:
        return "halber Tag";
    case hsFrei:
        return "frei";
    }
    return "Arbeitstag";
}

TArbeitsplan ErstelleArbeitsplan(TDEBundesland Land, int VonTag, int BisTag, THeiligabendSilvester Regel)
{
    TArbeitsplan Plan;
    Plan.Land = Land;
    Plan.VonTag = VonTag;
    Plan.BisTag = BisTag;
    Plan.Regel = Regel;
    // Comes before the range check, so an empty span never throws, wherever it lies.
    if (BisTag < VonTag)
        return Plan;
    if (VonTag < PlanErsterTag || BisTag > PlanLetzterTag)
        throw std::out_of_range("Der Zeitraum muss zwischen 1900 und 2399 liegen");

    const TFeiertagsMarken Marken(Land, VonTag, BisTag);
    const double Anteil = Arbeitsanteil(Regel);
    const TCivilDate Erster = CivilDate(VonTag);
    const TCivilDate Letzter = CivilDate(BisTag);
    // November 2025 to February 2026 gives 12 + 2 - 11 + 1 = 4 months.
    Plan.Monate.reserve(static_cast<std::size_t>((Letzter.Year - Erster.Year) * 12 + Letzter.Month - Erster.Month + 1));

    int Jahr = Erster.Year;
    int Monat = Erster.Month;
    int Monatserster = DayNumber(Jahr, Monat, 1);
    for (;;) {
        const int Laenge = TageImMonat(Jahr, Monat); // [28, 31]
        const int Von = std::max(Monatserster, VonTag);
        const int Bis = std::min(Monatserster + Laenge - 1, BisTag);
        TPlanWerte W;
        int Wt = Wochentag(Von);
        for (int Tag = Von; Tag <= Bis; ++Tag, Wt = Wt == 6 ? 0 : Wt + 1) {
            ++W.Kalendertage;
            const bool Feiertag = Marken.Feiertag(Tag);
            // A holiday on a Saturday or Sunday adds only to Kalendertage, as it costs no work
            // day.
            if (Feiertag) {
                if (Wt < 5)
                    ++W.FeiertageMoFr;
                continue;
            }
            if (Wt == 6)
                continue;
            const int TagImMonat = Tag - Monatserster + 1;
            // With hsHalberTag, a 24 December on a Saturday adds 0.5 to Werktage and nothing to
            // Arbeitstage.
            const double Wert = Monat == 12 && (TagImMonat == 24 || TagImMonat == 31) ? Anteil : 1.0;
            W.Werktage += Wert;
            if (Wt == 5)
                continue;
            W.Arbeitstage += Wert;
            TBrueckentag Bruecke {};
            if (Brueckentag(Marken, Tag, Bruecke)) {
                ++W.Brueckentage;
                Plan.Brueckentage.push_back(Bruecke);
            }
        }
        // Taken as the remainder, so the part of 24 or 31 December not worked lands here.
        W.FreieTage = W.Kalendertage - W.Arbeitstage;

        TPlanWerte& S = Plan.Summe;
        S.Kalendertage += W.Kalendertage;
        S.Arbeitstage += W.Arbeitstage;
        S.Werktage += W.Werktage;
        S.FreieTage += W.FreieTage;
        S.FeiertageMoFr += W.FeiertageMoFr;
        S.Brueckentage += W.Brueckentage;
        Plan.Monate.push_back({ Jahr, Monat, Von, Bis, W });

        if (Bis == BisTag)
            break;
        // Moves by the full month length, not by the clipped part, so the day number stays in step
        // with Jahr and Monat.
        Monatserster += Laenge;
        if (++Monat == 13) {
            Monat = 1;
            ++Jahr;
        }
    }
    return Plan;
}

std::vector<TBrueckentag> Brueckentage(TDEBundesland Land, int Jahr)
{
    if (Jahr < CivilDate(PlanErsterTag).Year || Jahr > CivilDate(PlanLetzterTag).Year)
        throw std::out_of_range("Das Jahr muss zwischen 1900 und 2399 liegen");
    return ErstelleArbeitsplan(Land, DayNumber(Jahr, 1, 1), DayNumber(Jahr, 12, 31)).Brueckentage;
}
