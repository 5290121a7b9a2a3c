/*
 * Hands the flow's component types to the registry in one call, so a caller needs none of the
 * headers that define them.
 */
#include "flow/flow_components.h"

#include "flow/game_manager.h"
#include "flow/game_start.h"
#include "flow/music_manager.h"
#include "flow/store_manager.h"
#include "platform/core/component_registry.h"

namespace vx {

void RegisterFlowComponents(ComponentRegistry& registry) {
  registry.Register<GameStart>();
  registry.Register<GameManager>();
  registry.Register<StoreManager>();
  registry.Register<MusicManager>();
}

}  // namespace vx
