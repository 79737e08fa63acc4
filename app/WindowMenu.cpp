/*
 * Collects the window's commands by place and turns them into one popup menu. Command and SubMenu
 * create an action under the menu and hand it to Add, which only files it in FPlaces. The menu
 * itself stays empty until Build walks that map, so Build has to follow the last Add.
 */
#include "WindowMenu.h"

#include "WindowLook.h"

#include <QAction>
#include <QMenu>
#include <QPushButton>

namespace {

// The group a place belongs to: a line between two groups.
int Group(TMenuPlace Place)
{
    // Only the difference between two numbers counts: Views (0) to ImportExport (0) gives no line,
    // ImportExport (0) to Sync (1) gives one.
    switch (Place) {
    case TMenuPlace::NewAppointment:
    case TMenuPlace::Search:
    case TMenuPlace::Views:
    case TMenuPlace::ImportExport:
        return 0;
    case TMenuPlace::Sync:
        return 1;
    case TMenuPlace::Sheets:
        return 2;
    case TMenuPlace::Show:
        return 3;
    case TMenuPlace::Help:
        return 4;
    case TMenuPlace::RunningOn:
        return 5;
    case TMenuPlace::Quit:
        return 6;
    }
    return 7;
}

} // namespace

TWindowMenu::TWindowMenu(QWidget& Form)
    : FForm(Form)
{
    FButton = NewButton(
        Form, QStringLiteral("Menü"), "ButtonMenue", { 1214, 745, 92, 28 }, PixelFont("MS Sans Serif", 14, false));
    FButton->setToolTip(QStringLiteral("Alle Befehle des Fensters"));
    FMenu = new QMenu(FButton);
    FMenu->setObjectName(QStringLiteral("Menue"));
    // Opens above the button (it stands on the window's last row) and does
    // not wait in a loop of its own: the window goes on living meanwhile.
    QObject::connect(FButton, &QPushButton::clicked, FMenu, [this] {
        // The right edges line up: a menu 300 wide over the button's 92 starts at x = -208.
        const QSize size = FMenu->sizeHint();
        FMenu->popup(FButton->mapToGlobal(QPoint(FButton->width() - size.width(), -size.height())));
    });
}

QAction* TWindowMenu::Command(TMenuPlace Place, const QString& Text, const QKeySequence& Key, std::function<void()> Do)
{
    auto* action = new QAction(Text, FMenu);
    action->setShortcut(Key);
    action->setShortcutContext(Qt::WindowShortcut);
    // A shortcut works only through a widget its action was added to; the form keeps it alive
    // while the menu is closed.
    FForm.addAction(action);
    QObject::connect(action, &QAction::triggered, &FForm, [Do = std::move(Do)] { Do(); });
    Add(Place, action);
    return action;
}

void TWindowMenu::Add(TMenuPlace Place, QAction* Action)
{
    FPlaces[Place].push_back(Action);
}

QMenu* TWindowMenu::SubMenu(TMenuPlace Place, const QString& Title)
{
    auto* menu = new QMenu(Title, FMenu);
    Add(Place, menu->menuAction());
    return menu;
}

void TWindowMenu::Build()
{
    int group = -1;
    // The map iterates in the enum's order, so the order of adding matters only within one place.
    for (const auto& [place, actions] : FPlaces) {
        if (actions.empty())
            continue;
        if (group >= 0 && Group(place) != group)
            FMenu->addSeparator();
        group = Group(place);
        FMenu->addActions({ actions.begin(), actions.end() });
    }
}

QWidget* TWindowMenu::JoinTabOrder(QWidget* After)
{
    QWidget::setTabOrder(After, FButton);
    return FButton;
}
