/*
 * Loads materials from JSON files and shares them by path. Get answers from the cache first;
 * otherwise it reads the file, checks the known fields one after another and falls back to plain
 * white when the file is missing or a field has the wrong form. The result is cached either way,
 * so a failed path is not tried again and callers share one object.
 */
#include "platform/render/material.h"

#include <nlohmann/json.hpp>

#include "platform/core/file_system.h"
#include "platform/core/log.h"
#include "platform/core/resources.h"

namespace vx {
namespace {
bool ReadColor(const nlohmann::json& v, Color& out) {
  if (v.is_string()) {
    std::string s = v.get<std::string>();
    // The lengths count the '#': 7 is RRGGBB, 9 adds alpha.
    if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return false;
    unsigned value = 0;
    for (size_t i = 1; i < s.size(); ++i) {
      char c = s[i];
      int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
      if (d < 0) return false;
      value = value * 16 + static_cast<unsigned>(d);
    }
    // Opaque alpha is appended so both forms unpack alike: #FF8000 becomes 0xFF8000FF, giving 255,
    // 128, 0, 255.
    if (s.size() == 7) value = (value << 8) | 0xFF;
    out = Color::Bytes((value >> 24) & 255, (value >> 16) & 255, (value >> 8) & 255, value & 255);
    return true;
  }
  if (v.is_array() && (v.size() == 3 || v.size() == 4)) {
    float c[4] = {1, 1, 1, 1};
    for (size_t i = 0; i < v.size(); ++i) {
      if (!v[i].is_number()) return false;
      c[i] = v[i].get<float>();
    }
    out = {c[0], c[1], c[2], c[3]};
    return true;
  }
  return false;
}

bool ReadVec2(const nlohmann::json& v, Vec2& out) {
  if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number()) return false;
  out = {v[0].get<float>(), v[1].get<float>()};
  return true;
}
}  // namespace

std::shared_ptr<Material> MaterialLibrary::Get(std::string_view resource_path) {
  auto it = cache_.find(resource_path);
  if (it != cache_.end()) return it->second;
  auto material = std::make_shared<Material>();
  material->name = std::string(resource_path);
  auto file = Resources::Locate(resource_path, ".json");
  auto text = file ? FileSystem::ReadText(*file) : std::nullopt;
  if (!text) {
    Log::Warning("material not found: " + std::string(resource_path));
  } else {
    // The flags turn off exceptions and allow comments; text that fails to parse yields a
    // discarded value, which is not an object and so counts as malformed.
    auto doc = nlohmann::json::parse(*text, nullptr, false, true);
    bool ok = doc.is_object();
    if (ok && doc.contains("color")) ok = ReadColor(doc["color"], material->color);
    // The comma makes the assignment count as true, so an empty texture name still passes.
    if (ok && doc.contains("texture")) ok = doc["texture"].is_string() && (material->texture = doc["texture"].get<std::string>(), true);
    if (ok && doc.contains("textureOffset")) ok = ReadVec2(doc["textureOffset"], material->textureOffset);
    if (ok && doc.contains("textureScale")) ok = ReadVec2(doc["textureScale"], material->textureScale);
    if (ok && doc.contains("transparent")) ok = doc["transparent"].is_boolean() && (material->transparent = doc["transparent"].get<bool>(), true);
    if (ok && doc.contains("emission")) ok = doc["emission"].is_number() && (material->emission = doc["emission"].get<float>(), true);
    if (ok && doc.contains("alongLength"))
      ok = doc["alongLength"].is_boolean() && (material->alongLength = doc["alongLength"].get<bool>(), true);
    if (!ok) {
      Log::Warning("material " + std::string(resource_path) + " is malformed; drawing it plain white");
      // Fields read before the bad one are already stored, so the whole material is reset and only
      // its name carried over.
      auto name = material->name;
      *material = Material{};
      material->name = name;
    }
  }
  cache_.emplace(std::string(resource_path), material);
  return material;
}

}  // namespace vx
