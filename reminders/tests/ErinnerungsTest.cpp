// Reminders as a user meets them, under a private D-Bus session (ctest runs
// this program under dbus-run-session) with a notification service of the
// test's own (notification_service.py) that records every Notify call: the
// time of arrival, the text, the actions, and "In 10 Minuten erinnern",
// repeating appointments, missed reminders across restarts, clock jumps, and
// the window's box where no service answers. The clock is the system's,
// moved forward by the test where it says so; the store is a real one in a
// temporary folder.
#include "ErinnerungsPlan.h"
#include "TerminZeit.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimeZone>
#include <QtTest>
#include <memory>

using namespace std::chrono;

namespace {

const QString DienstName = QStringLiteral("org.freedesktop.Notifications");

// The system's clocks, the wall clock moved by the test.
class TTestUhr final : public TErinnerungsUhr {
public:
    [[nodiscard]] system_clock::time_point Wand() const override { return system_clock::now() + FVersatz; }
    [[nodiscard]] steady_clock::time_point Monoton() const override { return steady_clock::now(); }
    // Moves the wall clock, as a set clock or a resume does, and says so.
    void Vorstellen(seconds S)
    {
        FVersatz += S;
        emit Gestellt();
    }
    // Moves it without a word, as a machine that was off.
    void Versetzen(seconds S) { FVersatz += S; }

private:
    system_clock::duration FVersatz {};
};

struct TAufruf {
    quint32 Id = 0;
    double Zeit = 0; // Unix seconds at the service
    QString Titel;
    QString Text;
    QStringList Aktionen;
    QString DesktopEintrag;
    int Ablauf = -1;
};

// The recording notification service as a process on the private bus.
class TDienst {
public:
    ~TDienst() { Beenden(); }
    [[nodiscard]] bool Starten(const QStringList& Optionen = {})
    {
        FProzess = std::make_unique<QProcess>();
        FProzess->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QObject::connect(FProzess.get(), &QProcess::readyReadStandardOutput, [this] { Lesen(); });
        FProzess->start(QStringLiteral("/usr/bin/python3"), QStringList { QStringLiteral(KAL_TESTDIENST) } + Optionen);
        QDeadlineTimer frist(10'000);
        while (!FBereit && !frist.hasExpired() && FProzess->state() != QProcess::NotRunning)
            QTest::qWait(20);
        return FBereit;
    }
    void Beenden()
    {
        if (!FProzess)
            return;
        FProzess->terminate();
        FProzess->waitForFinished(5000);
        FProzess.reset();
        FBereit = false;
        QDeadlineTimer frist(5000);
        while (QDBusConnection::sessionBus().interface()->isServiceRegistered(DienstName) && !frist.hasExpired())
            QTest::qWait(20);
    }
    // As the user's click on an action of notification Id.
    void Ausloesen(quint32 Id, const QString& Aktion) const
    {
        QDBusMessage m = QDBusMessage::createMethodCall(DienstName, QStringLiteral("/org/freedesktop/Notifications"),
            QStringLiteral("de.kalender.TestDienst"), QStringLiteral("Ausloesen"));
        m << Id << Aktion;
        QDBusConnection::sessionBus().call(m);
    }
    QList<TAufruf> Aufrufe;

private:
    void Lesen()
    {
        while (FProzess->canReadLine()) {
            const QJsonObject o = QJsonDocument::fromJson(FProzess->readLine()).object();
            if (o.contains(QStringLiteral("bereit"))) {
                FBereit = true;
                continue;
            }
            TAufruf a;
            a.Id = static_cast<quint32>(o["id"].toInt());
            a.Zeit = o["zeit"].toDouble();
            a.Titel = o["titel"].toString();
            a.Text = o["text"].toString();
            for (const QJsonValue& v : o["aktionen"].toArray())
                a.Aktionen << v.toString();
            a.DesktopEintrag = o["hinweise"].toObject()["desktop-entry"].toString();
            a.Ablauf = o["ablauf"].toInt();
            Aufrufe << a;
        }
    }
    std::unique_ptr<QProcess> FProzess;
    bool FBereit = false;
};

// A store, a state file and a clock in a temporary folder.
struct TUmgebung {
    QTemporaryDir Ordner;
    TTestUhr Uhr;
    std::unique_ptr<TTerminSpeicher> Speicher;
    TUmgebung()
    {
        const std::string o = Ordner.path().toStdString();
        Speicher = std::make_unique<TTerminSpeicher>(TSpeicherOrte { o + "/termine", o + "/termine.index" });
    }
    [[nodiscard]] QString StandDatei() const { return Ordner.path() + QStringLiteral("/state/kalender/erinnerungen.json"); }
    [[nodiscard]] std::unique_ptr<TErinnerungsPlan> Plan()
    {
        return std::make_unique<TErinnerungsPlan>(*Speicher, Uhr, StandDatei());
    }
    [[nodiscard]] TInstant Jetzt() const { return floor<seconds>(Uhr.Wand()); }
    // An appointment of an hour from Beginn, reminded Vorher before it.
    void Termin(const std::string& Titel, TInstant Beginn, minutes Vorher = minutes { 0 }, const std::string& Ort = {},
        const std::string& Wiederholung = {})
    {
        TTerminDaten d;
        d.Titel = Titel;
        d.Ort = Ort;
        d.Beginn = Beginn;
        d.Ende = Beginn + hours { 1 };
        d.Wiederholung = Wiederholung;
        d.Erinnerungen = { Vorher };
        const TSchreibergebnis r = Speicher->Neu(d);
        QVERIFY2(r.Ok, r.Meldung.c_str());
    }
};

// "Fr 18.12.2026 14:30" of an instant, by Qt's own zone data: a second way to the text.
QString QtZeit(TInstant T)
{
    static const QStringList tage { "Mo", "Di", "Mi", "Do", "Fr", "Sa", "So" };
    const QDateTime z = QDateTime::fromSecsSinceEpoch(T.time_since_epoch().count(), QTimeZone("Europe/Berlin"));
    return tage[z.date().dayOfWeek() - 1] + z.toString(QStringLiteral(" dd.MM.yyyy HH:mm"));
}

TFaelligeErinnerung Faellig(const std::string& Titel, const std::string& Ort, TInstant Beginn, TInstant Ende)
{
    TFaelligeErinnerung f;
    f.Instanz.Uid = "u-" + Titel;
    f.Instanz.Titel = Titel;
    f.Instanz.Ort = Ort;
    f.Instanz.Beginn = Beginn;
    f.Instanz.Ende = Ende;
    f.Instanz.ErsterTag = BerlinDatum(Beginn);
    f.Instanz.LetzterTag = BerlinDatum(Ende - seconds { 1 });
    f.Erinnerung.Zeitpunkt = Beginn - minutes { 15 };
    return f;
}

constexpr sys_days Tag18 { year { 2026 } / 12 / 18 };

} // namespace

Q_DECLARE_METATYPE(TFaelligeErinnerung)

class ErinnerungsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    // The texts, from appointments as the store gives them.
    void meldungsText_data();
    void meldungsText();
    void verpasstText();
    // Through the desktop's notification service.
    void zurZeitMitTitelZeitUndOrt();
    void spaeterKommtSieWieder();
    void anzeigenNenntDenTag();
    void dienstNachDemStart();
    void ohneAktionenKeineKnoepfe();
    void wiederholungEineInstanzDannDieNaechste();
    void verpassteEinmalBeimStart();
    void sprungVorwaerts_data();
    void sprungVorwaerts();
    void nachgetragen_data();
    void nachgetragen();
    // Without a service.
    void ohneDienstDasFenster();
    void ohneDienstUndFensterBleibtSie();
    // Sleep: 10,000 appointments and nothing due.
    void zehntausendTermineSeltenWach();
    // The state file.
    void standDateiUnlesbar();
    void standDateiOrt();
};

