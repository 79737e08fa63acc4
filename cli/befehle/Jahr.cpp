/*
 * Renders a year as a text calendar or as JSON with one record per day. For the text,
 * JahresUebersicht builds each month as a list of lines, pads them to equal columns, joins three
 * months side by side and lists the holidays below. All widths are counted with Zeichenzahl,
 * because colour sequences and UTF-8 letters take more bytes than columns. Both forms ask a
 * TKomponente whether a day is a holiday, so their marks agree.
 */
#include "befehle/Jahr.h"

#include "Befehl.h"
#include "CliJson.h"
#include "CliText.h"
#include "HolidayCodes.h"
#include "Komponente.h"
#include "StateCodes.h"
#include "WZUtils.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <vector>

namespace {

// Terminal attributes of the year overview (ECMA-48 SGR).
constexpr std::string_view SgrFeiertag = "\x1b[1;31m"; // bold red
constexpr std::string_view SgrHeute = "\x1b[7m"; // inverse
constexpr std::string_view SgrFeiertagHeute = "\x1b[1;31;7m";
// Resets all attributes at once, so one closing sequence fits each of the three opening ones.
constexpr std::string_view SgrAus = "\x1b[0m";

constexpr std::string_view HilfeJahr = R"(Aufruf: kalender-cli jahr [--land LAND] [--json] [JAHR]

Zwölf Monate, Montag zuerst, mit ISO-Kalenderwochen (KW). Die gesetzlichen
Feiertage des Landes sind markiert (im Terminal fett und rot, sonst mit *),
der heutige Tag im Terminal invers; darunter die Feiertage des Jahres.

  --land LAND  Bundesland (Vorgabe NW)
  --json       ein Datensatz je Tag: datum, wochentag, iso_wochentag (1 = Montag),
               kw, tag_im_jahr, code und name (Feiertag oder besonderer Tag
               wie im Kalenderblatt; code > 0 Feiertag, < 0 besonderer Tag),
               ist_feiertag (gesetzlicher Feiertag des Landes), regional,
               jahreszeit (0 Winter, 1 Frühling, 2 Sommer, 3 Herbst),
               sternzeichen (0 Wassermann ... 11 Steinbock)
  -h, --help   diese Hilfe
)";

// Trailing blanks of every line removed.
std::string OhneEndLeerzeichen(std::string Zeile)
{
    // For a line of blanks only, find_last_not_of returns npos; adding 1 wraps to 0 and the whole
    // line is erased.
    Zeile.erase(Zeile.find_last_not_of(' ') + 1);
    return Zeile;
}

// The caller passes the visible width, since Text.size() counts bytes: "März" has 4 columns but 5
// bytes and gets (23 - 4) / 2 = 9 blanks in a width of 23. Only the left side is filled. A text as
// wide as Breite or wider gets none, which also keeps the unsigned subtraction from wrapping.
std::string Zentriert(std::string_view Text, std::size_t Breite, std::size_t Zeichen)
{
    const std::size_t links = Zeichen < Breite ? (Breite - Zeichen) / 2 : 0;
    return std::string(links, ' ') + std::string(Text);
}

// Columns that UTF-8 text takes on a terminal: its characters without the
// bytes of SGR escape sequences ("\x1b[...m").
std::size_t Zeichenzahl(std::string_view Text)
{
    std::size_t n = 0;
    bool escape = false;
    for (const char c : Text) {
        // A sequence ends with its 'm', which is not counted either.
        if (escape)
            escape = c != 'm';
        else if (c == '\x1b')
            escape = true;
        else if ((static_cast<unsigned char>(c) & 0xC0) != 0x80)
            ++n;
    }
    return n;
}

int Ausfuehren(TBefehlszeile& Zeile)
{
    bool json = false;
    const auto option = [&](TOption& Option) {
        if (Option.Text != "--json")
            return false;
        json = true;
        return true;
    };
    if (!Zeile.Lies(option))
        return ExitOk;
    const int jahr = Zeile.JahrOderLaufendes();
    const TCliKontext& k = Zeile.Kontext;
    Zeile.Out << (json ? JahrJson(Zeile.Land, jahr) : JahresUebersicht(Zeile.Land, jahr, k.Heute, k.Farbe));
    return ExitOk;
}

} // namespace

// What the table of subcommands (Befehle.cpp) lists.
extern const TBefehl BefehlJahr { "jahr", "Jahresübersicht mit Kalenderwochen und Feiertagen", HilfeJahr, 1,
    Ausfuehren };

