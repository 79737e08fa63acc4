// Two replicas of Kalender (two store folders, as on a laptop and a phone)
// sync one calendar on a real server; the same suite against Radicale 3.1
// (user and password) and Xandikos 0.2 (no authentication). Each test starts
// its own server in a temporary folder.
#include "CalDavKonto.h"
#include "CalDavServer.h"
#include "DavAntwort.h"
#include "DavXml.h"
#include "KontoSync.h"
#include "SammlungsSync.h"
#include "SyncSperre.h"
#include "SyncStatus.h"
#include "TerminSpeicher.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <array>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iostream>

namespace fs = std::filesystem;
using namespace std::chrono;

namespace {

constexpr std::string_view Sammlung = "termine";

// One device: its store and its sync status.
struct TReplik {
    fs::path Ordner;
    std::unique_ptr<TTerminSpeicher> Speicher;
    fs::path Status() const { return Ordner / "state" / "termine.json"; }
};

TInstant Um(int Tag, int Stunde) // December 2026, UTC
{
    return sys_days(year(2026) / December / Tag) + hours(Stunde);
}

class ServerSync : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override
    {
        std::string m;
        Server = TCalDavServer::Starten(GetParam(), m);
        ASSERT_TRUE(Server) << m;
        for (const char* name : { "a", "b" }) {
            TReplik r;
            r.Ordner = Server->Ordner / (std::string("geraet-") + name);
            r.Speicher = std::make_unique<TTerminSpeicher>(TSpeicherOrte { r.Ordner / "termine", r.Ordner / "index" });
            ASSERT_TRUE(r.Speicher->SammlungAnlegen({ std::string(Sammlung), "Termine", "#ff0000" }, m)) << m;
            Repliken.push_back(std::move(r));
        }
    }

