/*
 * Presents a combo box to assistive technology as a control with a name, a value, read-only text,
 * child elements and two actions. Factory wraps a combo box it is handed, and interface_cast gives
 * out the text half of the same object. Value and text come from SpokenValue, read from the widget
 * at each call, so there is no copy here to keep up to date.
 */
#include "AccessibleComboBox.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <algorithm>

TAccessibleComboBox::TAccessibleComboBox(QComboBox* Combo)
    : QAccessibleWidget(Combo, QAccessible::ComboBox)
{
}

QAccessibleInterface* TAccessibleComboBox::Factory(const QString& /*ClassName*/, QObject* Object)
{
    if (auto* combo = qobject_cast<QComboBox*>(Object))
        return new TAccessibleComboBox(combo);
    return nullptr;
}

QComboBox* TAccessibleComboBox::Combo() const
{
    return static_cast<QComboBox*>(widget());
}

// An editable box speaks what stands in its line edit, which need not match an item. Otherwise the
// item's accessible text wins, with the visible text where none is set.
QString TAccessibleComboBox::SpokenValue(const QComboBox* Combo)
{
    if (Combo->isEditable())
        return Combo->currentText();
    const QString spoken = Combo->currentData(Qt::AccessibleTextRole).toString();
    return spoken.isEmpty() ? Combo->currentText() : spoken;
}

void* TAccessibleComboBox::interface_cast(QAccessible::InterfaceType Type)
{
    // The text interface is a second base class, so this cast has to adjust the pointer before it
    // goes out as void*.
    if (Type == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface*>(this);
    return QAccessibleWidget::interface_cast(Type);
}

QString TAccessibleComboBox::text(QAccessible::Text Kind) const
{
    switch (Kind) {
    case QAccessible::Name: {
        // Without a name set in code, the chosen item names the box.
        const QString name = Combo()->accessibleName();
        return name.isEmpty() ? SpokenValue(Combo()) : name;
    }
    case QAccessible::Value:
        return SpokenValue(Combo());
    default:
        return QAccessibleWidget::text(Kind);
    }
}

int TAccessibleComboBox::childCount() const
{
    // The list, and the line edit of an editable box.
    return Combo()->isEditable() ? 2 : 1;
}

QAccessibleInterface* TAccessibleComboBox::child(int Index) const
{
    if (Index == 0)
        return QAccessible::queryAccessibleInterface(Combo()->view());
    if (Index == 1 && Combo()->isEditable())
        return QAccessible::queryAccessibleInterface(Combo()->lineEdit());
    return nullptr;
}

int TAccessibleComboBox::indexOfChild(const QAccessibleInterface* Child) const
{
    // The numbers must agree with child(): 0 is the list, 1 the line edit.
    if (Child->object() == Combo()->view())
        return 0;
    if (Combo()->isEditable() && Child->object() == Combo()->lineEdit())
        return 1;
    return -1;
}

QAccessibleInterface* TAccessibleComboBox::childAt(int X, int Y) const
{
    // Only the line edit is found by position; the list is reached through child(0).
    if (Combo()->isEditable() && Combo()->lineEdit()->rect().contains(Combo()->lineEdit()->mapFromGlobal(QPoint(X, Y))))
        return child(1);
    return nullptr;
}

QStringList TAccessibleComboBox::actionNames() const
{
    return { showMenuAction(), pressAction() };
}

void TAccessibleComboBox::doAction(const QString& ActionName)
{
    if (ActionName != showMenuAction() && ActionName != pressAction())
        return;
    if (Combo()->view()->isVisible())
        Combo()->hidePopup();
    else
        Combo()->showPopup();
}

QStringList TAccessibleComboBox::keyBindingsForAction(const QString& /*ActionName*/) const
{
    return {};
}

void TAccessibleComboBox::selection(int /*SelectionIndex*/, int* StartOffset, int* EndOffset) const
{
    *StartOffset = 0;
    *EndOffset = 0;
}

QString TAccessibleComboBox::text(int StartOffset, int EndOffset) const
{
    const QString value = SpokenValue(Combo());
    // A negative or too large end means the end of the text. This comes before the clamp, which
    // needs an upper bound of at least 0: for "Bayern", (2, -1) gives "yern" and (5, 3) an empty
    // string.
    if (EndOffset < 0 || EndOffset > value.size())
        EndOffset = int(value.size());
    StartOffset = std::clamp(StartOffset, 0, EndOffset);
    return value.mid(StartOffset, EndOffset - StartOffset);
}

int TAccessibleComboBox::characterCount() const
{
    return int(SpokenValue(Combo()).size());
}

QString TAccessibleComboBox::attributes(int Offset, int* StartOffset, int* EndOffset) const
{
    *StartOffset = Offset;
    *EndOffset = Offset;
    return {};
}
