/*
 * Computes the numbers by which a recorded play is checked: its total duration, a digest of the
 * bodies' poses and a digest of the level's data. Both digests start a fresh hash and feed it
 * bytes in a fixed order, so the same bytes in another order give another value.
 */
#include "play/replay/replay.h"

#include <cstring>
#include <string>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/resources.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"

namespace vx {
namespace {

struct Fnv {
  std::uint64_t h = 1469598103934665603ull;
  void Bytes(const void* data, size_t size) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i) h = (h ^ p[i]) * 1099511628211ull;
  }
  // Hashes the bit pattern, not the value: 0.0 and -0.0 compare equal yet give different digests.
  void Float(float f) { Bytes(&f, sizeof f); }
};

}  // namespace

double Replay::Seconds() const {
  double total = 0;
  for (const ReplayFrame& f : frames) total += f.seconds;
  return total;
}

std::uint64_t Replay::PoseDigest(Engine& engine) {
  Fnv fnv;
  for (GameObject* object : engine.Objects(false)) {
    if (object->GetComponent<Collider>() == nullptr && object->GetComponent<Rigidbody>() == nullptr) continue;
    const Vec3 p = object->transform().position();
    const Quat q = object->transform().rotation();
    for (float f : {p.x, p.y, p.z, q.x, q.y, q.z, q.w}) fnv.Float(f);
  }
  return fnv.h;
}

std::uint64_t Replay::TableDigest(int world, int episode, int sequence_number) {
  Fnv fnv;
  // Tells "nothing was read" from a real hash, since the hash's starting value is not 0.
  bool any = false;
  for (const std::string& path : {"Files/Levels_W" + std::to_string(world) + "_E" + std::to_string(episode),
                                  "Prefabs/Levels/Level" + std::to_string(sequence_number)}) {
    auto file = Resources::Locate(path);
    if (!file) continue;
    if (auto text = Resources::LoadText(path)) {
      fnv.Bytes(text->data(), text->size());
      any = true;
    }
  }
  return any ? fnv.h : 0;
}

}  // namespace vx
