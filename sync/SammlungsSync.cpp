#include "SammlungsSync.h"

#include "DavAntwort.h"
#include "DavXml.h"
#include "KalenderDatei.h"
#include "Zusammenfuehren.h"
#include "SyncEntscheidung.h"
#include "SyncStatus.h"
#include "TerminSpeicher.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <algorithm>
#include <cctype>
#include <map>
#include <optional>
#include <set>

namespace {

// The status is written during a run after this many actions, but not more
// often than every StatusPauseMs: a long first download writes it a few
// times, not once for every 50 of its thousands of items (each write flushed).
constexpr int StatusAlle = 50;
constexpr qint64 StatusPauseMs = 1000;
constexpr int MaxNeuEntscheiden = 2; // 412 answers for one item in one run
constexpr int MaxSyncSeiten = 1000; // sync-collection answers truncated with 507, fetched again
constexpr std::int64_t SyncCollectionPauseS = 24 * 60 * 60; // a refused sync-collection: asked again after a day

std::string T(const QString& S)
{
    return S.toStdString();
}

// One item: a local file and/or a server resource, and what the status knew.
struct TPosten {
    std::string Datei;
    QString Href; // decoded path on the server
    bool Hier = false;
    TVersion HierVersion;
    bool Dort = false;
    std::string DortEtag;
    bool Geholt = false; // DortText holds the server's item with DortEtag
    std::string DortText;
    std::string DortInhalt; // InhaltsSchluessel(DortText)
    std::optional<TStatusEintrag> Status;
    // The local file changed in its bytes only (its content is the status' content).
    bool HierGleich = false;
};

// An answer that refuses this one item (read-only, full, not acceptable as it
// is) rather than the account or the server: the item stays here, marked.
bool Verweigert(int Status)
{
    return Status == 507
        || (Status >= 400 && Status < 500 && Status != 401 && Status != 404 && Status != 407 && Status != 408
            && Status != 412 && Status != 429);
}

// An ETag or href from the server that a later request would carry: no control characters.
bool Sicher(const QString& Text)
{
    return std::none_of(Text.begin(), Text.end(), [](QChar C) { return C.unicode() < 0x20 || C.unicode() == 0x7f; });
}

std::string Titel(const std::string& Text)
{
    TLesefehler f;
    const auto d = TKalenderDatei::Lesen(Text, f);
    if (!d || d->Uids().empty())
        return "?";
    const auto daten = d->Daten(d->Uids().front());
    return daten && !daten->Titel.empty() ? daten->Titel : d->Uids().front();
}

class TLauf {
public:
    TLauf(TDavKlient& Klient, TTerminSpeicher& Speicher, const TSyncAuftrag& Auftrag, TSyncBericht& Bericht,
        const std::atomic<bool>* Ab)
        : K(Klient)
        , S(Speicher)
        , A(Auftrag)
        , B(Bericht)
        , Abbrechen(Ab)
    {
    }
    void Laufen();

private:
    void VorabSenden();
    bool Zurueckhalten(const std::string& Name);
    bool Auflisten(std::map<QString, std::string>& Dort, QString& NeuToken);
    bool VollAuflisten(std::map<QString, std::string>& Dort, QString& NeuToken);
    bool Holen(const std::vector<TPosten*>& Liste);
    bool Ausfuehren(TPosten& P, int Runde);
    bool Herunterladen(TPosten& P);
    void Einschreiben();
    bool Hochladen(TPosten& P, int Runde);
    bool HierLoeschen(TPosten& P);
    bool DortLoeschen(TPosten& P, int Runde);
    bool Konflikt(TPosten& P, int Runde);
    bool Mischen(TPosten& P, const TZusammenfuehrung& Z, const TVersion& Gelesen, int Runde);
    void Festhalten(const TPosten& P, const std::string& Etag, const TVersion& Version, std::string_view Text,
        std::string Inhalt = {});
    void Vergessen(const std::string& Datei);
    void HierNurBytes();
    bool NeuHolenUndEntscheiden(TPosten& P, int Runde);
    bool ServerFehler(const THttpAntwort& Antwort, const QUrl& Url);
    bool KalenderWeg(int Status);
    bool Unsicher(const TDavAntwort& Antwort);
    void Erledigt();
    bool Abgebrochen();
    void StatusSichern(bool Ende);

    [[nodiscard]] QUrl UrlVon(const QString& Pfad) const
    {
        QUrl u = A.Kalender;
        u.setPath(Pfad, QUrl::DecodedMode);
        return u;
    }
    [[nodiscard]] QString Pfad(const QString& Href) const
    {
        return A.Kalender.resolved(QUrl(Href)).path(QUrl::FullyDecoded);
    }
    // A direct child of the collection (not the collection itself, no sub-collection).
    [[nodiscard]] bool Kind(const QString& Pfad) const
    {
        const QString basis = A.Kalender.path(QUrl::FullyDecoded);
        if (!Pfad.startsWith(basis) || Pfad.size() == basis.size())
            return false;
        return !Pfad.mid(basis.size()).contains(u'/');
    }
    std::string DateiFuer(const QString& Pfad);
    [[nodiscard]] TSyncAktion Aktion(const TPosten& P) const
    {
        const bool bekannt = P.Status.has_value();
        // A server's new ETag on the same content (servers rewrite items) is no change.
        const bool dortGleich = bekannt && P.Geholt && !P.Status->Inhalt.empty() && P.DortInhalt == P.Status->Inhalt;
        return Entscheiden({ P.Hier, P.Dort, bekannt, bekannt && !(P.HierVersion == P.Status->Version) && !P.HierGleich,
            bekannt && P.DortEtag != P.Status->Etag && !dortGleich });
    }

