#include "TestSupport.h"

#include <QDir>
#include <QTemporaryDir>

namespace kamitra::test {

QString PrivateDir()
{
    static QTemporaryDir dir(QDir::tempPath() + "/kamitra-test-XXXXXX");
    return dir.path();
}

}  // namespace kamitra::test
