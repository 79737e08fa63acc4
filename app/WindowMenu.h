// The window's menu button ("Menü", beside "Heute" on the row of the last
// buttons): every command of the window in one place, also those that have a
// key of their own, so that nothing is only known to whoever knows the key.
// The form fills it in order (KalMain's AddPanels); the context menus stay.
#pragma once

#include "WindowPanel.h"

class QMenu;
class QPushButton;
class QWidget;

class TWindowMenu : public TWindowPanel {
public:
    explicit TWindowMenu(QWidget& Form);

    [[nodiscard]] QMenu& Menu() const { return *FMenu; }
    [[nodiscard]] QPushButton& Button() const { return *FButton; }

    QWidget* JoinTabOrder(QWidget* After) override;

private:
    QPushButton* FButton = nullptr; // owned by the form
    QMenu* FMenu = nullptr; // owned by the button
};
