/*
 * Computes the centred viewport for a target aspect and applies it to a camera and its canvases.
 * AdjustCameraRect sets the camera first, because MatchCanvases copies the rectangle from it.
 */
#include "menus/screen_layout.h"

#include "platform/core/engine.h"
#include "platform/input/input.h"
#include "platform/render/camera.h"
#include "platform/ui/canvas.h"

namespace vx {

Rect ScreenLayout::CameraRectFor(int screenWidth, int screenHeight, bool landscape) {
  if (screenWidth <= 0 || screenHeight <= 0) return {0, 0, 1, 1};
  const float target = landscape ? kLandscapeAspect : kPortraitAspect;
  // Above 1 the screen is wider than the target. A portrait 1080x2400 screen gives 0.45 / 0.75 =
  // 0.6, so the rectangle is {0, 0.2, 1, 0.6}; 1000x1000 gives {0.125, 0, 0.75, 1}.
  const float r = (static_cast<float>(screenWidth) / static_cast<float>(screenHeight)) / target;
  if (r < 1) return {0, (1 - r) / 2, 1, r};
  return {(1 - 1 / r) / 2, 0, 1 / r, 1};
}

void ScreenLayout::AdjustCameraRect(Camera* camera, bool landscape) {
  if (camera == nullptr) return;
  Engine& engine = camera->engine();
  camera->SetRect(CameraRectFor(engine.System<Input>().screenWidth(), engine.System<Input>().screenHeight(), landscape));
  MatchCanvases(engine, *camera);
}

void ScreenLayout::MatchCanvases(Engine& engine, const Camera& camera) {
  for (Canvas* canvas : engine.FindObjectsOfType<Canvas>(true))
    if (canvas->cameraObject() == &camera.gameObject()) canvas->SetViewport(camera.rect());
}

}  // namespace vx
