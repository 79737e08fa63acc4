/*
 * Lists, reads, writes and deletes the files of calendar collections, each collection being a
 * folder below one root path. That path is the sole state, so no listing or version is remembered
 * between calls. A caller gets a file's version from DateienAuflisten or Lesen and hands it back
 * as Erwartet to Schreiben, VieleSchreiben or Loeschen. When such a call fails, the version on
 * disk is compared with Erwartet to tell a change by someone else from another failure. Problems
 * come back as German text in Meldung.
 */
#include "VdirOrdner.h"

#include "FileErrors.h"
#include "KalenderDatei.h"

#include <algorithm>
#include <cstdio>
#include <dirent.h>
#include <fstream>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

std::string ErsteZeile(const fs::path& Pfad)
{
    // A file that is missing or cannot be opened leaves zeile empty, as does one whose first line
    // holds only blanks. SammlungLesen relies on this to fall back to the folder name.
    std::ifstream in(Pfad);
    std::string zeile;
    std::getline(in, zeile);
    while (!zeile.empty() && (zeile.back() == '\r' || zeile.back() == ' '))
        zeile.pop_back();
    return zeile;
}

// Empty when Datei may be written as an appointment's file of a collection.
std::string NamensFehler(std::string_view Datei)
{
    // The slash needs its own test, because "x/y.ics" passes IstTermindatei but would lead into
    // another folder once joined to the path.
    if (!TVdirOrdner::IstTermindatei(Datei) || Datei.find('/') != std::string_view::npos)
        return "„" + std::string(Datei) + "“ ist kein Name einer Termindatei (*.ics).";
    return {};
}

} // namespace

TVdirOrdner::TVdirOrdner(fs::path Wurzel)
    : FWurzel(std::move(Wurzel))
{
}

bool TVdirOrdner::IstTermindatei(std::string_view Name)
{
    // The length test comes first so that Name[0] exists and Size - 4 cannot wrap around. "a.ics"
    // passes with 5 characters; ".ics" alone does not, nor does "a.ICS", as the ending is compared
    // exactly.
    return Name.size() > 4 && Name[0] != '.' && Name.compare(Name.size() - 4, 4, ".ics") == 0;
}

std::vector<std::string> TVdirOrdner::SammlungsOrdner() const
{
    std::vector<std::string> out;
    std::error_code ec;
    for (fs::directory_iterator it(FWurzel, ec), ende; !ec && it != ende; it.increment(ec)) {
        std::string name = it->path().filename().string();
        // An entry whose type cannot be read is just skipped: increment sets ec anew before the
        // loop condition looks at it.
        if (name.empty() || name[0] == '.' || !it->is_directory(ec))
            continue;
        out.push_back(std::move(name));
    }
    return out;
}

TSammlung TVdirOrdner::SammlungLesen(const std::string& Ordner) const
{
    const fs::path pfad = FWurzel / Ordner;
    TSammlung s;
    s.Ordner = Ordner;
    s.Anzeigename = ErsteZeile(pfad / "displayname");
    if (s.Anzeigename.empty())
        s.Anzeigename = Ordner;
    s.Farbe = ErsteZeile(pfad / "color");
    std::error_code nichtDa;
    s.NurLesen = fs::exists(pfad / NurLesenMarke, nichtDa);
    return s;
}

std::int64_t TVdirOrdner::OrdnerZeit(std::string_view Sammlung) const
{
    const fs::path pfad = FWurzel / Sammlung;
    struct stat st { };
    if (stat(pfad.c_str(), &st) != 0)
        return -1;
    // Seconds and nanoseconds go into one number, so 2 s and 5 ns give 2000000005. A folder's time
    // moves when entries are added, removed or renamed, not when a file is rewritten in place.
    return static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
}

