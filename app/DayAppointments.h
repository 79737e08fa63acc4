// The selected day's appointments, in a column right of the year panel: a
// heading with the day, the entry field ("morgen 14:30 Zahnarzt" and Return
// makes the appointment, read by termine/TerminSatz.h, a line under it saying
// what Return will make) and
// the list of the day's appointments (time or "ganztägig", title, place, the
// collection's colour). The appointments live in the store of
// termine/TerminSpeicher.h under $XDG_DATA_HOME/kalender/termine; the window
// widens by the column (FormWidth), which costs no screen a smaller scale:
// on 1024x600, 1366x768 and 1280x720 the height limits the window first.
//
// The appointments come from the window's store (AppointmentStore.h), which
// tells the list and the grid of every change, whoever made it; what the
// user is typing in the entry field stays as it is.
#pragma once

#include "TerminSpeicher.h"
#include "WindowPanel.h"

#include <QObject>
#include <QString>
#include <chrono>
#include <functional>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class QLabel;
class TAppointmentDays;
class TAppointmentStore;
class QLineEdit;
class TAnnouncement;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class TTerminSpeicher;
class TWZCalendar;
struct TInstanz;
struct TUserDialogs;

class TDayAppointments : public QObject, public TWindowPanel {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TDayAppointments)

public:
    // The window's width with the column, in the built layout (the form
    // alone is 1242 wide).
    static constexpr int FormWidth = 1412;

    // Its controls on Form, the appointments of Store; hands the calendar
    // the markers of the days with appointments.
    TDayAppointments(QWidget& Form, TWZCalendar& Calendar, const TUserDialogs& Dialogs, TAppointmentStore& Store);
    ~TDayAppointments() override;

    // Puts the keyboard into the entry field.
    void FocusEntry();
    // Reads the list of the selected day anew from the store.
    void ShowDay();

    void DayShown() override { ShowDay(); }
    QWidget* JoinTabOrder(QWidget* After) override;
    // "Neuer Termin …" (Ctrl+N), "Termine importieren …", "Termine exportieren …".
    void AddCommands(TWindowMenu& Menu) override;

    // One line of the list for an instance on Day: "14:30–15:30 Zahnarzt",
    // "ganztägig Urlaub", with the place on a second line; and what a screen
    // reader speaks of it: "14:30 bis 15:30, Zahnarzt, Praxis Berger".
    [[nodiscard]] static QString ItemText(const TInstanz& Instanz, std::chrono::sys_days Day);
    [[nodiscard]] static QString SpokenText(const TInstanz& Instanz, std::chrono::sys_days Day);

public slots:
    void EntryReturn();
    // Delete on a listed appointment that does not repeat: removes its file
    // without asking; UndoDelete (the button "Löschen rückgängig", Ctrl+Z
    // outside the entry field) writes it back byte for byte until the next change.
    void DeleteItem(QListWidgetItem* Item);
    void UndoDelete();
    // Return or a double click on a listed appointment: its editor
    // (AppointmentEditor.h); what it saves is written with the version read.
    // One day of a repeating appointment asks first: "Nur diesen Termin"
    // (an override of that day) or "Alle Termine der Serie"; so does Delete
    // (an exception of that day, or the whole series).
    void EditItem(QListWidgetItem* Item);
    // "Neuer Termin …" (Ctrl+N): the editor for the selected day.
    void NewAppointment();
    // The same for other views of the appointments (the week): the editor
    // for an instance, a new appointment from Beginn to Ende, and a deletion
    // that "Rückgängig" takes back (Spoken: the instance's spoken name).
    void EditInstance(const TInstanz& Instanz);
    void NewAppointmentAt(TInstant Beginn, TInstant Ende);
    void DeleteInstance(const TInstanz& Instanz, const QString& Spoken);
    // "Termine importieren …", "Termine exportieren …": an iCalendar file
    // read into the first collection, with the import's report; all
    // appointments written into one file.
    void ImportFile();
    void ExportFile();

private:
    [[nodiscard]] std::chrono::sys_days SelectedDay() const;
    // The store's entry of Instanz; none when it is gone, which is said, and
    // the store looks at the folders again.
    std::optional<TTerminEintrag> EntryOf(const TInstanz& Instanz);

    // The store changed: the grid's markers and the list anew.
    void StoreChanged();
    // Says to a screen reader where the keyboard is: "Termin angelegt: …",
    // of the selected day or of Day.
    void Announce(const QString& What, const std::string& Uid);
    void Announce(const QString& What, const std::string& Uid, std::chrono::sys_days Day);
    // The line under the entry field: what Return will make of the text.
    void ShowPreview();
    [[nodiscard]] static std::chrono::sys_days Today();

    TWZCalendar& FCalendar;
    const TUserDialogs& FDialogs;
    TAppointmentStore& FStore;
    TTerminSpeicher& FSpeicher; // FStore's
    std::unique_ptr<TAppointmentDays> FDays; // the calendar's provider
    QLabel* FHeading = nullptr; // owned by the form
    QLineEdit* FEntry = nullptr;
    QLabel* FPreview = nullptr; // owned by the form
    QListWidget* FList = nullptr;
    TAnnouncement* FAnnouncement = nullptr; // owned by the form: "Termin angelegt: …"
    QPushButton* FUndoButton = nullptr; // owned by the form, shown while a deletion can be undone
    // The file as it was before the last deletion, to be written back: where
    // the file is gone, only where none has come since; where one day was
    // taken out of a series, only while the file is as that left it.
    struct TDeleted {
        std::string Sammlung;
        std::string Datei;
        std::string Text;
        std::optional<TVersion> Since;
    };
    // Why the appointments of a collection cannot be changed here (a
    // subscription, read-only); empty when they can.
    [[nodiscard]] QString ReadOnlyReason(const std::string& Sammlung) const;
    // The instance an item of the list shows, read from the store.
    [[nodiscard]] std::optional<TInstanz> InstanceOf(const QListWidgetItem* Item) const;
    // Opens the editor; Saved writes what it gives and returns the result.
    void OpenEditor(const TTerminDaten& Daten, int Art, const std::string& Sammlung,
        std::function<TSchreibergebnis(const TTerminDaten&, const std::string& Sammlung)> Save, const QString& Done);
    std::optional<TDeleted> FDeleted;
    // The user changed something: a deletion can no longer be undone.
    void ForgetDeleted();
};
