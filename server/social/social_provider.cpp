/*
 * Serves a small social network over HTTP: a sign-in page, a token exchange, a JSON graph and two
 * dialogs, all backed by SocialStore. Handle routes by path. A client first gets a short-lived
 * code from the posted sign-in form, trades it with its verifier for an access token, then sends
 * that token with its graph calls. The same form also sets a browser cookie, which the dialogs use
 * to know the player. Codes, tokens and sessions are stored under their SHA-256 hex, so a lookup
 * must hash what the client sent.
 */
#include "server/social/social_provider.h"

#include "server/settings/server_settings.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <vector>

#include "platform/codec/image.h"
#include "platform/codec/url_text.h"
#include "server/social/social_store.h"
#include "server/store/store.h"

// Sections: text helpers, pages, authorization, token, graph, dialogs.

namespace vxs {
namespace {

using Params = vx::UrlText::Params;
// Seconds added to Now() for a code's expiry: the app has ten minutes to reach the token endpoint.
constexpr int64_t kCodeLifetime = 600;
// Seven days, 604800 seconds, as the stored expiry. The cookie itself carries no lifetime, so a
// browser may drop it sooner, when it closes.
constexpr int64_t kBrowserSessionLifetime = 7 * 24 * 3600;
constexpr const char* kCookieName = "vxsocial";
constexpr const char* kHtml = "text/html; charset=utf-8";

// --- text helpers ----------------------------------------------------------------------------------

Params ParseForm(std::string_view text) { return vx::UrlText::ParseQuery(text); }
std::string UrlEncode(std::string_view s) { return vx::UrlText::Encode(s); }

// A missing key and an empty value look the same to callers, so the handlers test for empty and
// not for presence.
std::string Get(const Params& p, std::string_view key) {
  auto it = p.find(key);
  return it == p.end() ? std::string() : it->second;
}

// Quotes are escaped as well because values also land inside attributes, as in Hidden and the
// links.
std::string HtmlEscape(std::string_view s) {
  std::string out;
  for (char c : s) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out += c;
    }
  }
  return out;
}

// With `url64` the digest takes the form of an S256 challenge, for comparing with a verifier.
// Without it the result is 64 hex characters, the form codes and tokens are stored under; changing
// that form would make the stored ones unfindable.
std::string Sha256(std::string_view text, bool url64) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int n = 0;
  EVP_Digest(text.data(), text.size(), digest, &n, EVP_sha256(), nullptr);
  if (url64) return vx::UrlText::Base64Url(std::string_view(reinterpret_cast<const char*>(digest), n));
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  for (unsigned int i = 0; i < n; ++i) {
    // High half of the byte first: 0xAF gives "af".
    out += kHex[digest[i] >> 4];
    out += kHex[digest[i] & 15];
  }
  return out;
}

// Makes codes, access tokens and browser sessions alike from 32 random bytes. When the generator
// fails it throws instead of returning a guessable value, and Handle turns that into a 503.
std::string RandomToken() {
  unsigned char bytes[32];
  if (RAND_bytes(bytes, sizeof bytes) != 1) throw StoreError("no random bytes for a token");
  return vx::UrlText::Base64Url(std::string_view(reinterpret_cast<const char*>(bytes), sizeof bytes));
}

// The lambda takes an unsigned char because std::isalnum is undefined for negative values, which a
// plain char above 127 can be.
bool IsId(std::string_view id) {
  if (id.empty() || id.size() > 64) return false;
  return std::all_of(id.begin(), id.end(), [](unsigned char c) { return std::isalnum(c) || c == '.' || c == '_' || c == '-'; });
}

