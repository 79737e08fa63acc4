/*
 * Translates between the repetition form of the editor and the text of an RRULE, in both
 * directions. Both ways need the start date, because the form does not store the weekday or its
 * number within the month. RegelAusForm builds the text piece by piece; FormAusRegel splits a rule
 * into its parts, takes out those it understands and gives up if one is left. An end date is a
 * German calendar day in the form, while rules with a time of day carry it in UTC, so the
 * conversions of TerminZeit.h stand between them.
 */
#include "Wiederholungsregel.h"

#include "TerminZeit.h"

#include <array>
#include <charconv>
#include <map>
#include <vector>

namespace {

using namespace std::chrono;

// The index is the weekday number of c_encoding and also the bit in Wochentage, so the order must
// not change.
constexpr std::array<std::string_view, 7> Kuerzel { "SU", "MO", "TU", "WE", "TH", "FR", "SA" };
constexpr std::array<unsigned, 7> Reihenfolge { 1, 2, 3, 4, 5, 6, 0 }; // Monday first, as written

std::string Zweistellig(unsigned Zahl)
{
    // Holds for 0 to 99: 7 gives "07". From 100 on the first character would no longer be a digit.
    return std::string(1, char('0' + Zahl / 10)) + char('0' + Zahl % 10);
}

std::string DatumText(sys_days Tag)
{
    const year_month_day ymd { Tag };
    const int jahr = int(ymd.year());
    return Zweistellig(unsigned(jahr / 100)) + Zweistellig(unsigned(jahr % 100)) + Zweistellig(unsigned(ymd.month()))
        + Zweistellig(unsigned(ymd.day()));
}

std::string ZeitText(TInstant Zeitpunkt)
{
    // floor rounds down even before 1970, so the time of day left over is never negative.
    const sys_days tag = floor<days>(Zeitpunkt);
    const hh_mm_ss<seconds> zeit { Zeitpunkt - tag };
    return DatumText(tag) + 'T' + Zweistellig(unsigned(zeit.hours().count()))
        + Zweistellig(unsigned(zeit.minutes().count())) + Zweistellig(unsigned(zeit.seconds().count())) + 'Z';
}

std::optional<int> Zahl(std::string_view Text)
{
    int wert = 0;
    const auto [ende, fehler] = std::from_chars(Text.data(), Text.data() + Text.size(), wert);
    // The number must fill the whole text: "12a" and "18,20" are refused, as are an empty text and
    // a value too large for int.
    if (fehler != std::errc() || ende != Text.data() + Text.size())
        return std::nullopt;
    return wert;
}

std::optional<unsigned> WochentagAus(std::string_view Text)
{
    for (unsigned d = 0; d < Kuerzel.size(); ++d)
        if (Text == Kuerzel[d])
            return d;
    return std::nullopt;
}

// UNTIL as a date or a UTC date-time: the German date it ends on.
std::optional<sys_days> BisAus(std::string_view Text)
{
    if (Text.size() < 8)
        return std::nullopt;
    const auto j = Zahl(Text.substr(0, 4)), m = Zahl(Text.substr(4, 2)), t = Zahl(Text.substr(6, 2));
    // The values must be positive before the casts to unsigned below, since Zahl accepts a minus
    // sign.
    if (!j || !m || !t || *j < 1 || *m < 1 || *t < 1)
        return std::nullopt;
    const year_month_day ymd { year { *j }, month { unsigned(*m) }, day { unsigned(*t) } };
    if (!ymd.ok())
        return std::nullopt;
    if (Text.size() == 8)
        return sys_days { ymd };
    // Only the form "20261218T143000Z" passes. A time without the Z is not in UTC and is refused.
    if (Text.size() != 16 || Text[8] != 'T' || Text[15] != 'Z')
        return std::nullopt;
    const auto h = Zahl(Text.substr(9, 2)), mi = Zahl(Text.substr(11, 2)), s = Zahl(Text.substr(13, 2));
    if (!h || !mi || !s || *h > 23 || *mi > 59 || *s > 60) // 60: a leap second
        return std::nullopt;
    // The German day can be later than the one written: 20261218T233000Z is 00:30 on 19 December
    // in Germany, so the result is 2026-12-19.
    return BerlinDatum(TInstant { sys_days { ymd } + hours { *h } + minutes { *mi } + seconds { *s } });
}

} // namespace

