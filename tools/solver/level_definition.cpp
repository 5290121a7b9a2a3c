/*
 * Finds a level's element in its episode's XML file and copies out its mode and time limit,
 * leaving the struct's defaults where the file or element is missing.
 */
#include "solver/level_definition.h"

#include <fstream>
#include <sstream>

#include <pugixml.hpp>

namespace vx::solver {

LevelDefinition LevelDefinition::Read(const std::filesystem::path& assets, int level) {
  // Level 21 gives episode 2 and element Level1.
  const int episode = (level - 1) / 20 + 1, in_episode = (level - 1) % 20 + 1;
  std::filesystem::path file = assets / "Files" / ("Levels_W1_E" + std::to_string(episode) + ".xml");
  std::string name = "Level" + std::to_string(in_episode);
  if (!std::filesystem::exists(file)) file = assets / "Files" / "Levels_W1_E1.xml", name = "Level1";
  LevelDefinition d;
  pugi::xml_document doc;
  if (!doc.load_file(file.c_str())) return d;
  const pugi::xml_node node = doc.document_element().child(name.c_str());
  if (!node) return d;
  std::string mode = node.attribute("LevelMode").as_string();
  // A blank attribute ends up empty, so the default mode stays.
  mode.erase(0, mode.find_first_not_of(" \t\r\n"));
  mode.erase(mode.find_last_not_of(" \t\r\n") + 1);
  if (!mode.empty()) d.mode = mode;
  d.time = node.attribute("Time").as_int();
  return d;
}

}  // namespace vx::solver
