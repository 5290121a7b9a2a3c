#pragma once

namespace vx {

class ComponentRegistry;

/// Registers the online subsystem's component types (UserManager).
void RegisterOnlineComponents(ComponentRegistry& registry);

}  // namespace vx