int WochentagImMonat(sys_days Start)
{
    // Days 1 to 7 give 1, 8 to 14 give 2, and 29 to 31 give 5; day 14 is 13 / 7 + 1 = 2.
    return int((unsigned(year_month_day { Start }.day()) - 1) / 7 + 1);
}

bool LetzterWochentagImMonat(sys_days Start)
{
    // It is the last one if the same weekday a week later falls in another month: 25 December
    // leads to 1 January, 24 December only to the 31st.
    return year_month_day { Start + days { 7 } }.month() != year_month_day { Start }.month();
}

std::string RegelAusForm(const TWiederholungsform& Form, sys_days Start, bool Ganztaegig)
{
    using TArt = TWiederholungsform::TArt;
    std::string regel;
    switch (Form.Art) {
    case TArt::Keine:
        return {};
    case TArt::Taeglich:
        regel = "FREQ=DAILY";
        break;
    case TArt::Woechentlich: {
        regel = "FREQ=WEEKLY";
        std::string tage;
        // Bits 0, 2 and 5 (value 37) give "TU,FR,SU". Without any bit BYDAY is left out, and the
        // rule then follows the weekday of the start.
        for (const unsigned d : Reihenfolge)
            if ((Form.Wochentage & (1U << d)) != 0)
                tage += (tage.empty() ? "" : ",") + std::string(Kuerzel[d]);
        if (!tage.empty())
            regel += ";BYDAY=" + tage;
        break;
    }
    case TArt::Monatlich: {
        regel = "FREQ=MONTHLY";
        // For a start on Tuesday, 8 December 2026, this leads to "2TU"; for Friday the 25th to
        // "4FR" or "-1FR", depending on the form. AmDatum adds nothing, as the day then comes from
        // the start.
        const std::string_view tag = Kuerzel[weekday { Start }.c_encoding()];
        if (Form.Monatlich == TWiederholungsform::TMonatlich::AmNtenWochentag)
            regel += ";BYDAY=" + std::to_string(WochentagImMonat(Start)) + std::string(tag);
        else if (Form.Monatlich == TWiederholungsform::TMonatlich::AmLetztenWochentag)
            regel += ";BYDAY=-1" + std::string(tag);
        break;
    }
    case TArt::Jaehrlich:
        regel = "FREQ=YEARLY";
        break;
    }
    // The last second of the day is found from the start of the next one, because days with a
    // clock change do not have 24 hours. Bis 2026-12-18 becomes 20261218T225959Z, which BisAus
    // reads back as the same day.
    if (Form.Ende == TWiederholungsform::TEnde::AmDatum)
        regel += ";UNTIL="
            + (Ganztaegig ? DatumText(Form.Bis) : ZeitText(BerlinTagesbeginn(Form.Bis + days { 1 }) - seconds { 1 }));
    else if (Form.Ende == TWiederholungsform::TEnde::NachAnzahl)
        regel += ";COUNT=" + std::to_string(Form.Anzahl);
    return regel;
}

