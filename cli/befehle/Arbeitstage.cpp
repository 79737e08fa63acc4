/*
 * Counts the work days and free days of a span with both ends included, as one set of totals or
 * month by month. Ausfuehren picks the path: ZaehleSpanne sets the dates on a TKomponente and
 * collects its results in TSpannenZahlen for SpanneText or SpanneJson, while --monate goes through
 * MonatsPlan to the planner and then to MonatsTabelleText or MonatsTabelleJson. Counting is
 * finished before a format is chosen, so text and JSON start from the same numbers. Wrong input
 * leaves each step as EEingabe.
 */
#include "befehle/Arbeitstage.h"

#include "ArbeitsplanText.h"
#include "CliJson.h"
#include "CliText.h"
#include "Komponente.h"
#include "StateCodes.h"

#include <cmath>
#include <cstdint>
#include <optional>

namespace {

constexpr std::string_view HilfeArbeitstage
    = R"(Aufruf: kalender-cli arbeitstage [--land LAND] [--json] [--monate [--halbtage 0|0.5|1]] VON BIS

Zählt die Tage von VON bis BIS (beide eingeschlossen): Arbeitstage sind
Montag bis Freitag ohne die gesetzlichen Feiertage des Landes, freie Tage
Samstage, Sonntage und Feiertage. Dazu der nächste Arbeitstag und der nächste
freie Tag nach BIS.

  --land LAND         Bundesland (Vorgabe NW)
  --json              dieselben Werte als JSON
  --monate            eine Zeile je Monat und die Summe: Kalendertage,
                      Arbeitstage, Werktage (Montag bis Samstag ohne
                      Feiertage), freie Tage, Feiertage auf Montag bis Freitag
                      und Brückentage
  --halbtage 0|0.5|1  mit --monate: was der 24.12. und der 31.12. an einem
                      Werktag zählen: 1 ein Arbeitstag (Vorgabe, wie im
                      Gesetz), 0.5 (auch 0,5) ein halber Tag, 0 frei
  -h, --help          diese Hilfe
)";

int Ausfuehren(TBefehlszeile& Zeile)
{
    bool json = false;
    bool monate = false;
    // Stays empty unless --halbtage was given; a plain default value could not tell "not given"
    // from "1", which the check after reading needs.
    std::optional<THeiligabendSilvester> halbtage;
    const auto option = [&](TOption& Option) {
        // Returning false hands an option back to Lies. That is why --land is missing here
        // although Zeile.Land is used below.
        if (Option.Text == "--json")
            json = true;
        else if (Option.Text == "--monate")
            monate = true;
        else if (Option.Name == "--halbtage")
            halbtage = HalbtageAusText(Option.Wert());
        else
            return false;
        return true;
    };
    if (!Zeile.Lies(option))
        return ExitOk;
    const std::vector<std::string_view>& a = Zeile.Angaben;
    if (a.size() < 2)
        throw EEingabe("arbeitstage braucht zwei Daten: VON BIS (z. B. 2025-01-01 2025-12-31)");
    // The plain count has no rule for half days, so the option is refused instead of having no
    // effect.
    if (halbtage && !monate)
        throw EEingabe("--halbtage gilt nur zusammen mit --monate");
    // As every subcommand with years, the current one must be one of them.
    (void)Zeile.LaufendesJahr();
    if (monate) {
        const TArbeitsplan plan
            = MonatsPlan(Zeile.Land, DatumAusText(a[0]), DatumAusText(a[1]), halbtage.value_or(hsArbeitstag));
        Zeile.Out << (json ? MonatsTabelleJson(plan) : MonatsTabelleText(plan));
    } else {
        const TSpannenZahlen s = ZaehleSpanne(Zeile.Land, DatumAusText(a[0]), DatumAusText(a[1]));
        Zeile.Out << (json ? SpanneJson(s) : SpanneText(s));
    }
    return ExitOk;
}

} // namespace

// What the table of subcommands (Befehle.cpp) lists.
extern const TBefehl BefehlArbeitstage { "arbeitstage", "Arbeitstage und freie Tage zwischen zwei Daten, auch je Monat",
    HilfeArbeitstage, 2, Ausfuehren };

// Both dates must lie in the years handled and Bis must not precede Von, otherwise EEingabe is
// thrown; the same day for both is a valid span.
TSpannenZahlen ZaehleSpanne(TDEBundesland Land, TDateTime Von, TDateTime Bis)
{
    // Times are cut before comparing. With Von at 45658.5 and Bis at 45658.0, noon and midnight of
    // one day, the order check would otherwise refuse the span.
    Von = double(Trunc(Von));
    Bis = double(Trunc(Bis));
    // Must come before the component is built, as that takes the year of Von.
    for (const TDateTime d : { Von, Bis })
        if (JahrVon(d) < HolidayFirstYear || JahrVon(d) > HolidayLastYear)
            throw EEingabe("das Datum " + DateToStr(d) + " liegt außerhalb der Jahre 1900 bis 2399");
    if (Bis < Von)
        throw EEingabe("das Enddatum " + DateToStr(Bis) + " liegt vor dem Startdatum " + DateToStr(Von));
    // The span lies within the years handled; only the next work day or free
    // day may lie after them, which the component reports and SpanneText
    // shows as "nach 2399".
    TKomponente k(Land, JahrVon(Von));
    // Both dates have to be set before any result is read. Von and Bis are read back as well, so
    // the output names the span the component counted.
    k.F.SetStartdatum(Von);
    k.F.SetEnddatum(Bis);
    TSpannenZahlen s;
    s.Land = Land;
    s.Von = k.F.Startdatum();
    s.Bis = k.F.Enddatum();
    s.Arbeitstage = k.F.Arbeitstage();
    s.FreieTage = k.F.FreieTage();
    s.Tage = k.F.Dauer();
    s.NaechsterArbeitstag = k.F.NaechsterArbeitstag();
    s.NaechsterFreierTag = k.F.NaechsterFreierTag();
    return s;
}

