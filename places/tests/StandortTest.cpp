/*
 * Checks how typed text becomes a location. StandortAusEingabe takes it as a place from the
 * built-in directory or as a pair of coordinates, and StandortText prints the result. Text that is
 * neither, or that fits several places, must throw EOrtEingabe.
 */
#include "Standort.h"

#include <gtest/gtest.h>

TEST(Standort, FromWhatAUserTypes)
{
    const TOrtsverzeichnis& orte = TOrtsverzeichnis::Eingebaut();
    const TStandort oberstdorf = StandortAusEingabe(orte, " oberstdorf ");
    EXPECT_EQ(oberstdorf.Name, "Oberstdorf");
    EXPECT_EQ(oberstdorf.Land, TDEBundesland::BY);
    EXPECT_EQ(StandortText(oberstdorf), "Oberstdorf (47,41° N, 10,28° O)");

    const TStandort passau = StandortAusEingabe(orte, "Neukirchen (Bayern, Landkreis Cham)");
    EXPECT_EQ(passau.Name, "Neukirchen (Bayern, Landkreis Cham)");

    const TStandort typed = StandortAusEingabe(orte, "47,41° N 10,28° O");
    EXPECT_EQ(typed.Name, "");
    EXPECT_FALSE(typed.Land.has_value());
    EXPECT_EQ(StandortText(typed), "47,41° N, 10,28° O");
    // The comma is the decimal sign, so the blank alone separates the two numbers.
    EXPECT_EQ(StandortAusEingabe(orte, "-33,9 18,4").BreiteNord, -33.9);

    // Message is only a part of the expected text. "47,41" fails because it is one decimal number,
    // not the pair 47 and 41.
    struct Row {
        const char* Text;
        const char* Message;
    };
    // clang-format off
    const Row rows[] = {
        { "",            "Bitte einen Ort oder Koordinaten eingeben" },
        { "Oberstorf",   "Den Ort „Oberstorf“ kenne ich nicht; ähnliche Namen: Oberstdorf" },
        { "Neukirchen",  "„Neukirchen“ gibt es 7-mal; bitte einen aus der Liste wählen, etwa „Neukirchen (" },
        { "70 10",       "Breiten jenseits von 60°" },
        { "47,41",       "sind keine Koordinaten" },
    };
    // clang-format on
    for (const Row& r : rows) {
        try {
            const TStandort s = StandortAusEingabe(orte, r.Text);
            ADD_FAILURE() << "accepted: " << r.Text << " as " << StandortText(s);
        } catch (const EOrtEingabe& e) {
            EXPECT_NE(std::string(e.what()).find(r.Message), std::string::npos) << r.Text << ": " << e.what();
        }
    }
}
