#pragma once
#include <memory>
#include <string>

namespace vx {

class Object;

/// Shared by an object and every Ref to it; cleared when the object is gone.
struct LifeToken {
  Object* object = nullptr;
  bool destroying = false;  // Destroy was requested; the object goes at the end of the frame
};

/// Base of game objects and components: a name and a life token that references can check.
class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  /// True once Destroy was requested (the object is already dead for the game).
  bool IsDestroying() const { return life_->destroying; }
  const std::shared_ptr<LifeToken>& life() const { return life_; }

 private:
  std::shared_ptr<LifeToken> life_;
};

/// A reference that turns null when its object is destroyed (or is being destroyed).
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* object) : life_(object ? object->life() : nullptr) {}
  template <class U>
  Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.get())) {}

  T* get() const {
    if (!life_ || life_->object == nullptr || life_->destroying) return nullptr;
    return static_cast<T*>(life_->object);
  }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Ref& other) const { return get() == other.get(); }
  bool operator==(const T* other) const { return get() == other; }
  void reset() { life_.reset(); }

 private:
  std::shared_ptr<LifeToken> life_;
};

}  // namespace vx
