#include "online/online_components.h"

#include "online/user_manager.h"
#include "platform/core/component_registry.h"

namespace vx {

void RegisterOnlineComponents(ComponentRegistry& registry) { registry.Register<UserManager>(); }

}  // namespace vx
