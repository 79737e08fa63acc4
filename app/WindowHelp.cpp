/*
 * Builds the German help as one constant HTML string and shows it in a dialog that leaves the
 * calendar usable. The display function first searches the parent's children for a dialog that is
 * already open and brings that one forward; otherwise it makes a new one, fills it from the text
 * function and shows it. No variable remembers the dialog: its object name and its place under the
 * parent are the only record. That works because closing the dialog destroys it, so the next call
 * starts afresh.
 */
#include "WindowHelp.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

// Nothing here is derived from the code that handles the keys, so a changed shortcut or step has
// to be changed here by hand. For instance "in Viertelstunden" repeats TWeekWindow::SnapMinutes =
// 15, and a snap of 10 would leave this text as it is.
QString WindowHelpText()
{
    // The compiler joins the pieces into one literal with nothing between them, so a sentence that
    // runs on needs its space before the closing quote: "Angaben zum " and "Tag." would otherwise
    // read "zumTag.". Attributes take single quotes and quoted words the German ones, so that
    // neither ends the literal. A plain < or & in new text has to be written as an HTML entity.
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
        "<tr><td><b>Eingabefeld</b></td><td>den Termin so schreiben, wie man ihn sagt (unten); die Zeile darunter "
        "zeigt, was die Eingabetaste anlegt; Esc leert das Feld</td></tr>"
        "<tr><td><b>Eingabetaste, Doppelklick</b></td><td>auf einem Termin der Liste: ihn bearbeiten</td></tr>"
        "<tr><td><b>Entf</b></td><td>den Termin der Liste löschen</td></tr>"
        "<tr><td><b>Strg+Z</b></td><td>das Löschen rückgängig machen</td></tr>"
        "<tr><td><b>Strg+N</b></td><td>Neuer Termin …</td></tr>"
        "<tr><td><b>Strg+F</b></td><td>Termine suchen</td></tr>"
        "<tr><td><b>Strg+2</b></td><td>die Woche mit ihren Stunden, in einem Fenster für sich</td></tr>"
        "<tr><td><b>Strg+3</b></td><td>Demnächst: die kommenden Termine nach Tagen</td></tr>"
        "<tr><td><b>Strg+1</b></td><td>in der Woche und in Demnächst: zurück zum Monat (Strg+2 und Strg+3 wechseln dort ebenso)</td></tr>"
        "</table>"
        "<h3>Termine eingeben, wie man sie sagt</h3>"
        "<p>„morgen 9 Uhr Friseur“, „Zahnarzt am 24.12. um 14:30 @ Praxis Berger“, „Fr 18 Uhr Chor“, „jeden "
        "Dienstag 18-19 Uhr Chor“, „alle 2 Wochen Gelbe Tonne“, „jeden letzten Freitag im Monat Teamessen“, „3.1. "
        "bis 6.1. Skiurlaub“, „Heiligabend 18 Uhr Bescherung“, „in 2 Wochen Urlaubsantrag“, „KW 2 Messe“, „heute "
        "Abend 8 Kino Erinnerung 1 Stunde vorher“, „Meeting 10 Uhr in Raum 3“. Was nicht als Tag, Uhrzeit, "
        "Wiederholung, Ort oder Erinnerung gelesen wird, ist der Titel.</p>"
        "<ul>"
        "<li>Ohne Tag liegt der Termin am gewählten Tag, ohne Uhrzeit ist er ganztägig, ohne Ende eine Stunde "
        "lang; ein Ende vor dem Beginn liegt am nächsten Tag („23 bis 1 Uhr“).</li>"
        "<li>Ein Wochentag ist der nächste ab heute, heute eingeschlossen („Fr“ an einem Freitag ist heute); "
        "„nächsten Freitag“ ist der nächste nach heute, „nächste Woche Freitag“ der Freitag der nächsten Woche.</li>"
        "<li>Ein Datum ohne Jahr liegt in diesem Jahr, oder im nächsten, wenn es schon vorbei ist; Feiertage und "
        "benannte Tage („Rosenmontag“, „Buß- und Bettag“) sind ihr nächster Tag ab heute.</li>"
        "<li>„11.11“ allein ist ein Datum, „9.30“ eine Uhrzeit; mit „um“ oder „Uhr“ ist beides eine Uhrzeit. Eine "
        "volle Stunde braucht „Uhr“, „h“, „um“ oder eine Tageszeit („abends 8“): „3 Könige“ bleibt ein Titel.</li>"
        "<li>„in“ beginnt einen Ort, außer vor einer Zeitspanne („in 2 Wochen“); „@“ beginnt immer einen Ort.</li>"
        "<li>Eine Wiederholung beginnt an ihrem ersten Tag ab dem genannten Tag, sonst ab heute.</li>"
        "</ul>"
        "<h3>Die Woche</h3>"
        "<p>Sieben Tage nebeneinander, die Feiertage des Bundeslands und die ganztägigen Termine über den Stunden, "
        "eine Linie für jetzt. Ziehen in freier Zeit legt einen Termin dieser Zeit an, Ziehen eines Termins "
        "verschiebt ihn (in Viertelstunden, auch auf einen anderen Tag), Ziehen seines unteren Rands ändert sein "
        "Ende; Strg+Z nimmt das zurück. Pfeiltasten wandern durch die Stunden, Tab zu den Terminen; "
        "Eingabetaste öffnet den Termin (in einer freien Stunde: einen neuen), Entf löscht ihn, Strg+Alt mit den "
        "Pfeiltasten verschiebt ihn, mit Umschalt sein Ende; Bild auf, Bild ab blättern die Wochen, Strg+Pos1 "
        "zeigt diese Woche, Strg+P druckt sie.</p>"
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
        "<p>Der Knopf „Menü“ neben „Heute“ enthält alle Befehle: Neuer Termin, Suchen, Woche, Demnächst, Termine importieren und "
        "exportieren (iCalendar), Jetzt synchronisieren, Automatisch abgleichen (alle 5, 15, 30 Minuten, jede Stunde "
        "oder nur von Hand), Konto hinzufügen (ein CalDAV-Konto wie Nextcloud, mailbox.org, Posteo, GMX oder "
        "Radicale: seine Kalender werden in beide Richtungen abgeglichen), Abonnement hinzufügen (ein Kalender zum "
        "Lesen, etwa die Schulferien), Konto oder Abonnement entfernen, Drucken, Als PDF speichern, Kalenderwochen anzeigen, Kräftige Farben, Im "
        "Hintergrund weiterlaufen (der Kalender erinnert weiter an Termine, wenn das Fenster geschlossen ist), Beim "
        "Anmelden starten, Hilfe und Beenden.</p>");
}

