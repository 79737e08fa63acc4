// The gazetteer of German places the program ships (Orte.tsv, built into the
// library): every populated place of GeoNames with at least 1,000
// inhabitants, about 7,400, with its state, district, position and
// population. Search by name prefix for a completer, exact lookup with
// ambiguity for the command line, and the nearest names for a typo.
// Plain C++, no Qt.
//
// Names are compared folded (Falte): letter case, "ä/ae", "ö/oe", "ü/ue",
// "ß/ss", "St."/"Sankt" and the punctuation between words do not count.
#pragma once

#include "DateServices.h"
#include "HolidayLaw.h"

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// A gazetteer text that cannot be read; what() names the line.
class EOrtsdaten : public Exception {
public:
    using Exception::Exception;
};

struct TOrt {
    std::int32_t Id = 0; // GeoNames id, > 0
    std::string Name; // German name, UTF-8, not empty
    TDEBundesland Land = TDEBundesland::BW;
    std::string Kreis; // "Landkreis Oberallgäu", "Stadt Köln", "Erzgebirgskreis"
    double BreiteNord = 0; // deg, -90 .. 90, north positive (WGS 84)
    double LaengeOst = 0; // deg, -180 .. 180, east positive
    std::int32_t Einwohner = 0; // 0 when not known
    // The name as shown: the name where it occurs once in Germany, "Name (Land)"
    // where it occurs once in its state, else "Name (Land, Kreis)".
    std::string Bezeichnung;
    // Always "Name (Land, Kreis)"; listed for an ambiguous name.
    std::string VolleBezeichnung;
};

// The folded key of a name: ASCII lower case, "ä" -> "ae", "ö" -> "oe",
// "ü" -> "ue", "ß" -> "ss", the accented Latin-1 letters to their base
// letter, every run of other ASCII characters (blank, '-', '/', '.',
// parentheses) to one blank, none leading or trailing, and the word "st" to
// "sankt". With Praefix (a name being typed), a trailing separator stays as
// one blank, and a last word "st" stays, since it may go on as "Stuttgart".
std::string Falte(std::string_view Name, bool Praefix = false);

class TOrtsverzeichnis {
public:
    // Reads a gazetteer text (the format of Orte.tsv: '#' comment lines,
    // else id, name, state code, district, latitude, longitude, population,
    // separated by tabs); raises EOrtsdaten with the line number for a line
    // that does not fit.
    explicit TOrtsverzeichnis(std::string_view Text);

    // The gazetteer built into the program, read on first use, and its text.
    static const TOrtsverzeichnis& Eingebaut();
    static std::string_view EingebauterText();

    [[nodiscard]] const std::vector<TOrt>& Orte() const { return FOrte; }

    // Places whose folded name starts with the folded Praefix, the most
    // populous first (then by name), at most Max. Nothing for a prefix that
    // folds to nothing.
    [[nodiscard]] std::vector<const TOrt*> Suche(std::string_view Praefix, std::size_t Max) const;

    // The places whose name, "Name (Land)" or "Name (Land, Kreis)" is the
    // text (folded comparison): one for a unique answer, several when the
    // text is ambiguous (the most populous first), none when unknown.
    [[nodiscard]] std::vector<const TOrt*> Finde(std::string_view Text) const;

    // Distinct names nearest to Text (edit distance of the folded names,
    // then population), at most Max; for "meinten Sie".
    [[nodiscard]] std::vector<std::string> Aehnliche(std::string_view Text, std::size_t Max) const;

private:
    using TSchluessel = std::pair<std::string, std::uint32_t>; // folded key, index into FOrte
    const std::vector<TSchluessel>& Bezeichnungen() const;

    std::vector<TOrt> FOrte;
    std::vector<TSchluessel> FNamen; // folded names, sorted
    mutable std::once_flag FBezeichnungenGebaut;
    mutable std::vector<TSchluessel> FBezeichnungen; // folded "Name (Land)" and full labels, sorted
};
