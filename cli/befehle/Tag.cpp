/*
 * Turns a date and a position in Germany into a report on that day, as text or as JSON. Ausfuehren
 * settles date, place and state from the options and hands them to TagesDaten, which gathers the
 * computed facts in one TTagesDaten record. TagText and TagJsonWert both read only that record, so
 * a new value is filled in there first and then added to each output. The appointments aren't part
 * of the record: Ausfuehren reads them from the store and appends them itself. Longitudes count
 * west positive for the astronomy but east positive in the record.
 */
#include "befehle/Tag.h"

#include "Befehl.h"
#include "CliJson.h"
#include "CliText.h"
#include "DayTexts.h"
#include "Komponente.h"
#include "StateCodes.h"
#include "TerminText.h"
#include "WZUtils.h"

namespace {

constexpr std::string_view HilfeTag
    = R"(Aufruf: kalender-cli tag [--land LAND] [--ort NAME | --breite GRAD --laenge GRAD] [--json] [DATUM]

Die Angaben des Fensters zu einem Tag (Vorgabe heute): Datum, Tag und Woche
im Jahr, Feiertag oder besonderer Tag, Jahreszeit, Sternzeichen, Auf- und
Untergang und Höchststand von Mond und Sonne in deutscher Zeit, Entfernungen
und Mondphase, für die Lage der Landeshauptstadt oder einen eigenen Ort;
danach die eigenen Termine des Tages (wie kalender-cli termine).

  --land LAND  Bundesland (Vorgabe NW; mit --ort das Land des Ortes)
  --ort NAME   ein Ort in Deutschland ab 1.000 Einwohnern, z. B. Oberstdorf
               oder „Neukirchen (Bayern, Landkreis Cham)“
  --breite GRAD
               eigene Breite in Dezimalgrad, Nord positiv, mit Komma oder
               Punkt (z. B. --breite 47,41 --laenge 10,28)
  --laenge GRAD
               eigene Länge in Dezimalgrad, Ost positiv
  --json       die Rohwerte: Zeitpunkte in UT (ISO 8601), Entfernungen in km,
               Indizes und Namen; null für ein Ereignis, das an dem Tag fehlt;
               termine wie bei kalender-cli termine --json
  -h, --help   diese Hilfe

Ortsdaten: GeoNames (www.geonames.org) und Statistisches Bundesamt,
CC BY 4.0 (creativecommons.org/licenses/by/4.0), von uns geändert.
)";

// Contradictory place options are refused before the store is read or anything is computed. Notes
// about the store go to Zeile.Err, so standard output holds only the report.
int Ausfuehren(TBefehlszeile& Zeile)
{
    bool json = false;
    std::optional<std::string_view> ortsname, breite, laenge;
    const auto option = [&](TOption& Option) {
        if (Option.Name == "--ort")
            ortsname = Option.Wert();
        else if (Option.Name == "--breite")
            breite = Option.Wert();
        else if (Option.Name == "--laenge")
            laenge = Option.Wert();
        else if (Option.Text == "--json")
            json = true;
        else
            return false;
        return true;
    };
    if (!Zeile.Lies(option))
        return ExitOk;
    // Latitude and longitude come as a pair or not at all, and the message names the missing one.
    // The code below relies on this: it tests breite alone and then reads *laenge too.
    if (breite.has_value() != laenge.has_value())
        throw EEingabe(breite ? "zu --breite fehlt --laenge" : "zu --laenge fehlt --breite");
    if (ortsname && breite)
        throw EEingabe("--ort oder --breite/--laenge, nicht beides");
    // Every day the calendar shows, not only the years of the holidays.
    const TDateTime datum
        = Zeile.Angaben.empty() ? Zeile.Kontext.Heute : DatumAusText(Zeile.Angaben[0], MinYear, MaxYear);
    // --ort without --land takes the place's state for the holidays.
    std::optional<TStandort> ort;
    if (ortsname)
        ort = OrtAusName(*ortsname);
    else if (breite)
        ort = OrtAusKoordinaten(*breite, *laenge);
    // An explicit --land wins over the state of the place, and a place without a state falls back
    // to Zeile.Land. With a place in Bayern and --land NW the holidays follow NW, while sun and
    // moon still follow the place.
    const TDEBundesland land = ort && ort->Land && !Zeile.LandGegeben ? *ort->Land : Zeile.Land;
    const TTagesDaten t = TagesDaten(land, datum, ort);
    // The day's own appointments follow what the window shows of it.
    TTerminSpeicher speicher(StandardOrte());
    LiesSpeicher(speicher, Zeile.Err);
    // A TDateTime counts days, with the time of day as its fraction, so Trunc leaves the number of
    // the day: 45000.75 becomes 45000.
    const TAbfrage termine = speicher.TagNr(static_cast<int>(Trunc(datum)));
    MeldeHinweise(termine, Zeile.Err);
    if (json) {
        // The appointments are added to the finished value of the day. Setting the array first
        // makes a day without appointments show an empty list, not a missing key.
        TJson j = TagJsonWert(t);
        j["termine"] = TJson::array();
        for (const TInstanz& i : termine.Instanzen)
            j["termine"].push_back(InstanzJson(i));
        Zeile.Out << JsonZeile(j);
        return ExitOk;
    }
    Zeile.Out << TagText(t);
    // The heading appears only if there is something to list.
    if (!termine.Instanzen.empty()) {
        Zeile.Out << "Termine:\n";
        for (const TInstanz& i : termine.Instanzen)
            Zeile.Out << "  " << InstanzZeile(i) << '\n';
    }
    return ExitOk;
}

} // namespace