// Native apps receive the answer on a loopback port of their own (the address must be exactly
// http://127.0.0.1:PORT/... or http://localhost:PORT/...): no other address can be handed a code.
bool IsLoopbackRedirect(std::string_view uri) {
  // Each prefix ends in a colon, so a port is required and a longer host name that merely begins
  // with "localhost" does not match.
  for (std::string_view host : {"http://127.0.0.1:", "http://localhost:", "http://[::1]:"}) {
    if (!uri.starts_with(host)) continue;
    std::string_view rest = uri.substr(host.size());
    size_t digits = 0;
    while (digits < rest.size() && std::isdigit(static_cast<unsigned char>(rest[digits]))) ++digits;
    if (digits == 0 || digits > 5) return false;
    rest.remove_prefix(digits);
    // Only the end or a path may follow the port. An "@" here would turn the host and port into
    // credentials for some other host.
    if (!rest.empty() && rest.front() != '/') return false;
    // Spaces and control characters are refused because the address goes into a redirect. "#" is
    // refused because WithQuery appends at the end, and parameters after a "#" would never reach
    // the app's listener.
    return std::none_of(rest.begin(), rest.end(), [](unsigned char c) { return c < 33 || c == '#' || c > 126; });
  }
  return false;
}

// The game in a browser receives the answer on one of its own pages, served by this server under
// /play/ (http(s)://HOST/play/NAME.html, HOST being the one this request came to): a page of the
// same origin as this provider, so no other site can be handed a code.
bool IsGamePageRedirect(std::string_view uri, std::string_view host) {
  // The Host header becomes part of the prefix compared below, so it has to be well formed first.
  if (!ServerSettings::IsPlainHost(host)) return false;
  for (std::string_view scheme : {"http://", "https://"}) {
    const std::string prefix = std::string(scheme) + std::string(host) + "/play/";
    if (!uri.starts_with(prefix)) continue;
    std::string_view name = uri.substr(prefix.size());
    // Six characters is the shortest name with something before the suffix: "a.html" passes,
    // ".html" does not. The characters allowed next include no "/", "?" or "%", so the name stays
    // a single page directly under /play/.
    if (name.size() < 6 || name.size() > 64 || !name.ends_with(".html") || name.front() == '.') return false;
    return std::all_of(name.begin(), name.end(), [](unsigned char c) { return std::isalnum(c) || c == '.' || c == '_' || c == '-'; });
  }
  return false;
}

// Authorize and Dialog both apply this test before they send anything to a redirect_uri.
bool IsAnswerAddress(std::string_view uri, std::string_view host) {
  return IsLoopbackRedirect(uri) || IsGamePageRedirect(uri, host);
}

// Expects `query` to be encoded already and `uri` to have no fragment, which the address checks
// above ensure. An address that already has "?x=1" is continued with "&".
std::string WithQuery(const std::string& uri, const std::string& query) {
  return uri + (uri.find('?') == std::string::npos ? "?" : "&") + query;
}

SocialAnswer Json(int status, nlohmann::json body) {
  SocialAnswer a;
  a.status = status;
  // Whatever was stored before texts were mended at the door still answers (as U+FFFD).
  a.body = body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  return a;
}

// A text as it may be stored: valid UTF-8 (each malformed byte becomes U+FFFD) of at most
// `max_bytes`, cut between characters. One bad byte in a stored request made its recipient's
// request list unanswerable for good.
std::string StorableText(std::string_view text, size_t max_bytes) {
  std::string out;
  size_t i = 0;
  while (i < text.size()) {
    const auto c = static_cast<unsigned char>(text[i]);
    // The lead byte gives the length: 0xC3 (110xxxxx) starts two bytes. A stray continuation byte
    // such as 0x80 gives 0 and counts as malformed.
    size_t length = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 0;
    // The bounds test comes before the loop reads ahead, so a character cut off at the end of the
    // text is malformed and not an overrun.
    bool valid = length > 0 && i + length <= text.size();
    for (size_t k = 1; valid && k < length; ++k) valid = (static_cast<unsigned char>(text[i + k]) & 0xC0) == 0x80;
    if (valid && length > 1) {
      // Overlong forms, surrogates and code points beyond U+10FFFF are not UTF-8 either.
      uint32_t cp = c & (0xFF >> (length + 1));
      // Each continuation byte adds six bits. For C3 A9 the lead leaves 3, then 3 << 6 | 0x29 is
      // 0xE9, the letter é.
      for (size_t k = 1; k < length; ++k) cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
      // Indexed by length: the smallest code point that needs that many bytes. C0 AF decodes to
      // 0x2F, below 0x80, so it is refused as overlong.
      const uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
      valid = cp >= least[length] && cp <= 0x10FFFF && (cp < 0xD800 || cp > 0xDFFF);
    }
    const std::string_view piece = valid ? text.substr(i, length) : std::string_view("\xEF\xBF\xBD");
    // Measured on the output, because a replacement takes three bytes for one bad byte and the
    // mended text can be longer than the input. With 999 of 1000 bytes written, a bad byte ends
    // the text there.
    if (out.size() + piece.size() > max_bytes) break;
    out.append(piece);
    // A malformed sequence skips one byte only, so a good character right behind it survives: C3
    // 41 becomes U+FFFD and then "A".
    i += valid ? length : 1;
  }
  return out;
}

