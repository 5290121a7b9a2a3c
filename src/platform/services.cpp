#include "platform/services.h"

#include "platform/device.h"

namespace vx {

Services::Services() : null_device_(std::make_unique<Device>()) {}
Services::~Services() = default;

void Services::Poll() {}

Device& Services::device() { return device_ ? *device_ : *null_device_; }

}  // namespace vx
