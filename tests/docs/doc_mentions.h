#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace vx::test {

/// The names of repository files and of console commands that one Markdown page gives, found by
/// the rules written out at the top of doc_mentions.cpp.
class DocMentions {
 public:
  enum class Kind {
    RepositoryPath,  ///< from the repository's root: `src/...`, tools/..., `.ci/run`
    ResourcePath,    ///< a resource under assets/, without its extension: "Prefabs/UI/HUD"
    SourcePath,      ///< an include path under src/, src/platform/ or server/: `play/hole_ai.h`
    FileName,        ///< a source file named alone: `console.h`, `server_settings.*`
    Command,         ///< a console command: `tap PATH` gives "tap"
  };
  struct Mention {
    Kind kind;
    int line;  ///< from 1
    std::string text;
  };

  /// Everything one page names; `source_folders` are the folders an include path may start with
  /// (the folders of src/, src/platform/ and server/).
  static std::vector<Mention> Find(std::string_view markdown, const std::vector<std::string>& source_folders);
};

}  // namespace vx::test
