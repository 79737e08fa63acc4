// Two versions of one appointment: when they mean the same, and what they
// give merged against their common base. The files are written the way
// phones, servers and desktop programs write them (CR LF or LF, folded lines,
// a VTIMEZONE in each, their own PRODID and DTSTAMP).
#include "KalenderDatei.h"
#include "Zusammenfuehren.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Builds iCalendar texts from small string pieces and checks two functions on them:
// NormalerInhalt, whose result is compared to tell whether two texts mean the same, and
// Zusammenfuehren, which merges two versions against their base. The pieces nest: property lines
// go into Ereignis, its VEVENT goes into Kalender, and this zone block can be put in front of it.
// The merge tests lean on the first function, because they compare merged and expected text in
// normal form. So expected texts may leave out the zone and carry other stamps, and an error in
// the normal form could hide one in the merge.
const std::string Zone = "BEGIN:VTIMEZONE\r\nTZID:Europe/Berlin\r\n"
                         "BEGIN:DAYLIGHT\r\nTZOFFSETFROM:+0100\r\nTZOFFSETTO:+0200\r\nTZNAME:CEST\r\n"
                         "DTSTART:19700329T020000\r\nRRULE:FREQ=YEARLY;BYDAY=-1SU;BYMONTH=3\r\nEND:DAYLIGHT\r\n"
                         "BEGIN:STANDARD\r\nTZOFFSETFROM:+0200\r\nTZOFFSETTO:+0100\r\nTZNAME:CET\r\n"
                         "DTSTART:19701025T030000\r\nRRULE:FREQ=YEARLY;BYDAY=-1SU;BYMONTH=10\r\nEND:STANDARD\r\n"
                         "END:VTIMEZONE\r\n";

// Inhalt is pasted in unchanged, so it must consist of whole components and end in a line break;
// otherwise END:VCALENDAR would run into its last line.
std::string Kalender(const std::string& Inhalt, const std::string& Prodid = "-//Kalender//DE")
{
    return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:" + Prodid + "\r\n" + Inhalt + "END:VCALENDAR\r\n";
}

// The UID is fixed, so every event built here belongs to the same appointment, which a merge
// requires. Zeilen may hold nested components as well as properties, as long as each line ends in
// CR LF.
std::string Ereignis(const std::string& Zeilen, const std::string& Stempel = "20261201T080000Z")
{
    return "BEGIN:VEVENT\r\nUID:chor@beispiel.de\r\nDTSTAMP:" + Stempel + "\r\n" + Zeilen + "END:VEVENT\r\n";
}

// A weekly series of ten Tuesdays from 1 December 2026, so 8, 15, 22 and 29 December, named by the
// exceptions further down, are real instances. "Chor" occurs once and "Europe/Berlin" first in
// DTSTART; the replace calls in the tables depend on both.
const std::string Serie = "DTSTART;TZID=Europe/Berlin:20261201T180000\r\nDTEND;TZID=Europe/Berlin:20261201T193000\r\n"
                          "RRULE:FREQ=WEEKLY;COUNT=10\r\nSUMMARY:Chor\r\n";

std::string Normal(const std::string& Text)
{
    const auto n = NormalerInhalt(Text);
    // Not an ASSERT, since those need a function returning void. The check matters because an
    // unreadable text yields "" below: it would pass as different in a row that expects a
    // difference, and two of them would pass as equal.
    EXPECT_TRUE(n) << Text;
    return n.value_or("");
}

