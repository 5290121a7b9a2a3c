/*
 * Adds the component types of play to the registry it is given, one call each; it keeps no state
 * and creates no component itself.
 */
#include "play/play_components.h"

#include "platform/core/component_registry.h"
#include "play/ball_ai.h"
#include "play/ball_controller.h"
#include "play/game_controller.h"
#include "play/hole_ai.h"
#include "play/table_controller.h"

namespace vx {

void RegisterPlayComponents(ComponentRegistry& registry) {
  registry.Register<GameController>();
  registry.Register<TableController>();
  registry.Register<BallController>();
  registry.Register<BallAI>();
  registry.Register<HoleAI>();
}

}  // namespace vx
