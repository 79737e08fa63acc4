/*
 * Keeps a local collection of appointment files in step with a calendar feed fetched over HTTP.
 * The address is first normalised and limited to permitted schemes, and can be tried once without
 * writing anything. A refresh then loads the saved status, asks the server with the validators in
 * it, splits the answer by UID and compares each part with the file on disk before it writes or
 * deletes. The status is the shared state between refreshes: it records the version of each file
 * as the feed left it, which is how a file changed here is told apart.
 */
#include "Abo.h"

#include "KalenderDatei.h"
#include "KontoPflege.h"
#include "SyncStatus.h"
#include "TerminSpeicher.h"
#include "Zusammenfuehren.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <map>
#include <memory>
#include <optional>
#include <set>

namespace fs = std::filesystem;

namespace {

// Written into the status file and compared on reading; any other number counts as no status at
// all.
constexpr int Format = 1;

// A file whose version on disk equals the one recorded here is untouched since the last refresh,
// so it may be overwritten or deleted. An empty Url means that no status was found.
struct TAboStand {
    std::string Url; // another address: nothing known
    QByteArray Etag;
    QByteArray GeaendertAm;
    std::map<std::string, TVersion> Dateien; // written by the last refresh
};

QString Q(const fs::path& P)
{
    return QString::fromStdString(P.string());
}

TAboStand StandLesen(const fs::path& Pfad)
{
    TAboStand s;
    QFile f(Q(Pfad));
    // A file that is absent, cannot be opened or exceeds 64 MiB gives the empty status, the same
    // as a first refresh.
    if (!f.open(QIODevice::ReadOnly) || f.size() > 64LL * 1024 * 1024)
        return s;
    const QJsonDocument doc = QJsonDocument::fromJson(f.readAll());
    const QJsonObject o = doc.object();
    if (o.value("format").toInt() != Format || !o.value("dateien").isArray())
        return s; // damaged or unknown: the feed is fetched in full and compared file by file
    TAboStand neu;
    neu.Url = o.value("url").toString().toStdString();
    neu.Etag = o.value("etag").toString().toLatin1();
    neu.GeaendertAm = o.value("geaendert_am").toString().toLatin1();
    for (const QJsonValue& v : o.value("dateien").toArray()) {
        const QJsonObject d = v.toObject();
        bool a = false, b = false, c = false;
        // The numbers are stored as strings because a JSON number held as a double is exact only
        // up to 2^53, about 9.0e15, while a present-day time in nanoseconds is near 1.8e18.
        const TVersion ver { d.value("groesse").toString().toULongLong(&a), d.value("mtime_ns").toString().toLongLong(&b),
            d.value("inode").toString().toULongLong(&c) };
        const std::string name = d.value("datei").toString().toStdString();
        // One bad entry discards the whole status, as s is still empty here. A partial list with
        // its Url set would make the missing files look changed by hand.
        if (!a || !b || !c || name.empty())
            return s;
        neu.Dateien[name] = ver;
    }
    return neu;
}

bool StandSchreiben(const fs::path& Pfad, const TAboStand& S, std::string& Meldung)
{
    std::error_code ec;
    PrivaterOrdner(Pfad.parent_path(), ec);
    QJsonArray dateien;
    for (const auto& [name, v] : S.Dateien)
        dateien.append(QJsonObject { { "datei", QString::fromStdString(name) },
            { "groesse", QString::number(v.Groesse) }, { "mtime_ns", QString::number(v.MtimeNs) },
            { "inode", QString::number(v.Inode) } });
    const QJsonObject o { { "format", Format }, { "url", QString::fromStdString(S.Url) },
        { "etag", QString::fromLatin1(S.Etag) }, { "geaendert_am", QString::fromLatin1(S.GeaendertAm) },
        { "dateien", dateien } };
    // QSaveFile replaces the target only at commit, so a failed write leaves the previous status
    // in place.
    QSaveFile f(Q(Pfad));
    if (!f.open(QIODevice::WriteOnly) || !f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)
        || f.write(QJsonDocument(o).toJson()) < 0 || !f.commit()) {
        Meldung = "Der Stand des Abonnements „" + Pfad.string()
            + "“ kann nicht geschrieben werden: " + f.errorString().toStdString() + ".";
        return false;
    }
    return true;
}

