/*
 * Samples the horse's pose on a repeating timer and uses the samples to stand the horse up again.
 * The position comes from Pos, refreshed each frame, while the orientation comes from the front of
 * the record queue. Cancelin stops the sampling and Respwan starts it again.
 */
#include "level/respwaner.h"

#include "level/RunHelpers.h"
#include "ride/CustomHorseController.h"

void respwaner::describe(hr::TypeBuilder<respwaner>& t) {
    t.instance(&respwaner::obj)
        .field("Pos", &respwaner::Pos)
        .handler("Respwan", &respwaner::Respwan)
        .handler("Cancelin", &respwaner::Cancelin)
        .handler("AddPos", &respwaner::AddPos);
}

void respwaner::start() {
    obj = ref<respwaner>();
    startRecording();
}

void respwaner::startRecording() {
    invokeRepeating("AddPos", kRecordPeriod, kRecordPeriod);
}

void respwaner::update() {
    Pos = gameObject().localPosition();
}

void respwaner::AddPos() {
    // Dropping the front first keeps the queue at five: after a sixth sample at 6 s it holds those
    // of 2 to 6 s.
    if (data.size() >= kMaxRecords)
        data.pop_front();
    const hr::GameObject& horse = gameObject();
    data.push_back(Data{horse.localPosition(), horse.localRotation()});
}

void respwaner::Cancelin() {
    cancelInvoke("AddPos");
}

void respwaner::Respwan() {
    hr::GameObject& horse = gameObject();
    horse.setLocalPosition(Pos + hr::Vec3{0.0f, 0.0f, kRespawnStep});
    // Without a record (a crash within the first second) the horse keeps the
    // orientation it lies in.
    if (!data.empty()) {
        // Only this record is used up; later samples queue behind those that remain.
        const Data oldest = data.front();
        data.pop_front();
        horse.setLocalRotation(oldest.rotation);
        // The controller keeps its own Euler angles, so they are set from the same record as the
        // rotation.
        if (auto* controller = horse.getComponent<CustomHorseController>())
            controller->eulerAngle = hr::eulerFromQuat(oldest.rotation);
    }
    if (hr::GameObject* first = horse.child(0); first && !first->activeSelf())
        first->setActive(true);
    if (CustomHorseController* player = CustomHorseController::HorseController.get())
        player->StartGame();
    startRecording();
}
