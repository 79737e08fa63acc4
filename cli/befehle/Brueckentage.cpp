/*
 * Prints the bridge days of one state and year as text or JSON. Ausfuehren takes the year from the
 * command line, gets the finished list from the planner's Brueckentage and passes it to
 * BrueckentageText or BrueckentageJson; what counts as a bridge day is not decided here.
 */
#include "befehle/Brueckentage.h"

#include "ArbeitsplanText.h"
#include "Befehl.h"
#include "CliJson.h"

namespace {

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
    // The year is read only after Lies has sorted the command line into options and arguments.
    const int jahr = Zeile.JahrOderLaufendes();
    const std::vector<TBrueckentag> tage = Brueckentage(Zeile.Land, jahr);
    Zeile.Out << (json ? BrueckentageJson(tage) : BrueckentageText(Zeile.Land, jahr, tage));
    return ExitOk;
}

} // namespace

// What the table of subcommands (Befehle.cpp) lists.
extern const TBefehl BefehlBrueckentage { "brueckentage",
    "Brückentage eines Jahres und was sie an freien Tagen bringen", HilfeBrueckentage, 1, Ausfuehren };

std::string BrueckentageJson(const std::vector<TBrueckentag>& Tage)
{
    // Set up as an array at once, so a year without bridge days gives an empty list and not null.
    TJson liste = TJson::array();
    // For Friday, 15 May 2026, after Ascension Day, the record has one day of leave and four free
    // days, from 2026-05-14 to 2026-05-17.
    for (const TBrueckentag& b : Tage)
        liste.push_back({ { "datum", IsoTag(b.Tag) }, { "urlaubstage", b.Urlaubstage }, { "freie_tage", b.FreieTage },
            { "frei_von", IsoTag(b.FreiVon) }, { "frei_bis", IsoTag(b.FreiBis) } });
    return JsonZeile(liste);
}
