#include "catalogue/data_manager.h"

#include <algorithm>
#include <cstdio>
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

// The check of a result: FNV-1a over the element's name and its four values, as eight hex digits.
// A changed digit, or values moved to another level's element, no longer match it.
constexpr const char* kCheckName = "Check";

std::string ResultCheck(std::string_view name, int32_t stars, int32_t score, int32_t tries, int32_t hits) {
  std::string text = std::string(name) + ":" + std::to_string(stars) + ":" + std::to_string(score) + ":" +
                     std::to_string(tries) + ":" + std::to_string(hits);
  std::uint32_t h = 2166136261u;
  for (unsigned char c : text) h = (h ^ c) * 16777619u;
  char buf[9];
  std::snprintf(buf, sizeof buf, "%08x", h);
  return buf;
}

// How far a result element can be trusted.
enum class Quality {
  Verified,  // four values and a check that matches them
  Plain,     // four values and no check (written before files carried one)
  Doubtful,  // a check that does not match, or values that cannot all be read
};

Quality QualityOf(const pugi::xml_node& element) {
  std::optional<int32_t> v[4];
  for (int i = 0; i < 4; ++i) v[i] = ReadIntAttribute(element, kResultNames[i]);
  pugi::xml_attribute check = element.attribute(kCheckName);
  if (!v[0] || !v[1] || !v[2] || !v[3]) return Quality::Doubtful;
  if (!check) return Quality::Plain;
  return ResultCheck(element.name(), *v[0], *v[1], *v[2], *v[3]) == check.value() ? Quality::Verified
                                                                                 : Quality::Doubtful;
}

