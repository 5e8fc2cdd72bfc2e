#pragma once

// A list of pictures of one size, drawn by index; controls that show them
// register a change link and repaint when the list changes.

#include "Component.h"

#include <QImage>

#include <functional>
#include <vector>

class TImageList : public TComponent {
public:
    explicit TImageList(TComponent* AOwner = nullptr, int AWidth = 16, int AHeight = 16);
    ~TImageList() override;

    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    int Count() const { return static_cast<int>(FImages.size()); }
    // Adds the picture scaled to the list's size; returns its index.
    int Add(const QImage& Image);
    // The picture at Index; a null image outside the list.
    QImage Image(int Index) const;
    void Clear();

    // Called after every change until removed; Key names the listener.
    void AddChangeLink(const void* Key, std::function<void()> OnChange);
    void RemoveChangeLink(const void* Key);

private:
    void Changed();

    int FWidth;
    int FHeight;
    std::vector<QImage> FImages;
    std::vector<std::pair<const void*, std::function<void()>>> FLinks;
};