    TDavKlient& K;
    TTerminSpeicher& S;
    const TSyncAuftrag& A;
    TSyncBericht& B;
    const std::atomic<bool>* Abbrechen;
    std::filesystem::path StatusDatei;
    TSyncStatus Alt;
    TSyncStatus Neu;
    std::optional<TSyncStatus> StandDerDatei; // as the file had it (none when it was damaged)
    std::map<std::string, TPosten> Posten;
    std::set<std::string> ZuletztBekannt; // the files the status knew before this run sent anything
    std::vector<std::string> Kopien; // conflict copies made in this run, sent at its end
    std::set<std::string> Unlesbar; // local files the store cannot read: neither sent, replaced nor removed
    bool Vollstaendig = true; // every listed change handled (else the old token is kept)
    bool StatusVerloren = false; // the status could not be written: the run stops at the next item
    bool Sammeln = false; // Herunterladen queues in Wartend; Einschreiben writes them
    std::vector<TPosten*> Wartend;
    int Aktionen = 0;
    int AktionenGesichert = 0; // Aktionen at the last write of the status
    QElapsedTimer SeitGesichert; // since the last write of the status (or the start of the run)
};

std::string TLauf::DateiFuer(const QString& Pfad)
{
    const QString letzter = Pfad.section(u'/', -1);
    std::string name
        = TTerminSpeicher::DateinameFuer(T(letzter.endsWith(QLatin1String(".ics")) ? letzter.chopped(4) : letzter));
    const auto it = Posten.find(name);
    if (it != Posten.end() && it->second.Dort && it->second.Href != Pfad)
        name = TTerminSpeicher::DateinameFuer(T(Pfad)); // two hrefs, one name: the path's hash
    return name;
}

void TLauf::Laufen()
{
    SeitGesichert.start();
    B.Sammlung = A.Sammlung;
    StatusDatei = A.StatusDatei.empty() ? StatusPfad(A.Sammlung) : A.StatusDatei;
    std::string meldung;
    if (!StatusLesen(StatusDatei, Alt, meldung))
        B.Meldungen.push_back(meldung); // read as nothing known: a full compare follows
    else
        StandDerDatei = Alt;
    const std::string url = T(A.Kalender.toString(QUrl::FullyEncoded));
    if (!Alt.Url.empty() && Alt.Url != url)
        Alt = {};
    Alt.Url = url;
    Neu = Alt;

    S.Aktualisieren(true);
    std::optional<std::string> name; // the collection's display name
    for (const TSammlung& s : S.Sammlungen())
        if (s.Ordner == A.Sammlung)
            name = s.Anzeigename;
    if (!name) {
        B.Meldungen.push_back("Die Sammlung „" + A.Sammlung + "“ gibt es nicht.");
        return;
    }
    if (!StatusSchreibbar(StatusDatei, meldung)) {
        B.Meldungen.push_back(meldung);
        return;
    }

    for (const auto& [datei, e] : Alt.Eintraege)
        ZuletztBekannt.insert(datei);
    VorabSenden();
    std::map<QString, std::string> dort;
    QString neuToken;
    if (!Auflisten(dort, neuToken)) {
        if (B.Gesendet > 0)
            StatusSichern(false); // what went up is known, or the next run would take it for a conflict
        return;
    }

    for (const auto& [datei, e] : Alt.Eintraege) {
        TPosten& p = Posten[datei];
        p.Datei = datei;
        p.Href = Pfad(QString::fromStdString(e.Href));
        p.Status = e;
    }
    std::map<QString, std::string> hrefDatei;
    for (const auto& [datei, p] : Posten)
        hrefDatei[p.Href] = datei;
    for (const auto& [pfad, etag] : dort) {
        const auto bekannt = hrefDatei.find(pfad);
        const std::string datei = bekannt != hrefDatei.end() ? bekannt->second : DateiFuer(pfad);
        TPosten& p = Posten[datei];
        p.Datei = datei;
        p.Href = pfad;
        p.Dort = true;
        p.DortEtag = etag;
    }
    for (const TDateiFehler& f : S.Fehler())
        if (f.Sammlung == A.Sammlung)
            Unlesbar.insert(f.Datei);
    const QString basis = A.Kalender.path(QUrl::FullyDecoded);
    for (const TDateiStand& d : S.Dateien(A.Sammlung)) {
        TPosten& p = Posten[d.Datei];
        p.Datei = d.Datei;
        p.Hier = true;
        p.HierVersion = d.Version;
        if (p.Href.isEmpty())
            p.Href = basis + QString::fromStdString(d.Datei);
    }

    HierNurBytes();
    if (Zurueckhalten(*name)) {
        if (B.Gesendet > 0)
            StatusSichern(false);
        return;
    }

    // Items whose server copy is to be written here or compared are fetched
    // in batches, each batch written before the next is asked for; then the rest.
    std::vector<TPosten*> holen, rest;
    for (auto& [datei, p] : Posten) {
        const TSyncAktion a = Aktion(p);
        (p.Dort && (a == TSyncAktion::Herunterladen || a == TSyncAktion::Konflikt) ? holen : rest).push_back(&p);
    }
    const std::size_t stapel = static_cast<std::size_t>(std::max(1, A.Stapel));
    for (std::size_t i = 0; i < holen.size(); i += stapel) {
        const std::vector<TPosten*> teil(holen.begin() + static_cast<std::ptrdiff_t>(i),
            holen.begin() + static_cast<std::ptrdiff_t>(std::min(holen.size(), i + stapel)));
        if (!Holen(teil))
            return StatusSichern(false);
        // The batch's downloads are written together, with one flush (a run stopped midway keeps them).
        Sammeln = true;
        for (TPosten* p : teil)
            if (Abgebrochen() || !Ausfuehren(*p, 0)) {
                Einschreiben();
                return StatusSichern(false);
            }
        Einschreiben();
    }
    for (TPosten* p : rest)
        if (Abgebrochen() || !Ausfuehren(*p, 0))
            return StatusSichern(false);
    for (const std::string& kopie : Kopien) {
        TPosten p;
        p.Datei = kopie;
        p.Href = basis + QString::fromStdString(kopie);
        std::string text, m;
        if (!S.DateiLesen(A.Sammlung, kopie, text, p.HierVersion, m))
            continue;
        p.Hier = true;
        if (!Ausfuehren(p, 0))
            return StatusSichern(false);
    }
    // Refused versions stay marked while the file is unchanged.
    for (auto it = Neu.Abgelehnt.begin(); it != Neu.Abgelehnt.end();) {
        const auto p = Posten.find(it->first);
        const bool gleich = p != Posten.end() && p->second.Hier && p->second.HierVersion == it->second;
        it = gleich || std::find(Kopien.begin(), Kopien.end(), it->first) != Kopien.end() ? std::next(it)
                                                                                          : Neu.Abgelehnt.erase(it);
    }
    if (Vollstaendig)
        Neu.Token = T(neuToken);
    StatusSichern(true);
    B.Ok = Vollstaendig && !StatusVerloren;
}

// "1 Termin", "20 Termine"; Dativ: "von 20 Terminen".
std::string Termine(int Anzahl, bool Dativ = false)
{
    return std::to_string(Anzahl) + (Anzahl == 1 ? " Termin" : Dativ ? " Terminen" : " Termine");
}

// The guards, before any decision is carried out: an emptied side or a mass
// deletion holds the collection back unless the user allowed it. True: held
// back, with the message and the question in the report.
bool TLauf::Zurueckhalten(const std::string& Name)
{
    int hier = 0, dort = 0; // items on each side now
    int bekanntHier = 0, bekanntDort = 0; // of those the status knew, still there
    for (const auto& [datei, p] : Posten) {
        const bool bekannt = ZuletztBekannt.count(datei) > 0;
        hier += p.Hier;
        dort += p.Dort;
        bekanntHier += bekannt && p.Hier;
        bekanntDort += bekannt && p.Dort;
        switch (Aktion(p)) {
        case TSyncAktion::HierLoeschen:
            B.ZurueckHier += Unlesbar.count(datei) == 0;
            break;
        case TSyncAktion::DortLoeschen:
            ++B.ZurueckDort;
            break;
        default:
            break;
        }
    }
    const int bekannt = static_cast<int>(ZuletztBekannt.size());
    const std::string sammlung = "„" + Name + "“: ";
    std::vector<std::string> gruende;
    const std::string alle = bekannt == 1 ? "ist der eine Termin verschwunden, den"
                                          : "sind alle " + Termine(bekannt) + " verschwunden, die";
    if (bekannt > 0 && bekanntHier == 0 && B.ZurueckDort > 0)
        gruende.push_back(sammlung + "hier " + alle
            + " der letzte Abgleich kannte; nichts wird gelöscht, auch nicht auf dem Server.");
    else if (bekannt > 0 && bekanntDort == 0 && B.ZurueckHier > 0)
        gruende.push_back(sammlung + "auf dem Server " + alle
            + " der letzte Abgleich kannte; nichts wird gelöscht, auch nicht hier.");
    else {
        if (dort >= MassenAb && 2 * B.ZurueckDort > dort)
            gruende.push_back(sammlung + "der Abgleich würde " + std::to_string(B.ZurueckDort) + " von "
                + Termine(dort, true) + " auf dem Server löschen (hier gelöscht seit dem letzten Abgleich); "
                + "nichts wird gelöscht.");
        if (hier >= MassenAb && 2 * B.ZurueckHier > hier)
            gruende.push_back(sammlung + "der Abgleich würde " + std::to_string(B.ZurueckHier) + " von "
                + Termine(hier, true) + " hier löschen (auf dem Server gelöscht seit dem letzten Abgleich); "
                + "nichts wird gelöscht.");
    }
    if (gruende.empty() || A.LoeschenErlaubt) {
        B.ZurueckHier = B.ZurueckDort = 0;
        return false;
    }
    const auto teil = [](int Anzahl, int Von, const char* Wo) {
        return (Anzahl == Von && Anzahl > 1 ? "alle " + Termine(Anzahl) : Termine(Anzahl)) + Wo;
    };
    if (B.ZurueckHier > 0 && B.ZurueckDort > 0)
        B.Frage = teil(B.ZurueckHier, hier, " hier") + " und " + teil(B.ZurueckDort, dort, " auf dem Server");
    else if (B.ZurueckDort > 0)
        B.Frage = teil(B.ZurueckDort, dort, " auf dem Server");
    else
        B.Frage = teil(B.ZurueckHier, hier, " hier");
    B.Frage[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(B.Frage[0])));
    B.Frage += " löschen?";
    for (std::string& g : gruende)
        B.Meldungen.push_back(std::move(g));
    Vollstaendig = false;
    return true;
}

