#pragma once
// The development social provider: the social network's Graph paths, its OAuth 2.0
// authorization page and token endpoint (authorization code with PKCE, S256 only) and its
// app-request and share dialog pages, on the game server, so that sign-in, friends, pictures,
// invitations and sharing run for real on one machine. Independent of the HTTP library.
#include <cstdint>
#include <functional>
#include <string>

namespace vxs {

class SocialStore;

/// One request as the provider sees it.
struct SocialRequest {
  std::string method;         ///< "GET", "POST", "DELETE"
  std::string target;         ///< path and query, starting "/social/"
  std::string body;           ///< form or empty
  std::string authorization;  ///< the Authorization header, or empty
  std::string cookie;         ///< the Cookie header, or empty
  std::string host;           ///< the Host header ("127.0.0.1:8470"), or empty
};

/// One answer: status, type, body and the two headers the pages need.
struct SocialAnswer {
  int status = 200;
  std::string content_type = "application/json";
  std::string body;
  std::string location;    ///< Location of a redirect
  std::string set_cookie;  ///< the browser session cookie after a sign-in
};

class SocialProvider {
 public:
  struct Options {
    std::string app_id = "vendrix-dev";  ///< the only client id accepted
    std::string public_url;              ///< graph address ending "/social/graph/"; empty: http://HOST/social/graph/ of each request
    int64_t token_lifetime = 2592000;    ///< seconds
  };

  SocialProvider(SocialStore& store, Options options, std::function<int64_t()> now = nullptr);

  /// Whether the path belongs to the provider.
  static bool Owns(std::string_view path) { return path.starts_with("/social/"); }
  /// Answers one request; never throws for bad input (400/401/404 with a message).
  SocialAnswer Handle(const SocialRequest& request);

 private:
  SocialAnswer Authorize(const SocialRequest& request);
  SocialAnswer Token(const SocialRequest& request);
  SocialAnswer Graph(const SocialRequest& request, std::string_view path);
  SocialAnswer Dialog(const SocialRequest& request, std::string_view kind);
  int64_t Now() const;
  /// The graph address handed out in answers to this request.
  std::string GraphUrl(const SocialRequest& request) const;

  SocialStore& store_;
  Options options_;
  std::function<int64_t()> now_;
};

}  // namespace vxs
