// Shows and hides scene objects when a control calls Switch: the panel
// changes that the game's handlers leave to the scene set-up (opening the
// instructions or the settings, closing an info panel, going back from a
// stand-in screen). Hides first, then shows.
#pragma once

#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"

namespace hr::frontend {

class PanelSwitch : public Component {
    HR_COMPONENT(PanelSwitch)
public:
    static void describe(TypeBuilder<PanelSwitch>& t) {
        t.field("show", &PanelSwitch::show)
            .field("hide", &PanelSwitch::hide)
            .handler("Switch", &PanelSwitch::Switch);
    }

    std::vector<Ref<GameObject>> show;
    std::vector<Ref<GameObject>> hide;

    void Switch() {
        for (const Ref<GameObject>& o : hide)
            if (GameObject* object = o.get())
                object->setActive(false);
        for (const Ref<GameObject>& o : show)
            if (GameObject* object = o.get())
                object->setActive(true);
    }
};

}  // namespace hr::frontend
