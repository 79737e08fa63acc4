/*
 * Gives assistive technology names and texts the widgets do not carry themselves. InstallFactories
 * hooks into Qt's accessibility once for the whole program, and the rest works for one window.
 * After a change of day DescribeLater queues a single Describe, which puts the day's text on the
 * focused button, announces it and sums up the panel's labels.
 */
#include "AssistiveTechnology.h"

#include "AccessibleComboBox.h"
#include "Announcement.h"
#include "DayTooltip.h"
#include "WZCal.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QCalendarWidget>
#include <QEvent>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>

namespace {

QAccessibleInterface* GroupFactory(const QString& /*ClassName*/, QObject* Object)
{
    // The property is unset on ordinary frames and then reads as false, so only marked ones become
    // groups. The null pointer tells Qt that this factory does not answer for the object.
    auto* panel = qobject_cast<QFrame*>(Object);
    if (panel && panel->property(TAssistiveTechnology::GroupProperty).toBool())
        return new QAccessibleWidget(panel, QAccessible::Grouping);
    return nullptr;
}

} // namespace

TAssistiveTechnology::TAssistiveTechnology(
    QWidget& Form, const TWZCalendar& Calendar, std::vector<QPushButton*> DayButtons, QWidget& Panel)
    : FForm(Form)
    , FCalendar(Calendar)
    , FDayButtons(std::move(DayButtons))
    , FPanel(Panel)
    , FAnnouncement(new TAnnouncement(&Form))
{
}

namespace {

// Qt's calendar (the popup of every date field) has month buttons that are
// arrows without a name; they get theirs when the calendar is first polished.
class TCalendarButtonNames : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* Watched, QEvent* Event) override
    {
        // The filter sits on the application and sees the events of all widgets, so the cheap test
        // of the type comes first. The buttons are found by the object names Qt gives them; if one
        // is missing it simply stays unnamed.
        if (Event->type() == QEvent::Polish)
            if (auto* calendar = qobject_cast<QCalendarWidget*>(Watched))
                for (const auto& [name, text] : { std::pair { "qt_calendar_prevmonth", "Vorheriger Monat" },
                         std::pair { "qt_calendar_nextmonth", "Nächster Monat" } })
                    if (auto* button = calendar->findChild<QWidget*>(QString::fromLatin1(name)))
                        button->setAccessibleName(QString::fromUtf8(text));
        return false;
    }
};

} // namespace

void TAssistiveTechnology::InstallFactories()
{
    // The static's initialiser runs at the first call only, so later calls install nothing twice.
    // qApp must exist by then, as it owns the filter.
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(&TAccessibleComboBox::Factory);
        QAccessible::installFactory(&TAnnouncement::Factory);
        QAccessible::installFactory(&GroupFactory);
        qApp->installEventFilter(new TCalendarButtonNames(qApp));
        return true;
    }();
    Q_UNUSED(factoryInstalled);
}

void TAssistiveTechnology::ReadAsGroup(QWidget& Panel)
{
    Panel.setProperty(GroupProperty, true);
}

void TAssistiveTechnology::SpeakStateNames(QComboBox& States)
{
    // The row number is taken as the TGermanState, so the list must hold the states in the enum's
    // order.
    for (int i = 0; i < States.count(); ++i) {
        const std::string name = StateDisplayName(TGermanState(i));
        States.setItemData(i, QString::fromUtf8(name.data(), qsizetype(name.size())), Qt::AccessibleTextRole);
    }
}

void TAssistiveTechnology::DescribeLater()
{
    // Several calls within one step lead to one Describe. The flag falls before Describe runs, so
    // a call made from inside it queues a new one.
    if (FDescriptionPending)
        return;
    FDescriptionPending = true;
    QMetaObject::invokeMethod(
        &FForm,
        [this] {
            FDescriptionPending = false;
            Describe();
        },
        Qt::QueuedConnection);
}

void TAssistiveTechnology::Describe()
{
    const QString day = FCalendar.AccessibleTextOfCell(FCalendar.CurrentCol(), FCalendar.CurrentRow());
    // Only the focused button carries it, so that a screen reader hears the
    // new day where the user is and nothing else.
    for (QPushButton* button : FDayButtons) {
        button->setAccessibleDescription(button->hasFocus() ? day : QString());
        if (button->hasFocus())
            FAnnouncement->Announce(day);
    }
    // Empty labels are left out, so "A", "" and "B" give "A, B" without a doubled comma.
    QStringList astro;
    for (const QLabel* label : FPanel.findChildren<QLabel*>()) {
        const QString text = label->text().trimmed();
        if (!text.isEmpty())
            astro << text;
    }
    // In reading order: the Moon's column, then the Sun's and the extras.
    FPanel.setAccessibleDescription(astro.join(QStringLiteral(", ")));
}
