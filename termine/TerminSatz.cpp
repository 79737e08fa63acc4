#include "TerminSatz.h"

#include "DateServices.h"
#include "HolidayLaw.h"
#include "TerminZeit.h"
#include "Wiederholungsregel.h"
#include "Zeitangabe.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <optional>
#include <vector>

using namespace std::chrono;

namespace {

constexpr int ErstesJahr = 1900; // the years the program reads and writes
constexpr int LetztesJahr = 2399;

// ---------------------------------------------------------------- words

enum class TArt { Wort, Zahl, Zeichen };

struct TWort {
    TArt Art = TArt::Wort;
    std::string Text; // as written
    std::string Klein; // folded: lower case, ä ae, ö oe, ü ue, ß ss, without a trailing dot
    bool Punkt = false; // a dot right after the word ("Mo.", "Jan.")
    bool Angehaengt = false; // no blank before it ("14h": "h")
    bool Gelesen = false;
};

bool Leer(unsigned char C)
{
    return C == ' ' || C == '\t' || C == '\n' || C == '\r' || C == '\f' || C == '\v';
}

bool Ziffer(unsigned char C)
{
    return C >= '0' && C <= '9';
}

// The length of the UTF-8 sequence that begins at Text[I] (1 for a broken one).
std::size_t Folge(std::string_view Text, std::size_t I)
{
    const auto c = static_cast<unsigned char>(Text[I]);
    const std::size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
    if (I + n > Text.size())
        return 1;
    for (std::size_t k = 1; k < n; ++k)
        if ((static_cast<unsigned char>(Text[I + k]) & 0xC0) != 0x80)
            return 1;
    return n;
}

// Sequences that are no letters: blanks and marks of other scripts' keyboards.
bool KeinBuchstabe(std::string_view Zeichen)
{
    static constexpr std::array<std::string_view, 8> zeichen { "\u00a0", "\u2013", "\u2014", "\u201e", "\u201c",
        "\u201d", "\u2019", "\u00b7" };
    return std::find(zeichen.begin(), zeichen.end(), Zeichen) != zeichen.end();
}

bool Buchstabe(std::string_view Text, std::size_t I)
{
    const auto c = static_cast<unsigned char>(Text[I]);
    if (c < 0x80)
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    return !KeinBuchstabe(Text.substr(I, Folge(Text, I)));
}

std::string Falten(std::string_view Wort)
{
    std::string k;
    for (std::size_t i = 0; i < Wort.size();) {
        const std::size_t n = Folge(Wort, i);
        const std::string_view z = Wort.substr(i, n);
        i += n;
        if (z == "ä" || z == "Ä")
            k += "ae";
        else if (z == "ö" || z == "Ö")
            k += "oe";
        else if (z == "ü" || z == "Ü")
            k += "ue";
        else if (z == "ß" || z == "ẞ")
            k += "ss";
        else if (n == 1 && z[0] >= 'A' && z[0] <= 'Z')
            k += static_cast<char>(z[0] - 'A' + 'a');
        else
            k += z;
    }
    return k;
}

std::vector<TWort> Woerter(std::string_view Text)
{
    std::vector<TWort> woerter;
    std::size_t i = 0;
    bool blank = true;
    while (i < Text.size()) {
        const auto c = static_cast<unsigned char>(Text[i]);
        if (Leer(c) || Text.substr(i, Folge(Text, i)) == "\u00a0") {
            i += Folge(Text, i);
            blank = true;
            continue;
        }
        TWort w;
        w.Angehaengt = !blank && !woerter.empty();
        const std::size_t von = i;
        if (Ziffer(c)) {
            w.Art = TArt::Zahl;
            while (i < Text.size() && (Ziffer(static_cast<unsigned char>(Text[i])) || Text[i] == '.' || Text[i] == ':'))
                ++i;
        } else if (Buchstabe(Text, i)) {
            w.Art = TArt::Wort;
            while (i < Text.size()) {
                if (Buchstabe(Text, i))
                    i += Folge(Text, i);
                else if (Text[i] == '-' && (i + 1 >= Text.size() || !Ziffer(static_cast<unsigned char>(Text[i + 1]))))
                    ++i; // "Buß-", "Ski-Urlaub"
                else
                    break;
            }
            if (i < Text.size() && Text[i] == '.') {
                w.Punkt = true;
                ++i;
            }
        } else {
            w.Art = TArt::Zeichen;
            i += Folge(Text, i);
        }
        w.Text = std::string(Text.substr(von, i - von));
        w.Klein = Falten(w.Punkt ? std::string_view(w.Text).substr(0, w.Text.size() - 1) : std::string_view(w.Text));
        woerter.push_back(std::move(w));
        blank = false;
    }
    return woerter;
}

// ---------------------------------------------------------------- numbers

std::optional<int> Ganzzahl(std::string_view T, std::size_t HoechstensZiffern = 4)
{
    if (T.empty() || T.size() > HoechstensZiffern || !std::all_of(T.begin(), T.end(), [](char c) { return Ziffer(static_cast<unsigned char>(c)); }))
        return std::nullopt;
    int n = 0;
    for (const char c : T)
        n = n * 10 + (c - '0');
    return n;
}

std::vector<std::string_view> Teile(std::string_view T, char Trenner)
{
    std::vector<std::string_view> teile;
    std::size_t von = 0;
    for (;;) {
        const std::size_t bis = T.find(Trenner, von);
        teile.push_back(T.substr(von, bis == std::string_view::npos ? std::string_view::npos : bis - von));
        if (bis == std::string_view::npos)
            return teile;
        von = bis + 1;
    }
}

struct TUhr {
    int Stunde = 0;
    int Minute = 0;
    bool MitMinuten = false;
    std::string Text;
};

// "14", "9", "14:30", "14.30" (two digits of minutes); range not checked.
std::optional<TUhr> UhrAus(const TWort& W)
{
    if (W.Art != TArt::Zahl)
        return std::nullopt;
    TUhr u;
    u.Text = W.Text;
    if (const auto h = Ganzzahl(W.Text, 2)) {
        u.Stunde = *h;
        return u;
    }
    for (const char trenner : { ':', '.' }) {
        const std::vector<std::string_view> t = Teile(W.Text, trenner);
        if (t.size() == 2 && t[1].size() == 2)
            if (const auto h = Ganzzahl(t[0], 2))
                if (const auto m = Ganzzahl(t[1], 2)) {
                    u.Stunde = *h;
                    u.Minute = *m;
                    u.MitMinuten = true;
                    return u;
                }
    }
    return std::nullopt;
}

struct TDatumTeile {
    int Tag = 0;
    int Monat = 0; // 0: only a day of the month ("3.")
    std::optional<int> Jahr;
};

// "24.12.", "24.12", "24.12.2027", "24.12.27", "3." (a day alone).
std::optional<TDatumTeile> DatumAus(const TWort& W)
{
    if (W.Art != TArt::Zahl || W.Text.find(':') != std::string::npos)
        return std::nullopt;
    std::vector<std::string_view> t = Teile(W.Text, '.');
    if (t.size() == 2 && t[1].empty()) { // "3."
        const auto d = Ganzzahl(t[0], 2);
        if (!d || *d < 1 || *d > 31)
            return std::nullopt;
        return TDatumTeile { *d, 0, std::nullopt };
    }
    if (t.size() == 3 && t[2].empty())
        t.pop_back(); // "24.12."
    if (t.size() != 2 && t.size() != 3)
        return std::nullopt;
    const auto d = Ganzzahl(t[0], 2);
    const auto m = Ganzzahl(t[1], 2);
    if (!d || !m || *d < 1 || *d > 31 || *m < 1 || *m > 12)
        return std::nullopt;
    TDatumTeile teile { *d, *m, std::nullopt };
    if (t.size() == 3) {
        const auto j = Ganzzahl(t[2], 4);
        if (!j || (t[2].size() != 2 && t[2].size() != 4))
            return std::nullopt;
        teile.Jahr = t[2].size() == 2 ? 2000 + *j : *j;
    }
    return teile;
}

std::optional<int> Zahlwort(std::string_view K)
{
    static constexpr std::array<std::pair<std::string_view, int>, 17> woerter { {
        { "ein", 1 }, { "eine", 1 }, { "einem", 1 }, { "einer", 1 }, { "einen", 1 }, { "eins", 1 }, { "zwei", 2 },
        { "drei", 3 }, { "vier", 4 }, { "fuenf", 5 }, { "sechs", 6 }, { "sieben", 7 }, { "acht", 8 }, { "neun", 9 },
        { "zehn", 10 }, { "elf", 11 }, { "zwoelf", 12 },
    } };
    for (const auto& [w, n] : woerter)
        if (K == w)
            return n;
    return std::nullopt;
}

// "3", "drei", "einem": a count.
std::optional<int> Anzahl(const TWort& W)
{
    if (W.Art == TArt::Zahl)
        return Ganzzahl(W.Text, 3);
    return Zahlwort(W.Klein);
}

// "2." or "zweiten": the n-th; "letzten": -1.
std::optional<int> Ordnung(const TWort& W)
{
    if (W.Art == TArt::Zahl && W.Text.size() == 2 && W.Text[1] == '.' && W.Text[0] >= '1' && W.Text[0] <= '5')
        return W.Text[0] - '0';
    static constexpr std::array<std::pair<std::string_view, int>, 12> woerter { {
        { "ersten", 1 }, { "erster", 1 }, { "zweiten", 2 }, { "zweiter", 2 }, { "dritten", 3 }, { "dritter", 3 },
        { "vierten", 4 }, { "vierter", 4 }, { "fuenften", 5 }, { "letzten", -1 }, { "letzter", -1 }, { "letzte", -1 },
    } };
    for (const auto& [w, n] : woerter)
        if (W.Klein == w)
            return n;
    return std::nullopt;
}

// ---------------------------------------------------------------- names

std::optional<weekday> Wochentag(const TWort& W, bool Plural = false)
{
    static constexpr std::array<std::string_view, 7> lang { "sonntag", "montag", "dienstag", "mittwoch", "donnerstag",
        "freitag", "samstag" };
    static constexpr std::array<std::string_view, 7> kurz { "so", "mo", "di", "mi", "do", "fr", "sa" };
    if (W.Art != TArt::Wort)
        return std::nullopt;
    for (unsigned d = 0; d < 7; ++d) {
        if (Plural ? W.Klein == std::string(lang[d]) + "s" : W.Klein == lang[d])
            return weekday { d };
        // The short forms as written in a calendar, with a capital: "so" stays a word.
        if (!Plural && W.Klein == kurz[d] && W.Text[0] >= 'A' && W.Text[0] <= 'Z')
            return weekday { d };
    }
    if (!Plural && W.Klein == "sonnabend")
        return Saturday;
    return std::nullopt;
}

std::optional<int> Monat(const TWort& W)
{
    static constexpr std::array<std::string_view, 12> lang { "januar", "februar", "maerz", "april", "mai", "juni",
        "juli", "august", "september", "oktober", "november", "dezember" };
    static constexpr std::array<std::string_view, 12> kurz { "jan", "feb", "maer", "apr", "mai", "jun", "jul", "aug",
        "sep", "okt", "nov", "dez" };
    if (W.Art != TArt::Wort)
        return std::nullopt;
    for (int m = 0; m < 12; ++m)
        if (W.Klein == lang[std::size_t(m)] || W.Klein == kurz[std::size_t(m)] || (m == 1 && W.Klein == "jaenner")
            || (m == 2 && W.Klein == "mrz") || (m == 8 && W.Klein == "sept"))
            return m + 1;
    return std::nullopt;
}

// A time of day: +12 hours to a time before noon (Abends), or to one to five (Mittags).
enum class TTageszeit { Keine, Frueh, Mittags, Spaeter };

std::optional<TTageszeit> Tageszeit(const TWort& W)
{
    static constexpr std::array<std::pair<std::string_view, TTageszeit>, 14> woerter { {
        { "morgens", TTageszeit::Frueh }, { "frueh", TTageszeit::Frueh }, { "vormittags", TTageszeit::Frueh },
        { "vormittag", TTageszeit::Frueh }, { "mittags", TTageszeit::Mittags }, { "mittag", TTageszeit::Mittags },
        { "nachmittags", TTageszeit::Spaeter }, { "nachmittag", TTageszeit::Spaeter },
        { "abends", TTageszeit::Spaeter }, { "abend", TTageszeit::Spaeter }, { "nachts", TTageszeit::Keine },
        { "nacht", TTageszeit::Keine }, { "morgen", TTageszeit::Frueh }, { "fruehs", TTageszeit::Frueh },
    } };
    if (W.Art != TArt::Wort)
        return std::nullopt;
    for (const auto& [w, z] : woerter)
        if (W.Klein == w)
            return z;
    return std::nullopt;
}

int MitTageszeit(int Stunde, TTageszeit Zeit)
{
    if (Zeit == TTageszeit::Spaeter && Stunde < 12)
        return Stunde + 12;
    if (Zeit == TTageszeit::Mittags && Stunde >= 1 && Stunde <= 5)
        return Stunde + 12;
    return Stunde;
}

// The holidays and named days: the words of the name, and how its date is found.
struct TNamenstag {
    std::array<std::string_view, 5> Worte;
    int Monat; // fixed date: month and day
    int Tag;
    int Ostern; // else: days after Easter Sunday (Monat 0)
    bool BussUndBettag = false;
};

// clang-format off
constexpr TNamenstag Namenstage[] = {
    { { "neujahr" }, 1, 1, 0 },
    { { "heilige", "drei", "koenige" }, 1, 6, 0 },
    { { "heilige", "3", "koenige" }, 1, 6, 0 },
    { { "valentinstag" }, 2, 14, 0 },
    { { "weiberfastnacht" }, 0, 0, -52 },
    { { "rosenmontag" }, 0, 0, -48 },
    { { "faschingsdienstag" }, 0, 0, -47 },
    { { "aschermittwoch" }, 0, 0, -46 },
    { { "gruendonnerstag" }, 0, 0, -3 },
    { { "karfreitag" }, 0, 0, -2 },
    { { "karsamstag" }, 0, 0, -1 },
    { { "ostersonntag" }, 0, 0, 0 },
    { { "ostern" }, 0, 0, 0 },
    { { "ostermontag" }, 0, 0, 1 },
    { { "christi", "himmelfahrt" }, 0, 0, 39 },
    { { "himmelfahrt" }, 0, 0, 39 },
    { { "pfingstsonntag" }, 0, 0, 49 },
    { { "pfingsten" }, 0, 0, 49 },
    { { "pfingstmontag" }, 0, 0, 50 },
    { { "fronleichnam" }, 0, 0, 60 },
    { { "tag", "der", "deutschen", "einheit" }, 10, 3, 0 },
    { { "reformationstag" }, 10, 31, 0 },
    { { "halloween" }, 10, 31, 0 },
    { { "allerheiligen" }, 11, 1, 0 },
    { { "buss-", "und", "bettag" }, 0, 0, 0, true },
    { { "nikolaus" }, 12, 6, 0 },
    { { "heiligabend" }, 12, 24, 0 },
    { { "erster", "weihnachtstag" }, 12, 25, 0 },
    { { "zweiter", "weihnachtstag" }, 12, 26, 0 },
    { { "1.", "weihnachtstag" }, 12, 25, 0 },
    { { "2.", "weihnachtstag" }, 12, 26, 0 },
    { { "silvester" }, 12, 31, 0 },
};
// clang-format on

std::optional<sys_days> Tag(int Jahr, int Monat, int TagImMonat)
{
    const year_month_day d { year { Jahr }, month { unsigned(Monat) }, day { unsigned(TagImMonat) } };
    return d.ok() ? std::optional<sys_days>(sys_days { d }) : std::nullopt;
}

sys_days AusTagNummer(int Nummer)
{
    return sys_days { days { Nummer - 25569 } };
}

std::optional<sys_days> NamenstagIm(const TNamenstag& N, int Jahr)
{
    if (Jahr < ErstesJahr || Jahr > LetztesJahr)
        return std::nullopt;
    if (N.BussUndBettag)
        return AusTagNummer(HolidayDay(shBussUndBettag, Jahr));
    if (N.Monat == 0)
        return AusTagNummer(EasterSundayDay(Jahr) + N.Ostern);
    return Tag(Jahr, N.Monat, N.Tag);
}

// ---------------------------------------------------------------- the reader

struct TTage {
    sys_days Erster {};
    sys_days Letzter {};
};

class TLeser {
public:
    TLeser(std::string_view Text, sys_days Heute, sys_days Tag)
        : FW(Woerter(Text))
        , FHeute(Heute)
        , FTag(Tag)
    {
    }

