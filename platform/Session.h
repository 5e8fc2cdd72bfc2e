#pragma once

// Sessions and aliases: named databases kept in a settings file in the
// user's configuration folder. An alias names a driver type and its
// parameters, the first of which is "PATH=<folder>" for folder engines.

#include "DataSet.h"

#include <QString>
#include <QStringList>

#include <map>
#include <memory>

class TSession {
public:
    // File: the settings file; empty for "session.ini" in the user's
    // configuration folder.
    explicit TSession(QString SessionName = QStringLiteral("Default"), QString File = {});

    const QString& SessionName() const { return FSessionName; }
    const QString& ConfigFile() const { return FFile; }
    // Re-reads the settings file.
    void Reload();

    bool IsAlias(const QString& Name) const;
    QStringList AliasNames() const;
    QString GetAliasDriverName(const QString& Name) const;
    QStringList GetAliasParams(const QString& Name) const;
    // A "STANDARD" alias on a folder; DefaultDriver "PARADOX" (or empty)
    // uses the folder engine. Names are plain words (letters, digits, _ - .).
    void AddStandardAlias(const QString& Name, const QString& Path, const QString& DefaultDriver);
    void AddAlias(const QString& Name, const QString& Driver, const QStringList& Params);
    void DeleteAlias(const QString& Name);
    // Writes the aliases to the settings file; raises when it cannot.
    void SaveConfigFile();

    // The engine an alias stands for, over Tables; raises for an unknown
    // alias or driver. Parameter values (a password) never reach a message.
    std::unique_ptr<TDatabaseEngine> CreateEngine(const QString& AliasName, const QStringList& Tables) const;

private:
    struct TAlias {
        QString Driver;
        QStringList Params;
    };
    static bool ValidName(const QString& Name);

    QString FSessionName;
    QString FFile;
    std::map<QString, TAlias> FAliases;
};

// The session every store uses, "Default".
TSession& Session();
