/*
 * Turns an endpoint name and a body text into a status and a JSON answer. Handle wraps Answer,
 * which parses the body, has Fields check each value, verifies the signature on the endpoints that
 * write, and then calls the Store. Failures travel as exceptions: the helpers throw BadRequest,
 * Unauthorized or Refused and the store throws StoreError, and the catch blocks closing Answer
 * turn them into statuses. Handle then notes from the status of a write whether the storage took
 * it.
 */
#include "server/api/game_api.h"

#include <nlohmann/json.hpp>

#include <cctype>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <stdexcept>

#include "platform/codec/base64.h"
#include "server/api/replay_summary.h"
#include "server/api/request_signature.h"
#include "server/store/store.h"

namespace vxs {
namespace {

using nlohmann::json;

// Field bounds. Ids are the social network's user ids (digits in practice); the level bounds
// follow the unique number world * 10000 + episode * 100 + level with 20 levels an episode.
constexpr size_t kMaxIdBytes = 64;
constexpr size_t kMaxDeviceIdBytes = 128;
constexpr size_t kMaxNameBytes = 256;
constexpr size_t kMaxEmailBytes = 254;
constexpr int kMaxWorld = 99;
constexpr int kMaxEpisode = 99;
constexpr int kMaxLevel = 20;
constexpr int64_t kMaxStars = 3;
constexpr int64_t kMaxBalance = INT32_MAX;
// Six digits, two each for world, episode and level, are the widest number the level formula can
// give.
constexpr int64_t kMaxUnlocked = 999'999;
constexpr int64_t kMaxOffset = 1'000'000;
constexpr int kMaxDepth = 8;

// Answered as 400; the message goes to the client as the error text, so it should name the field
// at fault.
struct BadRequest : std::runtime_error {
  using std::runtime_error::runtime_error;
};
// Answered as 401, for a hash that is absent, not a text or not the expected one.
struct Unauthorized : std::runtime_error {
  using std::runtime_error::runtime_error;
};
// A refusal with a status of its own: a stranger's play (403), none stored (404), a replay over
// the size limit (413), a play whose result is not the one held (409).
struct Refused : std::runtime_error {
  Refused(int status, const std::string& message) : std::runtime_error(message), status(status) {}
  int status;
};

std::string ErrorBody(std::string_view message) { return json{{"error", message}}.dump(); }

// Nesting deeper than any request has is refused before the parser sees it.
bool NestsTooDeep(std::string_view text) {
  // Counts open brackets outside strings: eight open at once pass, the ninth is refused. Whether
  // they pair up correctly is left to the parser.
  int depth = 0;
  bool in_string = false;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (in_string) {
      // The character after a backslash is skipped, so an escaped quote does not end the string
      // and brackets after it still count as text.
      if (c == '\\')
        ++i;
      else if (c == '"')
        in_string = false;
    } else if (c == '"') {
      in_string = true;
    } else if (c == '[' || c == '{') {
      if (++depth > kMaxDepth) return true;
    } else if (c == ']' || c == '}') {
      // An unmatched closing bracket can take the depth below zero. The parser stops at that
      // bracket, so nesting after it is never built.
      --depth;
    }
  }
  return false;
}

// The result may be any JSON value, even a bare number. The caller checks the type it needs:
// Fields wants an object, ParseFriends an array.
json ParseObject(std::string_view text, std::string_view what) {
  if (NestsTooDeep(text)) throw BadRequest(std::string(what) + " nests too deep");
  // With exceptions turned off, a syntax error comes back as a discarded value, which the next
  // check turns into a 400.
  json doc = json::parse(text, nullptr, false);
  if (doc.is_discarded()) throw BadRequest(std::string(what) + " is not valid JSON");
  return doc;
}

bool HasControl(std::string_view text) {
  // Read as unsigned so that the bytes of UTF-8 letters, 128 and up, do not look like negative
  // numbers below 32.
  for (unsigned char c : text)
    if (c < 32 || c == 127) return true;
  return false;
}

// Reads the fields of one body and says precisely which one is wrong.
class Fields {
 public:
  // Keeps a reference to the body, which must outlive this object.
  explicit Fields(const json& body) : body_(body) {
    if (!body_.is_object()) throw BadRequest("the body must be a JSON object");
  }