// `status` is the HTTP status, while `code` travels inside the body as the graph's own error
// number.
SocialAnswer GraphError(int status, std::string_view message, int code) {
  return Json(status, {{"error", {{"message", message}, {"type", "OAuthException"}, {"code", code}}}});
}

// Finds one cookie in a "a=1; b=2" header; the first match wins. An absent cookie gives an empty
// string, which Dialog treats as not signed in.
std::string CookieValue(std::string_view header, std::string_view name) {
  while (!header.empty()) {
    size_t semi = header.find(';');
    std::string_view part = header.substr(0, semi);
    while (!part.empty() && part.front() == ' ') part.remove_prefix(1);
    // The "=" must come right after the name, so a cookie called "vxsocial2" is not taken for
    // "vxsocial". The size test keeps the index within the part.
    if (part.size() > name.size() && part.starts_with(name) && part[name.size()] == '=')
      return std::string(part.substr(name.size() + 1));
    if (semi == std::string_view::npos) break;
    header.remove_prefix(semi + 1);
  }
  return {};
}

// Text that is not wholly a number, such as "12x", or that overflows an int gives `fallback`. A
// readable number outside the range is clamped instead: a width of 9999 becomes 512.
int ParseInt(const std::string& text, int fallback, int lo, int hi) {
  int v = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return fallback;
  return std::clamp(v, lo, hi);
}

// --- pages -----------------------------------------------------------------------------------------

std::string Page(std::string_view title, std::string_view content) {
  // The title is escaped here but `content` goes in as HTML, so callers must escape any request or
  // account text they put in it.
  return "<!DOCTYPE html><html><head><meta charset=\"utf-8\">"
         "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
         "<title>" + HtmlEscape(title) + "</title><style>"
         "body{font-family:sans-serif;margin:0;background:#eef2f8;color:#1e2a44}"
         "main{max-width:28rem;margin:0 auto;padding:1.5rem}h1{font-size:1.4rem}"
         "label{display:block;padding:.7rem;margin:.3rem 0;background:#fff;border-radius:.5rem;font-size:1.1rem}"
         "button{font-size:1.1rem;padding:.8rem 1.4rem;margin:.6rem .4rem 0 0;border:0;border-radius:.5rem}"
         ".ok{background:#1877f2;color:#fff}.no{background:#ccd3de}"
         "</style></head><body><main><h1>" + HtmlEscape(title) + "</h1>" + std::string(content) + "</main></body></html>";
}

// Carries the request's parameters from the page into the form. The server keeps nothing between
// the two requests, so the POST brings everything back and passes the same checks again.
std::string Hidden(const Params& p, std::initializer_list<const char*> keys) {
  std::string out;
  for (const char* k : keys)
    out += "<input type=\"hidden\" name=\"" + std::string(k) + "\" value=\"" + HtmlEscape(Get(p, k)) + "\">";
  return out;
}

SocialAnswer HtmlAnswer(int status, std::string_view title, std::string_view content) {
  SocialAnswer a;
  a.status = status;
  a.content_type = kHtml;
  a.body = Page(title, content);
  return a;
}

// A redirect to the app's loopback address, with a link for browsers that do not follow it.
SocialAnswer RedirectTo(const std::string& uri) {
  SocialAnswer a = HtmlAnswer(302, "Back to the game", "<p><a id=\"continue\" href=\"" + HtmlEscape(uri) + "\">Continue</a></p>");
  a.location = uri;
  return a;
}

