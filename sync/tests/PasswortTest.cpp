// Passwords in a real Secret Service: GNOME Keyring, unlocked, on a private
// D-Bus session of this test (one process: the session bus is chosen once).
// What is stored is what secret-tool finds under QtKeychain's attributes; the
// calls that do not wait answer in the caller's event loop.
#include "Passwort.h"
#include "Sitzungsbus.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Runs the event loop until Dann of a …Dann call has answered.
template <typename F>
TPasswortAntwort Abwarten(F&& Aufruf)
{
    TPasswortAntwort a;
    QObject kontext;
    QEventLoop schleife;
    bool fertig = false;
    Aufruf(&kontext, [&](const TPasswortAntwort& A) {
        a = A;
        fertig = true;
        schleife.quit();
    });
    QTimer::singleShot(20'000, &schleife, &QEventLoop::quit);
    if (!fertig)
        schleife.exec();
    EXPECT_TRUE(fertig) << "no answer within 20 s";
    return a;
}

TEST(Passwort, ImSchluesselbundGespeichertGelesenGeloescht)
{
    std::string m;
    const auto bus = TSitzungsbus::Starten(true, m);
    ASSERT_TRUE(bus) << m;
    ::setenv("DBUS_SESSION_BUS_ADDRESS", bus->Adresse.c_str(), 1);
    int argc = 1;
    char name[] = "sync_passwort_test";
    char* argv[] = { name, nullptr };
    QCoreApplication app(argc, argv);

    const QString konto = QStringLiteral("anna@cloud.example.org");
    EXPECT_TRUE(PasswortLesen(konto).Fehlt);
    ASSERT_TRUE(PasswortSpeichern(konto, QStringLiteral("geheim ä")).Ok);
    EXPECT_EQ(bus->Geheimnis(PasswortDienst, konto.toStdString()), "geheim ä");
    EXPECT_EQ(bus->Geheimnis(PasswortDienst, "bert@cloud.example.org"), std::nullopt);

    TPasswortAntwort a = Abwarten([&](QObject* K, auto Dann) { PasswortLesenDann(konto, K, Dann); });
    EXPECT_TRUE(a.Ok) << a.Meldung.toStdString();
    EXPECT_EQ(a.Passwort, QStringLiteral("geheim ä"));
    a = Abwarten([&](QObject* K, auto Dann) { PasswortSpeichernDann(konto, QStringLiteral("neu"), K, Dann); });
    EXPECT_TRUE(a.Ok) << a.Meldung.toStdString();
    EXPECT_EQ(PasswortLesen(konto).Passwort, QStringLiteral("neu"));

    EXPECT_TRUE(PasswortLoeschen(konto).Ok);
    EXPECT_EQ(bus->Geheimnis(PasswortDienst, konto.toStdString()), std::nullopt);
    a = PasswortLesen(konto);
    EXPECT_FALSE(a.Ok);
    EXPECT_TRUE(a.Fehlt);
    EXPECT_TRUE(a.Meldung.contains(QStringLiteral("kein Passwort für das Konto „anna@cloud.example.org“")));
    EXPECT_TRUE(PasswortLoeschen(konto).Ok) << "nothing to remove is no fault";
}

} // namespace
