// Dovetale: the planner with pages for the calendar, contacts, tasks and
// resources over the database behind the alias "Dovetale".
#include "DovetaleU1.h"
#include "FontWarmUp.h"
#include "Guard.h"
#include "HeapWarmUp.h"
#include "KaPrtFmt.h"
#include "QuitAfterFirstPaint.h"
#include "Services.h"
#include "SqliteRows.h"
#include "Style.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    // Start-up fills about this much heap.
    THeapWarmUp heap(8 << 20);
    TFontWarmUp fonts;
    ConfigureSqlite();
    QApplication::setOrganizationName(QStringLiteral("Kamitra"));
    QApplication::setApplicationName(QStringLiteral("Dovetale"));
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    ReadAheadDovetale(arguments);
    TGuardedApplication app(argc, argv);
    QApplication::setStyle(new TAppStyle);

    TKaLibraryServices services;
    TScopedService<TKaServices> servicesScope{services};

    std::unique_ptr<TMainForm> form = OpenDovetale(QApplication::arguments());
    if (!form) {
        fonts.Wait();
        return 1;
    }
    TQuitAfterFirstPaint quitAfterPaint;
    if (qEnvironmentVariableIsSet("DOVETALE_QUIT_AFTER_FIRST_PAINT"))
        form->installEventFilter(&quitAfterPaint);
    fonts.Wait();
    form->show();
    // Shown, the window has taken what it reads first: the rest goes.
    DropSqliteReadAhead();
    const int status = QApplication::exec();
    fonts.Wait();
    return status;
}
