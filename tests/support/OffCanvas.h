// The UI objects of a scene that a screen's edge would cut: every picture and
// label, shown or not, outside the 1280 x 720 reference canvas. Shades, bars
// and backgrounds without text that span the canvas's width or height reach
// past it on purpose (a window of another shape shows more than the canvas).
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Ui.h"

namespace hr::test {

struct OffCanvasReport {
    int checked = 0;                   // pictures and labels looked at
    std::vector<std::string> outside;  // "path: x a..b, y c..d"
};

inline OffCanvasReport offCanvas(Engine& engine) {
    constexpr float kW = 1280.0f, kH = 720.0f, kSlack = 0.5f;
    OffCanvasReport report;
    for (Component* c : engine.components()) {
        auto* rect = dynamic_cast<UiRect*>(c);
        const GameObject& o = c->gameObject();
        const bool text = o.getComponent<Text>() != nullptr;
        if (!rect || !(text || o.getComponent<Image>()))
            continue;
        const Vec4 r = rect->screenRect();
        const bool spans = (r.x <= 0 && r.x + r.z >= kW) || (r.y <= 0 && r.y + r.w >= kH);
        if (!text && spans)
            continue;
        ++report.checked;
        if (r.x >= -kSlack && r.y >= -kSlack && r.x + r.z <= kW + kSlack &&
            r.y + r.w <= kH + kSlack)
            continue;
        std::ostringstream s;
        s << objectPath(&o) << ": x " << r.x << ".." << r.x + r.z << ", y " << r.y << ".."
          << r.y + r.w;
        report.outside.push_back(s.str());
    }
    return report;
}

}  // namespace hr::test