bool TLauf::ServerFehler(const THttpAntwort& Antwort, const QUrl& Url)
{
    B.Meldungen.push_back(T(TDavKlient::Meldung(Antwort, Url)));
    B.Abgewiesen = B.Abgewiesen || Antwort.Status == 401;
    Vollstaendig = false;
    return false;
}

// The calendar itself is gone from the server (deleted or renamed there):
// nothing here changes, and the message says what to do.
bool TLauf::KalenderWeg(int Status)
{
    B.Meldungen.push_back("Den Kalender „" + T(A.Kalender.toDisplayString()) + "“ gibt es auf dem Server nicht mehr (HTTP "
        + std::to_string(Status) + "; dort gelöscht oder umbenannt). Die Termine der Sammlung „" + A.Sammlung
        + "“ bleiben hier, wie sie sind. Um wieder abzugleichen: das Konto entfernen (die Sammlungen dabei "
          "behalten) und neu hinzufügen, im Menü oder mit kalender-cli konto entfernen und konto hinzufuegen.");
    B.KalenderWeg = true;
    Vollstaendig = false;
    return false;
}

// An item whose href or ETag holds a control character (a line break that
// would end the header line of the next request and start an injected one):
// the run stops here, before any change, and says so.
bool TLauf::Unsicher(const TDavAntwort& R)
{
    const auto e = R.Gefunden.constFind(DavSchluessel(DavNs, "getetag"));
    const bool href = !Sicher(R.Href) || !Sicher(Pfad(R.Href));
    if (!href && (e == R.Gefunden.constEnd() || Sicher(e->Text)))
        return false;
    QString gezeigt = R.Href;
    for (QChar& c : gezeigt)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            c = u'?';
    B.Meldungen.push_back("Der Server lieferte für „" + T(gezeigt) + "“ " + (href ? "eine Adresse" : "ein ETag")
        + " mit Steuerzeichen (etwa einem Zeilenumbruch); so etwas geht in keine Anfrage, der Abgleich hält an.");
    Vollstaendig = false;
    return true;
}

