/*
 * Turns the store's appointments into day markers, tooltips and spoken text for the month grid.
 * Markers come from a cache of one month, filled by a single query; the texts ask the store for
 * their day at each call and build their lines with ShortLine.
 */
#include "AppointmentDays.h"

#include "TerminSpeicher.h"
#include "TerminZeit.h"
#include "Zeitangabe.h"

#include <QStringList>

namespace {

using namespace std::chrono;

QString Q(std::string_view Text)
{
    return QString::fromUtf8(Text.data(), qsizetype(Text.size()));
}

QColor CollectionColour(const std::string& Farbe)
{
    // A colour that QColor cannot read is replaced by the standard one.
    const QColor colour(Q(Farbe));
    return colour.isValid() ? colour : QColor(Q(StandardSammlungFarbe));
}

} // namespace

TAppointmentDays::TAppointmentDays(const TTerminSpeicher& Speicher)
    : FSpeicher(Speicher)
{
}

QString TAppointmentDays::ShortLine(const TInstanz& Instanz, sys_days Day)
{
    return Q(ZeitAmTag(Instanz, Day, TTagesForm::Kurz)) + QLatin1Char(' ') + Q(Instanz.Titel);
}

TDayMarker TAppointmentDays::MarkerOn(int DayNumber) const
{
    const sys_days day = DatumAusTagNummer(DayNumber);
    const year_month_day ymd(day);
    const sys_days month = sys_days(ymd.year() / ymd.month() / 1);
    // One month is kept. A changed store or a day of another month, such as 1 February after 31
    // January, drops it and reads the new month whole. Days without an appointment get no entry
    // and later yield an empty marker.
    if (FGeneration != FSpeicher.Generation() || month != FMonth) {
        FGeneration = FSpeicher.Generation();
        FMonth = month;
        FMarkers.clear();
        const int days = int(unsigned(year_month_day_last(ymd.year() / ymd.month() / last).day()));
        for (const TTagesZahl& zahl : FSpeicher.TageMitTerminen(month, days))
            if (zahl.Anzahl > 0)
                FMarkers[TagNummer(zahl.Datum)] = { zahl.Anzahl, CollectionColour(zahl.Farbe) };
    }
    const auto found = FMarkers.find(DayNumber);
    return found == FMarkers.end() ? TDayMarker {} : found->second;
}

QStringList TAppointmentDays::Lines(int DayNumber, int& Count) const
{
    const sys_days day = DatumAusTagNummer(DayNumber);
    const TAbfrage abfrage = FSpeicher.Tag(day);
    QStringList lines;
    const int count = int(abfrage.Instanzen.size());
    Count = count;
    for (int i = 0; i < count && i < NamedAtMost; ++i)
        lines << ShortLine(abfrage.Instanzen[std::size_t(i)], day);
    // With eight appointments the result is five lines and "und 3 weitere", while Count is 8.
    if (count > NamedAtMost)
        lines << QStringLiteral("und %1 weitere").arg(count - NamedAtMost);
    return lines;
}

QStringList TAppointmentDays::LinesOn(int DayNumber) const
{
    const sys_days day = DatumAusTagNummer(DayNumber);
    QStringList lines;
    for (const TInstanz& instanz : FSpeicher.Tag(day).Instanzen)
        lines << ShortLine(instanz, day);
    return lines;
}

QString TAppointmentDays::ToolTipOn(int DayNumber) const
{
    int count = 0;
    return Lines(DayNumber, count).join(QLatin1Char('\n'));
}

QString TAppointmentDays::SpokenOn(int DayNumber) const
{
    int count = 0;
    const QStringList lines = Lines(DayNumber, count);
    if (lines.isEmpty())
        return {};
    const QString counted = count == 1 ? QStringLiteral("1 Termin: ") : QStringLiteral("%1 Termine: ").arg(count);
    QString text = counted + lines.mid(0, NamedAtMost).join(QStringLiteral(", "));
    // A sixth line can only be "und N weitere", so it follows with a space instead of a comma.
    if (lines.size() > NamedAtMost)
        text += QLatin1Char(' ') + lines.back();
    return text;
}
