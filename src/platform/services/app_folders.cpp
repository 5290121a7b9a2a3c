/*
 * Works out the writable folders afresh on each call from one process-wide setting and the
 * environment, so a later Configure changes the next answer but not paths already handed out. Both
 * getters share the explicit choice and ask for the folder to be created before returning it.
 */
#include "platform/services/app_folders.h"

#include <cstdlib>

#include "platform/core/file_system.h"

namespace vx {
namespace fs = std::filesystem;
namespace {
std::optional<fs::path> g_data_dir;

std::optional<fs::path> FromEnv(const char* name) {
  const char* value = std::getenv(name);
  // A variable set to nothing counts as unset; otherwise an empty path would make "vendrix"
  // relative to the working directory.
  if (value == nullptr || *value == '\0') return std::nullopt;
  return fs::path(value);
}

std::optional<fs::path> ExplicitData() {
  if (g_data_dir) return g_data_dir;
  return FromEnv("VENDRIX_DATA_DIR");
}
}  // namespace

void AppFolders::Configure(std::optional<fs::path> data_dir) { g_data_dir = std::move(data_dir); }

fs::path AppFolders::Data() {
  fs::path dir;
  if (auto explicit_dir = ExplicitData()) {
    dir = *explicit_dir;
  } else if (auto xdg = FromEnv("XDG_DATA_HOME")) {
    dir = *xdg / "vendrix";
  } else if (auto home = FromEnv("HOME")) {
    dir = *home / ".local/share/vendrix";
  } else {
    dir = fs::temp_directory_path() / "vendrix-data";
  }
  FileSystem::CreateDirectories(dir);
  return dir;
}

fs::path AppFolders::Temp() {
  fs::path dir;
  if (auto explicit_dir = ExplicitData()) {
    dir = *explicit_dir / "tmp";
  } else {
    std::error_code ec;
    fs::path base = fs::temp_directory_path(ec);
    dir = (ec ? fs::path("/tmp") : base) / "vendrix";
  }
  FileSystem::CreateDirectories(dir);
  return dir;
}

}  // namespace vx
