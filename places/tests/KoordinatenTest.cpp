/*
 * Checks the reading and writing of coordinates through tables of input text and expected result.
 * Accepted forms are compared as numbers, refused ones by a fragment of the German message, so a
 * text refused for the wrong reason also fails. Single angles, the range checks and the formatting
 * are tested on their own, and one case writes a position and reads it back.
 */
#include "Koordinaten.h"

#include <gtest/gtest.h>
#include <limits>
#include <string>

// The comma is the hard part of these rows: in "47,41, 10,28" the first one is a decimal comma and
// the second a separator, while in "47.41,10.28" it separates because the decimal part is already
// complete. "60 180" and "-60 -180" pin down that the limits themselves are accepted.
TEST(Koordinaten, ReadsGermanAndDecimalForms)
{
    struct Row {
        const char* Text;
        double Breite, Laenge;
    };
    // clang-format off
    const Row rows[] = {
        { "47,41° N 10,28° O",    47.41,  10.28 },
        { "47,41°N, 10,28°O",     47.41,  10.28 },
        { "47,41 n 10,28 e",      47.41,  10.28 },
        { "10,28° O 47,41° N",    47.41,  10.28 },  // directions decide the order
        { "47,41 10,28",          47.41,  10.28 },
        { "47.41 10.28",          47.41,  10.28 },
        { "47.41,10.28",          47.41,  10.28 },
        { "47,41, 10,28",         47.41,  10.28 },
        { "47,41; 10,28",         47.41,  10.28 },
        { "47 / 10",              47,     10 },
        { "  54 9  ",             54,     9 },
        { "-33,92 18,42",        -33.92,  18.42 },
        { "33,92° S 18,42° O",   -33.92,  18.42 },
        { "40,71 N 74,01 W",      40.71, -74.01 },
        { "+51.5 -0.13",          51.5,  -0.13 },
        { "60 180",               60,     180 },
        { "-60 -180",            -60,    -180 },
    };
    // clang-format on
    for (const Row& r : rows) {
        const TKoordinaten k = KoordinatenAusText(r.Text);
        // EXPECT_DOUBLE_EQ allows a few units in the last place, and the streamed text names the
        // failing row.
        EXPECT_DOUBLE_EQ(k.BreiteNord, r.Breite) << r.Text;
        EXPECT_DOUBLE_EQ(k.LaengeOst, r.Laenge) << r.Text;
    }
}

// The fragments also fix which check speaks first: 91 is beyond 60 as well, yet it must be
// reported as outside -90 to 90. Just above the limit, "60,01 10" is refused with the other
// message.
TEST(Koordinaten, RefusesWithAGermanMessage)
{
    struct Row {
        const char* Text;
        const char* Message;
    };
    // clang-format off
    const Row rows[] = {
        { "",                    "Keine Koordinaten" },
        { "   ",                 "Keine Koordinaten" },
        { "47,41",               "sind keine Koordinaten" },  // one number with a decimal comma
        { "47,41 10,28 5",       "sind keine Koordinaten" },
        { "47,41° N",            "sind keine Koordinaten" },
        { "Nord 47",             "sind keine Koordinaten" },
        { "47,41 Nord 10 Ost",   "sind keine Koordinaten" },
        { "47,,41 10",           "sind keine Koordinaten" },
        { "47 10 ,",             "sind keine Koordinaten" },
        { "1e2 10",              "sind keine Koordinaten" },
        { "1234567890123456 10", "sind keine Koordinaten" },
        { "47 N 10 S",           "Zwei Breiten" },
        { "10 O 20 W",           "Zwei Längen" },
        { "-47 N 10 O",          "Vorzeichen und Himmelsrichtung" },
        { "91 10",               "zwischen -90° und 90°" },
        { "-90,5 10",            "zwischen -90° und 90°" },
        { "47 180,01",           "zwischen -180° und 180°" },
        { "47 N 200",            "zwischen -180° und 180°" },
        { "60,01 10",            "jenseits von 60°" },
        { "63,43° N 10,40° O",   "jenseits von 60°" },        // Trondheim: the Moon stays up for days
        { "78,22° N 15,65° O",   "jenseits von 60°" },        // Longyearbyen
        { "70 S 10 O",           "jenseits von 60°" },
    };
    // clang-format on
    for (const Row& r : rows) {
        try {
            const TKoordinaten k = KoordinatenAusText(r.Text);
            // Reached only when nothing was raised; without it a wrongly accepted text would pass
            // unnoticed.
            ADD_FAILURE() << "accepted: " << r.Text << " as " << k.BreiteNord << ", " << k.LaengeOst;
        } catch (const EKoordinaten& e) {
            EXPECT_NE(std::string(e.what()).find(r.Message), std::string::npos) << r.Text << ": " << e.what();
        }
    }
}

