// "Suchen" (Ctrl+F): a window of its own beside the calendar that searches
// the titles, places and notes of all appointments as the user types (the
// store's search, from a year back to two years ahead); each appointment is
// listed once, with its date (a repeating one with its next day from today).
// Return or a double click on a hit shows its day in the calendar.
#pragma once

#include <QDialog>
#include <chrono>
#include <functional>

class QLabel;
class QLineEdit;
class QListWidget;
class TTerminSpeicher;

class TAppointmentSearch : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TAppointmentSearch)

public:
    static constexpr int MaxHits = 200;

    TAppointmentSearch(TTerminSpeicher& Speicher, std::function<void(std::chrono::sys_days)> ShowDay, QWidget* Parent);

    // Searches for Text now (the field calls it at each key).
    void Search(const QString& Text);
    [[nodiscard]] QListWidget* Hits() const { return FHits; }

private:
    void Show(int Row);

    TTerminSpeicher& FSpeicher;
    std::function<void(std::chrono::sys_days)> FShowDay;
    QLineEdit* FField = nullptr;
    QLabel* FCount = nullptr;
    QListWidget* FHits = nullptr;
};
