// Nimbrel: the planner window over a folder of tables.
#include "KaDlgServices.h"
#include "NimbrelU1.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Kamitra"));
    QApplication::setApplicationName(QStringLiteral("Nimbrel"));

    TKaDialogServices services;
    TScopedService<TKaServices> servicesScope{services};

    std::unique_ptr<TFrmNimbrel> form = OpenNimbrel(QApplication::arguments());
    if (!form)
        return 1;
    form->show();
    return QApplication::exec();
}