bool TLauf::Auflisten(std::map<QString, std::string>& Dort, QString& NeuToken)
{
    if (Alt.Token.empty())
        return VollAuflisten(Dort, NeuToken);
    for (const auto& [datei, e] : Alt.Eintraege)
        Dort[Pfad(QString::fromStdString(e.Href))] = e.Etag;
    QString token = QString::fromStdString(Alt.Token);
    for (int seite = 0; seite < MaxSyncSeiten; ++seite) {
        const THttpAntwort a = K.Report(A.Kalender, SyncCollectionXml(token), { { "Depth", "0" } });
        if (a.Status == 403 || a.Status == 409 || a.Status == 400 || a.Status == 412 || a.Status == 404) {
            Dort.clear(); // the token is no longer valid (RFC 6578 §3.2): start over
            return VollAuflisten(Dort, NeuToken);
        }
        if (a.Status != 207)
            return ServerFehler(a, A.Kalender);
        TMultistatus ms;
        QString m;
        if (!MultistatusLesen(a.Inhalt, ms, m)) {
            B.Meldungen.push_back(T(m));
            return false;
        }
        bool abgeschnitten = false;
        for (const TDavAntwort& r : ms.Antworten) {
            if (Unsicher(r))
                return false;
            const QString pfad = Pfad(r.Href);
            if (!Kind(pfad)) {
                abgeschnitten = abgeschnitten || r.Status == 507;
                continue;
            }
            if (r.Status == 404)
                Dort.erase(pfad);
            else if (const auto e = r.Gefunden.constFind(DavSchluessel(DavNs, "getetag")); e != r.Gefunden.constEnd())
                Dort[pfad] = T(e->Text.trimmed());
            else
                Dort[pfad] = "\x01"; // listed as changed without its ETag: fetched, the fetch gives the ETag
        }
        token = ms.SyncToken;
        if (!abgeschnitten)
            break;
    }
    NeuToken = token;
    return true;
}

