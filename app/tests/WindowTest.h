// What the window tests share: a control found by its object name, as a
// screen reader or a script meets it, and worked as a user works it.
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QObject>
#include <QPoint>
#include <QString>
#include <QTest>

template <typename T> T* Child(const QObject& Parent, const char* Name)
{
    auto* child = Parent.findChild<T*>(QString::fromLatin1(Name));
    Q_ASSERT(child);
    return child;
}

// Chooses the item as a click in the drop-down list does.
inline void Choose(QComboBox* Combo, int Index)
{
    Combo->setCurrentIndex(Index);
    emit Combo->activated(Index);
}

// Clicks the box itself, not its text.
inline void Click(QCheckBox* Box)
{
    QTest::mouseClick(Box, Qt::LeftButton, {}, QPoint(6, Box->height() / 2));
}
