#include "KaDBIsamDS.h"

#include "FolderEngine.h"
#include "KaDBSchema.h"

#include <QDir>

namespace {

// Single events are bounded by the window on both sides (one that ends
// inside it starts before its end); a repeating one is read whatever its
// start while its range reaches into the window.
QString EventsSQL()
{
    return QStringLiteral(
        "SELECT * FROM Events WHERE (ResourceID = :ResID AND StartTime >= :STime1 AND StartTime < :ETime AND "
        "EndTime <= :ETime) OR (ResourceID = :ResID AND RepeatCode > 0 AND :STime2 <= RepeatRangeEnd)");
}

QString FolderOrCurrent(const QString& Directory) { return Directory.isEmpty() ? QDir::currentPath() : Directory; }

}  // namespace

TKaDBISAMDataStore::TKaDBISAMDataStore(TComponent* AOwner, const TClock* AClock) : TKaCustomDBDataStore(AOwner, AClock)
{
    EventsTable()->SetSQL(EventsSQL());
}

TKaDBISAMDataStore::~TKaDBISAMDataStore() = default;

bool TKaDBISAMDataStore::LocateTables(TTableLocation& Location)
{
    const QString folder = FolderOrCurrent(FDirectory);
    Location.Engine = [folder] { return std::make_unique<TFolderEngine>(folder, TableNames()); };
    return true;
}

const std::vector<TKaCustomDBDataStore::TPostStep>& TKaDBISAMDataStore::PostEnding(TPostKind Kind) const
{
    using S = TPostStep;
    // Events sort and notify, clear the mark, then sort and notify again.
    static const std::vector<S> events{S::psSort, S::psNotify, S::psClearDirty, S::psSort, S::psNotify, S::psAfter};
    static const std::vector<S> lists{S::psClearDirty, S::psNotify, S::psAfter};
    static const std::vector<S> resources{S::psSort, S::psNotify, S::psAfter};
    switch (Kind) {
    case TPostKind::pkEvents: return events;
    case TPostKind::pkResources: return resources;
    default: return lists;
    }
}

void TKaDBISAMDataStore::BuildTableFieldDefs(const QString& TableName, TFieldDefs& FieldDefs)
{
    KaDBSchema::BuildFieldDefs(TableName, KaDBSchema::lyFolder, FieldDefs);
}

void TKaDBISAMDataStore::BuildTableIndexDefs(const QString& TableName, TIndexDefs& IndexDefs)
{
    KaDBSchema::AddFolderIndexes(TableName, IndexDefs);
}
