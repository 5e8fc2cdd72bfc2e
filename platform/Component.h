#pragma once

#include "Object.h"

#include <QString>

#include <vector>

// Components: named objects owned by another component, which keeps them in
// creation order and frees them with itself. Components may ask to be told
// when another component goes away (FreeNotification), so that links between
// them never dangle.
enum class TComponentState : unsigned {
    csLoading = 1u << 0,     // properties are being applied; Loaded() not yet called
    csDesigning = 1u << 1,   // edited in a form designer, not running
    csDestroying = 1u << 2,  // the destructor has started
};

enum class TOperation { opInsert, opRemove };

class TPersistent : public TObject {
public:
    // Copies the published state of Source; the base refuses (returns false).
    virtual bool Assign(const TPersistent& Source);
};

class TComponent : public TPersistent {
public:
    explicit TComponent(TComponent* AOwner = nullptr);
    ~TComponent() override;

    TComponent* Owner() const { return FOwner; }
    const QString& Name() const { return FName; }
    void SetName(const QString& Value) { FName = Value; }

    // Owned components, in the order they were created.
    int ComponentCount() const { return static_cast<int>(FComponents.size()); }
    TComponent* Components(int Index) const { return FComponents.at(static_cast<size_t>(Index)); }
    TComponent* FindComponent(const QString& AName) const;

    bool HasState(TComponentState State) const { return (FState & static_cast<unsigned>(State)) != 0; }
    bool IsLoading() const { return HasState(TComponentState::csLoading); }
    bool IsDesigning() const { return HasState(TComponentState::csDesigning); }
    bool IsDestroying() const { return HasState(TComponentState::csDestroying); }
    void SetDesigning(bool Value, bool SetChildren = true);
    // Marks this component (and what it owns) as loading its properties.
    void BeginLoading();
    // Called once the component's properties are applied; clears csLoading.
    virtual void Loaded();

    // Ask to be told (through Notification) when AComponent is destroyed.
    void FreeNotification(TComponent* AComponent);
    void RemoveFreeNotification(TComponent* AComponent);

    // Moves the component to another owner (or none).
    void InsertComponent(TComponent* AComponent);
    void RemoveComponent(TComponent* AComponent);

protected:
    // Told when AComponent is added to or removed from this component's owner
    // tree, or when a component this one asked about is destroyed. The
    // component may already be half destroyed: compare pointers only.
    virtual void Notification(TComponent* AComponent, TOperation Operation);

private:
    void Insert(TComponent* AComponent);
    void Remove(TComponent* AComponent);
    void DestroyComponents();
    void AddFreeNotifier(TComponent* AComponent);
    void RemoveFreeNotifier(TComponent* AComponent);

    TComponent* FOwner = nullptr;
    QString FName;
    unsigned FState = 0;
    std::vector<TComponent*> FComponents;
    // Components told of this one's destruction, and those it listens to.
    std::vector<TComponent*> FFreeNotifies;
};