std::vector<std::pair<std::string, TVersion>> TVdirOrdner::DateienAuflisten(const std::string& Sammlung) const
{
    const fs::path pfad = FWurzel / Sammlung;
    std::vector<std::pair<std::string, TVersion>> da;
    // A folder that cannot be opened gives an empty list, just as a folder without appointments
    // does.
    if (DIR* ordner = opendir(pfad.c_str())) {
        while (const dirent* e = readdir(ordner)) {
            std::string name = e->d_name;
            if (!IstTermindatei(name)) {
                std::error_code ec;
                // Only names that are not appointment files get here, so an .ics file that is not
                // hidden is never removed by a listing.
                if (VerwaisteTempDatei(pfad / name))
                    fs::remove(pfad / name, ec);
                continue;
            }
            // The version is looked up relative to the open folder. A file for which none can be
            // had is left out of the list.
            if (const std::optional<TVersion> v = VersionVon(dirfd(ordner), e->d_name))
                da.emplace_back(std::move(name), *v);
        }
        closedir(ordner);
    }
    std::sort(da.begin(), da.end(), [](const auto& A, const auto& B) { return A.first < B.first; });
    return da;
}

bool TVdirOrdner::Lesen(std::string_view Sammlung, std::string_view Datei, std::string& Text, TVersion& Version,
    std::string& Meldung) const
{
    return DateiLesen(FWurzel / Sammlung / Datei, MaxDateiBytes, Text, Version, Meldung);
}

TSchreibergebnis TVdirOrdner::Schreiben(
    std::string_view Sammlung, std::string_view Datei, std::string_view Text, const std::optional<TVersion>& Erwartet) const
{
    TSchreibergebnis r;
    r.Sammlung = Sammlung;
    r.Datei = Datei;
    r.Meldung = NamensFehler(r.Datei);
    if (!r.Meldung.empty())
        return r;
    const fs::path pfad = FWurzel / Sammlung / Datei;
    if (!AtomarSchreiben(pfad, Text, Erwartet, r.Version, r.Meldung)) {
        // Asked after the failure: if the file still has the version Erwartet, something else went
        // wrong and Konflikt stays false. With Erwartet nullopt, a file that exists by now has a
        // version, which differs from nullopt, so it is a conflict.
        r.Konflikt = VersionVon(pfad) != Erwartet;
        return r;
    }
    r.Ok = true;
    return r;
}

TSchreibergebnis TVdirOrdner::Loeschen(std::string_view Sammlung, std::string_view Datei, const TVersion& Erwartet) const
{
    TSchreibergebnis r;
    r.Sammlung = Sammlung;
    r.Datei = Datei;
    const fs::path pfad = FWurzel / Sammlung / Datei;
    if (!Entfernen(pfad, Erwartet, r.Meldung)) {
        // A file without a version also differs from Erwartet, so deleting one that is already
        // gone is reported as a conflict.
        r.Konflikt = VersionVon(pfad) != Erwartet;
        return r;
    }
    r.Ok = true;
    return r;
}

std::vector<TSchreibergebnis> TVdirOrdner::VieleSchreiben(
    std::string_view Sammlung, const std::vector<TDateiAuftrag>& Auftraege) const
{
    std::vector<TSchreibergebnis> out(Auftraege.size());
    // The results, the orders and vorbereitet share one index. An order that fails keeps its
    // Meldung and an empty slot, and the others go on.
    const fs::path ordner = FWurzel / Sammlung;
    // Every file beside its place, one flush of the file system, then each renamed into place.
    std::vector<std::optional<TVorbereitet>> vorbereitet(Auftraege.size());
    bool irgendeine = false;
    for (std::size_t i = 0; i < Auftraege.size(); ++i) {
        TSchreibergebnis& r = out[i];
        r.Sammlung = Sammlung;
        r.Datei = Auftraege[i].Datei;
        r.Meldung = NamensFehler(r.Datei);
        if (!r.Meldung.empty())
            continue;
        TVorbereitet v;
        if (Vorbereiten(ordner / r.Datei, Auftraege[i].Text, false, v, r.Meldung)) {
            vorbereitet[i] = v;
            irgendeine = true;
        }
    }
    if (!irgendeine)
        return out;
    // This has to stand between preparing and renaming. Were a rename to reach the disk before the
    // contents, a crash could leave an incomplete file under the final name.
    DateisystemSichern(ordner);
    bool eingesetzt = false;
    for (std::size_t i = 0; i < Auftraege.size(); ++i) {
        if (!vorbereitet[i])
            continue;
        TSchreibergebnis& r = out[i];
        if (!Einsetzen(*vorbereitet[i], Auftraege[i].Erwartet, r.Version, r.Meldung, false)) {
            r.Konflikt = VersionVon(ordner / r.Datei) != Auftraege[i].Erwartet;
            continue;
        }
        r.Ok = eingesetzt = true;
    }
    if (eingesetzt)
        OrdnerEintraegeSichern(ordner);
    return out;
}

