/*
 * Turns one level's XML element into a LevelInfo, reading and parsing the episode's file again on
 * each load. Failures inside LoadLevelInfo only log and answer false; GetLevelInfo is where a
 * failed load also reaches the critical-error handler, which all callers share.
 */
#include "catalogue/data_controller.h"

#include <memory>

#include <pugixml.hpp>

#include "catalogue/level_item.h"
#include "catalogue/text_parsing.h"
#include "platform/core/log.h"
#include "platform/core/resources.h"

namespace vx {
namespace {
std::unique_ptr<DataController> g_instance;
// Kept outside the instance, so it can be set before first use and ResetForTesting has to clear it
// separately.
DataController::CriticalErrorHandler g_critical_error;
}  // namespace

DataController& DataController::Instance() {
  if (!g_instance) g_instance.reset(new DataController());
  return *g_instance;
}

void DataController::ResetForTesting() {
  g_instance.reset();
  g_critical_error = nullptr;
}

void DataController::SetCriticalErrorHandler(CriticalErrorHandler handler) { g_critical_error = std::move(handler); }

void DataController::ReportCriticalError(const vx::LevelItem& level) {
  if (g_critical_error) g_critical_error(level);
}

std::string DataController::ResourcePath(int world, int episode) {
  return "Files/Levels_W" + std::to_string(world) + "_E" + std::to_string(episode);
}

LevelInfo DataController::GetLevelInfo(const vx::LevelItem& level) {
  LevelInfo info;
  if (!info.Load(level)) {
    Log::Error("Error loading level " + level.Title());
    if (g_critical_error) g_critical_error(level);
  }
  // The result looks the same after a failure, so a caller learns of one only through the handler.
  return info;
}

bool DataController::LoadLevelInfo(LevelInfo& info) {
  if (info.LevelItem == nullptr) {
    Log::Warning("level definitions: no level to load");
    return false;
  }
  std::string path = ResourcePath(info.World(), info.Episode());
  std::string name = "Level" + std::to_string(info.Level());
  // Only a missing file leads to the fallback, and path and name change together: world 2, episode
  // 5, level 7 then reads Level1 of Files/Levels_W1_E1. A file that exists but lacks the level's
  // element fails further down instead.
  if (!Resources::Locate(path)) {
    // An episode without its own file plays with the game's first level definition.
    Log::Info("level definitions: no " + path + "; " + info.LevelItem->ToString() +
              " uses the definition of world 1, episode 1, level 1");
    path = ResourcePath(1, 1);
    name = "Level1";
  }
  std::optional<std::string> text = Resources::LoadText(path);
  if (!text) return false;

  std::string where = "level definitions: " + path + ", " + name;
  pugi::xml_document doc;
  std::string error;
  if (!ParseXmlText(doc, *text, error)) {
    Log::Warning("level definitions: " + path + " is not XML: " + error);
    return false;
  }
  pugi::xml_node element = doc.document_element().child(name.c_str());
  if (!element) {
    Log::Warning(where + " is missing");
    return false;
  }

  pugi::xml_attribute mode_attribute = element.attribute("LevelMode");
  std::optional<LevelModeEnum> mode;
  if (mode_attribute) mode = LevelInfo::ParseLevelMode(mode_attribute.value());
  if (!mode) {
    // An absent attribute's value() is an empty string in pugixml, never null, so this message can
    // be built either way.
    Log::Warning(where + ": missing or unknown \"LevelMode\" (\"" + mode_attribute.value() + "\")");
    return false;
  }
  info.LevelMode = *mode;

  std::optional<int32_t> time = ReadIntAttribute(element, "Time");
  if (!time) {
    Log::Warning(where + ": missing or non-integer \"Time\" (\"" + element.attribute("Time").value() + "\")");
    return false;
  }
  // Reached only with a valid mode; a bad Time returns above with LevelMode already replaced but
  // Time and SceneName untouched.
  info.Time = *time;

  // No SceneName attribute means no scene name at all, not the default.
  info.SceneName = element.attribute("SceneName").value();
  return true;
}

}  // namespace vx
