// README.md and docs/*.md name files of the repository and commands of the console; each must
// exist, so a file moved or a command renamed fails here until the docs follow. What counts as a
// name is written at the top of doc_mentions.cpp; each kind is looked up this way:
// - repository paths from the repository's root; "<...>" and "{...}" stand for any part of a name,
//   and so does a file name of one letter, the stand-in of the include form ("server/<room>/x.h"):
//   the pattern needs at least one such file ("assets/Prefabs/Levels/Level{N}.json"); "*" as in a
//   shell;
// - resource paths under assets/, with any extension (a sprite's SVG source counts);
// - include paths under src/, src/platform/ or server/, with any extension when none is written;
// - source files named alone: a file of that name in any folder;
// - commands: registered in the console of the game as the program builds it (GameRegistry).
// Names given as places the program looks, with nothing shipped there, are listed below.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/app_options.h"
#include "app/game_registry.h"
#include "docs/doc_mentions.h"
#include "docs/repo_files.h"
#include "flow/settings.h"
#include "platform/console/console.h"
#include "platform/console/console_context.h"
#include "platform/core/resources.h"
#include "play/table_seed.h"
#include "support/engine_fixture.h"

namespace vx::test {
namespace {

using Kind = DocMentions::Kind;

const std::filesystem::path kSource = VENDRIX_SOURCE_DIR;
// Where include paths start.
constexpr const char* kSourceBases[] = {"src/", "src/platform/", "server/"};

// Named by the docs as places the program searches, where nothing ships.
const std::set<std::string> kPlacesLookedIn = {
    "assets/Fonts/NAME.ttf",  // the font lookup's first place; the fonts come from Debian's folder
};

struct Page {
  std::string name;  // relative to the repository, as a failure reports it
  std::string text;
};

std::vector<Page> Pages() {
  std::vector<std::string> names = {"README.md"};
  for (const auto& e : std::filesystem::directory_iterator(kSource / "docs"))
    if (e.path().extension() == ".md") names.push_back("docs/" + e.path().filename().string());
  std::sort(names.begin(), names.end());
  std::vector<Page> pages;
  for (const std::string& name : names) {
    std::ifstream in(kSource / name);
    std::stringstream text;
    text << in.rdbuf();
    pages.push_back({name, text.str()});
  }
  return pages;
}

std::string Placeholders(std::string text) {
  for (auto [open, close] : {std::pair{'<', '>'}, std::pair{'{', '}'}})
    for (size_t at = text.find(open); at != std::string::npos; at = text.find(open, at + 1)) {
      const size_t end = text.find(close, at);
      if (end == std::string::npos) break;
      text.replace(at, end - at + 1, "*");
    }
  // "x.h": a stand-in file name.
  const size_t name = text.rfind('/') == std::string::npos ? 0 : text.rfind('/') + 1;
  if (text.size() > name + 1 && std::isalpha(static_cast<unsigned char>(text[name])) && text[name + 1] == '.')
    text.replace(name, 1, "*");
  return text;
}

bool HasExtension(const std::string& path) {
  const size_t name = path.rfind('/') == std::string::npos ? 0 : path.rfind('/') + 1;
  return path.find('.', name) != std::string::npos;
}

std::vector<std::string> SourceFolders(const RepoFiles& files) {
  std::vector<std::string> folders;
  for (const char* base : kSourceBases)
    for (std::string& f : files.FoldersIn(base)) folders.push_back(std::move(f));
  return folders;
}

// Whether the named file exists, looked up as its kind asks.
bool Found(const RepoFiles& files, const DocMentions::Mention& m) {
  const std::string pattern = Placeholders(m.text);
  auto with_any_extension = [&](const std::string& p) {
    return files.Exists(p) || (!p.ends_with('/') && !HasExtension(p) && files.Exists(p + ".*"));
  };
  switch (m.kind) {
    case Kind::RepositoryPath: return files.Exists(pattern);
    case Kind::ResourcePath: return with_any_extension("assets/" + pattern);
    case Kind::SourcePath:
      return std::any_of(std::begin(kSourceBases), std::end(kSourceBases),
                         [&](const char* base) { return with_any_extension(base + pattern); });
    case Kind::FileName: return files.HasFileNamed(pattern);
    case Kind::Command: return true;
  }
  return true;
}

TEST(DocsNames, EveryFileTheDocsNameExists) {
  const RepoFiles files(kSource);
  const std::vector<std::string> folders = SourceFolders(files);
  ASSERT_FALSE(folders.empty());
  std::vector<std::string> missing;
  int checked = 0;
  for (const Page& page : Pages())
    for (const DocMentions::Mention& m : DocMentions::Find(page.text, folders)) {
      if (m.kind == Kind::Command || kPlacesLookedIn.count(m.text)) continue;
      ++checked;
      if (!Found(files, m)) missing.push_back(page.name + ":" + std::to_string(m.line) + ": " + m.text);
    }
  EXPECT_GT(checked, 300) << "the docs name far more files than were found: the rules miss them";
  std::string list;
  for (const std::string& m : missing) list += "\n  " + m;
  EXPECT_TRUE(missing.empty()) << "named in the docs but not in the repository:" << list;
}

class DocsCommandsTest : public EngineFixture {
 protected:
  DocsCommandsTest() : context_{engine, console_, [this](int n) { Frames(n); }} {
    Resources::ResetRoot();  // the shipped assets: their settings
    GameRegistry::Register(engine, context_, AppOptions{});  // every command the game has
  }
  ~DocsCommandsTest() override {
    TableSeed::SetFixed(std::nullopt);
    Settings::ResetForTesting();
  }
  Console console_;
  ConsoleContext context_;
};

TEST_F(DocsCommandsTest, EveryConsoleCommandTheDocsNameIsRegistered) {
  const std::vector<std::string> folders = SourceFolders(RepoFiles(kSource));
  std::set<std::string> named;
  std::vector<std::string> unknown;
  for (const Page& page : Pages())
    for (const DocMentions::Mention& m : DocMentions::Find(page.text, folders)) {
      if (m.kind != Kind::Command) continue;
      named.insert(m.text);
#ifndef VENDRIX_HAS_SDL
      if (m.text == "screenshot") continue;  // the desktop device's command, not in this build
#endif
      if (!console_.Has(m.text)) unknown.push_back(page.name + ":" + std::to_string(m.line) + ": " + m.text);
    }
  EXPECT_GE(named.size(), 35u) << "the console has 38 commands, all in docs/console.md: the rules miss them";
  std::string list;
  for (const std::string& u : unknown) list += "\n  " + u;
  EXPECT_TRUE(unknown.empty()) << "named as console commands in the docs but not registered:" << list;
}

TEST(DocsNames, RulesTakeRepositoryNamesAndCommandsAndLeaveBuildAndDataFoldersAlone) {
  using M = std::vector<std::pair<Kind, std::string>>;
  struct Case {
    const char* markdown;
    M names;
  } cases[] = {
      {"See `src/play/hole_ai.h`, then tools/level_tables.py. And `.ci/run`:",
       {{Kind::RepositoryPath, "src/play/hole_ai.h"}, {Kind::RepositoryPath, "tools/level_tables.py"},
        {Kind::RepositoryPath, ".ci/run"}}},
      {"`build/tests/play/x`, `$XDG_DATA_HOME/vendrix/Replays/`, `<build>/generated-assets/`, "
       "share/vendrix/assets, http://host/docs/a.md, `tools/...`",
       {}},
      {"`tests/platform/<module>/` and `assets/Files/Levels_W{w}_E{e}.xml`",
       {{Kind::RepositoryPath, "tests/platform/<module>/"}, {Kind::RepositoryPath, "assets/Files/Levels_W{w}_E{e}.xml"}}},
      {"material \"Materials/Wall\" on `Textures/Wall`; the \"Prefabs/UI/HUD\".",
       {{Kind::ResourcePath, "Materials/Wall"}, {Kind::ResourcePath, "Prefabs/UI/HUD"}}},
      {"`play/hole_ai.h`, `core/utf8`, `motion/`, `graph/oauth`, `console.h`, `store.*`, `Scores.xml`",
       {{Kind::SourcePath, "play/hole_ai.h"}, {Kind::SourcePath, "core/utf8"}, {Kind::SourcePath, "motion/"},
        {Kind::FileName, "console.h"}, {Kind::FileName, "store.*"}}},
      {"## Console\n\n| `tap PATH`, `back` (a `left` key) | `path` |\n- `state`: `scene`,\n  `sent` {x}\n\n`seed N` sets",
       {{Kind::Command, "tap"}, {Kind::Command, "back"}, {Kind::Command, "state"}, {Kind::Command, "seed"}}},
      {"The console's `coins N` and `unlock`, `seed N` on the console, the console's `--seed N`, `play_state`",
       {{Kind::Command, "coins"}, {Kind::Command, "unlock"}, {Kind::Command, "seed"}}},
      {"## Playing from the console\n\n```\nadvance 8   # to the menu\n# a note\nplay\n```\n```sh\nscripts/play\n```",
       {{Kind::Command, "advance"}, {Kind::Command, "play"}, {Kind::RepositoryPath, "scripts/play"}}},
      {"## Other\n\n| `tap PATH` | x |\n\n`advance` runs", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.markdown);
    M found;
    for (const auto& m : DocMentions::Find(c.markdown, {"play", "core", "motion"})) found.emplace_back(m.kind, m.text);
    EXPECT_EQ(found, c.names);
  }
}

TEST(DocsNames, PatternsMatchAnyPartOfANameAndAnyFolders) {
  struct Case {
    const char* pattern;
    const char* path;
    bool matches;
  } cases[] = {
      {"src/play/hole_ai.h", "src/play/hole_ai.h", true},  {"src/play/", "src/play/", true},
      {"src/play/", "src/play", false},                      {"src/play", "src/play/", true},
      {"src/play/*.h", "src/play/hole_ai.h", true},          {"src/*.h", "src/play/hole_ai.h", false},
      {"assets/**/*.svg", "assets/Sprites/UI/Lock.svg", true}, {"assets/**/*.svg", "assets/Lock.svg", true},
      {"tools/solver/table_sim.*", "tools/solver/table_sim.cpp", true}, {"Level*.json", "Level12.json", true},
  };
  for (const Case& c : cases) EXPECT_EQ(RepoFiles::Matches(c.pattern, c.path), c.matches) << c.pattern << " " << c.path;
  // Placeholders as the docs write them.
  EXPECT_EQ(Placeholders("assets/Prefabs/Levels/Level{N}.json"), "assets/Prefabs/Levels/Level*.json");
  EXPECT_EQ(Placeholders("server/<room>/x.h"), "server/*/*.h");
  EXPECT_EQ(Placeholders("docs/level-format.md"), "docs/level-format.md");
  EXPECT_EQ(Placeholders("tests/platform/<module>/"), "tests/platform/*/");
}

}  // namespace
}  // namespace vx::test