void DrawPicture(vx::Image& image, uint32_t rgb) {
  // A disc in the account's colour with a lighter head-and-shoulders shape: a recognisable avatar.
  const int w = image.width, h = image.height;
  // Pixels are four bytes, row by row, in the order red, green, blue, alpha. Alpha is set to 255
  // because the image starts out filled with zero.
  auto put = [&](int x, int y, uint32_t c) {
    uint8_t* p = &image.pixels[(static_cast<size_t>(y) * w + x) * 4];
    p[0] = c >> 16 & 255, p[1] = c >> 8 & 255, p[2] = c & 255, p[3] = 255;
  };
  // Each channel gains 110 and is capped at 255 by itself, so none spills into its neighbour:
  // #3B7DD8 becomes #A9EBFF.
  uint32_t light = (std::min(255u, (rgb >> 16 & 255) + 110) << 16) | (std::min(255u, (rgb >> 8 & 255) + 110) << 8) |
                   std::min(255u, (rgb & 255) + 110);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Pixel centres are mapped to -0.5..0.5, so the figure scales with the image and stretches
      // when width and height differ. The head is a circle of radius about 0.19 a little above the
      // centre; the shoulders are the part below 0.18 of a circle centred on the bottom edge.
      double u = (x + 0.5) / w - 0.5, v = (y + 0.5) / h - 0.5;
      bool head = u * u + (v + 0.12) * (v + 0.12) < 0.035;
      bool body = v > 0.18 && u * u + (v - 0.5) * (v - 0.5) < 0.11;
      put(x, y, head || body ? light : rgb);
    }
}

}  // namespace

SocialProvider::SocialProvider(SocialStore& store, Options options, std::function<int64_t()> now)
    : store_(store), options_(std::move(options)), now_(std::move(now)) {}

