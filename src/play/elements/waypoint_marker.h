#pragma once
#include <string_view>

#include "platform/core/component.h"
#include "platform/core/field_binder.h"

namespace vx {

/// Data placed on a path's points (a pause, the ends); nothing reads it while playing.
class WaypointMarker : public Component {
 public:
  static constexpr std::string_view kTypeName = "WaypointMarker";
  float PauseTime = 0;
  bool EndPoint = false, StartPoint = false;
  void Bind(FieldBinder& b) override {
    b.Field("PauseTime", PauseTime);
    b.Field("EndPoint", EndPoint);
    b.Field("StartPoint", StartPoint);
  }
};

}  // namespace vx
