#include "Feiertag.h"

#include <algorithm>
#include <bitset>
#include <cmath>
#include <limits>
#include <utility>

namespace {

constexpr std::string_view Unterstrich = "=========";

// A line of "Bewegliche Feiertage aller Länder": days after Easter Sunday.
struct TOsterZeile {
    int Abstand;
    std::string_view Text;
};

// The Sundays among the moving days of the list, which no law makes holidays.
// clang-format off
constexpr std::array<TOsterZeile, 2> OsterSonntage { {
    {  0, "Ostersonntag" },
    { 49, "Pfingstsonntag" },
} };
// clang-format on

// The moving holidays of every state and the two Sundays, by their distance from Easter Sunday.
constexpr auto OsterZeilen = [] {
    std::array<TOsterZeile, 6> Zeilen {};
    std::size_t N = 0;
    for (const THolidayRow& Row : HolidayTable)
        if (Row.Section == TListSection::MovingEverywhere)
            Zeilen.at(N++) = { Row.Date.DayOrOffset, Row.ListName };
    for (const TOsterZeile& Sonntag : OsterSonntage)
        Zeilen.at(N++) = Sonntag;
    std::ranges::sort(Zeilen, {}, &TOsterZeile::Abstand);
    return Zeilen;
}();

// Memorial days ("Fest- und Gedenktage"), text only, no holidays; each from
// the year it was first kept (0: always). The Eisheiligen are the 11th to
// the 15th of May (Mamertus to Sophia).
struct TGedenktag {
    int Monat;
    int Tag;
    std::string_view Text;
    int AbJahr;
};
// clang-format off
constexpr std::array<TGedenktag, 28> Gedenktage { {
    {  1, 27, "Gedenktag für die Opfer des Nationalsozialismus", 1996 },
    {  2,  2, "Mariä Lichtmeß",                                  0 },
    {  2, 14, "Valentinstag",                                    0 },
    {  3,  8, "Internationaler Frauentag",                       1975 },
    {  3, 19, "Josefstag",                                       0 },
    {  3, 21, "Tag gegen Rassismus",                             1966 },
    {  3, 22, "Tag des Wassers",                                 1993 },
    {  3, 25, "Mariä Verkündigung",                              0 },
    {  4, 23, "Tag des Buches",                                  1996 },
    {  4, 25, "Tag des Baumes",                                  1953 },
    {  4, 30, "Walpurgisnacht",                                  0 },
    {  5, 11, "bis zum",                                         0 },
    {  5, 15, "Eisheilige",                                      0 },
    {  5, 31, "Mariä Heimsuchung",                               0 },
    {  6,  5, "Tag der Umwelt",                                  1973 },
    {  6, 21, "Sommersonnenwende",                               0 },
    {  6, 24, "Johannistag",                                     0 },
    {  6, 27, "Siebenschläfer",                                  0 },
    {  9,  1, "Antikriegstag",                                   1957 },
    {  9, 14, "Fest der Kreuzerhöhung",                          0 },
    {  9, 16, "Schutz der Ozonschicht",                          1995 },
    { 10,  4, "Welttierschutztag",                               1931 },
    { 10, 30, "Weltspartag",                                     1926 },
    { 10, 31, "Halloween",                                       1926 },
    { 12,  6, "Nikolaustag",                                     0 },
    { 12, 10, "Tag der Menschenrechte",                          1951 },
    { 12, 21, "Wintersonnenwende",                               0 },
    { 12, 31, "Silvester",                                       0 },
} };
// clang-format on

// "dd.MM.yyyy - " + Text; the year has four digits in 1900..2399.
std::string DatumsZeile(int Jahr, int Monat, int Tag, std::string_view Text)
{
    std::string Zeile;
    Zeile.reserve(13 + Text.size());
    const auto ZweiZiffern = [&Zeile](int Wert) {
        Zeile += static_cast<char>('0' + Wert / 10);
        Zeile += static_cast<char>('0' + Wert % 10);
    };
    ZweiZiffern(Tag);
    Zeile += '.';
    ZweiZiffern(Monat);
    Zeile += '.';
    Zeile += std::to_string(Jahr);
    Zeile += " - ";
    Zeile += Text;
    return Zeile;
}

std::string DatumsZeile(int Tagesnummer, std::string_view Text)
{
    const TCivilDate Datum = CivilDate(Tagesnummer);
    return DatumsZeile(Datum.Year, Datum.Month, Datum.Day, Text);
}

// Day numbers of the first and the last day the component handles.
constexpr int ErsterTag = HolidayFirstDay;
constexpr int LetzterTag = HolidayLastDay;

// A date property takes a day of the years 1 to 9999 (any time of day).
void PruefeDatum(TDate Wert)
{
    std::uint16_t Jahr = 0;
    std::uint16_t Monat = 0;
    std::uint16_t Tag = 0;
    DecodeDate(Wert, Jahr, Monat, Tag);
    if (Jahr == 0)
        throw EConvertError(std::string(EncodeDateMessage));
}

[[nodiscard]] bool IstWochenende(std::int64_t Tag)
{
    return IsoWeekday(Tag) >= 6;
}

// Moves a day to the same month and day of another year; 29 February becomes
// 28 February in a common year. The time of day is dropped.
// The day with the time of day of Wie; before day 0 the time counts the
// other way (ComposeDateTime), so plain addition would land a day off there.
TDate MitTageszeit(std::int64_t Tag, TDate Wie)
{
    return ComposeDateTime(static_cast<TDate>(Tag), SplitDateTime(Wie).Time);
}

TDate InsJahr(TDate Datum, int Jahr)
{
    TCivilDate Tag = CivilDate(static_cast<int>(Trunc(Datum)));
    if (Tag.Month == 2 && Tag.Day == 29 && !IsLeapYear(Jahr))
        Tag.Day = 28;
    return DayNumber(Jahr, Tag.Month, Tag.Day);
}

} // namespace

