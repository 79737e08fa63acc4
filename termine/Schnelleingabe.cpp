/*
 * Reads a typed line into a title with minutes of the day, and turns that result into appointment
 * data for a given date. The parser shortens a string_view from the front, trying a start time, an
 * end, the word "Uhr" and then the title. Its matching helpers move the view only on success, so a
 * failed attempt costs no text. Text that does not open with a usable time becomes a whole-day
 * title, while an impossible time or a missing title sets Fehler. TerminAusSchnelleingabe does not
 * look at Ok, so callers must check it first.
 */
#include "Schnelleingabe.h"

#include "TerminZeit.h"

#include <cctype>
#include <optional>

namespace {

bool Ziffer(char C) { return C >= '0' && C <= '9'; }
bool Leer(char C) { return C == ' ' || C == '\t'; }

std::string_view Getrimmt(std::string_view T)
{
    while (!T.empty() && (Leer(T.front()) || T.front() == '\n' || T.front() == '\r'))
        T.remove_prefix(1);
    while (!T.empty() && (Leer(T.back()) || T.back() == '\n' || T.back() == '\r'))
        T.remove_suffix(1);
    return T;
}

void Leerraum(std::string_view& T)
{
    while (!T.empty() && Leer(T.front()))
        T.remove_prefix(1);
}

bool Vorne(std::string_view& T, std::string_view Wort)
{
    if (T.substr(0, Wort.size()) != Wort)
        return false;
    T.remove_prefix(Wort.size());
    return true;
}

// A time at the front: "14", "9", "14:30", "14.30". Minuten -1 for a bare hour.
struct TZeit {
    int Stunde = 0;
    int Minute = -1;
    std::string Text;
};

// Checks the form only, not the range: "25:00" is returned as a time so that the caller can refuse
// it with a message.
std::optional<TZeit> ZeitVorne(std::string_view& T)
{
    std::string_view r = T;
    TZeit z;
    std::size_t n = 0;
    // Counting up to a third digit tells "100 Jahre" from an hour; stopping at two would read it
    // as 10.
    while (n < r.size() && n < 3 && Ziffer(r[n]))
        ++n;
    if (n == 0 || n > 2)
        return std::nullopt;
    z.Stunde = std::stoi(std::string(r.substr(0, n)));
    r.remove_prefix(n);
    // Minutes need exactly two digits. "24.12. Bescherung" passes as 24:12 here, but the rest
    // starts with a dot, which Grenze rejects, so it ends up whole-day.
    if (r.size() >= 3 && (r[0] == ':' || r[0] == '.') && Ziffer(r[1]) && Ziffer(r[2]) && (r.size() == 3 || !Ziffer(r[3]))) {
        z.Minute = (r[1] - '0') * 10 + (r[2] - '0');
        r.remove_prefix(3);
    }
    z.Text = std::string(T.substr(0, T.size() - r.size()));
    T = r;
    return z;
}

// After a time: the end of the text, a blank, a dash or "Uhr".
bool Grenze(std::string_view T)
{
    // The two dashes take three bytes each in UTF-8, hence the substr of length 3.
    return T.empty() || Leer(T.front()) || T.front() == '-' || T.substr(0, 3) == "\u2013" || T.substr(0, 3) == "\u2014";
}

bool Strich(std::string_view& T)
{
    std::string_view r = T;
    Leerraum(r);
    if (!(Vorne(r, "-") || Vorne(r, "\u2013") || Vorne(r, "\u2014") || Vorne(r, "bis ")))
        return false;
    Leerraum(r);
    T = r;
    return true;
}

// The word must end here, so "14:30 Uhrmacher" keeps "Uhrmacher" as its title.
bool Uhr(std::string_view& T)
{
    std::string_view r = T;
    Leerraum(r);
    if (!Vorne(r, "Uhr") && !Vorne(r, "uhr"))
        return false;
    if (!r.empty() && !Leer(r.front()))
        return false;
    T = r;
    return true;
}

std::string UngueltigeZeit(const TZeit& Z)
{
    return "„" + Z.Text + (Z.Minute < 0 ? " Uhr" : "") + "“ ist keine gültige Uhrzeit (Stunden 0 bis 23, Minuten 0 bis 59).";
}

} // namespace

