/*
 * Uses ownership of a session bus name to decide whether this process is the running Kalender.
 * OtherTookOver tries to take the name and, where it is held, can call Zeigen on the owner;
 * SetShow and Zeigen are the owner's side, joined by FPending, so either may come first.
 */
#include "SingleInstance.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QDBusReply>
#include <iostream>

bool TSingleInstance::OtherTookOver(bool ShowOther)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || bus.interface() == nullptr)
        return false;
    // The object first, then the name: a call right after the name was
    // taken finds the object.
    bus.registerObject(QString::fromLatin1(ObjectPath), this, QDBusConnection::ExportScriptableSlots);
    // DontQueueService makes a taken name fail at once instead of waiting for it;
    // DontAllowReplacement keeps a later start from taking it away.
    const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> reply
        = bus.interface()->registerService(QString::fromLatin1(ServiceName), QDBusConnectionInterface::DontQueueService,
            QDBusConnectionInterface::DontAllowReplacement);
    if (!reply.isValid() || reply.value() == QDBusConnectionInterface::ServiceRegistered)
        return false;
    bus.unregisterObject(QString::fromLatin1(ObjectPath));
    if (!ShowOther)
        return true;
    QDBusInterface other(
        QString::fromLatin1(ServiceName), QString::fromLatin1(ObjectPath), QString::fromLatin1(ServiceName), bus);
    // Limits the wait for a hanging owner to five seconds, after which this start opens its own
    // window.
    other.setTimeout(5000);
    const QDBusMessage answer = other.call(QStringLiteral("Zeigen"));
    if (answer.type() == QDBusMessage::ReplyMessage)
        return true;
    std::cerr << "kalender: der laufende Kalender antwortet nicht (" << answer.errorMessage().toStdString()
              << "); ein weiteres Fenster wird geöffnet\n";
    return false;
}

void TSingleInstance::SetShow(std::function<void()> Show)
{
    FShow = std::move(Show);
    // Several early calls leave just one flag, so the window is shown once.
    if (FPending && FShow) {
        FPending = false;
        FShow();
    }
}

void TSingleInstance::Zeigen()
{
    if (FShow)
        FShow();
    else
        FPending = true;
}