void ErinnerungsTest::initTestCase()
{
    QVERIFY2(QDBusConnection::sessionBus().isConnected(), "kein Sitzungsbus: unter dbus-run-session starten");
    QVERIFY(!QDBusConnection::sessionBus().interface()->isServiceRegistered(DienstName));
}

// Times as the appointments' library (German civil time) gives them; the
// German weekday abbreviations of platform/.
void ErinnerungsTest::meldungsText_data()
{
    QTest::addColumn<TFaelligeErinnerung>("faellig");
    QTest::addColumn<QString>("titel");
    QTest::addColumn<QString>("text");
    const TInstant b = AusBerlinZeit(Tag18, 14, 30);
    QTest::newRow("ein Tag, mit Ort") << Faellig("Zahnarzt", "Praxis Berger", b, b + hours { 1 }) << "Zahnarzt"
                                     << "Fr 18.12.2026 14:30–15:30\nPraxis Berger";
    QTest::newRow("über Mitternacht") << Faellig("Nachtzug", "", AusBerlinZeit(Tag18, 22, 0), AusBerlinZeit(Tag18 + days { 1 }, 2, 0))
                                      << "Nachtzug" << "Fr 18.12.2026 22:00 – Sa 19.12.2026 02:00";
    QTest::newRow("ohne Dauer") << Faellig("Anruf", "", b, b) << "Anruf" << "Fr 18.12.2026 14:30";
    // Summer time: 1 July 2026 14:30 MESZ is 12:30 UTC.
    const TInstant sommer = sys_days { year { 2026 } / 7 / 1 } + hours { 12 } + minutes { 30 };
    QTest::newRow("Sommerzeit") << Faellig("Fest", "Garten", sommer, sommer + hours { 2 }) << "Fest"
                                << "Mi 01.07.2026 14:30–16:30\nGarten";
    TFaelligeErinnerung ganz = Faellig("Urlaub", "", BerlinTagesbeginn(Tag18 + days { 3 }), BerlinTagesbeginn(Tag18 + days { 6 }));
    ganz.Instanz.Ganztaegig = true;
    QTest::newRow("ganztägig über Tage") << ganz << "Urlaub" << "Mo 21.12.2026 ganztägig bis Mi 23.12.2026";
    TFaelligeErinnerung eintaegig = Faellig("Markt", "", BerlinTagesbeginn(Tag18 + days { 1 }), BerlinTagesbeginn(Tag18 + days { 2 }));
    eintaegig.Instanz.Ganztaegig = true;
    QTest::newRow("ganztägig") << eintaegig << "Markt" << "Sa 19.12.2026 ganztägig";
    TFaelligeErinnerung ohneTitel = Faellig("", "", b, b + hours { 1 });
    ohneTitel.Erinnerung.Text = "Tabletten";
    QTest::newRow("ohne Titel: der Text der Erinnerung") << ohneTitel << "Tabletten" << "Fr 18.12.2026 14:30–15:30";
    QTest::newRow("weder Titel noch Text") << Faellig("", "", b, b + hours { 1 }) << "Termin" << "Fr 18.12.2026 14:30–15:30";
}