    TTerminSatz Lesen();
    std::optional<TTagUndZeit> NurTagUndZeit();

private:
    [[nodiscard]] bool Da(std::size_t I) const { return I < FW.size() && !FW[I].Gelesen; }
    [[nodiscard]] bool Ist(std::size_t I, std::string_view K) const { return Da(I) && FW[I].Klein == K; }
    [[nodiscard]] bool IstZeichen(std::size_t I, std::string_view Z) const
    {
        return Da(I) && FW[I].Art == TArt::Zeichen && FW[I].Text == Z;
    }
    [[nodiscard]] bool Strich(std::size_t I) const
    {
        return IstZeichen(I, "-") || IstZeichen(I, "\u2013") || IstZeichen(I, "\u2014");
    }
    void Lies(std::size_t Von, std::size_t Bis)
    {
        for (std::size_t i = Von; i < Bis && i < FW.size(); ++i)
            FW[i].Gelesen = true;
    }
    void Fehler(std::string Text)
    {
        if (FFehler.empty())
            FFehler = std::move(Text);
    }
    [[nodiscard]] int Jahr() const { return int(year_month_day { FHeute }.year()); }
    // The day named by a date without a year: this year, or the next when it passed.
    [[nodiscard]] std::optional<sys_days> OhneJahr(int Monat, int TagImMonat) const
    {
        for (int j = Jahr(); j <= Jahr() + 1; ++j)
            if (const auto d = Tag(j, Monat, TagImMonat); d && *d >= FHeute)
                return d;
        // 29 February in a year without it: the next year that has it.
        for (int j = Jahr() + 2; j <= Jahr() + 8; ++j)
            if (const auto d = Tag(j, Monat, TagImMonat))
                return d;
        return std::nullopt;
    }

