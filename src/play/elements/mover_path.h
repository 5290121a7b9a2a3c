#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/object.h"

namespace vx {

class GameObject;

/// A path of movers: on start it puts one mover per waypoint (at most one per template in
/// `Cars`) on its WaypointPath, each at a different random waypoint, driving round the path.
/// The random start points come from the table's seed (TableSeed), mixed with the path's object
/// path, so two paths of one table draw differently.
class MoverPath : public Component {
 public:
  static constexpr std::string_view kTypeName = "MoverPath";
  /// Mover templates (prefab resources).
  std::vector<std::string> Cars;
  /// Units a second the movers drive at.
  float Speed = 20.0f;

  void Bind(FieldBinder& b) override;
  void Start() override;

  /// The movers created, in template order.
  std::vector<GameObject*> Movers() const;
  /// The waypoint each mover started at.
  const std::vector<int>& StartWaypoints() const { return starts_; }

 private:
  std::vector<Ref<GameObject>> movers_;
  std::vector<int> starts_;
};

}  // namespace vx
