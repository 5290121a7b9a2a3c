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
  /// The assets folder: set explicitly, else $VENDRIX_ASSETS, else found from the program's own
  /// folder: ../share/vendrix/assets (installed), else an assets/ folder at the program's folder
  /// or up to three levels above (the build tree's link to the sources' assets/).
  static void SetRoot(std::filesystem::path root);
  /// Back to $VENDRIX_ASSETS or the folder found from the program (extra roots are kept).
  static void ResetRoot();
  /// A further folder searched after the root: assets generated at build time (sprites as PNG,
  /// textures, sounds). Also read from $VENDRIX_GENERATED_ASSETS and a generated-assets/ folder found
  /// like the build tree's assets/ (installed, they are part of the assets folder).
  static void AddGeneratedRoot(std::filesystem::path root);
  static std::filesystem::path Root();

  /// The file behind a resource path: the first of <path>.xml, .json, .txt, or the path itself.
  static std::optional<std::filesystem::path> Locate(std::string_view path,
                                                     std::string_view extensions = ".xml .json .txt");
  /// Text of a resource (a byte-order mark, when present, is kept: readers handle it).
  static std::optional<std::string> LoadText(std::string_view path);
};

}  // namespace vx
