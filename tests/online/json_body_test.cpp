/*
 * Checks the JSON text the online code writes and how it reads values out of an answer. The
 * writing side goes from single quoted strings through objects built by chained Add calls to whole
 * friends and friend lists; it is compared as exact text, so key order and spacing count. The
 * reading side looks one key up as text and as an integer. The tests share no state and need
 * neither engine nor server.
 */
#include "online/json_body.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <nlohmann/json.hpp>

#include "online/fb_friend.h"
#include "online/user_manager.h"

namespace vx::test {
namespace {

// Our escapes against a general JSON library: its ASCII-only output is the same for every
// character (DEL included), its default output is not (it writes non-ASCII characters raw, and
// the server's rules want them as \u escapes); and whatever we write reads back as the original.
TEST(JsonBodyTest, QuoteAgreesWithAGeneralJsonLibrarysAsciiOutput) {
  struct Case {
    const char* name;
    std::string text;
    std::string want;
  };
  // The emoji is U+1F600: less 0x10000 that leaves 0xF600, whose upper ten bits 0x3D give d83d and
  // lower ten bits 0x200 give de00. The control characters are passed with their length, since the
  // text would otherwise end at its NUL.
  const Case cases[] = {
      {"plain", "Ann Lee", R"("Ann Lee")"},
      {"quotation mark and backslash", "say \"hi\" \\o/", R"("say \"hi\" \\o/")"},
      {"short escapes", "\b\f\n\r\t", R"("\b\f\n\r\t")"},
      {"other controls", std::string("\x01\x1f\0", 3), R"("\u0001\u001f\u0000")"},
      {"DEL", "a\x7f", R"("a\u007f")"},
      {"Latin", "Zo\xc3\xab", R"("Zo\u00eb")"},
      {"CJK", "\xe6\x9d\x8e", R"("\u674e")"},
      {"beyond U+FFFF: two code units", "\xf0\x9f\x98\x80", R"("\ud83d\ude00")"},
      {"malformed UTF-8", "a\xff", R"("a\ufffd")"},
      {"slash stays", "a/b", R"("a/b")"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string ours = JsonBody::Quote(c.text);
    EXPECT_EQ(ours, c.want);
    // The library's default handler throws on malformed UTF-8; this one writes U+FFFD in its
    // place, as the "a\xff" case expects.
    const auto replace = nlohmann::json::error_handler_t::replace;
    EXPECT_EQ(ours, nlohmann::json(c.text).dump(-1, ' ', true, replace));
    // The cast matters where char is signed: 0xc3 would be negative there and pass as ASCII.
    bool ascii = std::all_of(c.text.begin(), c.text.end(), [](char ch) { return static_cast<unsigned char>(ch) < 0x80; });
    if (!ascii) {
      EXPECT_NE(ours, nlohmann::json(c.text).dump(-1, ' ', false, replace));
    }
    // With exceptions off, unreadable text gives a discarded value, which the is_string check
    // below reports.
    nlohmann::json back = nlohmann::json::parse(ours, nullptr, false);
    ASSERT_TRUE(back.is_string());
    // A replaced byte cannot come back: "a\xff" reads back as "a" and U+FFFD, so that case skips
    // the comparison.
    if (c.text.find('\xff') == std::string::npos) {
      EXPECT_EQ(back.get<std::string>(), c.text);
    }
  }
}

TEST(JsonBodyTest, ObjectsAreCompactWithKeysInTheOrderAdded) {
  EXPECT_EQ(JsonBody().Text(), "{}");
  // "balance" stays ahead of "a", which sorting by key would reverse, and an empty string keeps
  // its key.
  EXPECT_EQ(JsonBody().Add("id", "42").Add("world", 1).Add("balance", -5).Add("a", "").Text(),
            R"({"id":"42","world":1,"balance":-5,"a":""})");
}

TEST(JsonBodyTest, FriendsTextEscapesNamesOnceAndAnEmptyListIsBrackets) {
  EXPECT_EQ(UserManager::serializeFriends({}), "[]");
  std::vector<FBFriend> friends{FBFriend("7", "Bo \"B\" Ray"), FBFriend("8", "Zo\xc3\xab")};
  // Escaping a name twice would also double the backslashes before the quotation marks around B.
  EXPECT_EQ(UserManager::serializeFriends(friends), R"([{"id":"7","name":"Bo \"B\" Ray"},{"id":"8","name":"Zo\u00eb"}])");
  FBFriend me("42", "Ann");
  me.SetEmail("ann@example.org");
  EXPECT_EQ(me.serializeToJson(true), R"({"id":"42","name":"Ann","email":"ann@example.org"})");
  EXPECT_EQ(me.PictureURL(), "https://graph.facebook.com/42/picture?width=128&height=128");
}

TEST(AnswerReaderTest, ValuesReadAsTextThenAsA32BitInteger) {
  nlohmann::json a = nlohmann::json::parse(R"({"n": 154, "neg": -2147483648, "s": "7", "f": 1.5, "t": true,
    "null": null, "big": 2147483648, "junk": "12abc", "obj": {"x": 1}, "name": "Zoë", "empty": ""})");
  struct Case {
    const char* key;
    std::string text;
    int32_t value;
  };
  // The whole text must be an integer in range: "12abc" gives 0 and not 12, "1.5" gives 0 and not
  // 1, and 2147483648, one past the largest int32_t, gives 0 too.
  const Case cases[] = {
      {"n", "154", 154},     {"neg", "-2147483648", INT32_MIN}, {"s", "7", 7},       {"f", "1.5", 0},
      {"t", "true", 0},      {"null", "", 0},                   {"big", "2147483648", 0},
      {"junk", "12abc", 0},  {"obj", R"({"x":1})", 0},          {"missing", "", 0},  {"name", "Zoë", 0},
      {"empty", "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(UserManager::stringOrDefault(&a, c.key), c.text);
    EXPECT_EQ(UserManager::intOrDefault(&a, c.key), c.value);
  }
  // An array has no keys, and the null pointer below has no object at all; both read as a missing
  // key.
  nlohmann::json not_object = nlohmann::json::parse("[1]");
  EXPECT_EQ(UserManager::intOrDefault(&not_object, "n"), 0);
  EXPECT_EQ(UserManager::stringOrDefault(nullptr, "n"), "");
}

}  // namespace
}  // namespace vx::test