    std::size_t Ort(std::size_t I);
    std::size_t Erinnerung(std::size_t I);
    std::size_t Regel(std::size_t I);
    std::size_t RegelEnde(std::size_t I);
    std::size_t Ganztags(std::size_t I);
    std::size_t Zeit(std::size_t I);
    std::size_t Tage(std::size_t I);
    // One day expression at I: its days and the end; 0 when none.
    std::size_t EinTag(std::size_t I, TTage& Tage, std::optional<int>* OffenerMonat = nullptr);
    std::optional<TUhr> Uhrzeit(std::size_t I, bool Frei, std::size_t& Ende);
    [[nodiscard]] bool Ausdruck(std::size_t I);
    // Reads what it can; the rest is unread.
    void Abtasten();

    std::vector<TWort> FW;
    sys_days FHeute;
    sys_days FTag;
    std::string FFehler;

    std::optional<TTage> FTage;
    bool FWochentagBestimmt = false; // the day came from a bare weekday (a rule may move it)
    std::optional<int> FBeginn; // minutes after midnight
    std::optional<int> FEnde; // minutes after midnight of the first day; may exceed a day
    bool FGanztags = false;
    TTageszeit FTageszeit = TTageszeit::Keine;
    std::optional<std::size_t> FTageszeitWort;
    std::string FOrt;
    std::optional<minutes> FErinnerung;
    // The repetition.
    TWiederholungsform FForm;
    int FIntervall = 1;
    std::optional<weekday> FRegelTag; // weekly on this day, or monthly on its n-th
    int FNter = 0; // monthly: the n-th (or -1: the last) FRegelTag
    std::optional<int> FMonatstag; // monthly on this day of the month
    std::string FRegelText;
};

// "@ Praxis Berger", "in Raum 3": up to the next thing read or the end.
std::size_t TLeser::Ort(std::size_t I)
{
    const bool at = IstZeichen(I, "@");
    if (!at && !(Ist(I, "in") && I > 0 && Da(I + 1) && FW[I + 1].Art != TArt::Zeichen))
        return 0;
    if (!at) { // "in 2 Wochen" is a day
        TLeser probe = *this;
        TTage t;
        if (probe.EinTag(I, t))
            return 0;
    }
    std::size_t j = I + 1;
    std::string ort;
    while (Da(j) && !Ausdruck(j)) {
        if (!ort.empty() && !FW[j].Angehaengt)
            ort += ' ';
        ort += FW[j].Text;
        ++j;
    }
    if (ort.empty())
        return 0;
    if (!FOrt.empty())
        FOrt += ", ";
    FOrt += ort;
    return j;
}

// "Erinnerung 1 Stunde vorher", "erinnern 15 min vorher", "Erinnerung 2 Tage vorher".
std::size_t TLeser::Erinnerung(std::size_t I)
{
    if (!(Ist(I, "erinnerung") || Ist(I, "erinnern") || Ist(I, "erinnere")))
        return 0;
    std::size_t j = I + 1;
    if (Ist(j, "mich"))
        ++j;
    const std::optional<int> n = Da(j) ? Anzahl(FW[j]) : std::nullopt;
    if (!n || !Da(j + 1))
        return 0;
    const std::string& e = FW[j + 1].Klein;
    int faktor = 0;
    if (e == "min" || e == "minute" || e == "minuten")
        faktor = 1;
    else if (e == "std" || e == "stunde" || e == "stunden" || e == "h")
        faktor = 60;
    else if (e == "tag" || e == "tage" || e == "tagen")
        faktor = 60 * 24;
    else if (e == "woche" || e == "wochen")
        faktor = 60 * 24 * 7;
    if (faktor == 0)
        return 0;
    j += 2;
    if (Ist(j, "vorher") || Ist(j, "davor") || Ist(j, "zuvor"))
        ++j;
    FErinnerung = minutes { *n * faktor };
    return j;
}

// "bis 31.3." after a repetition, "10 Mal", "10mal".
std::size_t TLeser::RegelEnde(std::size_t I)
{
    if (FForm.Art == TWiederholungsform::TArt::Keine)
        return 0;
    if (Da(I) && FW[I].Art == TArt::Zahl) {
        if (Ist(I + 1, "mal")) {
            if (const auto n = Ganzzahl(FW[I].Text, 3); n && *n >= 1) {
                FForm.Ende = TWiederholungsform::TEnde::NachAnzahl;
                FForm.Anzahl = *n;
                return I + 2;
            }
        }
    }
    if (Da(I) && FW[I].Art == TArt::Wort && FW[I].Klein.size() > 3 && FW[I].Klein.ends_with("mal")) {
        // "zehnmal"
        if (const auto n = Zahlwort(std::string_view(FW[I].Klein).substr(0, FW[I].Klein.size() - 3))) {
            FForm.Ende = TWiederholungsform::TEnde::NachAnzahl;
            FForm.Anzahl = *n;
            return I + 1;
        }
    }
    if (Ist(I, "bis") && FForm.Ende == TWiederholungsform::TEnde::Nie) {
        std::size_t j = I + 1;
        if (Ist(j, "zum") || Ist(j, "einschliesslich"))
            ++j;
        TTage bis;
        if (const std::size_t e = EinTag(j, bis)) {
            FForm.Ende = TWiederholungsform::TEnde::AmDatum;
            FForm.Bis = bis.Letzter;
            return e;
        }
    }
    return 0;
}

std::size_t TLeser::Regel(std::size_t I)
{
    using A = TWiederholungsform::TArt;
    if (!Da(I) || FForm.Art != A::Keine)
        return 0;
    const std::string& k = FW[I].Klein;
    const auto setze = [this](A Art, std::string Text) {
        FForm.Art = Art;
        FRegelText = std::move(Text);
    };
    if (k == "taeglich") {
        setze(A::Taeglich, "jeden Tag");
        return I + 1;
    }
    if (k == "woechentlich") {
        setze(A::Woechentlich, "jede Woche");
        return I + 1;
    }
    if (k == "monatlich") {
        setze(A::Monatlich, "jeden Monat");
        return I + 1;
    }
    if (k == "jaehrlich") {
        setze(A::Jaehrlich, "jedes Jahr");
        return I + 1;
    }
    if (k == "werktags" || k == "wochentags") {
        setze(A::Woechentlich, "werktags");
        FForm.Wochentage = 0b0111110;
        return I + 1;
    }
    if (const auto d = Wochentag(FW[I], true)) { // "dienstags"
        setze(A::Woechentlich, "jede Woche am " + std::string(LongDayName(*d)));
        FRegelTag = d;
        return I + 1;
    }
    if (k == "jeden" || k == "jede" || k == "jedes" || k == "jeder") {
        std::size_t j = I + 1;
        if (!Da(j))
            return 0;
        const std::string& w = FW[j].Klein;
        if (w == "tag") {
            setze(A::Taeglich, "jeden Tag");
            return j + 1;
        }
        if (w == "werktag") {
            setze(A::Woechentlich, "werktags");
            FForm.Wochentage = 0b0111110;
            return j + 1;
        }
        if (w == "woche") {
            setze(A::Woechentlich, "jede Woche");
            return j + 1;
        }
        if (w == "jahr") {
            setze(A::Jaehrlich, "jedes Jahr");
            return j + 1;
        }
        if (w == "monat") {
            setze(A::Monatlich, "jeden Monat");
            ++j;
            // "jeden Monat am 15."
            std::size_t m = Ist(j, "am") ? j + 1 : j;
            if (Da(m))
                if (const auto t = DatumAus(FW[m]); t && t->Monat == 0) {
                    FMonatstag = t->Tag;
                    FRegelText = "jeden Monat am " + std::to_string(t->Tag) + ".";
                    return m + 1;
                }
            return j;
        }
        if (const auto d = Wochentag(FW[j])) {
            setze(A::Woechentlich, "jede Woche am " + std::string(LongDayName(*d)));
            FRegelTag = d;
            return j + 1;
        }
        // "jeden 2. Dienstag im Monat", "jeden letzten Freitag im Monat"
        if (const auto n = Ordnung(FW[j]); n && Da(j + 1))
            if (const auto d = Wochentag(FW[j + 1])) {
                std::size_t e = j + 2;
                if ((Ist(e, "im") || Ist(e, "des") || Ist(e, "eines")) && (Ist(e + 1, "monat") || Ist(e + 1, "monats")))
                    e += 2;
                setze(A::Monatlich,
                    (*n < 0 ? std::string("jeden letzten ") : "jeden " + std::to_string(*n) + ". ")
                        + std::string(LongDayName(*d)) + " im Monat");
                FForm.Monatlich = *n < 0 ? TWiederholungsform::TMonatlich::AmLetztenWochentag
                                         : TWiederholungsform::TMonatlich::AmNtenWochentag;
                FRegelTag = d;
                FNter = *n;
                return e;
            }
        return 0;
    }
    if (k == "alle") {
        const std::optional<int> n = Da(I + 1) ? Anzahl(FW[I + 1]) : std::nullopt;
        if (!n || *n < 1 || *n > 999 || !Da(I + 2))
            return 0;
        const std::string& e = FW[I + 2].Klein;
        const std::string zahl = std::to_string(*n);
        if (e == "tage")
            setze(A::Taeglich, "alle " + zahl + " Tage");
        else if (e == "wochen")
            setze(A::Woechentlich, "alle " + zahl + " Wochen");
        else if (e == "monate")
            setze(A::Monatlich, "alle " + zahl + " Monate");
        else if (e == "jahre")
            setze(A::Jaehrlich, "alle " + zahl + " Jahre");
        else
            return 0;
        FIntervall = *n;
        std::size_t j = I + 3;
        // "alle 2 Wochen dienstags", "alle 2 Wochen am Dienstag"
        if (FForm.Art == A::Woechentlich) {
            const std::size_t t = Ist(j, "am") ? j + 1 : j;
            if (Da(t))
                if (const auto d = Wochentag(FW[t], true) ? Wochentag(FW[t], true) : Wochentag(FW[t])) {
                    FRegelTag = d;
                    FRegelText += " am " + std::string(LongDayName(*d));
                    j = t + 1;
                }
        }
        return j;
    }
    return 0;
}

std::size_t TLeser::Ganztags(std::size_t I)
{
    if (Ist(I, "ganztaegig") || Ist(I, "ganztags")) {
        FGanztags = true;
        return I + 1;
    }
    if (Ist(I, "den") && Ist(I + 1, "ganzen") && Ist(I + 2, "tag")) {
        FGanztags = true;
        return I + 3;
    }
    return 0;
}

// A time at I ("14", "14:30", "14.30"), with "Uhr" or "h" after it; Frei: a
// whole hour counts without them (after "um", "von", a time of day).
std::optional<TUhr> TLeser::Uhrzeit(std::size_t I, bool Frei, std::size_t& Ende)
{
    if (!Da(I))
        return std::nullopt;
    std::optional<TUhr> u = UhrAus(FW[I]);
    if (!u)
        return std::nullopt;
    Ende = I + 1;
    const bool uhr = Ist(Ende, "uhr") || (Ist(Ende, "h") && FW[Ende].Angehaengt);
    if (uhr)
        ++Ende;
    // "11.11" alone is a date; with "Uhr" or "um" a time.
    if (u->MitMinuten && !uhr && !Frei && FW[I].Text.find('.') != std::string::npos && DatumAus(FW[I]))
        return std::nullopt;
    if (!u->MitMinuten && !uhr && !Frei)
        return std::nullopt;
    return u;
}

// A time or a span of times, with its connecting words and a time of day.
std::size_t TLeser::Zeit(std::size_t I)
{
    if (FBeginn)
        return 0;
    std::size_t j = I;
    bool frei = false;
    const bool zwischen = Ist(j, "zwischen");
    if (Ist(j, "um") || Ist(j, "von") || Ist(j, "ab") || Ist(j, "gegen") || zwischen) {
        frei = true;
        ++j;
    }
    std::optional<TTageszeit> zeit;
    std::optional<std::size_t> zeitWort;
    if (Da(j))
        if (const auto t = Tageszeit(FW[j]);
            t && (FW[j].Klein != "morgen" || (FTageszeitWort && j == *FTageszeitWort))) {
            // "abends 8", "abends um 8", "heute Abend 8"
            std::size_t k = j + 1;
            if (Ist(k, "um") || Ist(k, "gegen"))
                ++k;
            if (Da(k) && UhrAus(FW[k])) {
                zeit = t;
                zeitWort = j;
                j = k;
                frei = true;
            }
        }
    if (!Da(j) || !UhrAus(FW[j]))
        return 0;
    // "11.11" alone is a date, "9.30" a time.
    const auto zeitartig = [this](std::size_t K) {
        return FW[K].Text.find('.') == std::string::npos || !DatumAus(FW[K]);
    };
    // "8 abends": a whole hour with its time of day.
    if (Da(j + 1))
        if (const auto t = Tageszeit(FW[j + 1]); t && FW[j + 1].Klein != "morgen")
            frei = true;
    std::size_t e1 = 0;
    std::optional<TUhr> von = Uhrzeit(j, frei, e1);
    std::optional<TUhr> bis;
    std::size_t ende = von ? e1 : j;
    // "9-11 Uhr", "14:30–16 Uhr", "von 9 bis 11:30 Uhr", "9 Uhr bis 11 Uhr", "zwischen 9 und 10"
    const std::size_t s = von ? e1 : j + 1;
    if (Strich(s) || Ist(s, "bis") || (zwischen && Ist(s, "und"))) {
        const std::optional<TUhr> erste = UhrAus(FW[j]);
        const bool zweiteFrei = frei || von.has_value() || (erste->MitMinuten && zeitartig(j));
        std::size_t e2 = 0;
        if (Da(s + 1) && (frei || zeitartig(s + 1) || (Ist(s + 2, "uhr"))))
            if (auto b = Uhrzeit(s + 1, zweiteFrei, e2); b && (von || zeitartig(j) || e2 == s + 3)) {
                if (!von)
                    von = erste; // the first is a time as the second is ("9-11 Uhr")
                bis = b;
                ende = e2;
            }
    }
    if (!von)
        return 0;
    if (!zeit && Da(ende))
        if (const auto t = Tageszeit(FW[ende]); t && FW[ende].Klein != "morgen") { // "8 Uhr abends"
            zeit = t;
            zeitWort = ende;
            ++ende;
        }
    if (!zeit && FTageszeitWort) // "Freitag Abend um 8"
        zeit = FTageszeit;
    const auto gueltig = [this](const TUhr& U, bool AlsEnde) {
        if (U.Stunde > 24 || U.Minute > 59 || (U.Stunde == 24 && (U.Minute != 0 || !AlsEnde))) {
            Fehler("„" + U.Text + (U.MitMinuten ? "" : " Uhr")
                + "“ ist keine gültige Uhrzeit (Stunden 0 bis 23, Minuten 0 bis 59).");
            return false;
        }
        return true;
    };
    if (!gueltig(*von, false) || (bis && !gueltig(*bis, true)))
        return ende;
    const TTageszeit z = zeit.value_or(TTageszeit::Keine);
    const int beginn = MitTageszeit(von->Stunde, z) * 60 + von->Minute;
    FBeginn = beginn;
    if (bis) {
        int b = (bis->Stunde == 24 ? 24 : MitTageszeit(bis->Stunde, z)) * 60 + bis->Minute;
        if (b <= beginn)
            b += 24 * 60; // "23 bis 1 Uhr": the next day
        FEnde = b;
    }
    if (zeitWort)
        FW[*zeitWort].Gelesen = true;
    if (FTageszeitWort && zeit)
        FW[*FTageszeitWort].Gelesen = true;
    return ende;
}

// One day at I: heute, morgen, a weekday, a date, "24. Dezember", "in 3
// Tagen", "KW 2", "Wochenende", a named day. OffenerMonat: a day of the
// month alone ("vom 3. bis 6. Januar") is taken, its month to come.
std::size_t TLeser::EinTag(std::size_t I, TTage& T, std::optional<int>* OffenerMonat)
{
    std::size_t j = I;
    if (Ist(j, "am") || Ist(j, "vom") || Ist(j, "ab") || Ist(j, "den") || Ist(j, "zum"))
        ++j;
    if (!Da(j))
        return 0;
    const TWort& w = FW[j];
    const auto ein = [&T](sys_days D) {
        T.Erster = T.Letzter = D;
    };
    if (w.Klein == "heute") {
        ein(FHeute);
        return j + 1;
    }
    if (w.Klein == "morgen") {
        ein(FHeute + days { 1 });
        return j + 1;
    }
    if (w.Klein == "uebermorgen") {
        ein(FHeute + days { 2 });
        return j + 1;
    }
    // "nächsten Montag", "kommenden Freitag", "nächste Woche Montag", "nächste Woche am Montag"
    if (w.Klein == "naechsten" || w.Klein == "naechster" || w.Klein == "naechste" || w.Klein == "kommenden"
        || w.Klein == "kommende" || w.Klein == "uebernaechsten" || w.Klein == "uebernaechste") {
        const int wochen = w.Klein.starts_with("ueber") ? 2 : 1;
        std::size_t k = j + 1;
        if (Ist(k, "woche")) {
            std::size_t t = Ist(k + 1, "am") ? k + 2 : k + 1;
            if (Da(t))
                if (const auto d = Wochentag(FW[t])) {
                    // That weekday in the week (Monday to Sunday) after this one.
                    const sys_days montag = FHeute - (weekday { FHeute } - Monday) + weeks { wochen };
                    ein(montag + (*d - Monday));
                    return t + 1;
                }
            return 0;
        }
        if (Da(k))
            if (const auto d = Wochentag(FW[k])) {
                ein(FHeute + days { 1 } + (*d - weekday { FHeute + days { 1 } }) + weeks { wochen - 1 });
                return k + 1;
            }
        return 0;
    }
    if (const auto d = Wochentag(w)) {
        ein(FHeute + (*d - weekday { FHeute }));
        FWochentagBestimmt = true;
        // "Montag nächste Woche"
        if ((Ist(j + 1, "naechste") || Ist(j + 1, "kommende")) && Ist(j + 2, "woche")) {
            const sys_days montag = FHeute - (weekday { FHeute } - Monday) + weeks { 1 };
            ein(montag + (*d - Monday));
            return j + 3;
        }
        return j + 1;
    }
    // "in 3 Tagen", "in einer Woche", "in 2 Monaten"
    if (w.Klein == "in" && Da(j + 1) && Da(j + 2)) {
        if (const auto n = Anzahl(FW[j + 1]); n && *n <= 999) {
            const std::string& e = FW[j + 2].Klein;
            if (e == "tag" || e == "tagen") {
                ein(FHeute + days { *n });
                return j + 3;
            }
            if (e == "woche" || e == "wochen") {
                ein(FHeute + weeks { *n });
                return j + 3;
            }
            if (e == "monat" || e == "monaten" || e == "jahr" || e == "jahren") {
                const int monate = (e.starts_with("monat") ? 1 : 12) * *n;
                year_month_day d { FHeute };
                d = year_month_day { d.year() / d.month() / day { 1 } } + months { monate };
                const year_month_day_last letzter { d.year() / d.month() / last };
                const day tag = std::min(year_month_day { FHeute }.day(), letzter.day());
                ein(sys_days { d.year() / d.month() / tag });
                return j + 3;
            }
        }
        return 0;
    }
    // "KW 2", "KW2", "Kalenderwoche 2": its Monday to Sunday
    if (w.Klein == "kw" || w.Klein == "kalenderwoche") {
        std::optional<int> n;
        std::size_t e = j + 1;
        if (Da(j + 1) && FW[j + 1].Art == TArt::Zahl) {
            n = Ganzzahl(FW[j + 1].Text, 2);
            e = j + 2;
        }
        if (n && *n >= 1 && *n <= 53) {
            for (int jahr = Jahr(); jahr <= Jahr() + 1; ++jahr) {
                // Monday of ISO week 1: the week of 4 January.
                const sys_days vierter { year { jahr } / January / 4 };
                const sys_days montag = vierter - (weekday { vierter } - Monday) + weeks { *n - 1 };
                const sys_days vierterNach { year { jahr + 1 } / January / 4 };
                const sys_days ersterNach = vierterNach - (weekday { vierterNach } - Monday);
                if (montag >= ersterNach)
                    continue; // no week 53 that year
                if (montag + days { 6 } < FHeute && jahr == Jahr())
                    continue; // passed: next year's
                T.Erster = montag;
                T.Letzter = montag + days { 6 };
                return e;
            }
        }
        return 0;
    }
    if (w.Klein == "wochenende") {
        const weekday heute { FHeute };
        const sys_days samstag = heute == Sunday ? FHeute - days { 1 } : FHeute + (Saturday - heute);
        T.Erster = std::max(samstag, FHeute);
        T.Letzter = samstag + days { 1 };
        return j + 1;
    }
    // A named day: the next one from today.
    for (const TNamenstag& n : Namenstage) {
        std::size_t k = j;
        bool passt = true;
        for (const std::string_view teil : n.Worte) {
            if (teil.empty())
                break;
            if (!Da(k) || (FW[k].Klein != teil && !(teil == "buss-" && FW[k].Klein == "buss"))) {
                passt = false;
                break;
            }
            ++k;
        }
        if (!passt)
            continue;
        for (int jahr = Jahr(); jahr <= Jahr() + 1; ++jahr)
            if (const auto d = NamenstagIm(n, jahr); d && *d >= FHeute) {
                ein(*d);
                return k;
            }
        return 0;
    }
    // A date: "24.12.", "24.12.2027", "24. Dezember", "3. Januar 2027", "3."
    if (w.Art == TArt::Zahl) {
        std::optional<TDatumTeile> t = DatumAus(w);
        std::size_t e = j + 1;
        if (!t)
            if (const auto n = Ganzzahl(w.Text, 2); n && *n >= 1 && *n <= 31 && Da(j + 1) && Monat(FW[j + 1]))
                t = TDatumTeile { *n, 0, std::nullopt }; // "24 Dezember"
        if (!t)
            return 0;
        if (t->Monat == 0 && Da(e)) // "24. Dezember"
            if (const auto m = Monat(FW[e])) {
                t->Monat = *m;
                ++e;
                if (Da(e) && FW[e].Art == TArt::Zahl && FW[e].Text.size() == 4)
                    if (const auto y = Ganzzahl(FW[e].Text, 4)) {
                        t->Jahr = *y;
                        ++e;
                    }
            }
        if (t->Monat == 0) {
            if (OffenerMonat == nullptr)
                return 0;
            *OffenerMonat = t->Tag;
            return e;
        }
        if (t->Jahr && (*t->Jahr < ErstesJahr || *t->Jahr > LetztesJahr)) {
            Fehler("Das Jahr " + std::to_string(*t->Jahr) + " liegt außerhalb von " + std::to_string(ErstesJahr)
                + " bis " + std::to_string(LetztesJahr) + ".");
            return e;
        }
        const std::optional<sys_days> d = t->Jahr ? Tag(*t->Jahr, t->Monat, t->Tag) : OhneJahr(t->Monat, t->Tag);
        if (!d) {
            char text[32];
            std::snprintf(text, sizeof text, "%d.%d.", t->Tag, t->Monat);
            Fehler("Den " + std::string(text) + (t->Jahr ? std::to_string(*t->Jahr) : "") + " gibt es nicht.");
            return e;
        }
        ein(*d);
        return e;
    }
    return 0;
}

// A day, or a span of days: "3.1. bis 6.1.", "vom 3. bis 6. Januar", "Dienstag bis Donnerstag".
std::size_t TLeser::Tage(std::size_t I)
{
    if (FTage)
        return 0;
    TTage t;
    std::optional<int> offen;
    const std::size_t e = EinTag(I, t, &offen);
    if (e == 0)
        return 0;
    std::size_t ende = e;
    if (Ist(e, "bis") || Strich(e)) {
        std::size_t k = e + 1;
        if (Ist(k, "zum") || Ist(k, "einschliesslich"))
            ++k;
        TTage bis;
        const bool wochentag = FWochentagBestimmt;
        if (const std::size_t e2 = EinTag(k, bis)) {
            if (offen) {
                // "vom 3. bis 6. Januar": the month of the end, the year before it if need be.
                const year_month_day b { bis.Letzter };
                std::optional<sys_days> von = Tag(int(b.year()), int(unsigned(b.month())), *offen);
                if (von && *von > bis.Letzter)
                    von = std::nullopt;
                if (!von)
                    return 0;
                t.Erster = *von;
            }
            if (wochentag && FWochentagBestimmt && bis.Letzter < t.Erster)
                bis.Letzter += weeks { 1 }; // "Freitag bis Montag"
            else if (bis.Letzter < t.Erster && !offen) {
                // "20.12. bis 3.1.": the end in the next year
                const year_month_day b { bis.Letzter };
                if (const auto n = Tag(int(b.year()) + 1, int(unsigned(b.month())), int(unsigned(b.day())));
                    n && *n >= t.Erster && (*n - t.Erster) < days { 366 })
                    bis.Letzter = *n;
            }
            t.Letzter = bis.Letzter;
            ende = e2;
        } else if (offen)
            return 0;
    } else if (offen)
        return 0;
    FWochentagBestimmt = FWochentagBestimmt && t.Erster == t.Letzter;
    FTage = t;
    return ende;
}

// Whether something other than a place begins at I (a place ends there).
bool TLeser::Ausdruck(std::size_t I)
{
    TLeser probe = *this;
    return probe.Erinnerung(I) || probe.Regel(I) || probe.RegelEnde(I) || probe.Ganztags(I) || probe.Zeit(I)
        || probe.Tage(I) || IstZeichen(I, "@");
}

void TLeser::Abtasten()
{
    // "heute Abend", "morgen früh", "Freitag Abend": a time of day for the time that follows.
    for (std::size_t i = 0; i + 1 < FW.size(); ++i)
        if (FW[i].Klein == "heute" || FW[i].Klein == "morgen" || Wochentag(FW[i]))
            if (const auto t = Tageszeit(FW[i + 1])) {
                FTageszeit = *t;
                FTageszeitWort = i + 1;
                break;
            }
    for (std::size_t i = 0; i < FW.size();) {
        if (FW[i].Gelesen) {
            ++i;
            continue;
        }
        std::size_t e = 0;
        if (FTageszeitWort && i == *FTageszeitWort) {
            // read with the time after it ("heute Abend 8") or another one, else left in the title
            e = Zeit(i);
            if (e != 0)
                Lies(i, e);
            i = std::max(e, i + 1);
            continue;
        }
        if ((e = Ort(i)) == 0 && (e = Erinnerung(i)) == 0 && (e = Regel(i)) == 0 && (e = RegelEnde(i)) == 0
            && (e = Ganztags(i)) == 0 && (e = Zeit(i)) == 0 && (e = Tage(i)) == 0) {
            ++i;
            continue;
        }
        Lies(i, e);
        i = e;
    }
}

std::optional<TTagUndZeit> TLeser::NurTagUndZeit()
{
    Abtasten();
    const bool alles = std::all_of(FW.begin(), FW.end(), [](const TWort& W) { return W.Gelesen; });
    if (!FFehler.empty() || !alles || (!FTage && !FBeginn) || !FOrt.empty() || FErinnerung
        || FForm.Art != TWiederholungsform::TArt::Keine || (FTage && FTage->Letzter != FTage->Erster))
        return std::nullopt;
    TTagUndZeit t;
    if (FTage) {
        const int j = int(year_month_day { FTage->Erster }.year());
        if (j < ErstesJahr || j > LetztesJahr)
            return std::nullopt;
        t.Tag = FTage->Erster;
    }
    if (FBeginn && *FBeginn < 24 * 60)
        t.Minute = FBeginn;
    else if (FBeginn)
        return std::nullopt;
    return t;
}

TTerminSatz TLeser::Lesen()
{
    TTerminSatz satz;
    Abtasten();
    if (!FFehler.empty()) {
        satz.Fehler = FFehler;
        return satz;
    }
    for (const TWort& w : FW)
        if (w.Gelesen)
            satz.Gelesen.push_back(w.Text);
    // The title: what was not read, in its order; a mark left alone at an
    // end (", " before a place, "-" of a span) goes.
    const auto rand = [](const TWort& W) {
        return W.Art == TArt::Zeichen
            && (W.Text == "," || W.Text == "-" || W.Text == "\u2013" || W.Text == "\u2014" || W.Text == ":"
                || W.Text == ";");
    };
    std::vector<const TWort*> rest;
    for (const TWort& w : FW)
        if (!w.Gelesen)
            rest.push_back(&w);
    while (!rest.empty() && rand(*rest.back()))
        rest.pop_back();
    std::size_t vorn = 0;
    while (vorn < rest.size() && rand(*rest[vorn]))
        ++vorn;
    std::string titel;
    for (std::size_t k = vorn; k < rest.size(); ++k) {
        if (!titel.empty() && !rest[k]->Angehaengt)
            titel += ' ';
        titel += rest[k]->Text;
    }
    if (titel.empty()) {
        satz.Fehler = FW.empty() ? "Der Text ist leer." : "Der Titel fehlt.";
        return satz;
    }

    satz.TagGenannt = FTage.has_value();
    TTage tage = FTage.value_or(TTage { FTag, FTag });
    using A = TWiederholungsform::TArt;
    if (FForm.Art != A::Keine) {
        // The first day the rule gives from the day named, else from today.
        const sys_days ab = FTage ? tage.Erster : FHeute;
        sys_days erster = ab;
        if (FForm.Art == A::Woechentlich && FRegelTag) {
            erster = ab + (*FRegelTag - weekday { ab });
            FForm.Wochentage = 1U << FRegelTag->c_encoding();
        } else if (FForm.Art == A::Woechentlich && FForm.Wochentage != 0) {
            while ((FForm.Wochentage & (1U << weekday { erster }.c_encoding())) == 0)
                erster += days { 1 };
        } else if (FForm.Art == A::Monatlich && FRegelTag) {
            for (int m = 0; m < 14; ++m) {
                const year_month_day a { ab };
                const year_month monat = year_month { a.year(), a.month() } + months { m };
                const sys_days d = FNter < 0 ? sys_days { year_month_weekday_last { monat.year(), monat.month(), weekday_last { *FRegelTag } } }
                                             : sys_days { year_month_weekday { monat.year(), monat.month(), weekday_indexed { *FRegelTag, unsigned(FNter) } } };
                if (year_month_day { d }.month() == monat.month() && d >= ab) {
                    erster = d;
                    break;
                }
            }
        } else if (FForm.Art == A::Monatlich && FMonatstag) {
            for (int m = 0; m < 14; ++m) {
                const year_month_day a { ab };
                const year_month monat = year_month { a.year(), a.month() } + months { m };
                const year_month_day d { monat.year(), monat.month(), day { unsigned(*FMonatstag) } };
                if (d.ok() && sys_days { d } >= ab) {
                    erster = sys_days { d };
                    break;
                }
            }
        }
        const days laenge = tage.Letzter - tage.Erster;
        tage.Erster = erster;
        tage.Letzter = erster + laenge;
        if (FForm.Ende == TWiederholungsform::TEnde::AmDatum && FForm.Bis < tage.Erster) {
            satz.Fehler = "Das Ende der Wiederholung liegt vor ihrem ersten Termin.";
            return satz;
        }
    }
    const int ersterJahr = int(year_month_day { tage.Erster }.year());
    const int letzterJahr = int(year_month_day { tage.Letzter + days { 2 } }.year());
    if (ersterJahr < ErstesJahr || letzterJahr > LetztesJahr) {
        satz.Fehler = "Der Termin liegt außerhalb der Jahre " + std::to_string(ErstesJahr) + " bis "
            + std::to_string(LetztesJahr) + ".";
        return satz;
    }

    TTerminDaten& d = satz.Daten;
    d.Titel = titel;
    d.Ort = FOrt;
    if (FBeginn && !FGanztags) {
        const int ende = FEnde.value_or(*FBeginn + 60);
        d.Beginn = AusBerlinZeit(tage.Erster, *FBeginn / 60, *FBeginn % 60);
        const sys_days endTag = tage.Letzter + days { ende / (24 * 60) };
        d.Ende = AusBerlinZeit(endTag, (ende / 60) % 24, ende % 60);
        if (d.Ende < d.Beginn)
            d.Ende = d.Beginn;
    } else {
        d.Ganztaegig = true;
        d.ErsterTag = tage.Erster;
        d.LetzterTag = tage.Letzter;
    }
    if (FForm.Art != A::Keine) {
        d.Wiederholung = RegelAusForm(FForm, tage.Erster, d.Ganztaegig);
        if (FIntervall > 1) {
            const std::size_t nach = d.Wiederholung.find(';');
            d.Wiederholung.insert(nach == std::string::npos ? d.Wiederholung.size() : nach,
                ";INTERVAL=" + std::to_string(FIntervall));
        }
        satz.Wiederholung = FRegelText;
        if (FForm.Ende == TWiederholungsform::TEnde::NachAnzahl) {
            satz.Wiederholung += ", " + std::to_string(FForm.Anzahl) + " Mal";
        } else if (FForm.Ende == TWiederholungsform::TEnde::AmDatum) {
            const year_month_day b { FForm.Bis };
            char text[48];
            std::snprintf(text, sizeof text, " bis %02u.%02u.%d", unsigned(b.day()), unsigned(b.month()), int(b.year()));
            satz.Wiederholung += text;
        }
    }
    if (FErinnerung)
        d.Erinnerungen = { *FErinnerung };
    if (std::string f = PruefeTerminDaten(d); !f.empty()) {
        satz.Fehler = std::move(f);
        return satz;
    }
    satz.Ok = true;
    return satz;
}

std::string TagText(sys_days Tag, sys_days Heute)
{
    if (Tag == Heute)
        return "heute";
    if (Tag == Heute + days { 1 })
        return "morgen";
    const year_month_day d { Tag };
    char text[48];
    if (d.year() == year_month_day { Heute }.year())
        std::snprintf(text, sizeof text, " %02u.%02u.", unsigned(d.day()), unsigned(d.month()));
    else
        std::snprintf(text, sizeof text, " %02u.%02u.%d", unsigned(d.day()), unsigned(d.month()), int(d.year()));
    return std::string(ShortDayName(weekday { Tag })) + text;
}

} // namespace

