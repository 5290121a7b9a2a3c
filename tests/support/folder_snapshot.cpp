/*
 * Reads a folder tree into memory and compares two such readings by content, so a file rewritten
 * with the same bytes does not count as changed.
 */
#include "support/folder_snapshot.h"

#include <fstream>
#include <iterator>

namespace vx::test {

FolderContent FolderSnapshot(const std::filesystem::path& folder) {
  FolderContent out;
  std::error_code ec;
  for (auto it = std::filesystem::recursive_directory_iterator(folder, ec); !ec && it != std::filesystem::end(it);
       it.increment(ec)) {
    if (!it->is_regular_file()) continue;
    std::ifstream in(it->path(), std::ios::binary);
    out[std::filesystem::relative(it->path(), folder).string()] =
        std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  return out;
}

std::vector<std::string> ChangedFiles(const FolderContent& before, const FolderContent& after) {
  std::vector<std::string> changed;
  // The second pass adds only new names, so no file is listed twice: {a:1, b:2} against {b:3, c:4}
  // gives a, b, c.
  for (const auto& [file, bytes] : before)
    if (!after.count(file) || after.at(file) != bytes) changed.push_back(file);
  for (const auto& [file, bytes] : after)
    if (!before.count(file)) changed.push_back(file);
  return changed;
}

}  // namespace vx::test