namespace {

// A next day after the years handled is not known (holidays of 2400 are not).
bool NachLetztemJahr(TDateTime Tag)
{
    // Both sides are cut to whole days, so any time on 31.12.2399 still counts as known and
    // 01.01.2400 is the first day that does not.
    return Trunc(Tag) > Trunc(EncodeDate(HolidayLastYear, 12, 31));
}

std::string NaechsterTagText(TDateTime Tag)
{
    return NachLetztemJahr(Tag) ? "nach " + std::to_string(HolidayLastYear) : FormatDateTime(LangesDatum, Tag);
}

TJson NaechsterTagJson(TDateTime Tag)
{
    return NachLetztemJahr(Tag) ? TJson(nullptr) : TJson(IsoDatum(Tag));
}

} // namespace

// Compares the exact text and does not parse a number, so "1.0" or "0.50" is refused.
THeiligabendSilvester HalbtageAusText(std::string_view Text)
{
    if (Text == "1")
        return hsArbeitstag;
    if (Text == "0.5" || Text == "0,5")
        return hsHalberTag;
    if (Text == "0")
        return hsFrei;
    throw EEingabe("ungültiger Wert " + Zitat(Text) + " für --halbtage (erlaubt: 1, 0.5 oder 0)");
}

TArbeitsplan MonatsPlan(TDEBundesland Land, TDateTime Von, TDateTime Bis, THeiligabendSilvester Halbtage)
{
    // The planner takes whole day numbers, so the time of day is dropped before the order is
    // checked; equal days pass.
    const auto von = static_cast<int>(Trunc(Von));
    const auto bis = static_cast<int>(Trunc(Bis));
    if (bis < von)
        throw EEingabe("das Enddatum " + DateToStr(Bis) + " liegt vor dem Startdatum " + DateToStr(Von));
    return ErstelleArbeitsplan(Land, von, bis, Halbtage);
}

namespace {

// A count of the planner: a whole number, or one with a half.
TJson PlanZahlJson(double Wert)
{
    // 21.0 goes out as the integer 21, while 20.5 keeps its decimal.
    if (Wert == std::floor(Wert))
        return static_cast<std::int64_t>(Wert);
    return Wert;
}

// Months and total both use this, which keeps their keys the same. The first three counts can
// carry halves and pass through PlanZahlJson; the others are written as they are.
TJson PlanWerteJson(const TPlanWerte& W)
{
    return { { "arbeitstage", PlanZahlJson(W.Arbeitstage) }, { "werktage", PlanZahlJson(W.Werktage) },
        { "freie_tage", PlanZahlJson(W.FreieTage) }, { "feiertage_mo_fr", W.FeiertageMoFr },
        { "brueckentage", W.Brueckentage }, { "kalendertage", W.Kalendertage } };
}
} // namespace

std::string MonatsTabelleJson(const TArbeitsplan& Plan)
{
    TJson monate = TJson::array();
    for (const TPlanMonat& m : Plan.Monate) {
        // The first seven characters of the ISO date give year and month: "2026-01-01" becomes
        // "2026-01".
        TJson monat = { { "monat", IsoTag(m.ErsterTag).substr(0, 7) } };
        monat.update(PlanWerteJson(m.Werte));
        monate.push_back(std::move(monat));
    }
    // The rule is written as the share of a work day, so hsHalberTag appears as 0.5, in the terms
    // --halbtage accepts.
    return JsonZeile(
        { { "land", KuerzelVon(Plan.Land) }, { "bundesland", LandName(Plan.Land) }, { "von", IsoTag(Plan.VonTag) },
            { "bis", IsoTag(Plan.BisTag) }, { "halbtage", PlanZahlJson(Arbeitsanteil(Plan.Regel)) },
            { "monate", std::move(monate) }, { "summe", PlanWerteJson(Plan.Summe) } });
}

// Every line ends with a line break, the last one too, so the caller prints the text unchanged.
std::string SpanneText(const TSpannenZahlen& s)
{
    std::string t;
    t += "Bundesland: " + std::string(LandName(s.Land)) + '\n';
    t += "Startdatum: " + FormatDateTime(LangesDatum, s.Von) + '\n';
    t += "Enddatum: " + FormatDateTime(LangesDatum, s.Bis) + '\n';
    t += "Arbeitstage: " + std::to_string(s.Arbeitstage) + '\n';
    t += "Freie Tage: " + std::to_string(s.FreieTage) + '\n';
    t += "Tage: " + std::to_string(s.Tage) + '\n';
    t += "Nächster Arbeitstag: " + NaechsterTagText(s.NaechsterArbeitstag) + '\n';
    t += "Nächster freier Tag: " + NaechsterTagText(s.NaechsterFreierTag) + '\n';
    return t;
}

std::string SpanneJson(const TSpannenZahlen& s)
{
    return JsonZeile({ { "land", KuerzelVon(s.Land) }, { "bundesland", LandName(s.Land) }, { "von", IsoDatum(s.Von) },
        { "bis", IsoDatum(s.Bis) }, { "arbeitstage", s.Arbeitstage }, { "freie_tage", s.FreieTage }, { "tage", s.Tage },
        { "naechster_arbeitstag", NaechsterTagJson(s.NaechsterArbeitstag) },
        { "naechster_freier_tag", NaechsterTagJson(s.NaechsterFreierTag) } });
}
