#include "catalogue/data_manager.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <pugixml.hpp>

#include "catalogue/episode_item.h"
#include "catalogue/level_item.h"
#include "catalogue/progress_server.h"
#include "catalogue/text_parsing.h"
#include "catalogue/world_item.h"
#include "catalogue/worlds_list.h"
#include "platform/core/file_system.h"
#include "platform/core/log.h"
#include "platform/core/resources.h"
#include "platform/services/app_folders.h"

namespace vx {
namespace fs = std::filesystem;
namespace {
std::unique_ptr<DataManager> g_instance;

struct StringWriter : pugi::xml_writer {
  std::string text;
  void write(const void* data, size_t size) override { text.append(static_cast<const char*>(data), size); }
};

void SetIntAttribute(pugi::xml_node& element, const char* name, int32_t value) {
  pugi::xml_attribute attribute = element.attribute(name);
  if (!attribute) attribute = element.append_attribute(name);
  attribute.set_value(value);
}

// A new score document: the declaration, then the root "Levels" with "Ver" 1.
void StartScoreDocument(pugi::xml_document& doc) {
  doc.reset();
  pugi::xml_node root = doc.append_child("Levels");
  root.append_attribute("Ver").set_value(1);
}

constexpr const char* kResultNames[] = {"Stars", "Score", "Tries", "Hits"};
constexpr std::string_view kUnreadPrefix = "Unread";

// n for an element named "Level{n}" (1 to 99, no leading zero); 0 for any other name.
int ScoreElementNumber(std::string_view name) {
  if (!name.starts_with("Level")) return 0;
  name.remove_prefix(5);
  if (name.empty() || name.size() > 2 || name[0] == '0') return 0;
  int n = 0;
  for (char c : name) {
    if (c < '0' || c > '9') return 0;
    n = n * 10 + (c - '0');
  }
  return n;
}

bool HasResultAttributes(const pugi::xml_node& element) {
  for (const char* name : kResultNames)
    if (element.attribute(name)) return true;
  return false;
}

bool IsReadableResult(const pugi::xml_node& element) {
  for (const char* name : kResultNames)
    if (!ReadIntAttribute(element, name)) return false;
  return true;
}

// An element that could not be read is renamed, never written over: its values stay in the file
// for recovery by hand, and no save or read looks at it again.
void KeepUnread(pugi::xml_node element) {
  std::string name = std::string(kUnreadPrefix) + element.name();
  element.set_name(name.c_str());
}

bool IsNameChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' || c == '.';
}

// The results that can still be read from text that is not XML (cut short, bytes damaged): every
// "<Level{n} .../>" element whose four values read, the first of each name. One pass, bounded
// work per element. Answers how many were found; `doc` is a fresh score document holding them.
int SalvageScores(std::string_view text, pugi::xml_document& doc) {
  StartScoreDocument(doc);
  pugi::xml_node root = doc.document_element();
  int found = 0;
  size_t pos = 0;
  while ((pos = text.find("<Level", pos)) != std::string_view::npos) {
    size_t q = pos + 1;
    while (q < text.size() && IsNameChar(text[q])) ++q;
    std::string name(text.substr(pos + 1, q - pos - 1));
    pos = q;
    if (ScoreElementNumber(name) == 0 || root.child(name.c_str())) continue;
    std::vector<std::pair<std::string, std::string>> attributes;
    bool closed = false;
    while (q < text.size() && attributes.size() < 16) {
      while (q < text.size() && (text[q] == ' ' || text[q] == '\t' || text[q] == '\r' || text[q] == '\n')) ++q;
      if (q < text.size() && (text[q] == '/' || text[q] == '>')) {
        closed = true;
        break;
      }
      size_t n0 = q;
      while (q < text.size() && IsNameChar(text[q])) ++q;
      if (q == n0 || q + 1 >= text.size() || text[q] != '=' || (text[q + 1] != '"' && text[q + 1] != '\'')) break;
      char quote = text[q + 1];
      size_t end = text.find(quote, q + 2);
      if (end == std::string_view::npos) break;
      std::string_view value = text.substr(q + 2, end - q - 2);
      if (value.find('<') != std::string_view::npos) break;  // ran into the next element: cut short
      attributes.emplace_back(std::string(text.substr(n0, q - n0)), std::string(value));
      q = end + 1;
    }
    if (!closed) continue;
    pugi::xml_node element = root.append_child(name.c_str());
    for (const auto& [key, value] : attributes)
      if (!element.attribute(key.c_str())) element.append_attribute(key.c_str()).set_value(value.c_str());
    if (IsReadableResult(element))
      ++found;
    else
      root.remove_child(element);
  }
  return found;
}

std::string RawText(const pugi::xml_node& node) {
  StringWriter writer;
  node.print(writer, "", pugi::format_raw, pugi::encoding_utf8);
  return writer.text;
}

// The declaration, the root's start tag, one line per child of the root, the end tag. Children
// are written without indentation inside them, so the size stays linear in the content.
std::string ScoreText(const pugi::xml_document& doc) {
  pugi::xml_node root = doc.document_element();
  pugi::xml_document shell;
  pugi::xml_node start = shell.append_child(root.name());
  for (pugi::xml_attribute a : root.attributes()) start.append_copy(a);
  std::string tag = RawText(start);  // "<Levels Ver="1"/>" or with " />"
  while (!tag.empty() && (tag.back() == '>' || tag.back() == '/' || tag.back() == ' ')) tag.pop_back();
  std::string out = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n" + tag + ">\n";
  for (pugi::xml_node child : root.children()) {
    if (child.type() == pugi::node_pcdata && TrimSpace(child.value()).empty()) continue;
    out += "  " + RawText(child) + "\n";
  }
  out += "</" + std::string(root.name()) + ">\n";
  return out;
}
}  // namespace

