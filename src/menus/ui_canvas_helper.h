#pragma once
#include <string_view>

#include "platform/core/component.h"
#include "platform/core/event_list.h"

namespace vx {

/// On a canvas: after each scene load the canvas renders with the camera of the object tagged
/// "UICamera" (and covers that camera's rectangle); with no such object it keeps its camera.
/// It listens only while enabled.
class UICanvasHelper : public Component {
 public:
  static constexpr std::string_view kTypeName = "UICanvasHelper";
  static constexpr std::string_view kUiCameraTag = "UICamera";

  void OnEnable() override;
  void OnDisable() override;
  /// What a scene load does; answers whether an interface camera was found.
  bool OnSceneLoaded();

 private:
  Subscription subscription_;
};

}  // namespace vx
