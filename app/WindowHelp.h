// "Hilfe" (F1): a short German help window naming every key and command of
// the window; it does not block the window.
#pragma once

#include <QString>

class QWidget;

// The help's text (HTML), one home for it.
[[nodiscard]] QString WindowHelpText();
// Shows the help window over Parent (one at a time; raised when open).
void ShowWindowHelp(QWidget& Parent);
