/*
 * Shows the selected day's appointments beside the calendar and lets the user add, change, delete,
 * import and export them. Each rebuild of the list asks FSpeicher for the day and stores three
 * keys in every appointment's line, from which a later click or key finds the appointment again.
 * Changes go through FSpeicher. After one succeeds, the undo state is brought up to date,
 * FStore.Wrote() is called and the result is announced or shown. The store's Changed signal leads
 * back to a new list. FDeleted holds the one deletion that can be undone.
 */
#include "DayAppointments.h"

#include "Announcement.h"
#include "AppointmentEditor.h"
#include "AppointmentDays.h"
#include "AppointmentStore.h"
#include "DateServices.h"
#include "TerminSatz.h"
#include "TerminSpeicher.h"
#include "TerminZeit.h"
#include "UserDialogs.h"
#include "WZCal.h"
#include "WindowLook.h"
#include "WindowMenu.h"
#include "Zeitangabe.h"

#include <QColor>
#include <QFileInfo>
#include <QIcon>
#include <QPainter>
#include <QLabel>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QKeyEvent>
#include <QPixmap>
#include <QPushButton>
#include <QShortcut>
#include <algorithm>
#include <map>

namespace {

QString Q(std::string_view Text)
{
    // The length is passed along because a string_view need not end in a zero byte. The bytes are
    // read as UTF-8, so umlauts arrive whole.
    return QString::fromUtf8(Text.data(), qsizetype(Text.size()));
}

// The day as the list's texts name it: "Mittwoch, 16. Dezember".
QString DayName(std::chrono::sys_days Day)
{
    return Q(FormatDateTime("dddd, d. mmmm", TagNummer(Day)));
}

// The collection's colour as a square; for a collection that can only be
// read (a subscription), a padlock in that colour: seen without the colour too.
QIcon ColourIcon(const QString& Colour, bool ReadOnly)
{
    QPixmap square(12, 12);
    const QColor given(Colour);
    // An empty or unparsable colour text gives an invalid QColor, and the standard colour takes
    // its place.
    const QColor colour = given.isValid() ? given : QColor(Q(StandardSammlungFarbe));
    if (!ReadOnly) {
        square.fill(colour);
        return QIcon(square);
    }
    // A new QPixmap has undefined contents, so it is cleared before the padlock is painted on it.
    square.fill(Qt::transparent);
    QPainter painter(&square);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(colour, 1.6));
    painter.setBrush(Qt::NoBrush);
    // Qt counts arc angles in sixteenths of a degree, so 180 * 16 is the upper half of the
    // ellipse. Its rectangle runs from y 0.8 to 7.8, which puts the arc's ends at y 4.3 on x 3 and
    // x 9. There the two straight lines take over, and they reach down to 6 so that they overlap
    // the body, which starts at 5.5.
    painter.drawArc(QRectF(3, 0.8, 6, 7), 0, 180 * 16); // the shackle
    painter.drawLine(QPointF(3, 4.3), QPointF(3, 6));
    painter.drawLine(QPointF(9, 4.3), QPointF(9, 6));
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawRect(QRectF(1.5, 5.5, 9, 6.5)); // the body
    return QIcon(square);
}

} // namespace

