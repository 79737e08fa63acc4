// Fuzz target of the work-day planner: any state, span and rule for 24 and
// 31 December, each plan checked against what must hold of it and against
// TFeiertag's counts and the statutory table, day by day; its spreadsheet
// table read back cell by cell.
//
// Input: state byte, rule byte, then the span (see Spanne).
#include "Arbeitsplan.h"
#include "ArbeitsplanText.h"
#include "Feiertag.h"
#include "FuzzInput.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr int LaengsteSpanne = 3 * 366; // longer spans only slow the day-by-day checks

[[nodiscard]] int Wochentag(int Tag) // 0 = Monday
{
    return ((Tag + 5) % 7 + 7) % 7;
}

[[nodiscard]] bool Frei(TDEBundesland Land, int Tag)
{
    return Wochentag(Tag) >= 5 || IsStatutoryHoliday(Land, Tag);
}

[[nodiscard]] bool Halbzahl(double Wert)
{
    return std::isfinite(Wert) && Wert * 2 == std::floor(Wert * 2);
}

// The span: mostly inside 1900..2399 and short, sometimes at or beyond its ends.
void Spanne(TFuzzInput& In, int& Von, int& Bis)
{
    switch (In.Byte() % 6) {
    case 0: // at the first days of the range or before
        Von = static_cast<int>(In.Int(PlanErsterTag - 40, PlanErsterTag + 40));
        break;
    case 1: // at the last days of the range or after
        Von = static_cast<int>(In.Int(PlanLetzterTag - 400, PlanLetzterTag + 10));
        break;
    case 2: // around Christmas and New Year of any year
        Von = DayNumber(static_cast<int>(In.Int(1900, 2399)), 12, 1) + static_cast<int>(In.Int(0, 40));
        break;
    default:
        Von = static_cast<int>(In.Int(PlanErsterTag, PlanLetzterTag));
        break;
    }
    Bis = Von + static_cast<int>(In.Int(-3, In.Bool() ? 40 : LaengsteSpanne));
}

void PruefeMonate(const TArbeitsplan& Plan)
{
    TPlanWerte Summe;
    int Naechster = Plan.VonTag;
    for (const TPlanMonat& M : Plan.Monate) {
        const TPlanWerte& W = M.Werte;
        FuzzRequire(M.ErsterTag == Naechster, "the months follow each other without gap");
        FuzzRequire(M.ErsterTag <= M.LetzterTag, "a month holds a day");
        const TCivilDate A = CivilDate(M.ErsterTag);
        const TCivilDate E = CivilDate(M.LetzterTag);
        FuzzRequire(A.Year == M.Jahr && A.Month == M.Monat && E.Year == M.Jahr && E.Month == M.Monat,
            "a row's days lie in its month");
        FuzzRequire(W.Kalendertage == M.LetzterTag - M.ErsterTag + 1, "Kalendertage are the row's days");
        FuzzRequire(W.Arbeitstage + W.FreieTage == W.Kalendertage, "Arbeitstage + freie Tage = Kalendertage");
        FuzzRequire(0 <= W.Arbeitstage && W.Arbeitstage <= W.Werktage && W.Werktage <= W.Kalendertage,
            "0 <= Arbeitstage <= Werktage <= Kalendertage");
        FuzzRequire(Halbzahl(W.Arbeitstage) && Halbzahl(W.Werktage) && Halbzahl(W.FreieTage), "counts in halves");
        FuzzRequire(
            Plan.Regel == hsHalberTag || W.Arbeitstage == std::floor(W.Arbeitstage), "whole numbers without half days");

        // Day by day against the statutory table.
        double Arbeitstage = 0;
        double Werktage = 0;
        int FeiertageMoFr = 0;
        for (int Tag = M.ErsterTag; Tag <= M.LetzterTag; ++Tag) {
            const bool Feiertag = IsStatutoryHoliday(Plan.Land, Tag);
            const int Wt = Wochentag(Tag);
            const TCivilDate D = CivilDate(Tag);
            const double Wert = D.Month == 12 && (D.Day == 24 || D.Day == 31) ? Arbeitsanteil(Plan.Regel) : 1.0;
            Arbeitstage += Wt < 5 && !Feiertag ? Wert : 0;
            Werktage += Wt < 6 && !Feiertag ? Wert : 0;
            FeiertageMoFr += Wt < 5 && Feiertag ? 1 : 0;
        }
        FuzzRequire(W.Arbeitstage == Arbeitstage, "Arbeitstage as the table counts them");
        FuzzRequire(W.Werktage == Werktage, "Werktage as the table counts them");
        FuzzRequire(W.FeiertageMoFr == FeiertageMoFr, "holidays on Monday to Friday as the table counts them");

        Summe.Kalendertage += W.Kalendertage;
        Summe.Arbeitstage += W.Arbeitstage;
        Summe.Werktage += W.Werktage;
        Summe.FreieTage += W.FreieTage;
        Summe.FeiertageMoFr += W.FeiertageMoFr;
        Summe.Brueckentage += W.Brueckentage;
        Naechster = M.LetzterTag + 1;
    }
    FuzzRequire(Plan.Monate.empty() || Naechster == Plan.BisTag + 1, "the months end with the span");
    FuzzRequire(Summe == Plan.Summe, "the sums are the months' sums");
}

