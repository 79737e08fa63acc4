#include "KalenderCli.h"

#include "Arbeitsplan.h"
#include "ArbeitsplanText.h"
#include "CliJson.h"
#include "DayTexts.h"
#include "Feiertag.h"
#include "HolidayCodes.h"
#include "HolidayIcs.h"
#include "KalVersion.h"
#include "StateCodes.h"
#include "WZUtils.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <optional>
#include <unistd.h>

namespace {

constexpr std::string_view Programm = "kalender-cli";

// Terminal attributes of the year overview (ECMA-48 SGR).
constexpr std::string_view SgrFeiertag = "\x1b[1;31m"; // bold red
constexpr std::string_view SgrHeute = "\x1b[7m"; // inverse
constexpr std::string_view SgrFeiertagHeute = "\x1b[1;31;7m";
constexpr std::string_view SgrAus = "\x1b[0m";

constexpr std::string_view LangesDatum = "dddd dd.MM.yyyy"; // the year panel's long date

// Help texts -----------------------------------------------------------------

constexpr std::string_view HilfeAllgemein = R"(Aufruf: kalender-cli BEFEHL [OPTIONEN] [ANGABEN]

Der Kalender für Deutschland auf der Kommandozeile.

Befehle:
  jahr         Jahresübersicht mit Kalenderwochen und Feiertagen
  feiertage    Feiertage und Gedenktage eines Jahres (auch als iCalendar-Datei)
  arbeitstage  Arbeitstage und freie Tage zwischen zwei Daten, auch je Monat
  brueckentage Brückentage eines Jahres und was sie an freien Tagen bringen
  tag          Angaben zu einem Tag: Feiertag, Jahreszeit, Sonne und Mond

Optionen:
  -h, --help   diese Hilfe; "kalender-cli BEFEHL --help" zeigt die des Befehls
  --version    die Version

LAND ist ein Kürzel: BW BY BE BB HB HH HE MV NI NW RP SL SN ST SH TH (Vorgabe NW).
Daten: 2025-12-24 oder 24.12.2025; Jahre 1900 bis 2399 (tag: 1 bis 9999),
Vorgabe das laufende.
Exit-Status: 0 gut, 1 Ausgabe oder Datei nicht geschrieben, 2 falsche Eingabe.
)";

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

constexpr std::string_view HilfeFeiertage
    = R"(Aufruf: kalender-cli feiertage [--land LAND] [--ics [--datei DATEI]] [JAHR]

Die Liste der Feiertage und Gedenktage eines Jahres, wie das Fenster sie zeigt.

  --land LAND    Bundesland (Vorgabe NW)
  --ics          die gesetzlichen Feiertage als iCalendar-Datei (RFC 5545)
  --datei DATEI  mit --ics: in DATEI schreiben statt auf die Standardausgabe
  -h, --help     diese Hilfe
)";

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

constexpr std::string_view HilfeBrueckentage = R"(Aufruf: kalender-cli brueckentage [--land LAND] [--json] [JAHR]

Die Brückentage eines Jahres: die Arbeitstage jeder Folge von einem oder zwei
Arbeitstagen, vor und nach der ein freier Tag liegt (Samstag, Sonntag oder
gesetzlicher Feiertag), etwa der Freitag nach Christi Himmelfahrt. Zu jedem die
Urlaubstage der Folge und die freien Tage am Stück, die sie frei genommen
bringt; Nachbartage im Vor- und Folgejahr zählen mit.

  --land LAND  Bundesland (Vorgabe NW)
  --json       eine Liste: datum, urlaubstage, freie_tage, frei_von, frei_bis
  -h, --help   diese Hilfe
)";

constexpr std::string_view HilfeTag = R"(Aufruf: kalender-cli tag [--land LAND] [--ort NAME | --breite GRAD --laenge GRAD] [--json] [DATUM]

