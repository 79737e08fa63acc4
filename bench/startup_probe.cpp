// The program's start as main() does it, ending when the window has been
// painted for the first time: the benchmark times this whole process.
#include "KalMain.h"
#include "TemporaryPlaces.h"

#include <QApplication>
#include <QEvent>

namespace {

class TFirstPaint : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override
    {
        if (Event->type() == QEvent::Paint)
            QCoreApplication::exit(0);
        return QObject::eventFilter(Watched, Event);
    }
};

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    SetUpKalenderApplication();
    const TTemporaryPlaces places; // the user's settings and marks stay untouched
    TMainForm window;
    TFirstPaint firstPaint;
    window.installEventFilter(&firstPaint);
    window.show();
    return QApplication::exec();
}
