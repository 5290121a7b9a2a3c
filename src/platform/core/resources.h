#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace vx {

/// Read-only game resources under the assets folder, named by path without extension
/// ("Files/Worlds", "Prefabs/Levels/Level12"). A missing resource gives an empty result and one
/// warning line.
class Resources {
 public:
  /// The assets folder: set explicitly, else $VENDRIX_ASSETS, else the source tree's assets/.
  static void SetRoot(std::filesystem::path root);
  /// Back to $VENDRIX_ASSETS or the source tree's assets/ (extra roots are kept).
  static void ResetRoot();
  /// A further folder searched after the root: assets generated at build time (sprites as PNG,
  /// textures, sounds). Also read from $VENDRIX_GENERATED_ASSETS and the build's own folder.
  static void AddGeneratedRoot(std::filesystem::path root);
  static std::filesystem::path Root();

  /// The file behind a resource path: the first of <path>.xml, .json, .txt, or the path itself.
  static std::optional<std::filesystem::path> Locate(std::string_view path,
                                                     std::string_view extensions = ".xml .json .txt");
  /// Text of a resource (a byte-order mark, when present, is kept: readers handle it).
  static std::optional<std::string> LoadText(std::string_view path);
};

}  // namespace vx
