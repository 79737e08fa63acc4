// A message for screen readers only: an invisible notification whose name
// is the text and which shows itself anew for every message, so that a
// screen reader speaks it wherever the keyboard is ("Samstag, 16. Januar
// 2027" after a press on "Nächster Monat").
#pragma once

#include <QAccessible>
#include <QWidget>

class TAnnouncement : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TAnnouncement)

public:
    explicit TAnnouncement(QWidget* Parent);

    void Announce(const QString& Text);

    // The factory for QAccessible::installFactory: a notification.
    static QAccessibleInterface* Factory(const QString& ClassName, QObject* Object);
};
