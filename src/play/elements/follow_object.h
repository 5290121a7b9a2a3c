#pragma once
#include <string_view>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/object.h"

namespace vx {

class GameObject;

/// Keeps its object at a followed object's position plus an offset (its parent until Setup).
class FollowObject : public Component {
 public:
  static constexpr std::string_view kTypeName = "FollowObject";
  Vec3 Offset;
  bool CenterHorizontal = false, CenterVertical = false;

  void Bind(FieldBinder& b) override;
  void Awake() override;
  void LateUpdate() override;
  void Setup(GameObject* target);
  GameObject* Target() const { return target_.get(); }

 private:
  Ref<GameObject> target_;
};

}  // namespace vx
