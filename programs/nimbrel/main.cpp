// Nimbrel: the planner window over a folder of tables.
#include "FontWarmUp.h"
#include "Guard.h"
#include "HeapWarmUp.h"
#include "KaPrtFmt.h"
#include "NimbrelU1.h"
#include "QuitAfterFirstPaint.h"
#include "SqliteRows.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    // Start-up fills about this much heap.
    THeapWarmUp heap(8 << 20);
    TFontWarmUp fonts;
    ConfigureSqlite();
    QApplication::setOrganizationName(QStringLiteral("Kamitra"));
    QApplication::setApplicationName(QStringLiteral("Nimbrel"));
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    ReadAheadNimbrel(arguments);
    TGuardedApplication app(argc, argv);

    TKaLibraryServices services;
    TScopedService<TKaServices> servicesScope{services};

    std::unique_ptr<TFrmNimbrel> form = OpenNimbrel(QApplication::arguments());
    if (!form) {
        fonts.Wait();
        return 1;
    }
    TQuitAfterFirstPaint quitAfterPaint;
    if (qEnvironmentVariableIsSet("NIMBREL_QUIT_AFTER_FIRST_PAINT"))
        form->installEventFilter(&quitAfterPaint);
    fonts.Wait();
    form->show();
    // Shown, the window has taken what it reads first: the rest goes.
    DropSqliteReadAhead();
    const int status = QApplication::exec();
    fonts.Wait();
    return status;
}