// Builds the column at fixed pixel positions. The widgets are children of Form, which deletes
// them. FDays is made from FSpeicher, so FSpeicher has to be initialised before it.
TDayAppointments::TDayAppointments(
    QWidget& Form, TWZCalendar& Calendar, const TUserDialogs& Dialogs, TAppointmentStore& Store)
    : FCalendar(Calendar)
    , FDialogs(Dialogs)
    , FStore(Store)
    , FSpeicher(Store.Speicher())
    , FDays(std::make_unique<TAppointmentDays>(FSpeicher))
{
    FHeading = new QLabel(&Form);
    FHeading->setObjectName(QStringLiteral("LblTermine"));
    FHeading->setFont(PixelFont("MS Sans Serif", 14, true));
    SetTextColour(FHeading, clNavy);
    FHeading->setGeometry(1214, 12, 188, 24);

    FEntry = new QLineEdit(&Form);
    FEntry->setObjectName(QStringLiteral("TerminEingabe"));
    FEntry->setFont(PixelFont("MS Sans Serif", 14, false));
    FEntry->setGeometry(1214, 44, 188, 28);
    FEntry->setPlaceholderText(QStringLiteral("morgen 14:30 Zahnarzt"));
    FEntry->setToolTip(QStringLiteral("Neuer Termin, so wie man ihn sagt: „morgen 9 Uhr Friseur“, „Fr 18 Uhr Chor @ "
                                      "Gemeindehaus“, „jeden Dienstag 18-19 Uhr Chor“, „3.1. bis 6.1. Skiurlaub“; "
                                      "ohne Tag am gewählten Tag, ohne Uhrzeit ganztägig. Die Zeile darunter zeigt, "
                                      "was die Eingabetaste anlegt; Esc leert das Feld."));
    connect(FEntry, &QLineEdit::returnPressed, this, &TDayAppointments::EntryReturn);
    FHeading->setBuddy(FEntry);
    // What Return will make, on every key; a screen reader reads it as the field's description.
    FPreview = new QLabel(&Form);
    FPreview->setObjectName(QStringLiteral("TerminVorschau"));
    FPreview->setFont(PixelFont("MS Sans Serif", 11, false));
    FPreview->setGeometry(1214, 74, 188, 30);
    FPreview->setWordWrap(true);
    FPreview->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Clearing the field is a text change too, so Esc and a successful entry also empty the
    // preview without further code.
    connect(FEntry, &QLineEdit::textChanged, this, &TDayAppointments::ShowPreview);
    // WidgetShortcut limits the key to the field while it has the focus; Esc elsewhere in the
    // window keeps its own meaning.
    auto* clearKey = new QShortcut(QKeySequence(Qt::Key_Escape), FEntry, nullptr, nullptr, Qt::WidgetShortcut);
    connect(clearKey, &QShortcut::activated, FEntry, &QLineEdit::clear);

    FList = new QListWidget(&Form);
    FList->setObjectName(QStringLiteral("TerminListe"));
    FList->setFont(PixelFont("MS Sans Serif", 14, false));
    FList->setGeometry(1214, 106, 188, 631);
    FList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A long title wraps in the narrow column (its place on the line under
    // it); only a word longer than the column is cut, whole in the tooltip.
    FList->setWordWrap(true);
    FList->setResizeMode(QListView::Adjust);
    FList->setTextElideMode(Qt::ElideRight);
    connect(FList, &QListWidget::itemActivated, this, &TDayAppointments::EditItem);
    auto* deleteKey = new QShortcut(QKeySequence::Delete, FList, nullptr, nullptr, Qt::WidgetShortcut);
    // With no current line currentItem() is null, which InstanceOf answers with nothing, so the
    // key then has no effect.
    connect(deleteKey, &QShortcut::activated, this, [this] { DeleteItem(FList->currentItem()); });

    // Beside "Heute", on the row of the window's last buttons, right of "Menü".
    FUndoButton = NewButton(Form, QStringLiteral("Rückgängig"), "ButtonTerminZurueck", { 1310, 745, 92, 28 },
        PixelFont("MS Sans Serif", 14, false));
    FUndoButton->setAccessibleName(QStringLiteral("Löschen des Termins rückgängig machen"));
    connect(FUndoButton, &QPushButton::clicked, this, &TDayAppointments::UndoDelete);
    FUndoButton->hide();
    // Ctrl+Z in the window; in the entry field it undoes the typing, as there.
    auto* undoKey = new QShortcut(QKeySequence::Undo, &Form);
    connect(undoKey, &QShortcut::activated, this, &TDayAppointments::UndoDelete);

    FAnnouncement = new TAnnouncement(&Form);
    FAnnouncement->setObjectName(QStringLiteral("TerminMeldung"));

    // The calendar gets a plain pointer while FDays stays owned here, so the destructor has to
    // take it back.
    FCalendar.SetDayEntries(FDays.get());
    connect(&FStore, &TAppointmentStore::Changed, this, [this] { StoreChanged(); });
}

TDayAppointments::~TDayAppointments()
{
    // Members are destroyed after this body has run. Without this line the calendar would keep a
    // pointer to the deleted FDays.
    FCalendar.SetDayEntries(nullptr);
}

// Runs on each Changed signal of the store. The calendar is told first, then the list is rebuilt
// for the selected day.
void TDayAppointments::StoreChanged()
{
    FCalendar.DayEntriesChanged();
    // The list anew, on the same line where it can; the entry field is not touched.
    const int row = FList->currentRow();
    // ShowDay empties the list and with it the current line, which is why the row number was taken
    // before.
    ShowDay();
    // A row past the new end becomes the last one: with row 4 current among five lines and one
    // line gone, four remain and row 3 is chosen. A row of -1 means that no line was current, and
    // none is made so.
    if (row >= 0 && FList->count() > 0)
        FList->setCurrentRow(std::min(row, FList->count() - 1));
}

// Puts the entry field, the list and the undo button after the given widget and returns the last
// of them, so that the caller can go on with the chain from there.
QWidget* TDayAppointments::JoinTabOrder(QWidget* After)
{
    QWidget::setTabOrder(After, FEntry);
    QWidget::setTabOrder(FEntry, FList);
    QWidget::setTabOrder(FList, FUndoButton);
    return FUndoButton;
}

void TDayAppointments::AddCommands(TWindowMenu& Menu)
{
    Menu.Command(TMenuPlace::NewAppointment, QStringLiteral("Neuer Termin …"), QKeySequence(Qt::CTRL | Qt::Key_N),
        [this] { NewAppointment(); });
    Menu.Command(TMenuPlace::ImportExport, QStringLiteral("Termine importieren …"), {}, [this] { ImportFile(); });
    Menu.Command(TMenuPlace::ImportExport, QStringLiteral("Termine exportieren …"), {}, [this] { ExportFile(); });
}

void TDayAppointments::FocusEntry()
{
    FEntry->setFocus(Qt::OtherFocusReason);
}

std::chrono::sys_days TDayAppointments::SelectedDay() const
{
    // SelectedDate() is a day number that may carry a time as its fraction; Trunc leaves the whole
    // day.
    return DatumAusTagNummer(static_cast<int>(Trunc(FCalendar.SelectedDate())));
}

QString TDayAppointments::ItemText(const TInstanz& Instanz, std::chrono::sys_days Day)
{
    QString text = Q(ZeitAmTag(Instanz, Day, TTagesForm::Liste)) + QLatin1Char(' ') + Q(Instanz.Titel);
    if (!Instanz.Ort.empty())
        text += QLatin1Char('\n') + Q(Instanz.Ort);
    return text;
}

// The same facts as ItemText for a screen reader: the spoken form of the time, and commas in place
// of the space and the line break.
QString TDayAppointments::SpokenText(const TInstanz& Instanz, std::chrono::sys_days Day)
{
    QString text = Q(ZeitAmTag(Instanz, Day, TTagesForm::Gesprochen)) + QStringLiteral(", ") + Q(Instanz.Titel);
    if (!Instanz.Ort.empty())
        text += QStringLiteral(", ") + Q(Instanz.Ort);
    return text;
}

// Rebuilds heading, accessible names and list from FSpeicher for the selected day. Items from
// before the call are deleted, so no QListWidgetItem pointer may be kept across it.
void TDayAppointments::ShowDay()
{
    const std::chrono::sys_days day = SelectedDay();
    const TDateTime date = TagNummer(day);
    FHeading->setText(QStringLiteral("Termine am ") + Q(FormatDateTime("dd.mm.yyyy", date)));
    FHeading->adjustSize();
    FEntry->setAccessibleName(QStringLiteral("Neuer Termin am ") + Q(FormatDateTime("dddd, d. mmmm yyyy", date)));
    FList->setAccessibleName(QStringLiteral("Termine am ") + Q(FormatDateTime("dddd, d. mmmm yyyy", date)));

    // Both maps are keyed by the collection's folder, the value each instance carries in Sammlung,
    // so the collections are gone through once and not again for each appointment.
    std::map<std::string, QString> colours;
    std::map<std::string, QString> subscribed; // read-only collections by folder: their display names
    for (const TSammlung& sammlung : FSpeicher.Sammlungen()) {
        colours[sammlung.Ordner] = Q(sammlung.Farbe);
        if (sammlung.NurLesen)
            subscribed[sammlung.Ordner] = Q(sammlung.Anzeigename);
    }
    FList->clear();
    const TAbfrage abfrage = FSpeicher.Tag(day);
    QStringList files;
    for (const TInstanz& instanz : abfrage.Instanzen) {
        // The path is the store's root, the collection's folder and the file name, gathered here
        // for WatchFiles at the end.
        files << FStore.Root() + QLatin1Char('/') + Q(instanz.Sammlung) + QLatin1Char('/') + Q(instanz.Datei);
        // Giving FList as the parent appends the item and hands it to the list, which deletes it
        // in clear().
        auto* item = new QListWidgetItem(ItemText(instanz, day), FList);
        QString spoken = SpokenText(instanz, day);
        // Said where it cannot be changed: "…, Abonnement Ferien NRW, nur zum Lesen".
        if (const auto s = subscribed.find(instanz.Sammlung); s != subscribed.end())
            spoken += QStringLiteral(", Abonnement %1, nur zum Lesen").arg(s->second);
        item->setData(Qt::AccessibleTextRole, spoken);
        item->setToolTip(spoken);
        // A folder missing from the map yields an empty colour here, and ColourIcon then uses the
        // standard one.
        item->setIcon(ColourIcon(colours[instanz.Sammlung], subscribed.count(instanz.Sammlung) > 0));
        // These three roles are the item's key, and InstanceOf reads them back in the same places.
        // RecurrenceId tells the days of one series apart; the UID alone would not.
        item->setData(Qt::UserRole, Q(instanz.Uid));
        item->setData(Qt::UserRole + 1, Q(instanz.RecurrenceId));
        item->setData(Qt::UserRole + 2, Q(instanz.Sammlung)); // the same UID may be in two collections
    }
    if (abfrage.Instanzen.empty()) {
        // Two lines, so that the longest day name fits the column.
        auto* item = new QListWidgetItem(QStringLiteral("Keine Termine am\n") + DayName(day), FList);
        item->setData(Qt::AccessibleTextRole, QStringLiteral("Keine Termine am ") + DayName(day));
        // Enabled but not selectable, and without a UID in UserRole, so editing or deleting this
        // line does nothing.
        item->setFlags(Qt::ItemIsEnabled);
    }
    // Files that cannot be read are kept as they are and named here, so that
    // no appointment is missing without a word.
    const std::vector<TDateiFehler>& fehler = FSpeicher.Fehler();
    if (!fehler.empty()) {
        const QString text = fehler.size() == 1 ? QStringLiteral("1 Termindatei nicht lesbar")
                                                : QStringLiteral("%1 Termindateien nicht lesbar").arg(fehler.size());
        QStringList why;
        // One line per file in the form "folder/file, Zeile 12: reason"; the line number is left
        // out when it is 0.
        for (const TDateiFehler& f : fehler)
            why << Q(f.Sammlung) + QLatin1Char('/') + Q(f.Datei)
                    + (f.Zeile > 0 ? QStringLiteral(", Zeile %1").arg(f.Zeile) : QString()) + QStringLiteral(": ")
                    + Q(f.Grund);
        auto* item = new QListWidgetItem(text, FList);
        item->setToolTip(why.join(QLatin1Char('\n')));
        item->setData(Qt::AccessibleTextRole, text + QStringLiteral(": ") + why.join(QStringLiteral("; ")));
        item->setForeground(QColor(0xa0, 0x00, 0x00)); // dark red: 7:1 on white
        item->setFlags(Qt::ItemIsEnabled);
    }
    // Called on an empty day too, then with an empty list. Only files that gave an appointment for
    // this day are in it, not the unreadable ones named above.
    FStore.WatchFiles(files);
}

// Today's date in Berlin, whatever time zone the computer is set to: at 23:30 UTC on 31 December
// this is already 1 January.
std::chrono::sys_days TDayAppointments::Today()
{
    return BerlinDatum(std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now()));
}

