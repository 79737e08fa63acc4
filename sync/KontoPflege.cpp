/*
 * Adds and removes accounts and subscriptions as steps that depend on each other: store
 * collections, the sync's status files and konten.ini. Adding makes the collections first and
 * writes konten.ini last, with a local undo for each failure on the way. Removing goes the other
 * way round: konten.ini is written first, from a copy, and only then do status files and
 * collections go. So a failure midway may leave a collection without an account. The small
 * functions before them turn typed text into a checked address and an account into what a sync run
 * takes.
 */
#include "KontoPflege.h"

#include "KontoSync.h"
#include "SyncStatus.h"
#include "TerminSpeicher.h"

#include <algorithm>
#include <filesystem>
#include <string>

namespace {

// Turns the bool of KontenSchreiben into a text: empty means written. The callers test only
// isEmpty(), so a failed write has to come with a Meldung that is not empty.
QString Gesichert(const TKonten& Konten, QString& Meldung, QString& Hinweis)
{
    return KontenSchreiben(KontenPfad(), Konten, Meldung, Hinweis) ? QString() : Meldung;
}

// A colour for a new subscription that no collection has yet, so that its
// appointments stand apart; after the palette, it starts again.
std::string FreieFarbe(const TTerminSpeicher& Speicher)
{
    static constexpr const char* Palette[]
        = { "#cc6633", "#8e44ad", "#16a085", "#c0392b", "#2c7fb8", "#7f8c2d", "#d35400", "#6d4c41" };
    const std::vector<TSammlung>& sammlungen = Speicher.Sammlungen();
    for (const char* f : Palette)
        if (std::none_of(sammlungen.begin(), sammlungen.end(), [&](const TSammlung& S) { return S.Farbe == f; }))
            return f;
    // Reached only when all eight colours are in use. With 8 collections, 8 % 8 = 0 gives the
    // first colour again, with 9 the second.
    return Palette[sammlungen.size() % std::size(Palette)];
}

} // namespace

QString KontoStandardName(const QUrl& Adresse, const QString& Benutzer)
{
    const int standard = Adresse.scheme() == QLatin1String("https") ? 443 : 80;
    QString host = Adresse.host();
    if (Adresse.port(standard) != standard)
        host += u':' + QString::number(Adresse.port());
    return Benutzer.isEmpty() ? host : Benutzer + u'@' + host;
}

bool HttpZuAnderemRechner(const QUrl& Adresse)
{
    // QUrl gives an IPv6 host without its brackets, hence "::1" and not "[::1]". Only these three
    // spellings count as this computer; another name for it needs the confirmation too.
    const QString host = Adresse.host().toLower();
    return Adresse.scheme() == QLatin1String("http") && host != QLatin1String("localhost")
        && host != QLatin1String("127.0.0.1") && host != QLatin1String("::1");
}

QString MitSchema(const QString& Text)
{
    QString text = Text.trimmed();
    // The test is for "://" and not for a colon: "localhost:5232" names a port, and without the
    // prefix it would be parsed as a scheme "localhost".
    if (!text.isEmpty() && !text.contains(QLatin1String("://")))
        text.prepend(QLatin1String("https://"));
    return text;
}

QUrl KontoAdresse(const QString& Text, bool HttpBestaetigt, QString& Meldung)
{
    const QString zitat = u'„' + Text + u'“';
    QUrl u(MitSchema(Text), QUrl::StrictMode);
    if (!u.isValid() || u.host().isEmpty()
        || (u.scheme() != QLatin1String("https") && u.scheme() != QLatin1String("http"))) {
        Meldung = zitat + QStringLiteral(" ist keine Adresse eines Servers (https://…)");
        return {};
    }
    // This message leaves out the quoted text on purpose: it would repeat the password on the
    // screen or in a log.
    if (!u.password().isEmpty()) {
        Meldung = QStringLiteral("die Adresse enthält ein Passwort; es gehört in den Schlüsselbund oder "
                                 "--passwort-datei, nicht in die Adresse");
        return {};
    }
    if (HttpZuAnderemRechner(u) && !HttpBestaetigt) {
        Meldung = zitat + QStringLiteral(" ist unverschlüsselt (http://); das geht nur für diesen Rechner, sonst https://");
        return {};
    }
    if (u.path().isEmpty())
        u.setPath(QStringLiteral("/"));
    return u;
}

