// One main for every test executable: a single QApplication that needs no
// display, a private runtime folder, and one known font so that text metrics
// are the same on every machine.
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QFont>
#include <QLocale>

#include <cstdlib>

namespace {

void DefaultEnv(const char* name, const QByteArray& value)
{
    if (qEnvironmentVariableIsEmpty(name))
        qputenv(name, value);
}

}  // namespace

int main(int argc, char** argv)
{
    DefaultEnv("QT_QPA_PLATFORM", "offscreen");
    // A private runtime folder: nothing of the user's session leaks in.
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(kamitra::test::PrivateDir()));
    qputenv("FONTCONFIG_FILE", KAMITRA_TEST_FONTS_CONF);
    qputenv("XDG_CACHE_HOME", QFile::encodeName(kamitra::test::PrivateDir() + "/cache"));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(kamitra::test::PrivateDir() + "/config"));
    qputenv("XDG_DATA_HOME", QFile::encodeName(kamitra::test::PrivateDir() + "/data"));
    DefaultEnv("TZ", "UTC");
    ::testing::InitGoogleTest(&argc, argv);

    QApplication app(argc, argv);
    QApplication::setApplicationName("kamitra-tests");
    QFont font("DejaVu Sans");
    font.setPixelSize(11);
    QApplication::setFont(font);
    QLocale::setDefault(QLocale::c());

    return RUN_ALL_TESTS();
}