void PruefeBrueckentage(const TArbeitsplan& Plan)
{
    FuzzRequire(static_cast<int>(Plan.Brueckentage.size()) == Plan.Summe.Brueckentage, "one entry per bridge day");
    int Vorher = Plan.VonTag - 1;
    for (const TBrueckentag& B : Plan.Brueckentage) {
        FuzzRequire(B.Tag > Vorher && B.Tag <= Plan.BisTag, "bridge days inside the span, in order");
        Vorher = B.Tag;
        FuzzRequire(!Frei(Plan.Land, B.Tag), "a bridge day is a work day");
        FuzzRequire(B.Urlaubstage == 1 || B.Urlaubstage == 2, "a run of one or two work days");
        FuzzRequire(B.FreiVon < B.Tag && B.Tag < B.FreiBis, "free days on both sides");
        FuzzRequire(B.FreieTage == B.FreiBis - B.FreiVon + 1, "freie Tage is the stretch's length");
        FuzzRequire(!Frei(Plan.Land, B.FreiVon - 1) && !Frei(Plan.Land, B.FreiBis + 1), "the stretch is whole");
        int Arbeit = 0;
        bool Lauf = false; // the work days of the stretch are one run
        bool LaufVorbei = false;
        for (int Tag = B.FreiVon; Tag <= B.FreiBis; ++Tag) {
            if (Frei(Plan.Land, Tag)) {
                LaufVorbei = LaufVorbei || Lauf;
                continue;
            }
            FuzzRequire(!LaufVorbei, "one run of work days in the stretch");
            Lauf = true;
            ++Arbeit;
        }
        FuzzRequire(Arbeit == B.Urlaubstage, "Urlaubstage are the stretch's work days");
    }
    // Every work day of the span in a run of one or two is listed: the
    // year's bridge days, cut to the span, are the span's.
    std::vector<TBrueckentag> Jahre;
    if (!Plan.Monate.empty())
        for (int Jahr = Plan.Monate.front().Jahr; Jahr <= Plan.Monate.back().Jahr; ++Jahr)
            for (const TBrueckentag& B : Brueckentage(Plan.Land, Jahr))
                if (B.Tag >= Plan.VonTag && B.Tag <= Plan.BisTag)
                    Jahre.push_back(B);
    FuzzRequire(Jahre == Plan.Brueckentage, "the span's bridge days are those of its years");
}

