#pragma once
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vxs {

/// The game's web build under /play/, from the same origin as the game's endpoints (so the
/// page talks to this server without any cross-origin rule). Only the files at the top of the
/// build's folder are served, by names of letters, digits, '.', '-' and '_' (no folder, no
/// hidden file, nothing outside it). Each answer has its content type, and comes compressed as
/// the build left it beside the file (name.br, name.gz) when the browser accepts that encoding
/// and the copy is not older than the file (a copy left from an earlier build is never sent; a
/// deployment keeps the files' times, as cp -p and rsync -t do).
/// Every answer is revalidated (Cache-Control: no-cache with an ETag, 304 when unchanged): the
/// names carry no version, and the page, its code and its data must always be of one build
/// (offline play is the service worker's cache, not the HTTP cache's).
class WebRoot {
 public:
  struct Answer {
    int status = 404;
    std::string body;
    std::string content_type = "text/plain; charset=utf-8";
    std::vector<std::pair<std::string, std::string>> headers;  ///< besides the content type
  };

  /// `folder` is the web build's folder (<web build>/play).
  explicit WebRoot(std::filesystem::path folder);

  /// True for "/play" and every path under "/play/".
  static bool Owns(std::string_view path);
  /// The answer to a GET or HEAD of `path` (the query already cut off); HEAD has no body.
  Answer Serve(std::string_view method, std::string_view path, std::string_view accept_encoding,
               std::string_view if_none_match) const;

  /// The content type of a file name ("" for a kind that is not served).
  static std::string ContentType(std::string_view name);
  /// True when the Accept-Encoding text accepts `coding` (a q of 0 refuses it).
  static bool Accepts(std::string_view accept_encoding, std::string_view coding);

  static constexpr std::string_view kPrefix = "/play/";

 private:
  std::filesystem::path folder_;
};

}  // namespace vxs
