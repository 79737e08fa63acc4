/*
 * Builds the German text for appointment times and keeps no state. Each clock time goes through
 * BerlinZeit and then Uhr; dates go through KurzesDatum, which puts the short weekday in front.
 * ZeitAmTag decides by comparing the instance's first and last day with Tag, ZeitangabeMitDatum by
 * comparing the German days of start and end.
 */
#include "Zeitangabe.h"

#include "DateServices.h"
#include "TerminZeit.h"

#include <cstdio>

using namespace std::chrono;

namespace {

std::string Uhr(const TBerlinZeit& Zeit)
{
    char s[32];
    std::snprintf(s, sizeof s, "%02d:%02d", Zeit.Stunde, Zeit.Minute);
    return s;
}

} // namespace

std::string UhrText(TInstant Zeitpunkt)
{
    return Uhr(BerlinZeit(Zeitpunkt));
}

std::string KurzesDatum(sys_days Datum)
{
    const year_month_day ymd { Datum };
    char s[48];
    std::snprintf(s, sizeof s, " %02u.%02u.%04d", static_cast<unsigned>(ymd.day()), static_cast<unsigned>(ymd.month()),
        static_cast<int>(ymd.year()));
    return std::string(ShortDayName(weekday { Datum })) + s;
}

std::string ZeitAmTag(const TInstanz& Instanz, sys_days Tag, TTagesForm Form)
{
    if (Form == TTagesForm::Kurz) {
        if (Instanz.Ganztaegig || (Instanz.ErsterTag < Tag && Instanz.LetzterTag > Tag))
            return "ganztägig";
        if (Instanz.ErsterTag < Tag)
            return "bis " + UhrText(Instanz.Ende);
        return UhrText(Instanz.Beginn);
    }
    if (Instanz.Ganztaegig)
        return "ganztägig";
    // An empty string stands for a side that lies on another day. With first day 18, last day 20,
    // start 23:00 and end 01:00, the 18th gives "23:00", the 19th has neither side and reads as a
    // whole day, the 20th gives "bis 01:00".
    const std::string beginn = Instanz.ErsterTag >= Tag ? UhrText(Instanz.Beginn) : std::string();
    const std::string ende
        = Instanz.LetzterTag <= Tag && Instanz.Ende != Instanz.Beginn ? UhrText(Instanz.Ende) : std::string();
    if (beginn.empty())
        return ende.empty() ? "ganztägig" : "bis " + ende;
    if (ende.empty())
        return beginn;
    return beginn + (Form == TTagesForm::Gesprochen ? " bis " : "–") + ende;
}

std::string ZeitangabeMitDatum(const TInstanz& Instanz, TEndeForm Ende)
{
    if (Instanz.Ganztaegig)
        return KurzesDatum(Instanz.ErsterTag) + " ganztägig"
            + (Ende != TEndeForm::Ohne && Instanz.LetzterTag != Instanz.ErsterTag
                    ? " bis " + KurzesDatum(Instanz.LetzterTag)
                    : std::string());
    const TBerlinZeit von = BerlinZeit(Instanz.Beginn);
    std::string text = KurzesDatum(von.Datum) + ' ' + Uhr(von);
    // An end equal to or before the start adds nothing to the text.
    if (Ende == TEndeForm::Ohne || Instanz.Ende <= Instanz.Beginn)
        return text;
    const TBerlinZeit bis = BerlinZeit(Instanz.Ende);
    if (bis.Datum == von.Datum)
        return text + "–" + Uhr(bis);
    return text + (Ende == TEndeForm::Strich ? "–" : " – ") + KurzesDatum(bis.Datum) + ' ' + Uhr(bis);
}
