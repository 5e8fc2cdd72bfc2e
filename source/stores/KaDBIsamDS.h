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

    void BuildTableFieldDefs(const QString& TableName, TFieldDefs& FieldDefs) override;
    void BuildTableIndexDefs(const QString& TableName, TIndexDefs& IndexDefs) override;

protected:
    bool LocateTables(TTableLocation& Location) override;
    const std::vector<TPostStep>& PostEnding(TPostKind Kind) const override;

private:
    QString FDirectory;
};