void ErinnerungsTest::meldungsText()
{
    QFETCH(TFaelligeErinnerung, faellig);
    QFETCH(QString, titel);
    QFETCH(QString, text);
    const TErinnerungsMeldung m = EinzelMeldung(faellig);
    QCOMPARE(QString::fromStdString(m.Titel), titel);
    QCOMPARE(QString::fromStdString(m.Text), text);
    QCOMPARE(m.Tag, faellig.Instanz.ErsterTag);
    QVERIFY(!m.Verpasst);
}

void ErinnerungsTest::verpasstText()
{
    const TInstant b = AusBerlinZeit(Tag18, 9, 0);
    std::vector<TFaelligeErinnerung> drei { Faellig("Zahnarzt", "Praxis Berger", b, b + hours { 1 }),
        Faellig("Elternabend", "", b + hours { 10 }, b + hours { 12 }), Faellig("Anruf", "", b + hours { 11 }, b + hours { 11 }) };
    const TErinnerungsMeldung m = VerpasstMeldung(drei);
    QCOMPARE(QString::fromStdString(m.Titel), "3 verpasste Erinnerungen");
    QCOMPARE(QString::fromStdString(m.Text),
        "Fr 18.12.2026 09:00–10:00 Zahnarzt (Praxis Berger)\nFr 18.12.2026 19:00–21:00 Elternabend\nFr 18.12.2026 20:00 Anruf");
    QCOMPARE(m.Schluessel.size(), 3U);
    QVERIFY(m.Verpasst);
    QCOMPARE(QString::fromStdString(VerpasstMeldung({ drei[0] }).Titel), "1 verpasste Erinnerung");
    std::vector<TFaelligeErinnerung> viele(MaxVerpassteZeilen + 4, drei[2]);
    const TErinnerungsMeldung lang = VerpasstMeldung(viele);
    QCOMPARE(QString::fromStdString(lang.Text).count('\n'), qsizetype(MaxVerpassteZeilen));
    QVERIFY(QString::fromStdString(lang.Text).endsWith("… und 4 weitere"));
}