TEST(Koordinaten, OneAngle)
{
    // A lone angle may have a decimal comma, although a comma can also separate two angles.
    EXPECT_DOUBLE_EQ(GradAusText("47,41", TAchse::Breite), 47.41);
    EXPECT_DOUBLE_EQ(GradAusText(" 47.41° ", TAchse::Breite), 47.41);
    EXPECT_DOUBLE_EQ(GradAusText("47,41 S", TAchse::Breite), -47.41);
    EXPECT_DOUBLE_EQ(GradAusText("-10,28", TAchse::Laenge), -10.28);
    EXPECT_DOUBLE_EQ(GradAusText("10,28 W", TAchse::Laenge), -10.28);
    // The direction may follow the digits without a blank, and E counts as east just like O.
    EXPECT_DOUBLE_EQ(GradAusText("10,28E", TAchse::Laenge), 10.28);
    // A direction of the other axis is refused with a message naming what it is: "10 N" read as a
    // longitude "ist eine Breite".
    struct Row {
        const char* Text;
        TAchse Achse;
        const char* Message;
    };
    // clang-format off
    const Row rows[] = {
        { "",       TAchse::Breite, "ist keine Gradzahl" },
        { "abc",    TAchse::Laenge, "ist keine Gradzahl" },
        { "47 10",  TAchse::Breite, "ist keine Gradzahl" },
        { "47,",    TAchse::Breite, "ist keine Gradzahl" },
        { "10 N",   TAchse::Laenge, "ist eine Breite" },
        { "47 O",   TAchse::Breite, "ist eine Länge" },
        { "61",     TAchse::Breite, "jenseits von 60°" },
        { "-181",   TAchse::Laenge, "zwischen -180° und 180°" },
    };
    // clang-format on
    for (const Row& r : rows) {
        try {
            const double grad = GradAusText(r.Text, r.Achse);
            ADD_FAILURE() << "accepted: " << r.Text << " as " << grad;
        } catch (const EKoordinaten& e) {
            EXPECT_NE(std::string(e.what()).find(r.Message), std::string::npos) << r.Text << ": " << e.what();
        }
    }
    // NaN compares false with every number, so a check written only as "greater than the limit"
    // would let it through.
    EXPECT_THROW(PruefeBreite(std::numeric_limits<double>::quiet_NaN()), EKoordinaten);
    EXPECT_THROW(PruefeLaenge(std::numeric_limits<double>::infinity()), EKoordinaten);
}

TEST(Koordinaten, TextWithDecimalCommaAndDirections)
{
    // South and west appear as letters, so the numbers are written without a sign.
    EXPECT_EQ(KoordinatenText(47.40724, 10.27939), "47,41° N, 10,28° O");
    EXPECT_EQ(KoordinatenText(-33.92, -70.5, 1), "33,9° S, 70,5° W");
    // Without decimals the comma disappears too. 7.5 lies exactly between 7 and 8 and has to come
    // out as 8.
    EXPECT_EQ(KoordinatenText(51.6, 7.5, 0), "52° N, 8° O");
    // What is written reads back.
    const TKoordinaten k = KoordinatenAusText(KoordinatenText(-33.92, -70.5));
    // Both values fit into the default two decimals, so rounding loses nothing and the signs must
    // come back from S and W.
    EXPECT_DOUBLE_EQ(k.BreiteNord, -33.92);
    EXPECT_DOUBLE_EQ(k.LaengeOst, -70.5);
}
