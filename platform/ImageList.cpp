/*
 * Holds pictures at one fixed size and tells registered listeners after each Add or Clear. Add
 * scales before storing, so Image can hand out any entry without checking its size.
 */
#include "ImageList.h"

#include <algorithm>

TImageList::TImageList(TComponent* AOwner, int AWidth, int AHeight)
    : TComponent(AOwner), FWidth(std::max(AWidth, 1)), FHeight(std::max(AHeight, 1))
{}

TImageList::~TImageList() = default;

int TImageList::Add(const QImage& Image)
{
    // The aspect ratio is not kept: a 32x16 picture added to a 16x16 list is squeezed to half its
    // width.
    FImages.push_back(Image.size() == QSize(FWidth, FHeight)
                          ? Image
                          : Image.scaled(FWidth, FHeight, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    Changed();
    return Count() - 1;
}

QImage TImageList::Image(int Index) const
{
    return Index >= 0 && Index < Count() ? FImages[static_cast<size_t>(Index)] : QImage();
}

void TImageList::Clear()
{
    FImages.clear();
    Changed();
}

void TImageList::AddChangeLink(const void* Key, std::function<void()> OnChange)
{
    // Dropping the key's old link first means registering again replaces the callback instead of
    // having it called twice.
    RemoveChangeLink(Key);
    FLinks.emplace_back(Key, std::move(OnChange));
}

void TImageList::RemoveChangeLink(const void* Key)
{
    std::erase_if(FLinks, [Key](const auto& link) { return link.first == Key; });
}

void TImageList::Changed()
{
    // A listener may remove itself while being told.
    const auto links = FLinks;
    for (const auto& link : links)
        if (link.second)
            link.second();
}
