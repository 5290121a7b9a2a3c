#include "platform/core/resources.h"

#include <cstdlib>
#include <sstream>
#include <vector>

#include "platform/core/file_system.h"
#include "platform/core/log.h"

namespace vx {
namespace fs = std::filesystem;
namespace {
std::optional<fs::path> g_root;
std::vector<fs::path> g_generated_roots;

// The folder of the running program: the assets are found from there, so an installed copy
// works wherever it was put (no build or install path is compiled in).
const fs::path& ProgramFolder() {
  static const fs::path folder = [] {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::path() : exe.parent_path();
  }();
  return folder;
}

// The first folder named `name` at the program's folder or up to three levels above it (the
// build tree: build/, build/bench/, build/tests/<folder>/, build/tests/platform/<module>/).
std::optional<fs::path> NearProgram(const fs::path& name) {
  fs::path dir = ProgramFolder();
  for (int up = 0; up < 4 && !dir.empty(); ++up, dir = dir.parent_path()) {
    std::error_code ec;
    if (fs::is_directory(dir / name, ec)) return dir / name;
  }
  return std::nullopt;
}

std::vector<fs::path> GeneratedRoots() {
  std::vector<fs::path> roots = g_generated_roots;
  if (const char* env = std::getenv("VENDRIX_GENERATED_ASSETS"); env != nullptr && *env != '\0') roots.emplace_back(env);
  // Installed, the generated files sit in the assets folder itself; in the build tree beside it.
  if (auto built = NearProgram("generated-assets")) roots.push_back(*built);
  return roots;
}
}  // namespace

void Resources::SetRoot(fs::path root) { g_root = std::move(root); }
void Resources::ResetRoot() { g_root.reset(); }
void Resources::AddGeneratedRoot(fs::path root) { g_generated_roots.push_back(std::move(root)); }

fs::path Resources::Root() {
  if (g_root) return *g_root;
  if (const char* env = std::getenv("VENDRIX_ASSETS"); env != nullptr && *env != '\0') return env;
  // Installed: <prefix>/games/vendrix (or bin/) beside <prefix>/share/vendrix/assets.
  std::error_code ec;
  if (!ProgramFolder().empty()) {
    fs::path installed = ProgramFolder().parent_path() / "share" / "vendrix" / "assets";
    if (fs::is_directory(installed, ec)) return installed;
  }
  // The build tree: a link build/assets to the source tree's assets, made when configuring.
  if (auto built = NearProgram("assets")) return *built;
  return "assets";
}

std::optional<fs::path> Resources::Locate(std::string_view path, std::string_view extensions) {
  // Resource paths are relative and never climb out of the assets folder.
  fs::path relative(path);
  if (path.empty() || relative.is_absolute()) return std::nullopt;
  for (const auto& part : relative)
    if (part == "..") return std::nullopt;
  std::vector<fs::path> roots{Root()};
  for (auto& extra : GeneratedRoots()) roots.push_back(extra);
  for (const auto& root : roots) {
    fs::path base = root / relative;
    std::istringstream words{std::string(extensions)};
    std::string ext;
    while (words >> ext) {
      fs::path candidate = base;
      candidate += ext;
      if (FileSystem::Exists(candidate)) return candidate;
    }
    std::error_code ec;
    if (fs::is_regular_file(base, ec)) return base;
  }
  return std::nullopt;
}

std::optional<std::string> Resources::LoadText(std::string_view path) {
  auto file = Locate(path);
  std::optional<std::string> text;
  if (file) text = FileSystem::ReadText(*file);
  if (!text) Log::Warning("resource not found: " + std::string(path));
  return text;
}

}  // namespace vx
