/*
 * Runs a form's start-up sequence once and announces its destruction through OnDestroy.
 */
#include "Form.h"

TForm::TForm(TComponent* AOwner, QWidget* Parent) : QWidget(Parent), TComponent(AOwner) {}

TForm::~TForm()
{
    if (OnDestroy)
        OnDestroy(this);
}

void TForm::Initialize()
{
    if (FInitialized)
        return;
    // Set before the work, so a nested call from a handler returns at once.
    FInitialized = true;
    BeginLoading();
    CreateComponents();
    // Loaded() may create further components; walk by index.
    for (int i = 0; i < ComponentCount(); ++i)
        Components(i)->Loaded();
    Loaded();
    FormCreate();
    if (OnCreate)
        OnCreate(this);
}
