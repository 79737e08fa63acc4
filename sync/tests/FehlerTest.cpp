// Faults of a server or of the way to it, each answered by a server of the
// test's own (FehlServer.py, one fault per path): a clear German message,
// the run reported as failed, and the local folder and the sync status left
// as they were.
#include "CalDavKonto.h"
#include "CalDavServer.h"
#include "KontoSync.h"
#include "SammlungsSync.h"
#include "SyncStatus.h"
#include "TerminSpeicher.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QSslCertificate>
#include <QTimer>
#include <array>
#include <fstream>
#include <gtest/gtest.h>

namespace fs = std::filesystem;
using namespace std::chrono;

namespace {

struct TFehler {
    const char* Pfad;
    const char* Meldung; // a part of the one message the run gives
};
// clang-format off
constexpr std::array<TFehler, 11> Fehler {{
    { "/fehler500/",      "antwortete mit HTTP 500" },
    { "/kaputt/",         "kein gültiges XML" },
    { "/schleife/",       "mehr als 5-mal um" },
    { "/anderes-schema/", "anderes Protokoll" },
    { "/abbruch/",        "brach mittendrin ab" },
    { "/stumm/",          "antwortet nicht" },
    { "/riesig/",         "ist größer als 1 MB" },
    // Endless, and a trickle of a line every 0.2 s that never ends: the cap, the deadline (4 s here).
    { "/endlos/",         "ist größer als 1 MB" },
    { "/troepfelnd.ics",  "brauchte für die Antwort länger als 4 s" },
    // An ETag with CR LF and a header line after it, which the next request would carry.
    { "/crlf/",           "ein ETag mit Steuerzeichen (etwa einem Zeilenumbruch); so etwas geht in keine Anfrage" },
    // The calendar deleted on the server: what to do, and nothing here changes.
    { "/geloescht/",      "gibt es auf dem Server nicht mehr (HTTP 404; dort gelöscht oder umbenannt). Die Termine der "
                          "Sammlung „termine“ bleiben hier, wie sie sind. Um wieder abzugleichen: das Konto entfernen" },
}};
// clang-format on

TEST(SyncFehler, KlareMeldungUndNichtsVeraendert)
{
    std::string m;
    const auto server = TCalDavServer::Starten("fehler", m);
    ASSERT_TRUE(server) << m;
    const fs::path ordner = server->Ordner / "geraet";
    TTerminSpeicher s({ ordner / "termine", ordner / "index" });
    ASSERT_TRUE(s.SammlungAnlegen({ "termine", "Termine", "" }, m)) << m;
    for (const char* titel : { "Zahnarzt", "Elternabend" }) {
        TTerminDaten d;
        d.Titel = titel;
        d.Beginn = sys_days(year(2026) / December / 3) + hours(9);
        d.Ende = d.Beginn + hours(1);
        ASSERT_TRUE(s.Neu(d, "termine").Ok);
    }
    const auto vorher = s.Dateien("termine");
    for (const TFehler& f : Fehler) {
        TZugang z { server->Adresse, "anna", "geheim", false, {}, 1500, 1024 * 1024, 4000 };
        TDavKlient k(z);
        const fs::path status = ordner / "state" / "termine.json";
        const TSyncBericht b = SammlungSynchronisieren(
            k, s, { server->Adresse.resolved(QUrl(QString::fromUtf8(f.Pfad))), "termine", status, 100 });
        EXPECT_FALSE(b.Ok) << f.Pfad;
        ASSERT_EQ(b.Meldungen.size(), 1u) << f.Pfad;
        EXPECT_NE(b.Meldungen[0].find(f.Meldung), std::string::npos) << f.Pfad << ": " << b.Meldungen[0];
        s.Aktualisieren();
        const auto nachher = s.Dateien("termine");
        ASSERT_EQ(nachher.size(), vorher.size()) << f.Pfad;
        for (std::size_t i = 0; i < vorher.size(); ++i)
            EXPECT_TRUE(nachher[i].Datei == vorher[i].Datei && nachher[i].Version == vorher[i].Version) << f.Pfad;
        EXPECT_FALSE(fs::exists(status)) << f.Pfad << ": no status from a run that learnt nothing";
    }
}

// A calendar deleted on the server is told once, with what to do: later runs
// of the account give its report SchonGemeldet and no message; a failure of
// another kind does not make it forget; a run of the collection that goes
// through does, so that a second deletion is told again. Nothing here changes.
TEST(SyncFehler, GeloeschterKalenderEinmalGemeldet)
{
    std::string m;
    const auto server = TCalDavServer::Starten("fehler", m);
    ASSERT_TRUE(server) << m;
    const fs::path ordner = server->Ordner / "geraet";
    ::setenv("XDG_STATE_HOME", (ordner / "state").c_str(), 1);
    const TSpeicherOrte orte { ordner / "termine", ordner / "index" };
    {
        TTerminSpeicher s(orte);
        ASSERT_TRUE(s.SammlungAnlegen({ "termine", "Termine", "" }, m)) << m;
        TTerminDaten d;
        d.Titel = "Zahnarzt";
        d.Beginn = sys_days(year(2026) / December / 3) + hours(9);
        d.Ende = d.Beginn + hours(1);
        ASSERT_TRUE(s.Neu(d, "termine").Ok);
    }
    struct TSchritt {
        const char* Pfad;
        bool Ok, Weg, SchonGemeldet;
        const char* Meldung; // a part of the one message; empty: none
    };
    // clang-format off
    constexpr std::array<TSchritt, 7> Schritte {{
        { "/geloescht/", false, true,  false, "gibt es auf dem Server nicht mehr (HTTP 404" },
        { "/geloescht/", false, true,  true,  "" },
        { "/fehler500/", false, false, false, "antwortete mit HTTP 500" },
        { "/geloescht/", false, true,  true,  "" }, // another failure between: still told
        { "/ohne-sync/", true,  false, false, "" }, // there again and synced
        { "/geloescht/", false, true,  false, "gibt es auf dem Server nicht mehr (HTTP 404" },
        { "/geloescht/", false, true,  true,  "" },
    }};
    // clang-format on
    int nr = 0;
    for (const TSchritt& f : Schritte) {
        SCOPED_TRACE(std::to_string(++nr) + " " + f.Pfad);
        std::vector<std::string> vorher;
        {
            TTerminSpeicher s(orte);
            s.Aktualisieren();
            for (const TDateiStand& d : s.Dateien("termine"))
                vorher.push_back(d.Datei);
        }
        const TZugang z { server->Adresse, "anna", "geheim", false, {}, 1500, 1024 * 1024, 4000 };
        const std::vector<TSyncBericht> r = KontoSynchronisieren(z, orte,
            { { server->Adresse.resolved(QUrl(QString::fromUtf8(f.Pfad))), "termine", ordner / "termine.json", 100 } });
        ASSERT_EQ(r.size(), 1u);
        EXPECT_EQ(r[0].Ok, f.Ok);
        EXPECT_EQ(r[0].KalenderWeg, f.Weg);
        EXPECT_EQ(r[0].SchonGemeldet, f.SchonGemeldet);
        if (*f.Meldung == '\0') {
            EXPECT_TRUE(r[0].Meldungen.empty()) << r[0].Meldungen.front();
        } else {
            ASSERT_EQ(r[0].Meldungen.size(), 1u);
            EXPECT_NE(r[0].Meldungen[0].find(f.Meldung), std::string::npos) << r[0].Meldungen[0];
        }
        if (f.Weg) {
            TTerminSpeicher s(orte);
            s.Aktualisieren();
            std::vector<std::string> nachher;
            for (const TDateiStand& d : s.Dateien("termine"))
                nachher.push_back(d.Datei);
            EXPECT_EQ(nachher, vorher) << "the collection's appointments stay";
        }
    }
}

// A server that refuses sync-collection (403) is not asked again for a day:
// the next run lists by PROPFIND at once; after the day it is asked again.
TEST(SyncFehler, VerweigertesSyncCollectionEinenTagGemerkt)
{
    std::string m;
    const auto server = TCalDavServer::Starten("fehler", m);
    ASSERT_TRUE(server) << m;
    const fs::path ordner = server->Ordner / "geraet";
    TTerminSpeicher s({ ordner / "termine", ordner / "index" });
    ASSERT_TRUE(s.SammlungAnlegen({ "termine", "Termine", "" }, m)) << m;
    const fs::path status = ordner / "state" / "termine.json";
    const TSyncAuftrag auftrag { server->Adresse.resolved(QUrl(QStringLiteral("/ohne-sync/"))), "termine", status, 100 };
    const auto lauf = [&] {
        TDavKlient k({ server->Adresse, "anna", "geheim", false, {}, 5000 });
        const TSyncBericht b = SammlungSynchronisieren(k, s, auftrag);
        EXPECT_TRUE(b.Ok);
        for (const std::string& x : b.Meldungen)
            ADD_FAILURE() << x;
        return std::make_pair(server->Anfragen("REPORT"), server->Anfragen("PROPFIND"));
    };
    EXPECT_EQ(lauf(), std::make_pair(2, 1)); // sync-collection refused, PROPFIND, one multiget
    EXPECT_EQ(s.Dateien("termine").size(), 1u);
    EXPECT_EQ(lauf(), std::make_pair(2, 2)) << "not asked again: PROPFIND at once, nothing to fetch";
    TSyncStatus st;
    ASSERT_TRUE(StatusLesen(status, st, m)) << m;
    EXPECT_GT(st.OhneSyncCollectionBis, QDateTime::currentSecsSinceEpoch() + 23 * 3600);
    st.OhneSyncCollectionBis = QDateTime::currentSecsSinceEpoch() - 1; // a day later
    ASSERT_TRUE(StatusSchreiben(status, st, m)) << m;
    EXPECT_EQ(lauf(), std::make_pair(3, 3)) << "asked again after the day";
}

// A server that asked for the password with Basic once gets it with the
// first request of every later run: no 401 first. A wrong password forgets
// that again.
TEST(SyncFehler, PasswortGleichMitDerErstenAnfrage)
{
    std::string m;
    const auto server = TCalDavServer::Starten("fehler", m);
    ASSERT_TRUE(server) << m;
    const fs::path ordner = server->Ordner / "geraet";
    ::setenv("XDG_STATE_HOME", (ordner / "state").c_str(), 1);
    const TSpeicherOrte orte { ordner / "termine", ordner / "index" };
    {
        TTerminSpeicher s(orte);
        ASSERT_TRUE(s.SammlungAnlegen({ "termine", "Termine", "" }, m)) << m;
    }
    const std::vector<TSyncAuftrag> auftraege {
        { server->Adresse.resolved(QUrl(QStringLiteral("/mit-anmeldung/"))), "termine", ordner / "termine.json", 100 }
    };
    const auto abgewiesen = [&] {
        std::ifstream log(server->Ordner / "server.log");
        int n = 0;
        for (std::string z; std::getline(log, z);)
            n += z.ends_with("\" 401") ? 1 : 0;
        return n;
    };
    struct TFall {
        const char* Passwort;
        bool Ok;
        int NeueAbweisungen; // 401 answers in this run
    };
    // clang-format off
    constexpr std::array<TFall, 5> faelle {{
        { "geheim", true,  1 }, // asked once, then Qt keeps the password for the run
        { "geheim", true,  0 }, // with the first request
        { "falsch", false, 2 }, // sent at once, refused, refused again: wrong
        { "geheim", true,  1 }, // forgotten with the wrong one: asked first again
        { "geheim", true,  0 },
    }};
    // clang-format on
    for (const TFall& f : faelle) {
        const int vorher = abgewiesen();
        const std::vector<TSyncBericht> b = KontoSynchronisieren(
            { server->Adresse, "anna", QString::fromUtf8(f.Passwort), false, {}, 5000 }, orte, auftraege);
        ASSERT_EQ(b.size(), 1u);
        EXPECT_EQ(b[0].Ok, f.Ok) << f.Passwort;
        EXPECT_EQ(abgewiesen() - vorher, f.NeueAbweisungen) << f.Passwort << " (run " << (&f - faelle.data()) << ")";
    }
}

// A run has a deadline in all, besides each request's: a server that
// trickles its answer slower than any idle timeout notices ends the run at
// that deadline (2 s here, an hour by default), and a later run goes again.
TEST(SyncFehler, LaufEndetNachSeinerFrist)
{
    std::string m;
    const auto server = TCalDavServer::Starten("fehler", m);
    ASSERT_TRUE(server) << m;
    const fs::path ordner = server->Ordner / "geraet";
    const TSpeicherOrte orte { ordner / "termine", ordner / "index" };
    {
        TTerminSpeicher s(orte);
        ASSERT_TRUE(s.SammlungAnlegen({ "termine", "Termine", "" }, m)) << m;
    }
    const TSyncAuftrag auftrag { server->Adresse.resolved(QUrl(QStringLiteral("/troepfelnd.ics"))), "termine",
        ordner / "termine.json", 100 };
    const TZugang zugang { server->Adresse, "anna", "geheim", false, {}, 60'000, MaxAntwortBytes, 60'000 };
    QElapsedTimer uhr;
    uhr.start();
    const std::vector<TSyncBericht> b = KontoSynchronisieren(zugang, orte, { auftrag, auftrag }, nullptr, 0, {}, 2000);
    EXPECT_LT(uhr.elapsed(), 30'000) << "ended by the run's deadline, not by the request's of a minute";
    ASSERT_EQ(b.size(), 2u);
    for (const TSyncBericht& r : b) {
        EXPECT_FALSE(r.Ok);
        ASSERT_EQ(r.Meldungen.size(), 1u);
        EXPECT_EQ(r.Meldungen[0], "Der Abgleich dauerte länger als 2 s und hält an; der nächste setzt dort fort.");
    }
}

// A value with a line break never reaches a request's header: the request is
// refused before anything is sent, with a German message.
TEST(SyncFehler, KeinZeilenumbruchInKopfzeilen)
{
    std::string m;
    const auto server = TCalDavServer::Starten("fehler", m);
    ASSERT_TRUE(server) << m;
    TDavKlient k({ server->Adresse, "anna", "geheim", false, {}, 5000 });
    const QUrl url = server->Adresse.resolved(QUrl(QStringLiteral("/crlf/a.ics")));
    for (const QByteArray& etag : { QByteArray("\"e1\"\r\nX-Eingeschleust: ja"), QByteArray("\"e1\"\n"),
             QByteArray("\"e\x01\"") }) {
        const THttpAntwort a = k.Anfrage("PUT", url, "BEGIN:VCALENDAR", { { "If-Match", etag } });
        EXPECT_EQ(a.Status, 0) << etag.toStdString();
        EXPECT_TRUE(a.Fehler.contains(QStringLiteral("„If-Match“ enthält Steuerzeichen"))) << a.Fehler.toStdString();
    }
    const int puts = server->Anfragen("PUT");
    EXPECT_EQ(k.Anfrage("PUT", url, "BEGIN:VCALENDAR", { { "If-Match", "\"e1\"" } }).Status, 201);
    EXPECT_EQ(puts, 0) << "the refused ones never went out";
    EXPECT_EQ(server->Anfragen("PUT"), 1);
}

// Every failure of the network in German, naming the host; never Qt's
// English text (once: "brach ab (Connection closed)").
TEST(SyncFehler, NetzfehlerAufDeutsch)
{
    struct TFall {
        QNetworkReply::NetworkError Fehler;
        const char* Meldung;
    };
    // clang-format off
    const std::array<TFall, 9> faelle {{
        { QNetworkReply::ConnectionRefusedError,       "nicht erreichbar (Verbindung abgelehnt)" },
        { QNetworkReply::RemoteHostClosedError,        "hat die Verbindung geschlossen, bevor die Antwort vollständig war" },
        { QNetworkReply::HostNotFoundError,            "ist unbekannt" },
        { QNetworkReply::TimeoutError,                 "antwortet nicht (Zeitüberschreitung)" },
        { QNetworkReply::SslHandshakeFailedError,      "verschlüsselte Verbindung" },
        { QNetworkReply::TemporaryNetworkFailureError, "Das Netz ist gerade nicht verfügbar" },
        { QNetworkReply::ProxyConnectionRefusedError,  "Der Proxy auf dem Weg" },
        { QNetworkReply::ProtocolFailure,              "kein gültiges HTTP" },
        { QNetworkReply::UnknownNetworkError,          "brach ab (Netzfehler 99)" },
    }};
    // clang-format on
    for (const TFall& f : faelle) {
        const QString m = NetzMeldung(f.Fehler, QStringLiteral("dav.example.org"));
        EXPECT_TRUE(m.contains(QString::fromUtf8(f.Meldung))) << int(f.Fehler) << ": " << m.toStdString();
        EXPECT_TRUE(m.contains(QStringLiteral("„dav.example.org“"))) << m.toStdString();
    }
}

// The password goes only to the account's own host: a redirect to the same
// server under another name ("localhost" for "127.0.0.1", another origin)
// that asks for it gets nothing and a message naming both hosts; a redirect
// within the host gets it.
TEST(SyncFehler, PasswortNurAnDenEigenenHost)
{
    std::string m;
    const auto server = TCalDavServer::Starten("fehler", m);
    ASSERT_TRUE(server) << m;
    struct TFall {
        const char* Pfad;
        int Status;
        const char* Meldung;
    };
    // clang-format off
    constexpr std::array<TFall, 2> Faelle {{
        { "/eigen/", 200, "" },
        { "/fremd/", 401, "fragt nach dem Passwort, das Konto gehört aber zu „127.0.0.1:" },
    }};
    // clang-format on
    for (const TFall& f : Faelle) {
        TDavKlient k({ server->Adresse, "anna", "geheim", false, {}, 5000 });
        const THttpAntwort a = k.Anfrage("GET", server->Adresse.resolved(QUrl(QString::fromUtf8(f.Pfad))));
        EXPECT_EQ(a.Status, f.Status) << f.Pfad << ": " << a.Fehler.toStdString();
        EXPECT_TRUE(a.Fehler.contains(QString::fromUtf8(f.Meldung))) << f.Pfad << ": " << a.Fehler.toStdString();
        EXPECT_EQ(a.Inhalt == "mit Passwort", f.Status == 200) << f.Pfad;
    }
}

// Radicale over TLS with a self-signed certificate made for "localhost" and
// asked for as 127.0.0.1: refused with a message naming the host, also with a
// wrong pinned fingerprint; accepted only with the certificate's own one.
TEST(SyncFehler, FremdesZertifikatNurMitGemerktemFingerabdruck)
{
    std::string m;
    const auto server = TCalDavServer::Starten("radicale-tls", m);
    ASSERT_TRUE(server) << m;
    TZugang z { server->Adresse, server->Benutzer, server->Passwort, false, {}, 5000 };
    TKontoInfo konto;
    QString km;
    {
        TDavKlient k(z);
        EXPECT_FALSE(KontoEntdecken(k, konto, km));
        EXPECT_TRUE(
            km.contains(QStringLiteral("Dem Zertifikat von „127.0.0.1:%1“ wird nicht vertraut").arg(server->Port)))
            << km.toStdString();
    }
    {
        z.Fingerabdruck = QByteArray(64, '0');
        TDavKlient k(z);
        EXPECT_FALSE(KontoEntdecken(k, konto, km));
    }
    const auto zertifikate
        = QSslCertificate::fromPath(QString::fromStdString((server->Ordner / "zertifikat.pem").string()));
    ASSERT_EQ(zertifikate.size(), 1);
    z.Fingerabdruck = zertifikate.first().digest(QCryptographicHash::Sha256).toHex();
    TDavKlient k(z);
    ASSERT_TRUE(KontoEntdecken(k, konto, km)) << km.toStdString();
    ASSERT_EQ(konto.Kalender.size(), 1);
    EXPECT_EQ(konto.Kalender.first().Anzeigename, "Termine");
    const fs::path ordner = server->Ordner / "geraet";
    TTerminSpeicher s({ ordner / "termine", ordner / "index" });
    ASSERT_TRUE(s.SammlungAnlegen({ "termine", "Termine", "" }, m)) << m;
    TTerminDaten d;
    d.Titel = "Zahnarzt";
    d.Beginn = sys_days(year(2026) / December / 3) + hours(9);
    d.Ende = d.Beginn + hours(1);
    ASSERT_TRUE(s.Neu(d, "termine").Ok);
    const TSyncBericht b
        = SammlungSynchronisieren(k, s, { konto.Kalender.first().Url, "termine", ordner / "state.json", 100 });
    EXPECT_TRUE(b.Ok);
    EXPECT_EQ(b.Gesendet, 1);
}

// Stopping a run (the window closes) while the server does not answer: the
// request under way is dropped at once, not after its time limit.
TEST(SyncFehler, AbbrechenWartetNichtAufDenServer)
{
    std::string m;
    const auto server = TCalDavServer::Starten("fehler", m);
    ASSERT_TRUE(server) << m;
    const fs::path ordner = server->Ordner / "geraet";
    {
        TTerminSpeicher s({ ordner / "termine", ordner / "index" });
        ASSERT_TRUE(s.SammlungAnlegen({ "termine", "Termine", "" }, m)) << m;
    }
    TSyncDienst dienst;
    std::vector<TSyncBericht> berichte;
    QEventLoop schleife;
    QObject::connect(&dienst, &TSyncDienst::Fertig, &schleife, [&](const std::vector<TSyncBericht>& B) {
        berichte = B;
        schleife.quit();
    });
    QTimer::singleShot(300, [&] { dienst.Abbrechen(); });
    QTimer::singleShot(20'000, &schleife, &QEventLoop::quit);
    QElapsedTimer uhr;
    uhr.start();
    ASSERT_TRUE(dienst.Starten({ server->Adresse, "anna", "geheim", false, {}, 30'000 },
        { ordner / "termine", ordner / "index" },
        { { server->Adresse.resolved(QUrl(QStringLiteral("/stumm/"))), "termine", ordner / "state.json", 100 } }));
    schleife.exec();
    EXPECT_LT(uhr.elapsed(), 2000);
    ASSERT_EQ(berichte.size(), 1u);
    EXPECT_FALSE(berichte[0].Ok);
    ASSERT_EQ(berichte[0].Meldungen.size(), 1u);
    EXPECT_NE(berichte[0].Meldungen[0].find("abgebrochen"), std::string::npos) << berichte[0].Meldungen[0];
}

} // namespace

int main(int argc, char** argv)
{
    EigeneXdgOrdner();
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
