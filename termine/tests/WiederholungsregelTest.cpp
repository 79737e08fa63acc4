// The editor's repetitions as RRULEs and back, and what the store makes of
// the rules written: the days libical expands them to.
#include "Wiederholungsregel.h"

#include "TerminSpeicher.h"
#include "TerminZeit.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace std::chrono;
namespace fs = std::filesystem;

namespace {

using TArt = TWiederholungsform::TArt;
using TMonatlich = TWiederholungsform::TMonatlich;
using TEnde = TWiederholungsform::TEnde;

constexpr unsigned Mo = 1U << 1, Mi = 1U << 3, Di = 1U << 2, Fr = 1U << 5, Sa = 1U << 6, So = 1U << 0;

constexpr sys_days Di08 { year { 2026 } / 12 / 8 }; // the 2nd Tuesday of December
constexpr sys_days Fr25 { year { 2026 } / 12 / 25 }; // the last Friday of December
constexpr sys_days Mi16 { year { 2026 } / 12 / 16 };

struct TFall {
    const char* Name;
    TWiederholungsform Form;
    sys_days Start;
    bool Ganztaegig;
    const char* Regel;
};

// Each form and its rule; read back, the rule gives the form again.
const TFall Faelle[] {
    { "keine", {}, Mi16, false, "" },
    { "taeglich", { TArt::Taeglich }, Mi16, false, "FREQ=DAILY" },
    { "woechentlich Mo Mi Fr, Montag zuerst", { TArt::Woechentlich, Fr | Mo | Mi }, Mi16, false,
        "FREQ=WEEKLY;BYDAY=MO,WE,FR" },
    { "woechentlich Sa und So", { TArt::Woechentlich, So | Sa }, Mi16, true, "FREQ=WEEKLY;BYDAY=SA,SU" },
    { "monatlich am Datum", { TArt::Monatlich }, Mi16, false, "FREQ=MONTHLY" },
    { "monatlich am 2. Dienstag", { TArt::Monatlich, 0, TMonatlich::AmNtenWochentag }, Di08, false,
        "FREQ=MONTHLY;BYDAY=2TU" },
    { "monatlich am letzten Freitag", { TArt::Monatlich, 0, TMonatlich::AmLetztenWochentag }, Fr25, true,
        "FREQ=MONTHLY;BYDAY=-1FR" },
    { "jaehrlich", { TArt::Jaehrlich }, Mi16, true, "FREQ=YEARLY" },
    { "nach 5 Mal", { TArt::Taeglich, 0, TMonatlich::AmDatum, TEnde::NachAnzahl, {}, 5 }, Mi16, false,
        "FREQ=DAILY;COUNT=5" },
    // Whole days end on a date; timed ones at the last second of the German day, in UTC.
    { "bis Datum ganztaegig",
        { TArt::Taeglich, 0, TMonatlich::AmDatum, TEnde::AmDatum, sys_days { year { 2027 } / 1 / 6 } }, Mi16, true,
        "FREQ=DAILY;UNTIL=20270106" },
    { "bis Datum im Winter",
        { TArt::Taeglich, 0, TMonatlich::AmDatum, TEnde::AmDatum, sys_days { year { 2027 } / 1 / 6 } }, Mi16, false,
        "FREQ=DAILY;UNTIL=20270106T225959Z" },
    { "bis Datum im Sommer",
        { TArt::Jaehrlich, 0, TMonatlich::AmDatum, TEnde::AmDatum, sys_days { year { 2030 } / 7 / 1 } }, Mi16, false,
        "FREQ=YEARLY;UNTIL=20300701T215959Z" },
};

} // namespace

TEST(Wiederholungsregel, FormUndRegel)
{
    for (const TFall& f : Faelle) {
        EXPECT_EQ(RegelAusForm(f.Form, f.Start, f.Ganztaegig), f.Regel) << f.Name;
        EXPECT_EQ(FormAusRegel(f.Regel, f.Start), f.Form) << f.Name;
    }
}

