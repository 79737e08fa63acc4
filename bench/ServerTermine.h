// The benchmarks' calendar on a test server: Anzahl appointments written
// straight into Radicale's folder of the calendar anna/termine (one a day at
// varying hours through 2026, each with a place), as a user's server holds
// them after years of use.
#pragma once

#include "CalDavServer.h"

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
