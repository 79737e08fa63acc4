// The benchmarks' appointments: 10,000 over 2020-2030, as a user's folder
// might hold them: 95 % timed, 3 % whole-day (one to five days), 2 %
// recurring (weekly; monthly on the 2nd Tuesday with one changed and one
// removed instance; yearly birthdays). Deterministic (fixed seed).
#pragma once

#include <array>
#include <cstdio>
#include <random>
#include <string>
#include <utility>
#include <vector>

// Each appointment as its own VCALENDAR text, with its UID.
inline std::vector<std::pair<std::string, std::string>> BenchTermine(int Anzahl = 10'000)
{
    static constexpr std::array Titel { "Zahnarzt", "Besprechung", "Chor", "Elternabend", "Sport", "Friseur",
        "Abendessen mit Anna", "Werkstatt", "Arzttermin", "Kino", "Telefonkonferenz", "Yoga" };
    static constexpr std::array Orte { "Praxis Berger", "Büro", "Gemeindehaus", "Schule", "Turnhalle", "" };
    // One generator feeds all draws in sequence, so a smaller Anzahl yields the first appointments
    // of a larger one. An added, removed or reordered draw changes the appointments that follow
    // it.
    std::mt19937 zufall(2026);
    // Both bounds are inclusive. The distribution is made anew per call, so the only state carried
    // on is that of zufall.
    auto zahl = [&](int Von, int Bis) { return std::uniform_int_distribution<int>(Von, Bis)(zufall); };
    const std::string kopf = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Kalender//Bench//DE\r\n";
    const std::string fuss = "END:VCALENDAR\r\n";
    std::vector<std::pair<std::string, std::string>> out;
    char puffer[512];
    for (int i = 0; i < Anzahl; ++i) {
        const std::string uid = "bench-" + std::to_string(i) + "@kalender";
        // These and the two draws below happen for every kind of appointment, even where the kind
        // ignores them. Days stop at 28, so the start date exists in each month.
        const int jahr = zahl(2020, 2030), monat = zahl(1, 12), tag = zahl(1, 28);
        const char* titel = Titel[static_cast<std::size_t>(zahl(0, Titel.size() - 1))];
        const char* ort = Orte[static_cast<std::size_t>(zahl(0, Orte.size() - 1))];
        std::string e = "BEGIN:VEVENT\r\nUID:" + uid + "\r\nDTSTAMP:20200101T000000Z\r\nSUMMARY:" + titel + "\r\n";
        // An empty place leaves the LOCATION line out altogether.
        if (*ort)
            e += std::string("LOCATION:") + ort + "\r\n";
        // The kind follows from the index and not from chance, so the shares are exact: 10,000
        // appointments give 9,500 timed, 300 whole-day and 200 recurring ones.
        const int art = i % 100; // 0..94 timed, 95..97 whole-day, 98..99 recurring
        if (art < 95) {
            // The latest start is 20:45 and the longest duration 120 minutes, so a timed
            // appointment ends by 22:45 and never crosses midnight.
            const int stunde = zahl(7, 20), dauer = 30 * zahl(1, 4);
            std::snprintf(puffer, sizeof puffer,
                "DTSTART;TZID=Europe/Berlin:%04d%02d%02dT%02d%02d00\r\nDURATION:PT%dM\r\n", jahr, monat, tag, stunde,
                zahl(0, 3) * 15, dauer);
            e += puffer;
        } else if (art < 98) {
            std::snprintf(puffer, sizeof puffer, "DTSTART;VALUE=DATE:%04d%02d%02d\r\nDURATION:P%dD\r\n", jahr, monat, tag,
                zahl(1, 5));
            e += puffer;
        } else {
            // Both recurring ones of a hundred get the same kind: 98 and 99 are weekly, 198 and
            // 199 monthly, 298 and 299 birthdays, 398 and 399 weekly again.
            switch (i / 100 % 3) {
            case 0: // weekly, some ending
                // Of each weekly pair the even index (98) runs without end and the odd one (99)
                // stops with 2030. UNTIL is in UTC, as iCalendar asks when DTSTART carries a zone.
                std::snprintf(puffer, sizeof puffer,
                    "DTSTART;TZID=Europe/Berlin:%04d%02d%02dT190000\r\nDURATION:PT2H\r\nRRULE:FREQ=WEEKLY%s\r\n", jahr,
                    monat, tag, i % 2 ? ";UNTIL=20301231T000000Z" : "");
                e += puffer;
                break;
            case 1: // monthly on the 2nd Tuesday, one instance changed, one removed
                // The drawn date is ignored, since the fixed dates have to fit the rule: 14
                // January 2020, 10 November 2026 and 8 December 2026 are all second Tuesdays. The
                // text closes the first VEVENT and opens a second one with the same UID, whose
                // RECURRENCE-ID names the instance moved to 12 November. This is the longest text
                // put into puffer; snprintf would cut anything beyond its size without a word.
                std::snprintf(puffer, sizeof puffer,
                    "DTSTART;TZID=Europe/Berlin:20200114T180000\r\nDURATION:PT1H30M\r\nRRULE:FREQ=MONTHLY;BYDAY=2TU\r\n"
                    "EXDATE;TZID=Europe/Berlin:20261208T180000\r\nEND:VEVENT\r\nBEGIN:VEVENT\r\nUID:%s\r\n"
                    "DTSTAMP:20200101T000000Z\r\nRECURRENCE-ID;TZID=Europe/Berlin:20261110T180000\r\nSUMMARY:%s "
                    "(verlegt)\r\nDTSTART;TZID=Europe/Berlin:20261112T180000\r\nDURATION:PT1H30M\r\n",
                    uid.c_str(), titel);
                e += puffer;
                break;
            default: // a birthday
                // The year comes from the index and not from jahr: i = 298 gives 1950 + 58 = 2008.
                std::snprintf(puffer, sizeof puffer,
                    "DTSTART;VALUE=DATE:%04d%02d%02d\r\nDTEND;VALUE=DATE:%04d%02d%02d\r\nRRULE:FREQ=YEARLY\r\n", 1950 + i % 60,
                    monat, tag, 1950 + i % 60, monat, tag + 1);
                e += puffer;
                // Swaps the drawn title for a numbered one, from SUMMARY: up to its line end. A
                // drawn LOCATION stays.
                e.replace(e.find("SUMMARY:"), e.find("\r\n", e.find("SUMMARY:")) - e.find("SUMMARY:"),
                    "SUMMARY:Geburtstag " + std::to_string(i));
            }
        }
        // Closes whichever VEVENT is still open; for the monthly series that is the changed
        // instance.
        e += "END:VEVENT\r\n";
        out.emplace_back(uid, kopf + e + fuss);
    }
    return out;
}

// All of them as one file to import.
inline std::string BenchImportdatei(const std::vector<std::pair<std::string, std::string>>& Termine)
{
    std::string text = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Kalender//Bench//DE\r\n";
    for (const auto& [uid, datei] : Termine) {
        // From the first VEVENT to the last END:VCALENDAR, so a series keeps its changed instance,
        // while a VTIMEZONE ahead of the events is dropped. Each text must hold a VEVENT,
        // otherwise substr throws.
        const std::size_t a = datei.find("BEGIN:VEVENT"), b = datei.rfind("END:VCALENDAR");
        text += datei.substr(a, b - a);
    }
    return text + "END:VCALENDAR\r\n";
}

// The same appointments as phones, servers and other programs write them:
// each file with a VTIMEZONE of its writer's (Thunderbird's and Google's
// Europe/Berlin, Apple's with X-LIC-LOCATION, Outlook's under its Windows
// name with rules from 1601), every tenth in UTC without one.
inline std::vector<std::pair<std::string, std::string>> BenchTermineWieGeschrieben(int Anzahl = 10'000)
{
    static const std::string berlin = "BEGIN:VTIMEZONE\r\nTZID:Europe/Berlin\r\n"
                                       "BEGIN:DAYLIGHT\r\nTZOFFSETFROM:+0100\r\nTZOFFSETTO:+0200\r\nTZNAME:CEST\r\n"
                                       "DTSTART:19700329T020000\r\nRRULE:FREQ=YEARLY;BYDAY=-1SU;BYMONTH=3\r\nEND:DAYLIGHT\r\n"
                                       "BEGIN:STANDARD\r\nTZOFFSETFROM:+0200\r\nTZOFFSETTO:+0100\r\nTZNAME:CET\r\n"
                                       "DTSTART:19701025T030000\r\nRRULE:FREQ=YEARLY;BYDAY=-1SU;BYMONTH=10\r\nEND:STANDARD\r\n"
                                       "END:VTIMEZONE\r\n";
    static const std::string apple = "BEGIN:VTIMEZONE\r\nTZID:Europe/Berlin\r\nX-LIC-LOCATION:Europe/Berlin\r\n"
                                      "BEGIN:DAYLIGHT\r\nTZOFFSETFROM:+0100\r\nRRULE:FREQ=YEARLY;BYMONTH=3;BYDAY=-1SU\r\n"
                                      "DTSTART:19810329T020000\r\nTZNAME:MESZ\r\nTZOFFSETTO:+0200\r\nEND:DAYLIGHT\r\n"
                                      "BEGIN:STANDARD\r\nTZOFFSETFROM:+0200\r\nRRULE:FREQ=YEARLY;BYMONTH=10;BYDAY=-1SU\r\n"
                                      "DTSTART:19961027T030000\r\nTZNAME:MEZ\r\nTZOFFSETTO:+0100\r\nEND:STANDARD\r\n"
                                      "END:VTIMEZONE\r\n";
    // The TZID must be spelled exactly as in the replacement made for cases 7 and 8 below, as the
    // events find their zone by this name.
    static const std::string outlook = "BEGIN:VTIMEZONE\r\nTZID:W. Europe Standard Time\r\n"
                                        "BEGIN:STANDARD\r\nDTSTART:16010101T030000\r\nTZOFFSETFROM:+0200\r\nTZOFFSETTO:+0100\r\n"
                                        "RRULE:FREQ=YEARLY;INTERVAL=1;BYDAY=-1SU;BYMONTH=10\r\nEND:STANDARD\r\n"
                                        "BEGIN:DAYLIGHT\r\nDTSTART:16010101T020000\r\nTZOFFSETFROM:+0100\r\nTZOFFSETTO:+0200\r\n"
                                        "RRULE:FREQ=YEARLY;INTERVAL=1;BYDAY=-1SU;BYMONTH=3\r\nEND:DAYLIGHT\r\nEND:VTIMEZONE\r\n";
    // The search goes on behind the inserted text, so it ends even if Nach contains Von. Von must
    // not be empty.
    auto ersetzen = [](std::string& Text, const std::string& Von, const std::string& Nach) {
        for (std::size_t p = Text.find(Von); p != std::string::npos; p = Text.find(Von, p + Nach.size()))
            Text.replace(p, Von.size(), Nach);
    };
    auto termine = BenchTermine(Anzahl);
    for (std::size_t i = 0; i < termine.size(); ++i) {
        std::string& text = termine[i].second;
        // Stays valid through the replacements below, because the header in front of it names no
        // zone.
        const std::size_t nachKopf = text.find("BEGIN:VEVENT");
        // Of ten files six get berlin, one apple, two outlook and one UTC. Together with the kinds
        // by i % 100 this puts every series into the Outlook form (98, 198) or the UTC form (99,
        // 199). Whole-day appointments get a VTIMEZONE too, though they don't refer to it.
        switch (i % 10) {
        case 9: { // UTC: the same wall clock, read as UTC (a shifted time, the same shape)
            for (std::size_t p = text.find(";TZID=Europe/Berlin:"); p != std::string::npos;
                 p = text.find(";TZID=Europe/Berlin:", p)) {
                // The colon stays and the Z goes to the end of the same line:
                // DTSTART;TZID=Europe/Berlin:20261105T090000 becomes DTSTART:20261105T090000Z.
                // With the match erased, the search can resume at p. EXDATE and RECURRENCE-ID
                // change alike, so they still match their series.
                text.erase(p, std::string(";TZID=Europe/Berlin").size());
                text.insert(text.find("\r\n", p), "Z");
            }
            break;
        }
        case 7:
        case 8:
            ersetzen(text, "TZID=Europe/Berlin", "TZID=W. Europe Standard Time");
            text.insert(nachKopf, outlook);
            break;
        case 6:
            text.insert(nachKopf, apple);
            break;
        default:
            text.insert(nachKopf, berlin);
        }
    }
    return termine;
}
