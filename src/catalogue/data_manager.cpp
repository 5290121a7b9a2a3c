#include "catalogue/data_manager.h"

#include <memory>
#include <string>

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

// Every saved file carries the declaration version 1.0, encoding utf-8, whatever it had before.
void SetDeclaration(pugi::xml_document& doc) {
  for (pugi::xml_node node = doc.first_child(); node;) {
    pugi::xml_node next = node.next_sibling();
    if (node.type() == pugi::node_declaration) doc.remove_child(node);
    node = next;
  }
  pugi::xml_node decl = doc.prepend_child(pugi::node_declaration);
  decl.append_attribute("version").set_value("1.0");
  decl.append_attribute("encoding").set_value("utf-8");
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

  pugi::xml_document doc;
  bool loaded = false;
  if (FileSystem::Exists(path)) {
    std::optional<std::string> text = FileSystem::ReadText(path);
    if (!text) {
      Log::Warning("scores: could not read " + path.string() + "; " + level.ToString() + " not saved");
      return false;
    }
    std::string error;
    loaded = ParseXmlText(doc, *text, error);
    if (!loaded) {
      // Keep the player's other results of this episode where they can be recovered, and start
      // a fresh file rather than failing every save from now on.
      if (!FileSystem::SetAside(path, "scores: unparseable score file (" + error + ")")) {
        Log::Warning("scores: " + level.ToString() + " not saved, to keep " + path.string());
        return false;
      }
    }
  }
  if (!loaded) StartScoreDocument(doc);
  SetDeclaration(doc);

  pugi::xml_node root = doc.document_element();
  pugi::xml_node element = root.child(name.c_str());
  if (!element) element = root.append_child(name.c_str());
  SetIntAttribute(element, "Stars", level.Stars());
  SetIntAttribute(element, "Score", level.Score());
  SetIntAttribute(element, "Tries", level.Tries());
  SetIntAttribute(element, "Hits", level.Hits());

  StringWriter writer;
  doc.save(writer, "  ", pugi::format_indent, pugi::encoding_utf8);
  if (!FileSystem::WriteTextAtomic(path, writer.text)) {
    Log::Warning("scores: could not write " + path.string() + "; " + level.ToString() + " not saved");
    return false;
  }
  if (saveToCloud && progress_server_ != nullptr) progress_server_->SaveLevelScore(level);
  return true;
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
  if (!ParseXmlText(doc, *text, error)) {
    FileSystem::SetAside(path, "scores: unparseable score file (" + error + ")");
    return false;
  }
  pugi::xml_node root = doc.document_element();
  for (LevelItem* level : episode.Levels()) {
    std::string name = "Level" + std::to_string(level->Number());
    pugi::xml_node element = root.child(name.c_str());
    if (!element) break;  // later levels are not read, even when the file holds them
    if (!level->ParseScore(element))
      Log::Warning("scores: " + path.string() + ": " + name +
                   " has a missing or malformed result; kept the values read before it");
  }
  return true;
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
