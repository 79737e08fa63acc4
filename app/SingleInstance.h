// One Kalender per user session: the first start owns the name
// de.kalender.Kalender on the session bus and answers its method Zeigen by
// showing its window (also when it runs hidden in the background); a later
// start asks it to and ends. Without a session bus, or when the owner does
// not answer, every start opens its own window, as before.
#pragma once

#include <QObject>
#include <functional>

class TSingleInstance : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "de.kalender.Kalender")
    Q_DISABLE_COPY_MOVE(TSingleInstance)

public:
    static constexpr const char* ServiceName = "de.kalender.Kalender";
    static constexpr const char* ObjectPath = "/de/kalender/Kalender";

    using QObject::QObject;

    // True: another start owns the name and took over (with ShowOther, it
    // was asked to show its window); this one should end. False: this is the
    // first (or the only one that can tell), and it answers Zeigen from now on.
    [[nodiscard]] bool OtherTookOver(bool ShowOther);

    // What Zeigen does; a call that came before it was set is answered when it is.
    void SetShow(std::function<void()> Show);

public slots:
    Q_SCRIPTABLE void Zeigen();

private:
    std::function<void()> FShow;
    bool FPending = false;
};
