// A combo box as assistive technology meets it: its name is the accessible
// name set in code ("Bundesland"), its label the buddy label beside it, and
// its value and text the spoken form of the chosen item (the item's
// Qt::AccessibleTextRole where set, "Nordrhein-Westfalen" for the item
// "Nordrhein_Westfalen"), so a screen reader says "Bundesland:
// Kombinationsfeld Nordrhein-Westfalen". Qt's own combo box interface on
// Linux names the box by its item text instead.
#pragma once

#include <QAccessibleWidget>

class QComboBox;

class TAccessibleComboBox : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit TAccessibleComboBox(QComboBox* Combo);

    // The factory for QAccessible::installFactory; answers for every combo box.
    static QAccessibleInterface* Factory(const QString& ClassName, QObject* Object);
    // The chosen item as spoken.
    static QString SpokenValue(const QComboBox* Combo);

    void* interface_cast(QAccessible::InterfaceType Type) override;
    [[nodiscard]] QString text(QAccessible::Text Kind) const override;
    [[nodiscard]] int childCount() const override;
    [[nodiscard]] QAccessibleInterface* child(int Index) const override;
    int indexOfChild(const QAccessibleInterface* Child) const override;
    [[nodiscard]] QAccessibleInterface* childAt(int X, int Y) const override;

    // The press and show-menu actions open and close the list.
    [[nodiscard]] QStringList actionNames() const override;
    void doAction(const QString& ActionName) override;
    [[nodiscard]] QStringList keyBindingsForAction(const QString& ActionName) const override;

    // Read-only text: the spoken value.
    void selection(int SelectionIndex, int* StartOffset, int* EndOffset) const override;
    [[nodiscard]] int selectionCount() const override { return 0; }
    void addSelection(int /*StartOffset*/, int /*EndOffset*/) override { }
    void removeSelection(int /*SelectionIndex*/) override { }
    void setSelection(int /*SelectionIndex*/, int /*StartOffset*/, int /*EndOffset*/) override { }
    [[nodiscard]] int cursorPosition() const override { return 0; }
    void setCursorPosition(int /*Position*/) override { }
    [[nodiscard]] QString text(int StartOffset, int EndOffset) const override;
    [[nodiscard]] int characterCount() const override;
    [[nodiscard]] QRect characterRect(int /*Offset*/) const override { return {}; }
    [[nodiscard]] int offsetAtPoint(const QPoint& /*Point*/) const override { return -1; }
    void scrollToSubstring(int /*StartIndex*/, int /*EndIndex*/) override { }
    [[nodiscard]] QString attributes(int Offset, int* StartOffset, int* EndOffset) const override;

private:
    [[nodiscard]] QComboBox* Combo() const;
};