// What the table of subcommands (Befehle.cpp) lists.
extern const TBefehl BefehlTag { "tag", "Angaben zu einem Tag: Feiertag, Jahreszeit, Sonne und Mond", HilfeTag, 1,
    Ausfuehren };

// Land decides the holidays and Ort the position; without Ort the position comes from the tables
// for the state. The time of day is cut off first, so all values belong to the whole day, whatever
// time the caller passes.
TTagesDaten TagesDaten(TDEBundesland Land, TDateTime Datum, const std::optional<TStandort>& Ort)
{
    Datum = double(Trunc(Datum));
    // The place as the window's calendar holds it: single precision, the
    // longitude west positive as the astronomy counts.
    const TGermanState land = GermanStateOf(Land);
    const float breite = Ort ? float(Ort->BreiteNord) : float(StateLatitudes[land]);
    // StateLongitudes already counts west positive, so only the longitude of a place changes its
    // sign: 10.28 east becomes -10.28.
    const float laengeWest = Ort ? float(-Ort->LaengeOst) : float(StateLongitudes[land]);
    const TDayInformation tag = DayInformation(Datum, { land, double(breite), double(laengeWest) });

    TTagesDaten t;
    // The cast limits the assignment to the TDayFacts part of t. The remaining fields, moon and
    // sun among them, have to be set one by one below.
    static_cast<TDayFacts&>(t) = tag;
    t.Land = Land;
    t.Ort = Ort;
    t.Datum = Datum;
    // A place keeps its coordinates in double precision here, not the values rounded to float for
    // the calculation. For a state the longitude is turned back to east positive.
    t.BreiteNord = Ort ? Ort->BreiteNord : double(breite);
    t.LaengeOst = Ort ? Ort->LaengeOst : -double(laengeWest);
    // One offset for the whole day, taken from its date; TagJsonWert converts the day's own events
    // with it.
    t.UtcOffsetStunden = GermanCivilOffsetHours(Datum);
    t.Mond = tag.Moon;
    t.Sonne = tag.Sun;
    // IstFeiertag is looked up for this state and year separately and isn't derived from
    // HolidayCode.
    const TKomponente k(Land, JahrVon(Datum));
    t.IstFeiertag = k.F.IstFeiertag(Datum);
    return t;
}

