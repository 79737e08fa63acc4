/*
 * Makes a push button as a child of the form, which thereby owns and deletes it.
 */
#include "WindowPanel.h"

#include <QPushButton>

QPushButton* NewButton(QWidget& Form, const QString& Text, const char* Name, const QRect& Place, const QFont& Font)
{
    auto* button = new QPushButton(Text, &Form);
    button->setObjectName(QString::fromLatin1(Name));
    button->setGeometry(Place);
    button->setFont(Font);
    return button;
}