void TDayAppointments::ShowPreview()
{
    const QString typed = FEntry->text().trimmed();
    QString text;
    if (!typed.isEmpty()) {
        const std::chrono::sys_days today = Today();
        // The same reading as in EntryReturn, with the same today and selected day, so the preview
        // matches what Return creates. Today is taken once, so that reading and wording cannot
        // fall on either side of midnight.
        text = Q(TerminSatzVorschau(TerminSatzLesen(typed.toStdString(), today, SelectedDay()), today));
    }
    FPreview->setText(text);
    FPreview->setToolTip(text);
    // An empty field or one with only spaces arrives here with an empty text, which also removes
    // the old tooltip and description.
    FEntry->setAccessibleDescription(text);
}

// Creates an appointment from the typed sentence. The field is cleared only after the write has
// succeeded; after either kind of failure the typing is still there.
void TDayAppointments::EntryReturn()
{
    const QString typed = FEntry->text().trimmed();
    if (typed.isEmpty())
        return;
    const TTerminSatz satz = TerminSatzLesen(typed.toStdString(), Today(), SelectedDay());
    if (!satz.Ok) {
        FDialogs.ShowMessage(Q(satz.Fehler));
        return; // the text stays for the user to mend
    }
    const TSchreibergebnis ergebnis = FSpeicher.Neu(satz.Daten);
    if (!ergebnis.Ok) {
        FDialogs.ShowMessage(QStringLiteral("Der Termin wurde nicht angelegt: ") + Q(ergebnis.Meldung));
        return;
    }
    FEntry->clear();
    // A new write ends the chance to undo an earlier deletion, here as after an edit or an import.
    ForgetDeleted();
    FStore.Wrote();
    // Said where the keyboard stays, in the field: "Termin angelegt: Mittwoch,
    // 16. Dezember, 14:30 bis 15:30, Zahnarzt", of the day it lies on.
    Announce(QStringLiteral("Termin angelegt: "), ergebnis.Uid,
        satz.Daten.Ganztaegig ? satz.Daten.ErsterTag : BerlinDatum(satz.Daten.Beginn));
}

