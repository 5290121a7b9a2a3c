/*
 * Keeps the shared life token in step with construction and destruction.
 */
#include "platform/core/object.h"

namespace vx {

Object::Object() : life_(std::make_shared<LifeToken>()) { life_->object = this; }

Object::~Object() { life_->object = nullptr; }

}  // namespace vx