Die Angaben des Fensters zu einem Tag (Vorgabe heute): Datum, Tag und Woche
im Jahr, Feiertag oder besonderer Tag, Jahreszeit, Sternzeichen, Auf- und
Untergang und Höchststand von Mond und Sonne in deutscher Zeit, Entfernungen
und Mondphase, für die Lage der Landeshauptstadt oder einen eigenen Ort.

  --land LAND  Bundesland (Vorgabe NW; mit --ort das Land des Ortes)
  --ort NAME   ein Ort in Deutschland ab 1.000 Einwohnern, z. B. Oberstdorf
               oder „Neukirchen (Bayern, Landkreis Cham)“
  --breite GRAD
               eigene Breite in Dezimalgrad, Nord positiv, mit Komma oder
               Punkt (z. B. --breite 47,41 --laenge 10,28)
  --laenge GRAD
               eigene Länge in Dezimalgrad, Ost positiv
  --json       die Rohwerte: Zeitpunkte in UT (ISO 8601), Entfernungen in km,
               Indizes und Namen; null für ein Ereignis, das an dem Tag fehlt
  -h, --help   diese Hilfe

Ortsdaten: GeoNames (www.geonames.org) und Statistisches Bundesamt,
CC BY 4.0 (creativecommons.org/licenses/by/4.0), von uns geändert.
)";

// Small helpers --------------------------------------------------------------

int JahrVon(TDateTime Datum)
{
    return DecodeYearMonthDay(Datum).Year;
}

// ISO weekday 1 = Monday .. 7 = Sunday.
int IsoWochentag(TDateTime Datum)
{
    return IsoWeekday(Trunc(Datum));
}

std::string_view LandName(TDEBundesland Land)
{
    return BundeslandNamen[static_cast<std::size_t>(Land)];
}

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

// printf into the end of Text (at most 63 characters).
[[gnu::format(printf, 2, 3)]] void Anhaengen(std::string& Text, const char* Format, ...)
{
    char Puffer[64];
    va_list Werte;
    va_start(Werte, Format);
    const int n = std::vsnprintf(Puffer, sizeof Puffer, Format, Werte);
    va_end(Werte);
    Text.append(Puffer, static_cast<std::size_t>(std::clamp(n, 0, int(sizeof Puffer) - 1)));
}

// Trailing blanks of every line removed.
std::string OhneEndLeerzeichen(std::string Zeile)
{
    Zeile.erase(Zeile.find_last_not_of(' ') + 1);
    return Zeile;
}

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
        if (escape)
            escape = c != 'm';
        else if (c == '\x1b')
            escape = true;
        else if ((static_cast<unsigned char>(c) & 0xC0) != 0x80)
            ++n;
    }
    return n;
}

} // namespace

// Formatting -------------------------------------------------------------------

std::string IsoDatum(TDateTime Datum)
{
    const TYearMonthDay d = DecodeYearMonthDay(Datum);
    std::string s;
    Anhaengen(s, "%04d-%02d-%02d", d.Year, d.Month, d.Day);
    return s;
}

std::string IsoUtc(TDateTime Zivilzeit, int UtcOffsetStunden)
{
    // Whole milliseconds of the time of day, as the time text takes them.
    const TDayTime zeit = SplitDateTime(Zivilzeit);
    const std::int64_t tag = zeit.Day;
    const std::int64_t ms = std::llround(zeit.Time * 86400000.0);
    std::int64_t s = tag * 86400 + ms / 1000 - std::int64_t(UtcOffsetStunden) * 3600;
    const std::int64_t utcTag = s >= 0 ? s / 86400 : (s - 86399) / 86400;
    s -= utcTag * 86400; // [0, 86399]
    const TCivilDate d = CivilDate(int(utcTag));
    std::string text;
    Anhaengen(
        text, "%04d-%02d-%02dT%02d:%02d:%02dZ", d.Year, d.Month, d.Day, int(s / 3600), int(s / 60 % 60), int(s % 60));
    return text;
}

std::string JsonText(std::string_view Text)
{
    return TJson(Text).dump(-1, ' ', false, TJson::error_handler_t::replace);
}

