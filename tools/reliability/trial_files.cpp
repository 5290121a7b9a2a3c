/*
 * File helpers for the reliability tools: listing a folder tree, reading and writing whole files,
 * and extracting level scores from XML. Failures come back as empty, nullopt, false or zero
 * scores.
 */
#include "reliability/trial_files.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include <pugixml.hpp>

namespace vx::tools {
namespace fs = std::filesystem;

std::vector<fs::path> FilesUnder(const fs::path& root) {
  std::vector<fs::path> out;
  std::error_code ec;
  // A root that can't be opened gives an empty list, and an error while advancing ends the walk
  // with what was found so far.
  for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec))
    if (it->is_regular_file()) out.push_back(fs::relative(it->path(), root));
  // Directory order is unspecified; sorting makes two listings comparable.
  std::sort(out.begin(), out.end());
  return out;
}

std::optional<std::string> ReadFile(const fs::path& path) {
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

bool WriteFile(const fs::path& path, const std::string& text) {
  std::error_code ec;
  if (path.has_parent_path()) fs::create_directories(path.parent_path(), ec);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  return static_cast<bool>(out);
}

std::vector<int> ScoresOfFile(const std::string& text, int levels) {
  // One extra slot lets level n sit at index n; index 0 stays 0.
  std::vector<int> scores(static_cast<size_t>(levels) + 1, 0);
  pugi::xml_document doc;
  if (!doc.load_buffer(text.data(), text.size())) return scores;
  for (int n = 1; n <= levels; ++n) {
    pugi::xml_node element = doc.document_element().child(("Level" + std::to_string(n)).c_str());
    if (element) scores[static_cast<size_t>(n)] = element.attribute("Score").as_int();
  }
  return scores;
}

}  // namespace vx::tools
