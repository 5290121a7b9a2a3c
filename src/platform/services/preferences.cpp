#include "platform/core/number_text.h"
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

// The double whose shortest text is the float's, so the file shows 0.1 and not 0.10000000149.
double FloatForFile(float value) { return NumberText::ParseDouble(NumberText::Format(value)).value_or(value); }

}  // namespace

Preferences::Preferences(std::filesystem::path file) : file_(std::move(file)) { Load(); }

static std::filesystem::path BackupOf(const std::filesystem::path& file) {
  std::filesystem::path copy = file;
  copy += ".bak";
  return copy;
}

void Preferences::Load() {
  Read main = LoadFrom(file_);
  if (main == Read::Ok) {
    origin_ = Origin::File;
    return;
  }
  if (main == Read::Damaged || main == Read::Unreadable) {
    // Kept for recovery by hand; the next save would otherwise write over it.
    FileSystem::SetAside(file_, main == Read::Damaged ? "unreadable preferences (not a JSON object)"
                                                      : "preferences that cannot be read");
  }
  std::filesystem::path copy = BackupOf(file_);
  Read backup = LoadFrom(copy);
  if (backup == Read::Ok) {
    origin_ = Origin::Backup;
    Log::Warning("preferences " + file_.string() + (main == Read::Missing ? " are missing" : " could not be used") +
                 "; recovered " + std::to_string(values_.size()) + " values from " + copy.string());
    dirty_ = true;  // the next save puts the file back
    return;
  }
  if (main == Read::Missing) {
    if (backup != Read::Missing) {
      origin_ = Origin::Lost;
      Log::Error("preferences " + file_.string() + " are missing and their copy " + copy.string() +
                 " cannot be used; starting with empty preferences");
    }
    return;
  }
  origin_ = Origin::Lost;
  Log::Error("preferences " + file_.string() + " could not be used and have no usable copy; starting with empty preferences");
}

Preferences::Read Preferences::LoadFrom(const std::filesystem::path& path) {
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) return ec ? Read::Unreadable : Read::Missing;
  std::optional<std::string> text = std::filesystem::is_regular_file(path, ec) ? FileSystem::ReadText(path) : std::nullopt;
  if (!text) {
    Log::Warning("preferences " + path.string() + " cannot be read");
    return Read::Unreadable;
  }
  json doc = json::parse(*text, nullptr, /*allow_exceptions=*/false);
  if (doc.is_discarded() || !doc.is_object()) {
    Log::Warning("preferences " + path.string() + " are not a JSON object");
    return Read::Damaged;
  }
  values_.clear();
  for (const auto& [key, value] : doc.items()) {
    if (value.is_string()) {
      values_[key] = value.get<std::string>();
    } else if (value.is_number_integer()) {
      // Integers beyond int range cannot have been written by SetInt.
      if (value.is_number_unsigned() ? value.get<std::uint64_t>() > std::numeric_limits<int>::max()
                                     : (value.get<std::int64_t>() < std::numeric_limits<int>::min() ||
                                        value.get<std::int64_t>() > std::numeric_limits<int>::max())) {
        Log::Warning("preferences " + path.string() + ": key \"" + key + "\" is out of range and was dropped");
        continue;
      }
      values_[key] = static_cast<int>(value.get<std::int64_t>());
    } else if (value.is_number_float()) {
      double d = value.get<double>();
      if (!std::isfinite(static_cast<float>(d))) {
        Log::Warning("preferences " + path.string() + ": key \"" + key + "\" is out of range and was dropped");
        continue;
      }
      values_[key] = static_cast<float>(d);
    } else {
      Log::Warning("preferences " + path.string() + ": key \"" + key + "\" holds a " + value.type_name() +
                   ", not a string or number, and was dropped");
    }
  }
  return Read::Ok;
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
    Log::Warning("preference \"" + std::string(key) + "\" was not changed: " + NumberText::Format(value) +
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
  if (const auto* f = std::get_if<float>(v)) return NumberText::Format(*f);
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
  // The second copy only ever follows a good file: a failure here leaves the older copy, and the
  // file itself is what the next start reads.
  if (!FileSystem::WriteTextAtomic(BackupOf(file_), text + "\n"))
    Log::Warning("preferences: the second copy " + BackupOf(file_).string() + " could not be written");
  dirty_ = false;
  return true;
}

}  // namespace vx
