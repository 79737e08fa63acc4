/*
 * Runs the syncs of accounts and subscriptions, directly or on a worker thread. A run for an
 * account takes its lock, works through the orders with one client and one store, and then updates
 * two small files beside the lock: which missing calendars were already told, and whether the
 * server asks for a password. TSyncDienst wraps such a run in a thread, which leaves its reports
 * in a member; once the thread has ended, they are sent as a signal in the object's own thread. A
 * shared atomic flag stops a run early.
 */
#include "KontoSync.h"

#include "SyncSperre.h"

#include <algorithm>
#include <fstream>
#include <set>

namespace {

// The collections whose calendar the server has no more and that were told
// so, one folder name a line, kept beside the account's lock (Pfad): each is
// told once, and again only after a run of it went through.
void KalenderWegEinmal(const std::filesystem::path& Pfad, std::vector<TSyncBericht>& Berichte)
{
    // A set, so that the result of insert tells whether a folder was already reported. The cap on
    // its size bounds what a damaged file can take in memory.
    std::set<std::string> gemeldet;
    {
        std::ifstream in(Pfad);
        for (std::string zeile; std::getline(in, zeile) && gemeldet.size() < 10'000;)
            if (!zeile.empty())
                gemeldet.insert(zeile);
    }
    const std::set<std::string> vorher = gemeldet;
    for (TSyncBericht& b : Berichte) {
        // First run with the calendar gone: insert succeeds and the report keeps its messages.
        // Second run: insert finds the name, so the messages are cleared. A run that fails for
        // another reason changes nothing in the set.
        if (b.KalenderWeg && !gemeldet.insert(b.Sammlung).second) {
            b.Meldungen.clear();
            b.SchonGemeldet = true;
        } else if (b.Ok) {
            gemeldet.erase(b.Sammlung); // there again
        }
    }
    // Collections without a report, for instance after a stopped run, stay remembered, and the
    // file is written only when something changed.
    if (gemeldet == vorher)
        return;
    std::error_code ec;
    if (gemeldet.empty()) {
        std::filesystem::remove(Pfad, ec);
        return;
    }
    std::string text, meldung;
    for (const std::string& s : gemeldet)
        text += s + '\n';
    AtomarErsetzen(Pfad, text, meldung); // not written: told again next time, nothing worse
}

} // namespace

bool SammlungFuerKalender(
    TTerminSpeicher& S, const TKalenderInfo& K, std::string& Ordner, std::string& Meldung, bool OhneStandard)
{
    std::string basis;
    // Runs of other characters become one "-", and none at the start: "Übung & Spaß" gives
    // "uebung-spass", "Café Noir" gives "caf-noir".
    for (const QChar c : K.Anzeigename.toLower()) {
        const char16_t u = c.unicode();
        if ((u >= 'a' && u <= 'z') || (u >= '0' && u <= '9'))
            basis += static_cast<char>(u);
        else if (u == u'ä')
            basis += "ae";
        else if (u == u'ö')
            basis += "oe";
        else if (u == u'ü')
            basis += "ue";
        else if (u == u'ß')
            basis += "ss";
        else if (!basis.empty() && basis.back() != '-')
            basis += '-';
        if (basis.size() >= MaxOrdnerBasis)
            break; // a name of any length: the folder and its status file stay within the file system's limits
    }
    // An umlaut adds two characters, so the loop can end at 49; this cuts it back to 48. The cut
    // can leave a "-" at the end, so that is stripped only afterwards.
    basis.resize(std::min(basis.size(), MaxOrdnerBasis));
    while (!basis.empty() && basis.back() == '-')
        basis.pop_back();
    // A name without a single usable character, such as one in Cyrillic, or an empty one.
    if (basis.empty())
        basis = "kalender";
    S.Aktualisieren(false);
    std::set<std::string> vergeben;
    for (const TSammlung& s : S.Sammlungen())
        vergeben.insert(s.Ordner);
    // Counts as taken even when that collection doesn't exist yet, so a feed of that name gets
    // "-2".
    if (OhneStandard)
        vergeben.insert(std::string(StandardSammlungOrdner));
    Ordner = basis;
    // Two calendars named "Arbeit" become "arbeit" and "arbeit-2". The number comes on top of the
    // 48 characters.
    for (int n = 2; vergeben.count(Ordner); ++n)
        Ordner = basis + "-" + std::to_string(n);
    return S.SammlungAnlegen({ Ordner, K.Anzeigename.toStdString(), K.Farbe.toStdString() }, Meldung);
}

std::vector<TSyncBericht> KontoSynchronisieren(const TZugang& Zugang, const TSpeicherOrte& Orte,
    const std::vector<TSyncAuftrag>& Auftraege, const std::atomic<bool>* Abbrechen, int WartenMs,
    const std::function<void()>& Wartet, int LaufMs)
{
    std::vector<TSyncBericht> berichte;
    const std::filesystem::path sperrPfad = KontoSperrPfad(Zugang.Adresse, Zugang.Benutzer);
    TSyncSperre sperre(sperrPfad);
    std::string meldung;
    // The lock is held by the local object until the function returns, so the two files beside it
    // are also read and written under it.
    if (!sperre.Nehmen(WartenMs, meldung, Wartet, Abbrechen)) {
        TSyncBericht b;
        // This one report stands for all orders, so its Sammlung is a list such as "termine,
        // arbeit" and not a folder name.
        for (const TSyncAuftrag& a : Auftraege)
            b.Sammlung += (b.Sammlung.empty() ? "" : ", ") + a.Sammlung;
        b.Meldungen.push_back(meldung);
        b.Uebersprungen = sperre.Besetzt();
        berichte.push_back(std::move(b));
        return berichte;
    }
    // A server that asked for the password before gets it with the first request (no 401 first).
    std::filesystem::path basisPfad = sperrPfad;
    basisPfad.replace_extension(".anmeldung");
    TZugang zugang = Zugang;
    std::error_code ec;
    zugang.SofortAnmelden = !zugang.Benutzer.isEmpty() && std::filesystem::exists(basisPfad, ec);
    TDavKlient klient(zugang);
    klient.AbbruchSetzen(Abbrechen);
    klient.LaufendeSetzen(std::chrono::steady_clock::now() + std::chrono::milliseconds(LaufMs), LaufMs);
    TTerminSpeicher speicher(Orte);
    bool abgewiesen = false;
    for (const TSyncAuftrag& a : Auftraege) {
        // Orders not begun get no report, so the result can be shorter than Auftraege.
        if (Abbrechen && Abbrechen->load())
            break;
        berichte.push_back(SammlungSynchronisieren(klient, speicher, a, Abbrechen));
        abgewiesen = abgewiesen || berichte.back().Abgewiesen;
    }
    std::filesystem::path wegPfad = sperrPfad;
    wegPfad.replace_extension(".weg");
    KalenderWegEinmal(wegPfad, berichte);
    // After a refusal the marker goes, so the next run no longer sends the password with its first
    // request. It is written only after the server accepted a login, and not again while it
    // exists.
    if (abgewiesen)
        std::filesystem::remove(basisPfad, ec);
    else if (klient.AnmeldungAngenommen() && !zugang.SofortAnmelden)
        AtomarErsetzen(basisPfad, "gefragt\n", meldung);
    return berichte;
}

TSyncDienst::TSyncDienst(QObject* Eltern)
    : QObject(Eltern)
{
}

// Waits in the body, while the members the worker writes to still exist. The reports of a run
// ended here are not delivered: the pending call goes with the object.
TSyncDienst::~TSyncDienst()
{
    if (FFaden) {
        FAbbrechen = true;
        FFaden->wait();
    }
}

bool TSyncDienst::Laeuft() const
{
    // Stays true until the finished handler has run in this object's thread, a little longer than
    // the work itself.
    return FFaden != nullptr;
}

void TSyncDienst::Abbrechen()
{
    // Only asks; it returns at once, and the run still ends with its signal and the reports made
    // so far.
    FAbbrechen = true;
}

std::vector<TAboBericht> AbosAktualisieren(
    const std::vector<TAbo>& Abos, const TSpeicherOrte& Orte, const std::atomic<bool>* Abbrechen)
{
    std::vector<TAboBericht> berichte;
    TTerminSpeicher speicher(Orte);
    for (const TAbo& a : Abos) {
        if (Abbrechen && Abbrechen->load())
            break;
        berichte.push_back(AboAbrufen(a, speicher, {}, 120'000, Abbrechen));
    }
    return berichte;
}

bool TSyncDienst::Laufen(std::function<void()> Arbeit, std::function<void()> Danach)
{
    if (FFaden)
        return false;
    // Clears an earlier Abbrechen, which would otherwise stop the new run before its first item.
    FAbbrechen = false;
    FFaden.reset(QThread::create(std::move(Arbeit)));
    connect(FFaden.get(), &QThread::finished, this, [this, Danach = std::move(Danach)] {
        const std::function<void()> danach = Danach; // the connection goes with the thread
        // finished is emitted while the thread is still winding up, and a QThread must not be
        // destroyed before it has ended. FFaden is emptied before danach, so a receiver of the
        // signal can start the next run.
        FFaden->wait();
        FFaden.reset();
        danach();
    });
    FFaden->start();
    return true;
}

bool TSyncDienst::Starten(const TZugang& Zugang, const TSpeicherOrte& Orte, const std::vector<TSyncAuftrag>& Auftraege)
{
    // Captures copies, because the worker outlives this call. FBerichte needs no lock: the worker
    // writes it, and this thread reads it only after the wait in Laufen.
    return Laufen([this, Zugang, Orte,
                      Auftraege] { FBerichte = KontoSynchronisieren(Zugang, Orte, Auftraege, &FAbbrechen); },
        [this] {
            // Moved into a local first: a slot that starts a new run would otherwise have the list
            // written to while it is being read.
            std::vector<TSyncBericht> b = std::move(FBerichte);
            FBerichte.clear();
            emit Fertig(b);
        });
}

bool TSyncDienst::AbosStarten(const std::vector<TAbo>& Abos, const TSpeicherOrte& Orte)
{
    return Laufen([this, Abos, Orte] { FAboBerichte = AbosAktualisieren(Abos, Orte, &FAbbrechen); },
        [this] {
            std::vector<TAboBericht> b = std::move(FAboBerichte);
            FAboBerichte.clear();
            emit AbosFertig(b);
        });
}
