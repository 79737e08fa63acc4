// Writes every control of the window (class, name, place, texts, state) and
// every action with its keys, sorted, for comparing two builds.
#include "KalMain.h"
#include "TemporaryPlaces.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QTextStream>
#include <QWidget>
#include <cstdio>

// Once the window has settled, main collects text lines in one list and prints them in a single
// write at the end. Widgets and actions are identified by their chain of parents; menus are walked
// recursively.
static QString Path(const QObject* O)
{
    QStringList parts;
    // Prepending while climbing puts the outermost object first and O itself last, each as
    // class:objectName.
    for (; O; O = O->parent())
        parts.prepend(QString::fromLatin1(O->metaObject()->className()) + QLatin1Char(':') + O->objectName());
    return parts.join(QLatin1Char('/'));
}

static void Menu(QStringList& Out, const QString& Prefix, const QMenu* M)
{
    for (const QAction* a : M->actions()) {
        // The fourth field is two digits, checkable then checked: 10 is a checkable action that is
        // off, 11 one that is on.
        Out << QStringLiteral("%1 | %2 | %3 | %4 | %5 | %6").arg(Prefix, a->isSeparator() ? QStringLiteral("---") : a->text(),
            a->shortcut().toString(), QString::number(a->isCheckable()) + QString::number(a->isChecked()),
            QString::number(a->isEnabled()), a->objectName());
        if (a->menu())
            Menu(Out, Prefix + QLatin1Char('>') + a->text(), a->menu());
    }
}

int main(int argc, char** argv)
{
    // Constructed first, so destroyed last, after the window and the application.
    TTemporaryPlaces places;
    QApplication app(argc, argv);
    TMainForm w;
    w.show();
    // Runs the event loop for 1.5 seconds, so pending layout and timers can act before anything is
    // read.
    QTest::qWait(1500);
    QStringList out;
    for (const QWidget* c : w.findChildren<QWidget*>()) {
        QString text;
        // The three classes exclude one another, so at most one cast sets text; other widgets keep
        // it empty.
        if (auto* l = qobject_cast<const QLabel*>(c)) text = l->text();
        if (auto* b = qobject_cast<const QAbstractButton*>(c)) text = b->text() + QStringLiteral(" sc=") + b->shortcut().toString();
        if (auto* e = qobject_cast<const QLineEdit*>(c)) text = e->text() + QStringLiteral(" ph=") + e->placeholderText();
        const QRect g = c->geometry();
        out << QStringLiteral("W %1 | %2,%3 %4x%5 | v%6 e%7 | %8 | an=%9 | ad=%10 | tt=%11 | focus=%12").arg(Path(c))
                   .arg(g.x()).arg(g.y()).arg(g.width()).arg(g.height()).arg(c->isVisible()).arg(c->isEnabled())
                   .arg(text, c->accessibleName(), c->accessibleDescription(), c->toolTip())
                   .arg(int(c->focusPolicy()));
    }
    for (const QAction* a : w.findChildren<QAction*>())
        out << QStringLiteral("A %1 | %2 | %3 | %4").arg(Path(a), a->text(), a->shortcut().toString(), QString::number(a->isEnabled()));
    for (const QAction* a : w.actions())
        out << QStringLiteral("WA %1 | %2").arg(a->text(), a->shortcut().toString());
    // A submenu owned within the window appears twice, under its parent's prefix and under its
    // own.
    for (const QMenu* m : w.findChildren<QMenu*>())
        Menu(out, QStringLiteral("M ") + m->objectName() + QLatin1Char(':') + m->title(), m);
    // Tab order
    QWidget* f = w.nextInFocusChain();
    // The focus chain is a ring, so coming back to the window ends the walk; 400 caps it.
    for (int i = 0; f && f != &w && i < 400; ++i, f = f->nextInFocusChain())
        out << QStringLiteral("T %1 %2").arg(i, 3).arg(Path(f));
    std::puts(out.join(QLatin1Char('\n')).toUtf8().constData());
    return 0;
}
