// The benchmarks' calendar on a test server: Anzahl appointments written
// straight into Radicale's folder of the calendar anna/termine (one a day at
// varying hours through 2026, each with a place), as a user's server holds
// them after years of use. ServerKalenderWieGeschrieben: the same number
// of appointments as phones, servers and other programs write them (a
// VTIMEZONE in each, UTC, Outlook's zone names, series with changed days),
// in a second calendar anna/echt.
#pragma once

#include "CalDavServer.h"
#include "TermineVdir.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

inline void ServerKalenderFuellen(const TCalDavServer& Server, int Anzahl)
{
    const std::filesystem::path kalender = Server.Ordner / "daten" / "collection-root" / "anna" / "termine";
    std::filesystem::create_directories(kalender);
    for (int i = 0; i < Anzahl; ++i) {
        const std::string uid = "termin-" + std::to_string(i) + "@bench";
        char beginn[32];
        std::snprintf(beginn, sizeof beginn, "2026%02d%02dT%02d0000Z", 1 + i % 12, 1 + i % 28, 8 + i % 10);
        std::ofstream(kalender / (uid + ".ics"), std::ios::binary)
            << "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Bench//DE\r\nBEGIN:VEVENT\r\nUID:" + uid
                + "\r\nDTSTAMP:20261201T000000Z\r\nDTSTART:" + beginn + "\r\nDURATION:PT1H\r\nSUMMARY:Termin "
                + std::to_string(i) + "\r\nLOCATION:Raum " + std::to_string(i % 40) + "\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
    }
}

inline QUrl ServerKalenderWieGeschrieben(const TCalDavServer& Server, int Anzahl)
{
    const std::filesystem::path kalender = Server.Ordner / "daten" / "collection-root" / "anna" / "echt";
    std::filesystem::create_directories(kalender);
    std::ofstream(kalender / ".Radicale.props")
        << R"({"C:supported-calendar-component-set": "VEVENT", "D:displayname": "Echt", "tag": "VCALENDAR"})";
    for (const auto& [datei, text] : BenchTermineWieGeschrieben(Anzahl))
        std::ofstream(kalender / datei, std::ios::binary) << text;
    return Server.Adresse.resolved(QUrl(QStringLiteral("/anna/echt/")));
}
