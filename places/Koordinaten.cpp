/*
 * Parses typed degrees into signed numbers, north and east positive, checks their ranges and
 * formats them back as German text. TLeser walks the text once from left to right. GradAusText
 * reads one value for a known axis, while KoordinatenAusText reads two and uses the direction
 * letters to decide which is the latitude. Both require the whole text to be consumed, then apply
 * the direction through MitRichtung and test the result with PruefeBreite and PruefeLaenge. Each
 * refusal is an EKoordinaten with a German message.
 */
#include "Koordinaten.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <optional>

namespace {

constexpr std::size_t MaxZiffern = 15; // per part; more is no typing of degrees
constexpr std::string_view Gradzeichen = "\xC2\xB0"; // °

// One value read from the text: its magnitude with sign, and the direction
// letter if any ('N', 'S', 'O', 'W'; 'E' is read as 'O').
struct TWert {
    double Grad = 0;
    bool Vorzeichen = false;
    char Richtung = 0;
};

// A cursor over text it does not own, so the viewed characters must outlive the reader. FPos never
// passes the end of FText; Naechstes returns '\0' there, which matches none of the characters
// tested for.
class TLeser {
public:
    explicit TLeser(std::string_view Text) : FText(Text) {}

    [[nodiscard]] bool AmEnde() const { return FPos == FText.size(); }
    [[nodiscard]] char Naechstes() const { return AmEnde() ? '\0' : FText[FPos]; }

    void Leerraum()
    {
        while (!AmEnde() && (FText[FPos] == ' ' || FText[FPos] == '\t'))
            ++FPos;
    }

    // Reads sign, digits, optional fraction, optional degree sign and optional direction, in that
    // order. "47,41° N" gives Grad 47.41 and Richtung 'N'. After a nullopt the cursor may already
    // have moved, so the reader cannot be used to try again.
    std::optional<TWert> Wert()
    {
        TWert wert;
        std::string number;
        // Only a minus is copied into the number, because std::from_chars accepts no leading plus.
        // Vorzeichen records either sign so that MitRichtung can refuse one combined with a
        // letter.
        if (Naechstes() == '+' || Naechstes() == '-') {
            wert.Vorzeichen = true;
            if (FText[FPos++] == '-')
                number += '-';
        }
        const std::size_t whole = Ziffern(number);
        if (whole == 0)
            return std::nullopt;
        // A comma or point is decimal only with a digit directly after it. "47,10" is therefore
        // one value, while in "47, 10" the comma is left for Trenner.
        if ((Naechstes() == ',' || Naechstes() == '.') && FPos + 1 < FText.size() && IstZiffer(FText[FPos + 1])) {
            ++FPos;
            number += '.';
            if (Ziffern(number) == 0)
                return std::nullopt;
        }
        if (std::from_chars(number.data(), number.data() + number.size(), wert.Grad).ec != std::errc())
            return std::nullopt;
        // Blanks belong to the value only before a '°' or a direction.
        std::size_t end = FPos;
        // This looks ahead past blanks, and end marks how much really belongs to the value. In
        // "47.41 10.28" no degree sign or letter follows, so the cursor returns to the blank,
        // which Trenner needs to see.
        Leerraum();
        if (FText.substr(FPos).starts_with(Gradzeichen)) {
            FPos += Gradzeichen.size();
            end = FPos;
            Leerraum();
        }
        const char c = static_cast<char>(Naechstes() >= 'a' && Naechstes() <= 'z' ? Naechstes() - 'a' + 'A' : Naechstes());
        // The letter must stand alone: in "47 Nord" the N is followed by another letter, so it
        // stays unread and the callers refuse the text.
        if ((c == 'N' || c == 'S' || c == 'O' || c == 'E' || c == 'W') && !IstBuchstabe(FPos + 1)) {
            wert.Richtung = c == 'E' ? 'O' : c;
            end = ++FPos;
        }
        FPos = end;
        return wert;
    }

    // Blanks with at most one ',' ';' or '/' between two values.
    bool Trenner()
    {
        const std::size_t start = FPos;
        Leerraum();
        if (Naechstes() == ',' || Naechstes() == ';' || Naechstes() == '/') {
            ++FPos;
            Leerraum();
        }
        // At least one character must separate the values, so "47N10O" is refused.
        return FPos > start;
    }

private:
    static bool IstZiffer(char c) { return c >= '0' && c <= '9'; }
    [[nodiscard]] bool IstBuchstabe(std::size_t Pos) const
    {
        if (Pos >= FText.size())
            return false;
        const char c = FText[Pos];
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || static_cast<unsigned char>(c) >= 0x80;
    }
    // Returns 0 both for no digit and for more than MaxZiffern, so that Wert rejects either case
    // with one test.
    std::size_t Ziffern(std::string& Number)
    {
        std::size_t n = 0;
        while (!AmEnde() && IstZiffer(FText[FPos])) {
            if (++n > MaxZiffern)
                return 0;
            Number += FText[FPos++];
        }
        return n;
    }