  // Both bounds are inclusive. A number written with a fraction or exponent, such as 5.0, is a
  // float to the parser and is refused even when its value is whole.
  int64_t Int(const char* key, int64_t low, int64_t high) const {
    const json& v = Get(key);
    if (!v.is_number_integer())
      throw BadRequest(std::string("\"") + key + "\" must be an integer");
    int64_t value = 0;
    // The parser holds non-negative integers as unsigned. One above INT64_MAX must be caught
    // before the cast, or 18446744073709551615 would turn into -1.
    if (v.is_number_unsigned()) {
      uint64_t u = v.get<uint64_t>();
      if (u > static_cast<uint64_t>(INT64_MAX)) throw OutOfRange(key, low, high);
      value = static_cast<int64_t>(u);
    } else {
      value = v.get<int64_t>();
    }
    if (value < low || value > high) throw OutOfRange(key, low, high);
    return value;
  }

  // Lengths are counted in bytes, not characters. A minimum of 0 lets the text be empty, but the
  // field must still be present.
  std::string Text(const char* key, size_t min_bytes, size_t max_bytes, bool allow_control = false) const {
    const json& v = Get(key);
    if (!v.is_string()) throw BadRequest(std::string("\"") + key + "\" must be a text");
    const std::string& s = v.get_ref<const std::string&>();
    if (s.size() < min_bytes || s.size() > max_bytes)
      throw BadRequest(std::string("\"") + key + "\" must be " + std::to_string(min_bytes) + " to " +
                       std::to_string(max_bytes) + " bytes long");
    if (!allow_control && HasControl(s))
      throw BadRequest(std::string("\"") + key + "\" must not hold control characters");
    // A JSON text can carry NUL as an escape. It is refused here even where other control
    // characters are allowed, as in names and the friends text.
    if (s.find('\0') != std::string::npos) throw BadRequest(std::string("\"") + key + "\" must not hold NUL");
    return s;
  }

  // Ids (social-network user ids, device identifiers) are digits and letters in practice; anything
  // else is refused rather than stored.
  std::string Identifier(const char* key, size_t min_bytes, size_t max_bytes) const {
    std::string s = Text(key, min_bytes, max_bytes);
    for (char c : s)
      if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '_' && c != '-')
        throw BadRequest(std::string("\"") + key + "\" may hold only letters, digits, '.', '_' and '-'");
    return s;
  }
  std::string Id(const char* key = "id") const { return Identifier(key, 1, kMaxIdBytes); }

  // A level (or, for queries, an episode's or a world's totals) of the catalogue.
  LevelKey Level(bool totals_allowed, const std::vector<std::vector<int>>& catalogue) const {
    LevelKey k;
    const int worlds = static_cast<int>(catalogue.size());
    // With an empty catalogue the range is 1 to 0, so no world is accepted and the indexing below
    // is not reached.
    k.world = static_cast<int>(Int("world", 1, std::min(kMaxWorld, worlds)));
    const std::vector<int>& episodes = catalogue[static_cast<size_t>(k.world - 1)];
    k.episode = static_cast<int>(Int("episode", totals_allowed ? 0 : 1, static_cast<int64_t>(episodes.size())));
    // Episode 0 has no level count to look up, so the general maximum stands in until the check
    // below insists on level 0. With totals allowed, (2, 0, 0) asks for world 2 and (2, 3, 0) for
    // its episode 3.
    const int levels = k.episode == 0 ? kMaxLevel : episodes[static_cast<size_t>(k.episode - 1)];
    k.level = static_cast<int>(Int("level", totals_allowed ? 0 : 1, std::min(kMaxLevel, levels)));
    if (k.episode == 0 && k.level != 0) throw BadRequest("\"level\" must be 0 when \"episode\" is 0");
    return k;
  }

  // The signature comes last: a body that is wrong in itself answers 400 whatever its hash says.
  void CheckSignature(const std::string& key, const std::string& signed_text) const {
    // The hash is looked up directly and not through Get, because its absence must answer 401 and
    // not the 400 of a missing field.
    auto it = body_.find("hash");
    if (it == body_.end() || !it->is_string()) throw Unauthorized("the request is not signed");
    if (!RequestSignature::Matches(key, signed_text, it->get_ref<const std::string&>()))
      throw Unauthorized("the signature does not match");
  }

