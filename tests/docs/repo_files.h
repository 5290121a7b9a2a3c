#pragma once
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace vx::test {

/// The files and folders of the source tree (build folders and .git left out), for telling
/// whether a name the docs give exists. Patterns: "*" stands for any part of one name, "**/" for
/// any number of folders, and a trailing "/" asks for a folder.
class RepoFiles {
 public:
  explicit RepoFiles(std::filesystem::path root);

  /// True when some file or folder matches the pattern (relative to the root).
  bool Exists(std::string_view pattern) const;
  /// True when some file in any folder has a name that matches the pattern ("store.*").
  bool HasFileNamed(std::string_view pattern) const;
  /// The names of the folders directly inside a folder ("src/" gives "play", "flow", ...).
  std::vector<std::string> FoldersIn(std::string_view folder) const;

  /// Whether a path ("src/play/hole_ai.h") matches a pattern in the sense above.
  static bool Matches(std::string_view pattern, std::string_view path);

 private:
  std::filesystem::path root_;
  std::vector<std::string> entries_;  // relative, folders with a trailing "/"
};

}  // namespace vx::test
