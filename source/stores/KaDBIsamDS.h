#pragma once

// The folder data store: the five tables as files in one folder.

#include "KaDBDS.h"

class TKaDBISAMDataStore : public TKaCustomDBDataStore {
public:
    explicit TKaDBISAMDataStore(TComponent* AOwner = nullptr, const TClock* AClock = nullptr);
    ~TKaDBISAMDataStore() override;

    // The folder of the table files; empty for the current folder. Takes
    // effect at the next connection.
    const QString& Directory() const { return FDirectory; }
    void SetDirectory(const QString& Value) { FDirectory = Value; }

    void SetConnected(bool Value) override;
    void Loaded() override;
    void BuildTableFieldDefs(const QString& TableName, TFieldDefs& FieldDefs) override;
    void BuildTableIndexDefs(const QString& TableName, TIndexDefs& IndexDefs) override;

private:
    QString FDirectory;
};