void TDayAppointments::Announce(const QString& What, const std::string& Uid)
{
    Announce(What, Uid, SelectedDay());
}

// Looks the appointment up again by its UID on the given day, so what is spoken is what the store
// now holds. If it does not lie on that day, nothing is said.
void TDayAppointments::Announce(const QString& What, const std::string& Uid, std::chrono::sys_days Day)
{
    const std::chrono::sys_days day = Day;
    for (const TInstanz& instanz : FSpeicher.Tag(day).Instanzen)
        if (instanz.Uid == Uid) {
            FAnnouncement->Announce(What + DayName(day) + QStringLiteral(", ") + SpokenText(instanz, day));
            return;
        }
}

// Drops the kept deletion and hides the button together, so that the button shows only while there
// is something to undo.
void TDayAppointments::ForgetDeleted()
{
    FDeleted.reset();
    FUndoButton->hide();
}

// Serves as test and message in one: an empty string means that no read-only collection has this
// folder name, anything else is the text to show.
QString TDayAppointments::ReadOnlyReason(const std::string& Sammlung) const
{
    for (const TSammlung& s : FSpeicher.Sammlungen())
        if (s.Ordner == Sammlung && s.NurLesen)
            return QStringLiteral("Die Sammlung „%1“ kann nur gelesen werden (ein Abonnement); ihre Termine "
                                  "lassen sich hier nicht ändern oder löschen.")
                .arg(Q(s.Anzeigename));
    return {};
}

