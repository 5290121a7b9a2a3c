/*
 * Answers GET and HEAD requests for the files of one folder, asking the file system on each call
 * and keeping only the folder's path between calls. Serve settles the refusals and the redirect
 * first, then picks the plain file or a compressed copy, builds an ETag from the chosen one, and
 * reads the body last. A name that is refused or not found leaves the Answer at its default status
 * of 404.
 */
#include "server/http/web_root.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>
#include <system_error>

namespace vxs {
namespace {

bool IsSafeName(std::string_view name) {
  if (name.empty() || name.size() > 128 || name.front() == '.') return false;
  return std::all_of(name.begin(), name.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '.' || c == '-' || c == '_';
  });
}

bool EndsWith(std::string_view text, std::string_view end) {
  return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

std::string_view Trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

bool ReadWhole(const std::filesystem::path& file, std::string& out) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  std::ostringstream text;
  // An empty file sets failbit on text, not on in, so it still gives an empty body and true.
  text << in.rdbuf();
  if (in.bad()) return false;
  out = std::move(text).str();
  return true;
}

}  // namespace

WebRoot::WebRoot(std::filesystem::path folder) : folder_(std::move(folder)) {}

bool WebRoot::Owns(std::string_view path) { return path == "/play" || path.starts_with(kPrefix); }

std::string WebRoot::ContentType(std::string_view name) {
  static constexpr std::pair<std::string_view, std::string_view> kTypes[] = {
      {".html", "text/html; charset=utf-8"},
      {".js", "text/javascript; charset=utf-8"},
      {".wasm", "application/wasm"},
      {".data", "application/octet-stream"},
      {".webmanifest", "application/manifest+json"},
      {".json", "application/json"},
      {".png", "image/png"},
      {".svg", "image/svg+xml"},
      {".txt", "text/plain; charset=utf-8"},
  };
  // Endings are matched with their case, so A.PNG has no type and Serve refuses it. The endings
  // .br and .gz are not listed, so a compressed copy cannot be asked for by its own name.
  for (const auto& [ending, type] : kTypes)
    if (EndsWith(name, ending)) return std::string(type);
  return {};
}

bool WebRoot::Accepts(std::string_view accept_encoding, std::string_view coding) {
  size_t start = 0;
  // The last item ends at the text's size, which puts start past it and ends the loop. For "gzip,
  // br;q=0.5" and br, the first item is passed over and the second has a weight with a 5 in it, so
  // the answer is true; a weight of 0.0 would refuse.
  while (start <= accept_encoding.size()) {
    size_t comma = accept_encoding.find(',', start);
    if (comma == std::string_view::npos) comma = accept_encoding.size();
    std::string_view item = Trim(accept_encoding.substr(start, comma - start));
    start = comma + 1;
    std::string_view token = Trim(item.substr(0, item.find(';')));
    if (Lower(token) != coding && token != "*") continue;
    // "br;q=0" refuses it; any other weight accepts it.
    size_t q = item.find("q=");
    if (q != std::string_view::npos) {
      std::string_view weight = Trim(item.substr(q + 2));
      if (!weight.empty() && std::all_of(weight.begin(), weight.end(), [](char c) { return c == '0' || c == '.'; }))
        return false;
    }
    return true;
  }
  return false;
}

WebRoot::Answer WebRoot::Serve(std::string_view method, std::string_view path, std::string_view accept_encoding,
                               std::string_view if_none_match) const {
  Answer a;
  a.headers.emplace_back("X-Content-Type-Options", "nosniff");
  if (method != "GET" && method != "HEAD") {
    a.status = 405;
    a.body = "method not allowed\n";
    a.headers.emplace_back("Allow", "GET, HEAD");
    return a;
  }
  if (path == "/play") {
    a.status = 301;
    a.headers.emplace_back("Location", std::string(kPrefix));
    return a;
  }
  // Needs a path that Owns accepts: substr throws for one shorter than the prefix.
  std::string name(path.substr(kPrefix.size()));
  if (name.empty()) name = "vendrix.html";
  const std::string type = ContentType(name);
  std::error_code ec;
  const std::filesystem::path file = folder_ / name;
  // The order counts: IsSafeName stops a name with a slash before the file system is asked, since
  // joining an absolute name would replace folder_ altogether.
  if (!IsSafeName(name) || type.empty() || !std::filesystem::is_regular_file(file, ec)) {
    a.body = "no such file\n";
    return a;
  }
  // The compressed copy the build made, when the browser takes it and it is not older.
  std::filesystem::path chosen = file;
  std::string coding;
  const auto written = std::filesystem::last_write_time(file, ec);
  for (std::string_view c : {"br", "gzip"}) {
    std::filesystem::path copy = file;
    copy += c == "br" ? ".br" : ".gz";
    std::error_code copy_ec;
    if (Accepts(accept_encoding, c) && std::filesystem::is_regular_file(copy, copy_ec) &&
        std::filesystem::last_write_time(copy, copy_ec) >= written && !copy_ec) {
      chosen = copy;
      coding = std::string(c);
      break;
    }
  }
  const auto size = std::filesystem::file_size(chosen, ec);
  const auto stamp = std::filesystem::last_write_time(chosen, ec).time_since_epoch().count();
  // The coding is part of the tag, so the plain, br and gzip forms of a file never share one: a br
  // copy of 1200 bytes gives "1200-STAMP-br".
  const std::string etag = "\"" + std::to_string(size) + "-" + std::to_string(stamp) + (coding.empty() ? "" : "-" + coding) + "\"";
  a.content_type = type;
  a.headers.emplace_back("Cache-Control", "no-cache");
  a.headers.emplace_back("ETag", etag);
  a.headers.emplace_back("Vary", "Accept-Encoding");
  if (!coding.empty()) a.headers.emplace_back("Content-Encoding", coding);
  // The tag is searched with its quotes, so it is found in a list of tags, and a shorter tag
  // cannot match inside a longer one.
  if (!if_none_match.empty() && (if_none_match.find(etag) != std::string_view::npos || Trim(if_none_match) == "*")) {
    a.status = 304;
    return a;
  }
  if (method == "GET" && !ReadWhole(chosen, a.body)) {
    a.status = 500;
    a.body = "the file could not be read\n";
    a.content_type = "text/plain; charset=utf-8";
    return a;
  }
  a.status = 200;
  return a;
}

}  // namespace vxs
