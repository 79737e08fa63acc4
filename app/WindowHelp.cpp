#include "WindowHelp.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

QString WindowHelpText()
{
    return QStringLiteral(
        "<h2>Kalender</h2>"
        "<p>Ein Klick wählt einen Tag; rechts stehen seine Termine, links darunter Sonne, Mond und die Angaben zum "
        "Tag. Die Knöpfe blättern Monate und Jahre, die Listen wählen Bundesland, ersten Wochentag und Zeichenstil.</p>"
        "<h3>Tasten im Kalender</h3>"
        "<table cellpadding='2'>"
        "<tr><td><b>Pfeiltasten</b></td><td>den Tag wechseln, auch über das Monatsende</td></tr>"
        "<tr><td><b>Bild auf, Bild ab</b></td><td>den Monat wechseln</td></tr>"
        "<tr><td><b>Leertaste, Eingabetaste</b></td><td>den Tag markieren oder die Markierung löschen</td></tr>"
        "<tr><td><b>Doppelklick</b></td><td>markieren und dann einen Termin für den Tag eintippen</td></tr>"
        "</table>"
        "<h3>Termine</h3>"
        "<table cellpadding='2'>"
        "<tr><td><b>Eingabefeld</b></td><td>„14:30 Zahnarzt“, „9-11 Uhr Elternabend“ oder „Urlaub“ (ganztägig) und "
        "Eingabetaste legt den Termin an</td></tr>"
        "<tr><td><b>Eingabetaste, Doppelklick</b></td><td>auf einem Termin der Liste: ihn bearbeiten</td></tr>"
        "<tr><td><b>Entf</b></td><td>den Termin der Liste löschen</td></tr>"
        "<tr><td><b>Strg+Z</b></td><td>das Löschen rückgängig machen</td></tr>"
        "<tr><td><b>Strg+N</b></td><td>Neuer Termin …</td></tr>"
        "<tr><td><b>Strg+F</b></td><td>Termine suchen</td></tr>"
        "</table>"
        "<h3>Fenster</h3>"
        "<table cellpadding='2'>"
        "<tr><td><b>Tab, Umschalt+Tab</b></td><td>zum nächsten, vorigen Bedienelement</td></tr>"
        "<tr><td><b>F6, Umschalt+F6</b></td><td>zum nächsten, vorigen Bereich: Monatsblatt, Termine des Tages, "
        "Jahresübersicht, Sonne und Mond</td></tr>"
        "<tr><td><b>Eingabetaste</b></td><td>den Knopf drücken, der den Fokus hat</td></tr>"
        "<tr><td><b>Umschalt+F10</b></td><td>das Kontextmenü (Drucken, PDF, Kopieren, Exportieren)</td></tr>"
        "<tr><td><b>F4, Alt+Pfeil ab</b></td><td>den Kalender eines Datumsfelds öffnen</td></tr>"
        "<tr><td><b>Strg++, Strg+-, Strg+0</b></td><td>das Fenster vergrößern, verkleinern, zurücksetzen</td></tr>"
        "<tr><td><b>Strg+P</b></td><td>das Monatsblatt drucken</td></tr>"
        "<tr><td><b>F5</b></td><td>jetzt mit den Kalenderkonten abgleichen</td></tr>"
        "<tr><td><b>F1</b></td><td>diese Hilfe</td></tr>"
        "<tr><td><b>Strg+Q</b></td><td>Beenden</td></tr>"
        "</table>"
        "<h3>Menü</h3>"
        "<p>Der Knopf „Menü“ neben „Heute“ enthält alle Befehle: Neuer Termin, Suchen, Termine importieren und "
        "exportieren (iCalendar), Jetzt synchronisieren, Automatisch abgleichen (alle 5, 15, 30 Minuten, jede Stunde "
        "oder nur von Hand), Konto hinzufügen (ein CalDAV-Konto wie Nextcloud, mailbox.org, Posteo, GMX oder "
        "Radicale: seine Kalender werden in beide Richtungen abgeglichen), Abonnement hinzufügen (ein Kalender zum "
        "Lesen, etwa die Schulferien), Konto oder Abonnement entfernen, Drucken, Als PDF speichern, Kalenderwochen anzeigen, Kräftige Farben, Im "
        "Hintergrund weiterlaufen (der Kalender erinnert weiter an Termine, wenn das Fenster geschlossen ist), Beim "
        "Anmelden starten, Hilfe und Beenden.</p>");
}

void ShowWindowHelp(QWidget& Parent)
{
    if (auto* open = Parent.findChild<QDialog*>(QStringLiteral("Hilfe"))) {
        open->raise();
        open->activateWindow();
        return;
    }
    auto* dialog = new QDialog(&Parent);
    dialog->setObjectName(QStringLiteral("Hilfe"));
    dialog->setWindowTitle(QStringLiteral("Hilfe – Kalender"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    auto* text = new QTextBrowser(dialog);
    text->setObjectName(QStringLiteral("HilfeText"));
    text->setHtml(WindowHelpText());
    text->setAccessibleName(QStringLiteral("Hilfe"));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, dialog);
    buttons->button(QDialogButtonBox::Close)->setText(QStringLiteral("Schließen"));
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::close);
    auto* layout = new QVBoxLayout(dialog);
    layout->addWidget(text);
    layout->addWidget(buttons);
    dialog->resize(560, 600);
    dialog->show();
}
