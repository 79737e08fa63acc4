// Quick entry: what a user types into the field or after `termin neu`.
#include "Schnelleingabe.h"
#include "TerminZeit.h"

#include <gtest/gtest.h>

using namespace std::chrono;

namespace {

// Checks how a typed line is split into times and title, and how the result becomes an appointment
// on a given day. A table runs through timed, whole-day and refused inputs; the parser returns
// minutes counted from midnight, which a helper prints so that they can be compared with the
// table. A second test takes parsed entries on to real instants on the day summer time begins,
// where minutes on the clock and elapsed time differ.
struct TFall {
    const char* Eingabe;
    bool Ok;
    bool Ganztaegig;
    const char* Titel;
    const char* Beginn; // "hh:mm"
    const char* Ende; // "hh:mm", "+hh:mm" on the next day
};

// Prints minutes since midnight; values from 1440 on belong to the next day and get a plus sign.
// 23:30 with the default hour ends at 1470, printed "+00:30"; "22-2 Uhr" ends at 1560, "+02:00";
// an end of 24:00 is 1440, "+00:00".
std::string Uhrzeit(int Minute)
{
    char t[16];
    std::snprintf(t, sizeof t, "%s%02d:%02d", Minute >= 1440 ? "+" : "", Minute % 1440 / 60, Minute % 60);
    return t;
}

} // namespace

// The forms the field promises, and what is not one of them.
TEST(Schnelleingabe, Tabelle)
{
    // clang-format off
    const TFall faelle[] = {
        // timed, one hour when no end is given
        { "14:30 Zahnarzt", true, false, "Zahnarzt", "14:30", "15:30" },
        { "14.30 Zahnarzt", true, false, "Zahnarzt", "14:30", "15:30" },
        { "9:05 Bus", true, false, "Bus", "09:05", "10:05" },
        { "14:30 Uhr Zahnarzt", true, false, "Zahnarzt", "14:30", "15:30" },
        { "14 Uhr Zahnarzt", true, false, "Zahnarzt", "14:00", "15:00" },
        { "  14:30   Zahnarzt Dr. Berger  ", true, false, "Zahnarzt Dr. Berger", "14:30", "15:30" },
        { "23:30 Silvester vorbereiten", true, false, "Silvester vorbereiten", "23:30", "+00:30" },
        // with an end
        { "14:30-15:30 Zahnarzt", true, false, "Zahnarzt", "14:30", "15:30" },
        { "14:30 - 15:45 Zahnarzt", true, false, "Zahnarzt", "14:30", "15:45" },
        { "14:30\u201315:30 Zahnarzt", true, false, "Zahnarzt", "14:30", "15:30" },
        { "14:30 \u2013 15:30 Zahnarzt", true, false, "Zahnarzt", "14:30", "15:30" },
        { "14:30 bis 15:30 Zahnarzt", true, false, "Zahnarzt", "14:30", "15:30" },
        { "9-11 Uhr Elternabend", true, false, "Elternabend", "09:00", "11:00" },
        { "19:00-21 Uhr Chor", true, false, "Chor", "19:00", "21:00" },
        { "22-2 Uhr Feier", true, false, "Feier", "22:00", "+02:00" },
        { "20:00-24:00 Fest", true, false, "Fest", "20:00", "+00:00" },
        { "0:00 Mitternachtsmesse", true, false, "Mitternachtsmesse", "00:00", "01:00" },
        // no leading time: whole-day, the title as typed
        { "Urlaub", true, true, "Urlaub", "", "" },
        { "Oma Geburtstag", true, true, "Oma Geburtstag", "", "" },
        { "3 Könige", true, true, "3 Könige", "", "" },
        { "24.12. Bescherung", true, true, "24.12. Bescherung", "", "" },
        { "2026 Steuererklärung", true, true, "2026 Steuererklärung", "", "" },
        { "Zahnarzt 14:30", true, true, "Zahnarzt 14:30", "", "" },
        { "9-11 Elternabend", true, true, "9-11 Elternabend", "", "" },
        { "14:30Zahnarzt", true, true, "14:30Zahnarzt", "", "" },
        // refused
        { "25:00 Zahnarzt", false, false, "", "", "" },
        { "14:75 Zahnarzt", false, false, "", "", "" },
        { "24:00 Zahnarzt", false, false, "", "", "" },
        { "25 Uhr Zahnarzt", false, false, "", "", "" },
        { "14:30-25:00 Zahnarzt", false, false, "", "", "" },
        { "14:30", false, false, "", "", "" },
        { "14 Uhr", false, false, "", "", "" },
        { "   ", false, false, "", "", "" },
    };
    // clang-format on
    for (const TFall& f : faelle) {
        const TSchnelleingabe e = Schnelleingabe(f.Eingabe);
        // Checked first and with ASSERT, because the remaining comparisons make sense only when
        // the parser and the table agree on acceptance.
        ASSERT_EQ(e.Ok, f.Ok) << f.Eingabe << ": " << e.Fehler;
        // A refused entry needs a message for the user; its other fields are not looked at.
        if (!f.Ok) {
            EXPECT_FALSE(e.Fehler.empty()) << f.Eingabe;
            continue;
        }
        EXPECT_EQ(e.Ganztaegig, f.Ganztaegig) << f.Eingabe;
        EXPECT_EQ(e.Titel, f.Titel) << f.Eingabe;
        // Whole-day rows have no times in the table, so the minutes are not compared.
        if (!f.Ganztaegig) {
            EXPECT_EQ(Uhrzeit(e.BeginnMinute), f.Beginn) << f.Eingabe;
            EXPECT_EQ(Uhrzeit(e.EndeMinute), f.Ende) << f.Eingabe;
        }
    }
    // The exact wording is checked, including that the message quotes the time as typed.
    EXPECT_EQ(Schnelleingabe("25:00 Zahnarzt").Fehler, "„25:00“ ist keine gültige Uhrzeit (Stunden 0 bis 23, Minuten 0 bis 59).");
    EXPECT_EQ(Schnelleingabe("14:30").Fehler, "Nach der Uhrzeit fehlt der Titel.");
}

// On a day of the change to summer time the hour is still one hour long.
TEST(Schnelleingabe, AlsTerminInDeutscherZeit)
{
    // In Germany the clock goes from 02:00 straight to 03:00 on this day.
    const sys_days umstellung { year { 2026 } / 3 / 29 };
    // One hour after 1:30 would be 2:30 on the clock, a time this day does not have. 01:30+01:00
    // is 00:30 UTC, an hour later is 01:30 UTC, and that reads 03:30+02:00.
    const TTerminDaten d = TerminAusSchnelleingabe(Schnelleingabe("1:30 Nachtwache"), umstellung);
    EXPECT_EQ(Iso8601Berlin(d.Beginn), "2026-03-29T01:30:00+01:00");
    EXPECT_EQ(Iso8601Berlin(d.Ende), "2026-03-29T03:30:00+02:00");
    // The difference of the instants is one hour although the clock times lie two hours apart.
    EXPECT_EQ(d.Ende - d.Beginn, hours { 1 });
    const TTerminDaten g = TerminAusSchnelleingabe(Schnelleingabe("Urlaub"), umstellung);
    EXPECT_TRUE(g.Ganztaegig);
    // Without a time, the given day becomes both first and last day.
    EXPECT_EQ(g.ErsterTag, umstellung);
    EXPECT_EQ(g.LetzterTag, umstellung);
}