// Classifies days one at a time for one state, holding the holidays of the
// year of the last day asked as a bit set, so that walking a span costs a
// table lookup per day and one holiday computation per year.
class TFeiertag::TTagesart {
public:
    explicit TTagesart(TDEBundesland Bundesland)
        : FBundesland(Bundesland)
    {
    }

    // Saturday, Sunday, or a Monday to Friday holiday. A day outside
    // 1900..2399 has no holidays and marks the walk as out of range.
    [[nodiscard]] bool IstFrei(std::int64_t Tag)
    {
        if (Tag < FJahrAnfang || Tag > FJahrEnde)
            Lade(Tag);
        if (!FImBereich) {
            FAusserhalb = true;
            return IstWochenende(Tag);
        }
        return IstWochenende(Tag) || FFeiertage[static_cast<std::size_t>(Tag - FJahrAnfang)];
    }

    // Some day asked lay outside 1900..2399.
    [[nodiscard]] bool Ausserhalb() const { return FAusserhalb; }

private:
    void Lade(std::int64_t Tag)
    {
        if (Tag < ErsterTag) {
            FJahrAnfang = std::numeric_limits<std::int64_t>::min();
            FJahrEnde = ErsterTag - 1;
            FImBereich = false;
            return;
        }
        if (Tag > LetzterTag) {
            FJahrAnfang = LetzterTag + 1;
            FJahrEnde = std::numeric_limits<std::int64_t>::max();
            FImBereich = false;
            return;
        }
        const int Jahr = CivilDate(static_cast<int>(Tag)).Year;
        FJahrAnfang = DayNumber(Jahr, 1, 1);
        FJahrEnde = DayNumber(Jahr, 12, 31);
        FImBereich = true;
        FFeiertage.reset();
        for (const TDatedHoliday& Feiertag : HolidaysOfYear(FBundesland, Jahr))
            FFeiertage.set(static_cast<std::size_t>(Feiertag.Day - FJahrAnfang));
    }

    TDEBundesland FBundesland;
    std::int64_t FJahrAnfang = 1; // [FJahrAnfang, FJahrEnde]: the days the cache describes; empty at first
    std::int64_t FJahrEnde = 0;
    bool FImBereich = false;
    bool FAusserhalb = false;
    std::bitset<366> FFeiertage; // bit n: day n of the year (0 = 1 January) is a holiday
};

TFeiertag::TFeiertag(TMeldung Meldung, THeute Heute)
    : FMeldung(std::move(Meldung))
    , FHeute(std::move(Heute))
{
    const TDate heute = this->Heute();
    FErstellungsjahr = static_cast<std::uint16_t>(std::clamp(DecodeYearMonthDay(heute).Year, ErstesJahr, LetztesJahr));
    FJahr = FErstellungsjahr;
    FSchaltjahr = IsLeapYear(FJahr);
    FBundeslandName = BundeslandNamen.at(static_cast<std::size_t>(FBundesland));
    ShortDateFormat = "dd.MM.yyyy";
    FStartdatum = heute;
    FEnddatum = heute;
    BerechneZeitraum();
    MeldungenAusgeben();
}

TDate TFeiertag::Heute() const
{
    return FHeute ? static_cast<TDate>(Trunc(FHeute())) : Date();
}