// Turns a list line back into its appointment by asking FSpeicher again with the three stored
// keys. The result is empty for a null item, for a line without a UID and for an appointment that
// has gone since the list was filled.
std::optional<TInstanz> TDayAppointments::InstanceOf(const QListWidgetItem* Item) const
{
    if (Item == nullptr || Item->data(Qt::UserRole).toString().isEmpty())
        return std::nullopt; // "Keine Termine …" and the unreadable files
    const std::string uid = Item->data(Qt::UserRole).toString().toStdString();
    const std::string recurrenceId = Item->data(Qt::UserRole + 1).toString().toStdString();
    const std::string sammlung = Item->data(Qt::UserRole + 2).toString().toStdString();
    for (TInstanz& instanz : FSpeicher.Tag(SelectedDay()).Instanzen)
        if (instanz.Uid == uid && instanz.RecurrenceId == recurrenceId && instanz.Sammlung == sammlung)
            return std::move(instanz);
    return std::nullopt;
}

void TDayAppointments::DeleteItem(QListWidgetItem* Item)
{
    // The item is read only once InstanceOf has found something, which rules out a null pointer.
    if (const std::optional<TInstanz> instanz = InstanceOf(Item))
        DeleteInstance(*instanz, Item->data(Qt::AccessibleTextRole).toString());
}

// Fetches the stored entry behind an instance. On failure the user has already been told and the
// store asked to look again, so callers simply return.
std::optional<TTerminEintrag> TDayAppointments::EntryOf(const TInstanz& Instanz)
{
    std::string meldung;
    std::optional<TTerminEintrag> eintrag = FSpeicher.Finden(Instanz.Uid, meldung, Instanz.Sammlung);
    if (!eintrag) {
        FDialogs.ShowMessage(Q(meldung));
        FStore.Look(true);
    }
    return eintrag;
}