TZugang KontoZugang(const TKonto& Konto, const QString& Passwort)
{
    TZugang z;
    z.Adresse = Konto.Adresse;
    z.Benutzer = Konto.Benutzer;
    z.Passwort = Passwort;
    z.Fingerabdruck = Konto.Fingerabdruck;
    z.HttpErlaubt = Konto.HttpErlaubt;
    return z;
}

// Keeps the order of Konto.Kalender, which is also the order in which KontoSynchronisieren works
// through them.
std::vector<TSyncAuftrag> KontoAuftraege(const TKonto& Konto)
{
    std::vector<TSyncAuftrag> auftraege;
    for (const TKontoKalender& c : Konto.Kalender)
        auftraege.push_back({ c.Url, c.Ordner, {}, 100 });
    return auftraege;
}

bool KontoAnlegen(TKonten& Konten, TKonto& Konto, const std::vector<TKalenderInfo>& Gewaehlt,
    TTerminSpeicher& Speicher, QString& Meldung, QString& Hinweis)
{
    // Only folders made in this call get in here, so the undo never touches a collection that was
    // there before.
    std::vector<std::string> angelegt;
    const auto zurueck = [&] {
        for (const std::string& o : angelegt) {
            std::string m;
            Speicher.SammlungEntfernen(o, m); // made just now and still empty
        }
        Konto.Kalender.clear();
    };
    // Konto may come from an earlier failed try; without this its old calendars would be saved
    // again beside the new ones.
    Konto.Kalender.clear();
    for (const TKalenderInfo& k : Gewaehlt) {
        std::string ordner, m;
        if (!SammlungFuerKalender(Speicher, k, ordner, m)) {
            Meldung = QString::fromStdString(m);
            zurueck();
            return false;
        }
        angelegt.push_back(ordner);
        StatusEntfernen(StatusPfad(ordner)); // a former account's, in a folder of the same name
        Konto.Kalender.push_back({ ordner, k.Url });
    }
    // Gesichert writes the whole of Konten, so the account must be in it beforehand; pop_back
    // takes exactly this entry out again when the write fails.
    Konten.Konten.push_back(Konto);
    if (!Gesichert(Konten, Meldung, Hinweis).isEmpty()) {
        Konten.Konten.pop_back();
        zurueck();
        return false;
    }
    return true;
}

bool KontoEntfernen(TKonten& Konten, const QString& Name, bool LokalLoeschen, TTerminSpeicher& Speicher,
    TKonto& Entfernt, QString& Meldung, QString& Hinweis)
{
    const TKonto* k = Konten.Konto(Name);
    if (!k) {
        Meldung = QStringLiteral("kein Konto „%1“").arg(Name);
        return false;
    }
    // k points into Konten and is no longer valid once Konten is replaced below, so the account is
    // copied now. The later steps use this copy for their folders.
    Entfernt = *k;
    // The removal is tried on a copy: if konten.ini can't be written, Konten still matches the
    // file.
    TKonten ohne = Konten;
    std::erase_if(ohne.Konten, [&](const TKonto& x) { return x.Name == Name; });
    if (!Gesichert(ohne, Meldung, Hinweis).isEmpty())
        return false;
    Konten = std::move(ohne);
    for (const TKontoKalender& c : Entfernt.Kalender)
        StatusEntfernen(StatusPfad(c.Ordner)); // what the sync knew: without the account, nothing
    if (!LokalLoeschen)
        return true;
    Speicher.Aktualisieren();
    bool ok = true;
    for (const TKontoKalender& c : Entfernt.Kalender) {
        std::string m;
        // A collection that can't be removed because it is already gone is no failure; only one
        // the store still finds is reported. The loop goes on after a failure, so one stubborn
        // folder doesn't keep the others.
        if (!Speicher.SammlungEntfernen(c.Ordner, m) && Speicher.SammlungFinden(c.Ordner)) {
            Meldung += (Meldung.isEmpty() ? QString() : QStringLiteral("\n")) + QString::fromStdString(m);
            ok = false;
        }
    }
    return ok;
}

