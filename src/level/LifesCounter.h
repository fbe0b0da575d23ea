// Shows the chances left in this run ("chances").
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace hr {
class Text;
}

class LifesCounter : public hr::Component {
    HR_COMPONENT(LifesCounter)
public:
    static void describe(hr::TypeBuilder<LifesCounter>& t);

    static inline hr::Ref<LifesCounter> obj;

    // The level set-up writes "chances" in its own start; a second reading a
    // second later shows it whatever order the components started in.
    static constexpr float kRefreshDelay = 1.0f;

    hr::Ref<hr::Text> textLabel;

    void chancesupdate();

    void start() override;
};