TSchnelleingabe Schnelleingabe(std::string_view Eingabe)
{
    TSchnelleingabe e;
    const std::string_view text = Getrimmt(Eingabe);
    if (text.empty()) {
        e.Fehler = "Der Text ist leer.";
        return e;
    }
    // Takes the whole trimmed text, including whatever was already read as a time.
    auto ganztaegig = [&] {
        e.Ok = true;
        e.Ganztaegig = true;
        e.Titel = std::string(text);
        return e;
    };
    std::string_view r = text;
    std::optional<TZeit> beginn = ZeitVorne(r);
    if (!beginn || !Grenze(r))
        return ganztaegig();
    std::optional<TZeit> ende;
    {
        // Tried on a copy: in "14:30 - 3D-Druck" the 3 is followed by a letter, so the end is
        // dropped and r still holds " - 3D-Druck" for the title.
        std::string_view s = r;
        if (Strich(s)) {
            ende = ZeitVorne(s);
            if (ende && (s.empty() || Leer(s.front())))
                r = s;
            else
                ende.reset();
        }
    }
    const bool uhr = Uhr(r);
    // Whole hours are times only with "Uhr": "3 Könige" stays a title.
    if (!uhr && (beginn->Minute < 0 || (ende && ende->Minute < 0)))
        return ganztaegig();
    // A bare hour counts as minute 0. Hour 24 passes only as an end and only with minute 0.
    auto gueltig = [](const TZeit& Z, bool AlsEnde) {
        const int m = Z.Minute < 0 ? 0 : Z.Minute;
        return (Z.Stunde <= 23 && m <= 59) || (AlsEnde && Z.Stunde == 24 && m == 0);
    };
    if (!gueltig(*beginn, false)) {
        e.Fehler = UngueltigeZeit(*beginn);
        return e;
    }
    if (ende && !gueltig(*ende, true)) {
        e.Fehler = UngueltigeZeit(*ende);
        return e;
    }
    Leerraum(r);
    if (r.empty()) {
        e.Fehler = "Nach der Uhrzeit fehlt der Titel.";
        return e;
    }
    e.Ok = true;
    e.Titel = std::string(r);
    e.BeginnMinute = beginn->Stunde * 60 + std::max(beginn->Minute, 0);
    if (ende) {
        e.EndeAngegeben = true;
        e.EndeMinute = ende->Stunde * 60 + std::max(ende->Minute, 0);
        // "22-2 Uhr" gives 1320 and 120, so the end becomes 1560. Equal times give a full day, and
        // "24:00" is 1440 already and stays.
        if (e.EndeMinute <= e.BeginnMinute)
            e.EndeMinute += 1440; // the next day
    } else
        e.EndeMinute = e.BeginnMinute + 60;
    return e;
}

TTerminDaten TerminAusSchnelleingabe(const TSchnelleingabe& E, std::chrono::sys_days Datum)
{
    using namespace std::chrono;
    TTerminDaten d;
    d.Titel = E.Titel;
    d.Ganztaegig = E.Ganztaegig;
    if (E.Ganztaegig) {
        d.ErsterTag = d.LetzterTag = Datum;
        return d;
    }
    d.Beginn = AusBerlinZeit(Datum, E.BeginnMinute / 60, E.BeginnMinute % 60);
    // An end of 1560 is one day later with 120 minutes left, so 02:00. Converting the end from its
    // own date and clock time keeps it as typed even when the clocks change in between.
    const sys_days endeTag = Datum + days { E.EndeMinute / 1440 };
    const int rest = E.EndeMinute % 1440;
    d.Ende = AusBerlinZeit(endeTag, rest / 60, rest % 60);
    return d;
}
