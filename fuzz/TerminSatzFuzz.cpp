// Fuzz target of the reader of German phrases (termine/TerminSatz.h), on any
// text and any today of the years the program knows. Checks:
// - it never crashes or hangs;
// - a phrase read gives an appointment the store accepts (PruefeTerminDaten),
//   inside the years 1900 to 2399, with a title;
// - nothing typed is lost: the letters of the text are the letters of the
//   title and of the words read, each as often as typed;
// - a phrase not read says why, in a message;
// - the preview is one line.
#include "FuzzInput.h"
#include "TerminSatz.h"
#include "TerminZeit.h"

#include <map>

using namespace std::chrono;

namespace {

// The letters and digits of a text, each counted: ASCII ones, and the bytes
// of the others (bytes, so that broken sequences count as typed) but the
// bytes that dashes and the no-break space are made of (E2 80 93, E2 80 94,
// C2 A0): a dash left alone at an end of the title goes, a no-break space is
// a blank, and broken bytes joined in the title may read as one.
std::map<unsigned char, int> Zeichen(std::string_view Text)
{
    std::map<unsigned char, int> n;
    for (const char z : Text) {
        const auto c = static_cast<unsigned char>(z);
        if (c == 0xE2 || c == 0x80 || c == 0x93 || c == 0x94 || c == 0xC2 || c == 0xA0)
            continue;
        if (c >= 0x80 || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
            ++n[c];
    }
    return n;
}

bool ImBereich(sys_days Tag)
{
    const int j = int(year_month_day { Tag }.year());
    return j >= 1900 && j <= 2399;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size)
{
    TFuzzInput in(Data, Size);
    const sys_days heute = sys_days { year { 1900 } / 1 / 1 } + days { in.Int(0, 365 * 499) };
    const sys_days tag = heute + days { in.Int(-400, 400) };
    const std::string_view text = in.Rest();
    const TTerminSatz satz = TerminSatzLesen(text, heute, tag);
    const std::string vorschau = TerminSatzVorschau(satz, heute);
    FuzzRequire(!vorschau.empty() && vorschau.find('\n') == std::string::npos, "the preview is no line: " + vorschau);
    if (!satz.Ok) {
        FuzzRequire(!satz.Fehler.empty(), "a phrase not read without a message: " + std::string(text));
        return 0;
    }
    const TTerminDaten& d = satz.Daten;
    FuzzRequire(PruefeTerminDaten(d).empty(), "the store refuses what was read: " + PruefeTerminDaten(d));
    FuzzRequire(!d.Titel.empty(), "no title");
    if (d.Ganztaegig)
        FuzzRequire(ImBereich(d.ErsterTag) && ImBereich(d.LetzterTag), "a day outside the years: " + std::string(text));
    else
        FuzzRequire(ImBereich(BerlinDatum(d.Beginn)) && ImBereich(BerlinDatum(d.Ende)),
            "a time outside the years: " + std::string(text));
    std::string gelesen = d.Titel;
    for (const std::string& w : satz.Gelesen)
        gelesen += ' ' + w;
    FuzzRequire(Zeichen(gelesen) == Zeichen(text), "letters lost or added: „" + std::string(text) + "“ -> „" + gelesen + "“");
    return 0;
}
