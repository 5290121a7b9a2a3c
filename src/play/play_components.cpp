/*
 * Enters the play components into the registry it is given, one explicit line for each type.
 * Nothing registers itself through static objects, so the types are unknown to a registry until
 * this function has run on it.
 */
#include "play/play_components.h"

#include "platform/core/component_registry.h"
#include "play/arrow_ai.h"
#include "play/arrow_collider_ai.h"
#include "play/ball_ai.h"
#include "play/ball_controller.h"
#include "play/game_controller.h"
#include "play/hole_ai.h"
#include "play/barrier_hole_ai.h"
#include "play/black_hole_ai.h"
#include "play/follow_object.h"
#include "play/mov_circular_ai.h"
#include "play/mover_path.h"
#include "play/mover_sensor.h"
#include "play/path_mover.h"
#include "play/rotator.h"
#include "play/slower_ai.h"
#include "play/slower_collider_ai.h"
#include "play/spin_ai.h"
#include "play/spinner_ai.h"
#include "play/switch_ai.h"
#include "play/switch_collider_ai.h"
#include "play/waypoint_marker.h"
#include "play/table_controller.h"

namespace vx {

// A new play component that data files are to name needs its include above and its own line here.
void RegisterPlayComponents(ComponentRegistry& registry) {
  registry.Register<GameController>();
  registry.Register<TableController>();
  registry.Register<BallController>();
  registry.Register<BallAI>();
  registry.Register<HoleAI>();
  // Table elements.
  registry.Register<ArrowAI>();
  registry.Register<ArrowColliderAI>();
  registry.Register<BarrierHoleAI>();
  registry.Register<BlackHoleAI>();
  registry.Register<FollowObject>();
  registry.Register<MovCircularAI>();
  registry.Register<MoverPath>();
  // The sensor looks for its PathMover when a contact happens, not at registration, so the order
  // of these lines does not matter.
  registry.Register<MoverSensor>();
  // MoverPath adds a PathMover to templates that lack one; registering the type lets data carry it
  // as well.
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
