// The file of accounts and subscriptions: what is written reads back the
// same; a damaged file is read as far as it is good, named with its first bad
// line, and kept aside before the next write replaces it.
#include "Abo.h"
#include "Konten.h"
#include "KontoPflege.h"
#include "KontoSync.h"
#include "SyncStatus.h"
#include "TerminSpeicher.h"

#include <QCoreApplication>
#include <algorithm>
#include <array>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

std::string Lies(const fs::path& P)
{
    std::ifstream in(P, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void Schreib(const fs::path& P, const std::string& T)
{
    fs::create_directories(P.parent_path());
    std::ofstream(P, std::ios::binary | std::ios::trunc) << T;
}

class Konten : public ::testing::Test {
protected:
    fs::path Ordner;
    fs::path Datei;
    void SetUp() override
    {
        Ordner = fs::temp_directory_path() / ("konten-test-" + std::to_string(::getpid()));
        fs::remove_all(Ordner);
        Datei = Ordner / "kalender" / "konten.ini";
    }
    void TearDown() override { fs::remove_all(Ordner); }
};

TKonten Beispiel()
{
    TKonten k;
    TKonto n;
    n.Name = QStringLiteral("Nextcloud Büro");
    n.Adresse = QUrl(QStringLiteral("https://cloud.example.org/remote.php/dav/"));
    n.Benutzer = QStringLiteral("anna.müller@example.org");
    n.Fingerabdruck = QByteArray(64, 'a');
    n.Kalender = { { "termine", QUrl(QStringLiteral("https://cloud.example.org/remote.php/dav/calendars/anna/personal/")) },
        { "geburtstage-2", QUrl(QStringLiteral("https://cloud.example.org/dav/calendars/anna/Geburtstage%20Familie/")) } };
    TKonto r;
    r.Name = QStringLiteral("anna@127.0.0.1:5232");
    r.Adresse = QUrl(QStringLiteral("http://127.0.0.1:5232/"));
    r.Benutzer = QStringLiteral("anna");
    k.Konten = { n, r };
    k.Abos = { { QStringLiteral("Ferien NRW [Schule]"), QUrl(QStringLiteral("https://example.org/ferien.ics?land=nw&jahr=2027")),
        "ferien-nrw" } };
    return k;
}

TEST_F(Konten, GeschriebenGleichGelesen)
{
    TKonten gelesen;
    QString m, h;
    EXPECT_TRUE(KontenLesen(Datei, gelesen, m)) << "a missing file is no fault";
    EXPECT_TRUE(gelesen.Konten.empty());
    ASSERT_TRUE(KontenSchreiben(Datei, Beispiel(), m, h)) << m.toStdString();
    EXPECT_TRUE(h.isEmpty());
    ASSERT_TRUE(KontenLesen(Datei, gelesen, m)) << m.toStdString();
    EXPECT_EQ(gelesen, Beispiel());
    EXPECT_EQ(Lies(Datei).find("geheim"), std::string::npos);
    EXPECT_TRUE(gelesen.OrdnerVergeben("ferien-nrw"));
    EXPECT_FALSE(gelesen.OrdnerVergeben("ferien"));
}

// What a write could not give back the same is refused, and the file stays.
TEST_F(Konten, UnschreibbaresWirdAbgelehnt)
{
    QString m, h;
    ASSERT_TRUE(KontenSchreiben(Datei, Beispiel(), m, h));
    const std::string vorher = Lies(Datei);
    for (const auto& aendern : std::array<void (*)(TKonten&), 5> {
             [](TKonten& K) { K.Konten[0].Name = QStringLiteral("zwei\nZeilen"); },
             [](TKonten& K) { K.Konten[0].Benutzer = QStringLiteral(" anna"); },
             [](TKonten& K) { K.Konten[0].Kalender[0].Ordner = "../woanders"; },
             [](TKonten& K) { K.Abos[0].Adresse = QUrl(QStringLiteral("ftp://example.org/x.ics")); },
             [](TKonten& K) { K.Konten[0].Adresse = QUrl(QStringLiteral("https://anna:geheim@example.org/")); } }) {
        TKonten k = Beispiel();
        aendern(k);
        m.clear();
        EXPECT_FALSE(KontenSchreiben(Datei, k, m, h));
        EXPECT_FALSE(m.isEmpty());
        EXPECT_EQ(Lies(Datei), vorher);
    }
}

struct TSchaden {
    const char* Text; // appended to a good account
    int Zeile; // the first bad line named
    std::size_t Konten; // accounts read
    std::size_t Abos;
};
// Each a way a hand-edited or cut-off file goes wrong.
// clang-format off
constexpr std::array<TSchaden, 8> Schaeden {{
    { "[konto Zweites\nadresse = https://b.example.org/\nbenutzer = b\n",              5, 1, 0 }, // "]" missing
    { "[kalender x]\nadresse = https://b.example.org/\n",                              5, 1, 0 }, // unknown section
    { "[konto B]\nadresse = ftp://b.example.org/\nbenutzer = b\n",                     6, 1, 0 }, // no http(s)
    { "[konto B]\nadresse = https://b.example.org/\n",                                 5, 1, 0 }, // no user
    { "[konto B]\nadresse = https://b.example.org/\nbenutzer = b\nkalender = x\n",     8, 1, 0 }, // calendar without address
    { "[konto B]\nadresse = https://b.example.org/\nbenutzer = b\npasswort = x\n",     8, 1, 0 }, // not ours: no password here
    { "[konto A]\nadresse = https://b.example.org/\nbenutzer = b\n",                   5, 1, 0 }, // the name twice
    { "[abo F]\nadresse = https://f.example.org/f.ics\nordner = ../f\n[abo G]\nadresse = https://g.example.org/g.ics\nordner = g\n", 7, 1, 1 },
}};
// clang-format on

TEST_F(Konten, BeschaedigtWirdGelesenSoweitGutUndBeiseitegelegt)
{
    const std::string gut = "[konto A]\nadresse = https://a.example.org/\nbenutzer = a\n\n";
    for (const TSchaden& s : Schaeden) {
        fs::remove_all(Ordner);
        Schreib(Datei, gut + s.Text);
        TKonten k;
        QString m;
        EXPECT_FALSE(KontenLesen(Datei, k, m)) << s.Text;
        EXPECT_TRUE(m.contains(QStringLiteral("Zeile %1:").arg(s.Zeile))) << s.Text << m.toStdString();
        EXPECT_EQ(k.Konten.size(), s.Konten) << s.Text;
        EXPECT_EQ(k.Abos.size(), s.Abos) << s.Text;
        ASSERT_NE(k.Konto(QStringLiteral("A")), nullptr) << s.Text;

        // The next write keeps the damaged file beside it first, a second one too.
        QString h;
        ASSERT_TRUE(KontenSchreiben(Datei, k, m, h)) << m.toStdString();
        EXPECT_TRUE(h.contains(QStringLiteral("konten.ini.defekt"))) << h.toStdString();
        EXPECT_EQ(Lies(fs::path(Datei) += ".defekt"), gut + s.Text);
        EXPECT_TRUE(KontenLesen(Datei, k, m)) << m.toStdString();
        Schreib(Datei, "kaputt\n");
        ASSERT_TRUE(KontenSchreiben(Datei, k, m, h));
        EXPECT_EQ(Lies(fs::path(Datei) += ".defekt.2"), "kaputt\n");
        EXPECT_EQ(Lies(fs::path(Datei) += ".defekt"), gut + s.Text);
    }
}

} // namespace

// The address of a feed as a user types it (webcal:// is https://, a bare host https://, http:// only for this computer).
TEST(AboAdresse, WieEingegeben)
{
    struct TFall {
        const char* Eingabe;
        const char* Url; // empty: refused
    };
    // clang-format off
    constexpr std::array<TFall, 12> Faelle {{
        { "webcal://example.org/ferien.ics",        "https://example.org/ferien.ics" },
        { "example.org/ferien.ics",                 "https://example.org/ferien.ics" }, // a bare host, as for accounts
        { " example.org:8443/f.ics?land=nw ",       "https://example.org:8443/f.ics?land=nw" },
        { "localhost:8080/f.ics",                   "https://localhost:8080/f.ics" },
        { "beispiel ferien.ics",                    "" },
        { "WEBCAL://example.org/ferien.ics?land=nw", "https://example.org/ferien.ics?land=nw" },
        { "webcals://example.org/f.ics",            "https://example.org/f.ics" },
        { " https://example.org/f.ics ",            "https://example.org/f.ics" },
        { "http://127.0.0.1:8080/f.ics",            "http://127.0.0.1:8080/f.ics" },
        { "http://example.org/f.ics",               "" },
        { "ftp://example.org/f.ics",                "" },
        { "https://verein:geheim@example.org/f.ics", "" }, // a password would stand in konten.ini
    }};
    // clang-format on
    for (const TFall& f : Faelle) {
        QString m;
        const QUrl u = AboAdresse(QString::fromUtf8(f.Eingabe), m);
        EXPECT_EQ(u.toString().toStdString(), f.Url) << f.Eingabe;
        EXPECT_EQ(m.isEmpty(), *f.Url != '\0') << f.Eingabe;
    }
}

// A collection's folder from a calendar's display name, made one after the
// other in one store: a safe, bounded form of the name, unique, and the
// display name itself kept whole; a feed never takes the default collection's
// folder. The status file of every folder fits the file system.
TEST_F(Konten, OrdnerAusBeliebigemNamen)
{
    TTerminSpeicher s({ Ordner / "termine", Ordner / "index" });
    struct TFall {
        std::string Name;
        bool Abo;
        std::string Ordner;
    };
    const std::string lang(300, 'a');
    // clang-format off
    const std::vector<TFall> faelle {
        { "Termine",                       false, "termine" },
        { "Termine",                       false, "termine-2" },          // two calendars of one name
        { "Persönlich",                    true,  "persoenlich-2" },      // a feed: not the default's folder
        { "Persönlich",                    false, "persoenlich" },        // a calendar of the server may be it
        { lang,                            false, std::string(48, 'a') },
        { lang,                            false, std::string(48, 'a') + "-2" },
        { "Ärger über Öl & Maß/../../etc", false, "aerger-ueber-oel-mass-etc" },
        { "../..",                         false, "kalender" },
        { "日本語",                         false, "kalender-2" },
        { std::string(47, 'b') + " Ende",  false, std::string(47, 'b') },  // cut, no "-" at the end
    };
    // clang-format on
    for (const TFall& f : faelle) {
        TKalenderInfo k;
        k.Anzeigename = QString::fromStdString(f.Name);
        std::string ordner, m;
        ASSERT_TRUE(SammlungFuerKalender(s, k, ordner, m, f.Abo)) << f.Name << ": " << m;
        EXPECT_EQ(ordner, f.Ordner) << f.Name;
        s.Aktualisieren(false);
        const auto& alle = s.Sammlungen();
        const auto g = std::find_if(alle.begin(), alle.end(), [&](const TSammlung& x) { return x.Ordner == ordner; });
        ASSERT_NE(g, alle.end()) << ordner;
        EXPECT_EQ(g->Anzeigename, f.Name) << "the display name whole";
        EXPECT_LE(StatusPfad(ordner).filename().string().size(), 200u);
    }
    // A folder of 250 letters (made before names were bounded) still has a status it can write.
    const std::string alt(250, 'k');
    EXPECT_EQ(StatusName(alt), std::string(64, 'k') + "-" + StatusName(alt).substr(65));
    EXPECT_EQ(StatusName(alt).size(), 64u + 1 + 16);
    EXPECT_NE(StatusName(alt), StatusName(std::string(249, 'k') + "l"));
    std::string m;
    EXPECT_TRUE(StatusSchreiben(Ordner / "state" / (StatusName(alt) + ".json"), {}, m)) << m;
}

// An account's address as typed: the provider's host name alone is enough (https:// assumed).
TEST(KontoAdresse, WieEingegeben)
{
    struct TFall {
        const char* Eingabe;
        const char* Url; // empty: refused
    };
    // clang-format off
    constexpr std::array<TFall, 9> Faelle {{
        { "kalender.example.org",             "https://kalender.example.org/" },
        { " kalender.example.org:8443/dav/ ", "https://kalender.example.org:8443/dav/" },
        { "https://dav.example.org",          "https://dav.example.org/" },
        { "http://127.0.0.1:5232/",           "http://127.0.0.1:5232/" },
        { "http://example.org/",              "" }, // plain http to another computer: only when confirmed
        { "ftp://example.org/",               "" },
        { "https://a:geheim@example.org/",    "" },
        { "",                                 "" },
        { "kalender example org",             "" },
    }};
    // clang-format on
    for (const TFall& f : Faelle) {
        QString m;
        const QUrl u = KontoAdresse(QString::fromUtf8(f.Eingabe), false, m);
        EXPECT_EQ(u.toString().toStdString(), f.Url) << f.Eingabe;
        EXPECT_EQ(m.isEmpty(), *f.Url != '\0') << f.Eingabe << ": " << m.toStdString();
    }
}
