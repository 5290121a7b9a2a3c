#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/component.h"

namespace vx {

/// Component types that data files may name, by type name. Each subsystem registers its own
/// types in one function (see RegisterPlatformComponents) that the game and tests call.
class ComponentRegistry {
 public:
  using Factory = std::function<std::unique_ptr<Component>()>;

  template <class T>
  void Register() {
    Register(std::string(T::kTypeName), [] { return std::make_unique<T>(); });
  }
  void Register(std::string type_name, Factory factory) { factories_[std::move(type_name)] = std::move(factory); }
  bool Has(std::string_view type_name) const { return factories_.find(type_name) != factories_.end(); }
  /// Null when the type is unknown.
  std::unique_ptr<Component> Create(std::string_view type_name) const {
    auto it = factories_.find(type_name);
    return it == factories_.end() ? nullptr : it->second();
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> out;
    for (const auto& kv : factories_) out.push_back(kv.first);
    return out;
  }

 private:
  std::map<std::string, Factory, std::less<>> factories_;
};

}  // namespace vx
