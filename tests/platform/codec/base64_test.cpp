/*
 * Checks Base64 in both directions against known pairs, then round trips, then the texts that
 * decoding must refuse or tolerate. Decoding returns an optional, so a refusal stays distinct from
 * a valid empty result.
 */
#include "platform/codec/base64.h"

#include <gtest/gtest.h>

namespace vx {
namespace {

TEST(Base64Test, EncodesAndDecodesTheRfc4648Vectors) {
  const std::pair<const char*, const char*> cases[] = {
      {"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},         {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
  };
  for (const auto& [plain, encoded] : cases) {
    EXPECT_EQ(Base64::Encode(plain), encoded);
    std::optional<std::string> decoded = Base64::Decode(encoded);
    ASSERT_TRUE(decoded.has_value()) << encoded;
    // The length matters: padding must not turn into trailing zero bytes.
    EXPECT_EQ(*decoded, plain) << encoded;
  }
}

TEST(Base64Test, RoundTripsEveryByteValue) {
  std::string bytes;
  for (int i = 0; i < 256; ++i) bytes.push_back(static_cast<char>(i));
  // Lengths 1, 2 and 3 need two, one and no padding signs. 255 is a multiple of three and 256
  // leaves one byte over.
  for (size_t n : {size_t{1}, size_t{2}, size_t{3}, size_t{255}, size_t{256}}) {
    std::string part = bytes.substr(0, n);
    EXPECT_EQ(Base64::Decode(Base64::Encode(part)), part) << n << " bytes";
  }
}

TEST(Base64Test, RejectsMalformedText) {
  for (const char* bad : {"Zm9", "Zm9vY", "Zm=v", "=Zm9", "Zm9v====", "Z===", "====", "Zm9v!A==", "Zm9-", "Zm9_",
                          "Zg=a", "Zm9v\x01YmFy"}) {
    EXPECT_FALSE(Base64::Decode(bad).has_value()) << '"' << bad << '"';
  }
}

TEST(Base64Test, IgnoresLineBreaksAndSpaces) {
  // Blanks are dropped before the groups of four are counted: eight characters remain here and
  // give six bytes.
  EXPECT_EQ(Base64::Decode("Zm9v\r\nYmFy\n"), "foobar");
  EXPECT_EQ(Base64::Decode(" Zm8= "), "fo");
}

}  // namespace
}  // namespace vx
