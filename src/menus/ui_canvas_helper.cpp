/*
 * Points a canvas at the tagged camera when a scene has loaded. The subscription lives from
 * OnEnable to OnDisable, and its callback uses this object.
 */
#include "menus/ui_canvas_helper.h"

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/scene_manager.h"
#include "platform/render/camera.h"
#include "platform/ui/canvas.h"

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
  // With several tagged objects the first one is taken.
  GameObject* camera_object = tagged.front();
  canvas->SetCameraObject(camera_object);
  // An object without a Camera still becomes the canvas's camera object, but the viewport stays as
  // it was.
  if (Camera* camera = camera_object->GetComponent<Camera>()) canvas->SetViewport(camera->rect());
  return true;
}

}  // namespace vx
