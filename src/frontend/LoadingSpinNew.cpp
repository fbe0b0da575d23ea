#include "frontend/LoadingSpinNew.h"

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"

void LoadingSpinNew::update() {
    hr::GameObject& self = gameObject();
    // Turning about the object's own axes: the step is applied after the current rotation.
    self.setLocalRotation(self.localRotation() *
                          hr::quatFromEuler(rotationDirection * time().deltaTime));
}
