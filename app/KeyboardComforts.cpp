/*
 * Turns key presses into actions of the controls themselves, by a click or by synthetic menu and
 * mouse events. The two key functions return true when they acted and false when normal handling
 * should go on; neither keeps state between calls. The pane search is a calculation on widget
 * positions that returns an index and moves no focus itself.
 */
#include "KeyboardComforts.h"

#include "WZCal.h"

#include <QAbstractItemView>
#include <QCalendarWidget>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDateEdit>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionComboBox>

bool HandleWindowKey(QWidget& Window, QKeyEvent* Event)
{
    QWidget* focused = Window.focusWidget();
    // The numeric pad's Enter carries KeypadModifier; without masking it the comparison with
    // NoModifier would fail.
    const Qt::KeyboardModifiers modifiers = Event->modifiers() & ~Qt::KeypadModifier;
    if ((Event->key() == Qt::Key_Return || Event->key() == Qt::Key_Enter) && modifiers == Qt::NoModifier) {
        if (auto* button = qobject_cast<QPushButton*>(focused); button && button->isEnabled()) {
            button->click();
            Event->accept();
            return true;
        }
    }
    if (Event->key() == Qt::Key_F10 && modifiers == Qt::ShiftModifier && focused) {
        // Where the Menu key would open it: at the current item of a list or
        // the selected day, else in the middle of the control.
        QWidget* area = focused;
        QPoint position = focused->rect().center();
        if (auto* view = qobject_cast<QAbstractItemView*>(focused)) {
            area = view->viewport();
            // With no current item the index is invalid and so is its rectangle; the menu then
            // opens at the centre of the viewport.
            const QRect item = view->visualRect(view->currentIndex());
            position = item.isValid() ? item.center() : area->rect().center();
        } else if (auto* calendar = qobject_cast<TWZCalendar*>(focused)) {
            position = calendar->CellRect(calendar->CurrentCol(), calendar->CurrentRow()).center();
        }
        QContextMenuEvent menu(QContextMenuEvent::Keyboard, position, area->mapToGlobal(position));
        QCoreApplication::sendEvent(focused, &menu);
        Event->accept();
        return true;
    }
    return false;
}

bool OpenDatePickerByKey(QObject* Watched, QEvent* Event)
{
    auto* picker = qobject_cast<QDateEdit*>(Watched);
    if (!picker || Event->type() != QEvent::KeyPress)
        return false;
    const auto* key = static_cast<QKeyEvent*>(Event);
    const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
    const bool opens = (key->key() == Qt::Key_F4 && modifiers == Qt::NoModifier)
        || (key->key() == Qt::Key_Down && modifiers == Qt::AltModifier);
    // calendarWidget() gives no widget unless calendarPopup is set, so the popup test must come
    // first.
    if (!opens || !picker->calendarPopup() || picker->calendarWidget()->isVisible())
        return false;
    // The picker opens its calendar on a press on its arrow.
    QStyleOptionComboBox option;
    option.initFrom(picker);
    option.editable = true;
    option.subControls = QStyle::SC_All;
    const QPoint arrow
        = picker->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, picker).center();
    QMouseEvent press(
        QEvent::MouseButtonPress, arrow, picker->mapToGlobal(arrow), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(picker, &press);
    // The release completes the press; its buttons state is the one after the event, hence
    // NoButton.
    QMouseEvent release(
        QEvent::MouseButtonRelease, arrow, picker->mapToGlobal(arrow), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(picker, &release);
    return true;
}

int NextPane(const std::vector<TPane>& Panes, const QWidget* Focused, const QWidget& Window, bool Back)
{
    const int n = static_cast<int>(Panes.size());
    if (n == 0)
        return 0;
    // mapTo needs Window to be the widget itself or an ancestor, so a focus in another window
    // gives 0.
    if (Focused && (Focused == &Window || Window.isAncestorOf(Focused))) {
        const QPoint centre = Focused->mapTo(&Window, Focused->rect().center());
        // The first match wins where areas overlap. With three panes, forward from index 2 gives 3
        // % 3 = 0 and back from index 0 gives 2 % 3 = 2; adding n - 1 instead of subtracting 1
        // keeps the value from going negative.
        for (int i = 0; i < n; ++i)
            if (Panes[static_cast<std::size_t>(i)].Target == Focused || Panes[static_cast<std::size_t>(i)].Area.contains(centre))
                return (i + (Back ? n - 1 : 1)) % n;
    }
    return 0;
}
