/*
 * Makes the component registry know ReplayControls, the one component type registered here.
 */
#include "play/replay/replay_components.h"

#include "platform/core/component_registry.h"
#include "play/replay/replay_controls.h"

namespace vx {

void RegisterReplayComponents(ComponentRegistry& registry) { registry.Register<ReplayControls>(); }

}  // namespace vx