// A reminder two seconds ahead arrives within one second of its time.
void ErinnerungsTest::zurZeitMitTitelZeitUndOrt()
{
    TDienst dienst;
    QVERIFY(dienst.Starten());
    TUmgebung u;
    const TInstant beginn = u.Jetzt() + seconds { 3 }; // two to three seconds ahead
    u.Termin("Zahnarzt <Berger>", beginn, minutes { 0 }, "Praxis <Berger> & Co");
    auto plan = u.Plan();
    plan->Starten();
    QCOMPARE(plan->Naechste(), std::optional<TInstant>(beginn));
    QVERIFY(plan->Wartezeit() > milliseconds { 1000 });
    QTRY_COMPARE_WITH_TIMEOUT(dienst.Aufrufe.size(), 1, 6000);
    const TAufruf& a = dienst.Aufrufe[0];
    const double zuSpaet = a.Zeit - static_cast<double>(beginn.time_since_epoch().count());
    qInfo("angekommen %.3f s nach der Zeit der Erinnerung", zuSpaet);
    QVERIFY2(zuSpaet >= 0 && zuSpaet < 1.0, qPrintable(QString::number(zuSpaet)));
    // The title is plain text; the service reads markup in the text: escaped there.
    QCOMPARE(a.Titel, "Zahnarzt <Berger>");
    // The end with its date only where it falls on the next day (a run between 23:00 and midnight).
    const QString von = QtZeit(beginn), bis = QtZeit(beginn + hours { 1 });
    const QString spanne = von.left(13) == bis.left(13) ? von + "–" + bis.right(5) : von + " – " + bis;
    QCOMPARE(a.Text, spanne + "\nPraxis &lt;Berger&gt; &amp; Co");
    QCOMPARE(a.Aktionen,
        QStringList({ "default", "Anzeigen", "spaeter", "In 10 Minuten erinnern", "anzeigen", "Anzeigen" }));
    QCOMPARE(a.DesktopEintrag, "de.kalender.Kalender");
    QCOMPARE(a.Ablauf, 0);
    QTest::qWait(1500);
    QCOMPARE(dienst.Aufrufe.size(), 1);
}

// "In 10 Minuten erinnern" brings it back ten minutes later on the test's
// clock, not earlier, and across a restart.
void ErinnerungsTest::spaeterKommtSieWieder()
{
    TDienst dienst;
    QVERIFY(dienst.Starten());
    TUmgebung u;
    u.Termin("Zahnarzt", u.Jetzt() + seconds { 2 }, minutes { 0 }, "Praxis Berger");
    auto plan = u.Plan();
    plan->Starten();
    QTRY_COMPARE_WITH_TIMEOUT(dienst.Aufrufe.size(), 1, 5000);
    const TInstant gezeigt = u.Jetzt();
    dienst.Ausloesen(dienst.Aufrufe[0].Id, "spaeter");
    QTRY_VERIFY(plan->Naechste() && *plan->Naechste() >= gezeigt + minutes { 10 });
    QVERIFY(*plan->Naechste() <= gezeigt + minutes { 10 } + seconds { 2 });
    u.Uhr.Vorstellen(minutes { 9 });
    QTest::qWait(300);
    QCOMPARE(dienst.Aufrufe.size(), 1);
    // A restart keeps the put-off reminder.
    plan.reset();
    plan = u.Plan();
    plan->Starten();
    QTest::qWait(300);
    QCOMPARE(dienst.Aufrufe.size(), 1);
    u.Uhr.Vorstellen(minutes { 1 } + seconds { 3 });
    QTRY_COMPARE_WITH_TIMEOUT(dienst.Aufrufe.size(), 2, 5000);
    QCOMPARE(dienst.Aufrufe[1].Titel, "Zahnarzt");
    QCOMPARE(dienst.Aufrufe[1].Text, dienst.Aufrufe[0].Text);
    QVERIFY(dienst.Aufrufe[1].Aktionen.contains("In 10 Minuten erinnern"));
    QTest::qWait(500);
    QCOMPARE(dienst.Aufrufe.size(), 2);
}

// "Anzeigen" and a click on the notification name the appointment's day.
void ErinnerungsTest::anzeigenNenntDenTag()
{
    TDienst dienst;
    QVERIFY(dienst.Starten());
    TUmgebung u;
    const TInstant beginn = u.Jetzt() + seconds { 2 };
    u.Termin("Zahnarzt", beginn);
    auto plan = u.Plan();
    QSignalSpy tag(plan.get(), &TErinnerungsPlan::TagAnzeigen);
    plan->Starten();
    QTRY_COMPARE_WITH_TIMEOUT(dienst.Aufrufe.size(), 1, 5000);
    dienst.Ausloesen(dienst.Aufrufe[0].Id, "anzeigen");
    QTRY_COMPARE(tag.size(), 1);
    const QDateTime berlin = QDateTime::fromSecsSinceEpoch(beginn.time_since_epoch().count(), QTimeZone("Europe/Berlin"));
    QCOMPARE(tag[0][0].toDate(), berlin.date());
    // Closed: its actions no longer reach the plan.
    dienst.Ausloesen(dienst.Aufrufe[0].Id, "anzeigen");
    QTest::qWait(300);
    QCOMPARE(tag.size(), 1);
}

