#pragma once
#include <memory>

namespace vx {

class Device;

/// The device facilities the game reaches through the engine. A service that was never set
/// answers with a harmless default (a null service), so tests set only what they use.
class Services {
 public:
  Services();
  ~Services();
  Device& device();
  void SetDevice(Device* device) { device_ = device; }
  /// Drives asynchronous services (HTTP) once a frame; their callbacks run here.
  void Poll();

 private:
  Device* device_ = nullptr;
  std::unique_ptr<Device> null_device_;
};

}  // namespace vx
