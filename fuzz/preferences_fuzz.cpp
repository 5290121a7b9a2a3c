// The preference file, then the encrypted values in it: read, written back, and read again the same.
#include "flow/secure_preferences.h"
#include "fuzz_support.h"
#include "platform/core/file_system.h"
#include "platform/services/preferences.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vx::fuzz::QuietLog();
  std::filesystem::path file = vx::fuzz::Scratch() / "preferences.json";
  std::error_code ec;
  // Emptied first, so files an earlier input left behind cannot change what this one does.
  for (const auto& entry : std::filesystem::directory_iterator(vx::fuzz::Scratch(), ec))
    std::filesystem::remove_all(entry.path(), ec);
  if (!vx::FileSystem::WriteTextAtomic(file, vx::fuzz::AsText(data, size))) return 0;
  vx::Preferences prefs(file);
  vx::SecurePreferences secure(prefs);
  for (const char* key : {"Theme", "UILanguage", "MaxLevelsInfo", "PctPrg", "Language"}) {
    // The results are ignored: the stored text may be garbage, and these calls need only survive
    // it. They come before the save, so the comparison below also covers whatever they leave in
    // prefs.
    secure.GetInt(key, "ThemePassword123456");
    secure.StateOf(key, "ThemePassword123456");
    prefs.GetText(key);
  }
  prefs.SetInt("UserLoggedIn", 1);
  if (!prefs.Save()) __builtin_trap();
  vx::Preferences again(file);
  // Compared as text, with no password involved, so a value that cannot be decrypted must still
  // survive the save unchanged.
  for (const char* key : {"Theme", "UILanguage", "MaxLevelsInfo", "PctPrg", "Language", "UserLoggedIn"})
    if (prefs.GetText(key) != again.GetText(key)) __builtin_trap();  // what was kept reads back
  return 0;
}
