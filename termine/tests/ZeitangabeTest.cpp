// The time of an appointment as every part of the program writes it: one
// table of instances as the expansion makes them (German wall-clock times,
// whole days) and, for each, the day's list, its spoken form, the grid's
// short line, and the dated forms of the command line, the reminders and
// the search.
#include "TerminZeit.h"
#include "Zeitangabe.h"

#include <gtest/gtest.h>

using namespace std::chrono;

namespace {

// A timed instance from German wall-clock times, its days as the expansion sets them.
TInstanz Zeitlich(year_month_day Von, int Stunde, int Minute, year_month_day Bis, int BisStunde, int BisMinute)
{
    TInstanz i;
    i.Beginn = AusBerlinZeit(sys_days { Von }, Stunde, Minute);
    i.Ende = AusBerlinZeit(sys_days { Bis }, BisStunde, BisMinute);
    i.ErsterTag = BerlinDatum(i.Beginn);
    i.LetzterTag = BerlinDatum(i.Ende > i.Beginn ? i.Ende - seconds { 1 } : i.Beginn);
    return i;
}

TInstanz Ganztags(year_month_day Von, year_month_day Bis)
{
    TInstanz i;
    i.Ganztaegig = true;
    i.ErsterTag = sys_days { Von };
    i.LetzterTag = sys_days { Bis };
    i.Beginn = BerlinTagesbeginn(i.ErsterTag);
    i.Ende = BerlinTagesbeginn(i.LetzterTag + days { 1 });
    return i;
}

constexpr year_month_day Fr = 2026y / December / 18;
constexpr year_month_day Sa = 2026y / December / 19;
constexpr year_month_day So = 2026y / December / 20;

struct TFall {
    const char* Was;
    TInstanz Instanz;
    year_month_day Tag; // the day of the list and the grid
    const char* Liste;
    const char* Gesprochen;
    const char* Kurz;
    const char* Strich; // the command line
    const char* Abgesetzt; // the reminders
    const char* Ohne; // the search
};

} // namespace

TEST(Zeitangabe, JedeFormJedesFalls)
{
    const TFall faelle[] = {
        { "eine Stunde", Zeitlich(Fr, 14, 30, Fr, 15, 30), Fr, "14:30–15:30", "14:30 bis 15:30", "14:30",
            "Fr 18.12.2026 14:30–15:30", "Fr 18.12.2026 14:30–15:30", "Fr 18.12.2026 14:30" },
        { "ohne Dauer", Zeitlich(Fr, 14, 30, Fr, 14, 30), Fr, "14:30", "14:30", "14:30", "Fr 18.12.2026 14:30",
            "Fr 18.12.2026 14:30", "Fr 18.12.2026 14:30" },
        { "bis Mitternacht", Zeitlich(Fr, 22, 0, Sa, 0, 0), Fr, "22:00–00:00", "22:00 bis 00:00", "22:00",
            "Fr 18.12.2026 22:00–Sa 19.12.2026 00:00", "Fr 18.12.2026 22:00 – Sa 19.12.2026 00:00",
            "Fr 18.12.2026 22:00" },
        { "über Nacht, erster Tag", Zeitlich(Fr, 23, 0, Sa, 1, 0), Fr, "23:00", "23:00", "23:00",
            "Fr 18.12.2026 23:00–Sa 19.12.2026 01:00", "Fr 18.12.2026 23:00 – Sa 19.12.2026 01:00",
            "Fr 18.12.2026 23:00" },
        { "über Nacht, zweiter Tag", Zeitlich(Fr, 23, 0, Sa, 1, 0), Sa, "bis 01:00", "bis 01:00", "bis 01:00",
            "Fr 18.12.2026 23:00–Sa 19.12.2026 01:00", "Fr 18.12.2026 23:00 – Sa 19.12.2026 01:00",
            "Fr 18.12.2026 23:00" },
        { "drei Tage, mittlerer", Zeitlich(Fr, 10, 0, So, 12, 0), Sa, "ganztägig", "ganztägig", "ganztägig",
            "Fr 18.12.2026 10:00–So 20.12.2026 12:00", "Fr 18.12.2026 10:00 – So 20.12.2026 12:00",
            "Fr 18.12.2026 10:00" },
        { "ganzer Tag", Ganztags(2026y / December / 24, 2026y / December / 24), 2026y / December / 24, "ganztägig",
            "ganztägig", "ganztägig", "Do 24.12.2026 ganztägig", "Do 24.12.2026 ganztägig", "Do 24.12.2026 ganztägig" },
        { "drei ganze Tage", Ganztags(2026y / December / 24, 2026y / December / 26), 2026y / December / 25,
            "ganztägig", "ganztägig", "ganztägig", "Do 24.12.2026 ganztägig bis Sa 26.12.2026",
            "Do 24.12.2026 ganztägig bis Sa 26.12.2026", "Do 24.12.2026 ganztägig" },
        // Wall-clock times across the changes of summer time: one hour in
        // spring that takes an hour of the clock less, the repeated hour in autumn.
        { "Sommerzeit beginnt", Zeitlich(2026y / March / 29, 1, 30, 2026y / March / 29, 3, 30), 2026y / March / 29,
            "01:30–03:30", "01:30 bis 03:30", "01:30", "So 29.03.2026 01:30–03:30", "So 29.03.2026 01:30–03:30",
            "So 29.03.2026 01:30" },
        { "Sommerzeit endet", Zeitlich(2026y / October / 25, 1, 30, 2026y / October / 25, 3, 30),
            2026y / October / 25, "01:30–03:30", "01:30 bis 03:30", "01:30", "So 25.10.2026 01:30–03:30",
            "So 25.10.2026 01:30–03:30", "So 25.10.2026 01:30" },
    };
    for (const TFall& f : faelle) {
        SCOPED_TRACE(f.Was);
        const sys_days tag { f.Tag };
        EXPECT_EQ(ZeitAmTag(f.Instanz, tag, TTagesForm::Liste), f.Liste);
        EXPECT_EQ(ZeitAmTag(f.Instanz, tag, TTagesForm::Gesprochen), f.Gesprochen);
        EXPECT_EQ(ZeitAmTag(f.Instanz, tag, TTagesForm::Kurz), f.Kurz);
        EXPECT_EQ(ZeitangabeMitDatum(f.Instanz, TEndeForm::Strich), f.Strich);
        EXPECT_EQ(ZeitangabeMitDatum(f.Instanz, TEndeForm::Abgesetzt), f.Abgesetzt);
        EXPECT_EQ(ZeitangabeMitDatum(f.Instanz, TEndeForm::Ohne), f.Ohne);
    }
}

// The repeated hour of the autumn change: an hour from 02:30 summer time
// ends at 02:30 winter time; both read as the clock shows them.
TEST(Zeitangabe, WiederholteStundeImHerbst)
{
    TInstanz i;
    i.Beginn = AusBerlinZeit(sys_days { 2026y / October / 25 }, 2, 30); // the first 02:30 (summer time)
    i.Ende = i.Beginn + hours { 1 };
    i.ErsterTag = i.LetzterTag = sys_days { 2026y / October / 25 };
    EXPECT_EQ(ZeitAmTag(i, i.ErsterTag, TTagesForm::Liste), "02:30–02:30");
    EXPECT_EQ(ZeitangabeMitDatum(i, TEndeForm::Strich), "So 25.10.2026 02:30–02:30");
}
