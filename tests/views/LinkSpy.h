#pragma once

// A control on a control link that records what the link tells it.

#include "KaBaseDS.h"

#include <utility>
#include <vector>

namespace kamitra::test {

class TLinkSpy : public TKaLinkableControl {
public:
    using TKaLinkableControl::TKaLinkableControl;
    TKaItemType GetControlType() const override { return itCalendar; }
    void RenderToCanvas(TCanvas*, QRect, TKaRotationAngle, double, TDateTime, int, int, TKaGranularity, bool) override
    {}
    void LinkHandler(TObject*, int NotificationType, const QVariant& Value) override
    {
        Received.emplace_back(NotificationType, Value.toDouble());
    }
    std::vector<std::pair<int, TDateTime>> Received;
};

}  // namespace kamitra::test
