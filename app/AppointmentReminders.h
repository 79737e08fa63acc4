// The reminders of the appointments while the window runs (also hidden, in
// the background): the schedule of reminders/ErinnerungsPlan.h on the
// window's store (AppointmentStore.h), looked at again whenever it changed. Each reminder goes to the desktop's notification
// service; where there is none, the window shows it in a box of its own that
// does not block the window ("In 10 Minuten erinnern", "Anzeigen", "OK").
// "Anzeigen" (in the box or the notification) shows the reminder's day.
#pragma once

#include "WindowPanel.h"

#include <QObject>
#include <chrono>
#include <functional>
#include <memory>

class QMessageBox;
class QWidget;
class TErinnerungsPlan;
class TAppointmentStore;
class TSystemUhr;
struct TErinnerungsMeldung;

class TAppointmentReminders : public QObject, public TWindowPanel {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TAppointmentReminders)

public:
    // ShowDay: brings the window up with the day selected.
    TAppointmentReminders(QWidget& Form, TAppointmentStore& Store, std::function<void(std::chrono::sys_days)> ShowDay);
    ~TAppointmentReminders() override;

    [[nodiscard]] TErinnerungsPlan& Plan() const { return *FPlan; }
    // The boxes shown by the window itself, the newest last.
    [[nodiscard]] QList<QMessageBox*> Boxes() const;

private:
    void ShowBox(const TErinnerungsMeldung& Meldung);

    QWidget& FForm;
    std::unique_ptr<TSystemUhr> FUhr;
    std::unique_ptr<TErinnerungsPlan> FPlan;
    std::function<void(std::chrono::sys_days)> FShowDay;
};