// Returns at once, with the dialog left to the event loop. The dialog belongs to Parent and goes
// with it if it is still open then. "One at a time" holds per Parent, since only that widget's
// children are searched.
void ShowWindowHelp(QWidget& Parent)
{
    // The search goes through all levels below Parent and matches both the type and the object
    // name, so the name here and the one set below must stay the same; otherwise each call would
    // open another window.
    if (auto* open = Parent.findChild<QDialog*>(QStringLiteral("Hilfe"))) {
        open->raise();
        // Raising only changes the stacking order; activating also asks for the keyboard focus, so
        // that the keys scroll the help.
        open->activateWindow();
        return;
    }
    auto* dialog = new QDialog(&Parent);
    dialog->setObjectName(QStringLiteral("Hilfe"));
    dialog->setWindowTitle(QStringLiteral("Hilfe – Kalender"));
    // Needed for the search above: a dialog that was merely hidden on closing would still be
    // found, and raising a hidden window does not show it, so the help would open only once.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    auto* text = new QTextBrowser(dialog);
    text->setObjectName(QStringLiteral("HilfeText"));
    text->setHtml(WindowHelpText());
    // The browser has no label of its own, so a screen reader gets its name from here.
    text->setAccessibleName(QStringLiteral("Hilfe"));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, dialog);
    // The standard button takes its text from Qt's translation, which may not be installed; set
    // here, it is German either way.
    buttons->button(QDialogButtonBox::Close)->setText(QStringLiteral("Schließen"));
    // A Close button has the reject role, so its click arrives as rejected, not accepted. Going
    // through close() is what triggers the deletion set above.
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::close);
    auto* layout = new QVBoxLayout(dialog);
    layout->addWidget(text);
    layout->addWidget(buttons);
    // Only the size at first: the layout follows when the user resizes the window, and the browser
    // scrolls whatever does not fit.
    dialog->resize(560, 600);
    // show() rather than exec(), which would block the calendar while the help is open; this is
    // also why the dialog is made with new and not as a local variable.
    dialog->show();
}
