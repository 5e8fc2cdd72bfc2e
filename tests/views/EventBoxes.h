#pragma once

// What the view docs tests read back from a painting.
#include "KaDayViewLayout.h"

#include <QRect>

#include <vector>

// The boxes of the events a painting drew.
inline std::vector<QRect> EventBoxes(const TKaEventArray& Events)
{
    std::vector<QRect> boxes;
    for (const TKaEventRec& hit : Events)
        if (hit.Event)
            boxes.push_back(hit.Rec);
    return boxes;
}
