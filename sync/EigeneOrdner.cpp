/*
 * Hands four program folders to PrivatMachen, one after the other, adds up what it changed and
 * reports to Err. A failure gives a warning per folder, while the changes share one closing line.
 */
#include "EigeneOrdner.h"

#include "AtomareDatei.h"
#include "Konten.h"
#include "SyncStatus.h"
#include "TerminSpeicher.h"

#include <filesystem>
#include <string>

void EigeneOrdnerPrivat(std::ostream& Err, std::string_view Programm)
{
    // The status name "x" only serves to get a path: from kalender/sync/x.json two steps up lead
    // to kalender.
    const TSpeicherOrte orte = StandardOrte();
    // The folders as their writers name them: kalender/termine, kalender/termine.index,
    // kalender/sync/<status>.json, kalender/konten.ini.
    const std::filesystem::path ordner[] { orte.Wurzel.parent_path(), orte.Index.parent_path(),
        StatusPfad("x").parent_path().parent_path(), KontenPfad().parent_path() };
    int geaendert = 0;
    std::string namen;
    for (const std::filesystem::path& o : ordner) {
        std::string fehler;
        if (const int n = PrivatMachen(o, fehler); n > 0) {
            geaendert += n;
            namen += (namen.empty() ? "„" : ", „") + o.string() + "“";
        }
        // Checked apart from the count, since one folder can have both changes and an error; the
        // loop goes on with the next.
        if (!fehler.empty())
            Err << Programm << ": Warnung: nicht nur für dich lesbar gemacht: " << fehler << '\n';
    }
    if (geaendert > 0)
        Err << Programm << ": Hinweis: " << geaendert
            << (geaendert == 1 ? " Ordner oder Datei" : " Ordner und Dateien")
            << " von Kalender konnten auch andere Benutzer lesen (so legte eine ältere Version sie an); jetzt nur noch du: "
            << namen << '\n';
}
