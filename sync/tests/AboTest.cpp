// Subscriptions against a feed server of the test's own (AboServer.py: ETag,
// Last-Modified, 304): the first refresh, a 304 that changes nothing, a
// changed feed, a file another program changed here that stays, and the
// refresh on the worker thread, stopped while a server does not answer.
#include "Abo.h"
#include "CalDavServer.h"
#include "KontoSync.h"
#include "TerminSpeicher.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <array>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace fs = std::filesystem;

namespace {

void Schreib(const fs::path& P, const std::string& T)
{
    fs::create_directories(P.parent_path());
    std::ofstream(P, std::ios::binary | std::ios::trunc) << T;
}

std::string Lies(const fs::path& P)
{
    std::ifstream in(P, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string Feed(const std::vector<std::pair<std::string, std::string>>& Ereignisse,
    const std::string& Stempel = "20261201T000000Z")
{
    std::string t = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Verein//DE\r\n";
    for (const auto& [uid, titel] : Ereignisse)
        t += "BEGIN:VEVENT\r\nUID:" + uid + "\r\nDTSTAMP:" + Stempel + "\r\nDTSTART:20261212T140000Z\r\nSUMMARY:" + titel
            + "\r\nEND:VEVENT\r\n";
    return t + "END:VCALENDAR\r\n";
}

struct TQt {
    int Argc = 1;
    char Name[9] = "abo_test";
    char* Argv[2] = { Name, nullptr };
    QCoreApplication App { Argc, Argv };
};

TEST(Abo, AktualisierenBewahrtHierGeaendertes)
{
    TQt qt;
    std::string m;
    const auto server = TCalDavServer::Starten("abo", m);
    ASSERT_TRUE(server) << m;
    const fs::path ordner = server->Ordner / "geraet";
    const TSpeicherOrte orte { ordner / "termine", ordner / "index" };
    TTerminSpeicher s(orte);
    ASSERT_TRUE(s.SammlungAnlegen({ "spiele", "Spiele", "", true }, m)) << m;
    const TAbo abo { QStringLiteral("Spiele"), server->Adresse.resolved(QUrl(QStringLiteral("/spiele.ics"))), "spiele" };
    const fs::path stand = ordner / "stand.json";

    Schreib(server->Ordner / "spiele.ics", Feed({ { "a", "Derby" }, { "b", "Pokal" }, { "c", "Freundschaftsspiel" } }));
    TAboBericht b = AboAbrufen(abo, s, stand);
    EXPECT_TRUE(b.Ok);
    EXPECT_EQ(b.Neu, 3);
    b = AboAbrufen(abo, s, stand);
    EXPECT_TRUE(b.Ok && b.Unveraendert);
    EXPECT_NE(Lies(server->Ordner / "anfragen.log").find("GET /spiele.ics 304"), std::string::npos);

    // Another program changed "b" here; the feed changes "a" and "b" and drops "b"'s neighbour "c".
    const fs::path b_datei = orte.Wurzel / "spiele" / TTerminSpeicher::DateinameFuer("b");
    Schreib(b_datei, Feed({ { "b", "Pokal (mein Vermerk)" } }));
    Schreib(server->Ordner / "spiele.ics", Feed({ { "a", "Derby (verlegt)" }, { "b", "Pokal (Halbfinale)" } }));
    b = AboAbrufen(abo, s, stand);
    EXPECT_FALSE(b.Ok);
    EXPECT_EQ(b.Geaendert, 1);
    EXPECT_EQ(b.Geloescht, 1);
    ASSERT_EQ(b.Meldungen.size(), 1u);
    EXPECT_NE(b.Meldungen[0].find("wurde hier geändert"), std::string::npos) << b.Meldungen[0];
    EXPECT_NE(Lies(b_datei).find("mein Vermerk"), std::string::npos);
    // Not taken for done: the next refresh asks in full again (no 304), and still leaves it.
    b = AboAbrufen(abo, s, stand);
    EXPECT_FALSE(b.Ok);
    const std::string log = Lies(server->Ordner / "anfragen.log");
    EXPECT_TRUE(log.ends_with("GET /spiele.ics 200\n")) << log;
    EXPECT_NE(Lies(b_datei).find("mein Vermerk"), std::string::npos);
}

// A feed that stamps every answer anew (DTSTAMP of the request's time, as
// many web calendars do): nothing changed, no file written.
TEST(Abo, NeuerStempelIstKeineAenderung)
{
    TQt qt;
    std::string m;
    const auto server = TCalDavServer::Starten("abo", m);
    ASSERT_TRUE(server) << m;
    const fs::path ordner = server->Ordner / "geraet";
    const TSpeicherOrte orte { ordner / "termine", ordner / "index" };
    TTerminSpeicher s(orte);
    ASSERT_TRUE(s.SammlungAnlegen({ "spiele", "Spiele", "", true }, m)) << m;
    const TAbo abo { QStringLiteral("Spiele"), server->Adresse.resolved(QUrl(QStringLiteral("/spiele.ics"))), "spiele" };
    const fs::path stand = ordner / "stand.json";
    Schreib(server->Ordner / "spiele.ics", Feed({ { "a", "Derby" }, { "b", "Pokal" } }));
    ASSERT_TRUE(AboAbrufen(abo, s, stand).Ok);
    const fs::path a = orte.Wurzel / "spiele" / TTerminSpeicher::DateinameFuer("a");
    const auto vorher = fs::last_write_time(a);

    Schreib(server->Ordner / "spiele.ics", Feed({ { "a", "Derby" }, { "b", "Pokal" } }, "20261218T101500Z"));
    const TAboBericht b = AboAbrufen(abo, s, stand);
    EXPECT_TRUE(b.Ok);
    EXPECT_EQ(b.Neu + b.Geaendert + b.Geloescht, 0);
    EXPECT_EQ(fs::last_write_time(a), vorher);
}

TEST(Abo, AufDemArbeitsfadenUndAbgebrochen)
{
    TQt qt;
    std::string m;
    const auto feeds = TCalDavServer::Starten("abo", m);
    ASSERT_TRUE(feeds) << m;
    const auto stumm = TCalDavServer::Starten("fehler", m);
    ASSERT_TRUE(stumm) << m;
    Schreib(feeds->Ordner / "ferien.ics", Feed({ { "h", "Herbstferien" } }));
    const fs::path ordner = feeds->Ordner / "geraet";
    const TSpeicherOrte orte { ordner / "termine", ordner / "index" };
    {
        TTerminSpeicher s(orte);
        ASSERT_TRUE(s.SammlungAnlegen({ "ferien", "Ferien", "", true }, m));
        ASSERT_TRUE(s.SammlungAnlegen({ "still", "Still", "", true }, m));
    }
    ::setenv("XDG_STATE_HOME", (ordner / "state").c_str(), 1);
    const std::vector<TAbo> abos { { QStringLiteral("Ferien"), feeds->Adresse.resolved(QUrl(QStringLiteral("/ferien.ics"))),
                                       "ferien" },
        { QStringLiteral("Still"), stumm->Adresse.resolved(QUrl(QStringLiteral("/stumm/x.ics"))), "still" } };

    TSyncDienst dienst;
    QEventLoop schleife;
    std::vector<TAboBericht> berichte;
    QObject::connect(&dienst, &TSyncDienst::AbosFertig, &schleife, [&](const std::vector<TAboBericht>& B) {
        berichte = B;
        schleife.quit();
    });
    ASSERT_TRUE(dienst.AbosStarten(abos, orte));
    EXPECT_FALSE(dienst.AbosStarten(abos, orte)) << "one run at a time";
    // Once the first feed is in, the silent server is waited for: stop the run.
    QTimer wache;
    QObject::connect(&wache, &QTimer::timeout, [&] {
        if (fs::exists(ordner / "state" / "kalender" / "sync" / "abo" / "ferien.json"))
            dienst.Abbrechen();
    });
    wache.start(20);
    QTimer::singleShot(25'000, &schleife, &QEventLoop::quit);
    schleife.exec();
    ASSERT_EQ(berichte.size(), 2u);
    EXPECT_TRUE(berichte[0].Ok);
    EXPECT_EQ(berichte[0].Neu, 1);
    EXPECT_FALSE(berichte[1].Ok);
    ASSERT_EQ(berichte[1].Meldungen.size(), 1u);
    EXPECT_NE(berichte[1].Meldungen[0].find("abgebrochen"), std::string::npos) << berichte[1].Meldungen[0];
    EXPECT_FALSE(dienst.Laeuft());
}

// Hostile feeds (FehlServer.py): an endless one stops at the cap, a
// trickling one at the deadline (shortened here to 2 s), a gzip bomb (200 MB
// in 1 MB) at Qt's check of the packing ratio; each with one German message, the collection left as it was.
TEST(Abo, FeindlicheFeedsEndenMitMeldung)
{
    TQt qt;
    std::string m;
    const auto server = TCalDavServer::Starten("fehler", m);
    ASSERT_TRUE(server) << m;
    const fs::path ordner = server->Ordner / "geraet";
    TTerminSpeicher s({ ordner / "termine", ordner / "index" });
    ASSERT_TRUE(s.SammlungAnlegen({ "feind", "Feind", "", true }, m)) << m;
    struct TFall {
        const char* Pfad;
        int FristMs; // the deadline of the fetch in all
        const char* Meldung;
    };
    // clang-format off
    constexpr std::array<TFall, 3> Faelle {{
        { "/endlos.ics",     60'000, "ist größer als 20 MB; sie wird nicht weiter gelesen" },
        { "/troepfelnd.ics",  2'000, "brauchte für die Antwort länger als 2 s; die Anfrage wurde abgebrochen" },
        { "/bombe.ics",      60'000, "wird beim Entpacken unverhältnismäßig groß" },
    }};
    // clang-format on
    for (const TFall& f : Faelle) {
        const TAbo abo { QStringLiteral("Feind"), server->Adresse.resolved(QUrl(QString::fromUtf8(f.Pfad))), "feind" };
        const TAboBericht b = AboAbrufen(abo, s, ordner / "stand.json", 5000, nullptr, f.FristMs);
        EXPECT_FALSE(b.Ok) << f.Pfad;
        ASSERT_EQ(b.Meldungen.size(), 1u) << f.Pfad;
        EXPECT_NE(b.Meldungen[0].find(f.Meldung), std::string::npos) << f.Pfad << ": " << b.Meldungen[0];
        s.Aktualisieren();
        EXPECT_TRUE(s.Dateien("feind").empty()) << f.Pfad;
        QString name, meldung;
        EXPECT_FALSE(AboPruefen(abo.Adresse, name, meldung, 5000, f.FristMs)) << f.Pfad;
        EXPECT_TRUE(meldung.contains(QString::fromUtf8(f.Meldung))) << f.Pfad << ": " << meldung.toStdString();
    }
}

} // namespace

int main(int argc, char** argv)
{
    EigeneXdgOrdner();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
