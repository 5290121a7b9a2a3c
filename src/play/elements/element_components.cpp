/*
 * Gathers the component classes of the table elements into one call, so a caller needs only the
 * registry and not the header of each class. The registry comes in by reference and is filled in
 * place.
 */
#include "play/elements/element_components.h"

#include "platform/core/component_registry.h"
#include "play/elements/arrow_ai.h"
#include "play/elements/arrow_collider_ai.h"
#include "play/elements/barrier_hole_ai.h"
#include "play/elements/black_hole_ai.h"
#include "play/elements/element_card.h"
#include "play/elements/follow_object.h"
#include "play/elements/mov_circular_ai.h"
#include "play/elements/mover_path.h"
#include "play/elements/mover_sensor.h"
#include "play/elements/path_mover.h"
#include "play/elements/rotator.h"
#include "play/elements/slower_ai.h"
#include "play/elements/slower_collider_ai.h"
#include "play/elements/spin_ai.h"
#include "play/elements/spinner_ai.h"
#include "play/elements/switch_ai.h"
#include "play/elements/switch_collider_ai.h"
#include "play/elements/waypoint_marker.h"

namespace vx {

// Register gets no argument, so what the registry learns about a class has to come from the type
// itself; a forward declaration would not do, hence the full headers above. The list runs
// alphabetically, as do the includes, and a class added to one needs adding to the other.
void RegisterElementComponents(ComponentRegistry& registry) {
  registry.Register<ArrowAI>();
  registry.Register<ArrowColliderAI>();
  registry.Register<BarrierHoleAI>();
  registry.Register<BlackHoleAI>();
  registry.Register<ElementCard>();
  registry.Register<FollowObject>();
  registry.Register<MovCircularAI>();
  registry.Register<MoverPath>();
  registry.Register<MoverSensor>();
  registry.Register<PathMover>();
  registry.Register<Rotator>();
  registry.Register<SlowerAI>();
  registry.Register<SlowerColliderAI>();
  registry.Register<SpinAI>();
  registry.Register<SpinnerAI>();
  registry.Register<SwitchAI>();
  registry.Register<SwitchColliderAI>();
  registry.Register<WaypointMarker>();
}

}  // namespace vx