// jahr -------------------------------------------------------------------------

std::string JahresUebersicht(TDEBundesland Land, int Jahr, TDateTime Heute, bool Farbe)
{
    constexpr std::size_t Blockbreite = 24; // "KW " and seven "dd " cells
    constexpr std::size_t Zeilenbreite = 3 * Blockbreite + 2;
    const TKomponente k(Land, Jahr);
    const std::int64_t heute = Trunc(Heute);

    // The lines of one month: title, head, up to six weeks.
    auto monat = [&](int m) {
        std::vector<std::string> zeilen;
        const std::string_view name = LongMonthName(m);
        zeilen.push_back(Zentriert(name, Blockbreite - 1, Zeichenzahl(name)));
        zeilen.emplace_back("KW Mo Di Mi Do Fr Sa So ");
        const TDateTime erster = EncodeDate(Jahr, m, 1);
        const int tage = DaysOfMonth(Jahr, m);
        int tag = 2 - IsoWochentag(erster); // day of the month in the Monday cell, may be < 1
        while (tag <= tage) {
            std::string z;
            Anhaengen(z, "%2d ", WeekOfTheYear(erster + std::max(tag, 1) - 1));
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
                    z += feiertag ? (istHeute ? SgrFeiertagHeute : SgrFeiertag) : SgrHeute;
                    z += zahl;
                    z += SgrAus;
                    z += ' ';
                } else {
                    z += zahl;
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
        std::size_t hoehe = 0;
        for (int i = 0; i < 3; ++i) {
            bloecke[std::size_t(i)] = monat(reihe * 3 + i + 1);
            hoehe = std::max(hoehe, bloecke[std::size_t(i)].size());
        }
        text += '\n';
        for (std::size_t z = 0; z < hoehe; ++z) {
            std::string zeile;
            for (std::size_t i = 0; i < 3; ++i) {
                std::string teil = z < bloecke[i].size() ? bloecke[i][z] : std::string();
                const std::size_t breite = Zeichenzahl(teil);
                if (breite < Blockbreite)
                    teil.append(Blockbreite - breite, ' ');
                zeile += teil;
                if (i < 2)
                    zeile += ' ';
            }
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
    const bool mitJahreszeiten = SeasonDaysOfYear(Jahr, jahreszeiten);

    TJson tage = TJson::array();
    const TDateTime erster = EncodeDate(Jahr, 1, 1);
    const int anzahl = IsLeapYear(Jahr) ? 366 : 365;
    for (int i = 0; i < anzahl; ++i) {
        const TDateTime d = erster + i;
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

// feiertage --------------------------------------------------------------------

std::vector<std::string> FeiertagsListe(TDEBundesland Land, int Jahr)
{
    const TKomponente k(Land, Jahr);
    k.PruefeMeldungen("");
    return k.F.FeiertagsListe();
}

// arbeitstage ------------------------------------------------------------------

TSpanne ZaehleSpanne(TDEBundesland Land, TDateTime Von, TDateTime Bis)
{
    Von = double(Trunc(Von));
    Bis = double(Trunc(Bis));
    for (const TDateTime d : { Von, Bis })
        if (JahrVon(d) < HolidayFirstYear || JahrVon(d) > HolidayLastYear)
            throw EEingabe("das Datum " + DateToStr(d) + " liegt außerhalb der Jahre 1900 bis 2399");
    if (Bis < Von)
        throw EEingabe("das Enddatum " + DateToStr(Bis) + " liegt vor dem Startdatum " + DateToStr(Von));
    // The span lies within the years handled; only the next work day or free
    // day may lie after them, which the component reports and SpanneText
    // shows as "nach 2399".
    TKomponente k(Land, JahrVon(Von));
    k.F.SetStartdatum(Von);
    k.F.SetEnddatum(Bis);
    TSpanne s;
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
    if (Wert == std::floor(Wert))
        return static_cast<std::int64_t>(Wert);
    return Wert;
}

TJson PlanWerteJson(const TPlanWerte& W)
{
    return { { "arbeitstage", PlanZahlJson(W.Arbeitstage) }, { "werktage", PlanZahlJson(W.Werktage) },
        { "freie_tage", PlanZahlJson(W.FreieTage) }, { "feiertage_mo_fr", W.FeiertageMoFr },
        { "brueckentage", W.Brueckentage }, { "kalendertage", W.Kalendertage } };
}

std::string IsoTag(int Tag)
{
    return IsoDatum(static_cast<TDateTime>(Tag));
}

} // namespace

std::string MonatsTabelleJson(const TArbeitsplan& Plan)
{
    TJson monate = TJson::array();
    for (const TPlanMonat& m : Plan.Monate) {
        TJson monat = { { "monat", IsoTag(m.ErsterTag).substr(0, 7) } };
        monat.update(PlanWerteJson(m.Werte));
        monate.push_back(std::move(monat));
    }
    return JsonZeile(
        { { "land", KuerzelVon(Plan.Land) }, { "bundesland", LandName(Plan.Land) }, { "von", IsoTag(Plan.VonTag) },
            { "bis", IsoTag(Plan.BisTag) }, { "halbtage", PlanZahlJson(Arbeitsanteil(Plan.Regel)) },
            { "monate", std::move(monate) }, { "summe", PlanWerteJson(Plan.Summe) } });
}

std::string BrueckentageJson(const std::vector<TBrueckentag>& Tage)
{
    TJson liste = TJson::array();
    for (const TBrueckentag& b : Tage)
        liste.push_back({ { "datum", IsoTag(b.Tag) }, { "urlaubstage", b.Urlaubstage }, { "freie_tage", b.FreieTage },
            { "frei_von", IsoTag(b.FreiVon) }, { "frei_bis", IsoTag(b.FreiBis) } });
    return JsonZeile(liste);
}

std::string SpanneText(const TSpanne& s)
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

std::string SpanneJson(const TSpanne& s)
{
    return JsonZeile({ { "land", KuerzelVon(s.Land) }, { "bundesland", LandName(s.Land) }, { "von", IsoDatum(s.Von) },
        { "bis", IsoDatum(s.Bis) }, { "arbeitstage", s.Arbeitstage }, { "freie_tage", s.FreieTage }, { "tage", s.Tage },
        { "naechster_arbeitstag", NaechsterTagJson(s.NaechsterArbeitstag) },
        { "naechster_freier_tag", NaechsterTagJson(s.NaechsterFreierTag) } });
}

// tag --------------------------------------------------------------------------

TTagesDaten TagesDaten(TDEBundesland Land, TDateTime Datum, const std::optional<TStandort>& Ort)
{
    Datum = double(Trunc(Datum));
    // The place as the window's calendar holds it: single precision, the
    // longitude west positive as the astronomy counts.
    const TGermanState land = GermanStateOf(Land);
    const float breite = Ort ? float(Ort->BreiteNord) : float(StateLatitudes[land]);
    const float laengeWest = Ort ? float(-Ort->LaengeOst) : float(StateLongitudes[land]);
    const TDayInformation tag = DayInformation(Datum, { land, double(breite), double(laengeWest) });

    TTagesDaten t;
    static_cast<TDayFacts&>(t) = tag;
    t.Land = Land;
    t.Ort = Ort;
    t.Datum = Datum;
    t.BreiteNord = Ort ? Ort->BreiteNord : double(breite);
    t.LaengeOst = Ort ? Ort->LaengeOst : -double(laengeWest);
    t.UtcOffsetStunden = GermanCivilOffsetHours(Datum);
    t.Mond = tag.Moon;
    t.Sonne = tag.Sun;
    const TKomponente k(Land, JahrVon(Datum));
    t.IstFeiertag = k.F.IstFeiertag(Datum);
    return t;
}

namespace {

TJson UtcOderNull(const TCivilEvent& e, int Offset)
{
    return e.Valid ? TJson(IsoUtc(e.Time, Offset)) : TJson(nullptr);
}

// The UT instant of a civil time whose offset follows its own day.
TJson EigeneZeitzoneUtc(const TCivilEvent& e)
{
    return e.Valid ? TJson(IsoUtc(e.Time, GermanCivilOffsetHours(IncDateTime(e.Time, -2.0 / 24)))) : TJson(nullptr);
}

std::string Grad(double Wert)
{
    return FloatToStrF(Wert, TFloatFormat::ffFixed, 8, 1);
}

} // namespace

std::string TagText(const TTagesDaten& t)
{
    const TDayTexts x = DayTexts(t.Datum, t, t.Mond, t.Sonne);
    std::string s;
    if (t.Ort)
        s += StandortText(*t.Ort) + ", Feiertage: " + std::string(LandName(t.Land)) + '\n';
    else
        s += std::string(LandName(t.Land)) + " (" + Grad(t.BreiteNord) + "° N, " + Grad(t.LaengeOst) + "° O)\n";
    auto zeile = [&s](const std::string& Text) { s += Text + '\n'; };
    zeile(x.Date);
    zeile(x.DayOfYear);
    zeile(x.WeekOfYear);
    if (!x.Holiday.empty())
        zeile((t.HolidayCode > 0 ? "Feiertag: " : "Besonderer Tag: ") + x.Holiday);
    zeile("Jahreszeit: " + x.Season);
    zeile(x.Zodiac);
    zeile(x.MoonRise);
    zeile(x.MoonTransit);
    zeile(x.MoonSet);
    zeile(x.MoonDistance);
    zeile("Mondphase: " + x.MoonPhase);
    zeile(x.SunRise);
    zeile(x.SunTransit);
    zeile(x.SunSet);
    zeile(x.SunDistance);
    zeile(x.DayLength);
    zeile(x.Twilight);
    zeile(x.Illumination);
    zeile(x.FullMoon);
    zeile(x.NewMoon);
    return s;
}

std::string TagJson(const TTagesDaten& t)
{
    const int o = t.UtcOffsetStunden;
    const TJson mond { { "aufgang", UtcOderNull(t.Mond.Rise, o) }, { "hoechststand", UtcOderNull(t.Mond.Transit, o) },
        { "untergang", UtcOderNull(t.Mond.Set, o) }, { "entfernung_km", JsonGerundet(double(t.Mond.DistanceKm), 1) },
        { "phase", t.Mond.PhaseIndex }, { "phase_name", MoonPhaseName(t.Mond.PhaseIndex) },
        { "beleuchtung", JsonGerundet(t.Mond.Illumination, 4) },
        { "naechster_vollmond", EigeneZeitzoneUtc(t.Mond.NextFullMoon) },
        { "naechster_neumond", EigeneZeitzoneUtc(t.Mond.NextNewMoon) } };
    const TJson sonne { { "aufgang", UtcOderNull(t.Sonne.Rise, o) },
        { "hoechststand", UtcOderNull(t.Sonne.Transit, o) }, { "untergang", UtcOderNull(t.Sonne.Set, o) },
        { "entfernung_km", JsonGerundet(double(t.Sonne.DistanceKm), 1) },
        { "daemmerung_beginn", UtcOderNull(t.Sonne.CivilDawn, o) },
        { "daemmerung_ende", UtcOderNull(t.Sonne.CivilDusk, o) },
        { "tageslaenge_minuten",
            t.Sonne.DayLength.Valid ? TJson(JsonGerundet(t.Sonne.DayLength.Time * 1440.0, 1)) : TJson(nullptr) } };
    return JsonZeile({ { "datum", IsoDatum(t.Datum) }, { "wochentag", LongDayName(DayOfWeek(t.Datum)) },
        { "land", KuerzelVon(t.Land) }, { "bundesland", LandName(t.Land) },
        { "ort", t.Ort && !t.Ort->Name.empty() ? TJson(t.Ort->Name) : TJson(nullptr) },
        { "breite_nord", JsonGerundet(t.BreiteNord, 4) }, { "laenge_ost", JsonGerundet(t.LaengeOst, 4) },
        { "utc_offset_stunden", o }, { "tag_im_jahr", t.DayOfYear }, { "kw", t.WeekOfYear }, { "code", t.HolidayCode },
        { "name", t.HolidayName }, { "ist_feiertag", t.IstFeiertag }, { "jahreszeit", t.SeasonIndex },
        { "jahreszeit_name", SeasonName(t.SeasonIndex) }, { "sternzeichen", t.ZodiacIndex },
        { "sternzeichen_name", ZodiacName(t.ZodiacIndex) }, { "mond", mond }, { "sonne", sonne } });
}

// The command line ---------------------------------------------------------------

namespace {

// The options of one subcommand, read from its arguments.
struct TAufruf {
    std::string_view Befehl;
    TDEBundesland Land = StandardLand;
    bool Json = false;
    bool Ics = false;
    std::optional<std::string> Datei;
    bool Monate = false;
    std::optional<THeiligabendSilvester> Halbtage;
    bool LandGegeben = false;
    std::optional<std::string_view> Ort, Breite, Laenge; // tag only
    bool Hilfe = false;
    std::vector<std::string_view> Angaben; // positional
};

struct TBefehl {
    std::string_view Name;
    std::string_view Hilfe;
    bool Json, Ics;
    std::size_t MinAngaben, MaxAngaben;
};

// clang-format off
constexpr std::array<TBefehl, 5> Befehle { {
    { "jahr",        HilfeJahr,        true,  false, 0, 1 },
    { "feiertage",   HilfeFeiertage,   false, true,  0, 1 },
    { "arbeitstage", HilfeArbeitstage, true,  false, 2, 2 },
    { "tag",         HilfeTag,         true,  false, 0, 1 },
    { "brueckentage", HilfeBrueckentage, true, false, 0, 1 },
} };
// clang-format on

TAufruf LiesAufruf(const TBefehl& b, const std::vector<std::string>& Args)
{
    TAufruf a;
    a.Befehl = b.Name;
    bool nurAngaben = false;
    auto unbekannt = [&](std::string_view o) {
        return EEingabe("unbekannte Option " + Zitat(o) + " für " + std::string(b.Name) + " (kalender-cli "
            + std::string(b.Name) + " --help zeigt die Optionen)");
    };
    for (std::size_t i = 1; i < Args.size(); ++i) {
        const std::string_view arg = Args[i];
        if (nurAngaben || arg.size() < 2 || arg[0] != '-') {
            a.Angaben.push_back(arg);
            continue;
        }
        // An option's value after '=' or as the next argument.
        auto wert = [&](std::string_view name) -> std::string_view {
            if (arg.size() > name.size() && arg[name.size()] == '=')
                return arg.substr(name.size() + 1);
            if (i + 1 >= Args.size())
                throw EEingabe("der Option " + std::string(name) + " fehlt ihr Wert");
            return Args[++i];
        };
        const std::string_view name = arg.substr(0, arg.find('='));
        if (arg == "--")
            nurAngaben = true;
        else if (arg == "-h" || arg == "--help")
            a.Hilfe = true;
        else if (name == "--land") {
            a.Land = LandAusText(wert("--land"));
            a.LandGegeben = true;
        } else if (name == "--ort" && b.Name == "tag")
            a.Ort = wert("--ort");
        else if (name == "--breite" && b.Name == "tag")
            a.Breite = wert("--breite");
        else if (name == "--laenge" && b.Name == "tag")
            a.Laenge = wert("--laenge");
        else if (arg == "--json" && b.Json)
            a.Json = true;
        else if (arg == "--ics" && b.Ics)
            a.Ics = true;
        else if (name == "--datei" && b.Ics)
            a.Datei = std::string(wert("--datei"));
        else if (arg == "--monate" && b.Name == "arbeitstage")
            a.Monate = true;
        else if (name == "--halbtage" && b.Name == "arbeitstage")
            a.Halbtage = HalbtageAusText(wert("--halbtage"));
        else
            throw unbekannt(arg);
    }
    if (a.Hilfe)
        return a;
    if (a.Angaben.size() > b.MaxAngaben)
        throw EEingabe("zu viele Angaben für " + std::string(b.Name) + ": " + Zitat(a.Angaben[b.MaxAngaben]));
    if (a.Angaben.size() < b.MinAngaben)
        throw EEingabe(std::string(b.Name) + " braucht zwei Daten: VON BIS (z. B. 2025-01-01 2025-12-31)");
    if (a.Datei && !a.Ics)
        throw EEingabe("--datei gilt nur zusammen mit --ics");
    if (a.Halbtage && !a.Monate)
        throw EEingabe("--halbtage gilt nur zusammen mit --monate");
    if (a.Breite.has_value() != a.Laenge.has_value())
        throw EEingabe(a.Breite ? "zu --breite fehlt --laenge" : "zu --laenge fehlt --breite");
    if (a.Ort && a.Breite)
        throw EEingabe("--ort oder --breite/--laenge, nicht beides");
    return a;
}

int FuehreAus(const TAufruf& a, std::ostream& Out, std::ostream& Err, const TCliKontext& Kontext)
{
    // jahr, feiertage and brueckentage take a year, the others dates; tag
    // takes every day the calendar shows.
    const bool mitJahr = a.Befehl == "jahr" || a.Befehl == "feiertage" || a.Befehl == "brueckentage";
    const int jahr = mitJahr && !a.Angaben.empty() ? JahrAusText(a.Angaben[0]) : JahrVon(Kontext.Heute);
    if (a.Befehl != "tag" && (jahr < HolidayFirstYear || jahr > HolidayLastYear))
        throw EEingabe("das laufende Jahr " + std::to_string(jahr) + " liegt außerhalb von 1900 bis 2399");
    if (a.Befehl == "jahr") {
        Out << (a.Json ? JahrJson(a.Land, jahr) : JahresUebersicht(a.Land, jahr, Kontext.Heute, Kontext.Farbe));
    } else if (a.Befehl == "feiertage") {
        if (!a.Ics) {
            for (const std::string& zeile : FeiertagsListe(a.Land, jahr))
                Out << zeile << '\n';
        } else if (!a.Datei) {
            Out << HolidaysToICalendar(a.Land, jahr);
        } else {
            std::string meldung;
            if (!WriteFileAtomically(*a.Datei, HolidaysToICalendar(a.Land, jahr), meldung)) {
                Err << Programm << ": " << meldung << '\n';
                return ExitFehler;
            }
        }
    } else if (a.Befehl == "arbeitstage" && a.Monate) {
        const TArbeitsplan plan = MonatsPlan(
            a.Land, DatumAusText(a.Angaben[0]), DatumAusText(a.Angaben[1]), a.Halbtage.value_or(hsArbeitstag));
        Out << (a.Json ? MonatsTabelleJson(plan) : MonatsTabelleText(plan));
    } else if (a.Befehl == "brueckentage") {
        const std::vector<TBrueckentag> tage = Brueckentage(a.Land, jahr);
        Out << (a.Json ? BrueckentageJson(tage) : BrueckentageText(a.Land, jahr, tage));
    } else if (a.Befehl == "arbeitstage") {
        const TSpanne s = ZaehleSpanne(a.Land, DatumAusText(a.Angaben[0]), DatumAusText(a.Angaben[1]));
        Out << (a.Json ? SpanneJson(s) : SpanneText(s));
    } else {
        const TDateTime datum = a.Angaben.empty() ? Kontext.Heute : DatumAusText(a.Angaben[0], MinYear, MaxYear);
        // --ort without --land takes the place's state for the holidays.
        std::optional<TStandort> ort;
        if (a.Ort)
            ort = OrtAusName(*a.Ort);
        else if (a.Breite)
            ort = OrtAusKoordinaten(*a.Breite, *a.Laenge);
        const TDEBundesland land = ort && ort->Land && !a.LandGegeben ? *ort->Land : a.Land;
        const TTagesDaten t = TagesDaten(land, datum, ort);
        Out << (a.Json ? TagJson(t) : TagText(t));
    }
    return ExitOk;
}

} // namespace

int KalenderCli(const std::vector<std::string>& Args, std::ostream& Out, std::ostream& Err, const TCliKontext& Kontext)
{
    try {
        if (Args.empty())
            throw EEingabe("kein Befehl angegeben (kalender-cli --help zeigt die Befehle)");
        const std::string_view erstes = Args[0];
        if (erstes == "-h" || erstes == "--help") {
            Out << HilfeAllgemein;
            return ExitOk;
        }
        if (erstes == "--version") {
            Out << Programm << ' ' << KalVersion << '\n';
            return ExitOk;
        }
        const auto* const b
            = std::find_if(Befehle.begin(), Befehle.end(), [&](const TBefehl& x) { return x.Name == erstes; });
        if (b == Befehle.end()) {
            if (erstes.size() > 1 && erstes[0] == '-')
                throw EEingabe("unbekannte Option " + Zitat(erstes) + " (kalender-cli --help zeigt die Optionen)");
            throw EEingabe(
                "unbekannter Befehl " + Zitat(erstes) + " (jahr, feiertage, arbeitstage, brueckentage oder tag)");
        }
        const TAufruf a = LiesAufruf(*b, Args);
        if (a.Hilfe) {
            Out << b->Hilfe;
            return ExitOk;
        }
        return FuehreAus(a, Out, Err, Kontext);
    } catch (const EEingabe& e) {
        Err << Programm << ": " << e.what() << '\n';
        return ExitEingabe;
    } catch (const std::exception& e) { // a fault of the program, not of the input
        Err << Programm << ": interner Fehler: " << e.what() << '\n';
        return ExitFehler;
    }
}

TDateiAusgabe::TDateiAusgabe(int Fd)
    : FFd(Fd)
{
    setp(FPuffer.data(), FPuffer.data() + FPuffer.size());
}

TDateiAusgabe::~TDateiAusgabe()
{
    if (FFd >= 0)
        Schliessen();
}

bool TDateiAusgabe::Leeren()
{
    const char* p = pbase();
    std::size_t rest = static_cast<std::size_t>(pptr() - pbase());
    while (rest > 0 && FFehler == 0) {
        const ssize_t n = write(FFd, p, rest);
        if (n < 0) {
            if (errno != EINTR)
                FFehler = errno;
            continue;
        }
        p += n;
        rest -= static_cast<std::size_t>(n);
    }
    setp(FPuffer.data(), FPuffer.data() + FPuffer.size());
    return FFehler == 0;
}

TDateiAusgabe::int_type TDateiAusgabe::overflow(int_type Zeichen)
{
    if (!Leeren())
        return traits_type::eof();
    if (!traits_type::eq_int_type(Zeichen, traits_type::eof()))
        sputc(traits_type::to_char_type(Zeichen));
    return traits_type::not_eof(Zeichen);
}

int TDateiAusgabe::sync()
{
    return Leeren() ? 0 : -1;
}

int TDateiAusgabe::Schliessen()
{
    const bool leer = pptr() == pbase();
    Leeren();
    // Closing reports what the writes could not (a deferred write error).
    if (close(FFd) != 0 && FFehler == 0 && !(errno == EBADF && leer))
        FFehler = errno;
    FFd = -1;
    return FFehler;
}

int AusgabeAbschliessen(int Status, TDateiAusgabe& Ausgabe, std::ostream& Err)
{
    const int fehler = Ausgabe.Schliessen();
    if (fehler == 0)
        return Status;
    Err << Programm << ": Ausgabe konnte nicht geschrieben werden: " << WriteErrorReason(fehler) << '\n';
    Err.flush();
    return ExitFehler;
}
