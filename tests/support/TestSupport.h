#pragma once

#include <QLocale>
#include <QString>

#include <exception>
#include <functional>
#include <vector>

class QImage;
class QRect;

// Helpers shared by all test executables.
namespace kamitra::test {

// A folder private to this test process, created on first use and removed
// when the process exits.
QString PrivateDir();

// A folder that exists but in which no file can be made: one with its
// write permission taken away, or, for an administrator whom permissions
// do not stop, one of the kernel's.
QString UnwritableFolder();

// Where the documentation's pictures go: the folder KAMITRA_DOCS_DIR names
// (the docs_pictures target points it at docs/), else the private folder.
QString OutputDir();

// The standard output of a tool (poppler's, say); empty when it is missing
// or fails.
QString RunTool(const QString& Tool, const QStringList& Args);

// Number of distinct colours inside Area (clipped to the image): a region
// left blank has one, painted text, lines or pictures several.
int ColourCount(const QImage& Image, const QRect& Area);

// Those of Areas that show a single colour in Image: a table cell, a card or
// an event's box left without its text.
std::vector<QRect> BlankAreas(const QImage& Image, const std::vector<QRect>& Areas);

// Receives an error that escaped an event handler into Qt's event loop.
// While a handler is set, the tests' application catches such errors, hands
// them here and counts the event as not handled; unset (the default), an
// error goes on as Qt lets it and ends the process.
using TEscapedErrorHandler = std::function<void(std::exception_ptr Error)>;
void SetEscapedErrorHandler(TEscapedErrorHandler Handler);
const TEscapedErrorHandler& EscapedErrorHandler();

// Makes Name the default locale for the scope, then the C locale again (the
// test main's default).
class TLocaleScope {
public:
    explicit TLocaleScope(const char* Name) { QLocale::setDefault(QLocale(QString::fromLatin1(Name))); }
    ~TLocaleScope() { QLocale::setDefault(QLocale::c()); }
    TLocaleScope(const TLocaleScope&) = delete;
    TLocaleScope& operator=(const TLocaleScope&) = delete;
};

}  // namespace kamitra::test
