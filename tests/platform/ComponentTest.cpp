/*
 * Checks the ownership, notification and start-up rules of components and forms. Components that
 * write their creation, loading and destruction into a string list make the order of events
 * visible, and the tests compare that list with the expected one. The list is held by reference,
 * so it must be declared before the objects that write to it and outlive them. Form tests create
 * the same components inside a form, which puts loading and the creation handlers into the same
 * record.
 */
#include "Component.h"
#include "Form.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <new>

namespace {

// Records its life into a shared journal.
class TJournalComponent : public TComponent {
public:
    TJournalComponent(TComponent* AOwner, QString name, QStringList& journal) : TComponent(AOwner), FJournal(journal)
    {
        // The name is set first because the entries below and in the destructor are built from it.
        SetName(std::move(name));
        FJournal << "create " + Name() + (IsLoading() ? " loading" : "");
    }
    // The base part is still alive while this body runs, so the name can still be read.
    ~TJournalComponent() override { FJournal << "free " + Name(); }

    void Loaded() override
    {
        TComponent::Loaded();
        FJournal << "loaded " + Name();
    }

    // Not owned. Notification clears it when the component goes, so it does not dangle as long as
    // this object is told.
    TComponent* Watched = nullptr;

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override
    {
        TComponent::Notification(AComponent, Operation);
        // Compares addresses only, since the component is being removed.
        if (Operation == TOperation::opRemove && AComponent == Watched) {
            Watched = nullptr;
            FJournal << Name() + " lost watched";
        }
    }

private:
    QStringList& FJournal;
};

TEST(ComponentTest, OwnerKeepsCreationOrderAndFreesLastFirst)
{
    QStringList journal;
    {
        TComponent owner;
        // No matching delete is needed: the owner frees what it owns when the block ends.
        new TJournalComponent(&owner, "A", journal);
        new TJournalComponent(&owner, "B", journal);
        auto* c = new TJournalComponent(&owner, "C", journal);
        ASSERT_EQ(owner.ComponentCount(), 3);
        EXPECT_EQ(owner.Components(0)->Name(), "A");
        EXPECT_EQ(owner.Components(2), c);
        // The lookup ignores case: "b" finds the component named "B".
        EXPECT_EQ(owner.FindComponent("b"), owner.Components(1));
        EXPECT_EQ(owner.FindComponent("missing"), nullptr);
        EXPECT_EQ(c->Owner(), &owner);
        // Drops the creation entries, leaving just the order of destruction to compare.
        journal.clear();
    }
    EXPECT_EQ(journal, (QStringList{"free C", "free B", "free A"}));
}

TEST(ComponentTest, FreeingAComponentRemovesItFromItsOwner)
{
    QStringList journal;
    TComponent owner;
    new TJournalComponent(&owner, "A", journal);
    auto* b = new TJournalComponent(&owner, "B", journal);
    new TJournalComponent(&owner, "C", journal);
    // Taking the middle one shows that the list closes up in order: C moves from index 2 to 1.
    delete b;
    ASSERT_EQ(owner.ComponentCount(), 2);
    EXPECT_EQ(owner.Components(0)->Name(), "A");
    EXPECT_EQ(owner.Components(1)->Name(), "C");
}

TEST(ComponentTest, SiblingsAndFreeNotifiersHearOfARemoval)
{
    QStringList journal;
    TComponent owner;
    auto* link = new TJournalComponent(&owner, "Link", journal);
    auto* view = new TJournalComponent(&owner, "View", journal);
    // Both have the same owner, so Link is told without having called FreeNotification.
    link->Watched = view;
    delete view;
    EXPECT_EQ(link->Watched, nullptr);

    // A component of another owner hears only when it asked.
    TComponent otherOwner;
    auto* stranger = new TJournalComponent(&otherOwner, "Stranger", journal);
    auto* store = new TJournalComponent(&owner, "Store", journal);
    stranger->Watched = store;
    stranger->FreeNotification(store);
    delete store;
    EXPECT_EQ(stranger->Watched, nullptr);
    EXPECT_TRUE(journal.contains("Stranger lost watched"));
}

TEST(ComponentTest, FreeNotificationIsDroppedWhenTheListenerGoesFirst)
{
    QStringList journal;
    // The listener lives in storage the test owns, so that a link the target
    // kept to it would reach the component built there next, not freed memory.
    alignas(TJournalComponent) unsigned char storage[sizeof(TJournalComponent)];
    {
        TJournalComponent target(nullptr, "Target", journal);
        auto* listener = new (storage) TJournalComponent(nullptr, "Listener", journal);
        listener->Watched = &target;
        listener->FreeNotification(&target);
        target.Watched = listener;
        // The storage is not from the heap, so the destructor is called directly and no memory is
        // freed.
        listener->~TJournalComponent();
        // The link goes both ways: the target hears that the listener went.
        EXPECT_EQ(target.Watched, nullptr);
        auto* next = new (storage) TJournalComponent(nullptr, "Next", journal);
        // Makes a stale call visible: if the target still notified this address, "Next lost
        // watched" would be in the journal.
        next->Watched = &target;
        journal.clear();
    }
    // The target went without calling the address the listener had.
    EXPECT_EQ(journal, (QStringList{"free Target"}));
    // The pointer to the last object went out of scope, so it is recovered from the storage;
    // std::launder makes it valid for the object now living there. This runs after the comparison
    // because it adds an entry.
    std::launder(reinterpret_cast<TJournalComponent*>(storage))->~TJournalComponent();
}

TEST(ComponentTest, DesigningStatePassesToOwnedComponents)
{
    QStringList journal;
    TComponent owner;
    auto* child = new TJournalComponent(&owner, "A", journal);
    owner.SetDesigning(true);
    EXPECT_TRUE(child->IsDesigning());
    // Created after the flag was set, so it must take the state from its owner, whereas the first
    // child had it passed down.
    auto* later = new TJournalComponent(&owner, "B", journal);
    EXPECT_TRUE(later->IsDesigning());
}

class TJournalForm : public TForm {
public:
    explicit TJournalForm(QStringList& journal) : FJournal(journal) {}

protected:
    // The form is the owner, so it also frees these. The "set" entries stand for property
    // assignments, which must come before Loaded.
    void CreateComponents() override
    {
        auto* a = new TJournalComponent(this, "A", FJournal);
        auto* b = new TJournalComponent(this, "B", FJournal);
        FJournal << "set " + a->Name() << "set " + b->Name();
    }
    // Records the loading state as seen by the handler, which must find the components already
    // loaded.
    void FormCreate() override { FJournal << QString("form create, A loading=%1").arg(Components(0)->IsLoading()); }

private:
    QStringList& FJournal;
};

TEST(FormTest, StartUpCreatesSetsLoadsThenRunsTheCreationHandler)
{
    QStringList journal;
    // CreateForm has run the whole start-up by the time it returns, so a handler assigned
    // afterwards comes too late to be called.
    auto form = CreateForm<TJournalForm>(journal);
    form->OnCreate = [&](TObject*) { journal << "never: set after start-up"; };
    EXPECT_EQ(journal, (QStringList{"create A loading", "create B loading", "set A", "set B", "loaded A", "loaded B",
                                    "form create, A loading=0"}));
    EXPECT_FALSE(form->IsLoading());
    form->Initialize();  // a second call does nothing
    // Two entries each for create, set and loaded, and one for the form.
    EXPECT_EQ(journal.size(), 7);
    journal.clear();
    form.reset();
    EXPECT_EQ(journal, (QStringList{"free B", "free A"}));
}

TEST(FormTest, OnCreateRunsAfterFormCreate)
{
    QStringList journal;
    // Construction alone does not start the form up, which leaves time to assign OnCreate before
    // Initialize.
    TJournalForm form(journal);
    form.OnCreate = [&](TObject* sender) { journal << (sender == &form ? "on create" : "wrong sender"); };
    form.Initialize();
    EXPECT_EQ(journal.last(), "on create");
    EXPECT_EQ(journal.at(journal.size() - 2), "form create, A loading=0");
}

TEST(ObjectTest, ClassNameIsTheUnqualifiedName)
{
    TComponent c;
    EXPECT_EQ(c.ClassName(), "TComponent");
    QStringList journal;
    TJournalForm form(journal);
    // Called through the base type, the name must still be that of the actual class, without the
    // unnamed namespace it lives in.
    EXPECT_EQ(static_cast<TObject&>(form).ClassName(), "TJournalForm");
}

}  // namespace
