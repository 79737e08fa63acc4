// The option "Kräftige Farben" (the menu): the described red, teal and
// green texts in darker tones of the same hue (WindowLook.h), for everyone
// who reads them badly; off at first, kept with the options.
#pragma once

#include "WindowPanel.h"

#include <QObject>

class QAction;
class QWidget;

class TStrongColours : public QObject, public TWindowPanel {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TStrongColours)

public:
    explicit TStrongColours(QWidget& Form);
    [[nodiscard]] QAction* Action() const { return FAction; }
    void Keep(TKeptSettings& Kept) override;
    void AddCommands(TWindowMenu& Menu) override;

private:
    QAction* FAction = nullptr;
};
