/*
 * Keeps a tree of owned components and tells others when one is added or goes away. Insertion and
 * removal go through Notification, which runs from the owner down through what it owns; links
 * outside the tree use FFreeNotifies, kept on both sides. Destruction first serves those links,
 * then deletes the owned components, and last leaves the owner.
 */
#include "Component.h"

#include <algorithm>

namespace {

template <typename T>
bool EraseValue(std::vector<T>& list, const T& value)
{
    auto it = std::find(list.begin(), list.end(), value);
    if (it == list.end())
        return false;
    list.erase(it);
    return true;
}

}  // namespace

bool TPersistent::Assign(const TPersistent&) { return false; }

TComponent::TComponent(TComponent* AOwner)
{
    if (AOwner)
        AOwner->InsertComponent(this);
}

TComponent::~TComponent()
{
    FState |= static_cast<unsigned>(TComponentState::csDestroying);
    // Tell everyone who asked; each entry removes itself from our list in turn.
    while (!FFreeNotifies.empty()) {
        // Both ends of the link are cut before the call, so the loop shrinks its list each time
        // and the listener keeps no entry for this component.
        TComponent* other = FFreeNotifies.back();
        FFreeNotifies.pop_back();
        EraseValue(other->FFreeNotifies, this);
        other->Notification(this, TOperation::opRemove);
    }
    DestroyComponents();
    if (FOwner)
        FOwner->RemoveComponent(this);
}

TComponent* TComponent::FindComponent(const QString& AName) const
{
    // Unnamed components have an empty name, so an empty search would otherwise find one of them.
    if (AName.isEmpty())
        return nullptr;
    for (TComponent* c : FComponents)
        if (c->FName.compare(AName, Qt::CaseInsensitive) == 0)
            return c;
    return nullptr;
}

void TComponent::SetDesigning(bool Value, bool SetChildren)
{
    if (Value)
        FState |= static_cast<unsigned>(TComponentState::csDesigning);
    else
        FState &= ~static_cast<unsigned>(TComponentState::csDesigning);
    if (SetChildren)
        for (TComponent* c : FComponents)
            c->SetDesigning(Value, true);
}

// Marks this component alone; one inserted while the flag is set gets it from InsertComponent.
void TComponent::BeginLoading() { FState |= static_cast<unsigned>(TComponentState::csLoading); }

void TComponent::Loaded() { FState &= ~static_cast<unsigned>(TComponentState::csLoading); }

void TComponent::FreeNotification(TComponent* AComponent)
{
    if (!AComponent || AComponent == this)
        return;
    // The link goes both ways: whichever component dies first tells the other, and neither list
    // keeps a dead pointer.
    AddFreeNotifier(AComponent);
    AComponent->AddFreeNotifier(this);
}

void TComponent::RemoveFreeNotification(TComponent* AComponent)
{
    if (!AComponent)
        return;
    RemoveFreeNotifier(AComponent);
    AComponent->RemoveFreeNotifier(this);
}

void TComponent::AddFreeNotifier(TComponent* AComponent)
{
    if (std::find(FFreeNotifies.begin(), FFreeNotifies.end(), AComponent) == FFreeNotifies.end())
        FFreeNotifies.push_back(AComponent);
}

void TComponent::RemoveFreeNotifier(TComponent* AComponent) { EraseValue(FFreeNotifies, AComponent); }

void TComponent::InsertComponent(TComponent* AComponent)
{
    if (!AComponent || AComponent->FOwner == this)
        return;
    if (AComponent->FOwner)
        AComponent->FOwner->RemoveComponent(AComponent);
    // Linked before the notification, so a handler already sees the component with its new owner.
    Insert(AComponent);
    // A component created while its owner loads loads too.
    if (IsLoading())
        AComponent->BeginLoading();
    if (IsDesigning())
        AComponent->SetDesigning(true);
    Notification(AComponent, TOperation::opInsert);
}

void TComponent::RemoveComponent(TComponent* AComponent)
{
    if (!AComponent || AComponent->FOwner != this)
        return;
    // Sent while the component is still in the list and still has its owner; Notification skips
    // the component itself when passing the news on.
    Notification(AComponent, TOperation::opRemove);
    Remove(AComponent);
}

void TComponent::Insert(TComponent* AComponent)
{
    FComponents.push_back(AComponent);
    AComponent->FOwner = this;
}

void TComponent::Remove(TComponent* AComponent)
{
    EraseValue(FComponents, AComponent);
    AComponent->FOwner = nullptr;
}

void TComponent::Notification(TComponent* AComponent, TOperation Operation)
{
    if (Operation == TOperation::opRemove)
        RemoveFreeNotifier(AComponent);
    // The owner passes the news on to everything it owns.
    for (TComponent* c : FComponents)
        if (c != AComponent)
            c->Notification(AComponent, Operation);
}

void TComponent::DestroyComponents()
{
    // The last created goes first, so later components never outlive the
    // earlier ones they were set up against.
    while (!FComponents.empty()) {
        TComponent* c = FComponents.back();
        // Detached before the delete, so the component's destructor finds no owner and does not
        // call back into this one. It also shortens the list, which ends the loop.
        RemoveComponent(c);
        delete c;
    }
}
