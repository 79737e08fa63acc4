// The window's menu button ("Menü", beside "Heute" on the row of the last
// buttons): every command of the window in one place, also those that have a
// key of their own, so that nothing is only known to whoever knows the key.
// Each panel adds its own commands at their place (TWindowPanel::AddCommands),
// the form its own; Build puts them in the order of the places, a line
// between groups. The context menus stay.
#pragma once

#include "WindowPanel.h"

#include <QKeySequence>
#include <QString>
#include <functional>
#include <map>
#include <vector>

class QAction;
class QMenu;
class QPushButton;
class QWidget;

// The places of the menu, top to bottom; the groups between lines are
// marked in the comments.
enum class TMenuPlace {
    NewAppointment, // group: the appointments
    Search,
    Views, // the week, what comes next
    ImportExport,
    Sync, // group: accounts and subscriptions
    Sheets, // group: printed sheets
    Show, // group: what the window shows
    Help, // group
    RunningOn, // group: running on without the window
    Quit, // group
};

class TWindowMenu : public TWindowPanel {
public:
    explicit TWindowMenu(QWidget& Form);

    [[nodiscard]] QMenu& Menu() const { return *FMenu; }
    [[nodiscard]] QPushButton& Button() const { return *FButton; }

    // A command at Place: its key works anywhere in the window.
    QAction* Command(TMenuPlace Place, const QString& Text, const QKeySequence& Key, std::function<void()> Do);
    // An action (or a submenu's) made by a panel, at Place.
    void Add(TMenuPlace Place, QAction* Action);
    // A submenu at Place, owned by the menu.
    QMenu* SubMenu(TMenuPlace Place, const QString& Title);
    // Fills the menu from what was added, once.
    void Build();

    QWidget* JoinTabOrder(QWidget* After) override;

private:
    QWidget& FForm;
    QPushButton* FButton = nullptr; // owned by the form
    QMenu* FMenu = nullptr; // owned by the button
    std::map<TMenuPlace, std::vector<QAction*>> FPlaces;
};