// Deletes a whole file or one day of a series. The checks and the question come first, then the
// file's text is kept for UndoDelete, and only then is anything removed.
void TDayAppointments::DeleteInstance(const TInstanz& Instanz, const QString& Spoken)
{
    const std::optional<TTerminEintrag> eintrag = EntryOf(Instanz);
    if (!eintrag)
        return;
    // Refused before the question about the series, so that nobody has to choose a scope for a
    // deletion that cannot happen.
    if (const QString reason = ReadOnlyReason(eintrag->Sammlung); !reason.isEmpty()) {
        FDialogs.ShowMessage(reason);
        return;
    }
    bool onlyThis = false;
    if (eintrag->Wiederholt) {
        const TUserDialogs::TSeriesScope scope = FDialogs.AskSeriesScope(QStringLiteral("löschen"));
        if (scope == TUserDialogs::TSeriesScope::Cancel)
            return;
        onlyThis = scope == TUserDialogs::TSeriesScope::OnlyThis && !Instanz.RecurrenceId.empty();
    }
    TDeleted deleted { eintrag->Sammlung, eintrag->Datei, {}, std::nullopt };
    TVersion version;
    std::string meldung;
    // The whole file is read even when only one day goes, because undoing writes the whole text
    // back. It must come before the deletion, which also needs the version filled in here.
    if (!FSpeicher.DateiLesen(deleted.Sammlung, deleted.Datei, deleted.Text, version, meldung)) {
        FDialogs.ShowMessage(Q(meldung));
        return;
    }
    const QString spoken = Spoken;
    // The version read with the bytes kept: a change by another program since is not deleted.
    const TSchreibergebnis ergebnis = onlyThis
        ? FSpeicher.LoeschenInstanz(Instanz.Uid, version, Instanz.RecurrenceId, deleted.Sammlung)
        : FSpeicher.DateiLoeschen(deleted.Sammlung, deleted.Datei, version);
    if (!ergebnis.Ok) {
        FDialogs.ShowMessage(QStringLiteral("Der Termin wurde nicht gelöscht: ") + Q(ergebnis.Meldung));
        FStore.Look(true);
        return;
    }
    // After the removal of one day the series' file still exists, and this is its new version,
    // over which the undo may write. For a deleted file Since stays empty.
    if (onlyThis)
        deleted.Since = ergebnis.Version;
    // Replaces any deletion kept before, so there is a single step of undo.
    FDeleted = std::move(deleted);
    FStore.Wrote();
    FUndoButton->show();
    FAnnouncement->Announce(QStringLiteral("Termin gelöscht: ") + spoken + QStringLiteral(". Rückgängig mit Strg+Z"));
}

// Reached from the button and from Ctrl+Z, the latter also when there is nothing to undo. If
// writing fails, FDeleted and the button stay, and the user can try again.
void TDayAppointments::UndoDelete()
{
    if (!FDeleted)
        return;
    // Written back only where no file of that name has come meanwhile, or
    // over the series only as the deletion left it.
    const TSchreibergebnis ergebnis
        = FSpeicher.DateiSchreiben(FDeleted->Sammlung, FDeleted->Datei, FDeleted->Text, FDeleted->Since);
    if (!ergebnis.Ok) {
        FDialogs.ShowMessage(QStringLiteral("Der Termin wurde nicht wiederhergestellt: ") + Q(ergebnis.Meldung));
        return;
    }
    ForgetDeleted();
    FStore.Wrote();
    Announce(QStringLiteral("Termin wiederhergestellt: "), ergebnis.Uid);
}

