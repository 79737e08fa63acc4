// What the window keeps between runs (the files and their writing are
// KeptState.h's): the table of kept rows, each a control of the form and the
// handler that applies it; the values without a control of their own that
// parts of the window register (the zoom, the place of Sun and Moon); and
// the calendar's marked days. Restoring applies each as the user's choice would.
#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <vector>

class TKeptState;
class TMainForm;

namespace Ui {
class TMainForm;
}

class TKeptSettings {
public:
    // A kept value without a control of its own: its key in the settings
    // file, its current text, the check of a text read back, and what
    // applies a checked text. Whoever changes the value calls Touch of State().
    struct TValue {
        const char* Key;
        std::function<QString()> Get;
        std::function<bool(const QString& Value)> Valid;
        std::function<void(const QString& Value)> Set;
    };

    // Keeps Form's controls in the standard files; every change of a kept
    // control or of the calendar's marks reaches the keeper.
    TKeptSettings(TMainForm& Form, Ui::TMainForm& Ui);
    ~TKeptSettings();
    TKeptSettings(const TKeptSettings&) = delete;
    TKeptSettings& operator=(const TKeptSettings&) = delete;

    [[nodiscard]] TKeptState& State() const { return *FState; }
    // Values restore in the order they were added, after the rows.
    void AddValue(TValue Value);
    // Unless StartWithDefaults: reads the files and applies what they keep
    // (rows, values, then the marks of the shown month). Then starts keeping.
    void Restore(bool StartWithDefaults);

private:
    TMainForm& FForm;
    Ui::TMainForm& FUi;
    std::unique_ptr<TKeptState> FState;
    std::vector<TValue> FValues;
};