    std::string_view FText;
    std::size_t FPos = 0;
};

std::string Zitat(std::string_view Text)
{
    return "\xE2\x80\x9E" + std::string(Text) + "\xE2\x80\x9C"; // „…“
}

std::string Zahl(double Value, int Stellen)
{
    // Even the largest double has 309 digits before the point, so with the at most six decimals
    // used here the buffer is big enough.
    char buffer[512]; // std::to_chars, not printf: a German C locale would write a comma already
    const auto [ende, fehler] = std::to_chars(buffer, buffer + sizeof buffer, Value, std::chars_format::fixed, Stellen);
    std::string text(buffer, fehler == std::errc() ? ende : buffer);
    for (char& c : text)
        if (c == '.')
            c = ',';
    return text;
}

std::string_view Getrimmt(std::string_view Text)
{
    while (!Text.empty() && (Text.front() == ' ' || Text.front() == '\t'))
        Text.remove_prefix(1);
    while (!Text.empty() && (Text.back() == ' ' || Text.back() == '\t'))
        Text.remove_suffix(1);
    return Text;
}

// The letter supplies the sign: "10 W" becomes -10, while "-10 W" is refused instead of being
// negated twice.
double MitRichtung(const TWert& Wert, std::string_view Text)
{
    if (Wert.Vorzeichen && Wert.Richtung != 0)
        throw EKoordinaten("Vorzeichen und Himmelsrichtung zugleich in " + Zitat(Text) + ".");
    return Wert.Richtung == 'S' || Wert.Richtung == 'W' ? -Wert.Grad : Wert.Grad;
}

bool IstBreitenRichtung(char Richtung) { return Richtung == 'N' || Richtung == 'S'; }

} // namespace

void PruefeBreite(double BreiteNord)
{
    // Written as a negated comparison so that NaN, which compares false with everything, is
    // refused too.
    if (!(std::fabs(BreiteNord) <= 90))
        throw EKoordinaten("Die Breite muss zwischen -90° und 90° liegen (angegeben: " + Zahl(BreiteNord, 2) + "°).");
    if (std::fabs(BreiteNord) > GroessteBreite)
        throw EKoordinaten("Breiten jenseits von 60° Nord oder Süd werden nicht berechnet (angegeben: "
            + Zahl(BreiteNord, 2) + "°).");
}

void PruefeLaenge(double LaengeOst)
{
    if (!(std::fabs(LaengeOst) <= 180))
        throw EKoordinaten("Die Länge muss zwischen -180° und 180° liegen (angegeben: " + Zahl(LaengeOst, 2) + "°).");
}

double GradAusText(std::string_view Text, TAchse Achse)
{
    const std::string_view text = Getrimmt(Text);
    TLeser leser(text);
    const auto wert = leser.Wert();
    leser.Leerraum();
    const bool breite = Achse == TAchse::Breite;
    if (!wert || !leser.AmEnde())
        throw EKoordinaten(Zitat(text) + " ist keine Gradzahl; erwartet etwa " + (breite ? "47,41 oder 47.41" : "10,28 oder 10.28") + ".");
    // A letter of the other axis is an error, so "10 O" is refused as a latitude; without a
    // letter, Achse alone decides.
    if (wert->Richtung != 0 && IstBreitenRichtung(wert->Richtung) != breite)
        throw EKoordinaten(Zitat(text) + (breite ? " ist eine Länge, keine Breite." : " ist eine Breite, keine Länge."));
    const double grad = MitRichtung(*wert, text);
    if (breite)
        PruefeBreite(grad);
    else
        PruefeLaenge(grad);
    return grad;
}

TKoordinaten KoordinatenAusText(std::string_view Text)
{
    const std::string_view text = Getrimmt(Text);
    if (text.empty())
        throw EKoordinaten("Keine Koordinaten angegeben; erwartet etwa „47,41° N 10,28° O“.");
    TLeser leser(text);
    const auto first = leser.Wert();
    const bool separated = first && leser.Trenner();
    const auto second = separated ? leser.Wert() : std::nullopt;
    leser.Leerraum();
    if (!first || !second || !leser.AmEnde())
        throw EKoordinaten(Zitat(text) + " sind keine Koordinaten; erwartet etwa „47,41° N 10,28° O“ oder „47.41 10.28“.");
    // Without letters the latitude comes first. A letter on either value settles the order: "10,28
    // 47,41 N" has its N on the second value, so the two are swapped.
    const bool firstIsLatitude = first->Richtung == 0 ? second->Richtung == 0 || !IstBreitenRichtung(second->Richtung)
                                                      : IstBreitenRichtung(first->Richtung);
    const TWert& latitude = firstIsLatitude ? *first : *second;
    const TWert& longitude = firstIsLatitude ? *second : *first;
    // Two letters of the same axis surface here or in the next test. For "10 O 11 W" the second
    // value is taken as latitude and carries a W; for "47 N 48 S" the longitude carries an S.
    if (latitude.Richtung != 0 && !IstBreitenRichtung(latitude.Richtung))
        throw EKoordinaten("Zwei Längen in " + Zitat(text) + "; erwartet eine Breite (N/S) und eine Länge (O/W).");
    if (IstBreitenRichtung(longitude.Richtung))
        throw EKoordinaten("Zwei Breiten in " + Zitat(text) + "; erwartet eine Breite (N/S) und eine Länge (O/W).");
    TKoordinaten result { MitRichtung(latitude, text), MitRichtung(longitude, text) };
    PruefeBreite(result.BreiteNord);
    PruefeLaenge(result.LaengeOst);
    return result;
}

std::string KoordinatenText(double BreiteNord, double LaengeOst, int Stellen)
{
    // The sign is shown by the letter, so magnitudes are printed: 47.41 and 10.28 with two places
    // give "47,41° N, 10,28° O", which KoordinatenAusText can read back.
    Stellen = std::max(0, std::min(Stellen, 6));
    return Zahl(std::fabs(BreiteNord), Stellen) + "° " + (BreiteNord < 0 ? "S" : "N") + ", "
        + Zahl(std::fabs(LaengeOst), Stellen) + "° " + (LaengeOst < 0 ? "W" : "O");
}
