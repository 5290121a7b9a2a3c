/*
 * Walks a source tree once and answers from the sorted list of its names whether a file or folder
 * exists. A name without "*" is found by binary search; a pattern is tried on the entries, split
 * at "/" and matched name by name. A folder's entry ends with "/", which tells it from a file.
 * Files made after construction are not seen.
 */
#include "docs/repo_files.h"

#include <algorithm>
#include <system_error>

namespace vx::test {
namespace {

// One name against one pattern name, "*" standing for any run of characters.
bool NameMatches(std::string_view pattern, std::string_view name) {
  if (pattern.empty()) return name.empty();
  if (pattern.front() == '*') {
    // Tries each length the "*" could take, from nothing to the whole rest: in "Level*.json" it
    // takes "12" of "Level12.json".
    for (size_t skip = 0; skip <= name.size(); ++skip)
      if (NameMatches(pattern.substr(1), name.substr(skip))) return true;
    return false;
  }
  return !name.empty() && pattern.front() == name.front() && NameMatches(pattern.substr(1), name.substr(1));
}

std::vector<std::string_view> Split(std::string_view path) {
  std::vector<std::string_view> parts;
  // The "<=" gives a path ending in "/" an empty last part, so Matches removes that "/" before
  // splitting; an empty path gives one empty part.
  for (size_t begin = 0; begin <= path.size();) {
    size_t end = std::min(path.find('/', begin), path.size());
    parts.push_back(path.substr(begin, end - begin));
    begin = end + 1;
  }
  return parts;
}

bool PartsMatch(const std::vector<std::string_view>& pattern, size_t p, const std::vector<std::string_view>& path,
                size_t q) {
  if (p == pattern.size()) return q == path.size();
  if (pattern[p] == "**") {
    for (size_t skip = q; skip <= path.size(); ++skip)
      if (PartsMatch(pattern, p + 1, path, skip)) return true;
    return false;
  }
  return q < path.size() && NameMatches(pattern[p], path[q]) && PartsMatch(pattern, p + 1, path, q + 1);
}

}  // namespace

RepoFiles::RepoFiles(std::filesystem::path root) : root_(std::move(root)) {
  namespace fs = std::filesystem;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(root_, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    const std::string rel = fs::relative(it->path(), root_, ec).generic_string();
    const std::string top = rel.substr(0, rel.find('/'));
    // Only the first name under the root counts: "src/build" would stay listed, while a root file
    // whose name begins with "build" is left out.
    if (top.starts_with("build") || top == ".git") {
      if (it->is_directory(ec)) it.disable_recursion_pending();
      continue;
    }
    entries_.push_back(it->is_directory(ec) ? rel + "/" : rel);
  }
  // The binary search in Exists needs this order.
  std::sort(entries_.begin(), entries_.end());
}

bool RepoFiles::Matches(std::string_view pattern, std::string_view path) {
  // A folder is written with its trailing "/", which must be asked for; a plain name takes both.
  const bool want_folder = pattern.ends_with('/'), is_folder = path.ends_with('/');
  if (want_folder && !is_folder) return false;
  if (want_folder) pattern.remove_suffix(1);
  if (is_folder) path.remove_suffix(1);
  return PartsMatch(Split(pattern), 0, Split(path), 0);
}

bool RepoFiles::Exists(std::string_view pattern) const {
  if (pattern.find('*') == std::string_view::npos) {
    const std::string plain(pattern.ends_with('/') ? pattern.substr(0, pattern.size() - 1) : pattern);
    return std::binary_search(entries_.begin(), entries_.end(), plain + "/") ||
           (!pattern.ends_with('/') && std::binary_search(entries_.begin(), entries_.end(), plain));
  }
  return std::any_of(entries_.begin(), entries_.end(), [&](const std::string& e) { return Matches(pattern, e); });
}

bool RepoFiles::HasFileNamed(std::string_view pattern) const {
  return std::any_of(entries_.begin(), entries_.end(), [&](const std::string& e) {
    if (e.ends_with('/')) return false;
    const size_t slash = e.rfind('/');
    return NameMatches(pattern, slash == std::string::npos ? std::string_view(e) : std::string_view(e).substr(slash + 1));
  });
}

std::vector<std::string> RepoFiles::FoldersIn(std::string_view folder) const {
  std::vector<std::string> out;
  // Keeps a folder whose first "/" after the prefix is its last character: for "src/", "src/play/"
  // gives "play" and "src/platform/core/" is passed over. The prefix must come with its "/".
  for (const std::string& e : entries_)
    if (e.ends_with('/') && e.starts_with(folder) && e.size() > folder.size() &&
        e.find('/', folder.size()) == e.size() - 1)
      out.push_back(e.substr(folder.size(), e.size() - folder.size() - 1));
  return out;
}

}  // namespace vx::test