 private:
  // A null counts as missing. The reference returned points into the body.
  const json& Get(const char* key) const {
    auto it = body_.find(key);
    if (it == body_.end() || it->is_null()) throw BadRequest(std::string("\"") + key + "\" is missing");
    return *it;
  }
  // Builds the exception and leaves the throwing to the caller.
  static BadRequest OutOfRange(const char* key, int64_t low, int64_t high) {
    return BadRequest(std::string("\"") + key + "\" must be from " + std::to_string(low) + " to " +
                      std::to_string(high));
  }
  const json& body_;
};

// "unlocked" is 0 (nothing yet) or the unique number of a level of the catalogue.
int64_t UnlockMark(const Fields& f, const std::vector<std::vector<int>>& catalogue) {
  const int64_t mark = f.Int("unlocked", 0, kMaxUnlocked);
  if (mark == 0) return 0;
  // 10203 splits into world 1, episode 2, level 3.
  const int64_t world = mark / 10000, episode = mark / 100 % 100, level = mark % 100;
  // The order of the tests matters: world and episode are proved in range before they index the
  // catalogue. 10200 fails because its level is 0.
  const bool real = world >= 1 && world <= static_cast<int64_t>(catalogue.size()) && episode >= 1 &&
                    episode <= static_cast<int64_t>(catalogue[static_cast<size_t>(world - 1)].size()) && level >= 1 &&
                    level <= catalogue[static_cast<size_t>(world - 1)][static_cast<size_t>(episode - 1)];
  if (!real) throw BadRequest("\"unlocked\" must be 0 or the number of a level of the catalogue");
  return mark;
}

// A level's result as the scoring rules can give it: a won level scores at least 100 and, in the
// mode that counts hits, 1000 a hit; the token (1, 1, 1, 1) of a level opened with coins and the
// cleared (0, 0, 0, 0) are the only other results a game uploads.
LevelResult PlausibleResult(const Fields& f, const GameApi::Limits& limits) {
  // The ranges come first; the rules below then tie the values together.
  LevelResult r{f.Int("score", 0, limits.max_score), f.Int("stars", 0, kMaxStars), f.Int("tries", 0, limits.max_tries),
                f.Int("hits", 0, limits.max_hits)};
  const bool token = r.score == 1 && r.stars == 1 && r.tries == 1 && r.hits == 1;
  const bool cleared = r.score == 0 && r.stars == 0 && r.tries == 0 && r.hits == 0;
  if (token || cleared) return r;
  if (r.score < 100) throw BadRequest("\"score\" must be at least 100 for a won level (or the token 1)");
  if (r.stars < 1) throw BadRequest("\"stars\" must be 1 to 3 for a won level");
  // Three hits need a score of at least 3000, so 2500 with 3 hits is refused. With no hits just
  // the floor of 100 applies.
  if (r.score < r.hits * 1000) throw BadRequest("\"score\" must be at least 1000 for each of the \"hits\"");
  return r;
}

// The protocol reads 32-bit integers; sums beyond that are answered at the largest one.
int64_t Clamp32(int64_t v) { return v > INT32_MAX ? INT32_MAX : v; }

std::vector<FriendEntry> ParseFriends(const std::string& text, int max_friends) {
  // The list arrives as a text inside the body, so it is parsed a second time here, with its own
  // count of nesting.
  json list = ParseObject(text, "\"friends\"");
  if (!list.is_array()) throw BadRequest("\"friends\" must be a JSON array of {\"id\", \"name\"} objects");
  if (list.size() > static_cast<size_t>(max_friends))
    throw BadRequest("\"friends\" holds more than " + std::to_string(max_friends) + " friends");
  std::vector<FriendEntry> friends;
  friends.reserve(list.size());
  // One bad entry throws and refuses the whole list, so the caller never gets part of it.
  for (const json& item : list) {
    if (!item.is_object()) throw BadRequest("every friend must be a {\"id\", \"name\"} object");
    Fields f(item);
    friends.push_back({f.Id(), f.Text("name", 0, kMaxNameBytes, true)});
  }
  return friends;
}

std::string Ok() { return R"({"status":"ok"})"; }

