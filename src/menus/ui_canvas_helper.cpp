#include "menus/ui_canvas_helper.h"

#include "platform/camera.h"
#include "platform/canvas.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/scene_manager.h"

namespace vx {

void UICanvasHelper::OnEnable() {
  subscription_ = Subscription(engine().scenes().OnSceneLoaded, [this](const std::string&) { OnSceneLoaded(); });
}

void UICanvasHelper::OnDisable() { subscription_.Reset(); }

bool UICanvasHelper::OnSceneLoaded() {
  Canvas* canvas = gameObject().GetComponent<Canvas>();
  if (canvas == nullptr) {
    Log::Warning("UICanvasHelper on " + gameObject().Path() + ": no Canvas on this object");
    return false;
  }
  std::vector<GameObject*> tagged = engine().FindObjectsWithTag(kUiCameraTag);
  if (tagged.empty()) return false;
  GameObject* camera_object = tagged.front();
  canvas->SetCameraObject(camera_object);
  if (Camera* camera = camera_object->GetComponent<Camera>()) canvas->SetViewport(camera->rect());
  return true;
}

}  // namespace vx
