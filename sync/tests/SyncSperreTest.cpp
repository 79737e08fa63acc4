// The account's lock across processes and threads: a second taker skips or
// waits, is told once that it waits, and gets the lock the moment the first
// lets go of it, also when the first holder dies without letting go.
#include "SyncSperre.h"

#include <QString>
#include <QUrl>
#include <csignal>
#include <cstdlib>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

class SyncSperre : public ::testing::Test {
protected:
    void SetUp() override
    {
        Ordner = fs::temp_directory_path() / ("kalender-sperre-test-" + std::to_string(::getpid()));
        fs::remove_all(Ordner);
        ::setenv("XDG_STATE_HOME", Ordner.c_str(), 1);
    }
    void TearDown() override { fs::remove_all(Ordner); }
    fs::path Ordner;
};

TEST_F(SyncSperre, EinKontoEinPfadZweiKontenZwei)
{
    const QUrl adresse(QStringLiteral("https://dav.example.org/"));
    const fs::path p = KontoSperrPfad(adresse, QStringLiteral("anna"));
    EXPECT_EQ(p.parent_path(), Ordner / "kalender" / "sync");
    EXPECT_EQ(p, KontoSperrPfad(QUrl(QStringLiteral("https://dav.example.org")), QStringLiteral("anna")));
    EXPECT_NE(p, KontoSperrPfad(adresse, QStringLiteral("ben")));
    EXPECT_NE(p, KontoSperrPfad(QUrl(QStringLiteral("https://cal.example.org/")), QStringLiteral("anna")));
}

TEST_F(SyncSperre, ZweiterSpringtOderWartetBisDerErsteLoslaesst)
{
    const fs::path p = KontoSperrPfad(QUrl(QStringLiteral("https://dav.example.org/")), QStringLiteral("anna"));
    std::string m;
    auto erster = std::make_unique<TSyncSperre>(p);
    ASSERT_TRUE(erster->Nehmen(0, m)) << m;
    EXPECT_EQ(fs::status(p).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);

    TSyncSperre zweiter(p);
    int gewartet = 0;
    EXPECT_FALSE(zweiter.Nehmen(0, m, [&] { ++gewartet; }));
    EXPECT_NE(m.find("wird übersprungen"), std::string::npos) << m;
    EXPECT_TRUE(zweiter.Besetzt());
    EXPECT_EQ(gewartet, 0);
    EXPECT_FALSE(zweiter.Nehmen(300, m, [&] { ++gewartet; }));
    EXPECT_NE(m.find("läuft noch nach 1 s Warten"), std::string::npos) << m;
    EXPECT_EQ(gewartet, 1);

    // The first lets go while the second waits: the second has it, the wait told once.
    gewartet = 0;
    std::thread los([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        erster.reset();
    });
    EXPECT_TRUE(zweiter.Nehmen(60'000, m, [&] { ++gewartet; })) << m;
    los.join();
    EXPECT_EQ(gewartet, 1);
    EXPECT_TRUE(zweiter.Gehalten());
    EXPECT_FALSE(zweiter.Besetzt());

    // An abort ends the wait.
    TSyncSperre dritter(p);
    const std::atomic<bool> abbrechen { true };
    EXPECT_FALSE(dritter.Nehmen(60'000, m, {}, &abbrechen));
    EXPECT_NE(m.find("abgebrochen"), std::string::npos) << m;
    EXPECT_FALSE(dritter.Besetzt()); // given up by the user, not skipped
}

// Another process holds it and is killed: the kernel lets go, the next run goes.
TEST_F(SyncSperre, EinAbgestuerzterHalterBlockiertNicht)
{
    const fs::path p = KontoSperrPfad(QUrl(QStringLiteral("https://dav.example.org/")), QStringLiteral("anna"));
    int rohr[2];
    ASSERT_EQ(::pipe(rohr), 0);
    const pid_t kind = ::fork();
    if (kind == 0) {
        std::string m;
        TSyncSperre s(p);
        const char c = s.Nehmen(0, m) ? '1' : '0';
        (void)!::write(rohr[1], &c, 1);
        ::pause();
        ::_exit(0);
    }
    char c = 0;
    ASSERT_EQ(::read(rohr[0], &c, 1), 1);
    ASSERT_EQ(c, '1');
    std::string m;
    TSyncSperre hier(p);
    EXPECT_FALSE(hier.Nehmen(0, m));
    ::kill(kind, SIGKILL);
    ::waitpid(kind, nullptr, 0);
    EXPECT_TRUE(hier.Nehmen(0, m)) << m;
    ::close(rohr[0]);
    ::close(rohr[1]);
}

} // namespace
