/*
 * Supplies the system's wall and monotonic time and reports a set wall clock. The constructor arms
 * a kernel timer whose cancellation wakes Melden, which arms it again and emits Gestellt.
 */
#include "ErinnerungsUhr.h"

#include <cerrno>
#include <cstdint>
#include <sys/timerfd.h>
#include <unistd.h>

TSystemUhr::TSystemUhr(QObject* Parent)
    : TErinnerungsUhr(Parent)
{
    FTimerFd = ::timerfd_create(CLOCK_REALTIME, TFD_NONBLOCK | TFD_CLOEXEC);
    // Without the timer both clocks still work; only Gestellt is not raised.
    if (FTimerFd < 0)
        return;
    Wachen();
    FMelder = new QSocketNotifier(static_cast<qintptr>(FTimerFd), QSocketNotifier::Read, this);
    connect(FMelder, &QSocketNotifier::activated, this, &TSystemUhr::Melden);
}

TSystemUhr::~TSystemUhr()
{
    if (FTimerFd >= 0)
        ::close(FTimerFd);
}

std::chrono::system_clock::time_point TSystemUhr::Wand() const { return std::chrono::system_clock::now(); }

std::chrono::steady_clock::time_point TSystemUhr::Monoton() const { return std::chrono::steady_clock::now(); }

// An absolute expiry far ahead (2100) that the kernel cancels when the wall
// clock is set or jumps at a resume.
void TSystemUhr::Wachen()
{
    itimerspec t {};
    t.it_value.tv_sec = 4'102'444'800; // 2100-01-01T00:00:00Z
    ::timerfd_settime(FTimerFd, TFD_TIMER_ABSTIME | TFD_TIMER_CANCEL_ON_SET, &t, nullptr);
}

void TSystemUhr::Melden()
{
    std::uint64_t n = 0;
    const ssize_t r = ::read(FTimerFd, &n, sizeof n);
    // Evaluated before Wachen, whose system call could overwrite errno. An ordinary expiry gives r
    // = 8 and raises no signal.
    const bool gestellt = r < 0 && errno == ECANCELED;
    Wachen();
    if (gestellt)
        emit Gestellt();
}
