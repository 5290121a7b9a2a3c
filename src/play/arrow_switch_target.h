#pragma once

namespace vx {

class Component;

/// A table element that a switch flips (the arrows): objects tagged "Arrow" carrying a component
/// of this kind are told when a switch of the table is activated.
class ArrowSwitchTarget {
 public:
  virtual ~ArrowSwitchTarget() = default;
  virtual void SwitchArrow(Component* switchElement) = 0;
};

}  // namespace vx