void TFeiertag::SetJahr(int Wert)
{
    if (Wert < ErstesJahr || Wert > LetztesJahr) {
        Melde(RangeMessage);
        Wert = FErstellungsjahr;
    }
    // The start moves to its month and day of the new year; the end keeps
    // its distance in years from the start, so a span across New Year (or
    // over several years) keeps its ends in order.
    const int Jahre
        = CivilDate(static_cast<int>(Trunc(FEnddatum))).Year - CivilDate(static_cast<int>(Trunc(FStartdatum))).Year;
    FJahr = Wert;
    FSchaltjahr = IsLeapYear(FJahr);
    FStartdatum = InsJahr(FStartdatum, FJahr);
    FEnddatum = InsJahr(FEnddatum, FJahr + std::max(Jahre, 0));
    BerechneZeitraum();
    MeldungenAusgeben();
}

void TFeiertag::SetBundesland(TDEBundesland Wert)
{
    FBundesland = Wert;
    FBundeslandName = BundeslandNamen.at(static_cast<std::size_t>(FBundesland));
    BerechneZeitraum();
    MeldungenAusgeben();
}

void TFeiertag::SetStartdatum(TDate Wert)
{
    PruefeDatum(Wert);
    if (Wert == FStartdatum)
        return;
    if (Trunc(Wert) < 0)
        Wert = Heute();
    if (FBerechnungsmodus == bmAnfangEnde && Trunc(Wert) > Trunc(FEnddatum))
        FEnddatum = static_cast<TDate>(Trunc(Wert));
    FStartdatum = Wert;
    BerechneZeitraum();
    MeldungenAusgeben();
}

void TFeiertag::SetEnddatum(TDate Wert)
{
    PruefeDatum(Wert);
    std::int64_t Tag = Trunc(Wert);
    if (Tag < 0)
        Tag = Trunc(Heute());
    if (FBerechnungsmodus == bmAnfangEnde && Tag < Trunc(FStartdatum))
        Tag = Trunc(FStartdatum);
    if (Tag == Trunc(FEnddatum))
        return;
    FEnddatum = static_cast<TDate>(Tag);
    BerechneZeitraum();
    MeldungenAusgeben();
}

void TFeiertag::SetDauer(int Wert)
{
    // Derived in bmAnfangEnde: any value the caller wrote other than the
    // current one is refused, compared before any clamping.
    if (FBerechnungsmodus == bmAnfangEnde) {
        if (Wert == FDauer)
            return;
        Melde(DauerMessage);
        MeldungenAusgeben();
        return;
    }
    // At most the days of all the years the component handles: a longer
    // span reaches outside them anyway, and the walk stays short.
    Wert = std::clamp(Wert, 0, LaengsterZeitraum);
    if (Wert == FDauer)
        return;
    FDauer = Wert;
    BerechneZeitraum();
    MeldungenAusgeben();
}

void TFeiertag::SetBerechnungsmodus(TBerechnungsmodus Wert)
{
    if (Wert == FBerechnungsmodus)
        return;
    FBerechnungsmodus = Wert;
    BerechneZeitraum();
    MeldungenAusgeben();
}

void TFeiertag::SetNurArbeitstage(bool Wert)
{
    if (Wert == FNurArbeitstage)
        return;
    FNurArbeitstage = Wert;
    BerechneZeitraum();
    MeldungenAusgeben();
}

void TFeiertag::SetBundeslandNummer(int Wert)
{
    Wert = std::clamp(Wert, 0, BundeslandAnzahl);
    if (Wert == FBundeslandNummer)
        return;
    FBundeslandNummer = Wert;
    if (Wert < BundeslandAnzahl)
        FBundesland = static_cast<TDEBundesland>(Wert);
    FBundeslandName = BundeslandNamen.at(static_cast<std::size_t>(FBundesland));
    BerechneZeitraum();
    MeldungenAusgeben();
}

void TFeiertag::SetModusNummer(int Wert)
{
    if (Wert < bmAnfangEnde || Wert > bmEndeDauer)
        Wert = bmAnfangEnde;
    if (Wert == FModusNummer)
        return;
    FModusNummer = Wert;
    FBerechnungsmodus = static_cast<TBerechnungsmodus>(Wert);
    BerechneZeitraum();
    MeldungenAusgeben();
}

bool TFeiertag::IstFeiertag(TDateTime Datum) const
{
    const std::int64_t Tag = Trunc(Datum);
    if (Tag < ErsterTag || Tag > LetzterTag) {
        if (FMeldung)
            FMeldung(std::string(RangeMessage));
        return false;
    }
    return IsStatutoryHoliday(FBundesland, static_cast<int>(Tag));
}

