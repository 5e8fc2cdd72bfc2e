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

#if defined(__SANITIZE_ADDRESS__)
// Libraries that keep memory until the process exits. Never list the
// project's own code here, nor Qt as a whole: a leak made under a Qt frame
// (a slot, an event, a paint) is the project's own as often as not, and no
// suite reports one today.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig\n"
           "leak:libfreetype\n"
           "leak:libglib\n"
           "leak:libgobject\n"
           "leak:libgio\n"
           "leak:libdbus\n"
           "leak:libEGL\n"
           "leak:libGL\n"
           "leak:libpulse\n"
           "leak:libgst\n";
}

extern "C" const char* __asan_default_options() { return "detect_leaks=1:print_suppressions=0"; }

extern "C" const char* __ubsan_default_options() { return "print_stacktrace=1:halt_on_error=1"; }
#endif

namespace {

// Hands errors escaping an event handler to the test that asked for them.
class TTestApplication : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject* Receiver, QEvent* Event) override
    {
        const kamitra::test::TEscapedErrorHandler& handler = kamitra::test::EscapedErrorHandler();
        if (!handler)
            return QApplication::notify(Receiver, Event);
        try {
            return QApplication::notify(Receiver, Event);
        } catch (...) {
            handler(std::current_exception());
            return false;
        }
    }
};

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

    TTestApplication app(argc, argv);
    QApplication::setApplicationName("kamitra-tests");
    QFont font("DejaVu Sans");
    font.setPixelSize(11);
    QApplication::setFont(font);
    QLocale::setDefault(QLocale::c());

    return RUN_ALL_TESTS();
}