TTerminSatz TerminSatzLesen(std::string_view Text, sys_days Heute, sys_days Tag)
{
    return TLeser(Text, Heute, Tag).Lesen();
}

std::optional<TTagUndZeit> TagUndZeitLesen(std::string_view Text, sys_days Heute)
{
    return TLeser(Text, Heute, Heute).NurTagUndZeit();
}

std::string TerminSatzVorschau(const TTerminSatz& Satz, sys_days Heute)
{
    if (!Satz.Ok)
        return Satz.Fehler;
    const TTerminDaten& d = Satz.Daten;
    std::string text;
    if (d.Ganztaegig) {
        text = "ganztägig " + TagText(d.ErsterTag, Heute);
        if (d.LetzterTag != d.ErsterTag)
            text += " bis " + TagText(d.LetzterTag, Heute);
    } else {
        const sys_days erster = BerlinDatum(d.Beginn);
        text = TagText(erster, Heute) + ", " + UhrText(d.Beginn);
        if (d.Ende > d.Beginn) {
            text += "–";
            if (const sys_days letzter = BerlinDatum(d.Ende); letzter != erster)
                text += TagText(letzter, Heute) + " ";
            text += UhrText(d.Ende);
        }
    }
    text += " · " + d.Titel;
    if (!d.Ort.empty())
        text += " · @ " + d.Ort;
    if (!Satz.Wiederholung.empty())
        text += " · " + Satz.Wiederholung;
    for (const minutes m : d.Erinnerungen) {
        const auto n = m.count();
        const auto mit = [](long long Zahl, const char* Eins, const char* Mehr) {
            return std::to_string(Zahl) + ' ' + (Zahl == 1 ? Eins : Mehr);
        };
        text += " · Erinnerung "
            + (n == 0                ? std::string("zu Beginn")
                  : n % 60 != 0      ? std::to_string(n) + " min vorher"
                  : n % 1440 != 0    ? mit(n / 60, "Stunde", "Stunden") + " vorher"
                                     : mit(n / 1440, "Tag", "Tage") + " vorher");
    }
    return text;
}