void TFeiertag::BerechneZeitraum()
{
    ErstelleFeiertagsListe();
    FArbeitstage = 0;
    FFreieTage = 0;

    TTagesart Tage(FBundesland);
    const auto Zaehle = [&](std::int64_t Tag) {
        if (Tage.IstFrei(Tag))
            ++FFreieTage;
        else
            ++FArbeitstage;
    };
    const auto Gezaehlt = [&] { return FNurArbeitstage ? FArbeitstage : FArbeitstage + FFreieTage; };

    switch (FBerechnungsmodus) {
    case bmAnfangEnde: {
        const std::int64_t Ende = Trunc(FEnddatum);
        for (std::int64_t Tag = Trunc(FStartdatum); Tag <= Ende; ++Tag)
            Zaehle(Tag);
        FDauer = Gezaehlt();
        // With NurArbeitstage, Dauer counts work days alone and the given
        // end day stays the last day of the span.
        if (!FNurArbeitstage)
            FEnddatum = MitTageszeit(Trunc(FStartdatum) + FDauer - 1, FStartdatum);
        break;
    }
    case bmAnfangDauer:
        for (std::int64_t Tag = Trunc(FStartdatum); Gezaehlt() < FDauer; ++Tag)
            Zaehle(Tag);
        FEnddatum = MitTageszeit(Trunc(FStartdatum) + FArbeitstage + FFreieTage - 1, FStartdatum);
        break;
    case bmEndeDauer:
        for (std::int64_t Tag = Trunc(FEnddatum); Gezaehlt() < FDauer; --Tag)
            Zaehle(Tag);
        FStartdatum = MitTageszeit(Trunc(FEnddatum) - FArbeitstage - FFreieTage + 1, FEnddatum);
        break;
    }

    const std::int64_t Ende = Trunc(FEnddatum);
    std::int64_t Tag = Ende + 1;
    while (Tage.IstFrei(Tag))
        ++Tag;
    FNaechsterArbeitstag = static_cast<TDateTime>(Tag);
    Tag = Ende + 1;
    while (!Tage.IstFrei(Tag))
        ++Tag;
    FNaechsterFreierTag = static_cast<TDateTime>(Tag);

    if (Tage.Ausserhalb())
        Melde(RangeMessage);
}

void TFeiertag::ErstelleFeiertagsListe()
{
    std::vector<std::string>& Liste = FFeiertagsListe;
    Liste.clear();
    const int Ostern = EasterSundayDay(FJahr);
    FOstersonntag = static_cast<TDateTime>(Ostern);
    const TYearHolidays Feiertage = HolidaysOfYear(FBundesland, FJahr);
    const auto Abschnitt = [&](TListSection Welcher) {
        for (const TDatedHoliday& Feiertag : Feiertage) {
            const THolidayRow& Eintrag = HolidayRow(Feiertag.Holiday);
            if (Eintrag.Section == Welcher)
                Liste.push_back(DatumsZeile(Feiertag.Day, Eintrag.ListName));
        }
    };

    Liste.push_back("Feiertage von " + FBundeslandName + ":");
    Liste.emplace_back(Unterstrich);
    Liste.emplace_back();

    Liste.emplace_back("Feste Feiertage aller Länder");
    Liste.emplace_back(Unterstrich);
    Abschnitt(TListSection::FixedEverywhere);

    Liste.emplace_back();
    Liste.emplace_back("Bewegliche Feiertage aller Länder");
    Liste.emplace_back(Unterstrich);
    for (const TOsterZeile& Zeile : OsterZeilen)
        Liste.push_back(DatumsZeile(Ostern + Zeile.Abstand, Zeile.Text));

    Liste.emplace_back();
    Liste.push_back("Zusätzliche Feiertage in " + FBundeslandName);
    Liste.emplace_back(Unterstrich);
    Abschnitt(TListSection::State);

    Liste.emplace_back();
    Liste.emplace_back("Fest- und Gedenktage ");
    Liste.emplace_back(Unterstrich);
    for (const TGedenktag& Gedenktag : Gedenktage)
        if (FJahr >= Gedenktag.AbJahr)
            Liste.push_back(DatumsZeile(FJahr, Gedenktag.Monat, Gedenktag.Tag, Gedenktag.Text));
}

void TFeiertag::Melde(std::string_view Text)
{
    FWartendeMeldungen.emplace_back(Text);
}

void TFeiertag::MeldungenAusgeben()
{
    // Taken out first: a sink that writes to the component starts a new
    // write of its own, which shows its own messages.
    std::vector<std::string> Meldungen;
    Meldungen.swap(FWartendeMeldungen);
    if (!FMeldung)
        return;
    for (const std::string& Meldung : Meldungen)
        FMeldung(Meldung);
}
