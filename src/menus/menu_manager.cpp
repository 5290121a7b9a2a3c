#include "menus/menu_manager.h"

namespace vx {

void MenuManager::ClearEventsForTesting() {
  for (EventList<>* list : {&OnLanguageChangedEvent, &OnScreenChangedEvent, &OnLoginInformationUpdateEvent,
                            &OnPanelWasActivatedEvent, &OnPanelWasDeactivatedEvent})
    list->Clear();
}

}  // namespace vx
