// A bare Qt window with one widget that quits after its first paint: the
// yardstick for the planner's start-up.
#include "QuitAfterFirstPaint.h"

#include <QApplication>
#include <QLabel>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.resize(582, 639);
    QLabel label(QStringLiteral("Hello"), &window);
    TQuitAfterFirstPaint quit;
    window.installEventFilter(&quit);
    window.show();
    return QApplication::exec();
}