bool TLauf::VollAuflisten(std::map<QString, std::string>& Dort, QString& NeuToken)
{
    Dort.clear();
    NeuToken.clear();
    const std::int64_t jetzt = QDateTime::currentSecsSinceEpoch();
    const bool frageSync = Alt.OhneSyncCollectionBis <= jetzt;
    THttpAntwort a;
    if (frageSync)
        a = K.Report(A.Kalender, SyncCollectionXml({}), { { "Depth", "0" } });
    bool mitToken = a.Status == 207;
    if (!mitToken) {
        if (frageSync && (a.Status == 401 || a.Status == 0 || a.Status >= 500))
            return ServerFehler(a, A.Kalender);
        if (a.Status == 404 || a.Status == 410)
            return KalenderWeg(a.Status);
        if (frageSync) // refused: asked again after a day, the listing goes by PROPFIND till then
            Neu.OhneSyncCollectionBis = jetzt + SyncCollectionPauseS;
        a = K.Propfind(A.Kalender, 1, PropfindXml({ { DavNs, "resourcetype" }, { DavNs, "getetag" } }));
        if (a.Status == 404 || a.Status == 410)
            return KalenderWeg(a.Status);
        if (a.Status != 207)
            return ServerFehler(a, A.Kalender);
    } else {
        Neu.OhneSyncCollectionBis = 0;
    }
    TMultistatus ms;
    QString m;
    if (!MultistatusLesen(a.Inhalt, ms, m)) {
        B.Meldungen.push_back(T(m));
        return false;
    }
    for (const TDavAntwort& r : ms.Antworten) {
        if (Unsicher(r))
            return false;
        const QString pfad = Pfad(r.Href);
        if (!Kind(pfad) || (r.Status != 0 && r.Status != 200))
            continue;
        const auto typ = r.Gefunden.constFind(DavSchluessel(DavNs, "resourcetype"));
        if (typ != r.Gefunden.constEnd() && typ->Elemente.contains(DavSchluessel(DavNs, "collection")))
            continue;
        const auto e = r.Gefunden.constFind(DavSchluessel(DavNs, "getetag"));
        Dort[pfad] = e != r.Gefunden.constEnd() ? T(e->Text.trimmed()) : std::string();
    }
    if (mitToken)
        NeuToken = ms.SyncToken;
    return true;
}

bool TLauf::Holen(const std::vector<TPosten*>& Liste)
{
    const std::size_t stapel = static_cast<std::size_t>(std::max(1, A.Stapel));
    for (std::size_t i = 0; i < Liste.size(); i += stapel) {
        std::map<QString, TPosten*> offen;
        QList<QString> hrefs;
        for (std::size_t j = i; j < std::min(Liste.size(), i + stapel); ++j) {
            offen[Liste[j]->Href] = Liste[j];
            hrefs << UrlVon(Liste[j]->Href).path(QUrl::FullyEncoded);
        }
        const THttpAntwort a = K.Report(A.Kalender, MultigetXml(hrefs), { { "Depth", "1" } });
        if (a.Status != 207)
            return ServerFehler(a, A.Kalender);
        TMultistatus ms;
        QString m;
        if (!MultistatusLesen(a.Inhalt, ms, m)) {
            B.Meldungen.push_back(T(m));
            Vollstaendig = false;
            return false;
        }
        for (const TDavAntwort& r : ms.Antworten) {
            if (Unsicher(r))
                return false;
            const auto it = offen.find(Pfad(r.Href));
            if (it == offen.end())
                continue;
            TPosten& p = *it->second;
            const auto daten = r.Gefunden.constFind(DavSchluessel(CalDavNs, "calendar-data"));
            const auto etag = r.Gefunden.constFind(DavSchluessel(DavNs, "getetag"));
            if (r.Status == 404) {
                p.Dort = false; // gone since the listing
                offen.erase(it);
            } else if (daten != r.Gefunden.constEnd()) {
                p.DortText = T(daten->Text);
                p.DortInhalt = InhaltsSchluessel(p.DortText);
                if (etag != r.Gefunden.constEnd())
                    p.DortEtag = T(etag->Text.trimmed());
                p.Geholt = true;
                offen.erase(it);
            }
        }
        for (const auto& [pfad, p] : offen) {
            B.Meldungen.push_back("Der Server lieferte „" + T(pfad) + "“ nicht; es folgt beim nächsten Abgleich.");
            Vollstaendig = false;
        }
    }
    return true;
}

bool TLauf::Ausfuehren(TPosten& P, int Runde)
{
    const TSyncAktion aktion = Aktion(P);
    if (P.Hier && Unlesbar.count(P.Datei)
        && (aktion == TSyncAktion::Hochladen || aktion == TSyncAktion::Konflikt
            || aktion == TSyncAktion::HierLoeschen)) {
        ++B.Unlesbar; // the store reports it with its line; fixed, it syncs again
        return true;
    }
    switch (aktion) {
    case TSyncAktion::Nichts:
        if (!P.Hier && !P.Dort)
            Vergessen(P.Datei);
        else if (P.Hier && P.Dort && P.Status && P.Geholt && P.DortEtag != P.Status->Etag) {
            Neu.Eintraege[P.Datei].Etag = P.DortEtag; // a new ETag on the same content
            Erledigt();
        }
        return true;
    case TSyncAktion::Herunterladen:
        return Herunterladen(P);
    case TSyncAktion::Hochladen:
        return Hochladen(P, Runde);
    case TSyncAktion::HierLoeschen:
        return HierLoeschen(P);
    case TSyncAktion::DortLoeschen:
        return DortLoeschen(P, Runde);
    case TSyncAktion::Konflikt:
        return Konflikt(P, Runde);
    }
    return true;
}

