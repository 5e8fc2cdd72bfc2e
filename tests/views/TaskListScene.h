#pragma once

// What the task list tests share: a store that posts tasks as a database
// store does (deleted ones go, marks are cleared), and a resource's tasks
// built from short descriptions.

#include "KaTaskList.h"
#include "MemoryDataStore.h"

namespace kamitra::test {

class TTaskStore : public TMemoryDataStore {
public:
    using TMemoryDataStore::TMemoryDataStore;

    void PostTasks() override
    {
        TMemoryDataStore::PostTasks();
        if (!Resource())
            return;
        TKaTasks* tasks = Resource()->Tasks();
        for (int i = tasks->Count() - 1; i >= 0; --i) {
            TKaTask* task = tasks->GetTask(i);
            if (task->Deleted())
                tasks->DeleteTask(task);
            else
                task->SetChanged(false);
        }
        Resource()->SetTasksDirty(false);
        NotifyDependents();
    }
    void RefreshTasks() override
    {
        Journal << "RefreshTasks";
        TMemoryDataStore::RefreshTasks();
    }
};

struct TTaskRow {
    const char* Description;
    TDateTime DueDate;      // 0: none
    TDateTime CompletedOn;  // 0: open
};

// Adds the tasks to the store's current resource, unmarked as after a load.
inline void AddTasks(TTaskStore& Store, std::initializer_list<TTaskRow> Rows)
{
    TKaTasks* tasks = Store.Resource()->Tasks();
    for (const TTaskRow& row : Rows) {
        TKaTask* task = tasks->AddTask(Store.GetNextID(QStringLiteral("Tasks")));
        task->SetLoading(true);
        task->SetDescription(QString::fromUtf8(row.Description));
        task->SetDueDate(row.DueDate);
        task->SetLoading(false);
        if (row.CompletedOn != 0) {
            task->SetComplete(true);
            task->SetCompletedOn(row.CompletedOn);
        }
        task->SetChanged(false);
    }
    tasks->Sort();
    Store.Resource()->SetTasksDirty(false);
}

}  // namespace kamitra::test
