#pragma once

#include <QString>

// Helpers shared by all test executables.
namespace kamitra::test {

// A folder private to this test process, created on first use and removed
// when the process exits.
QString PrivateDir();

}  // namespace kamitra::test
