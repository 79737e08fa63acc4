/*
 * Shows a reminder as a desktop notification through two chained D-Bus calls: the answer to
 * GetCapabilities decides which actions and what form of text go into Notify, whose answer carries
 * the id. Each call has a watcher that is a child of the object, which lets Abwarten find those
 * still open. Clicks and closings arrive separately, through the interface object made in the
 * constructor, and are matched to a reminder by that id.
 */
#include "DesktopBenachrichtigung.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QVariantMap>

namespace {

const QString Dienst = QStringLiteral("org.freedesktop.Notifications");
const QString Pfad = QStringLiteral("/org/freedesktop/Notifications");
const QString Programm = QStringLiteral("Kalender");
const QString DesktopName = QStringLiteral("de.kalender.Kalender");

QString Q(const std::string& S) { return QString::fromStdString(S); }

// Dienst is passed twice because the service's bus name and its interface name are the same.
QDBusMessage Aufruf(const QString& Methode)
{
    return QDBusMessage::createMethodCall(Dienst, Pfad, Dienst, Methode);
}

} // namespace

TNotificationsSchnittstelle::TNotificationsSchnittstelle(QObject* Parent)
    : QDBusAbstractInterface(Dienst, Pfad, "org.freedesktop.Notifications", QDBusConnection::sessionBus(), Parent)
{
}

TDesktopBenachrichtigung::TDesktopBenachrichtigung(QObject* Parent)
    : QObject(Parent)
{
    // Without a session bus no signals are connected; Zeigen tests the connection again on its
    // own.
    if (!QDBusConnection::sessionBus().isConnected())
        return;
    auto* dienst = new TNotificationsSchnittstelle(this);
    connect(dienst, &TNotificationsSchnittstelle::ActionInvoked, this, &TDesktopBenachrichtigung::Aktion);
    connect(dienst, &TNotificationsSchnittstelle::NotificationClosed, this,
        [this](quint32 Id, quint32) { emit Geschlossen(Id); });
}

void TDesktopBenachrichtigung::Zeigen(const TErinnerungsMeldung& Meldung, std::function<void(std::optional<quint32>)> Fertig)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        // Queued so that Fertig never runs inside Zeigen itself, even when the failure is known at
        // once.
        QMetaObject::invokeMethod(this, [Fertig] { Fertig(std::nullopt); }, Qt::QueuedConnection);
        return;
    }
    auto* frage = new QDBusPendingCallWatcher(bus.asyncCall(Aufruf(QStringLiteral("GetCapabilities")), AntwortMs), this);
    connect(frage, &QDBusPendingCallWatcher::finished, this, [this, Meldung, Fertig, bus](QDBusPendingCallWatcher* W) mutable {
        W->deleteLater();
        const QDBusPendingReply<QStringList> faehig = *W;
        if (faehig.isError()) {
            Fertig(std::nullopt);
            return;
        }
        QStringList aktionen;
        // The list alternates key and label. Without "actions" it stays empty, and a missed
        // reminder gets no offer to remind later.
        if (faehig.value().contains(QStringLiteral("actions"))) {
            aktionen << QString::fromLatin1(AktionStandard) << QStringLiteral("Anzeigen");
            if (!Meldung.Verpasst)
                aktionen << QString::fromLatin1(AktionSpaeter) << QStringLiteral("In 10 Minuten erinnern");
            aktionen << QString::fromLatin1(AktionAnzeigen) << QStringLiteral("Anzeigen");
        }
        QString text = Q(Meldung.Text);
        if (faehig.value().contains(QStringLiteral("body-markup")))
            text = text.toHtmlEscaped();
        // The urgency hint must travel as a byte, hence uchar; 1 is normal.
        const QVariantMap hinweise { { QStringLiteral("desktop-entry"), DesktopName },
            { QStringLiteral("urgency"), QVariant::fromValue(uchar { 1 }) } };
        QDBusMessage notify = Aufruf(QStringLiteral("Notify"));
        // Expires never (0): a reminder stays until the user closes it.
        notify << Programm << quint32 { 0 } << DesktopName << Q(Meldung.Titel) << text << aktionen << hinweise
               << qint32 { 0 };
        auto* antwort = new QDBusPendingCallWatcher(bus.asyncCall(notify, AntwortMs), this);
        connect(antwort, &QDBusPendingCallWatcher::finished, this, [Fertig](QDBusPendingCallWatcher* A) {
            A->deleteLater();
            const QDBusPendingReply<quint32> id = *A;
            Fertig(id.isError() ? std::nullopt : std::optional<quint32>(id.value()));
        });
    });
}

void TDesktopBenachrichtigung::Abwarten()
{
    // Waiting for GetCapabilities runs its handler, which creates the Notify watcher, so the
    // children are searched again until a pass finds nothing new. Finished watchers remain
    // children until deleteLater takes effect; the property keeps them from being waited for
    // again, which would make the loop endless.
    for (bool weiter = true; weiter;) {
        weiter = false;
        for (QDBusPendingCallWatcher* w : findChildren<QDBusPendingCallWatcher*>(Qt::FindDirectChildrenOnly))
            if (!w->isFinished() || !w->property("abgewartet").toBool()) {
                w->setProperty("abgewartet", true);
                w->waitForFinished();
                weiter = true;
            }
    }
}
