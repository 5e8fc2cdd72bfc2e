#pragma once

#include "Services.h"

#include <QString>
#include <QStringList>

// Handing documents and programs to the desktop.
class TShellService {
public:
    virtual ~TShellService() = default;
    // Opens a file with its associated program, or a link (http, mailto…).
    virtual bool OpenDocument(const QString& PathOrUrl) = 0;
    // Starts Program with Arguments (passed as they are, never through a
    // shell); returns false when it could not be started. Pid receives the
    // process id when given.
    virtual bool StartProgram(const QString& Program, const QStringList& Arguments,
                              const QString& WorkingDirectory = {}, qint64* Pid = nullptr) = 0;
};

class TDesktopShellService : public TShellService {
public:
    bool OpenDocument(const QString& PathOrUrl) override;
    bool StartProgram(const QString& Program, const QStringList& Arguments, const QString& WorkingDirectory = {},
                      qint64* Pid = nullptr) override;
};

// The service in use: the desktop's unless a TScopedService<TShellService>
// replaces it.
TShellService& Shell();