bool TVdirOrdner::SammlungAnlegen(const TSammlung& Sammlung, std::string& Meldung) const
{
    const fs::path pfad = FWurzel / Sammlung.Ordner;
    std::error_code ec;
    PrivaterOrdner(pfad, ec);
    if (ec) {
        Meldung = "Der Ordner „" + pfad.string() + "“ kann nicht angelegt werden: " + WriteErrorReason(ec.value()) + ".";
        return false;
    }
    if (!AtomarErsetzen(pfad / "displayname", Sammlung.Anzeigename + "\n", Meldung))
        return false;
    // An empty Farbe leaves a colour file that is already there untouched. A failure here or below
    // does not undo the files written before it.
    if (!Sammlung.Farbe.empty() && !AtomarErsetzen(pfad / "color", Sammlung.Farbe + "\n", Meldung))
        return false;
    if (Sammlung.NurLesen
        && !AtomarErsetzen(pfad / NurLesenMarke,
            "Ein Abonnement: Kalender schreibt hier nur beim Abgleich; eigene Änderungen gingen dabei verloren.\n",
            Meldung))
        return false;
    return true;
}

bool TVdirOrdner::SammlungEntfernen(
    const std::string& Sammlung, const std::vector<TDateiStand>& Dateien, std::string& Meldung) const
{
    const fs::path pfad = FWurzel / Sammlung;
    bool alle = true;
    for (const TDateiStand& d : Dateien) {
        std::string m;
        if (!Entfernen(pfad / d.Datei, d.Version, m)) {
            alle = false;
            // Only the first problem is kept, so Meldung must be empty on entry; text already in
            // it would hide the problems found here.
            if (Meldung.empty())
                Meldung = m;
        }
    }
    std::error_code ec;
    for (const std::string_view name : { std::string_view("displayname"), std::string_view("color"), NurLesenMarke })
        fs::remove(pfad / name, ec);
    // Removing a folder that still has entries fails, which is what protects files not named in
    // Dateien.
    fs::remove(pfad, ec); // only when nothing else is in it
    if (ec || fs::exists(pfad)) {
        alle = false;
        if (Meldung.empty())
            Meldung = "Der Ordner „" + pfad.string() + "“ enthält noch andere Dateien und bleibt.";
    }
    return alle;
}

std::string TVdirOrdner::DateinameFuer(std::string_view Uid)
{
    // At most 200 characters plus ".ics" stay below the 255 bytes usual file systems allow for a
    // name. A leading dot is refused because IstTermindatei would not recognise the hidden file.
    bool sicher = !Uid.empty() && Uid.size() <= 200 && Uid[0] != '.';
    for (const char c : Uid)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_'
                || c == '.' || c == '@'))
            sicher = false;
    if (sicher)
        return std::string(Uid) + ".ics";
    // FNV-1a, 64 bits: the same UID always gives the same name.
    std::uint64_t h = 14695981039346656037ull;
    // The cast keeps bytes from 0x80 up positive. With a signed char they would be sign-extended
    // and change the hash, and so the file name, from platform to platform.
    for (const char c : Uid)
        h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    char text[32];
    std::snprintf(text, sizeof text, "%016llx.ics", static_cast<unsigned long long>(h));
    return text;
}
