// The file of accounts and subscriptions: what is written reads back the
// same; a damaged file is read as far as it is good, named with its first bad
// line, and kept aside before the next write replaces it.
#include "Abo.h"
#include "Konten.h"

#include <QCoreApplication>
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

// The address of a feed as a user types it (webcal:// is https://, http:// only for this computer).
TEST(AboAdresse, WieEingegeben)
{
    struct TFall {
        const char* Eingabe;
        const char* Url; // empty: refused
    };
    // clang-format off
    constexpr std::array<TFall, 8> Faelle {{
        { "webcal://example.org/ferien.ics",        "https://example.org/ferien.ics" },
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
