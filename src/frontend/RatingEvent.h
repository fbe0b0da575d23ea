// The rating dialogs' announcement of the star count: listeners come from
// the scene set-up and receive the count as their argument.
#pragma once

#include <vector>

#include "platform/ui/Ui.h"

class RatingEvent {
public:
    // Listeners are dynamic bindings: each receives the rating, whatever fixed
    // argument it was made with.
    std::vector<hr::Binding> listeners;

    bool hasListeners() const { return !listeners.empty(); }
    void invoke(int rating) const {
        // A copy: a listener may rebuild the list it was called from.
        const std::vector<hr::Binding> list = listeners;
        for (const hr::Binding& b : list) {
            hr::Binding call = b;
            call.dynamic = true;
            call.invoke(hr::HandlerArg{rating});
        }
    }
};