DataManager& DataManager::Instance() {
  if (!g_instance) g_instance.reset(new DataManager());
  return *g_instance;
}

void DataManager::ResetForTesting() { g_instance.reset(); }

bool DataManager::LoadWorldsInfo(WorldsList& worlds) {
  std::optional<std::string> text = Resources::LoadText("Files/Worlds");
  if (!text) {
    Log::Error("catalogue: the resource Files/Worlds is missing");
    worlds.Clear();
    return false;
  }
  return LoadWorldsInfoFromText(worlds, *text, "Files/Worlds");
}

bool DataManager::LoadWorldsInfoFromText(WorldsList& worlds, std::string_view text, std::string_view source) {
  pugi::xml_document doc;
  std::string error;
  if (!ParseXmlText(doc, text, error)) {
    Log::Error("catalogue: " + std::string(source) + " is not XML: " + error);
    worlds.Clear();
    return false;
  }
  if (!worlds.Parse(doc.document_element())) {
    Log::Error("catalogue: " + std::string(source) + " could not be read");
    return false;
  }
  // Navigation and first/last lookups need every world to hold episodes and every episode levels.
  std::string fault = worlds.InvariantError();
  if (!fault.empty()) {
    Log::Error("catalogue: " + std::string(source) + " rejected: " + fault);
    worlds.Clear();
    return false;
  }
  return true;
}

bool DataManager::AnyScoreFile() {
  std::error_code ec;
  for (const auto& world : fs::directory_iterator(AppFolders::Data(), ec)) {
    if (!world.path().filename().string().starts_with("World")) continue;
    std::error_code inner;
    for (const auto& episode : fs::directory_iterator(world.path(), inner))
      if (episode.path().filename().string().starts_with("Episode") && FileSystem::Exists(episode.path() / "Scores.xml"))
        return true;
  }
  return false;
}

fs::path DataManager::ScoreFilePath(int32_t world, int32_t episode) {
  fs::path folder = AppFolders::Data() / ("World" + std::to_string(world)) / ("Episode" + std::to_string(episode));
  if (!FileSystem::CreateDirectories(folder)) Log::Warning("scores: could not create " + folder.string());
  return folder / "Scores.xml";
}

