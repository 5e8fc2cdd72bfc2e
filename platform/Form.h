#pragma once

#include "Component.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <utility>

// A window that owns components. Start-up follows a fixed order:
// CreateComponents() builds the components and applies their settings
// while they are loading, then Loaded() runs on each in creation order,
// and only then the window's own creation handler (FormCreate, OnCreate).
class TForm : public QWidget, public TComponent {
    Q_OBJECT
public:
    explicit TForm(TComponent* AOwner = nullptr, QWidget* Parent = nullptr);
    ~TForm() override;

    // Runs the start-up order once; later calls do nothing.
    void Initialize();
    bool Initialized() const { return FInitialized; }

    std::function<void(TObject* Sender)> OnCreate;
    std::function<void(TObject* Sender)> OnDestroy;

protected:
    // Create the window's components (owned by this form) and set them up.
    virtual void CreateComponents() {}
    // The window's creation handler: every component is loaded by now.
    virtual void FormCreate() {}

private:
    bool FInitialized = false;
};

// Creates a form and runs its start-up order.
template <typename Form, typename... Args>
std::unique_ptr<Form> CreateForm(Args&&... args)
{
    auto form = std::make_unique<Form>(std::forward<Args>(args)...);
    form->Initialize();
    return form;
}