    TZugang Zugang(const QString& Passwort = {}) const
    {
        return { Server->Adresse, Server->Benutzer, Passwort.isEmpty() ? Server->Passwort : Passwort, false, {},
            10'000 };
    }

    TSyncBericht Sync(TReplik& R, int Stapel = 100, const QString& Passwort = {})
    {
        TDavKlient k(Zugang(Passwort));
        return SammlungSynchronisieren(k, *R.Speicher, { Server->Kalender, std::string(Sammlung), R.Status(), Stapel });
    }

    // A run the user allowed to delete what the guards hold back.
    TSyncBericht SyncErlaubt(TReplik& R, std::string_view Ordner = Sammlung)
    {
        TDavKlient k(Zugang());
        TSyncAuftrag auftrag { Server->Kalender, std::string(Ordner), R.Ordner / "state" / (std::string(Ordner) + ".json"),
            100 };
        auftrag.LoeschenErlaubt = true;
        return SammlungSynchronisieren(k, *R.Speicher, auftrag);
    }

    // The items of the server's calendar, by PROPFIND.
    int ServerAnzahl()
    {
        TDavKlient k(Zugang());
        const THttpAntwort a = k.Propfind(Server->Kalender, 1, PropfindXml({ { DavNs, "getetag" } }));
        EXPECT_EQ(a.Status, 207);
        TMultistatus ms;
        QString m;
        EXPECT_TRUE(MultistatusLesen(a.Inhalt, ms, m)) << m.toStdString();
        const QString basis = Server->Kalender.path();
        return static_cast<int>(std::count_if(ms.Antworten.begin(), ms.Antworten.end(), [&](const TDavAntwort& R) {
            const QString pfad = Server->Kalender.resolved(QUrl(R.Href)).path();
            return pfad.startsWith(basis) && pfad.size() > basis.size() && pfad.endsWith(QLatin1String(".ics"));
        }));
    }

    // The .ics files of a collection's folder, sorted.
    static std::vector<fs::path> Dateien(const TReplik& R, std::string_view Ordner = Sammlung)
    {
        std::vector<fs::path> d;
        for (const auto& e : fs::directory_iterator(R.Ordner / "termine" / std::string(Ordner)))
            if (e.path().extension() == ".ics")
                d.push_back(e.path());
        std::sort(d.begin(), d.end());
        return d;
    }

    TSyncBericht SyncMit(TReplik& R, const QUrl& Kalender, const std::string& Ordner, bool LoeschenErlaubt = false)
    {
        TDavKlient k(Zugang());
        return SammlungSynchronisieren(
            k, *R.Speicher, { Kalender, Ordner, R.Ordner / "state" / (Ordner + ".json"), 100, LoeschenErlaubt });
    }

    static std::string Neu(
        TReplik& R, const std::string& Titel, int Tag, const std::string& Regel = {}, std::string_view In = Sammlung)
    {
        TTerminDaten d;
        d.Titel = Titel;
        d.Beginn = Um(Tag, 9);
        d.Ende = Um(Tag, 10);
        d.Wiederholung = Regel;
        const TSchreibergebnis r = R.Speicher->Neu(d, In);
        EXPECT_TRUE(r.Ok) << r.Meldung;
        return r.Uid;
    }

    static void Umbenennen(TReplik& R, const std::string& Uid, const std::string& Titel)
    {
        R.Speicher->Aktualisieren();
        std::string m;
        auto e = R.Speicher->Finden(Uid, m);
        ASSERT_TRUE(e) << m;
        e->Daten.Titel = Titel;
        const TSchreibergebnis r = R.Speicher->Aendern(Uid, e->Version, e->Daten);
        ASSERT_TRUE(r.Ok) << r.Meldung;
    }

    static void Loeschen(TReplik& R, const std::string& Uid)
    {
        R.Speicher->Aktualisieren();
        std::string m;
        auto e = R.Speicher->Finden(Uid, m);
        ASSERT_TRUE(e) << m;
        ASSERT_TRUE(R.Speicher->Loeschen(Uid, e->Version).Ok);
    }

    // The titles of every instance in December 2026, sorted.
    static std::vector<std::string> Titel(TReplik& R, std::string_view In = Sammlung)
    {
        R.Speicher->Aktualisieren();
        std::vector<std::string> t;
        for (const TInstanz& i : R.Speicher->Instanzen({ Um(1, 0), Um(31, 23) }, In).Instanzen)
            t.push_back(i.Titel);
        std::sort(t.begin(), t.end());
        return t;
    }

    // Syncs R on the worker thread and kills the server once it has logged Nach more requests of Methode.
    TSyncBericht AbschiessenNach(TReplik& R, const std::string& Methode, int Nach, int Stapel = 100)
    {
        TSyncDienst dienst;
        std::vector<TSyncBericht> berichte;
        QEventLoop schleife;
        QObject::connect(&dienst, &TSyncDienst::Fertig, &schleife, [&](const std::vector<TSyncBericht>& B) {
            berichte = B;
            schleife.quit();
        });
        const int basis = Server->Anfragen(Methode);
        QTimer wache;
        QObject::connect(&wache, &QTimer::timeout, [&] {
            if (Server->Anfragen(Methode) >= basis + Nach) {
                Server->Abschiessen();
                wache.stop();
            }
        });
        wache.start(2);
        dienst.Starten(Zugang(), { R.Ordner / "termine", R.Ordner / "index" },
            { { Server->Kalender, std::string(Sammlung), R.Status(), Stapel } });
        schleife.exec();
        return berichte.at(0);
    }

    // vdirsyncer, an independent client, syncs the calendar with a folder of
    // its own (set up at the first call): the text of every file there.
    std::string Vdirsyncer()
    {
        const fs::path v = Server->Ordner / "vdirsyncer";
        const std::string vdirsyncer = "cd '" + v.string() + "' && HOME='" + v.string() + "' timeout 120 vdirsyncer -c '"
            + (v / "config").string() + "' ";
        if (!fs::exists(v / "config")) {
            fs::create_directories(v / "ordner");
            std::ofstream(v / "config") << "[general]\nstatus_path = \"" << (v / "status").string() << "/\"\n\n"
                                        << "[pair p]\na = \"lokal\"\nb = \"server\"\ncollections = null\n\n"
                                        << "[storage lokal]\ntype = \"filesystem\"\npath = \"" << (v / "ordner").string()
                                        << "/\"\nfileext = \".ics\"\n\n"
                                        << "[storage server]\ntype = \"caldav\"\nurl = \""
                                        << Server->Kalender.toString().toStdString() << "\"\nusername = \""
                                        << Server->Benutzer.toStdString() << "\"\npassword = \""
                                        << Server->Passwort.toStdString() << "\"\n";
            EXPECT_EQ(std::system((vdirsyncer + "discover < /dev/null > discover.log 2>&1").c_str()), 0);
        }
        EXPECT_EQ(std::system((vdirsyncer + "sync >> sync.log 2>&1").c_str()), 0);
        std::string gefunden;
        for (const auto& e : fs::directory_iterator(v / "ordner")) {
            std::ifstream in(e.path());
            gefunden += std::string(std::istreambuf_iterator<char>(in), {});
        }
        return gefunden;
    }

    static void Sauber(const TSyncBericht& B)
    {
        EXPECT_TRUE(B.Ok);
        for (const std::string& m : B.Meldungen)
            ADD_FAILURE() << m;
    }

    std::unique_ptr<TCalDavServer> Server;
    std::vector<TReplik> Repliken;
};

TEST_P(ServerSync, FindetDenKalenderDesKontos)
{
    TDavKlient k(Zugang());
    TKontoInfo konto;
    QString m;
    ASSERT_TRUE(KontoEntdecken(k, konto, m)) << m.toStdString();
    const auto it = std::find_if(konto.Kalender.begin(), konto.Kalender.end(),
        [&](const TKalenderInfo& K) { return K.Url == Server->Kalender; });
    ASSERT_NE(it, konto.Kalender.end()) << konto.Heim.toString().toStdString();
    EXPECT_FALSE(it->NurLesen);
    EXPECT_TRUE(it->SyncToken);
    if (GetParam() == "radicale") {
        EXPECT_EQ(it->Anzeigename, "Termine");
        EXPECT_EQ(it->Farbe, "#ff0000");
    }
}

TEST_P(ServerSync, ErsterAbrufInStapeln)
{
    TReplik& a = Repliken[0];
    TReplik& b = Repliken[1];
    std::vector<std::string> soll;
    for (int i = 1; i <= 23; ++i) {
        Neu(a, "Termin " + std::to_string(100 + i), 1 + i % 28);
        soll.push_back("Termin " + std::to_string(100 + i));
    }
    const TSyncBericht hoch = Sync(a);
    Sauber(hoch);
    EXPECT_EQ(hoch.Gesendet, 23);
    const TSyncBericht runter = Sync(b, 5); // five multiget batches
    Sauber(runter);
    EXPECT_EQ(runter.Geholt, 23);
    EXPECT_EQ(Titel(b), soll);
    // Nothing changed: nothing moves, on either side.
    for (TReplik* r : { &a, &b }) {
        const TSyncBericht leer = Sync(*r);
        Sauber(leer);
        EXPECT_EQ(leer.Geholt + leer.Gesendet + leer.HierGeloescht + leer.DortGeloescht, 0);
    }
}

TEST_P(ServerSync, AenderungenAufBeidenSeiten)
{
    TReplik& a = Repliken[0];
    TReplik& b = Repliken[1];
    const std::string x = Neu(a, "Zahnarzt", 3);
    const std::string y = Neu(a, "Elternabend", 4);
    Sauber(Sync(a));
    Sauber(Sync(b));
    Umbenennen(a, x, "Zahnarzt (verlegt)");
    Umbenennen(b, y, "Elternabend Klasse 3");
    Sauber(Sync(a));
    const TSyncBericht rb = Sync(b);
    Sauber(rb);
    EXPECT_EQ(rb.Geholt, 1);
    EXPECT_EQ(rb.Gesendet, 1);
    Sauber(Sync(a));
    const std::vector<std::string> soll { "Elternabend Klasse 3", "Zahnarzt (verlegt)" };
    EXPECT_EQ(Titel(a), soll);
    EXPECT_EQ(Titel(b), soll);
}

TEST_P(ServerSync, LoeschenAufBeidenSeiten)
{
    TReplik& a = Repliken[0];
    TReplik& b = Repliken[1];
    const std::string x = Neu(a, "Zahnarzt", 3);
    const std::string y = Neu(a, "Elternabend", 4);
    Neu(a, "Bleibt", 5);
    Sauber(Sync(a));
    Sauber(Sync(b));
    Loeschen(a, x);
    Loeschen(b, y);
    EXPECT_EQ(Sync(a).DortGeloescht, 1);
    const TSyncBericht rb = Sync(b);
    Sauber(rb);
    EXPECT_EQ(rb.DortGeloescht, 1);
    EXPECT_EQ(rb.HierGeloescht, 1);
    EXPECT_EQ(Sync(a).HierGeloescht, 1);
    EXPECT_EQ(Titel(a), std::vector<std::string> { "Bleibt" });
    EXPECT_EQ(Titel(b), std::vector<std::string> { "Bleibt" });
    // A third device starting now gets only what is left.
    TReplik c;
    c.Ordner = Server->Ordner / "geraet-c";
    c.Speicher = std::make_unique<TTerminSpeicher>(TSpeicherOrte { c.Ordner / "termine", c.Ordner / "index" });
    std::string m;
    ASSERT_TRUE(c.Speicher->SammlungAnlegen({ std::string(Sammlung), "Termine", "" }, m));
    Sauber(Sync(c));
    EXPECT_EQ(Titel(c), std::vector<std::string> { "Bleibt" });
}

TEST_P(ServerSync, KonfliktBehaeltBeideFassungen)
{
    TReplik& a = Repliken[0];
    TReplik& b = Repliken[1];
    const std::string x = Neu(a, "Zahnarzt", 3);
    Sauber(Sync(a));
    Sauber(Sync(b));
    Umbenennen(a, x, "Zahnarzt 14 Uhr");
    Umbenennen(b, x, "Zahnarzt 16 Uhr");
    Sauber(Sync(a));
    const TSyncBericht rb = Sync(b);
    Sauber(rb);
    ASSERT_EQ(rb.Konflikte.size(), 1u);
    EXPECT_NE(rb.Konflikte[0].find("Zahnarzt 14 Uhr"), std::string::npos) << rb.Konflikte[0];
    Sauber(Sync(a));
    const std::vector<std::string> soll { "Konflikt: Zahnarzt 16 Uhr", "Zahnarzt 14 Uhr" };
    EXPECT_EQ(Titel(b), soll);
    EXPECT_EQ(Titel(a), soll);
    // The server's version stayed under the original UID.
    std::string m;
    a.Speicher->Aktualisieren();
    const auto e = a.Speicher->Finden(x, m);
    ASSERT_TRUE(e) << m;
    EXPECT_EQ(e->Daten.Titel, "Zahnarzt 14 Uhr");
}

// Both devices changed the same appointment since the last run. Each row
// changes it on a (which syncs first) and on b (which then finds both
// changes); after b's and a's next runs both hold the same instances of
// December, and only a property changed differently on both sides leaves a
// marked copy, of that one instance.
TEST_P(ServerSync, BeideGeaendertWirdZusammengefuehrt)
{
    using TAenderung = std::function<void(TReplik&, const std::string&)>;
    const auto titel = [](std::string Neu) {
        return [Neu](TReplik& R, const std::string& Uid) { Umbenennen(R, Uid, Neu); };
    };
    const auto ort = [](TReplik& R, const std::string& Uid) {
        R.Speicher->Aktualisieren();
        std::string m;
        auto e = R.Speicher->Finden(Uid, m);
        ASSERT_TRUE(e) << m;
        e->Daten.Ort = "Gemeindehaus";
        ASSERT_TRUE(R.Speicher->Aendern(Uid, e->Version, e->Daten).Ok);
    };
    // The n-th instance of the series (0: the first) moved by two hours and renamed, or deleted.
    const auto instanz = [](int N, std::optional<std::string> Titel) {
        return [N, Titel](TReplik& R, const std::string& Uid) {
            R.Speicher->Aktualisieren();
            const auto i = R.Speicher->Instanzen({ Um(1, 0), Um(31, 23) }, Sammlung).Instanzen.at(static_cast<std::size_t>(N));
            std::string m;
            auto e = R.Speicher->Finden(Uid, m);
            ASSERT_TRUE(e) << m;
            if (!Titel) {
                ASSERT_TRUE(R.Speicher->LoeschenInstanz(Uid, e->Version, i.RecurrenceId).Ok);
                return;
            }
            TTerminDaten d;
            d.Titel = *Titel;
            d.Beginn = i.Beginn + hours(2);
            d.Ende = i.Ende + hours(2);
            ASSERT_TRUE(R.Speicher->AendernInstanz(Uid, e->Version, i.RecurrenceId, d).Ok);
        };
    };
    struct TFall {
        const char* Was;
        TAenderung A, B;
        std::vector<std::string> Titel; // of December's instances afterwards, sorted
        std::string Ort; // of the first instance
        std::size_t Konflikte;
    };
    const std::vector<TFall> faelle {
        { "the same new title on both", titel("Chorprobe (Saal 2)"), titel("Chorprobe (Saal 2)"),
            std::vector<std::string>(4, "Chorprobe (Saal 2)"), "", 0 },
        { "the title here, the place there", titel("Chor"), ort, std::vector<std::string>(4, "Chor"), "Gemeindehaus",
            0 },
        { "a day moved there, another deleted here", instanz(1, "Generalprobe"), instanz(2, std::nullopt),
            { "Chorprobe", "Chorprobe", "Generalprobe" }, "", 0 },
        { "one day renamed differently on both: only that day is copied", instanz(1, "Generalprobe"),
            instanz(1, "Stimmprobe"), { "Chorprobe", "Chorprobe", "Chorprobe", "Generalprobe", "Konflikt: Stimmprobe" },
            "", 1 },
    };
    for (const TFall& f : faelle) {
        SCOPED_TRACE(f.Was);
        SetUp();
        TReplik& a = Repliken.at(Repliken.size() - 2);
        TReplik& b = Repliken.back();
        const std::string uid = Neu(a, "Chorprobe", 2, "FREQ=WEEKLY;COUNT=4");
        Sauber(Sync(a));
        Sauber(Sync(b));
        f.A(a, uid);
        f.B(b, uid);
        Sauber(Sync(a));
        const TSyncBericht rb = Sync(b);
        Sauber(rb);
        EXPECT_EQ(rb.Konflikte.size(), f.Konflikte);
        Sauber(Sync(a));
        for (TReplik* r : { &a, &b }) {
            EXPECT_EQ(Titel(*r), f.Titel);
            const auto erste = r->Speicher->Instanzen({ Um(1, 0), Um(31, 23) }, Sammlung).Instanzen;
            ASSERT_FALSE(erste.empty());
            EXPECT_EQ(erste.front().Ort, f.Ort);
        }
        EXPECT_EQ(ServerAnzahl(), 1 + static_cast<int>(f.Konflikte));
        // Nothing left to do on either side.
        for (TReplik* r : { &a, &b }) {
            const TSyncBericht leer = Sync(*r);
            Sauber(leer);
            EXPECT_EQ(leer.Geholt + leer.Gesendet + leer.HierGeloescht + leer.DortGeloescht, 0);
            EXPECT_TRUE(leer.Konflikte.empty());
        }
        if (f.Ort.empty())
            continue;
        // An independent client sees the merged appointment.
        std::string gefunden = Vdirsyncer();
        std::erase(gefunden, '\r');
        EXPECT_NE(gefunden.find("\nSUMMARY:Chor\n"), std::string::npos) << gefunden;
        EXPECT_NE(gefunden.find("LOCATION:Gemeindehaus"), std::string::npos) << gefunden;
    }
}

// Another program (python's CalDAV client) stores the appointment again in
// its own bytes: no change for the sync, no file written here. The same new
// title from it and from here: no conflict, no copy.
TEST_P(ServerSync, AndereBytesGleicherInhaltSindKeineAenderung)
{
    TReplik& a = Repliken[0];
    const std::string uid = Neu(a, "Zahnarzt", 3);
    Sauber(Sync(a));
    const fs::path datei = Dateien(a).at(0);
    const auto vorher = fs::last_write_time(datei);
    const auto anderes = [&](const std::string& Titel) {
        const std::string befehl = std::string("/usr/bin/python3 '") + KAL_ANDERER_KLIENT + "' '"
            + Server->Kalender.toString().toStdString() + "' '" + Server->Benutzer.toStdString() + "' '"
            + Server->Passwort.toStdString() + "' '" + uid + "' " + Titel + " > '"
            + (Server->Ordner / "anderer.log").string() + "' 2>&1";
        ASSERT_EQ(std::system(befehl.c_str()), 0) << befehl;
    };
    anderes("");
    const TSyncBericht r = Sync(a);
    Sauber(r);
    EXPECT_EQ(r.Geholt + r.Gesendet, 0);
    EXPECT_EQ(fs::last_write_time(datei), vorher);
    const TSyncBericht leer = Sync(a);
    Sauber(leer);
    EXPECT_EQ(leer.Geholt + leer.Gesendet, 0);

    anderes("'Zahnarzt 16 Uhr'");
    Umbenennen(a, uid, "Zahnarzt 16 Uhr");
    const TSyncBericht beide = Sync(a);
    Sauber(beide);
    EXPECT_TRUE(beide.Konflikte.empty());
    EXPECT_EQ(Titel(a), std::vector<std::string> { "Zahnarzt 16 Uhr" });
    EXPECT_EQ(ServerAnzahl(), 1);
}

TEST_P(ServerSync, SerieMitEinerGeaendertenInstanz)
{
    TReplik& a = Repliken[0];
    TReplik& b = Repliken[1];
    const std::string uid = Neu(a, "Chorprobe", 2, "FREQ=WEEKLY;COUNT=4");
    a.Speicher->Aktualisieren();
    const auto instanzen = a.Speicher->Instanzen({ Um(1, 0), Um(31, 23) }, Sammlung).Instanzen;
    ASSERT_EQ(instanzen.size(), 4u);
    std::string m;
    auto e = a.Speicher->Finden(uid, m);
    ASSERT_TRUE(e) << m;
    TTerminDaten d;
    d.Titel = "Chorprobe (Generalprobe)";
    d.Beginn = instanzen[1].Beginn + hours(2);
    d.Ende = instanzen[1].Ende + hours(2);
    ASSERT_TRUE(a.Speicher->AendernInstanz(uid, e->Version, instanzen[1].RecurrenceId, d).Ok);
    Sauber(Sync(a));
    Sauber(Sync(b));
    b.Speicher->Aktualisieren();
    const auto bei_b = b.Speicher->Instanzen({ Um(1, 0), Um(31, 23) }, Sammlung).Instanzen;
    ASSERT_EQ(bei_b.size(), 4u);
    EXPECT_EQ(bei_b[1].Titel, "Chorprobe (Generalprobe)");
    EXPECT_TRUE(bei_b[1].Abweichend);
    EXPECT_EQ(bei_b[1].Beginn, Um(9, 11));
    EXPECT_EQ(bei_b[2].Titel, "Chorprobe");
}

TEST_P(ServerSync, BeschaedigterStandHeisstVollerVergleichOhneDoppelte)
{
    TReplik& a = Repliken[0];
    TReplik& b = Repliken[1];
    Neu(a, "Zahnarzt", 3);
    Neu(a, "Elternabend", 4);
    Sauber(Sync(a));
    Sauber(Sync(b));
    std::ofstream(b.Status(), std::ios::trunc) << "{\"format\":1,\"url\":";
    const TSyncBericht rb = Sync(b);
    EXPECT_TRUE(rb.Ok);
    EXPECT_TRUE(rb.Konflikte.empty());
    EXPECT_EQ(rb.Geholt + rb.Gesendet, 0);
    ASSERT_FALSE(rb.Meldungen.empty());
    EXPECT_NE(rb.Meldungen[0].find("beschädigt"), std::string::npos);
    Sauber(Sync(a));
    const std::vector<std::string> soll { "Elternabend", "Zahnarzt" };
    EXPECT_EQ(Titel(a), soll);
    EXPECT_EQ(Titel(b), soll);
}

// The server's copy changed after the listing this device used (here: its
// status holds a token newer than its ETags): the upload gets 412, the item is
// fetched and decided again, and both versions are kept.
TEST_P(ServerSync, Antwort412HoltUndEntscheidetNeu)
{
    TReplik& a = Repliken[0];
    TReplik& b = Repliken[1];
    const std::string x = Neu(a, "Zahnarzt", 3);
    Sauber(Sync(a));
    Sauber(Sync(b));
    Umbenennen(a, x, "Zahnarzt 14 Uhr");
    Sauber(Sync(a));
    TDavKlient k(Zugang());
    const THttpAntwort antwort = k.Propfind(
        Server->Kalender, 0, R"(<?xml version="1.0"?><propfind xmlns="DAV:"><prop><sync-token/></prop></propfind>)");
    ASSERT_EQ(antwort.Status, 207);
    TMultistatus ms;
    QString m;
    ASSERT_TRUE(MultistatusLesen(antwort.Inhalt, ms, m));
    TSyncStatus st;
    std::string sm;
    ASSERT_TRUE(StatusLesen(b.Status(), st, sm)) << sm;
    st.Token = ms.Antworten.value(0).Gefunden.value(DavSchluessel(DavNs, "sync-token")).Text.trimmed().toStdString();
    ASSERT_FALSE(st.Token.empty());
    ASSERT_TRUE(StatusSchreiben(b.Status(), st, sm)) << sm;
    Umbenennen(b, x, "Zahnarzt 16 Uhr");
    const TSyncBericht rb = Sync(b);
    Sauber(rb);
    EXPECT_EQ(rb.Konflikte.size(), 1u);
    Sauber(Sync(a));
    const std::vector<std::string> soll { "Konflikt: Zahnarzt 16 Uhr", "Zahnarzt 14 Uhr" };
    EXPECT_EQ(Titel(a), soll);
    EXPECT_EQ(Titel(b), soll);
}

// A calendar the user may only read (another user's, shared for reading):
// what is changed or made here stays here, marked, with one line per item and
// run; a delete here is undone, since the server keeps the appointment.
TEST_P(ServerSync, NurLesenBehaeltLokaleAenderungen)
{
    if (Server->NurLesen.isEmpty())
        GTEST_SKIP() << GetParam() << " has no read-only calendars";
    TReplik& a = Repliken[0];
    TReplik& b = Repliken[1];
    std::string m;
    for (TReplik* r : { &a, &b })
        ASSERT_TRUE(r->Speicher->SammlungAnlegen({ "spiele", "Spiele", "" }, m)) << m;
    TDavKlient k(Zugang());
    QList<TKalenderInfo> liste;
    QString lm;
    ASSERT_TRUE(KalenderAuflisten(k, Server->NurLesen.resolved(QUrl(QStringLiteral(".."))), liste, lm))
        << lm.toStdString();
    ASSERT_EQ(liste.size(), 1);
    EXPECT_EQ(liste[0].Anzeigename, "Spiele");
    EXPECT_TRUE(liste[0].NurLesen);
    const TSyncBericht erst = SyncMit(a, Server->NurLesen, "spiele");
    Sauber(erst);
    EXPECT_EQ(Titel(a, "spiele"), std::vector<std::string> { "Derby" });
    Umbenennen(a, "derby@verein", "Derby (verlegt)");
    Neu(a, "Training", 5, {}, "spiele");
    const TSyncBericht abgelehnt = SyncMit(a, Server->NurLesen, "spiele");
    EXPECT_TRUE(abgelehnt.Ok);
    EXPECT_EQ(abgelehnt.Abgelehnt.size(), 2u);
    for (const std::string& z : abgelehnt.Abgelehnt)
        EXPECT_NE(z.find("bleibt nur hier"), std::string::npos) << z;
    const TSyncBericht wieder = SyncMit(a, Server->NurLesen, "spiele");
    EXPECT_TRUE(wieder.Ok);
    EXPECT_TRUE(wieder.Abgelehnt.empty()) << "one line per refusal, not one per run";
    EXPECT_EQ(wieder.WeiterAbgelehnt, 2);
    const std::vector<std::string> hier { "Derby (verlegt)", "Training" };
    EXPECT_EQ(Titel(a, "spiele"), hier);
    // Deleted on another device: the server keeps it, so it comes back. The
    // only item gone here: the guard asks first, and the user allows it.
    Sauber(SyncMit(b, Server->NurLesen, "spiele"));
    Loeschen(b, "derby@verein");
    EXPECT_EQ(SyncMit(b, Server->NurLesen, "spiele").Frage, "1 Termin auf dem Server löschen?");
    const TSyncBericht zurueck = SyncMit(b, Server->NurLesen, "spiele", true);
    EXPECT_EQ(zurueck.Abgelehnt.size(), 1u);
    EXPECT_EQ(zurueck.Geholt, 1);
    EXPECT_EQ(Titel(b, "spiele"), std::vector<std::string> { "Derby" });
}

// An account added as the window does it: its calendars found, a collection
// made for each, and the sync run on a worker thread while the caller's
// event loop keeps turning (a 5 ms timer measures its longest pause).
TEST_P(ServerSync, KontoImHintergrundOhneDenAufruferAufzuhalten)
{
    TReplik& a = Repliken[0];
    for (int i = 1; i <= 15; ++i)
        Neu(a, "Termin " + std::to_string(i), i);
    Sauber(Sync(a));

    const fs::path c = Server->Ordner / "geraet-c";
    const TSpeicherOrte orte { c / "termine", c / "index" };
    TDavKlient k(Zugang());
    TKontoInfo konto;
    QString m;
    ASSERT_TRUE(KontoEntdecken(k, konto, m)) << m.toStdString();
    std::vector<TSyncAuftrag> auftraege;
    {
        TTerminSpeicher s(orte);
        for (const TKalenderInfo& kal : konto.Kalender) {
            std::string ordner, sm;
            ASSERT_TRUE(SammlungFuerKalender(s, kal, ordner, sm)) << sm;
            auftraege.push_back({ kal.Url, ordner, c / "state" / (ordner + ".json"), 100 });
        }
    }
    ASSERT_FALSE(auftraege.empty());

    TSyncDienst dienst;
    std::vector<TSyncBericht> berichte;
    QEventLoop schleife;
    QObject::connect(&dienst, &TSyncDienst::Fertig, &schleife, [&](const std::vector<TSyncBericht>& B) {
        berichte = B;
        schleife.quit();
    });
    QElapsedTimer uhr;
    qint64 letzter = 0, laengstePause = 0;
    QTimer takt;
    QObject::connect(&takt, &QTimer::timeout, [&] {
        laengstePause = std::max(laengstePause, uhr.elapsed() - letzter);
        letzter = uhr.elapsed();
    });
    takt.start(5);
    QTimer::singleShot(60'000, &schleife, &QEventLoop::quit);
    uhr.start();
    ASSERT_TRUE(dienst.Starten(Zugang(), orte, auftraege));
    EXPECT_FALSE(dienst.Starten(Zugang(), orte, auftraege)) << "one run at a time";
    schleife.exec();
    ASSERT_EQ(berichte.size(), auftraege.size());
    int geholt = 0;
    for (const TSyncBericht& b : berichte) {
        Sauber(b);
        geholt += b.Geholt;
    }
    EXPECT_EQ(geholt, 15);
    EXPECT_LT(laengstePause, 100) << "ms the caller's thread waited";
    EXPECT_FALSE(dienst.Laeuft());
}

// vdirsyncer 0.19 as an independent client of the same calendar: what
// Kalender sends, it fetches; what it uploads, Kalender fetches.
TEST_P(ServerSync, VdirsyncerSiehtWasKalenderSendetUndUmgekehrt)
{
    TReplik& a = Repliken[0];
    Neu(a, "Aus Kalender", 7);
    Sauber(Sync(a));

    const std::string gefunden = Vdirsyncer();
    EXPECT_NE(gefunden.find("SUMMARY:Aus Kalender"), std::string::npos) << gefunden;

    std::ofstream(Server->Ordner / "vdirsyncer" / "ordner" / "vdir-neu.ics", std::ios::binary)
        << "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Test//vdirsyncer//DE\r\nBEGIN:VEVENT\r\n"
           "UID:vdir-neu@test\r\nDTSTAMP:20261201T000000Z\r\nDTSTART:20261208T090000Z\r\n"
           "DTEND:20261208T100000Z\r\nSUMMARY:Aus vdirsyncer\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
    Vdirsyncer();
    const TSyncBericht r = Sync(a);
    Sauber(r);
    EXPECT_EQ(r.Geholt, 1);
    const std::vector<std::string> soll { "Aus Kalender", "Aus vdirsyncer" };
    EXPECT_EQ(Titel(a), soll);
}

// The server killed in the middle of an upload and of a download (SIGKILL
// from the test's thread while the sync runs on its worker thread): the run
// names the server, the local folder stays whole, and after a restart the
// next run completes with every appointment once on every side.
TEST_P(ServerSync, ServerStirbtMittenImAbgleich)
{
    constexpr int Anzahl = 40;
    TReplik& a = Repliken[0];
    TReplik& b = Repliken[1];
    std::vector<std::string> soll;
    for (int i = 1; i <= Anzahl; ++i) {
        soll.push_back("Termin " + std::to_string(100 + i));
        Neu(a, soll.back(), 1 + i % 28);
    }
    std::sort(soll.begin(), soll.end());
    const TSyncBericht hoch = AbschiessenNach(a, "PUT", 10, 5);
    if (!hoch.Ok) {
        ASSERT_EQ(hoch.Meldungen.size(), 1u);
        EXPECT_NE(hoch.Meldungen[0].find("127.0.0.1"), std::string::npos) << hoch.Meldungen[0];
    }
    EXPECT_EQ(Titel(a), soll);
    std::string m;
    ASSERT_TRUE(Server->Neustarten(m)) << m;
    Sauber(Sync(a));
    const TSyncBericht runter = AbschiessenNach(b, "REPORT", 3, 5);
    EXPECT_LT(Titel(b).size(), soll.size() + 1);
    ASSERT_TRUE(Server->Neustarten(m)) << m;
    Sauber(Sync(b));
    EXPECT_EQ(Titel(b), soll);
    b.Speicher->Aktualisieren();
    EXPECT_TRUE(b.Speicher->Fehler().empty());
    for (TReplik* r : { &a, &b }) {
        const TSyncBericht ruhig = Sync(*r);
        Sauber(ruhig);
        EXPECT_EQ(ruhig.Geholt + ruhig.Gesendet + ruhig.HierGeloescht + ruhig.DortGeloescht, 0);
        EXPECT_EQ(Titel(*r), soll);
    }
    std::cout << "[          ] " << GetParam() << ": upload stopped after " << hoch.Gesendet << ", download after "
              << runter.Geholt << " of " << Anzahl << "\n";
}

// A change made here goes up before the run asks for the server's list; the
// server gone when that list is asked for (after the upload was answered):
// the status knows it went up, so the next run sends nothing again and finds
// no conflict, and the other device gets it.
TEST_P(ServerSync, VorabGesendetDannServerWegOhneKonflikt)
{
    TReplik& a = Repliken[0];
    TReplik& b = Repliken[1];
    const std::string x = Neu(a, "Zahnarzt", 3);
    Sauber(Sync(a));
    Sauber(Sync(b));
    Umbenennen(a, x, "Zahnarzt (verlegt)");
    const TSyncBericht erster = AbschiessenNach(a, "REPORT", 1);
    EXPECT_EQ(erster.Gesendet, 1);
    // Radicale logs a request as it comes (the run fails at the list);
    // Xandikos once it answered it (the run may get through).
    if (GetParam() == "radicale") {
        EXPECT_FALSE(erster.Ok);
    }
    std::string m;
    ASSERT_TRUE(Server->Neustarten(m)) << m;
    const TSyncBericht wieder = Sync(a);
    Sauber(wieder);
    EXPECT_TRUE(wieder.Konflikte.empty());
    EXPECT_EQ(wieder.Gesendet, 0);
    EXPECT_EQ(Titel(a), std::vector<std::string> { "Zahnarzt (verlegt)" });
    Sauber(Sync(b));
    EXPECT_EQ(Titel(b), std::vector<std::string> { "Zahnarzt (verlegt)" });
}

// A local file no program can read (here: cut off) is left alone and not
// spread to the other devices; the rest syncs.
TEST_P(ServerSync, UnlesbareDateiBleibtUnberuehrt)
{
    TReplik& a = Repliken[0];
    TReplik& b = Repliken[1];
    Neu(a, "Zahnarzt", 3);
    const fs::path kaputt = a.Ordner / "termine" / std::string(Sammlung) / "kaputt.ics";
    std::ofstream(kaputt, std::ios::binary) << "BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nUID:kaputt\r\nSUMMARY:Hal";
    const TSyncBericht r = Sync(a);
    Sauber(r);
    EXPECT_EQ(r.Gesendet, 1);
    EXPECT_EQ(r.Unlesbar, 1);
    Sauber(Sync(b));
    EXPECT_EQ(Titel(b), std::vector<std::string> { "Zahnarzt" });
    EXPECT_FALSE(fs::exists(b.Ordner / "termine" / std::string(Sammlung) / "kaputt.ics"));
    EXPECT_TRUE(fs::exists(kaputt));
}

TEST_P(ServerSync, FalschesPasswortIst401UndAendertNichts)
{
    if (!Server->MitAnmeldung)
        GTEST_SKIP() << GetParam() << " has no authentication";
    TReplik& a = Repliken[0];
    Neu(a, "Zahnarzt", 3);
    TDavKlient k(Zugang(QStringLiteral("falsch")));
    TKontoInfo konto;
    QString m;
    EXPECT_FALSE(KontoEntdecken(k, konto, m));
    EXPECT_TRUE(m.contains(QStringLiteral("Passwort"))) << m.toStdString();
    const TSyncBericht r = Sync(a, 100, QStringLiteral("falsch"));
    EXPECT_FALSE(r.Ok);
    ASSERT_EQ(r.Meldungen.size(), 1u);
    EXPECT_NE(r.Meldungen[0].find("Passwort ist falsch"), std::string::npos) << r.Meldungen[0];
    EXPECT_EQ(Titel(a), std::vector<std::string> { "Zahnarzt" });
    // The right password later: everything goes up.
    const TSyncBericht gut = Sync(a);
    Sauber(gut);
    EXPECT_EQ(gut.Gesendet, 1);
}

// A status that cannot be written (its file name too long for the file
// system, as a calendar's name of 300 letters once made it): the run stops
// before it changes anything on either side, not Ok, and says why; with a
// status it can write, everything goes up as usual.
TEST_P(ServerSync, OhneSchreibbarenStandGehtNichtsWeiter)
{
    TReplik& a = Repliken[0];
    TReplik& b = Repliken[1];
    Neu(a, "Zahnarzt", 3);
    TDavKlient k(Zugang());
    const fs::path lang = a.Ordner / "state" / (std::string(260, 'k') + ".json");
    const TSyncBericht r = SammlungSynchronisieren(k, *a.Speicher, { Server->Kalender, std::string(Sammlung), lang, 100 });
    EXPECT_FALSE(r.Ok);
    ASSERT_EQ(r.Meldungen.size(), 1u);
    EXPECT_NE(r.Meldungen[0].find("kann nicht geschrieben werden"), std::string::npos) << r.Meldungen[0];
    EXPECT_EQ(r.Meldungen[0].find("File name too long"), std::string::npos) << "German: " << r.Meldungen[0];
    EXPECT_EQ(r.Gesendet, 0);
    Sauber(Sync(b));
    EXPECT_TRUE(Titel(b).empty()) << "nothing went up";
    const TSyncBericht gut = Sync(a);
    Sauber(gut);
    EXPECT_EQ(gut.Gesendet, 1);
}

// While another run holds the account's lock (another process: the window or
// a command line), a run that may not wait is skipped with a message and
// changes nothing; once the lock is free, it goes.
TEST_P(ServerSync, ZweiterLaufDesKontosWirdUebersprungen)
{
    ::setenv("XDG_STATE_HOME", (Server->Ordner / "xdg-state").c_str(), 1);
    TReplik& a = Repliken[0];
    Neu(a, "Zahnarzt", 3);
    const TSpeicherOrte orte { a.Ordner / "termine", a.Ordner / "index" };
    const std::vector<TSyncAuftrag> auftraege { { Server->Kalender, std::string(Sammlung), a.Status(), 100 } };
    std::string m;
    auto andere = std::make_unique<TSyncSperre>(KontoSperrPfad(Server->Adresse, Server->Benutzer));
    ASSERT_TRUE(andere->Nehmen(0, m)) << m;
    // The window's way: its worker thread, which may not wait.
    TSyncDienst dienst;
    std::vector<TSyncBericht> r;
    QEventLoop schleife;
    QObject::connect(&dienst, &TSyncDienst::Fertig, &schleife, [&](const std::vector<TSyncBericht>& B) {
        r = B;
        schleife.quit();
    });
    ASSERT_TRUE(dienst.Starten(Zugang(), orte, auftraege));
    QTimer::singleShot(30'000, &schleife, &QEventLoop::quit);
    schleife.exec();
    ASSERT_EQ(r.size(), 1u);
    EXPECT_FALSE(r[0].Ok);
    EXPECT_TRUE(r[0].Uebersprungen); // no failure: the window says so quietly
    ASSERT_EQ(r[0].Meldungen.size(), 1u);
    EXPECT_NE(r[0].Meldungen[0].find("läuft gerade; dieser wird übersprungen"), std::string::npos) << r[0].Meldungen[0];
    EXPECT_EQ(r[0].Gesendet, 0);
    EXPECT_FALSE(fs::exists(a.Status()));
    andere.reset();
    const std::vector<TSyncBericht> gut = KontoSynchronisieren(Zugang(), orte, auftraege);
    ASSERT_EQ(gut.size(), 1u);
    Sauber(gut[0]);
    EXPECT_FALSE(gut[0].Uebersprungen);
    EXPECT_EQ(gut[0].Gesendet, 1);
}

// The guards against an emptied side and a mass deletion. A collection of
// Anzahl items is synced; then Weg of them go, by an rm in the folder
// (hier: a wrong rm, a disk not mounted) or by DELETE on the server (dort: a
// server restored from an empty backup, another client). The next run holds
// the collection back when Frage is given: nothing deleted on either side,
// not Ok, the message and the question, and the same again on the run after;
// a run the user allowed deletes them. Without a Frage the run goes through
// by itself. The bounds: all of what the status knew gone, or more than half
// of a side of MassenAb (20) or more.
enum class TSeite { Hier, Dort };
struct TSchutzFall {
    const char* Name;
    int Anzahl, Weg;
    TSeite Seite;
    const char* Frage; // empty: no guard holds
    const char* Meldung;
};
// clang-format off
constexpr std::array<TSchutzFall, 8> SchutzFaelle {{
    { "hier geleert",           5,  5,  TSeite::Hier, "Alle 5 Termine auf dem Server löschen?",
      "„Termine“: hier sind alle 5 Termine verschwunden, die der letzte Abgleich kannte; nichts wird gelöscht, auch nicht auf dem Server." },
    { "dort geleert",           5,  5,  TSeite::Dort, "Alle 5 Termine hier löschen?",
      "„Termine“: auf dem Server sind alle 5 Termine verschwunden, die der letzte Abgleich kannte; nichts wird gelöscht, auch nicht hier." },
    { "der eine, hier weg",     1,  1,  TSeite::Hier, "1 Termin auf dem Server löschen?",
      "„Termine“: hier ist der eine Termin verschwunden, den der letzte Abgleich kannte; nichts wird gelöscht, auch nicht auf dem Server." },
    { "13 von 24 hier weg",     24, 13, TSeite::Hier, "13 Termine auf dem Server löschen?",
      "„Termine“: der Abgleich würde 13 von 24 Terminen auf dem Server löschen (hier gelöscht seit dem letzten Abgleich); nichts wird gelöscht." },
    { "13 von 24 dort weg",     24, 13, TSeite::Dort, "13 Termine hier löschen?",
      "„Termine“: der Abgleich würde 13 von 24 Terminen hier löschen (auf dem Server gelöscht seit dem letzten Abgleich); nichts wird gelöscht." },
    { "die Hälfte geht",        24, 12, TSeite::Hier, "", "" },
    { "unter 20 geht",          19, 18, TSeite::Dort, "", "" },
    { "einer von fünf geht",    5,  1,  TSeite::Dort, "", "" },
}};
// clang-format on

TEST_P(ServerSync, LeereSeiteUndMassenLoeschenWerdenZurueckgehalten)
{
    int nr = 0;
    for (const TSchutzFall& f : SchutzFaelle) {
        SCOPED_TRACE(f.Name);
        const std::string ordner = "fall" + std::to_string(++nr);
        TReplik& a = Repliken[0];
        std::string m;
        ASSERT_TRUE(a.Speicher->SammlungAnlegen({ ordner, "Termine", "" }, m)) << m;
        for (int i = 0; i < f.Anzahl; ++i)
            Neu(a, "Termin " + std::to_string(i), 1 + i % 28, {}, ordner);
        const TSyncBericht erst = SyncErlaubt(a, ordner);
        Sauber(erst);
        ASSERT_EQ(erst.Gesendet, f.Anzahl);
        // Once more: the sync token now follows the uploads (the first run's came with the listing
        // before them, and Xandikos does not list an item made and deleted since a token).
        Sauber(SyncErlaubt(a, ordner));
        const std::vector<fs::path> dateien = Dateien(a, ordner);
        ASSERT_EQ(static_cast<int>(dateien.size()), f.Anzahl);
        TDavKlient k(Zugang());
        for (int i = 0; i < f.Weg; ++i)
            if (f.Seite == TSeite::Hier) {
                fs::remove(dateien[static_cast<std::size_t>(i)]);
            } else {
                QUrl url = Server->Kalender;
                url.setPath(url.path() + QString::fromStdString(dateien[static_cast<std::size_t>(i)].filename().string()));
                ASSERT_TRUE(k.Anfrage("DELETE", url).Ok()) << url.toString().toStdString();
            }
        const int hierVorher = static_cast<int>(Dateien(a, ordner).size());
        const int dortVorher = ServerAnzahl();
        TDavKlient ka(Zugang());
        const auto lauf = [&] {
            return SammlungSynchronisieren(
                ka, *a.Speicher, { Server->Kalender, ordner, a.Ordner / "state" / (ordner + ".json"), 100 });
        };
        const int rest = f.Anzahl - f.Weg;
        if (*f.Frage) {
            for (int zweiter = 0; zweiter < 2; ++zweiter) {
                const TSyncBericht r = lauf();
                EXPECT_FALSE(r.Ok);
                EXPECT_EQ(r.Frage, f.Frage);
                EXPECT_EQ(r.Meldungen, std::vector<std::string> { f.Meldung });
                EXPECT_EQ(r.HierGeloescht + r.DortGeloescht + r.Geholt + r.Gesendet, 0);
                EXPECT_EQ(static_cast<int>(Dateien(a, ordner).size()), hierVorher);
                EXPECT_EQ(ServerAnzahl(), dortVorher);
            }
            const TSyncBericht r = SyncErlaubt(a, ordner);
            Sauber(r);
            EXPECT_TRUE(r.Frage.empty());
            EXPECT_EQ(f.Seite == TSeite::Hier ? r.DortGeloescht : r.HierGeloescht, f.Weg);
        } else {
            const TSyncBericht r = lauf();
            Sauber(r);
            EXPECT_TRUE(r.Frage.empty());
            EXPECT_EQ(f.Seite == TSeite::Hier ? r.DortGeloescht : r.HierGeloescht, f.Weg);
        }
        EXPECT_EQ(static_cast<int>(Dateien(a, ordner).size()), rest);
        EXPECT_EQ(ServerAnzahl(), rest);
        // The next case starts with an empty calendar on the server.
        for (const fs::path& d : Dateien(a, ordner))
            fs::remove(d);
        Sauber(SyncErlaubt(a, ordner));
        ASSERT_EQ(ServerAnzahl(), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Server, ServerSync, ::testing::Values("radicale", "xandikos"), [](const auto& Info) { return Info.param; });

} // namespace

int main(int argc, char** argv)
{
    EigeneXdgOrdner();
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