void SetResult(pugi::xml_node element, int32_t stars, int32_t score, int32_t tries, int32_t hits) {
  SetIntAttribute(element, "Stars", stars);
  SetIntAttribute(element, "Score", score);
  SetIntAttribute(element, "Tries", tries);
  SetIntAttribute(element, "Hits", hits);
  pugi::xml_attribute check = element.attribute(kCheckName);
  if (!check) check = element.append_attribute(kCheckName);
  check.set_value(ResultCheck(element.name(), stars, score, tries, hits).c_str());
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

// The value of `name="..."` inside one element's text, found by its name alone, so that a damaged
// attribute next to it (a quote or an equals sign gone) costs only that attribute.
std::optional<std::string> FindAttribute(std::string_view element, std::string_view name) {
  for (size_t at = element.find(name); at != std::string_view::npos; at = element.find(name, at + 1)) {
    if (at > 0 && IsNameChar(element[at - 1])) continue;  // "XStars" is not "Stars"
    size_t q = at + name.size();
    if (q + 1 >= element.size() || element[q] != '=' || (element[q + 1] != '"' && element[q + 1] != '\'')) continue;
    size_t end = element.find(element[q + 1], q + 2);
    if (end == std::string_view::npos || end - q - 2 > 32) continue;
    return std::string(element.substr(q + 2, end - q - 2));
  }
  return std::nullopt;
}

// The results that can still be read from text that is not XML (cut short, bytes damaged): every
// "<Level{n} ...>" element, the first of each name, with each of its values that still reads. One
// pass, bounded work per element. Answers how many held a value; `doc` is a fresh score document
// holding them.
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
    // The element's text runs to the next tag; an element cut short has no more than that.
    size_t end = std::min(text.find('<', q), q + 512);
    std::string_view body = text.substr(q, std::min(end, text.size()) - q);
    pugi::xml_node element = root.append_child(name.c_str());
    bool any = false;
    for (const char* attribute : kResultNames) {
      std::optional<std::string> value = FindAttribute(body, attribute);
      if (!value || !ParseInt32(*value)) continue;
      element.append_attribute(attribute).set_value(value->c_str());
      any = true;
    }
    if (std::optional<std::string> check = FindAttribute(body, kCheckName))
      element.append_attribute(kCheckName).set_value(check->c_str());
    if (any)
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

// A score file after reading, with the repairs made in memory (see docs/catalogue.md).
struct ScoreDocument {
  enum class State { Missing, Unreadable, Read };
  State state = State::Missing;
  pugi::xml_document doc;
  bool repaired = false;        // something was mended: the file is to be written again
  bool set_aside = false;       // the file itself was no XML: kept aside before it is written
  bool refused = false;         // something that is no file stood in its place (set aside)
  std::vector<int> doubtful;    // levels whose values no check confirms and no copy could restore
  int readable = 0;             // result elements that held a value
  bool parsed = false;          // the file or its copy was XML
  std::string why;              // for the log: the parse error or the read's refusal
};

fs::path CopyOf(const fs::path& path) {
  fs::path copy = path;
  copy += ".bak";
  return copy;
}

// One side of a score file (the file or its copy) as a document; a text that is no XML gives what
// can still be read of it.
struct ScoreSide {
  bool present = false, parsed = false, foreign = false, unreadable = false;
  pugi::xml_document doc;
  std::string error;
  int salvaged = 0;
};

void ReadSide(const fs::path& path, std::string_view what, ScoreSide& side) {
  FileRead read = FileSystem::ReadPlayerFile(path, FileSystem::kMaxSmallFile, what);
  side.foreign = read.IsForeign();
  side.unreadable = read.refusal == FileRead::Refusal::Unreadable;
  if (side.unreadable) side.error = read.why;
  if (!read.bytes) return;
  side.present = true;
  side.parsed = ParseXmlText(side.doc, *read.bytes, side.error);
  if (!side.parsed) side.salvaged = SalvageScores(*read.bytes, side.doc);
}

// The first element of `name` in `root` whose values can be trusted (Verified or Plain), with the
// damaged ones before it; null when there is none.
pugi::xml_node FirstTrusted(pugi::xml_node root, const char* name, std::vector<pugi::xml_node>* damaged) {
  for (pugi::xml_node e = root.child(name); e; e = e.next_sibling(name)) {
    if (QualityOf(e) != Quality::Doubtful) return e;
    if (damaged != nullptr) damaged->push_back(e);
  }
  return {};
}

void ReadScoreDocument(const fs::path& path, ScoreDocument& out) {
  ScoreSide main, copy;
  ReadSide(path, "scores", main);
  out.refused = main.foreign;
  if (main.unreadable) {
    // An I/O fault is no damage: nothing is set aside or written over, the operation fails.
    out.state = ScoreDocument::State::Unreadable;
    out.why = main.error;
    return;
  }
  ReadSide(CopyOf(path), "scores copy", copy);
  if (!main.present && !copy.present) {
    out.repaired = out.refused;
    return;
  }
  out.state = ScoreDocument::State::Read;
  out.parsed = main.parsed || copy.parsed;
  if (!main.parsed) out.why = main.present ? main.error : "the file is missing";
  if (main.present && !main.parsed) {
    out.set_aside = true;
    out.repaired = true;
    Log::Warning("scores: " + path.string() + " is not a readable score file (" + main.error + "); " +
                 std::to_string(main.salvaged) + " results could still be read" +
                 (copy.parsed ? ", the others are taken from its copy" : ""));
  } else if (!main.present) {
    out.repaired = true;
    Log::Warning("scores: " + path.string() + " is missing; restored from its copy");
  }
  // The document to keep: the file's own (its other elements and attributes stay), else the copy's.
  const bool use_main = main.parsed || !copy.parsed;
  out.doc.reset(use_main && main.present ? main.doc : copy.doc);
  pugi::xml_node root = out.doc.document_element();
  pugi::xml_node other = (use_main && main.present ? copy.doc : main.doc).document_element();
  out.readable = main.parsed ? 0 : main.salvaged;
  for (int n = 1; n <= 99; ++n) {
    const std::string name = "Level" + std::to_string(n);
    if (!root.child(name.c_str()) && !other.child(name.c_str())) continue;
    std::vector<pugi::xml_node> damaged;
    pugi::xml_node trusted = FirstTrusted(root, name.c_str(), &damaged);
    if (damaged.empty() && (trusted || !other.child(name.c_str()) || root.child(name.c_str()))) {
      ++out.readable;
      continue;
    }
    // The damaged elements are kept under a name nothing reads; the level gets a fresh element
    // with the best values there are: the trusted one further on, the copy's, or what still reads.
    pugi::xml_node source = trusted ? trusted : FirstTrusted(other, name.c_str(), nullptr);
    bool restored = static_cast<bool>(source) && !trusted;
    if (!source) source = damaged.empty() ? other.child(name.c_str()) : damaged.front();
    int32_t v[4];
    for (int i = 0; i < 4; ++i) v[i] = ReadIntAttribute(source, kResultNames[i]).value_or(0);
    const bool doubtful = QualityOf(source) == Quality::Doubtful;
    for (pugi::xml_node e : damaged) KeepUnread(e);
    if (!trusted) {
      pugi::xml_node fresh = root.append_child(name.c_str());
      SetResult(fresh, v[0], v[1], v[2], v[3]);
    }
    out.repaired = true;
    ++out.readable;
    if (doubtful) out.doubtful.push_back(n);
    Log::Warning("scores: " + path.string() + ": " + name +
                 (restored   ? " was damaged; restored from the copy"
                  : doubtful ? " was damaged and no copy confirms it; kept the values that still read"
                             : " was damaged; the next element of the name is taken") +
                 (damaged.empty() ? "" : ", the damaged element kept as " + std::string(kUnreadPrefix) + name));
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
    out.repaired = true;
  }
}

// Writes the file and then its copy (the copy only ever follows a good file).
bool WriteScoreFiles(const fs::path& path, const pugi::xml_document& doc) {
  const std::string text = ScoreText(doc);
  if (!FileSystem::WriteTextAtomic(path, text)) return false;
  if (!FileSystem::WriteTextAtomic(CopyOf(path), text))
    Log::Warning("scores: the copy " + CopyOf(path).string() + " could not be written");
  return true;
}

// A document that was mended is told once; a file that was no XML is kept aside before anything is
// written where it stood. False when it could not be set aside (nothing may be written then).
bool TakeRepair(const fs::path& path, ScoreDocument& file, std::vector<fs::path>& repaired) {
  if (!file.repaired) return true;
  repaired.push_back(path);
  file.repaired = false;
  if (file.set_aside && !FileSystem::SetAside(path, "scores: unparseable score file (" + file.why + ")")) return false;
  file.set_aside = false;
  return true;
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
      if (episode.path().filename().string().starts_with("Episode") && (FileSystem::Exists(episode.path() / "Scores.xml") || FileSystem::Exists(episode.path() / "Scores.xml.bak")))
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

  ScoreDocument file;
  ReadScoreDocument(path, file);
  if (file.state == ScoreDocument::State::Unreadable) {
    Log::Warning("scores: could not read " + path.string() + " (" + file.why + "); " + level.ToString() + " not saved");
    unreadable_.push_back(path);
    return failed();
  }
  if (!TakeRepair(path, file, repaired_)) {
    Log::Warning("scores: " + level.ToString() + " not saved, to keep " + path.string());
    return failed();
  }
  if (file.state == ScoreDocument::State::Missing) StartScoreDocument(file.doc);
  pugi::xml_node root = file.doc.document_element();
  pugi::xml_node element = root.child(name.c_str());
  if (!element) element = root.append_child(name.c_str());
  SetResult(element, level.Stars(), level.Score(), level.Tries(), level.Hits());
  doubtful_.erase({w, e, n});

  if (!WriteScoreFiles(path, file.doc)) {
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

std::vector<fs::path> DataManager::TakeUnreadableFiles() {
  std::vector<fs::path> out;
  out.swap(unreadable_);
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
  ScoreDocument file;
  ReadScoreDocument(path, file);
  if (file.state == ScoreDocument::State::Unreadable) {
    Log::Warning("scores: could not read " + path.string() + " (" + file.why + ")");
    unreadable_.push_back(path);
    return false;
  }
  if (file.repaired && file.state == ScoreDocument::State::Missing) {
    repaired_.push_back(path);  // something that was no file stood there: kept aside, nothing to write
  } else if (file.repaired) {
    // Mended in memory at once; written back so that the next start finds nothing to mend.
    if (TakeRepair(path, file, repaired_) && WriteScoreFiles(path, file.doc))
      Log::Warning("scores: " + path.string() + " was repaired");
    else
      Log::Warning("scores: " + path.string() + " could not be repaired; it is read again at the next start");
  }
  if (file.state == ScoreDocument::State::Missing) return false;
  pugi::xml_node root = file.doc.document_element();
  for (LevelItem* level : episode.Levels()) {
    std::string name = "Level" + std::to_string(level->Number());
    pugi::xml_node element = root.child(name.c_str());
    if (!element) continue;
    int32_t v[4] = {level->Stars(), level->Score(), level->Tries(), level->Hits()};
    for (int i = 0; i < 4; ++i) v[i] = ReadIntAttribute(element, kResultNames[i]).value_or(v[i]);
    level->SetScore(v[1], v[0], v[2], v[3]);
  }
  for (int n : file.doubtful) doubtful_.insert({episode.World(), episode.Number(), n});
  return file.parsed || file.readable > 0;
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
