#pragma once

namespace vx {

class ComponentRegistry;

/// Registers the game flow's component types (GameStart, GameManager, StoreManager, MusicManager).
void RegisterFlowComponents(ComponentRegistry& registry);

}  // namespace vx