bool DataManager::SaveLevelScore(const LevelItem& level, bool saveToCloud) {
  int32_t w = level.World();
  int32_t e = level.Episode();
  int32_t n = level.Number();
  if (w < 1 || e < 1 || n < 1) {
    Log::Warning("scores: " + level.ToString() + " is not a level of the catalogue; not saved");
    return false;
  }
  fs::path path = ScoreFilePath(w, e);
  std::string name = "Level" + std::to_string(n);
  // A failed save is kept with its latest values and written again later (RetryFailedSaves).
  auto failed = [&] {
    Pending& p = pending_[{w, e, n}];
    p = {level.Score(), level.Stars(), level.Tries(), level.Hits(), saveToCloud || p.cloud};
    return false;
  };

  pugi::xml_document doc;
  bool loaded = false;
  if (FileSystem::Exists(path)) {
    std::optional<std::string> text = FileSystem::ReadText(path);
    if (!text) {
      Log::Warning("scores: could not read " + path.string() + "; " + level.ToString() + " not saved");
      return failed();
    }
    std::string error;
    loaded = ParseXmlText(doc, *text, error);
    if (!loaded) {
      // The results that can still be read go into the new file; the damaged one is kept whole
      // beside it for recovery by hand.
      int found = SalvageScores(*text, doc);
      if (!FileSystem::SetAside(path, "scores: unparseable score file (" + error + ")")) {
        Log::Warning("scores: " + level.ToString() + " not saved, to keep " + path.string());
        return failed();
      }
      Log::Warning("scores: " + std::to_string(found) + " results recovered from the damaged " + path.string());
      repaired_.push_back(path);
      loaded = true;
    }
  }
  if (!loaded) StartScoreDocument(doc);

  pugi::xml_node root = doc.document_element();
  // The first readable element of the name is the level's; those before it that cannot be read
  // are kept under another name.
  pugi::xml_node element = root.child(name.c_str());
  while (element && !IsReadableResult(element)) {
    Log::Warning("scores: " + path.string() + ": " + name + " could not be read; kept as " +
                 std::string(kUnreadPrefix) + name);
    KeepUnread(element);
    element = root.child(name.c_str());
  }
  if (!element) element = root.append_child(name.c_str());
  SetIntAttribute(element, "Stars", level.Stars());
  SetIntAttribute(element, "Score", level.Score());
  SetIntAttribute(element, "Tries", level.Tries());
  SetIntAttribute(element, "Hits", level.Hits());

  if (!FileSystem::WriteTextAtomic(path, ScoreText(doc))) {
    Log::Warning("scores: could not write " + path.string() + "; " + level.ToString() + " not saved");
    return failed();
  }
  pending_.erase({w, e, n});
  if (saveToCloud && progress_server_ != nullptr) progress_server_->SaveLevelScore(level);
  return true;
}

size_t DataManager::RetryFailedSaves() {
  auto pending = pending_;  // SaveLevelScore edits the map
  for (const auto& [key, p] : pending) {
    auto [w, e, n] = key;
    if (SaveLevelScore(SimpleLevelItem{w, e, n}, p.score, p.stars, p.tries, p.hits, p.cloud))
      Log::Info("scores: level " + std::to_string(w * 10000 + e * 100 + n) + " saved on a later try");
  }
  return pending_.size();
}

std::vector<fs::path> DataManager::TakeRepairedFiles() {
  std::vector<fs::path> out;
  out.swap(repaired_);
  return out;
}