// A few changes made here since the last run go up before the server's
// list is asked for (which takes a busy server a while): a change typed in
// the window is on the server a moment after it. Safe without the list: a
// changed item is sent with If-Match on the ETag of the last run, a new one
// with If-None-Match: *, so a server copy changed or made meanwhile is never
// overwritten (412) and is left to the run's decision after the list, as is
// every failure here. What went up is known to the status, so the list's
// entry for it (the ETag the server just gave) is nothing new.
void TLauf::VorabSenden()
{
    constexpr std::size_t Hoechstens = 20; // more: the first run, or many changes: the normal order
    if (Alt.Token.empty() && Alt.Eintraege.empty())
        return;
    std::set<std::string> unlesbar;
    for (const TDateiFehler& f : S.Fehler())
        if (f.Sammlung == A.Sammlung)
            unlesbar.insert(f.Datei);
    std::vector<TDateiStand> geaendert;
    for (const TDateiStand& d : S.Dateien(A.Sammlung)) {
        const auto e = Alt.Eintraege.find(d.Datei);
        if ((e != Alt.Eintraege.end() && e->second.Version == d.Version) || unlesbar.count(d.Datei))
            continue;
        if (const auto a = Alt.Abgelehnt.find(d.Datei); a != Alt.Abgelehnt.end() && a->second == d.Version)
            continue;
        geaendert.push_back(d);
        if (geaendert.size() > Hoechstens)
            return;
    }
    const QString basis = A.Kalender.path(QUrl::FullyDecoded);
    for (const TDateiStand& d : geaendert) {
        if ((Abbrechen && Abbrechen->load()) || StatusVerloren)
            return;
        const auto e = Alt.Eintraege.find(d.Datei);
        std::string text, m;
        TVersion v;
        if (!S.DateiLesen(A.Sammlung, d.Datei, text, v, m) || !(v == d.Version))
            continue;
        const std::string inhalt = InhaltsSchluessel(text);
        if (e != Alt.Eintraege.end() && !inhalt.empty() && inhalt == e->second.Inhalt)
            continue; // written anew with the same content: no change (the run records its version)
        TKopfzeilen kopf { { "Content-Type", "text/calendar; charset=utf-8" } };
        if (e == Alt.Eintraege.end())
            kopf.append(qMakePair(QByteArray("If-None-Match"), QByteArray("*")));
        else if (!e->second.Etag.empty())
            kopf.append(qMakePair(QByteArray("If-Match"), QByteArray::fromStdString(e->second.Etag)));
        else
            continue; // no ETag to hold the server's copy to: the list decides
        const QString href = e != Alt.Eintraege.end() ? Pfad(QString::fromStdString(e->second.Href))
                                                      : basis + QString::fromStdString(d.Datei);
        const THttpAntwort a = K.Anfrage("PUT", UrlVon(href), QByteArray::fromStdString(text), kopf);
        if (!a.Ok())
            continue;
        const TStatusEintrag eintrag { d.Datei, T(href), a.Etag.toStdString(), v, inhalt };
        Alt.Eintraege[d.Datei] = eintrag;
        Neu.Eintraege[d.Datei] = eintrag;
        BasisSchreiben(StatusDatei, d.Datei, text);
        Alt.Abgelehnt.erase(d.Datei);
        Neu.Abgelehnt.erase(d.Datei);
        ++B.Gesendet;
        Erledigt();
    }
}

bool TLauf::Abgebrochen()
{
    if (StatusVerloren)
        return true; // said by StatusSichern
    if (!Abbrechen || !Abbrechen->load())
        return false;
    B.Meldungen.push_back("Der Abgleich von „" + A.Sammlung + "“ wurde abgebrochen.");
    Vollstaendig = false;
    return true;
}

void TLauf::Erledigt()
{
    if (++Aktionen - AktionenGesichert >= StatusAlle && SeitGesichert.elapsed() >= StatusPauseMs)
        StatusSichern(false);
}

bool TLauf::Herunterladen(TPosten& P)
{
    if (!P.Geholt) {
        Vollstaendig = false;
        return true; // reported by Holen
    }
    TLesefehler f;
    if (!TKalenderDatei::Lesen(P.DortText, f)) {
        B.Meldungen.push_back("„" + T(P.Href) + "“ vom Server ist kein lesbarer Termin (Zeile "
            + std::to_string(f.Zeile) + ": " + f.Grund + "); er wird nicht übernommen.");
        Vollstaendig = false;
        return true;
    }
    Wartend.push_back(&P);
    if (!Sammeln)
        Einschreiben();
    return true;
}

void TLauf::Einschreiben()
{
    Sammeln = false;
    std::vector<TDateiAuftrag> auftraege;
    auftraege.reserve(Wartend.size());
    for (const TPosten* p : Wartend)
        auftraege.push_back({ p->Datei, p->DortText, p->Hier ? std::optional<TVersion>(p->HierVersion) : std::nullopt });
    const std::vector<TSchreibergebnis> ergebnisse = S.DateienSchreiben(A.Sammlung, auftraege);
    for (std::size_t i = 0; i < ergebnisse.size(); ++i) {
        const TSchreibergebnis& r = ergebnisse[i];
        const TPosten& p = *Wartend[i];
        if (!r.Ok) {
            if (!r.Konflikt) // else changed here meanwhile: decided again at the next run
                B.Meldungen.push_back(r.Meldung);
            Vollstaendig = false;
            continue;
        }
        Festhalten(p, p.DortEtag, r.Version, p.DortText, p.DortInhalt);
        ++B.Geholt;
        Erledigt();
    }
    Wartend.clear();
}

bool TLauf::NeuHolenUndEntscheiden(TPosten& P, int Runde)
{
    if (Runde >= MaxNeuEntscheiden) {
        B.Meldungen.push_back("„" + P.Datei + "“ ändert sich auf dem Server laufend; es folgt beim nächsten Abgleich.");
        Vollstaendig = false;
        return true;
    }
    P.Dort = true;
    P.Geholt = false;
    P.DortEtag = "\x01"; // changed: not the status' ETag, until the fetch says which it is
    if (!Holen({ &P }))
        return false;
    return Ausfuehren(P, Runde + 1);
}

