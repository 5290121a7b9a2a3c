/*
 * Compares the screen with the last stored state each frame and, on a difference, brings cameras,
 * canvases and menu grids into line with it. Awake lets one instance register itself and ask for
 * updates. Update stores the new state and calls screenChanged, which OnOrientationChanged also
 * reaches directly.
 */
#include "menus/screen_change_watch.h"

#include "menus/grid_resize.h"
#include "menus/level_selection_menus.h"
#include "menus/menu_manager.h"
#include "menus/screen_layout.h"
#include "platform/core/engine.h"
#include "platform/core/field_binder.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/input/input.h"
#include "platform/render/camera.h"
#include "platform/ui/button.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scroll_rect.h"

namespace vx {
namespace {
// One shared slot, held in a function so that it is made on first use. Awake fills it and
// OnDestroy empties it.
Ref<ScreenChangeWatch>& Watching() {
  static Ref<ScreenChangeWatch> watching;
  return watching;
}
}  // namespace

void ScreenChangeWatch::Bind(FieldBinder& b) {
  b.Field("UICamera", ui_camera_);
  b.Field("BackgroundCamera", background_camera_);
}

ScreenChangeWatch* ScreenChangeWatch::Instance() { return Watching().get(); }

void ScreenChangeWatch::Awake() {
  if (Watching() && Watching().get() != this) {
    Log::Warning("ScreenChangeWatch on " + gameObject().Path() + ": another one already watches the screen; this one stays idle");
    // The idle instance returns before WantUpdate(), and Update() checks the flag as well.
    idle_ = true;
    return;
  }
  Watching() = this;
  WantUpdate();
}

void ScreenChangeWatch::OnDestroy() {
  // An idle instance being destroyed must not clear the slot of the one that watches.
  if (Watching().get() == this || !Watching()) Watching().reset();
}

void ScreenChangeWatch::Update() {
  if (idle_) return;
  Camera* main = Camera::Main(engine());
  // Nothing is stored without a main camera, so the comparison is made afresh in a later frame.
  if (main == nullptr) return;
  const Input& input = engine().System<Input>();
  const Vec2 resolution{static_cast<float>(input.screenWidth()), static_cast<float>(input.screenHeight())};
  if (main->aspect() == camera_aspect_ && orientation_known_ && input.orientation() == current_orientation_ &&
      resolution == current_resolution_)
    return;
  // The new state is stored before screenChanged(), so listeners of the event already read the new
  // resolution and aspect.
  current_orientation_ = input.orientation();
  orientation_known_ = true;
  current_resolution_ = resolution;
  camera_aspect_ = main->aspect();
  screenChanged();
}

Camera* ScreenChangeWatch::UiCamera() {
  if (!ui_camera_)
    for (GameObject* o : engine().FindObjectsWithTag(kUiCameraTag))
      if (Camera* c = o->GetComponent<Camera>()) {
        // The found camera is kept, so the search runs again only when the reference is empty.
        ui_camera_ = c;
        break;
      }
  return ui_camera_.get();
}

Camera* ScreenChangeWatch::BackgroundCamera() {
  if (!background_camera_)
    for (GameObject* o : engine().Objects(true))
      if (o->name() == kBackgroundCameraName)
        if (Camera* c = o->GetComponent<Camera>()) {
          background_camera_ = c;
          break;
        }
  return background_camera_.get();
}

void ScreenChangeWatch::screenChanged() {
  ++handled_;
  Camera* main = Camera::Main(engine());
  ScreenLayout::AdjustCameraRect(main, false);
  Camera* ui = UiCamera();
  // The three roles may share one camera. These comparisons keep it from being adjusted twice, and
  // a null camera is ignored by AdjustCameraRect.
  if (ui != main) ScreenLayout::AdjustCameraRect(ui, false);
  Camera* background = BackgroundCamera();
  if (background != main && background != ui) ScreenLayout::AdjustCameraRect(background, false);
  if (LevelSelectionMenus* menus = LevelSelectionMenus::Current()) {
    if (GridResize* grid = menus->EpisodesGrid()) grid->ResizeGrid();
    if (GridResize* grid = menus->LevelsGrid()) grid->ResizeGrid();
  }
  // Raised last, so that listeners find the camera rectangles and the grids already handled.
  MenuManager::OnScreenChangedEvent.Raise();
}

}  // namespace vx
