#pragma once
// The settings panel's display choices: the colour-blind marks on the balls and holes (stored in
// "ColorMarks", on by default) and, on the desktop, full screen (stored in "FullScreen", off by
// default; its row is hidden where the device has no window to fill the screen with). Both are
// applied when the main scene starts. Place it on an object that is always active.
#include <string_view>

#include "platform/core/component.h"
#include "platform/core/object.h"

namespace vx {

class GameObject;
class Toggle;

class DisplayToggles : public Component {
 public:
  static constexpr std::string_view kTypeName = "DisplayToggles";
  static constexpr std::string_view kFullScreenPreference = "FullScreen";
  Ref<Toggle> ColorMarksToggle;
  Ref<Toggle> FullScreenToggle;
  /// The full-screen row, hidden on devices without a window.
  Ref<GameObject> FullScreenRow;

  void Bind(FieldBinder& b) override;
  void Awake() override;

 private:
  void OnColorMarks(bool on);
  void OnFullScreen(bool on);
};

}  // namespace vx