bool AboAnlegen(TKonten& Konten, TAbo& Abo, TTerminSpeicher& Speicher, TAboBericht& Bericht, QString& Meldung,
    QString& Hinweis)
{
    std::string ordner, m;
    TKalenderInfo info;
    info.Anzeigename = Abo.Name;
    // Brings the store up to date before FreieFarbe looks at which colours are taken.
    Speicher.Aktualisieren(false);
    info.Farbe = QString::fromStdString(FreieFarbe(Speicher));
    if (!SammlungFuerKalender(Speicher, info, ordner, m, true)) {
        Meldung = QString::fromStdString(m);
        return false;
    }
    // Made read-only before anything is written into it.
    TSammlung s;
    // Takes over the entry as it was made, so that the second SammlungAnlegen with the same folder
    // changes only NurLesen and keeps name and colour.
    for (const TSammlung& x : Speicher.Sammlungen())
        if (x.Ordner == ordner)
            s = x;
    s.NurLesen = true;
    // The removal's own message goes into x and is dropped, so Meldung keeps the reason why the
    // subscription failed.
    const auto zurueck = [&] {
        std::string x;
        Speicher.SammlungEntfernen(ordner, x);
        StatusEntfernen(AboStatusPfad(ordner));
    };
    if (!Speicher.SammlungAnlegen(s, m)) {
        Meldung = QString::fromStdString(m);
        zurueck();
        return false;
    }
    Abo.Ordner = ordner;
    StatusEntfernen(AboStatusPfad(ordner)); // a former subscription's, in a folder of the same name
    // The feed is fetched before the subscription is saved: an address that yields nothing usable
    // never gets into konten.ini.
    Bericht = AboAbrufen(Abo, Speicher);
    if (!Bericht.Ok) {
        for (const std::string& x : Bericht.Meldungen)
            Meldung += (Meldung.isEmpty() ? QString() : QStringLiteral("\n")) + QString::fromStdString(x);
        zurueck();
        return false;
    }
    Konten.Abos.push_back(Abo);
    if (!Gesichert(Konten, Meldung, Hinweis).isEmpty()) {
        Konten.Abos.pop_back();
        zurueck();
        return false;
    }
    return true;
}

bool AboEntfernen(TKonten& Konten, const QString& Name, TTerminSpeicher& Speicher, TAbo& Entfernt, QString& Meldung,
    QString& Hinweis)
{
    const TAbo* a = Konten.Abo(Name);
    if (!a) {
        Meldung = QStringLiteral("kein Abonnement „%1“").arg(Name);
        return false;
    }
    Entfernt = *a;
    // As in KontoEntfernen, a copy is written first, so a failed write leaves Konten and the
    // collection as they were. From the assignment on the subscription is gone, even when its
    // folder can't be removed and the result is false.
    TKonten ohne = Konten;
    std::erase_if(ohne.Abos, [&](const TAbo& x) { return x.Name == Name; });
    if (!Gesichert(ohne, Meldung, Hinweis).isEmpty())
        return false;
    Konten = std::move(ohne);
    StatusEntfernen(AboStatusPfad(Entfernt.Ordner));
    Speicher.Aktualisieren();
    std::string m;
    if (!Speicher.SammlungEntfernen(Entfernt.Ordner, m) && Speicher.SammlungFinden(Entfernt.Ordner)) {
        Meldung = QString::fromStdString(m);
        return false;
    }
    return true;
}
