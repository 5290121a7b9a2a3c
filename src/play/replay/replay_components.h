#pragma once

namespace vx {

class ComponentRegistry;

/// The replays' components: the controls over a watched replay.
void RegisterReplayComponents(ComponentRegistry& registry);

}  // namespace vx