TEST(NormalerInhalt, DieselbeBedeutungInAnderenBytesIstGleich)
{
    const std::string eigen = Kalender(Zone + Ereignis(Serie + "LOCATION:Gemeindehaus\r\n"));
    struct TFall {
        const char* Was;
        std::string Text;
        bool Gleich;
    };
    // Each row is compared with eigen. The equal rows vary what carries no meaning for the
    // appointment: stamps, SEQUENCE, the zone block, order, line ends and calendar properties.
    // Folding is undone by dropping the line break and one space, so "Gemeinde" and " haus" read
    // as "Gemeindehaus". The Vienna row swaps the 13 characters of the first zone name, in DTSTART
    // alone; both zones show the same clock time in December, so it is the zone's name that has to
    // count.
    const std::vector<TFall> faelle {
        { "another writer's PRODID, DTSTAMP, LAST-MODIFIED, CREATED",
            Kalender(Zone
                    + Ereignis(Serie + "LOCATION:Gemeindehaus\r\nLAST-MODIFIED:20261205T101010Z\r\n"
                               "CREATED:20261101T000000Z\r\n",
                        "20261205T101010Z"),
                "-//Apple Inc.//iOS 18//EN"),
            true },
        { "no VTIMEZONE (the server keeps the zones apart)", Kalender(Ereignis(Serie + "LOCATION:Gemeindehaus\r\n")),
            true },
        { "properties and parameters in another order, LF line ends, folded lines",
            "BEGIN:VCALENDAR\nPRODID:x\nVERSION:2.0\nCALSCALE:GREGORIAN\nMETHOD:PUBLISH\nBEGIN:VEVENT\nSUMMARY:Chor\n"
            "LOCATION:Gemeinde\n haus\nRRULE:FREQ=WEEKLY;COUNT=10\nDTEND;TZID=Europe/Berlin:20261201T193000\n"
            "DTSTART;TZID=Europe/Berlin:20261201T180000\nUID:chor@beispiel.de\nDTSTAMP:20261210T000000Z\nEND:VEVENT\n"
            "END:VCALENDAR\n",
            true },
        { "another title", Kalender(Zone + Ereignis(Serie + "LOCATION:Gemeindehaus\r\nSUMMARY:Chor!\r\n")), false },
        { "another place", Kalender(Zone + Ereignis(Serie + "LOCATION:Gemeindesaal\r\n")), false },
        { "a raised SEQUENCE", Kalender(Zone + Ereignis(Serie + "LOCATION:Gemeindehaus\r\nSEQUENCE:1\r\n")), true },
        { "another zone", Kalender(Ereignis(std::string(Serie).replace(Serie.find("Europe/Berlin"), 13, "Europe/Vienna")
                              + "LOCATION:Gemeindehaus\r\n")),
            false },
        { "a reminder more", Kalender(Zone + Ereignis(Serie + "LOCATION:Gemeindehaus\r\nBEGIN:VALARM\r\nACTION:DISPLAY\r\n"
                                           "DESCRIPTION:Chor\r\nTRIGGER:-PT15M\r\nEND:VALARM\r\n")),
            false },
    };
    for (const TFall& f : faelle)
        EXPECT_EQ(Normal(f.Text) == Normal(eigen), f.Gleich) << f.Was;
    EXPECT_FALSE(NormalerInhalt("kein Kalender"));
    EXPECT_FALSE(NormalerInhalt(""));
}

// One three-way merge. Erwartet is compared in normal form only; Zeile is searched for in the raw
// merged text, and left empty it is found at position 0, so rows without it pass that check.
struct TMischfall {
    const char* Was;
    std::string Basis, Hier, Dort;
    std::string Erwartet;
    std::vector<std::string> KopieTitel; // the conflict copies, by title
    std::string Zeile = {}; // a line the merged file holds (what the normal form leaves out)
};

// The instance of 8 December, 18:00, moved to the 9th at 19:00. RECURRENCE-ID keeps the original
// start, which ties the override to its place in the series.
const std::string Verschoben = "BEGIN:VEVENT\r\nUID:chor@beispiel.de\r\nDTSTAMP:20261210T000000Z\r\n"
                               "RECURRENCE-ID;TZID=Europe/Berlin:20261208T180000\r\n"
                               "DTSTART;TZID=Europe/Berlin:20261209T190000\r\nDTEND;TZID=Europe/Berlin:20261209T203000\r\n"
                               "SUMMARY:Chor\r\nEND:VEVENT\r\n";
// The instance of 15 December at its regular time, so RECURRENCE-ID equals DTSTART and the title
// alone can differ from the series.
std::string Ueberschrieben(const std::string& Titel)
{
    return "BEGIN:VEVENT\r\nUID:chor@beispiel.de\r\nDTSTAMP:20261210T000000Z\r\n"
           "RECURRENCE-ID;TZID=Europe/Berlin:20261215T180000\r\n"
           "DTSTART;TZID=Europe/Berlin:20261215T180000\r\nDTEND;TZID=Europe/Berlin:20261215T193000\r\n"
           "SUMMARY:"
        + Titel + "\r\nEND:VEVENT\r\n";
}
// Belongs inside the Zeilen of Ereignis, before END:VEVENT; an alarm is part of its event.
const std::string Erinnerung = "BEGIN:VALARM\r\nACTION:DISPLAY\r\nDESCRIPTION:Chor\r\nTRIGGER:-PT30M\r\nEND:VALARM\r\n";