// The replay of a "savebestplay": Base64 text of a replay file no larger than the limit, whole,
// of a format the server takes, and of the level and result the body names.
BestPlay CheckedPlay(const Fields& f, const LevelKey& k, const LevelResult& r, int64_t format, long long max_bytes) {
  // Base64 spends 4 characters on every 3 bytes, rounded up: a limit of 10 bytes gives 12 / 3 * 4
  // = 16 characters.
  const size_t max_text = static_cast<size_t>((max_bytes + 2) / 3 * 4);
  // No upper bound is given here, so that a text that is too long answers 413 below and not the
  // 400 of a wrong length.
  std::string text = f.Text("replay", 1, SIZE_MAX);
  if (text.size() > max_text)
    throw Refused(413, "\"replay\" is larger than " + std::to_string(max_bytes) + " bytes");
  std::optional<std::string> bytes = vx::Base64::Decode(text);
  if (!bytes) throw BadRequest("\"replay\" must be Base64 text");
  // The text limit is rounded up, so it can let through up to two bytes too many: 16 characters
  // may hold 12 bytes against a limit of 10. The decoded size settles it.
  if (bytes->size() > static_cast<size_t>(max_bytes))
    throw Refused(413, "\"replay\" is larger than " + std::to_string(max_bytes) + " bytes");
  std::string why;
  std::optional<ReplaySummary> summary = ReplaySummary::Read(*bytes, why);
  if (!summary) throw BadRequest("\"replay\": " + why);
  if (summary->format != format) throw BadRequest("\"replay\" is not of the \"format\" the body names");
  // The replay carries the level as one number: world 2, episode 3, level 4 is 20304.
  if (summary->level != k.world * 10000 + k.episode * 100 + k.level)
    throw BadRequest("\"replay\" is a play of another level");
  if (summary->score != r.score || summary->stars != r.stars)
    throw BadRequest("\"replay\" ended with another score or stars than the body names");
  // The Base64 text is kept, not the decoded bytes; the caller signs and stores this same text.
  return BestPlay{r.score, r.stars, static_cast<int>(format), std::move(text)};
}

}  // namespace

GameApi::GameApi(Store& store, std::string key, Limits limits)
    : store_(store), key_(std::move(key)), limits_(limits) {}

const std::vector<std::string_view>& GameApi::Endpoints() {
  // A name listed here needs a branch in Answer as well, or its requests end in the 404.
  static const std::vector<std::string_view> names = {
      "saveuserinfo", "savefriendsinfo", "savelevelscoreinfo", "savehighestlevel", "querymyscore",
      "queryfriendsscores", "querymyhl", "queryfriendshl", "savebalance", "querybalance", "savebestplay",
      "querybestplay"};
  return names;
}

// Must name the same endpoints whose branches in Answer call CheckSignature. It checks nothing
// itself; Handle uses it to tell writes from queries.
bool GameApi::IsSigned(std::string_view endpoint) {
  return endpoint == "saveuserinfo" || endpoint == "savefriendsinfo" || endpoint == "savelevelscoreinfo" ||
         endpoint == "savehighestlevel" || endpoint == "savebalance" || endpoint == "savebestplay";
}

// A refusal such as 400, 401 or 409 says nothing about the storage, so it leaves
// last_write_failed_ as it was; a 200 clears it and a 503 sets it.
ApiAnswer GameApi::Handle(std::string_view endpoint, std::string_view body_text) {
  ApiAnswer answer = Answer(endpoint, body_text);
  // Every signed endpoint writes: its outcome says whether the storage takes writes.
  if (IsSigned(endpoint) && (answer.status == 200 || answer.status == 503)) last_write_failed_ = answer.status == 503;
  return answer;
}