// Rules the form cannot show exactly are not read into it (the editor keeps
// them as written); equivalent spellings the form can show are.
TEST(Wiederholungsregel, WasDieFormNichtZeigt)
{
    for (const char* regel : { "FREQ=WEEKLY;INTERVAL=2", "FREQ=MONTHLY;BYDAY=3TU", "FREQ=MONTHLY;BYDAY=-1TU",
             "FREQ=MONTHLY;BYMONTHDAY=1", "FREQ=YEARLY;BYMONTH=6", "FREQ=HOURLY", "FREQ=DAILY;COUNT=0",
             "FREQ=DAILY;COUNT=2;UNTIL=20270101", "FREQ=DAILY;UNTIL=2027", "FREQ=WEEKLY;BYDAY=XX", "FREQ=DAILY;;",
             "FREQ=DAILY;FREQ=WEEKLY", "COUNT=3", "FREQ=DAILY;BYDAY=MO", "FREQ=WEEKLY;WKST=SU", "FREQ=WEEKLY;BYDAY=", "FREQ=DAILY;UNTIL=20270101T246000Z",
             "FREQ=DAILY;UNTIL=20270101T225962Z" })
        EXPECT_EQ(FormAusRegel(regel, Di08), std::nullopt) << regel;
    // The second Tuesday is not the last one: -1TU names another day.
    EXPECT_FALSE(LetzterWochentagImMonat(Di08));
    EXPECT_TRUE(LetzterWochentagImMonat(Fr25));
    EXPECT_EQ(WochentagImMonat(Di08), 2);
    EXPECT_EQ(WochentagImMonat(Fr25), 4);
    const TWiederholungsform woechentlich { TArt::Woechentlich, Di };
    EXPECT_EQ(FormAusRegel("FREQ=WEEKLY", Di08), woechentlich); // the start's weekday
    EXPECT_EQ(FormAusRegel("FREQ=WEEKLY;INTERVAL=1;WKST=MO;BYDAY=TU", Di08), woechentlich);
    EXPECT_EQ(FormAusRegel("FREQ=MONTHLY;BYMONTHDAY=8", Di08), TWiederholungsform { TArt::Monatlich });
}

// What the store expands the written rules to: the days a user expects.
TEST(Wiederholungsregel, DieTageDerSerie)
{
    const fs::path ordner = fs::temp_directory_path() / ("wiederholungsregel-" + std::to_string(::getpid()));
    fs::remove_all(ordner);
    TTerminSpeicher speicher({ ordner / "termine", ordner / "index" });
    struct TSerie {
        TWiederholungsform Form;
        sys_days Start;
        std::vector<sys_days> Tage; // the instances up to the end of February 2027
    };
    const auto tag = [](int J, unsigned M, unsigned T) { return sys_days { year { J } / month { M } / day { T } }; };
    const TSerie serien[] {
        { { TArt::Monatlich, 0, TMonatlich::AmNtenWochentag }, Di08, { Di08, tag(2027, 1, 12), tag(2027, 2, 9) } },
        { { TArt::Monatlich, 0, TMonatlich::AmLetztenWochentag }, Fr25, { Fr25, tag(2027, 1, 29), tag(2027, 2, 26) } },
        // The last day counts, also for a timed appointment late in the evening.
        { { TArt::Taeglich, 0, TMonatlich::AmDatum, TEnde::AmDatum, tag(2026, 12, 18) }, Mi16,
            { Mi16, tag(2026, 12, 17), tag(2026, 12, 18) } },
        { { TArt::Woechentlich, Mo | Fr, TMonatlich::AmDatum, TEnde::NachAnzahl, {}, 3 }, tag(2026, 12, 18),
            { tag(2026, 12, 18), tag(2026, 12, 21), tag(2026, 12, 25) } },
    };
    for (const TSerie& s : serien) {
        TTerminDaten daten;
        daten.Titel = "Serie";
        daten.Beginn = AusBerlinZeit(s.Start, 23, 30);
        daten.Ende = daten.Beginn + minutes { 20 };
        daten.Wiederholung = RegelAusForm(s.Form, s.Start, false);
        const TSchreibergebnis neu = speicher.Neu(daten);
        ASSERT_TRUE(neu.Ok) << neu.Meldung;
        speicher.Aktualisieren();
        std::vector<sys_days> tage;
        for (const TInstanz& i :
            speicher.Instanzen({ BerlinTagesbeginn(tag(2026, 12, 1)), BerlinTagesbeginn(tag(2027, 3, 1)) }).Instanzen)
            if (i.Uid == neu.Uid)
                tage.push_back(i.ErsterTag);
        EXPECT_EQ(tage, s.Tage) << daten.Wiederholung;
    }
    fs::remove_all(ordner);
}