bool DataManager::SaveLevelScore(const SimpleLevelItem& sli, int32_t score, int32_t stars, int32_t tries,
                                 int32_t hits, bool saveToCloud) {
  auto in_range = [](int32_t n) { return n >= 1 && n <= MenuItemBase::maxChildren; };
  if (!in_range(sli.world) || !in_range(sli.episode) || !in_range(sli.level)) {
    Log::Warning("scores: level " + std::to_string(sli.world) + "-" + std::to_string(sli.episode) + "-" +
                 std::to_string(sli.level) + " is out of range; not saved");
    return false;
  }
  WorldItem world(sli.world);
  EpisodeItem episode(sli.episode, &world);
  LevelItem level(sli.level, &episode);
  level.SetScore(score, stars, tries, hits);
  return SaveLevelScore(level, saveToCloud);
}

bool DataManager::LoadEpisodeScores(EpisodeItem& episode) {
  fs::path path = ScoreFilePath(episode.World(), episode.Number());
  if (!FileSystem::Exists(path)) return false;
  std::optional<std::string> text = FileSystem::ReadText(path);
  if (!text) {
    Log::Warning("scores: could not read " + path.string());
    return false;
  }
  pugi::xml_document doc;
  std::string error;
  bool salvaged = !ParseXmlText(doc, *text, error);
  int found = 0;
  if (salvaged) {
    found = SalvageScores(*text, doc);
    Log::Warning("scores: " + path.string() + " is not a readable score file (" + error + "); " +
                 std::to_string(found) + " results could still be read");
  }
  bool repaired = salvaged;
  pugi::xml_node root = doc.document_element();
  // Every element that can be read counts, wherever it stands and whatever is missing before it.
  for (LevelItem* level : episode.Levels()) {
    std::string name = "Level" + std::to_string(level->Number());
    // The first element of the name that reads counts; those before it are kept unread.
    pugi::xml_node element = root.child(name.c_str());
    bool damaged = false;
    while (element && !level->ParseScore(element)) {
      KeepUnread(element);
      damaged = true;
      element = root.child(name.c_str());
    }
    if (!damaged) continue;
    repaired = true;
    Log::Warning("scores: " + path.string() + ": " + name + " has a missing or malformed result; kept the values "
                 "read before it, and the element as " + std::string(kUnreadPrefix) + name);
    // What was read stays readable at the next start.
    if (!element && (level->Score() != 0 || level->Stars() != 0 || level->Tries() != 0 || level->Hits() != 0)) {
      pugi::xml_node fresh = root.append_child(name.c_str());
      SetIntAttribute(fresh, "Stars", level->Stars());
      SetIntAttribute(fresh, "Score", level->Score());
      SetIntAttribute(fresh, "Tries", level->Tries());
      SetIntAttribute(fresh, "Hits", level->Hits());
    }
  }
  // A result element whose name was damaged ("Levex3"): kept under a name nothing reads.
  for (pugi::xml_node child : root.children()) {
    std::string_view name = child.name();
    if (child.type() != pugi::node_element || ScoreElementNumber(name) != 0 || name.starts_with(kUnreadPrefix) ||
        !HasResultAttributes(child))
      continue;
    Log::Warning("scores: " + path.string() + ": the element " + std::string(name) +
                 " holds a result under a damaged name; kept as " + std::string(kUnreadPrefix) + std::string(name));
    KeepUnread(child);
    repaired = true;
  }
  if (repaired) {
    // The damaged original is kept whole beside the repaired file when it was not XML.
    bool may_write = !salvaged || FileSystem::SetAside(path, "scores: unparseable score file (" + error + ")");
    if (may_write && FileSystem::WriteTextAtomic(path, ScoreText(doc)))
      Log::Warning("scores: " + path.string() + " was repaired");
    else
      Log::Warning("scores: " + path.string() + " could not be repaired; it is read again at the next start");
    repaired_.push_back(path);
  }
  return !salvaged || found > 0;
}

void DataManager::LoadWorldsProgressFromLocalStorage(WorldsList& worlds) {
  worlds.LoadProgressFromLocalStorage();
  worlds.ProcessProgress();
}

void DataManager::SynchroWorldsProgressWithCloud(WorldsList& worlds) {
  worlds.SynchroProgressWithCloud();
  worlds.ProcessProgress();
}

}  // namespace vx
