/*
 * Writes the stored chances into the label at start and once more after a delay, and publishes
 * itself in obj for use elsewhere.
 */
#include "level/LifesCounter.h"

#include "level/RunHelpers.h"

void LifesCounter::describe(hr::TypeBuilder<LifesCounter>& t) {
    t.instance(&LifesCounter::obj)
        .field("textLabel", &LifesCounter::textLabel)
        .handler("chancesupdate", &LifesCounter::chancesupdate);
}

void LifesCounter::start() {
    obj = ref<LifesCounter>();
    chancesupdate();
    invoke("chancesupdate", kRefreshDelay);
}

void LifesCounter::chancesupdate() {
    hr::level::showNumber(textLabel, prefsOf(*this).getInt(PrefKeys::chances));
}
