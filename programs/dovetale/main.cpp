// Dovetale: the planner with pages for the calendar, contacts, tasks and
// resources over the database behind the alias "Dovetale".
#include "DovetaleU1.h"
#include "FontWarmUp.h"
#include "KaPrtFmt.h"
#include "Services.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>

namespace {
// For the start-up benchmark: ends the program once the window has painted.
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
    TFontWarmUp fonts;
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Kamitra"));
    QApplication::setApplicationName(QStringLiteral("Dovetale"));

    TKaLibraryServices services;
    TScopedService<TKaServices> servicesScope{services};

    std::unique_ptr<TMainForm> form = OpenDovetale(QApplication::arguments());
    if (!form)
        return 1;
    TQuitAfterPaint quitAfterPaint;
    if (qEnvironmentVariableIsSet("DOVETALE_QUIT_AFTER_FIRST_PAINT"))
        form->installEventFilter(&quitAfterPaint);
    fonts.Wait();
    form->show();
    return QApplication::exec();
}