// Opens the editor and returns at once; Save runs later, when the user accepts. Whatever Save
// needs must therefore be captured by value. Art is a TAppointmentEditor::TArt passed as an int,
// and Done is the beginning of the announcement after success.
void TDayAppointments::OpenEditor(const TTerminDaten& Daten, int Art, const std::string& Sammlung,
    std::function<TSchreibergebnis(const TTerminDaten&, const std::string& Sammlung)> Save, const QString& Done)
{
    const QString Failed = Art == int(TAppointmentEditor::TArt::Neu) ? QStringLiteral("Der Termin wurde nicht angelegt: ")
                                                                      : QStringLiteral("Der Termin wurde nicht geändert: ");
    auto* editor = new TAppointmentEditor(
        Daten, TAppointmentEditor::TArt(Art), FSpeicher.Sammlungen(), Sammlung, FList->window());
    // Nothing here keeps the editor, so it deletes itself on closing, whether accepted or
    // cancelled.
    editor->setAttribute(Qt::WA_DeleteOnClose);
    // With this as the context object the connection ends when this object is destroyed, and an
    // editor still open then no longer calls into it.
    connect(editor, &QDialog::accepted, this, [this, editor, Save = std::move(Save), Done, Failed] {
        const TSchreibergebnis ergebnis = Save(editor->Daten(), editor->Sammlung());
        if (!ergebnis.Ok) {
            // Changed by another program since it was opened: nothing is overwritten.
            FDialogs.ShowMessage(Failed + Q(ergebnis.Meldung));
            FStore.Look(true);
            return;
        }
        ForgetDeleted();
        FStore.Wrote();
        Announce(Done, ergebnis.Uid);
    });
    editor->open();
}

void TDayAppointments::EditItem(QListWidgetItem* Item)
{
    if (const std::optional<TInstanz> instanz = InstanceOf(Item))
        EditInstance(*instanz);
}

// Checks that the entry can be written and its collection changed, asks about the scope for a
// series, then opens the editor with a matching Save function.
void TDayAppointments::EditInstance(const TInstanz& Instanz)
{
    const std::optional<TTerminEintrag> eintrag = EntryOf(Instanz);
    if (!eintrag)
        return;
    if (!eintrag->Schreibbar) {
        FDialogs.ShowMessage(QStringLiteral(
            "Dieser Termin enthält Teile, die Kalender nicht wieder schreiben kann (%1); er bleibt unverändert.")
                                 .arg(Q(eintrag->Unlesbar)));
        return;
    }
    if (const QString reason = ReadOnlyReason(eintrag->Sammlung); !reason.isEmpty()) {
        FDialogs.ShowMessage(reason);
        return;
    }
    // Copies for the Save functions below: Instanz and eintrag are gone by the time the editor is
    // accepted. The version is the one from opening, so a change made by someone else in the
    // meantime is noticed on saving.
    const std::string uid = Instanz.Uid;
    const std::string from = eintrag->Sammlung;
    const TVersion version = eintrag->Version;
    if (eintrag->Wiederholt) {
        const TUserDialogs::TSeriesScope scope = FDialogs.AskSeriesScope(QStringLiteral("ändern"));
        if (scope == TUserDialogs::TSeriesScope::Cancel)
            return;
        if (scope == TUserDialogs::TSeriesScope::OnlyThis && !Instanz.RecurrenceId.empty()) {
            // That day as it is now (an earlier change of it included).
            TTerminDaten tag = eintrag->Daten;
            tag.Titel = Instanz.Titel;
            tag.Ort = Instanz.Ort;
            tag.Notiz = Instanz.Notiz;
            tag.Ganztaegig = Instanz.Ganztaegig;
            tag.Beginn = Instanz.Beginn;
            tag.Ende = Instanz.Ende;
            tag.ErsterTag = Instanz.ErsterTag;
            tag.LetzterTag = Instanz.LetzterTag;
            // A single day has no rule of repetition of its own.
            tag.Wiederholung.clear();
            const std::string recurrenceId = Instanz.RecurrenceId;
            // The collection chosen in the editor is ignored here, as one day of a series stays in
            // the series' collection.
            OpenEditor(
                tag, int(TAppointmentEditor::TArt::Vorkommen), eintrag->Sammlung,
                [this, uid, from, version, recurrenceId](const TTerminDaten& Daten, const std::string&) {
                    return FSpeicher.AendernInstanz(uid, version, recurrenceId, Daten, from);
                },
                QStringLiteral("Termin geändert: "));
            return;
        }
    }
    OpenEditor(
        eintrag->Daten, int(eintrag->Wiederholt ? TAppointmentEditor::TArt::Serie : TAppointmentEditor::TArt::Termin),
        eintrag->Sammlung,
        [this, uid, version, from](const TTerminDaten& Daten, const std::string& Sammlung) {
            // Change first, then move: the change gives the file a new version, and the move has
            // to name that one, not the version from opening.
            TSchreibergebnis ergebnis = FSpeicher.Aendern(uid, version, Daten, from);
            // Another collection chosen: the changed file moves there.
            if (ergebnis.Ok && !Sammlung.empty() && Sammlung != from)
                ergebnis = FSpeicher.Verschieben(uid, ergebnis.Version, Sammlung, from);
            return ergebnis;
        },
        eintrag->Wiederholt ? QStringLiteral("Serie geändert: ") : QStringLiteral("Termin geändert: "));
}

