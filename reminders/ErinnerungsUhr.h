// The two clocks of the reminders: the wall clock the alarms are due by, and
// the monotonic clock that counts only running time. A suspend or a change of
// the wall clock shows as a difference between the two; the schedule compares
// them at each wake. Tests give a clock of their own and move it.
#pragma once

#include <QObject>
#include <QSocketNotifier>
#include <chrono>

class TErinnerungsUhr : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY(TErinnerungsUhr)
public:
    using QObject::QObject;
    [[nodiscard]] virtual std::chrono::system_clock::time_point Wand() const = 0;
    [[nodiscard]] virtual std::chrono::steady_clock::time_point Monoton() const = 0;

signals:
    // The wall clock was set, or the system woke from a suspend: the
    // schedule looks at once instead of at its next wake.
    void Gestellt();
};

// The system's clocks. Linux tells of a set wall clock and of a resume
// through a timer on the wall clock that is cancelled when the clock is set
// (timerfd with TFD_TIMER_CANCEL_ON_SET): no polling. Where that is not
// available, the schedule's wake at least once a minute finds the jump.
class TSystemUhr final : public TErinnerungsUhr {
    Q_OBJECT
public:
    explicit TSystemUhr(QObject* Parent = nullptr);
    ~TSystemUhr() override;
    [[nodiscard]] std::chrono::system_clock::time_point Wand() const override;
    [[nodiscard]] std::chrono::steady_clock::time_point Monoton() const override;

private:
    void Wachen();
    void Melden();
    int FTimerFd = -1;
    QSocketNotifier* FMelder = nullptr;
};
