// For in-process tests of what assistive technology is told: switches on the
// platform's accessibility (off on the offscreen platform until a screen
// reader would ask for it) and records the focus and name events as
// "Focus <name>" and "NameChanged <name>" of the object they are about.
#pragma once

#include <QAccessible>
#include <QStringList>
#include <private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

class TAccessibilityRecorder {
public:
    TAccessibilityRecorder()
    {
        if (QPlatformAccessibility* platform = QGuiApplicationPrivate::platformIntegration()->accessibility())
            platform->setActive(true);
        Events().clear();
        FPrevious = QAccessible::installUpdateHandler(&Record);
    }
    ~TAccessibilityRecorder() { QAccessible::installUpdateHandler(FPrevious); }
    TAccessibilityRecorder(const TAccessibilityRecorder&) = delete;
    TAccessibilityRecorder& operator=(const TAccessibilityRecorder&) = delete;

    static QStringList& Events()
    {
        static QStringList events;
        return events;
    }
    // The recorded events of one kind ("Focus", "NameChanged").
    static QStringList Of(const QString& Kind)
    {
        QStringList found;
        for (const QString& event : Events())
            if (event.startsWith(Kind + QLatin1Char(' ')))
                found << event;
        return found;
    }

private:
    static void Record(QAccessibleEvent* Event)
    {
        const char* kind = Event->type() == QAccessible::Focus ? "Focus"
            : Event->type() == QAccessible::NameChanged        ? "NameChanged"
            : Event->type() == QAccessible::DescriptionChanged ? "DescriptionChanged"
                                                               : nullptr;
        if (!kind)
            return;
        const QAccessibleInterface* about = Event->accessibleInterface();
        const QString text = !about                            ? QStringLiteral("<none>")
            : Event->type() == QAccessible::DescriptionChanged ? about->text(QAccessible::Description)
                                                               : about->text(QAccessible::Name);
        Events() << QString::fromLatin1(kind) + QLatin1Char(' ') + text;
    }

    QAccessible::UpdateHandler FPrevious = nullptr;
};