bool TLauf::Hochladen(TPosten& P, int Runde)
{
    std::string text, m;
    TVersion v;
    if (!S.DateiLesen(A.Sammlung, P.Datei, text, v, m) || !(v == P.HierVersion)) {
        Vollstaendig = false; // changed or gone meanwhile: the next run decides again
        return true;
    }
    if (const auto a = Neu.Abgelehnt.find(P.Datei); a != Neu.Abgelehnt.end() && a->second == v) {
        ++B.WeiterAbgelehnt;
        return true;
    }
    TKopfzeilen kopf { { "Content-Type", "text/calendar; charset=utf-8" } };
    if (!P.Dort)
        kopf.append(qMakePair(QByteArray("If-None-Match"), QByteArray("*")));
    else
        kopf.append(qMakePair(
            QByteArray("If-Match"), P.DortEtag.empty() ? QByteArray("*") : QByteArray::fromStdString(P.DortEtag)));
    const QUrl url = UrlVon(P.Href);
    const THttpAntwort a = K.Anfrage("PUT", url, QByteArray::fromStdString(text), kopf);
    if (a.Ok()) {
        Festhalten(P, a.Etag.toStdString(), v, text);
        Neu.Abgelehnt.erase(P.Datei);
        ++B.Gesendet;
        Erledigt();
        return true;
    }
    if (a.Status == 412)
        return NeuHolenUndEntscheiden(P, Runde);
    if (Verweigert(a.Status)) {
        Neu.Abgelehnt[P.Datei] = v;
        B.Abgelehnt.push_back("„" + Titel(text) + "“ bleibt nur hier: " + T(TDavKlient::Meldung(a, url)));
        return true;
    }
    return ServerFehler(a, url);
}

bool TLauf::HierLoeschen(TPosten& P)
{
    const TSchreibergebnis r = S.DateiLoeschen(A.Sammlung, P.Datei, P.HierVersion);
    if (!r.Ok) {
        if (!r.Konflikt)
            B.Meldungen.push_back(r.Meldung);
        Vollstaendig = false;
        return true;
    }
    Vergessen(P.Datei);
    ++B.HierGeloescht;
    Erledigt();
    return true;
}

bool TLauf::DortLoeschen(TPosten& P, int Runde)
{
    const QUrl url = UrlVon(P.Href);
    TKopfzeilen kopf;
    if (!P.DortEtag.empty())
        kopf.append(qMakePair(QByteArray("If-Match"), QByteArray::fromStdString(P.DortEtag)));
    const THttpAntwort a = K.Anfrage("DELETE", url, {}, kopf);
    if (a.Ok() || a.Status == 404) {
        Vergessen(P.Datei);
        ++B.DortGeloescht;
        Erledigt();
        return true;
    }
    if (a.Status == 412)
        return NeuHolenUndEntscheiden(P, Runde);
    if (a.Status == 403 || a.Status == 405) {
        // A read-only calendar keeps it: it comes back here, nothing is lost.
        B.Abgelehnt.push_back("„" + P.Datei
            + "“ kann auf dem Server nicht gelöscht werden und kommt zurück: " + T(TDavKlient::Meldung(a, url)));
        P.Status.reset();
        P.Hier = false;
        return NeuHolenUndEntscheiden(P, Runde);
    }
    return ServerFehler(a, url);
}

// Both sides changed the item. The same content in other bytes is no
// conflict; else both are merged against the content of the last run; where
// that base is not known (the first run, a status from before, a base file
// lost), the server's version goes into the file and the own one is kept as
// a marked copy.
bool TLauf::Konflikt(TPosten& P, int Runde)
{
    if (!P.Geholt) {
        Vollstaendig = false;
        return true;
    }
    std::string hier, m;
    TVersion v;
    if (!S.DateiLesen(A.Sammlung, P.Datei, hier, v, m) || !(v == P.HierVersion)) {
        Vollstaendig = false;
        return true;
    }
    const std::string hierInhalt = InhaltsSchluessel(hier);
    if (hierInhalt.empty() ? hier == P.DortText : hierInhalt == P.DortInhalt) {
        Festhalten(P, P.DortEtag, v, hier, hierInhalt);
        Erledigt();
        return true;
    }
    TLesefehler f;
    if (!TKalenderDatei::Lesen(P.DortText, f)) {
        B.Meldungen.push_back("„" + T(P.Href) + "“ vom Server ist kein lesbarer Termin (Zeile "
            + std::to_string(f.Zeile) + ": " + f.Grund + "); die eigene Fassung bleibt.");
        Vollstaendig = false;
        return true;
    }
    if (P.Status)
        if (const auto basis = BasisLesen(StatusDatei, P.Datei, P.Status->Inhalt))
            if (const auto z = ::Zusammenfuehren(*basis, hier, P.DortText))
                return Mischen(P, *z, v, Runde);
    const std::string uid = NeueUid();
    const std::string kopieName = TTerminSpeicher::DateinameFuer(uid);
    const std::string kopie = Konfliktkopie(hier, uid).value_or(hier);
    const TSchreibergebnis k = S.DateiSchreiben(A.Sammlung, kopieName, kopie, std::nullopt);
    if (!k.Ok) {
        B.Meldungen.push_back(k.Meldung);
        Vollstaendig = false;
        return true;
    }
    const TSchreibergebnis r = S.DateiSchreiben(A.Sammlung, P.Datei, P.DortText, v);
    if (!r.Ok) {
        S.DateiLoeschen(A.Sammlung, kopieName, k.Version); // the local file changed again: decide next time
        Vollstaendig = false;
        return true;
    }
    Festhalten(P, P.DortEtag, r.Version, P.DortText, P.DortInhalt);
    Kopien.push_back(kopieName);
    ++B.Geholt;
    B.Konflikte.push_back("„" + Titel(P.DortText) + "“ wurde hier und auf dem Server geändert: die Fassung des Servers "
        + "gilt, die eigene bleibt als „" + std::string(KonfliktVorsilbe) + Titel(hier) + "“ erhalten.");
    Erledigt();
    return true;
}