// A clock given to the constructor replaces the system's, so every expiry here follows it. Both
// count in seconds.
int64_t SocialProvider::Now() const {
  if (now_) return now_();
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// Matches on the path without its query. A StoreError from a handler becomes a 503 in JSON, for
// the HTML pages too; other exceptions pass through to the caller.
SocialAnswer SocialProvider::Handle(const SocialRequest& r) {
  std::string_view target = r.target;
  std::string_view path = target.substr(0, target.find('?'));
  try {
    if (path == "/social/dialog/oauth") return Authorize(r);
    // Must stay ahead of the "/social/graph/" prefix test, which this path also matches. Graph
    // would ask for the access token the client is only now fetching.
    if (path == "/social/graph/oauth/access_token") return Token(r);
    if (path == "/social/dialog/apprequests") return Dialog(r, "apprequests");
    if (path == "/social/dialog/share") return Dialog(r, "share");
    // The path handed on keeps its leading slash ("/me/friends"), which Graph relies on when it
    // drops the first character.
    if (path.starts_with("/social/graph/")) return Graph(r, path.substr(std::string_view("/social/graph").size()));
  } catch (const StoreError& e) {
    // The exception's own text stays out of the answer.
    return Json(503, {{"error", {{"message", "the social provider's storage failed"}}}});
  }
  return GraphError(404, "Unknown path components", 2500);
}

// Callers append "me/..." or an account id directly, so a configured public_url has to end with
// "/". The Host header is echoed only when it is a plain one.
std::string SocialProvider::GraphUrl(const SocialRequest& r) const {
  if (!options_.public_url.empty()) return options_.public_url;
  return "http://" + (ServerSettings::IsPlainHost(r.host) ? r.host : std::string("127.0.0.1")) + "/social/graph/";
}

// --- authorization ---------------------------------------------------------------------------------

SocialAnswer SocialProvider::Authorize(const SocialRequest& r) {
  // GET shows the account list and POST handles the choice. Both run the same checks, since the
  // form's hidden fields come from the client again.
  bool post = r.method == "POST";
  size_t q = r.target.find('?');
  Params p = ParseForm(post ? std::string_view(r.body) : q == std::string::npos ? "" : std::string_view(r.target).substr(q + 1));
  std::string redirect = Get(p, "redirect_uri"), state = Get(p, "state"), challenge = Get(p, "code_challenge");
  // Before the redirect address is trusted nothing goes back to it: errors are shown here.
  if (Get(p, "client_id") != options_.app_id) return HtmlAnswer(400, "Sign-in refused", "<p>This application is not known.</p>");
  if (!IsAnswerAddress(redirect, r.host))
    return HtmlAnswer(400, "Sign-in refused", "<p>The application asked for an answer address that is not on this device.</p>");
  // `state` goes back with every redirect, success or error, so that the app can match the answer
  // to its own request.
  auto back_with = [&](const std::string& query) { return RedirectTo(WithQuery(redirect, query + "&state=" + UrlEncode(state))); };
  if (Get(p, "response_type") != "code") return back_with("error=unsupported_response_type");
  // Only the hashed form of the challenge is taken. The base64url of a SHA-256 without padding is
  // 43 characters, hence the lower bound.
  if (Get(p, "code_challenge_method") != "S256" || challenge.size() < 43 || challenge.size() > 128)
    return back_with("error=invalid_request&error_description=" + UrlEncode("a code_challenge with method S256 is required"));
  if (!post) {
    std::string options;
    // In the order of their ids (the demo's own player first) and none chosen for the player, as
    // a real network never picks an account.
    for (const SocialAccount& a : store_.Accounts())
      options += "<label><input type=\"radio\" name=\"account\" value=\"" + HtmlEscape(a.id) + "\" required> " +
                 HtmlEscape(a.name) + "</label>";
    if (options.empty()) options = "<p>No accounts yet: add some with <code>vendrix-server social seed-demo</code>.</p>";
    return HtmlAnswer(200, "Sign in to Vendrix",
                      "<p>Vendrix would like your public profile, e-mail address and friend list.</p>"
                      "<form method=\"post\" action=\"/social/dialog/oauth\">" + options +
                          Hidden(p, {"client_id", "redirect_uri", "state", "response_type", "code_challenge",
                                     "code_challenge_method", "scope"}) +
                          "<button class=\"ok\" id=\"allow\" name=\"action\" value=\"allow\">Continue</button>"
                          "<button class=\"no\" id=\"deny\" name=\"action\" value=\"deny\">Cancel</button></form>");
  }
  // Any action other than "allow", a missing one included, counts as a refusal.
  if (Get(p, "action") != "allow")
    return back_with("error=access_denied&error_reason=user_denied&error_description=" + UrlEncode("Permissions error"));
  // The "required" radio button stops this in a browser, but a POST can still arrive without an
  // account.
  if (Get(p, "account").empty())
    return HtmlAnswer(400, "Choose an account", "<p>No account was chosen: go back and pick the one to sign in with.</p>");
  std::optional<SocialAccount> account = store_.FindAccount(Get(p, "account"));
  if (!account) return HtmlAnswer(400, "Sign-in refused", "<p>No such account.</p>");
  std::string code = RandomToken();
  // The store gets the hash while the raw code goes only into the redirect. The client id, address
  // and challenge are saved with it because Token compares all three.
  store_.SaveCode(Sha256(code, false), {account->id, options_.app_id, redirect, challenge, Now() + kCodeLifetime});
  SocialAnswer a = back_with("code=" + UrlEncode(code));
  // The browser stays signed in to the provider, as it would with the real network, for the dialogs.
  std::string session = RandomToken();
  // Saved with true where Token saves false. Dialog and Graph pass the matching flag on lookup,
  // which tells browser sessions from access tokens.
  store_.SaveToken(Sha256(session, false), account->id, Now() + kBrowserSessionLifetime, true);
  // HttpOnly keeps page scripts from reading the session. SameSite=Lax still sends it when the
  // game opens a dialog as a top-level page, but not with a POST from another site.
  a.set_cookie = std::string(kCookieName) + "=" + session + "; Path=/social/; HttpOnly; SameSite=Lax";
  return a;
}

// --- token -----------------------------------------------------------------------------------------

SocialAnswer SocialProvider::Token(const SocialRequest& r) {
  if (r.method != "POST") return GraphError(405, "the token endpoint takes a POST", 100);
  Params p = ParseForm(r.body);
  if (Get(p, "grant_type") != "authorization_code") return GraphError(400, "grant_type must be authorization_code", 100);
  // The code comes first because the values the next checks compare against are stored with it.
  std::optional<SocialCode> code = store_.TakeCode(Sha256(Get(p, "code"), false), Now());
  if (!code) return GraphError(400, "This authorization code has expired or was used already", 100);
  // The address must equal the one given to Authorize character for character, even if another
  // would pass the address checks.
  if (code->client_id != Get(p, "client_id") || code->redirect_uri != Get(p, "redirect_uri"))
    return GraphError(400, "client_id or redirect_uri differ from the authorization request", 100);
  std::string verifier = Get(p, "code_verifier");
  // Hashing the verifier must give the challenge from the sign-in request, so a code is of no use
  // to anyone who does not hold the verifier.
  if (verifier.size() < 43 || verifier.size() > 128 || Sha256(verifier, true) != code->challenge)
    return GraphError(400, "The code_verifier does not match the code_challenge", 100);
  // The account is marked at the exchange and not at the form, so a sign-in the app never
  // completes leaves it as it was.
  store_.MarkPlaying(code->account);
  std::string token = RandomToken();
  store_.SaveToken(Sha256(token, false), code->account, Now() + options_.token_lifetime, false);
  return Json(200, {{"access_token", token}, {"token_type", "bearer"}, {"expires_in", options_.token_lifetime}});
}

// --- graph -----------------------------------------------------------------------------------------

SocialAnswer SocialProvider::Graph(const SocialRequest& r, std::string_view path) {
  // Parameters come from the address for every method; a request body is not read here.
  size_t q = r.target.find('?');
  Params p = ParseForm(q == std::string::npos ? "" : std::string_view(r.target).substr(q + 1));
  std::vector<std::string_view> parts;
  // "/me/friends" gives "me" and "friends", and a trailing slash adds no part. The parts are views
  // into the request's target and must not outlive it.
  for (std::string_view rest = path.substr(1); !rest.empty();) {
    size_t slash = rest.find('/');
    parts.push_back(rest.substr(0, slash));
    if (slash == std::string_view::npos) break;
    rest.remove_prefix(slash + 1);
  }
  // Profile pictures are public addresses, as the real network's are.
  if (parts.size() == 2 && parts[1] == "picture") {
    std::optional<SocialAccount> account = store_.FindAccount(std::string(parts[0]));
    // Seven characters is the "#RRGGBB" form that "social add" enforces; the hex conversion below
    // depends on it. An account without a picture gets the same 404 as an unknown one.
    if (!account || account->picture.size() != 7) return GraphError(404, "no picture", 803);
    // The clamp to 16..512 bounds the memory and drawing work one request can cause.
    int w = ParseInt(Get(p, "width"), 128, 16, 512), h = ParseInt(Get(p, "height"), 128, 16, 512);
    vx::Image image = vx::Image::Filled(w, h, 0);
    DrawPicture(image, static_cast<uint32_t>(std::stoul(account->picture.substr(1), nullptr, 16)));
    SocialAnswer a;
    a.content_type = "image/png";
    a.body = image.EncodePng();
    return a;
  }
  std::string token = Get(p, "access_token");
  // The header wins over an access_token in the address; 7 is the length of "Bearer ".
  if (r.authorization.starts_with("Bearer ")) token = r.authorization.substr(7);
  std::optional<std::string> me = token.empty() ? std::nullopt : store_.TokenAccount(Sha256(token, false), Now(), false);
  if (!me) return GraphError(401, "Error validating access token: the session is invalid or has expired", 190);
  std::optional<SocialAccount> account = store_.FindAccount(*me);
  if (!account) return GraphError(401, "Error validating access token: the user is unknown", 190);

  // A "method=delete" parameter asks for a removal too, for clients that cannot send a DELETE.
  bool remove = r.method == "DELETE" || Get(p, "method") == "delete";
  // A single part other than "me" is taken as an app request's number, and removal is the one
  // operation offered on it.
  if (parts.size() == 1 && parts[0] != "me") {
    if (!remove) return GraphError(400, "Unsupported get request", 100);
    int64_t id = 0;
    auto [end, ec] = std::from_chars(parts[0].data(), parts[0].data() + parts[0].size(), id);
    // The store is asked only when the whole part is a number, and it is given the caller's
    // account along with it. A malformed number and a request that cannot be deleted get the same
    // 404.
    bool done = ec == std::errc() && end == parts[0].data() + parts[0].size() && store_.DeleteAppRequest(id, *me);
    if (!done) return GraphError(404, "Unsupported delete request: no such app request of yours", 100);
    return Json(200, {{"success", true}});
  }
  if (parts.size() == 1) {
    nlohmann::json answer = {{"id", account->id}};
    std::string fields = Get(p, "fields");
    // The name is included when no fields are named; the e-mail address has to be asked for and is
    // left out when the account has none.
    if (fields.empty() || fields.find("name") != std::string::npos) answer["name"] = account->name;
    if (fields.find("email") != std::string::npos && !account->email.empty()) answer["email"] = account->email;
    return Json(200, answer);
  }
  if (parts.size() == 2 && parts[0] == "me" && (parts[1] == "friends" || parts[1] == "invitable_friends")) {
    // Both lists share this code: "friends" asks for accounts that play, "invitable_friends" for
    // those that do not.
    bool playing = parts[1] == "friends";
    int limit = ParseInt(Get(p, "limit"), 25, 1, 100);
    int64_t offset = ParseInt(Get(p, "offset"), 0, 0, 1000000);
    bool more = false;
    nlohmann::json data = nlohmann::json::array();
    for (const SocialAccount& f : store_.Friends(*me, playing, limit, offset, more)) {
      nlohmann::json entry = {{"id", f.id}, {"name", f.name}};
      if (!playing && !f.picture.empty())
        entry["picture"] = {{"data", {{"url", GraphUrl(r) + f.id + "/picture?width=64&height=64"}, {"width", 64}, {"height", 64}}}};
      data.push_back(entry);
    }
    nlohmann::json answer = {{"data", data}};
    // The link carries the clamped limit, so the next offset matches the rows just sent: offset 25
    // with limit 25 leads to 50. It leaves out the access token, which the client must send again.
    if (more)
      answer["paging"] = {{"next", GraphUrl(r) + "me/" + std::string(parts[1]) + "?fields=" + UrlEncode(Get(p, "fields")) +
                                       "&limit=" + std::to_string(limit) + "&offset=" + std::to_string(offset + limit)}};
    return Json(200, answer);
  }
  if (parts.size() == 2 && parts[0] == "me" && parts[1] == "apprequests") {
    nlohmann::json data = nlohmann::json::array();
    // The number goes out as a string, the same digits the delete request above parses back from
    // its path.
    for (const SocialAppRequest& a : store_.AppRequestsTo(*me))
      data.push_back({{"id", std::to_string(a.id)}, {"message", a.message}, {"data", a.data},
                      {"from", {{"id", a.from_id}, {"name", a.from_name}}}, {"to", {{"id", a.to_id}}}});
    return Json(200, {{"data", data}});
  }
  return GraphError(404, "Unknown path components", 2500);
}

// --- dialogs ---------------------------------------------------------------------------------------

SocialAnswer SocialProvider::Dialog(const SocialRequest& r, std::string_view kind) {
  // GET shows the dialog and POST carries it out, each passing the application, address and
  // session checks anew.
  bool post = r.method == "POST";
  size_t q = r.target.find('?');
  Params p = ParseForm(post ? std::string_view(r.body) : q == std::string::npos ? "" : std::string_view(r.target).substr(q + 1));
  std::string redirect = Get(p, "redirect_uri");
  if (Get(p, "app_id") != options_.app_id) return HtmlAnswer(400, "Refused", "<p>This application is not known.</p>");
  if (!IsAnswerAddress(redirect, r.host)) return HtmlAnswer(400, "Refused", "<p>The answer address is not on this device.</p>");
  std::string session = CookieValue(r.cookie, kCookieName);
  std::optional<std::string> me = session.empty() ? std::nullopt : store_.TokenAccount(Sha256(session, false), Now(), true);
  // Built before the session check because the "not signed in" page links to it as well.
  const std::string cancelled = WithQuery(redirect, "error_code=4201&error_message=" + UrlEncode("User canceled the Dialog flow"));
  if (!me)
    return HtmlAnswer(401, "Not signed in",
                      "<p>Sign in to the social network in this browser first.</p><p><a id=\"cancel\" href=\"" +
                          HtmlEscape(cancelled) + "\">Back to the game</a></p>");
  bool requests = kind == "apprequests";
  if (!post) {
    std::string content;
    if (requests) {
      content = "<p>" + HtmlEscape(Get(p, "message")) + "</p><p>To:</p>";
      std::string to = Get(p, "to");
      int n = 0;
      // Walks a comma-separated list such as "10002,10003". Ids without an account are left out of
      // the names shown; friendship is tested only on sending.
      for (std::string_view rest = to; !rest.empty();) {
        size_t comma = rest.find(',');
        std::string id(rest.substr(0, comma));
        if (std::optional<SocialAccount> f = store_.FindAccount(id)) {
          content += "<label>" + HtmlEscape(f->name) + "</label>";
          ++n;
        }
        if (comma == std::string_view::npos) break;
        rest.remove_prefix(comma + 1);
      }
      if (n == 0) content += "<p>(nobody selected)</p>";
    } else {
      content = "<p><b>" + HtmlEscape(Get(p, "quote")) + "</b></p><p>" + HtmlEscape(Get(p, "description")) + "</p><p>" +
                HtmlEscape(Get(p, "href")) + "</p>";
    }
    return HtmlAnswer(200, requests ? Get(p, "title") : "Share",
                      "<form method=\"post\" action=\"/social/dialog/" + std::string(kind) + "\">" + content +
                          Hidden(p, {"app_id", "redirect_uri", "message", "to", "data", "title", "href", "quote",
                                     "description", "picture"}) +
                          "<button class=\"ok\" id=\"send\" name=\"action\" value=\"send\">" + (requests ? "Send" : "Post") +
                          "</button><button class=\"no\" id=\"cancel\" name=\"action\" value=\"cancel\">Cancel</button></form>");
  }
  // As with sign-in, anything but the explicit "send" is a cancel.
  if (Get(p, "action") != "send") return RedirectTo(cancelled);
  // A share stores nothing. Its id is made from the account and the time: account 10001 at second
  // 5000 gives "10001_5000".
  if (!requests) return RedirectTo(WithQuery(redirect, "post_id=" + UrlEncode(*me + "_" + std::to_string(Now()))));
  std::string sent, first;
  std::string to = Get(p, "to");
  for (std::string_view rest = to; !rest.empty();) {
    size_t comma = rest.find(',');
    std::string id(rest.substr(0, comma));
    // Requests go only to the sender's friends: the dialog cannot be used to reach strangers.
    if (IsId(id) && store_.AreFriends(*me, id)) {
      // Each text is mended and held to 1000 bytes before it is stored, since the recipient's list
      // has to encode it as JSON later.
      int64_t request = store_.AddAppRequest(*me, id, StorableText(Get(p, "message"), 1000), StorableText(Get(p, "data"), 1000));
      // The answer names the first request only, while `sent` gathers each id that was reached. If
      // sending to 10002 and 10003 creates requests 7 and 8, the app gets request=7 and both ids
      // in "to".
      if (first.empty()) first = std::to_string(request);
      sent += (sent.empty() ? "" : ",") + id;
    }
    if (comma == std::string_view::npos) break;
    rest.remove_prefix(comma + 1);
  }
  // When no id in the list was a friend, the redirect still happens, with both values empty.
  return RedirectTo(WithQuery(redirect, "request=" + UrlEncode(first) + "&to=" + UrlEncode(sent)));
}

}  // namespace vxs
