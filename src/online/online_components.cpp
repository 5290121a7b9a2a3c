/*
 * Makes the online component types known to the component registry: the user manager, the podium
 * panel and the items that fill the two lists.
 */
#include "online/online_components.h"

#include "online/invitable_friend_item_wrapper.h"
#include "online/podium_item_wrapper.h"
#include "online/podium_panel.h"
#include "online/user_manager.h"
#include "platform/core/component_registry.h"

namespace vx {

void RegisterOnlineComponents(ComponentRegistry& registry) {
  registry.Register<UserManager>();
  registry.Register<PodiumPanel>();
  registry.Register<PodiumItemWrapper>();
  registry.Register<InvitableFriendItemWrapper>();
}

}  // namespace vx
