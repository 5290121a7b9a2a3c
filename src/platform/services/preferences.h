#pragma once
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace vx {

/// The player's key-value preferences. Each value keeps the type it was set with: reading a key
/// with another type's getter gives the caller's default. Changes stay in memory until Save(),
/// which writes the whole store atomically as one JSON object, then the same text to a second
/// copy "<file>.bak" that the next start falls back on when the file itself is lost.
class Preferences {
 public:
  /// How the store came up at construction.
  enum class Origin {
    Fresh,      ///< neither the file nor its copy existed (a new device)
    File,       ///< read from the file
    Backup,     ///< the file was missing, damaged or unreadable; read from the second copy
    Salvaged,   ///< the file and its copy were both damaged; every value that still read was kept
    Lost,       ///< the file existed but could not be used and no copy could: the store is empty
  };

  /// Loads `file` when it exists; a file that cannot be read as preferences is set aside
  /// (warning) and the second copy is tried before the store starts empty.
  explicit Preferences(std::filesystem::path file);

  Origin origin() const { return origin_; }
  /// Keys seen in a damaged file whose values could not be read back (Salvaged): lost.
  const std::vector<std::string>& UnrestoredKeys() const { return unrestored_; }

  std::string GetString(std::string_view key, std::string_view def = {}) const;
  void SetString(std::string_view key, std::string_view value);
  int GetInt(std::string_view key, int def = 0) const;
  void SetInt(std::string_view key, int value);
  float GetFloat(std::string_view key, float def = 0.0f) const;
  /// A value that is not finite is refused (warning): the file could not hold it.
  void SetFloat(std::string_view key, float value);

  bool HasKey(std::string_view key) const;
  void DeleteKey(std::string_view key);
  void DeleteAll();

  /// The stored value as text (ints in decimal, floats in their shortest exact form, strings
  /// as they are); nullopt when the key is absent.
  std::optional<std::string> GetText(std::string_view key) const;

  /// Writes the store to its file (atomic) when something changed since the last save; false
  /// (warning) when it could not be written. Setting a key to the value it holds is no change, so a
  /// start on a full or read-only disk writes nothing and fails nothing.
  bool Save() const;
  /// True when there are changes that Save() has not written yet.
  bool HasUnsavedChanges() const { return dirty_; }
  const std::filesystem::path& file() const { return file_; }

 private:
  using Value = std::variant<int, float, std::string>;
  void Load();
  // Reads one file into values_; false (values_ untouched) when it is missing, unreadable or damaged.
  enum class Read { Missing, Unreadable, Damaged, Foreign, Ok };
  Read LoadFrom(const std::filesystem::path& path, std::string* damaged_text = nullptr);
  void Salvage(const std::string& text, const std::filesystem::path& from);
  bool Put(std::string_view key, Value value);
  const Value* Find(std::string_view key) const;

  std::filesystem::path file_;
  std::map<std::string, Value, std::less<>> values_;
  mutable bool dirty_ = false;
  Origin origin_ = Origin::Fresh;
  std::vector<std::string> unrestored_;
};

}  // namespace vx