std::optional<TWiederholungsform> FormAusRegel(std::string_view Regel, sys_days Start)
{
    using TArt = TWiederholungsform::TArt;
    TWiederholungsform form;
    if (Regel.empty())
        return form;
    std::map<std::string, std::string, std::less<>> teile;
    // The <= gives a rule ending in ";" one more round with an empty part, which has no "=" and is
    // refused. A part that occurs twice is refused as well, since emplace does not insert it.
    for (std::size_t anfang = 0; anfang <= Regel.size();) {
        const std::size_t ende = std::min(Regel.find(';', anfang), Regel.size());
        const std::string_view teil = Regel.substr(anfang, ende - anfang);
        const std::size_t gleich = teil.find('=');
        if (gleich == std::string_view::npos || !teile.emplace(teil.substr(0, gleich), teil.substr(gleich + 1)).second)
            return std::nullopt;
        anfang = ende + 1;
    }
    // Taking a part also removes it from teile, so what remains at the end is what nobody
    // understood.
    const auto nimm = [&teile](std::string_view Schluessel) -> std::optional<std::string> {
        const auto i = teile.find(Schluessel);
        if (i == teile.end())
            return std::nullopt;
        std::string wert = i->second;
        teile.erase(i);
        return wert;
    };
    const std::optional<std::string> freq = nimm("FREQ");
    // An interval of 1 and a week starting on Monday are the defaults of the standard, so dropping
    // them does not change the rule.
    if (const std::optional<std::string> intervall = nimm("INTERVAL"); intervall && *intervall != "1")
        return std::nullopt;
    if (const auto wkst = nimm("WKST"); wkst && *wkst != "MO")
        return std::nullopt;
    const std::optional<std::string> byday = nimm("BYDAY");
    // A day of the month is accepted only if it repeats what the start already says: BYMONTHDAY=18
    // for a start on the 18th.
    if (const auto bymonthday = nimm("BYMONTHDAY"); bymonthday
        && (freq != "MONTHLY" || byday || Zahl(*bymonthday) != int(unsigned(year_month_day { Start }.day()))))
        return std::nullopt;
    if (const auto until = nimm("UNTIL")) {
        const std::optional<sys_days> bis = BisAus(*until);
        if (!bis)
            return std::nullopt;
        form.Ende = TWiederholungsform::TEnde::AmDatum;
        form.Bis = *bis;
    }
    if (const auto count = nimm("COUNT")) {
        const std::optional<int> anzahl = Zahl(*count);
        // UNTIL has to be handled before this, as form.Ende then shows whether both ends are
        // given, which the form cannot hold.
        if (!anzahl || *anzahl < 1 || form.Ende != TWiederholungsform::TEnde::Nie)
            return std::nullopt;
        form.Ende = TWiederholungsform::TEnde::NachAnzahl;
        form.Anzahl = *anzahl;
    }
    // Parts such as BYMONTH or BYSETPOS are still in teile here and make the whole rule one the
    // form cannot show.
    if (!teile.empty() || !freq)
        return std::nullopt;
    const unsigned starttag = weekday { Start }.c_encoding();
    if (*freq == "DAILY" && !byday) {
        form.Art = TArt::Taeglich;
    } else if (*freq == "WEEKLY") {
        form.Art = TArt::Woechentlich;
        if (!byday) {
            // RegelAusForm later writes this weekday out as BYDAY, which means the same days.
            form.Wochentage = 1U << starttag;
        } else if (byday->empty()) {
            return std::nullopt; // no weekday: nothing the form can show
        } else {
            std::string_view rest = *byday;
            while (!rest.empty()) {
                const std::size_t komma = std::min(rest.find(','), rest.size());
                const std::optional<unsigned> d = WochentagAus(rest.substr(0, komma));
                if (!d)
                    return std::nullopt;
                // "MO,WE" sets bits 1 and 3, value 10. An entry with a number such as "2TU"
                // matches no abbreviation and was refused above.
                form.Wochentage |= 1U << *d;
                rest = komma < rest.size() ? rest.substr(komma + 1) : std::string_view();
            }
        }
    } else if (*freq == "MONTHLY") {
        form.Art = TArt::Monatlich;
        if (byday) {
            const std::string tag(Kuerzel[starttag]);
            // The text must be just what RegelAusForm would write for this start. "-1FR" with a
            // start on 18 December 2026 is refused, as that Friday is not the last, and so is a
            // plain "FR", which means every Friday.
            if (*byday == std::to_string(WochentagImMonat(Start)) + tag)
                form.Monatlich = TWiederholungsform::TMonatlich::AmNtenWochentag;
            else if (*byday == "-1" + tag && LetzterWochentagImMonat(Start))
                form.Monatlich = TWiederholungsform::TMonatlich::AmLetztenWochentag;
            else
                return std::nullopt;
        }
    } else if (*freq == "YEARLY" && !byday) {
        form.Art = TArt::Jaehrlich;
    } else {
        return std::nullopt;
    }
    return form;
}