// A service that starts after the program: the reminder and its actions reach it.
void ErinnerungsTest::dienstNachDemStart()
{
    TUmgebung u;
    u.Termin("Zahnarzt", u.Jetzt() + seconds { 3 });
    auto plan = u.Plan();
    plan->Starten();
    TDienst dienst;
    QVERIFY(dienst.Starten());
    QTRY_COMPARE_WITH_TIMEOUT(dienst.Aufrufe.size(), 1, 5000);
    const TInstant gezeigt = u.Jetzt();
    dienst.Ausloesen(dienst.Aufrufe[0].Id, "spaeter");
    QTRY_VERIFY(plan->Naechste() && *plan->Naechste() >= gezeigt + minutes { 10 });
}

// A service without "actions" gets none; one without markup the text as it is.
void ErinnerungsTest::ohneAktionenKeineKnoepfe()
{
    TDienst dienst;
    QVERIFY(dienst.Starten({ "--schlicht" }));
    TUmgebung u;
    u.Termin("Zahnarzt", u.Jetzt() + seconds { 2 }, minutes { 0 }, "Praxis <Berger> & Co");
    auto plan = u.Plan();
    plan->Starten();
    QTRY_COMPARE_WITH_TIMEOUT(dienst.Aufrufe.size(), 1, 5000);
    QCOMPARE(dienst.Aufrufe[0].Aktionen, QStringList());
    QVERIFY(dienst.Aufrufe[0].Text.endsWith("\nPraxis <Berger> & Co"));
}

// One instance of a daily appointment comes, and the next day's is planned.
void ErinnerungsTest::wiederholungEineInstanzDannDieNaechste()
{
    TDienst dienst;
    QVERIFY(dienst.Starten());
    TUmgebung u;
    const TInstant beginn = u.Jetzt() + seconds { 2 } + minutes { 15 };
    u.Termin("Tabletten", beginn, minutes { 15 }, "", "FREQ=DAILY");
    auto plan = u.Plan();
    plan->Starten();
    QCOMPARE(plan->Naechste(), std::optional<TInstant>(beginn - minutes { 15 }));
    QTRY_COMPARE_WITH_TIMEOUT(dienst.Aufrufe.size(), 1, 5000);
    QCOMPARE(dienst.Aufrufe[0].Titel, "Tabletten");
    QVERIFY(dienst.Aufrufe[0].Text.startsWith(QtZeit(beginn)));
    QTRY_COMPARE(plan->Naechste(), std::optional<TInstant>(beginn + days { 1 } - minutes { 15 }));
    QTest::qWait(1200);
    QCOMPARE(dienst.Aufrufe.size(), 1);
    // The next day, on the test's clock.
    u.Uhr.Vorstellen(days { 1 });
    QTRY_COMPARE_WITH_TIMEOUT(dienst.Aufrufe.size(), 2, 1000);
    QVERIFY(dienst.Aufrufe[1].Text.startsWith(QtZeit(beginn + days { 1 })));
    QCOMPARE(plan->Naechste(), std::optional<TInstant>(beginn + days { 2 } - minutes { 15 }));
}