TEST(Zusammenfuehren, JedeSeiteBehaeltIhreAenderung)
{
    const std::string basis = Kalender(Zone + Ereignis(Serie));
    // Changes to different properties are both kept. Repeated properties merge value by value:
    // from Musik and Verein, adding Freizeit here and removing Verein there leaves Musik and
    // Freizeit. When both sides change the same title, Dort stays in the merged text and the title
    // from Hier goes into a copy, so swapping the two arguments changes the result. A deletion
    // against a change keeps the change and makes no copy, and SEQUENCE takes the higher number
    // without counting as a conflict.
    const std::vector<TMischfall> faelle {
        { "title here, place there", basis, Kalender(Zone + Ereignis(std::string(Serie).replace(Serie.find("Chor"), 4, "Chorprobe"))),
            Kalender(Ereignis(Serie + "LOCATION:Gemeindehaus\r\n", "20261211T000000Z"), "-//Phone//EN"),
            Kalender(Ereignis(std::string(Serie).replace(Serie.find("Chor"), 4, "Chorprobe") + "LOCATION:Gemeindehaus\r\n")),
            {} },
        { "a day moved there, another deleted here", basis,
            Kalender(Zone + Ereignis(Serie + "EXDATE;TZID=Europe/Berlin:20261222T180000\r\n")),
            Kalender(Zone + Ereignis(Serie) + Verschoben),
            Kalender(Ereignis(Serie + "EXDATE;TZID=Europe/Berlin:20261222T180000\r\n") + Verschoben), {} },
        { "two days deleted apart, one on each side", basis,
            Kalender(Zone + Ereignis(Serie + "EXDATE;TZID=Europe/Berlin:20261222T180000\r\n")),
            Kalender(Zone + Ereignis(Serie + "EXDATE;TZID=Europe/Berlin:20261229T180000\r\n")),
            Kalender(Ereignis(Serie + "EXDATE;TZID=Europe/Berlin:20261222T180000\r\n"
                                      "EXDATE;TZID=Europe/Berlin:20261229T180000\r\n")),
            {} },
        { "a reminder added here, the place set there", basis, Kalender(Zone + Ereignis(Serie + Erinnerung)),
            Kalender(Zone + Ereignis(Serie + "LOCATION:Gemeindehaus\r\n")),
            Kalender(Ereignis(Serie + "LOCATION:Gemeindehaus\r\n" + Erinnerung)), {} },
        { "categories: one added here, one removed there",
            Kalender(Zone + Ereignis(Serie + "CATEGORIES:Musik\r\nCATEGORIES:Verein\r\n")),
            Kalender(Zone + Ereignis(Serie + "CATEGORIES:Musik\r\nCATEGORIES:Verein\r\nCATEGORIES:Freizeit\r\n")),
            Kalender(Zone + Ereignis(Serie + "CATEGORIES:Musik\r\n")),
            Kalender(Ereignis(Serie + "CATEGORIES:Musik\r\nCATEGORIES:Freizeit\r\n")), {} },
        { "SEQUENCE raised on both: the higher one", Kalender(Zone + Ereignis(Serie + "SEQUENCE:1\r\n")),
            Kalender(Zone + Ereignis(Serie + "SEQUENCE:2\r\nLOCATION:Saal\r\n")),
            Kalender(Zone + Ereignis(Serie + "SEQUENCE:3\r\nDESCRIPTION:Noten mitbringen\r\n")),
            Kalender(Ereignis(Serie + "SEQUENCE:3\r\nLOCATION:Saal\r\nDESCRIPTION:Noten mitbringen\r\n")), {},
            "SEQUENCE:3\r\n" },
        { "a moved day deleted here and changed there: the change stays", Kalender(Zone + Ereignis(Serie) + Verschoben),
            Kalender(Zone + Ereignis(Serie)),
            Kalender(Zone + Ereignis(Serie) + std::string(Verschoben).replace(Verschoben.find("SUMMARY:Chor"), 12, "SUMMARY:Chor (Saal 2)")),
            Kalender(Ereignis(Serie) + std::string(Verschoben).replace(Verschoben.find("SUMMARY:Chor"), 12, "SUMMARY:Chor (Saal 2)")),
            {} },
        { "an instance renamed differently on both sides: only that instance is copied",
            Kalender(Zone + Ereignis(Serie) + Ueberschrieben("Chor")),
            Kalender(Zone + Ereignis(Serie) + Ueberschrieben("Weihnachtssingen")),
            Kalender(Zone + Ereignis(Serie + "LOCATION:Kirche\r\n") + Ueberschrieben("Generalprobe")),
            Kalender(Ereignis(Serie + "LOCATION:Kirche\r\n") + Ueberschrieben("Generalprobe")), { "Weihnachtssingen" } },
        { "the series renamed differently on both sides: the own series is copied, the other wins", basis,
            Kalender(Zone + Ereignis(std::string(Serie).replace(Serie.find("Chor"), 4, "Kirchenchor"))),
            Kalender(Zone + Ereignis(std::string(Serie).replace(Serie.find("Chor"), 4, "Gospelchor"))),
            Kalender(Ereignis(std::string(Serie).replace(Serie.find("Chor"), 4, "Gospelchor"))), { "Kirchenchor" } },
        { "the same change on both sides", basis, Kalender(Zone + Ereignis(Serie + "LOCATION:Saal\r\n")),
            Kalender(Ereignis(Serie + "LOCATION:Saal\r\n", "20261224T000000Z"), "-//Server//EN"),
            Kalender(Ereignis(Serie + "LOCATION:Saal\r\n")), {} },
    };
    for (const TMischfall& f : faelle) {
        SCOPED_TRACE(f.Was);
        const auto z = Zusammenfuehren(f.Basis, f.Hier, f.Dort);
        // Guards the dereferences below. A failing ASSERT leaves the whole test, so the remaining
        // rows are not run.
        ASSERT_TRUE(z);
        EXPECT_EQ(Normal(z->Text), Normal(f.Erwartet));
        EXPECT_NE(z->Text.find(f.Zeile), std::string::npos) << z->Text;
        TLesefehler fehler;
        // The merged text has to be readable as a calendar again, beyond having the right normal
        // form.
        EXPECT_TRUE(TKalenderDatei::Lesen(z->Text, fehler)) << fehler.Grund;
        EXPECT_EQ(z->KopieTitel, f.KopieTitel);
        // The loop indexes f.KopieTitel by the copies, so the counts must agree first.
        ASSERT_EQ(z->Kopien.size(), f.KopieTitel.size());
        for (std::size_t i = 0; i < z->Kopien.size(); ++i) {
            const auto kopie = TKalenderDatei::Lesen(z->Kopien[i], fehler);
            ASSERT_TRUE(kopie) << fehler.Grund;
            ASSERT_EQ(kopie->Uids().size(), 1u);
            // A copy needs its own UID; with the old one it would count as the same appointment as
            // the merged one.
            EXPECT_NE(kopie->Uids().front(), "chor@beispiel.de");
            const auto daten = kopie->Daten(kopie->Uids().front());
            ASSERT_TRUE(daten);
            // KopieTitel holds the bare title, while the copy itself carries the prefix in front
            // of it.
            EXPECT_EQ(daten->Titel, std::string(KonfliktVorsilbe) + f.KopieTitel[i]);
            // Even the copy of a single instance stands as an appointment of its own: a
            // RECURRENCE-ID would point into a series that its new UID does not have.
            EXPECT_EQ(z->Kopien[i].find("RECURRENCE-ID"), std::string::npos);
            // With a new UID, this line is what still names the appointment the copy came from.
            EXPECT_NE(z->Kopien[i].find("X-KALENDER-KONFLIKT:chor@beispiel.de"), std::string::npos);
        }
    }
}

TEST(Zusammenfuehren, UnlesbaresOderFremdeUidMischtNicht)
{
    const std::string basis = Kalender(Zone + Ereignis(Serie));
    EXPECT_FALSE(Zusammenfuehren("kaputt", basis, basis));
    EXPECT_FALSE(Zusammenfuehren(basis, "", basis));
    // Readable and equal to the base except for the UID, so the refusal can only come from that.
    // The text holds a single event, so replacing the first match changes every UID in it.
    std::string fremd = basis;
    fremd.replace(fremd.find("chor@beispiel.de"), 16, "anderes@beispiel.de");
    EXPECT_FALSE(Zusammenfuehren(basis, basis, fremd));
}

} // namespace
