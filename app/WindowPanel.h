// A part of the window beside its described form (the place of Sun and Moon
// is one): it makes its controls on the form in its constructor, before the
// form takes its layout as built, so that they scale with the window, and the
// form tells it what happened through these calls. A new panel is a class of
// its own file derived from this, and a few lines in TMainForm::AddPanels;
// its commands it adds to the window's menu itself (AddCommands).
#pragma once

#include <QRect>
#include <QString>

class QFont;
class QPushButton;
class QWidget;
class TKeptSettings;
class TWindowMenu;

class TWindowPanel {
public:
    TWindowPanel() = default;
    virtual ~TWindowPanel() = default;
    TWindowPanel(const TWindowPanel&) = delete;
    TWindowPanel& operator=(const TWindowPanel&) = delete;

    // After the day labels were written: a new day, place or state.
    virtual void DayShown() { }
    // After the window was laid out at another factor.
    virtual void Rescaled() { }
    // Puts the panel's controls into the keyboard focus order after After;
    // returns the last of them (After when it has none).
    virtual QWidget* JoinTabOrder(QWidget* After) { return After; }
    // Registers what the panel keeps between runs.
    virtual void Keep(TKeptSettings& /*Kept*/) { }
    // Adds the panel's commands to the window's menu (WindowMenu.h).
    virtual void AddCommands(TWindowMenu& /*Menu*/) { }
};

// A push button on the form: its object name, its place in the window as
// built and its font.
QPushButton* NewButton(QWidget& Form, const QString& Text, const char* Name, const QRect& Place, const QFont& Font);