// Reminders due while nothing ran come at the start, together, once; not
// again after another restart.
void ErinnerungsTest::verpassteEinmalBeimStart()
{
    TDienst dienst;
    QVERIFY(dienst.Starten());
    TUmgebung u;
    u.Plan()->Starten(); // a run before: its state file
    const TInstant jetzt = u.Jetzt();
    u.Termin("Zahnarzt", jetzt + minutes { 20 }, minutes { 15 }, "Praxis Berger");
    u.Termin("Elternabend", jetzt + minutes { 30 }, minutes { 10 });
    u.Termin("Anruf", jetzt + minutes { 40 }, minutes { 0 });
    u.Termin("Später", jetzt + hours { 3 }, minutes { 0 });
    u.Uhr.Versetzen(hours { 1 }); // off for an hour
    auto plan = u.Plan();
    plan->Starten();
    QTRY_COMPARE_WITH_TIMEOUT(dienst.Aufrufe.size(), 1, 3000);
    const TAufruf& a = dienst.Aufrufe[0];
    QCOMPARE(a.Titel, "3 verpasste Erinnerungen");
    const QStringList zeilen = a.Text.split('\n');
    QCOMPARE(zeilen.size(), 3);
    QVERIFY2(zeilen[0].endsWith("Zahnarzt (Praxis Berger)") && zeilen[1].endsWith("Elternabend") && zeilen[2].endsWith("Anruf"),
        qPrintable(a.Text));
    QVERIFY(!a.Aktionen.contains("In 10 Minuten erinnern"));
    QVERIFY(a.Aktionen.contains("Anzeigen"));
    QCOMPARE(plan->Naechste(), std::optional<TInstant>(jetzt + hours { 3 }));
    QTest::qWait(1000);
    plan.reset();
    plan = u.Plan();
    plan->Starten();
    QTest::qWait(1500);
    QCOMPARE(dienst.Aufrufe.size(), 1);
    QCOMPARE(plan->Naechste(), std::optional<TInstant>(jetzt + hours { 3 }));
}

// A clock set forward past reminders (or a resume after them) shows them at once.
void ErinnerungsTest::sprungVorwaerts_data()
{
    QTest::addColumn<int>("sprungMinuten");
    QTest::addColumn<QString>("titel");
    QTest::newRow("eine Minute danach: die Erinnerung selbst") << 31 << "Zahnarzt";
    QTest::newRow("zwei übersprungen: zusammen") << 50 << "2 verpasste Erinnerungen";
}

void ErinnerungsTest::sprungVorwaerts()
{
    QFETCH(int, sprungMinuten);
    QFETCH(QString, titel);
    TDienst dienst;
    QVERIFY(dienst.Starten());
    TUmgebung u;
    const TInstant jetzt = u.Jetzt();
    u.Termin("Zahnarzt", jetzt + minutes { 30 });
    u.Termin("Elternabend", jetzt + minutes { 45 });
    auto plan = u.Plan();
    plan->Starten();
    QTest::qWait(300);
    QCOMPARE(dienst.Aufrufe.size(), 0);
    u.Uhr.Vorstellen(minutes { sprungMinuten });
    QTRY_COMPARE_WITH_TIMEOUT(dienst.Aufrufe.size(), 1, 1000);
    QCOMPARE(dienst.Aufrufe[0].Titel, titel);
    QTest::qWait(500);
    QCOMPARE(dienst.Aufrufe.size(), 1);
}

// An appointment written when its reminder's time has passed: reminded at
// once while it is still ahead, not when it has begun or the time is long past.
void ErinnerungsTest::nachgetragen_data()
{
    QTest::addColumn<int>("beginnMinuten"); // from now
    QTest::addColumn<int>("vorherMinuten");
    QTest::addColumn<bool>("erinnert");
    QTest::newRow("in 10 Minuten, 15 Minuten vorher") << 10 << 15 << true;
    QTest::newRow("in 5 Stunden, zwei Tage vorher") << 300 << 2880 << false;
    QTest::newRow("in einer Stunde, 23 Stunden vorher") << 60 << 1380 << true;
    QTest::newRow("vor 5 Minuten begonnen") << -5 << 0 << false;
}

void ErinnerungsTest::nachgetragen()
{
    QFETCH(int, beginnMinuten);
    QFETCH(int, vorherMinuten);
    QFETCH(bool, erinnert);
    TUmgebung u;
    auto plan = u.Plan();
    std::vector<TErinnerungsMeldung> box;
    plan->SetzeFensterAnzeige([&](const TErinnerungsMeldung& M) { box.push_back(M); });
    plan->Starten();
    QTest::qWait(1100);
    u.Termin("Zahnarzt", u.Jetzt() + minutes { beginnMinuten }, minutes { vorherMinuten });
    plan->Pruefen(); // as the window does after its write
    QTest::qWait(300);
    QCOMPARE(box.size(), erinnert ? 1U : 0U);
    if (erinnert)
        QCOMPARE(QString::fromStdString(box[0].Titel), "Zahnarzt");
    // Once.
    plan.reset();
    plan = u.Plan();
    plan->SetzeFensterAnzeige([&](const TErinnerungsMeldung& M) { box.push_back(M); });
    plan->Starten();
    QTest::qWait(300);
    QCOMPARE(box.size(), erinnert ? 1U : 0U);
}

