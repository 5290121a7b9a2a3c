#pragma once
#include <string_view>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/input/input.h"

namespace vx {

class Camera;

/// Watches the screen every frame: when the main camera's aspect, the device orientation or the
/// screen size differ from the stored ones, it stores them and handles the change (camera
/// rectangles of the main, interface and background cameras, the episode and level grids, then
/// MenuManager::OnScreenChangedEvent). Place one on an object that lives as long as the menus;
/// a second one stays idle. Unset cameras are found by tag "UICamera" and name "BackgroundCamera".
class ScreenChangeWatch : public Component {
 public:
  static constexpr std::string_view kTypeName = "ScreenChangeWatch";
  static constexpr std::string_view kUiCameraTag = "UICamera";
  static constexpr std::string_view kBackgroundCameraName = "BackgroundCamera";

  void Bind(FieldBinder& b) override;
  void Awake() override;
  void Update() override;
  void OnDestroy() override;

  /// The watching instance, or null.
  static ScreenChangeWatch* Instance();

  /// Handles a change now (bound to the device's orientation report).
  void OnOrientationChanged() { screenChanged(); }
  /// The camera rectangles, the grids and the event.
  void screenChanged();

  float cameraAspect() const { return camera_aspect_; }
  Vec2 currentResolution() const { return current_resolution_; }
  /// How many changes were handled (for tests and the console).
  int handledChanges() const { return handled_; }

 private:
  Camera* UiCamera();
  Camera* BackgroundCamera();

  Ref<Camera> ui_camera_, background_camera_;
  float camera_aspect_ = 0;
  Vec2 current_resolution_{0, 0};
  ScreenOrientation current_orientation_ = ScreenOrientation::Portrait;
  bool orientation_known_ = false;  // zero at first: the first frame with a main camera handles a change
  int handled_ = 0;
  bool idle_ = false;
};

}  // namespace vx