// Fills Fehler for a failed answer that has none, so callers can pass it on as it is; 304 is left
// without one because it is a valid reply to the validators.
THttpAntwort Holen(
    const QUrl& Adresse, int ZeitlimitMs, int FristMs, const TAboStand* Stand, const std::atomic<bool>* Abbrechen)
{
    TZugang z;
    z.Adresse = Adresse; // no user, no password: a feed is public
    z.ZeitlimitMs = ZeitlimitMs;
    z.FristMs = FristMs;
    z.MaxAntwort = AboMaxBytes;
    TDavKlient k(z);
    k.AbbruchSetzen(Abbrechen);
    TKopfzeilen kopf { { "Accept", "text/calendar, */*;q=0.5" } };
    // Validators belong to one address. Sent to another, they could bring a 304 that keeps the old
    // feed's appointments. AboAbrufen stores the Url in the same fully encoded form.
    if (Stand && Stand->Url == Adresse.toString(QUrl::FullyEncoded).toStdString()) {
        if (!Stand->Etag.isEmpty())
            kopf.append(qMakePair(QByteArray("If-None-Match"), Stand->Etag));
        if (!Stand->GeaendertAm.isEmpty())
            kopf.append(qMakePair(QByteArray("If-Modified-Since"), Stand->GeaendertAm));
    }
    THttpAntwort a = k.Anfrage("GET", Adresse, {}, kopf);
    if (!a.Ok() && a.Status != 304 && a.Fehler.isEmpty())
        a.Fehler = TDavKlient::Meldung(a, Adresse);
    return a;
}

QString Kalendername(const QByteArray& Text)
{
    const std::optional<std::string> name = KalenderName(std::string_view(Text.constData(), std::size_t(Text.size())));
    return name ? QString::fromStdString(*name).trimmed() : QString();
}

// The same appointment: the same bytes, or the same content in other bytes
// (a feed that stamps every answer with a new DTSTAMP, reorders or refolds).
bool Gleich(const std::string& Hier, const std::string& Feed)
{
    if (Hier == Feed)
        return true;
    // A local text that has no normal form is never equal, so two unreadable texts do not pass as
    // the same appointment.
    const auto hier = NormalerInhalt(Hier);
    return hier && hier == NormalerInhalt(Feed);
}

} // namespace

// Returns an empty QUrl and sets Meldung when the input is refused.
QUrl AboAdresse(const QString& Eingabe, QString& Meldung)
{
    QUrl u(MitSchema(Eingabe), QUrl::StrictMode); // a bare host: https://
    const QString schema = u.scheme().toLower();
    if (schema == QLatin1String("webcal") || schema == QLatin1String("webcals"))
        u.setScheme(QStringLiteral("https"));
    if (!u.isValid() || u.host().isEmpty()
        || (u.scheme() != QLatin1String("https") && u.scheme() != QLatin1String("http"))) {
        Meldung = QStringLiteral("„%1“ ist keine Adresse eines Kalenders (https://… oder webcal://…).").arg(Eingabe);
        return {};
    }
    // Comes before the http test, whose message repeats the input as typed.
    if (!u.password().isEmpty()) {
        Meldung = QStringLiteral("„%1“ enthält ein Passwort; Kalender schreibt keines in eine Datei.")
                      .arg(u.toDisplayString(QUrl::RemovePassword));
        return {};
    }
    const QString host = u.host().toLower();
    if (u.scheme() == QLatin1String("http") && host != QLatin1String("localhost") && host != QLatin1String("127.0.0.1")
        && host != QLatin1String("::1")) {
        Meldung = QStringLiteral("„%1“ ist unverschlüsselt (http://); Abonnements gehen nur über https:// oder "
                                 "webcal://, http:// nur auf diesem Rechner.")
                      .arg(Eingabe);
        return {};
    }
    return u;
}

