/*
 * Relays trigger events by direct call to a PathMover found from the parent upwards. Enter and
 * exit use the same search, and without a parent or mover the event is dropped.
 */
#include "play/elements/mover_sensor.h"

#include "platform/core/game_object.h"
#include "play/elements/path_mover.h"

namespace vx {

void MoverSensor::OnTriggerEnter(Collider& other) {
  if (Transform* parent = transform().parent())
    if (PathMover* mover = parent->gameObject().GetComponentInParent<PathMover>()) mover->OnTriggerEnter(other);
}

void MoverSensor::OnTriggerExit(Collider& other) {
  if (Transform* parent = transform().parent())
    if (PathMover* mover = parent->gameObject().GetComponentInParent<PathMover>()) mover->OnTriggerExit(other);
}

}  // namespace vx