// Without a notification service the window's box gets the reminder.
void ErinnerungsTest::ohneDienstDasFenster()
{
    TUmgebung u;
    const TInstant beginn = u.Jetzt() + seconds { 2 };
    u.Termin("Zahnarzt", beginn, minutes { 0 }, "Praxis Berger");
    auto plan = u.Plan();
    std::vector<TErinnerungsMeldung> box;
    plan->SetzeFensterAnzeige([&](const TErinnerungsMeldung& M) { box.push_back(M); });
    plan->Starten();
    QTRY_COMPARE_WITH_TIMEOUT(box.size(), 1U, 5000);
    QCOMPARE(QString::fromStdString(box[0].Titel), "Zahnarzt");
    QVERIFY(QString::fromStdString(box[0].Text).endsWith("\nPraxis Berger"));
    QTest::qWait(1200);
    QCOMPARE(box.size(), 1U);
    // Its buttons.
    QSignalSpy tag(plan.get(), &TErinnerungsPlan::TagAnzeigen);
    plan->Anzeigen(box[0]);
    QCOMPARE(tag.size(), 1);
    QCOMPARE(tag[0][0].toDate(),
        QDateTime::fromSecsSinceEpoch(beginn.time_since_epoch().count(), QTimeZone("Europe/Berlin")).date());
    plan->SpaeterErinnern(box[0]);
    u.Uhr.Vorstellen(minutes { 10 } + seconds { 1 });
    QTRY_COMPARE_WITH_TIMEOUT(box.size(), 2U, 1000);
    QCOMPARE(box[1], box[0]);
}

// Neither a service nor a window: the reminder waits, and comes when one
// is there, also after a restart; it is never dropped.
void ErinnerungsTest::ohneDienstUndFensterBleibtSie()
{
    TUmgebung u;
    u.Termin("Zahnarzt", u.Jetzt() + seconds { 1 });
    auto plan = u.Plan();
    plan->Starten();
    QTest::qWait(2500);
    plan.reset();
    TDienst dienst;
    QVERIFY(dienst.Starten());
    plan = u.Plan();
    plan->Starten();
    QTRY_COMPARE_WITH_TIMEOUT(dienst.Aufrufe.size(), 1, 3000);
    QCOMPARE(dienst.Aufrufe[0].Titel, "Zahnarzt");
    plan.reset();
    plan = u.Plan();
    plan->Starten();
    QTest::qWait(1000);
    QCOMPARE(dienst.Aufrufe.size(), 1);
}

