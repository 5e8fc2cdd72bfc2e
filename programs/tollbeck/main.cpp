// Tollbeck: shows and changes the state of the sample service.
#include "uPrincipal.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tollbeck"));
    auto form = CreateForm<TfrmPrincipal>();
    form->show();
    return QApplication::exec();
}