std::string JahresUebersicht(TDEBundesland Land, int Jahr, TDateTime Heute, bool Farbe)
{
    constexpr std::size_t Blockbreite = 24; // "KW " and seven "dd " cells
    // Three blocks of 24 and the two blanks between them, 74 columns.
    constexpr std::size_t Zeilenbreite = 3 * Blockbreite + 2;
    const TKomponente k(Land, Jahr);
    const std::int64_t heute = Trunc(Heute);

    // The lines of one month: title, head, up to six weeks.
    auto monat = [&](int m) {
        std::vector<std::string> zeilen;
        const std::string_view name = LongMonthName(m);
        // The last column of a block holds only a blank or '*', so the title is centred over the
        // other 23.
        zeilen.push_back(Zentriert(name, Blockbreite - 1, Zeichenzahl(name)));
        zeilen.emplace_back("KW Mo Di Mi Do Fr Sa So ");
        const TDateTime erster = EncodeDate(Jahr, m, 1);
        const int tage = DaysOfMonth(Jahr, m);
        // A month that starts on a Wednesday gives 2 - 3 = -1: the cells for -1 and 0 stay blank
        // and day 1 falls under Mi. A start on Monday gives 1 and no blank cells.
        int tag = 2 - IsoWochentag(erster); // day of the month in the Monday cell, may be < 1
        while (tag <= tage) {
            std::string z;
            // The seven days of a row share one ISO week, so any of them gives its number; the
            // lower limit of 1 keeps the chosen day inside the month.
            Anhaengen(z, "%2d ", WeekOfTheYear(erster + std::max(tag, 1) - 1));
            // The inner loop also advances tag, so after seven columns it already stands on the
            // next Monday.
            for (int spalte = 0; spalte < 7; ++spalte, ++tag) {
                if (tag < 1 || tag > tage) {
                    z += "   ";
                    continue;
                }
                const TDateTime d = erster + tag - 1;
                const bool feiertag = k.F.IstFeiertag(d);
                const bool istHeute = Trunc(d) == heute;
                char zahl[12];
                std::snprintf(zahl, sizeof zahl, "%2d", tag);
                if (Farbe && (feiertag || istHeute)) {
                    // The sequence is closed before the separating blank, so the inverse or red
                    // mark does not run into the next cell.
                    z += feiertag ? (istHeute ? SgrFeiertagHeute : SgrFeiertag) : SgrHeute;
                    z += zahl;
                    z += SgrAus;
                    z += ' ';
                } else {
                    z += zahl;
                    // The star takes the place of the separating blank, which keeps the cell three
                    // columns wide. Today gets no mark without Farbe.
                    z += !Farbe && feiertag ? '*' : ' ';
                }
            }
            zeilen.push_back(std::move(z));
        }
        return zeilen;
    };

    std::string text = Zentriert(std::to_string(Jahr), Zeilenbreite, 4) + '\n';
    for (int reihe = 0; reihe < 4; ++reihe) {
        std::array<std::vector<std::string>, 3> bloecke;
        // Months have different numbers of weeks; the tallest of the three sets how many lines the
        // row gets.
        std::size_t hoehe = 0;
        for (int i = 0; i < 3; ++i) {
            // Row 1 and column 2 give 1 * 3 + 2 + 1 = 6, June.
            bloecke[std::size_t(i)] = monat(reihe * 3 + i + 1);
            hoehe = std::max(hoehe, bloecke[std::size_t(i)].size());
        }
        text += '\n';
        for (std::size_t z = 0; z < hoehe; ++z) {
            std::string zeile;
            for (std::size_t i = 0; i < 3; ++i) {
                // A month that has run out of lines contributes an empty part, which the padding
                // below turns into a blank block so the months to its right stay in place.
                std::string teil = z < bloecke[i].size() ? bloecke[i][z] : std::string();
                const std::size_t breite = Zeichenzahl(teil);
                if (breite < Blockbreite)
                    teil.append(Blockbreite - breite, ' ');
                zeile += teil;
                if (i < 2)
                    zeile += ' ';
            }
            // Trailing blanks may go only after joining; removed from the single parts, they would
            // shift the following month to the left.
            text += OhneEndLeerzeichen(std::move(zeile)) + '\n';
        }
    }

    text += '\n';
    text += Farbe ? "Rot: gesetzlicher Feiertag, invers: heute" : "*: gesetzlicher Feiertag";
    text += '\n';
    text += "\nGesetzliche Feiertage " + std::to_string(Jahr) + " in " + std::string(LandName(Land)) + ":\n";
    for (const TDatedHoliday& h : HolidaysOfYear(Land, Jahr)) {
        const TDateTime d = double(h.Day);
        text += std::string(ShortDayName(DayOfWeek(d))) + ' ' + FormatDateTime("dd.MM.yyyy", d) + "  "
            + std::string(StatutoryHolidayName(h.Holiday));
        if (IsRegional(h.Holiday, Land))
            text += " (regional)";
        text += '\n';
    }
    return text;
}

std::string JahrJson(TDEBundesland Land, int Jahr)
{
    const TKomponente k(Land, Jahr);
    const TGermanState staat = GermanStateOf(Land);
    TSeasonDays jahreszeiten;
    // When no season dates are available for the year, the code lookup gets a null pointer and
    // jahreszeit is 4, outside the values 0 to 3 of the seasons.
    const bool mitJahreszeiten = SeasonDaysOfYear(Jahr, jahreszeiten);

    TJson tage = TJson::array();
    const TDateTime erster = EncodeDate(Jahr, 1, 1);
    const int anzahl = IsLeapYear(Jahr) ? 366 : 365;
    // i counts from 0 for 1 January, hence i + 1 for tag_im_jahr, which reaches 366 in a leap
    // year.
    for (int i = 0; i < anzahl; ++i) {
        const TDateTime d = erster + i;
        // Code and name may also describe a special day that is no statutory holiday; ist_feiertag
        // is therefore asked separately from the component and not derived from the code.
        const int code = GetHolidayCode(staat, d, mitJahreszeiten ? &jahreszeiten : nullptr);
        tage.push_back({ { "datum", IsoDatum(d) }, { "wochentag", LongDayName(DayOfWeek(d)) },
            { "iso_wochentag", IsoWochentag(d) }, { "kw", WeekOfTheYear(d) }, { "tag_im_jahr", i + 1 },
            { "code", code }, { "name", HolidayCodeName(code) }, { "ist_feiertag", k.F.IstFeiertag(d) },
            { "regional", IsRegionalHolidayCode(code, staat, d) },
            { "jahreszeit", mitJahreszeiten ? int(GetSeasonIndex(d, jahreszeiten)) : 4 },
            { "sternzeichen", int(GetZodiacIndex(d)) } });
    }
    return JsonZeile({ { "jahr", Jahr }, { "land", KuerzelVon(Land) }, { "bundesland", LandName(Land) },
        { "tage", std::move(tage) } });
}
