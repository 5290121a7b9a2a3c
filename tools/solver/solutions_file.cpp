/*
 * Keeps the stored wins in memory as one JSON object keyed by the level number as text. An entry
 * is either a plain list of shots or an object whose "seeds" maps each seed to its list, and the
 * readers tell the two apart by type. Load fills the object, Set replaces an entry whole, and
 * nothing reaches the disk until Save. ToJson and FromJson fix the form of a single shot for both
 * directions.
 */
#include "solver/solutions_file.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

namespace vx::solver {

namespace {
// All or nothing: one malformed shot drops the whole list, because later shots count on the table
// the earlier ones left. An empty list is no win.
std::optional<std::vector<Shot>> ListOf(const nlohmann::json& list) {
  if (!list.is_array() || list.empty()) return std::nullopt;
  std::vector<Shot> out;
  for (const nlohmann::json& s : list) {
    std::optional<Shot> shot = SolutionsFile::FromJson(s);
    if (!shot) return std::nullopt;
    out.push_back(*shot);
  }
  return out;
}
nlohmann::json JsonOf(const std::vector<Shot>& shots) {
  nlohmann::json list = nlohmann::json::array();
  for (const Shot& s : shots) list.push_back(SolutionsFile::ToJson(s));
  return list;
}
}  // namespace

bool SolutionsFile::Load(const std::filesystem::path& path, std::string& error) {
  // Cleared first, so a failed load leaves an empty object rather than the former levels.
  doc_ = nlohmann::json::object();
  std::ifstream in(path);
  if (!in) return true;
  std::stringstream text;
  text << in.rdbuf();
  // With exceptions off, a syntax error comes back as a discarded value, tested below.
  nlohmann::json doc = nlohmann::json::parse(text.str(), nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    error = path.string() + " is not a JSON object";
    return false;
  }
  doc_ = std::move(doc);
  return true;
}

std::optional<std::vector<Shot>> SolutionsFile::Shots(int level, std::optional<std::uint32_t> seed) const {
  const std::string key = std::to_string(level);
  if (!doc_.contains(key)) return std::nullopt;
  const nlohmann::json& entry = doc_[key];
  if (entry.is_object()) {
    // A level stored per seed gives nothing without a seed; a plain list, further down, ignores
    // the seed.
    if (!seed || !entry.contains("seeds") || !entry["seeds"].is_object()) return std::nullopt;
    const std::string s = std::to_string(*seed);
    return entry["seeds"].contains(s) ? ListOf(entry["seeds"][s]) : std::nullopt;
  }
  return ListOf(entry);
}

std::vector<std::uint32_t> SolutionsFile::Seeds(int level) const {
  std::vector<std::uint32_t> out;
  const std::string key = std::to_string(level);
  if (!doc_.contains(key) || !doc_[key].is_object() || !doc_[key].contains("seeds")) return out;
  for (const auto& [seed, shots] : doc_[key]["seeds"].items()) out.push_back(static_cast<std::uint32_t>(std::stoul(seed)));
  // The keys come in text order, "10" before "9"; sorting puts them in number order.
  std::sort(out.begin(), out.end());
  return out;
}

void SolutionsFile::Solved(int level) {
  if (!doc_.contains("unsolved") || !doc_["unsolved"].is_array()) return;
  nlohmann::json& unsolved = doc_["unsolved"];
  unsolved.erase(std::remove(unsolved.begin(), unsolved.end(), nlohmann::json(level)), unsolved.end());
  // An emptied list goes altogether, so its key is not written.
  if (unsolved.empty()) doc_.erase("unsolved");
}

void SolutionsFile::Set(int level, const std::vector<Shot>& shots) {
  doc_[std::to_string(level)] = JsonOf(shots);
  Solved(level);
}

void SolutionsFile::Set(int level, const std::map<std::uint32_t, std::vector<Shot>>& per_seed) {
  nlohmann::json seeds = nlohmann::json::object();
  for (const auto& [seed, shots] : per_seed) seeds[std::to_string(seed)] = JsonOf(shots);
  // Seeds missing from `per_seed` are lost, as the old entry is not merged.
  doc_[std::to_string(level)] = nlohmann::json{{"seeds", seeds}};
  Solved(level);
}

bool SolutionsFile::Save(const std::filesystem::path& path) const {
  std::vector<std::pair<int, std::string>> lines;
  // Sorting by number puts level 9 before 10, and 1000 puts "unsolved" after the levels below
  // that. dump() without an indent keeps each entry on one line.
  for (const auto& [k, v] : doc_.items())
    lines.push_back({k == "unsolved" ? 1000 : std::atoi(k.c_str()), "\"" + k + "\": " + v.dump()});
  std::sort(lines.begin(), lines.end());
  std::string text = "{\n";
  for (size_t i = 0; i < lines.size(); ++i) text += lines[i].second + (i + 1 < lines.size() ? ",\n" : "\n");
  text += "}\n";
  const std::filesystem::path tmp = path.string() + ".tmp";
  {
    // The inner scope closes the stream before the rename, and a failed write returns while the
    // old file is still whole.
    std::ofstream out(tmp, std::ios::trunc);
    if (!(out << text) || !out.flush()) return false;
  }
  std::error_code ec;
  std::filesystem::rename(tmp, path, ec);
  return !ec;
}

nlohmann::json SolutionsFile::ToJson(const Shot& s) {
  // Rounded as a double so the text stays short: 1.2345f widened as it is would be written with
  // its float error, 1.2345000505...
  auto r4 = [](float v) { return std::round(static_cast<double>(v) * 1e4) / 1e4; };
  return nlohmann::json::array({std::string(ToString(s.color)), s.direct ? "direct" : "swipe", r4(s.x), r4(s.z),
                                r4(s.force), s.step});
}

std::optional<Shot> SolutionsFile::FromJson(const nlohmann::json& s) {
  // Types are checked before get(), which throws on a mismatch; a step written as 120.0 is
  // refused, being no integer.
  if (!s.is_array() || s.size() != 6 || !s[0].is_string() || !s[1].is_string() || !s[2].is_number() ||
      !s[3].is_number() || !s[4].is_number() || !s[5].is_number_integer())
    return std::nullopt;
  const std::optional<ColorEnum> color = ParseColor(s[0].get<std::string>());
  const std::string kind = s[1].get<std::string>();
  if (!color || (kind != "swipe" && kind != "direct")) return std::nullopt;
  Shot shot;
  shot.color = *color;
  shot.direct = kind == "direct";
  shot.x = s[2].get<float>();
  shot.z = s[3].get<float>();
  shot.force = s[4].get<float>();
  shot.step = s[5].get<int>();
  return shot;
}

}  // namespace vx::solver