fs::path AboStatusPfad(const std::string& Ordner)
{
    return StatusPfad(Ordner).parent_path() / "abo" / (StatusName(Ordner) + ".json");
}

// Passes no status, so no validators are sent and the whole feed comes back. Name is empty if the
// feed carries none.
bool AboPruefen(const QUrl& Adresse, QString& Name, QString& Meldung, int ZeitlimitMs, int FristMs)
{
    const THttpAntwort a = Holen(Adresse, ZeitlimitMs, FristMs, nullptr, nullptr);
    if (!a.Ok()) {
        Meldung = a.Fehler;
        return false;
    }
    TLesefehler f;
    std::vector<TLesefehler> einzeln;
    if (!TKalenderDatei::LesenTolerant(a.Inhalt.toStdString(), f, &einzeln)) {
        Meldung = QStringLiteral("„%1“ liefert keinen lesbaren Kalender (Zeile %2: %3).")
                      .arg(Adresse.toDisplayString())
                      .arg(f.Zeile)
                      .arg(QString::fromStdString(f.Grund));
        return false;
    }
    Name = Kalendername(a.Inhalt);
    return true;
}

TAboBericht AboAbrufen(
    const TAbo& Abo, TTerminSpeicher& S, fs::path StatusDatei, int ZeitlimitMs, const std::atomic<bool>* Abbrechen,
    int FristMs)
{
    TAboBericht b;
    b.Sammlung = Abo.Ordner;
    if (StatusDatei.empty())
        StatusDatei = AboStatusPfad(Abo.Ordner);
    const TAboStand alt = StandLesen(StatusDatei);
    const THttpAntwort a = Holen(Abo.Adresse, ZeitlimitMs, FristMs, &alt, Abbrechen);
    // The saved status stays valid as it is. The files are not looked at, so a change made here
    // goes unnoticed until the feed sends a full answer.
    if (a.Status == 304) {
        b.Ok = b.Unveraendert = true;
        return b;
    }
    if (!a.Ok()) {
        b.Meldungen.push_back("Abonnement „" + Abo.Name.toStdString() + "“: " + a.Fehler.toStdString());
        return b;
    }
    TLesefehler f;
    std::vector<TLesefehler> einzeln;
    const auto datei = TKalenderDatei::LesenTolerant(a.Inhalt.toStdString(), f, &einzeln);
    // Leaves before the store is touched: an error page sent with status 200 must not look like a
    // feed from which every event has gone.
    if (!datei) {
        b.Meldungen.push_back("Abonnement „" + Abo.Name.toStdString() + "“: „" + Abo.Adresse.toDisplayString().toStdString()
            + "“ liefert keinen lesbaren Kalender (Zeile " + std::to_string(f.Zeile) + ": " + f.Grund
            + "); die Termine bleiben, wie sie sind.");
        return b;
    }
    b.Unlesbar = static_cast<int>(einzeln.size());
    S.Aktualisieren(true);
    std::map<std::string, TVersion> hier;
    for (const TDateiStand& d : S.Dateien(Abo.Ordner))
        hier[d.Datei] = d.Version;

    // Built afresh. A file left alone as foreign is not entered, so while the feed still has it
    // with other content, later refreshes treat it as foreign too.
    TAboStand neu;
    neu.Url = Abo.Adresse.toString(QUrl::FullyEncoded).toStdString();
    neu.Etag = a.Etag;
    neu.GeaendertAm = a.GeaendertAm;
    bool vollstaendig = true;
    const auto fremd = [&](const std::string& Name) {
        b.Meldungen.push_back("Abonnement „" + Abo.Name.toStdString() + "“: „" + Abo.Ordner + "/" + Name
            + "“ wurde hier geändert oder nicht vom Abonnement geschrieben und bleibt, wie es ist.");
    };
    std::vector<TDateiAuftrag> auftraege;
    // Runs parallel to auftraege: entry i tells whether job i creates a file or replaces one.
    std::vector<bool> neuDa;
    std::set<std::string> feedNamen;
    for (const std::string& uid : datei->Uids()) {
        const auto eigene = datei->NurUid(uid);
        if (!eigene)
            continue;
        const std::string name = TTerminSpeicher::DateinameFuer(uid);
        // Entered before any conflict check, so that a file kept as foreign is not taken for one
        // gone from the feed further down.
        feedNamen.insert(name);
        const std::string text = eigene->Text();
        const auto h = hier.find(name);
        const auto w = alt.Dateien.find(name);
        // Only the disk is asked, not the old status: a file deleted here is written again.
        if (h == hier.end()) {
            auftraege.push_back({ name, text, std::nullopt });
            neuDa.push_back(true);
            continue;
        }
        std::string jetzt, m;
        TVersion v;
        const bool gelesen = S.DateiLesen(Abo.Ordner, name, jetzt, v, m);
        if (gelesen && Gleich(jetzt, text)) {
            neu.Dateien[name] = v; // as the feed has it, whoever wrote it
            continue;
        }
        // Without a status (first refresh, or it was lost) the feed wins in this read-only collection;
        // with one, a file changed since the last refresh stays.
        const bool ohneStand = alt.Url.empty();
        // Foreign if it cannot be read, if it changed between the scan and this read, or if the
        // old status lacks it or has another version. Recorded with 500 bytes and now 520, it
        // stays, even if the feed changed the event too.
        if (!gelesen || !(v == h->second) || (!ohneStand && (w == alt.Dateien.end() || !(w->second == h->second)))) {
            fremd(name);
            vollstaendig = false;
            continue;
        }
        auftraege.push_back({ name, text, v });
        neuDa.push_back(false);
    }
    const std::vector<TSchreibergebnis> ergebnisse = S.DateienSchreiben(Abo.Ordner, auftraege);
    for (std::size_t i = 0; i < ergebnisse.size(); ++i) {
        const TSchreibergebnis& r = ergebnisse[i];
        if (!r.Ok) {
            b.Meldungen.push_back(r.Meldung);
            vollstaendig = false;
            continue;
        }
        neu.Dateien[auftraege[i].Datei] = r.Version;
        ++(neuDa[i] ? b.Neu : b.Geaendert);
    }
    // Events gone from the feed: their files go, if they are still what the last refresh wrote.
    for (const auto& [name, version] : hier) {
        if (feedNamen.count(name))
            continue;
        const auto w = alt.Dateien.find(name);
        // Without a status alt.Dateien is empty, so a first refresh deletes nothing.
        if (w == alt.Dateien.end() || !(w->second == version)) {
            // Reported only while the old status knows the file; the new one omits it, so later
            // refreshes pass over it silently.
            if (w != alt.Dateien.end())
                fremd(name);
            continue;
        }
        const TSchreibergebnis r = S.DateiLoeschen(Abo.Ordner, name, version);
        if (r.Ok)
            ++b.Geloescht;
        else {
            b.Meldungen.push_back(r.Meldung);
            vollstaendig = false;
            // Keeps the file known as the feed's own, so the next refresh can try the deletion
            // again.
            neu.Dateien[name] = version;
        }
    }
    // Counts only what reached the disk: a refresh that met nothing but a conflict over an event
    // still in the feed has Unveraendert true and Ok false.
    b.Unveraendert = b.Neu + b.Geaendert + b.Geloescht == 0;
    // With the validators kept, an unchanged feed would answer 304 and the files left open would
    // not be looked at again.
    if (!vollstaendig) {
        neu.Etag.clear(); // the next refresh fetches in full and tries again
        neu.GeaendertAm.clear();
    }
    std::string m;
    // Saved last, since it records the versions that the writes returned.
    if (!StandSchreiben(StatusDatei, neu, m)) {
        b.Meldungen.push_back(m);
        vollstaendig = false;
    }
    b.Ok = vollstaendig;
    return b;
}
