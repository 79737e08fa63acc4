/*
 * Turns a finished plan and its bridge days into text and calculates no plan figure itself.
 * ArbeitsplanZeilen lays out the cells once. The CSV and the tab form both run them through
 * Verbunden, so they differ in separator, line end, quoting and byte order mark but not in
 * content. The terminal table shares the column heads and WerteZeile with them, yet measures and
 * pads its columns on its own. Nothing is kept between calls.
 */
#include "ArbeitsplanText.h"

#include "DateServices.h"
#include "Feiertag.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

namespace {

constexpr std::string_view Bom = "\xEF\xBB\xBF";

// clang-format off
constexpr std::array<std::string_view, 7> Spalten {
    "Monat", "Kalendertage", "Arbeitstage", "Werktage", "Freie Tage", "Feiertage Mo–Fr", "Brückentage",
};
// clang-format on

std::string_view LandName(TDEBundesland Land)
{
    return StateRow(Land).Name;
}

TDateTime Wert(int Tag)
{
    return static_cast<TDateTime>(Tag);
}

std::string Datum(int Tag)
{
    return FormatDateTime("dd.mm.yyyy", Wert(Tag));
}

std::string MonatsName(const TPlanMonat& M)
{
    return std::string(LongMonthName(M.Monat)) + ' ' + std::to_string(M.Jahr);
}

// The order of the cells must match Spalten, since both tables put these rows under those heads
// without any check.
std::vector<std::string> WerteZeile(std::string Erste, const TPlanWerte& W)
{
    return { std::move(Erste), std::to_string(W.Kalendertage), PlanZahl(W.Arbeitstage), PlanZahl(W.Werktage),
        PlanZahl(W.FreieTage), std::to_string(W.FeiertageMoFr), std::to_string(W.Brueckentage) };
}

// Columns the UTF-8 text takes: its code points.
std::size_t Breite(std::string_view Text)
{
    // Bytes after the first of a UTF-8 character have the top bits 10 and are skipped: "März" has
    // five bytes and counts as 4.
    return static_cast<std::size_t>(
        std::count_if(Text.begin(), Text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

std::string CsvZelle(const std::string& Zelle)
{
    // Most cells need no quotes and go out unchanged. Otherwise the whole cell is wrapped and each
    // inner quote doubled, so a"b becomes "a""b".
    if (Zelle.find_first_of(";\"\r\n") == std::string::npos)
        return Zelle;
    std::string Text = "\"";
    for (const char c : Zelle) {
        if (c == '"')
            Text += '"';
        Text += c;
    }
    return Text + '"';
}

std::string Verbunden(const TArbeitsplan& Plan, std::string_view Trenner, std::string_view Zeilenende, bool Csv)
{
    std::string Text;
    for (const std::vector<std::string>& Zeile : ArbeitsplanZeilen(Plan)) {
        for (std::size_t i = 0; i < Zeile.size(); ++i) {
            if (i > 0)
                Text += Trenner;
            // Without Csv a cell is written raw, so a tab or line break inside it would split the
            // row.
            Text += Csv ? CsvZelle(Zeile[i]) : Zeile[i];
        }
        Text += Zeilenende;
    }
    return Text;
}

} // namespace

std::string PlanZahl(double Wert, char Komma)
{
    // The fraction itself is never looked at: anything above the whole part is written as 5, so
    // callers must pass counts in steps of one half. 12.5 differs from its floor 12 and gets the
    // decimal, 12.0 does not. Halves are exact in binary, so the comparison needs no tolerance.
    const double Ganz = std::floor(Wert);
    std::string Text = std::to_string(static_cast<long long>(Ganz));
    if (Wert != Ganz) {
        Text += Komma;
        Text += '5';
    }
    return Text;
}

std::vector<std::vector<std::string>> ArbeitsplanZeilen(const TArbeitsplan& Plan)
{
    std::vector<std::vector<std::string>> Zeilen;
    Zeilen.push_back({ "Bundesland", std::string(LandName(Plan.Land)) });
    Zeilen.push_back({ "Zeitraum", Datum(Plan.VonTag), Datum(Plan.BisTag) });
    Zeilen.push_back({ "24.12. und 31.12. zählen als", std::string(RegelName(Plan.Regel)) });
    // A row without cells comes out of Verbunden as a bare line end, the blank line between two
    // blocks.
    Zeilen.emplace_back();
    Zeilen.emplace_back(Spalten.begin(), Spalten.end());
    for (const TPlanMonat& M : Plan.Monate)
        Zeilen.push_back(WerteZeile(MonatsName(M), M.Werte));
    Zeilen.push_back(WerteZeile("Summe", Plan.Summe));
    Zeilen.emplace_back();
    Zeilen.push_back({ "Brückentag", "Wochentag", "Urlaubstage", "Freie Tage", "frei vom", "frei bis" });
    for (const TBrueckentag& B : Plan.Brueckentage)
        Zeilen.push_back({ Datum(B.Tag), std::string(LongDayName(DayOfWeek(Wert(B.Tag)))),
            std::to_string(B.Urlaubstage), std::to_string(B.FreieTage), Datum(B.FreiVon), Datum(B.FreiBis) });
    return Zeilen;
}

std::string ArbeitsplanCsv(const TArbeitsplan& Plan)
{
    return std::string(Bom) + Verbunden(Plan, ";", "\r\n", true);
}

std::string ArbeitsplanTabulatoren(const TArbeitsplan& Plan)
{
    return Verbunden(Plan, "\t", "\n", false);
}

std::string MonatsTabelleText(const TArbeitsplan& Plan)
{
    std::string Text = "Arbeitstage je Monat in " + std::string(LandName(Plan.Land)) + " vom " + Datum(Plan.VonTag)
        + " bis " + Datum(Plan.BisTag) + '\n';
    Text += "24.12. und 31.12. zählen als: " + std::string(RegelName(Plan.Regel)) + "\n\n";
    std::vector<std::vector<std::string>> Zeilen;
    Zeilen.emplace_back(Spalten.begin(), Spalten.end());
    for (const TPlanMonat& M : Plan.Monate)
        Zeilen.push_back(WerteZeile(MonatsName(M), M.Werte));
    Zeilen.push_back(WerteZeile("Summe", Plan.Summe));

    // Two passes: the first finds the widest cell of each column, heads and sum row included, the
    // second pads to it.
    std::array<std::size_t, Spalten.size()> Breiten {};
    for (const auto& Zeile : Zeilen)
        for (std::size_t i = 0; i < Zeile.size(); ++i)
            Breiten.at(i) = std::max(Breiten.at(i), Breite(Zeile[i]));
    for (const auto& Zeile : Zeilen) {
        std::string Z;
        for (std::size_t i = 0; i < Zeile.size(); ++i) {
            // The width is the maximum over these same rows, so the unsigned subtraction cannot
            // wrap.
            const std::string Luecke(Breiten.at(i) - Breite(Zeile[i]), ' ');
            // The month left-aligned, the numbers right-aligned under their heads.
            Z += i == 0 ? Zeile[i] + Luecke : "  " + Luecke + Zeile[i];
        }
        Text += Z + '\n';
    }
    return Text;
}

std::string BrueckenGewinn(const TBrueckentag& Tag)
{
    return std::to_string(Tag.Urlaubstage) + (Tag.Urlaubstage == 1 ? " Urlaubstag" : " Urlaubstage") + " → "
        + std::to_string(Tag.FreieTage) + " freie Tage";
}

std::string BrueckentageText(TDEBundesland Land, int Jahr, const std::vector<TBrueckentag>& Tage)
{
    std::string Text = "Brückentage " + std::to_string(Jahr) + " in " + std::string(LandName(Land)) + ":\n";
    if (Tage.empty())
        Text += "keine\n";
    // The first free day drops its year when both ends share it: 01.01.–04.01.2026, but
    // 31.12.2026–03.01.2027.
    for (const TBrueckentag& B : Tage)
        Text += std::string(ShortDayName(DayOfWeek(Wert(B.Tag)))) + ' ' + Datum(B.Tag) + "  " + BrueckenGewinn(B) + " ("
            + (CivilDate(B.FreiVon).Year == CivilDate(B.FreiBis).Year ? FormatDateTime("dd.mm.", Wert(B.FreiVon))
                                                                      : Datum(B.FreiVon))
            + "–" + Datum(B.FreiBis) + ")\n";
    return Text;
}
