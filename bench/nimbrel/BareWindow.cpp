// A bare Qt window with one widget that quits after its first paint: the
// yardstick for the planner's start-up.
#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QTimer>

namespace {
class TQuitAfterPaint : public QObject {
protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override
    {
        if (Event->type() == QEvent::Paint)
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        return QObject::eventFilter(Watched, Event);
    }
};
}  // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.resize(582, 639);
    QLabel label(QStringLiteral("Hello"), &window);
    TQuitAfterPaint quit;
    window.installEventFilter(&quit);
    window.show();
    return QApplication::exec();
}