ApiAnswer GameApi::Answer(std::string_view endpoint, std::string_view body_text) {
  try {
    json body = ParseObject(body_text, "the body");
    Fields f(body);
    if (endpoint == "saveuserinfo") {
      std::string id = f.Id();
      std::string name = f.Text("name", 0, kMaxNameBytes, true);
      std::string email = f.Text("email", 0, kMaxEmailBytes);
      // The signed text is the values joined in this order with nothing between them. The sender
      // must build it the same way.
      f.CheckSignature(key_, id + name + email);
      store_.SaveUser(id, name, email);
      return {200, Ok()};
    }
    if (endpoint == "savefriendsinfo") {
      std::string id = f.Id();
      // Two bytes is the length of "[]", the shortest list. Its size is bounded by the number of
      // friends, not by a byte count here.
      std::string text = f.Text("friends", 2, SIZE_MAX, true);
      std::vector<FriendEntry> friends = ParseFriends(text, limits_.max_friends);
      // The signature is taken over the text as it was received, not over the parsed list, so
      // spacing and key order count.
      f.CheckSignature(key_, text);
      // The signature covers the friends text only, so the id is taken on trust: a page is taken
      // only for a player who has saved user info (the game sends that first at every sign-in).
      if (!store_.HasUser(id)) throw BadRequest("\"id\" is not a player who has saved user info");
      store_.SaveFriends(id, friends);
      return {200, Ok()};
    }
    if (endpoint == "savelevelscoreinfo") {
      std::string id = f.Id();
      LevelKey k = f.Level(false, limits_.catalogue);
      LevelResult r = PlausibleResult(f, limits_);
      // Player 42 with world 1, episode 1, level 3, score 154, 3 stars, 2 tries and 0 hits signs
      // "42113154320".
      f.CheckSignature(key_, id + std::to_string(k.world) + std::to_string(k.episode) + std::to_string(k.level) +
                                 std::to_string(r.score) + std::to_string(r.stars) + std::to_string(r.tries) +
                                 std::to_string(r.hits));
      store_.SaveLevelScore(id, k, r);
      return {200, Ok()};
    }
    if (endpoint == "savehighestlevel") {
      std::string id = f.Id();
      LevelKey k = f.Level(false, limits_.catalogue);
      f.CheckSignature(key_, id + std::to_string(k.world) + std::to_string(k.episode) + std::to_string(k.level));
      store_.SaveHighestLevel(id, k);
      return {200, Ok()};
    }
    if (endpoint == "querymyscore") {
      std::string id = f.Id();
      LevelKey k = f.Level(true, limits_.catalogue);
      LevelResult r = store_.QueryMyScore(id, k);
      return {200, json{{"score", Clamp32(r.score)}, {"stars", r.stars}, {"tries", Clamp32(r.tries)},
                        {"hits", Clamp32(r.hits)}}.dump()};
    }
    if (endpoint == "queryfriendsscores") {
      std::string id = f.Id();
      LevelKey k = f.Level(true, limits_.catalogue);
      // A limit above the page size is lowered, not refused: 500 with a max_page of 100 gives 100
      // rows.
      int limit = static_cast<int>(std::min<int64_t>(f.Int("limit", 1, INT32_MAX), limits_.max_page));
      int64_t offset = f.Int("offset", 0, kMaxOffset);
      bool more = false;
      std::vector<FriendScore> rows = store_.QueryFriendsScores(id, k, limit, offset, more);
      json items = json::array();
      for (const FriendScore& s : rows) {
        json item = {{"friendId", s.friend_id}, {"score", Clamp32(s.result.score)}, {"stars", s.result.stars},
                     {"tries", Clamp32(s.result.tries)}, {"hits", Clamp32(s.result.hits)}};
        // The key is present just for friends with a stored play; its absence means there is none.
        if (s.best_play) item["bestplay"] = true;
        items.push_back(std::move(item));
      }
      // The offset to ask for next: 25 rows from offset 50 with more to come give 75. 0 tells the
      // game that this was the last page.
      int64_t next = more ? offset + static_cast<int64_t>(rows.size()) : 0;
      return {200, json{{"nextpage", next}, {"items", std::move(items)}}.dump()};
    }
    if (endpoint == "querymyhl") {
      LevelKey k = store_.QueryMyHighestLevel(f.Id());
      return {200, json{{"world", k.world}, {"episode", k.episode}, {"level", k.level}}.dump()};
    }
    if (endpoint == "queryfriendshl") {
      std::string id = f.Id();
      int limit = static_cast<int>(std::min<int64_t>(f.Int("limit", 1, INT32_MAX), limits_.max_page));
      int64_t offset = f.Int("offset", 0, kMaxOffset);
      bool more = false;
      std::vector<FriendHighestLevel> rows = store_.QueryFriendsHighestLevels(id, limit, offset, more);
      json items = json::array();
      for (const FriendHighestLevel& h : rows)
        items.push_back({{"friendId", h.friend_id}, {"world", h.level.world}, {"episode", h.level.episode},
                         {"level", h.level.level}});
      int64_t next = more ? offset + static_cast<int64_t>(rows.size()) : 0;
      return {200, json{{"nextpage", next}, {"items", std::move(items)}}.dump()};
    }
    if (endpoint == "savebalance") {
      std::string device = f.Identifier("id", 1, kMaxDeviceIdBytes);
      // May be empty but not left out, since it is part of the signed text.
      std::string user = f.Identifier("userId", 0, kMaxIdBytes);
      // Braces evaluate from left to right, so a wrong balance is reported before a wrong
      // "unlocked".
      Balance b{f.Int("balance", 0, std::min<int64_t>(kMaxBalance, limits_.max_balance)), UnlockMark(f, limits_.catalogue)};
      f.CheckSignature(key_, device + user + std::to_string(b.balance) + std::to_string(b.unlocked));
      store_.SaveBalance(device, user, b);
      return {200, Ok()};
    }
    if (endpoint == "querybalance") {
      std::string device = f.Identifier("id", 1, kMaxDeviceIdBytes);
      // Checked for its form and then dropped: the balance is looked up by device.
      f.Identifier("userId", 0, kMaxIdBytes);
      Balance b = store_.QueryBalance(device);
      return {200, json{{"balance", b.balance}, {"unlocked", b.unlocked}}.dump()};
    }
    if (endpoint == "savebestplay") {
      std::string id = f.Id();
      LevelKey k = f.Level(false, limits_.catalogue);
      // Stricter than a score upload: the token and the cleared result are not accepted with a
      // replay.
      LevelResult r{f.Int("score", 100, limits_.max_score), f.Int("stars", 1, kMaxStars)};
      const int64_t format = f.Int("format", ReplaySummary::kOldestFormat, ReplaySummary::kNewestFormat);
      // The replay is decoded and compared with the body before the signature is checked, so a
      // faulty one answers 400 or 413 even when the hash is wrong too.
      BestPlay play = CheckedPlay(f, k, r, format, limits_.max_replay_bytes);
      f.CheckSignature(key_, id + std::to_string(k.world) + std::to_string(k.episode) + std::to_string(k.level) +
                                 std::to_string(r.score) + std::to_string(r.stars) + std::to_string(format) +
                                 play.replay);
      // The store refuses a play that does not fit the result it holds, so the score has to be
      // uploaded before its replay.
      if (!store_.SaveBestPlay(id, k, play))
        throw Refused(409, "the play's score and stars are not the result the server holds for this level");
      return {200, Ok()};
    }
    if (endpoint == "querybestplay") {
      std::string id = f.Id();
      std::string friend_id = f.Id("friendId");
      LevelKey k = f.Level(false, limits_.catalogue);
      // A player's own play (to race it) or a friend's; a stranger's is not handed out.
      if (friend_id != id && !store_.IsFriend(id, friend_id))
        throw Refused(403, "\"friendId\" is not a friend of \"id\"");
      std::optional<BestPlay> play = store_.QueryBestPlay(friend_id, k);
      if (!play) throw Refused(404, "no best play of this level is stored for \"friendId\"");
      return {200, json{{"friendId", friend_id}, {"score", Clamp32(play->score)}, {"stars", play->stars},
                        {"format", play->format}, {"replay", play->replay}}.dump()};
    }
    // Reached after the body has been parsed, so an unknown endpoint with a malformed body answers
    // 400, not 404.
    return {404, ErrorBody("no such endpoint")};
  } catch (const Refused& e) {
    return {e.status, ErrorBody(e.what())};
  } catch (const BadRequest& e) {
    return {400, ErrorBody(e.what())};
  } catch (const Unauthorized& e) {
    return {401, ErrorBody(e.what())};
  } catch (const StoreError& e) {
    // The endpoint is a view without a guaranteed closing NUL, so its length is passed along. The
    // storage's own message goes to the server's error output, while the client gets a general
    // text.
    std::fprintf(stderr, "vendrix-server: storage error on %.*s: %s\n", static_cast<int>(endpoint.size()),
                 endpoint.data(), e.what());
    return {503, ErrorBody("the storage is unavailable; try again later")};
  }
}

}  // namespace vxs
