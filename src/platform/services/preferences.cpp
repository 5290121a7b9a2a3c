#include "platform/core/number_text.h"
#include "platform/services/preferences.h"

#include <algorithm>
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
  // Appends to the full name, so "prefs.json" becomes "prefs.json.bak" and keeps its own
  // extension.
  copy += ".bak";
  return copy;
}

void Preferences::Load() {
  std::string main_text, copy_text;
  Read main = LoadFrom(file_, &main_text);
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
  Read backup = LoadFrom(copy, &copy_text);
  if (backup == Read::Ok) {
    origin_ = Origin::Backup;
    Log::Warning("preferences " + file_.string() + (main == Read::Missing ? " are missing" : " could not be used") +
                 "; recovered " + std::to_string(values_.size()) + " values from " + copy.string());
    dirty_ = true;  // the next save puts the file back
    return;
  }
  if (backup == Read::Damaged || backup == Read::Unreadable)
    FileSystem::SetAside(copy, "the second copy of the preferences could not be used either");
  // Both damaged: every value that still reads is kept, the file's own first.
  if (!main_text.empty()) Salvage(main_text, file_);
  if (!copy_text.empty()) Salvage(copy_text, copy);
  if (!values_.empty()) {
    origin_ = Origin::Salvaged;
    std::string lost;
    for (const std::string& key : unrestored_) lost += (lost.empty() ? "" : ", ") + key;
    Log::Error("preferences " + file_.string() + " and their copy were damaged; " + std::to_string(values_.size()) +
               " values were salvaged" + (lost.empty() ? "" : ", these could not be: " + lost));
    dirty_ = true;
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

namespace {

// A stored value as the store holds it; nullopt (warning) for a type or range SetInt, SetFloat and
// SetString cannot have written.
std::optional<std::variant<int, float, std::string>> ValueOf(const std::string& key, const json& value,
                                                              const std::filesystem::path& path) {
  if (value.is_string()) return value.get<std::string>();
  if (value.is_number_integer()) {
    // Integers beyond int range cannot have been written by SetInt.
    if (value.is_number_unsigned() ? value.get<std::uint64_t>() > std::numeric_limits<int>::max()
                                   : (value.get<std::int64_t>() < std::numeric_limits<int>::min() ||
                                      value.get<std::int64_t>() > std::numeric_limits<int>::max())) {
      Log::Warning("preferences " + path.string() + ": key \"" + key + "\" is out of range and was dropped");
      return std::nullopt;
    }
    return static_cast<int>(value.get<std::int64_t>());
  }
  if (value.is_number_float()) {
    double d = value.get<double>();
    if (!std::isfinite(static_cast<float>(d))) {
      Log::Warning("preferences " + path.string() + ": key \"" + key + "\" is out of range and was dropped");
      return std::nullopt;
    }
    return static_cast<float>(d);
  }
  Log::Warning("preferences " + path.string() + ": key \"" + key + "\" holds a " + value.type_name() +
               ", not a string or number, and was dropped");
  return std::nullopt;
}

}  // namespace

Preferences::Read Preferences::LoadFrom(const std::filesystem::path& path, std::string* damaged_text) {
  FileRead read = FileSystem::ReadPlayerFile(path, FileSystem::kMaxSmallFile, "preferences");
  if (read.refusal == FileRead::Refusal::Missing) return Read::Missing;
  if (read.IsForeign()) return Read::Foreign;  // set aside already
  if (!read.bytes) {
    Log::Warning("preferences " + path.string() + " cannot be read (" + read.why + ")");
    return Read::Unreadable;
  }
  json doc = json::parse(*read.bytes, nullptr, /*allow_exceptions=*/false);
  if (doc.is_discarded() || !doc.is_object()) {
    Log::Warning("preferences " + path.string() + " are not a JSON object");
    if (damaged_text != nullptr) *damaged_text = std::move(*read.bytes);
    return Read::Damaged;
  }
  values_.clear();
  for (const auto& [key, value] : doc.items())
    if (auto v = ValueOf(key, value, path)) values_[key] = std::move(*v);
  return Read::Ok;
}

// The store writes one key a line ("  "key": value,"), so a damaged byte costs the line it is in:
// every other line that still reads as one key and its value is taken. Keys already held win.
void Preferences::Salvage(const std::string& text, const std::filesystem::path& from) {
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string_view line(text.data() + start, end - start);
    start = end + 1;
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t' || line.front() == '{')) line.remove_prefix(1);
    while (!line.empty() && (line.back() == ' ' || line.back() == '\r' || line.back() == ',' || line.back() == '}'))
      line.remove_suffix(1);
    if (line.size() < 3 || line.front() != '"') continue;
    json one = json::parse("{" + std::string(line) + "}", nullptr, false);
    if (!one.is_discarded() && one.is_object() && one.size() == 1) {
      const std::string key = one.begin().key();
      std::erase(unrestored_, key);
      if (values_.count(key) == 0)
        if (auto v = ValueOf(key, one.begin().value(), from)) values_[key] = std::move(*v);
      continue;
    }
    // The key still reads but its value does not: lost, unless the other copy has it.
    size_t colon = line.find("\":");
    if (colon == std::string_view::npos) continue;
    json parsed = json::parse(line.substr(0, colon + 1), nullptr, false);
    std::string name;
    if (parsed.is_string()) {
      name = parsed.get<std::string>();
    } else {
      // The name itself is damaged: kept as it reads, for the log and the player's notice.
      for (char c : line.substr(1, std::min<size_t>(colon - 1, 64))) name += (c >= 32 && c < 127) ? c : '?';
    }
    if (values_.count(name) == 0 && std::find(unrestored_.begin(), unrestored_.end(), name) == unrestored_.end())
      unrestored_.push_back(name);
  }
}

const Preferences::Value* Preferences::Find(std::string_view key) const {
  // The map's std::less<> comparator lets a string_view be looked up without building a string.
  auto it = values_.find(key);
  return it == values_.end() ? nullptr : &it->second;
}

std::string Preferences::GetString(std::string_view key, std::string_view def) const {
  const Value* v = Find(key);
  // A missing key and a value of another type both end in a null pointer here, so both give the
  // default.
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

// A change only when the value differs: writing what is already stored is no reason to save.
bool Preferences::Put(std::string_view key, Value value) {
  auto it = values_.find(key);
  if (it != values_.end() && it->second == value) return false;
  values_.insert_or_assign(std::string(key), std::move(value));
  dirty_ = true;
  return true;
}

void Preferences::SetString(std::string_view key, std::string_view value) { Put(key, std::string(value)); }

void Preferences::SetInt(std::string_view key, int value) { Put(key, value); }

void Preferences::SetFloat(std::string_view key, float value) {
  if (!std::isfinite(value)) {
    Log::Warning("preference \"" + std::string(key) + "\" was not changed: " + NumberText::Format(value) +
                 " is not a finite number");
    return;
  }
  Put(key, value);
}

bool Preferences::HasKey(std::string_view key) const { return Find(key) != nullptr; }

void Preferences::DeleteKey(std::string_view key) {
  auto it = values_.find(key);
  // Deleting an absent key changes nothing, so it does not raise dirty_.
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
  if (!dirty_) return true;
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
