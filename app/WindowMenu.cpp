#include "WindowMenu.h"

#include "WindowLook.h"

#include <QMenu>
#include <QPushButton>

TWindowMenu::TWindowMenu(QWidget& Form)
{
    FButton = NewButton(
        Form, QStringLiteral("Menü"), "ButtonMenue", { 1214, 745, 92, 28 }, PixelFont("MS Sans Serif", 14, false));
    FButton->setToolTip(QStringLiteral("Alle Befehle des Fensters"));
    FMenu = new QMenu(FButton);
    FMenu->setObjectName(QStringLiteral("Menue"));
    // Opens above the button (it stands on the window's last row) and does
    // not wait in a loop of its own: the window goes on living meanwhile.
    QObject::connect(FButton, &QPushButton::clicked, FMenu, [this] {
        const QSize size = FMenu->sizeHint();
        FMenu->popup(FButton->mapToGlobal(QPoint(FButton->width() - size.width(), -size.height())));
    });
}

QWidget* TWindowMenu::JoinTabOrder(QWidget* After)
{
    QWidget::setTabOrder(After, FButton);
    return FButton;
}