// 10,000 appointments (one every 53 minutes, half before and half after
// now, each with a reminder at its start; the nearest five minutes ahead),
// nothing due for five minutes: over a stretch of five seconds the plan
// wakes once (its start) and sleeps the longest it may, a minute. What a
// wake costs is printed, without and with the schedule built again.
void ErinnerungsTest::zehntausendTermineSeltenWach()
{
    TUmgebung u;
    const TInstant jetzt = u.Jetzt();
    // Written into the folder as another program (a sync) would: one file per appointment.
    const QString sammlung = u.Ordner.path() + QStringLiteral("/termine/persoenlich");
    QVERIFY(QDir().mkpath(sammlung));
    for (int k = 0; k < 10'000; ++k) {
        const TInstant beginn = jetzt + minutes { 5 } + minutes { 53 } * (k - 5'000);
        const QByteArray b = QDateTime::fromSecsSinceEpoch(beginn.time_since_epoch().count(), QTimeZone::utc())
                                 .toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"))
                                 .toLatin1();
        QFile f(sammlung + QStringLiteral("/t%1.ics").arg(k));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Test//DE\r\nBEGIN:VEVENT\r\nUID:t" + QByteArray::number(k)
            + "\r\nDTSTAMP:20260101T000000Z\r\nDTSTART:" + b + "\r\nDURATION:PT1H\r\nSUMMARY:Termin "
            + QByteArray::number(k)
            + "\r\nBEGIN:VALARM\r\nACTION:DISPLAY\r\nDESCRIPTION:x\r\nTRIGGER:PT0S\r\nEND:VALARM\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n");
    }
    QElapsedTimer lesen;
    lesen.start();
    u.Speicher->Aktualisieren();
    qInfo("10.000 Termine gelesen: %lld ms", static_cast<long long>(lesen.elapsed()));
    QVERIFY(u.Speicher->Fehler().empty());
    auto plan = u.Plan();
    std::vector<TErinnerungsMeldung> box;
    plan->SetzeFensterAnzeige([&](const TErinnerungsMeldung& M) { box.push_back(M); });
    QElapsedTimer start;
    start.start();
    plan->Starten();
    qInfo("Start des Plans mit 10.000 Terminen: %.3f ms", static_cast<double>(start.nsecsElapsed()) / 1e6);
    QCOMPARE(plan->Naechste(), std::optional<TInstant>(jetzt + minutes { 5 }));
    QTest::qWait(5000);
    QCOMPARE(plan->Weckungen(), 1);
    QVERIFY2(plan->Wartezeit() > milliseconds { 54'000 } && plan->Wartezeit() <= milliseconds { 60'000 },
        qPrintable(QString::number(plan->Wartezeit().count())));
    QVERIFY(box.empty());
    // What one wake costs, the store unchanged.
    QElapsedTimer wach;
    wach.start();
    for (int k = 0; k < 10; ++k)
        plan->Pruefen();
    qInfo("ein Wecken mit 10.000 Terminen: %.3f ms", static_cast<double>(wach.nsecsElapsed()) / 10 / 1e6);
    QCOMPARE(plan->Weckungen(), 11);
    // And with the schedule built again (the clock set three seconds forward each time).
    QElapsedTimer neu;
    neu.start();
    for (int k = 0; k < 10; ++k)
        u.Uhr.Vorstellen(seconds { 3 });
    qInfo("ein Wecken mit neuem Plan: %.3f ms", static_cast<double>(neu.nsecsElapsed()) / 10 / 1e6);
    QCOMPARE(plan->Weckungen(), 21);
    QVERIFY(box.empty());
    // Every file looked at, as the plan does every GruendlichAlle.
    QElapsedTimer gruendlich;
    gruendlich.start();
    QVERIFY(!u.Speicher->Aktualisieren(true));
    qInfo("jede Datei nachgesehen: %.3f ms", static_cast<double>(gruendlich.nsecsElapsed()) / 1e6);
}

// A damaged state file is kept beside it, the rest goes on.
void ErinnerungsTest::standDateiUnlesbar()
{
    TUmgebung u;
    const QString datei = u.StandDatei();
    QVERIFY(QDir().mkpath(QFileInfo(datei).absolutePath()));
    for (const QByteArray& kaputt : { QByteArray("{\"format\": 1, \"gezeigt\": [[\"a\"]"), QByteArray("\x00\xff", 2),
             QByteArray("{\"format\": 2, \"gezeigt\": [], \"verschoben\": []}") }) {
        QFile f(datei);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(kaputt);
        f.close();
        TErinnerungsStand s;
        s.GeprueftBis = TInstant {};
        QString meldung;
        QVERIFY(!StandLesen(datei, s, meldung));
        QCOMPARE(s, TErinnerungsStand {});
        QVERIFY(meldung.contains("konnte nicht gelesen werden"));
        QFile defekt(datei + ".defekt");
        QVERIFY(defekt.open(QIODevice::ReadOnly));
        QCOMPARE(defekt.readAll(), kaputt);
        QVERIFY(!QFile::exists(datei));
    }
    // Written and read again.
    TErinnerungsStand s;
    s.GeprueftBis = u.Jetzt();
    s.Gezeigt.insert({ "uid-1", "20261218T133000Z", u.Jetzt() - minutes { 5 } });
    s.Verschoben.push_back({ EinzelMeldung(Faellig("Zahnarzt", "Praxis Berger", u.Jetzt(), u.Jetzt())), u.Jetzt() + minutes { 10 } });
    QString meldung;
    QVERIFY(StandSchreiben(datei, s, meldung));
    TErinnerungsStand gelesen;
    QVERIFY(StandLesen(datei, gelesen, meldung));
    QCOMPARE(gelesen, s);
}

void ErinnerungsTest::standDateiOrt()
{
    const QByteArray vorher = qgetenv("XDG_STATE_HOME");
    qputenv("XDG_STATE_HOME", "/tmp/zustand");
    QCOMPARE(StandardStandDatei(), "/tmp/zustand/kalender/erinnerungen.json");
    qputenv("XDG_STATE_HOME", "relativ");
    QCOMPARE(StandardStandDatei(), QDir::homePath() + "/.local/state/kalender/erinnerungen.json");
    qputenv("XDG_STATE_HOME", vorher);
}

QTEST_GUILESS_MAIN(ErinnerungsTest)
#include "ErinnerungsTest.moc"