// The CSV file read back as a German spreadsheet reads it (no cell here
// needs quotes): the cells of every row, numbers with a decimal comma.
void PruefeCsv(const TArbeitsplan& Plan)
{
    const std::string Csv = ArbeitsplanCsv(Plan);
    FuzzRequire(Csv.starts_with("\xEF\xBB\xBF") && Csv.ends_with("\r\n"), "UTF-8 with byte order mark, CR LF");
    FuzzRequire(Csv.find('"') == std::string::npos, "no cell needs quotes");
    const std::vector<std::vector<std::string>> Soll = ArbeitsplanZeilen(Plan);
    std::size_t Zeile = 0;
    std::size_t Pos = 3;
    while (Pos < Csv.size()) {
        const std::size_t Ende = Csv.find("\r\n", Pos);
        FuzzRequire(Ende != std::string::npos && Zeile < Soll.size(), "one line per row");
        std::vector<std::string> Zellen(1);
        for (std::size_t i = Pos; i < Ende; ++i) {
            FuzzRequire(Csv[i] != '\n' && Csv[i] != '\r', "no line break inside a row");
            if (Csv[i] == ';')
                Zellen.emplace_back();
            else
                Zellen.back() += Csv[i];
        }
        if (Soll[Zeile].empty())
            FuzzRequire(Zellen == std::vector<std::string>(1), "an empty row stays empty");
        else
            FuzzRequire(Zellen == Soll[Zeile], "the cells of a row read back");
        ++Zeile;
        Pos = Ende + 2;
    }
    FuzzRequire(Zeile == Soll.size(), "every row is written");
    // The sum row: the plan's numbers in German notation.
    const std::vector<std::string>& Summe = Soll.at(5 + Plan.Monate.size());
    const auto Zahl = [](std::string Zelle) {
        for (char& c : Zelle)
            c = c == ',' ? '.' : c;
        return std::stod(Zelle);
    };
    FuzzRequire(Summe.at(0) == "Summe" && Zahl(Summe.at(2)) == Plan.Summe.Arbeitstage
            && Zahl(Summe.at(3)) == Plan.Summe.Werktage && Zahl(Summe.at(4)) == Plan.Summe.FreieTage,
        "the sum row holds the plan's sums");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size)
{
    TFuzzInput In(Data, Size);
    const auto Land = static_cast<TDEBundesland>(In.Byte() % BundeslandAnzahl);
    const auto Regel = static_cast<THeiligabendSilvester>(In.Byte() % 3);
    int Von = 0;
    int Bis = 0;
    Spanne(In, Von, Bis);

    const bool Leer = Bis < Von;
    const bool Ausserhalb = Von < PlanErsterTag || Bis > PlanLetzterTag;
    TArbeitsplan Plan;
    try {
        Plan = ErstelleArbeitsplan(Land, Von, Bis, Regel);
    } catch (const std::out_of_range&) {
        FuzzRequire(!Leer && Ausserhalb, "only a span outside 1900..2399 is refused");
        return 0;
    }
    FuzzRequire(Leer || !Ausserhalb, "a span outside 1900..2399 is refused");
    FuzzRequire(Plan.Land == Land && Plan.VonTag == Von && Plan.BisTag == Bis && Plan.Regel == Regel,
        "the plan names its state, span and rule");
    if (Leer) {
        FuzzRequire(Plan.Monate.empty() && Plan.Summe == TPlanWerte {} && Plan.Brueckentage.empty(),
            "an empty span has an empty plan");
        return 0;
    }
    PruefeMonate(Plan);
    PruefeBrueckentage(Plan);
    PruefeCsv(Plan);

    // The rule moves the same days by halves; with whole work days the
    // totals are TFeiertag's.
    const TArbeitsplan Ganz = Regel == hsArbeitstag ? Plan : ErstelleArbeitsplan(Land, Von, Bis, hsArbeitstag);
    const TArbeitsplan Frei = ErstelleArbeitsplan(Land, Von, Bis, hsFrei);
    const TArbeitsplan Halb = ErstelleArbeitsplan(Land, Von, Bis, hsHalberTag);
    FuzzRequire(Ganz.Summe.Arbeitstage - Halb.Summe.Arbeitstage == Halb.Summe.Arbeitstage - Frei.Summe.Arbeitstage,
        "half a day is half of a whole one");
    FuzzRequire(Frei.Brueckentage == Ganz.Brueckentage, "the rule leaves the bridge days alone");
    TFeiertag F;
    F.SetBundesland(Land);
    F.SetStartdatum(static_cast<TDate>(Von));
    F.SetEnddatum(static_cast<TDate>(Bis));
    FuzzRequire(Ganz.Summe.Arbeitstage == F.Arbeitstage() && Ganz.Summe.FreieTage == F.FreieTage(),
        "the totals are TFeiertag's counts");
    return 0;
}
