#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/object.h"

namespace vx {

class GameObject;
class Component;

/// Visits a component's settings by field name. The scene loader binds data-file values
/// through it; tools can list fields with it. A component lists its fields in Bind().
class FieldBinder {
 public:
  virtual ~FieldBinder() = default;
  virtual void Field(std::string_view name, bool& value) = 0;
  virtual void Field(std::string_view name, int& value) = 0;
  virtual void Field(std::string_view name, float& value) = 0;
  virtual void Field(std::string_view name, std::string& value) = 0;
  virtual void Field(std::string_view name, Vec2& value) = 0;
  virtual void Field(std::string_view name, Vec3& value) = 0;
  virtual void Field(std::string_view name, Color& value) = 0;
  virtual void Field(std::string_view name, Rect& value) = 0;
  virtual void Field(std::string_view name, std::vector<int>& value) = 0;
  virtual void Field(std::string_view name, std::vector<float>& value) = 0;
  virtual void Field(std::string_view name, std::vector<std::string>& value) = 0;
  virtual void Field(std::string_view name, std::vector<Vec3>& value) = 0;

  /// Enumerations are written by name in data files; names[i] is the value i.
  template <class E>
    requires std::is_enum_v<E>
  void Field(std::string_view name, E& value, std::initializer_list<std::string_view> names) {
    int raw = static_cast<int>(value);
    EnumField(name, raw, std::vector<std::string_view>(names));
    value = static_cast<E>(raw);
  }

  /// A reference to another object of the same file (by path), or to one of its components.
  template <class T>
  void Field(std::string_view name, Ref<T>& ref) {
    ReferenceField(name, [&ref](GameObject* target) { return Assign(ref, target); });
  }
  template <class T>
  void Field(std::string_view name, std::vector<Ref<T>>& refs) {
    ReferenceListField(
        name, [&refs](size_t n) { refs.assign(n, Ref<T>()); },
        [&refs](size_t i, GameObject* target) { return Assign(refs[i], target); });
  }

 protected:
  /// Resolves later; the setter answers false when the target lacks the wanted component.
  using RefSetter = std::function<bool(GameObject* target)>;
  virtual void EnumField(std::string_view name, int& value, const std::vector<std::string_view>& names) = 0;
  virtual void ReferenceField(std::string_view name, RefSetter setter) = 0;
  virtual void ReferenceListField(std::string_view name, std::function<void(size_t)> resize,
                                  std::function<bool(size_t, GameObject*)> setter) = 0;

 private:
  template <class T>
  static bool Assign(Ref<T>& ref, GameObject* target);
};

}  // namespace vx

#include "platform/core/game_object.h"

namespace vx {
template <class T>
bool FieldBinder::Assign(Ref<T>& ref, GameObject* target) {
  if (target == nullptr) {
    ref = nullptr;
    return true;
  }
  if constexpr (std::is_same_v<T, GameObject>) {
    ref = target;
    return true;
  } else {
    T* component = target->GetComponent<T>();
    ref = component;
    return component != nullptr;
  }
}
}  // namespace vx
