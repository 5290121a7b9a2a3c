#include "platform/services/preferences.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "platform/core/file_system.h"
#include "platform/core/log.h"

namespace vx {
namespace {

using nlohmann::json;

std::string FloatText(float value) {
  char buf[64];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
  if (ec != std::errc()) return std::to_string(value);
  return std::string(buf, end);
}

// The double whose shortest text is the float's, so the file shows 0.1 and not 0.10000000149.
double FloatForFile(float value) {
  std::string text = FloatText(value);
  double out = value;
  std::from_chars(text.data(), text.data() + text.size(), out);
  return out;
}

}  // namespace

Preferences::Preferences(std::filesystem::path file) : file_(std::move(file)) { Load(); }

void Preferences::Load() {
  std::optional<std::string> text = FileSystem::ReadText(file_);
  if (!text) return;
  json doc = json::parse(*text, nullptr, /*allow_exceptions=*/false);
  if (doc.is_discarded() || !doc.is_object()) {
    FileSystem::SetAside(file_, "unreadable preferences (not a JSON object)");
    return;
  }
  for (const auto& [key, value] : doc.items()) {
    if (value.is_string()) {
      values_[key] = value.get<std::string>();
    } else if (value.is_number_integer()) {
      // Integers beyond int range cannot have been written by SetInt.
      if (value.is_number_unsigned() ? value.get<std::uint64_t>() > std::numeric_limits<int>::max()
                                     : (value.get<std::int64_t>() < std::numeric_limits<int>::min() ||
                                        value.get<std::int64_t>() > std::numeric_limits<int>::max())) {
        Log::Warning("preferences " + file_.string() + ": key \"" + key + "\" is out of range and was dropped");
        continue;
      }
      values_[key] = static_cast<int>(value.get<std::int64_t>());
    } else if (value.is_number_float()) {
      double d = value.get<double>();
      if (!std::isfinite(static_cast<float>(d))) {
        Log::Warning("preferences " + file_.string() + ": key \"" + key + "\" is out of range and was dropped");
        continue;
      }
      values_[key] = static_cast<float>(d);
    } else {
      Log::Warning("preferences " + file_.string() + ": key \"" + key + "\" holds a " + value.type_name() +
                   ", not a string or number, and was dropped");
    }
  }
}

const Preferences::Value* Preferences::Find(std::string_view key) const {
  auto it = values_.find(key);
  return it == values_.end() ? nullptr : &it->second;
}

std::string Preferences::GetString(std::string_view key, std::string_view def) const {
  const Value* v = Find(key);
  if (const auto* s = v ? std::get_if<std::string>(v) : nullptr) return *s;
  return std::string(def);
}

int Preferences::GetInt(std::string_view key, int def) const {
  const Value* v = Find(key);
  if (const auto* i = v ? std::get_if<int>(v) : nullptr) return *i;
  return def;
}

float Preferences::GetFloat(std::string_view key, float def) const {
  const Value* v = Find(key);
  if (const auto* f = v ? std::get_if<float>(v) : nullptr) return *f;
  return def;
}

void Preferences::SetString(std::string_view key, std::string_view value) {
  values_.insert_or_assign(std::string(key), std::string(value));
  dirty_ = true;
}

void Preferences::SetInt(std::string_view key, int value) {
  values_.insert_or_assign(std::string(key), value);
  dirty_ = true;
}

void Preferences::SetFloat(std::string_view key, float value) {
  if (!std::isfinite(value)) {
    Log::Warning("preference \"" + std::string(key) + "\" was not changed: " + FloatText(value) +
                 " is not a finite number");
    return;
  }
  values_.insert_or_assign(std::string(key), value);
  dirty_ = true;
}

bool Preferences::HasKey(std::string_view key) const { return Find(key) != nullptr; }

void Preferences::DeleteKey(std::string_view key) {
  auto it = values_.find(key);
  if (it == values_.end()) return;
  values_.erase(it);
  dirty_ = true;
}

void Preferences::DeleteAll() {
  if (values_.empty()) return;
  values_.clear();
  dirty_ = true;
}

std::optional<std::string> Preferences::GetText(std::string_view key) const {
  const Value* v = Find(key);
  if (v == nullptr) return std::nullopt;
  if (const auto* i = std::get_if<int>(v)) return std::to_string(*i);
  if (const auto* f = std::get_if<float>(v)) return FloatText(*f);
  return std::get<std::string>(*v);
}

bool Preferences::Save() const {
  json doc = json::object();
  for (const auto& [key, value] : values_) {
    if (const auto* i = std::get_if<int>(&value)) {
      doc[key] = *i;
    } else if (const auto* f = std::get_if<float>(&value)) {
      doc[key] = FloatForFile(*f);
    } else {
      doc[key] = std::get<std::string>(value);
    }
  }
  // Text that is not valid UTF-8 is written with replacement characters rather than failing
  // the whole save.
  std::string text;
  try {
    text = doc.dump(2, ' ', false, json::error_handler_t::replace);
  } catch (const std::exception& e) {
    Log::Warning("preferences " + file_.string() + " could not be written: " + e.what());
    return false;
  }
  if (!FileSystem::WriteTextAtomic(file_, text + "\n")) return false;
  dirty_ = false;
  return true;
}

}  // namespace vx