namespace {

// An event that doesn't take place on the day, such as a moonrise, becomes null, so its time is
// read only if Valid is set.
TJson UtcOderNull(const TCivilEvent& e, int Offset)
{
    return e.Valid ? TJson(IsoUtc(e.Time, Offset)) : TJson(nullptr);
}

// The UT instant of a civil time whose offset follows its own day.
TJson EigeneZeitzoneUtc(const TCivilEvent& e)
{
    // The next full or new moon can lie weeks ahead, beyond a clock change, so the offset of the
    // reported day may not fit. Going back two hours looks up a time before 02:00 on the day
    // before, since German clocks change in the small hours: 01:30 on a Sunday is looked up as
    // 23:30 on Saturday, 03:30 as 01:30 on Sunday.
    return e.Valid ? TJson(IsoUtc(e.Time, GermanCivilOffsetHours(IncDateTime(e.Time, -2.0 / 24)))) : TJson(nullptr);
}

std::string Grad(double Wert)
{
    return FloatToStrF(Wert, TFloatFormat::ffFixed, 8, 1);
}

} // namespace

// The wording comes from DayTexts; this function sets the order of the lines and adds some labels.
// With a place the state is named apart as the one for the holidays, because --land can make it
// differ from the state the place lies in.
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
    // A day without a name for it gets no line at all. Only a positive code makes it a "Feiertag";
    // zero or below is labelled "Besonderer Tag".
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
    return JsonZeile(TagJsonWert(t));
}

// Gives the value and not its text, so that Ausfuehren can still add "termine" before it is
// written out; TagJson writes it without them.
TJson TagJsonWert(const TTagesDaten& t)
{
    const int o = t.UtcOffsetStunden;
    // Events of the day use the day's offset o, the next full and new moon their own.
    const TJson mond { { "aufgang", UtcOderNull(t.Mond.Rise, o) }, { "hoechststand", UtcOderNull(t.Mond.Transit, o) },
        { "untergang", UtcOderNull(t.Mond.Set, o) }, { "entfernung_km", JsonGerundet(double(t.Mond.DistanceKm), 1) },
        { "phase", t.Mond.PhaseIndex }, { "phase_name", MoonPhaseName(t.Mond.PhaseIndex) },
        { "beleuchtung", JsonGerundet(t.Mond.Illumination, 4) },
        { "naechster_vollmond", EigeneZeitzoneUtc(t.Mond.NextFullMoon) },
        { "naechster_neumond", EigeneZeitzoneUtc(t.Mond.NextNewMoon) } };
    // The day length is a fraction of a day, and 1440 turns it into minutes: 0.5 gives 720. If it
    // isn't valid, the field is null, not 0.
    const TJson sonne { { "aufgang", UtcOderNull(t.Sonne.Rise, o) },
        { "hoechststand", UtcOderNull(t.Sonne.Transit, o) }, { "untergang", UtcOderNull(t.Sonne.Set, o) },
        { "entfernung_km", JsonGerundet(double(t.Sonne.DistanceKm), 1) },
        { "daemmerung_beginn", UtcOderNull(t.Sonne.CivilDawn, o) },
        { "daemmerung_ende", UtcOderNull(t.Sonne.CivilDusk, o) },
        { "tageslaenge_minuten",
            t.Sonne.DayLength.Valid ? TJson(JsonGerundet(t.Sonne.DayLength.Time * 1440.0, 1)) : TJson(nullptr) } };
    // "ort" is null without a place and also for a place whose name is empty; the coordinates are
    // given in each case.
    return TJson({ { "datum", IsoDatum(t.Datum) }, { "wochentag", LongDayName(DayOfWeek(t.Datum)) },
        { "land", KuerzelVon(t.Land) }, { "bundesland", LandName(t.Land) },
        { "ort", t.Ort && !t.Ort->Name.empty() ? TJson(t.Ort->Name) : TJson(nullptr) },
        { "breite_nord", JsonGerundet(t.BreiteNord, 4) }, { "laenge_ost", JsonGerundet(t.LaengeOst, 4) },
        { "utc_offset_stunden", o }, { "tag_im_jahr", t.DayOfYear }, { "kw", t.WeekOfYear }, { "code", t.HolidayCode },
        { "name", t.HolidayName }, { "ist_feiertag", t.IstFeiertag }, { "jahreszeit", t.SeasonIndex },
        { "jahreszeit_name", SeasonName(t.SeasonIndex) }, { "sternzeichen", t.ZodiacIndex },
        { "sternzeichen_name", ZodiacName(t.ZodiacIndex) }, { "mond", mond }, { "sonne", sonne } });
}
