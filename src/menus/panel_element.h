#pragma once
#include <string>

namespace vx {

/// A panel as the panel service reports it: its name and category.
struct PanelElement {
  std::string name;
  std::string category = "Pellam";
};

}  // namespace vx