void TDayAppointments::NewAppointment()
{
    // 09:00 to 10:00 on the selected day; today the next full hour.
    const std::chrono::sys_days day = SelectedDay();
    TTerminDaten daten;
    daten.Beginn = AusBerlinZeit(day, 9, 0);
    const auto now = std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now());
    // At 14:20 this gives 15:00 to 16:00. From 23:00 on the next full hour would belong to the
    // following day, so 09:00 stays.
    if (BerlinDatum(now) == day && BerlinZeit(now).Stunde < 23)
        daten.Beginn = AusBerlinZeit(day, BerlinZeit(now).Stunde + 1, 0);
    daten.Ende = daten.Beginn + std::chrono::hours { 1 };
    NewAppointmentAt(daten.Beginn, daten.Ende);
}

// Opens the editor for a new appointment with the given times; nothing is stored until it is
// accepted.
void TDayAppointments::NewAppointmentAt(TInstant Beginn, TInstant Ende)
{
    TTerminDaten daten;
    daten.Beginn = Beginn;
    daten.Ende = Ende;
    // The first collection is the suggestion. With no collections an empty name is passed, since
    // front() must not be called on an empty vector.
    const std::vector<TSammlung> sammlungen = FSpeicher.Sammlungen();
    OpenEditor(
        daten, int(TAppointmentEditor::TArt::Neu), sammlungen.empty() ? std::string() : sammlungen.front().Ordner,
        [this](const TTerminDaten& Daten, const std::string& Sammlung) { return FSpeicher.Neu(Daten, Sammlung); },
        QStringLiteral("Termin angelegt: "));
}

void TDayAppointments::ImportFile()
{
    const QString path = FDialogs.AskIcsImportFile();
    if (path.isEmpty())
        return;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        FDialogs.ShowMessage(QStringLiteral("Die Datei „%1“ kann nicht gelesen werden.").arg(path));
        return;
    }
    const QByteArray text = file.readAll();
    // The view points into the byte array without copying, so text has to live until the import
    // has returned.
    const TImportBericht bericht = FSpeicher.Importieren(std::string_view(text.constData(), std::size_t(text.size())));
    QString report = QStringLiteral("%1 neu, %2 geändert, %3 unverändert, %4 nicht lesbar")
                         .arg(bericht.Neu)
                         .arg(bericht.Geaendert)
                         .arg(bericht.Unveraendert)
                         .arg(bericht.Unlesbar);
    // The first unreadable place follows a colon and later ones a comma: "2 neu, 0 geändert, 1
    // unverändert, 2 nicht lesbar: Zeile 40 (…), Zeile 75 (…)".
    for (std::size_t i = 0; i < bericht.Fehler.size(); ++i)
        report += (i == 0 ? QStringLiteral(": ") : QStringLiteral(", ")) + QStringLiteral("Zeile %1 (%2)")
                      .arg(bericht.Fehler[i].Zeile)
                      .arg(Q(bericht.Fehler[i].Grund));
    for (const std::string& m : bericht.Meldungen)
        report += QLatin1Char('\n') + Q(m);
    ForgetDeleted();
    FStore.Wrote();
    // The report is appended after arg() has run, so a percent sign in a file's messages is not
    // taken for a placeholder.
    FDialogs.ShowMessage(QStringLiteral("Termine importiert aus „%1“: ").arg(QFileInfo(path).fileName()) + report);
}

// Exporting leaves the appointments as they are, so a kept deletion can still be undone
// afterwards. A failure gets a message box, success only an announcement.
void TDayAppointments::ExportFile()
{
    const QString path = FDialogs.AskIcsExportFile(QDir::homePath() + QStringLiteral("/termine.ics"));
    if (path.isEmpty())
        return;
    std::string meldung;
    if (!FSpeicher.ExportierenNach(path.toStdString(), {}, std::nullopt, meldung))
        FDialogs.ShowMessage(QStringLiteral("Die Termine wurden nicht exportiert: ") + Q(meldung));
    else
        FAnnouncement->Announce(QStringLiteral("Termine exportiert nach ") + QFileInfo(path).fileName());
}
