#pragma once

// Small parts the week and month views share: the base of their attribute
// objects, the memo of how event lines were shortened, and the placing of
// their up-down control.

#include "KaBase.h"

#include <QHash>
#include <QPair>
#include <QRect>
#include <QString>

#include <functional>

class QWidget;

// Base of the views' attribute objects: a change repaints the owner.
class TKaViewAttributes : public TKaPersistent {
public:
    explicit TKaViewAttributes(QWidget* AOwner) : FOwner(AOwner) {}
    void Invalidate() override;

protected:
    template <typename T>
    void Set(T& Field, const T& Value)
    {
        if (Field == Value)
            return;
        Field = Value;
        Invalidate();
    }

private:
    QWidget* FOwner;
};

// Remembers what GetDisplayString made of a text for a room in a font, so
// a repaint of the same texts measures none of them again. One cache serves
// one font at a time; another font, resolution or too many texts empty it.
class TKaFitCache {
public:
    // Text as it is when no wider than Limit, else shortened with "..." to Room.
    QString Fit(TCanvas& Canvas, const QString& Text, int Limit, int Room);

private:
    TFontData FFont;
    int FPixelsPerInch = 0;
    QHash<QPair<QString, QPair<int, int>>, QString> FFitted;
};

// A horizontal up-down control: a widget named "UpDown" holding the
// buttons "UpDownPrevious" and "UpDownNext", hidden until placed. OnStep
// gets -1 or +1; a failure it raises is shown as an error box.
QWidget* MakeUpDown(QWidget* Parent, std::function<void(int Step)> OnStep);

// Places an up-down control (a widget holding its previous and next
// buttons, in that order) on Rec, each button half of it.
void PlaceUpDown(QWidget* UpDown, const QRect& Rec);
