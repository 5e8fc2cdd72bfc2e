#pragma once

// An image that a canvas draws and that can be drawn into through a canvas
// of its own, with the old transparency rule: one colour, by default the
// bottom-left pixel's, is left out when the bitmap is drawn.

#include "Color.h"
#include "Object.h"

#include <QImage>
#include <QString>

#include <memory>

class TCanvas;

enum TTransparentMode { tmAuto, tmFixed };

class TBitmap : public TObject {
public:
    TBitmap();
    TBitmap(int width, int height);
    ~TBitmap() override;

    int Width() const { return FImage.width(); }
    int Height() const { return FImage.height(); }
    void SetWidth(int width) { SetSize(width, Height()); }
    void SetHeight(int height) { SetSize(Width(), height); }
    // Keeps the top-left part of the picture; new pixels are white.
    void SetSize(int width, int height);
    bool Empty() const { return FImage.isNull(); }

    // Accepts Qt resource paths (":/icons/x.png") as well as files.
    bool LoadFromFile(const QString& fileName, const char* format = nullptr);
    // A Qt resource by name, with or without the leading ":/".
    bool LoadFromResourceName(const QString& name);
    bool SaveToFile(const QString& fileName) const;
    void Assign(const TBitmap& source);

    bool Transparent() const { return FTransparent; }
    void SetTransparent(bool transparent) { FTransparent = transparent; }
    TTransparentMode TransparentMode() const { return FTransparentMode; }
    void SetTransparentMode(TTransparentMode mode) { FTransparentMode = mode; }
    // tmAuto: the bottom-left pixel's colour; tmFixed: the one set.
    TColor TransparentColor() const;
    // Also switches to tmFixed.
    void SetTransparentColor(TColor color);

    // Draws into the bitmap. The canvas lives as long as the bitmap; its
    // painter is ended whenever the picture is read, so it is never drawn
    // while being painted on.
    TCanvas& Canvas();

    // The picture, with any drawing on Canvas() finished.
    const QImage& Image() const;
    void SetImage(const QImage& image);
    // The picture as a canvas draws it: transparent pixels cleared when
    // Transparent() is set.
    QImage ImageToDraw() const;

private:
    void FinishDrawing() const;
    void Adopt(QImage image);

    QImage FImage;
    std::unique_ptr<TCanvas> FCanvas;  // paints on FImage
    bool FTransparent = false;
    TTransparentMode FTransparentMode = tmAuto;
    TColor FTransparentColor = clWhite;
};
