#pragma once
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace vx::test {

/// Every regular file under a folder (relative path to bytes): what a run may not change.
using FolderContent = std::map<std::string, std::string>;
FolderContent FolderSnapshot(const std::filesystem::path& folder);
/// The files added, removed or changed between two snapshots.
std::vector<std::string> ChangedFiles(const FolderContent& before, const FolderContent& after);

}  // namespace vx::test
