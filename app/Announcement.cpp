#include "Announcement.h"

#include <QAccessibleWidget>

TAnnouncement::TAnnouncement(QWidget* Parent)
    : QWidget(Parent)
{
    setObjectName(QStringLiteral("Announcement"));
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setGeometry(0, 0, 1, 1); // paints nothing
    hide();
}

void TAnnouncement::Announce(const QString& Text)
{
    // Hidden and shown again: a screen reader speaks a notification when it
    // appears.
    hide();
    setAccessibleName(Text);
    show();
}

QAccessibleInterface* TAnnouncement::Factory(const QString& /*ClassName*/, QObject* Object)
{
    if (auto* announcement = qobject_cast<TAnnouncement*>(Object))
        return new QAccessibleWidget(announcement, QAccessible::Notification);
    return nullptr;
}
