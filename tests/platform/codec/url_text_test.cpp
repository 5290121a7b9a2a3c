// Address and form texts: percent-encoding both ways, query parameters, URL-safe Base64.
#include <gtest/gtest.h>

#include "platform/codec/url_text.h"

namespace vx {
namespace {

TEST(UrlTextTest, EncodeKeepsOnlyUnreservedCharactersAndDecodeUndoesIt) {
  struct Case {
    std::string plain, encoded;
  };
  for (const Case& c : std::vector<Case>{{"abcXYZ019-_.~", "abcXYZ019-_.~"},
                                         {"a b&c=d/e?f#g", "a%20b%26c%3Dd%2Fe%3Ff%23g"},
                                         {"http://127.0.0.1:5/cb", "http%3A%2F%2F127.0.0.1%3A5%2Fcb"},
                                         {"\xC3\xA9\n", "%C3%A9%0A"}}) {
    EXPECT_EQ(UrlText::Encode(c.plain), c.encoded);
    EXPECT_EQ(UrlText::Decode(c.encoded), c.plain);
  }
  // Forms write spaces as "+"; a "%" without two hex digits is kept as it is.
  EXPECT_EQ(UrlText::Decode("a+b%2"), "a b%2");
  EXPECT_EQ(UrlText::Decode("%zz%4"), "%zz%4");
}

TEST(UrlTextTest, ParseQueryTakesTheFirstOfARepeatedKeyAndSkipsEmptyKeys) {
  UrlText::Params p = UrlText::ParseQuery("code=a%2Fb&state=&=x&flag&code=second&to=1%2C2");
  EXPECT_EQ(p, (UrlText::Params{{"code", "a/b"}, {"state", ""}, {"flag", ""}, {"to", "1,2"}}));
  EXPECT_TRUE(UrlText::ParseQuery("").empty());
}

TEST(UrlTextTest, Base64UrlUsesTheUrlAlphabetWithoutPadding) {
  // RFC 4648 test vectors, then bytes that hit '+' and '/' in the standard alphabet.
  struct Case {
    std::string bytes, text;
  };
  for (const Case& c : std::vector<Case>{{"", ""}, {"f", "Zg"}, {"fo", "Zm8"}, {"foo", "Zm9v"}, {"foob", "Zm9vYg"},
                                         {"\xfb\xff", "-_8"}})
    EXPECT_EQ(UrlText::Base64Url(c.bytes), c.text) << c.text;
}

TEST(UrlTextTest, LoopbackAddressesAreEveryNameAndAddressOfThisMachine) {
  const std::pair<const char*, bool> cases[] = {
      {"http://localhost:8470/vdx/", true},
      {"http://LocalHost/vdx/", true},
      {"http://localhost.:80/", true},
      {"http://game.localhost:8080/vdx/", true},
      {"http://127.0.0.1:8470/vdx/", true},
      {"http://127.45.6.200/vdx/", true},
      {"https://user:secret@127.0.0.1:8470/vdx/", true},
      {"http://[::1]:8470/vdx/", true},
      {"http://[0:0:0:0:0:0:0:1]/vdx/", true},
      {"http://[::ffff:127.0.0.1]:8470/", true},
      {"http://128.0.0.1:8470/vdx/", false},
      {"http://126.255.255.255/", false},
      {"http://127.0.0.1.example.org/vdx/", false},
      {"http://example.org/127.0.0.1/localhost", false},
      {"http://notlocalhost/", false},
      {"http://[::2]:8470/", false},
      {"http://[::1/", false},
      {"127.0.0.1:8470", false},  // no scheme: not an address the game asks
      {"", false},
  };
  for (const auto& [url, loopback] : cases) EXPECT_EQ(UrlText::IsLoopback(url), loopback) << url;
  EXPECT_EQ(UrlText::Host("https://user@Games.Example.org:443/vdx/?a=b"), "games.example.org");
}

}  // namespace
}  // namespace vx
