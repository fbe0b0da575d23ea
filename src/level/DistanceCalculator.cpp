/*
 * Keeps the current distance in Dis and shows it without its fraction. The game-over code reads
 * Dis through Ins, so its panel and the saved total use the last value measured here.
 */
#include "level/DistanceCalculator.h"

#include "level/RunHelpers.h"

void DistanceCalculator::describe(hr::TypeBuilder<DistanceCalculator>& t) {
    t.instance(&DistanceCalculator::Ins)
        .field("StartPoint", &DistanceCalculator::StartPoint)
        .field("Dis", &DistanceCalculator::Dis)
        .field("DistanceTravelledGameplay", &DistanceCalculator::DistanceTravelledGameplay);
}

void DistanceCalculator::start() {
    Ins = ref<DistanceCalculator>();
}

void DistanceCalculator::update() {
    const hr::GameObject* start = StartPoint.get();
    // Without a start point, Dis and the text keep their last values.
    if (!start)
        return;
    Dis = glm::distance(gameObject().position(), start->position());
    hr::level::showNumber(DistanceTravelledGameplay, hr::level::truncated(Dis));
}