// The merged item goes into the local file (if it is still the one read),
// the copies of instances changed differently on both sides beside it, and
// then to the server (If-Match: a server changed meanwhile gives 412, and
// the item is merged again).
bool TLauf::Mischen(TPosten& P, const TZusammenfuehrung& Z, const TVersion& Gelesen, int Runde)
{
    if (Z.Kopien.empty() && InhaltsSchluessel(Z.Text) == P.DortInhalt)
        return Herunterladen(P); // the own changes were the server's already
    std::vector<std::pair<std::string, TVersion>> kopien;
    const auto zurueck = [&] {
        for (const auto& [name, version] : kopien)
            S.DateiLoeschen(A.Sammlung, name, version);
        Vollstaendig = false;
        return true;
    };
    for (const std::string& kopie : Z.Kopien) {
        TLesefehler f;
        const auto datei = TKalenderDatei::Lesen(kopie, f);
        if (!datei || datei->Uids().empty())
            return zurueck();
        const std::string name = TTerminSpeicher::DateinameFuer(datei->Uids().front());
        const TSchreibergebnis k = S.DateiSchreiben(A.Sammlung, name, kopie, std::nullopt);
        if (!k.Ok) {
            B.Meldungen.push_back(k.Meldung);
            return zurueck();
        }
        kopien.emplace_back(name, k.Version);
    }
    const TSchreibergebnis r = S.DateiSchreiben(A.Sammlung, P.Datei, Z.Text, Gelesen);
    if (!r.Ok)
        return zurueck(); // the local file changed again: decided at the next run
    for (std::size_t i = 0; i < kopien.size(); ++i) {
        Kopien.push_back(kopien[i].first);
        B.Konflikte.push_back("„" + Z.DortTitel[i] + "“ wurde hier und auf dem Server geändert: die Fassung des "
            + "Servers gilt, die eigene bleibt als „" + std::string(KonfliktVorsilbe) + Z.KopieTitel[i] + "“ erhalten.");
    }
    ++B.Geholt;
    P.HierVersion = r.Version;
    return Hochladen(P, Runde);
}

void TLauf::Festhalten(
    const TPosten& P, const std::string& Etag, const TVersion& Version, std::string_view Text, std::string Inhalt)
{
    if (Inhalt.empty())
        Inhalt = InhaltsSchluessel(Text);
    Neu.Eintraege[P.Datei] = { P.Datei, T(P.Href), Etag, Version, Inhalt };
    if (!Inhalt.empty())
        BasisSchreiben(StatusDatei, P.Datei, Text);
}

void TLauf::Vergessen(const std::string& Datei)
{
    Neu.Eintraege.erase(Datei);
    BasisEntfernen(StatusDatei, Datei);
}

// Local files written anew with the same content (another program saved
// them unchanged, or reordered their lines): no change, their new version is
// recorded.
void TLauf::HierNurBytes()
{
    for (auto& [datei, p] : Posten) {
        if (!p.Status || !p.Hier || p.HierVersion == p.Status->Version || p.Status->Inhalt.empty()
            || Unlesbar.count(datei))
            continue;
        std::string text, m;
        TVersion v;
        if (S.DateiLesen(A.Sammlung, datei, text, v, m) && v == p.HierVersion
            && InhaltsSchluessel(text) == p.Status->Inhalt) {
            p.HierGleich = true;
            Neu.Eintraege[datei].Version = v;
        }
    }
}

void TLauf::StatusSichern(bool Ende)
{
    AktionenGesichert = Aktionen;
    SeitGesichert.start();
    TSyncStatus s = Neu;
    if (!Ende)
        s.Token = Alt.Token;
    std::string m;
    if (StatusVerloren || (StandDerDatei && s == *StandDerDatei) || StatusSchreiben(StatusDatei, s, m))
        return; // (a run that changed nothing leaves the file as it is)
    B.Meldungen.push_back(m + " Der Abgleich hält an, damit der nächste nicht Konflikte sieht, wo keine sind.");
    StatusVerloren = true;
    Vollstaendig = false;
}

} // namespace

TSyncBericht SammlungSynchronisieren(
    TDavKlient& Klient, TTerminSpeicher& Speicher, const TSyncAuftrag& Auftrag, const std::atomic<bool>* Abbrechen)
{
    TSyncBericht b;
    TLauf(Klient, Speicher, Auftrag, b, Abbrechen).Laufen();
    return b;
}
