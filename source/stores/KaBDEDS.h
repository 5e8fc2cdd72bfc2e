#pragma once

// The aliased data store: the five tables in the database an alias of the
// "Default" session names. A missing alias can be created, with its "Data"
// folder in the user's data folder.

#include "KaDBDS.h"

#include <QStringList>

class TKaBDEDataStore : public TKaCustomDBDataStore {
public:
    explicit TKaBDEDataStore(TComponent* AOwner = nullptr, const TClock* AClock = nullptr);
    ~TKaBDEDataStore() override;

    const QString& AliasName() const { return FAliasName; }
    // Reconnects as before when the store was connected.
    void SetAliasName(const QString& Value);
    bool AutoCreateAlias() const { return FAutoCreateAlias; }
    void SetAutoCreateAlias(bool Value) { FAutoCreateAlias = Value; }
    const QString& DriverName() const { return FDriverName; }
    void SetDriverName(const QString& Value) { FDriverName = Value; }
    bool LoginPrompt() const { return FLoginPrompt; }
    void SetLoginPrompt(bool Value) { FLoginPrompt = Value; }
    // Connection parameters; may hold a password, so never shown.
    const QStringList& Params() const { return FParams; }
    void SetParams(const QStringList& Value) { FParams = Value; }

    void BuildTableIndexDefs(const QString& TableName, TIndexDefs& IndexDefs) override;

    // Where an alias made by AutoCreateAlias keeps its tables.
    static QString DefaultDataFolder();

protected:
    bool LocateTables(TTableLocation& Location) override;
    const std::vector<TPostStep>& PostEnding(TPostKind Kind) const override;

private:
    QString FAliasName;
    bool FAutoCreateAlias = false;
    QString FDriverName = QStringLiteral("STANDARD");
    bool FLoginPrompt = false;
    QStringList FParams;
};
