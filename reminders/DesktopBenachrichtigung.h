// Desktop notifications through the freedesktop notification service
// (org.freedesktop.Notifications on the session bus, version 1.2 of its
// interface): Notify with title, text and the actions the service
// offers, and the service's answers ActionInvoked and NotificationClosed.
#pragma once

#include "ErinnerungsMeldung.h"

#include <QDBusAbstractInterface>
#include <QObject>
#include <functional>
#include <optional>

// The action keys of a reminder's notification.
inline constexpr char AktionSpaeter[] = "spaeter"; // "In 10 Minuten erinnern"
inline constexpr char AktionAnzeigen[] = "anzeigen"; // "Anzeigen": the day in the window
inline constexpr char AktionStandard[] = "default"; // a click on the notification itself

class TDesktopBenachrichtigung final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY(TDesktopBenachrichtigung)
public:
    explicit TDesktopBenachrichtigung(QObject* Parent = nullptr);

    // Asks the service for its capabilities, then shows Meldung; the actions
    // only where the service lists "actions", the text escaped where it reads
    // markup. Fertig gets the notification's id, or nullopt when there is no
    // service or it did not answer within AntwortMs (then the caller shows
    // the reminder itself). Fertig is called later, from the event loop.
    void Zeigen(const TErinnerungsMeldung& Meldung, std::function<void(std::optional<quint32>)> Fertig);
    static constexpr int AntwortMs = 5000;
    // Waits for the answers of the calls under way (at most AntwortMs each)
    // and hands them on, so that a reminder sent at the end of a run counts
    // as shown or not, rather than as under way.
    void Abwarten();

signals:
    void Aktion(quint32 Id, const QString& Schluessel);
    void Geschlossen(quint32 Id);
};

// The service's signals as Qt signals (QDBusAbstractInterface relays a D-Bus
// signal to the Qt signal of the same name and arguments).
class TNotificationsSchnittstelle final : public QDBusAbstractInterface {
    Q_OBJECT
public:
    explicit TNotificationsSchnittstelle(QObject* Parent);
signals:
    void ActionInvoked(quint32 Id, const QString& ActionKey);
    void NotificationClosed(quint32 Id, quint32 Reason);
};
