#include "platform/codec/des_cipher.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/codec/hex_text.h"
#include "support/log_capture.h"

namespace vx {
namespace {

// Taking unsigned values lets callers write bytes such as 0xef, which would be a narrowing error
// in a list of signed char.
std::string Bytes(std::initializer_list<unsigned> values) {
  std::string out;
  for (unsigned v : values) out.push_back(static_cast<char>(v));
  return out;
}

const std::string kKey = Bytes({0x01, 0x23, 0x45, 0x67, 0x89, 0xab, 0xcd, 0xef});
const std::string kIv = Bytes({0x12, 0x34, 0x56, 0x78, 0x90, 0xab, 0xcd, 0xef});

TEST(DesCipherTest, MatchesTheClassicCbcVector) {
  DesCipher des(kKey, kIv);
  std::string cipher = des.Encrypt("Now is the time for all ");
  ASSERT_EQ(cipher.size(), 32u);  // 24 bytes of text and a whole block of padding
  EXPECT_EQ(HexText::Encode(cipher.substr(0, 24)), "e5c7cdde872bf27c43e934008c389c0f683788499a7c05f6");
  EXPECT_EQ(des.Decrypt(cipher), "Now is the time for all ");
}

TEST(DesCipherTest, MatchesTheClassicSingleBlockVector) {
  // With a zero IV the first CBC block is plain DES of the first block.
  DesCipher des(Bytes({0x13, 0x34, 0x57, 0x79, 0x9b, 0xbc, 0xdf, 0xf1}), std::string(8, '\0'));
  std::string cipher = des.Encrypt(Bytes({0x01, 0x23, 0x45, 0x67, 0x89, 0xab, 0xcd, 0xef}));
  ASSERT_EQ(cipher.size(), 16u);
  EXPECT_EQ(HexText::Encode(cipher.substr(0, 8)), "85e813540f0ab405");
}

TEST(DesCipherTest, PadsEveryLengthToTheNextWholeBlock) {
  DesCipher des(kKey, kIv);
  for (size_t n : {0, 1, 7, 8, 9, 15, 16, 100}) {
    std::string plain;
    for (size_t i = 0; i < n; ++i) plain.push_back(static_cast<char>(i * 37));  // includes zero bytes
    std::string cipher = des.Encrypt(plain);
    // A whole number of blocks still gains one more, so the padding can always be found: 7 bytes
    // give 8, 8 give 16 and 100 give 104.
    EXPECT_EQ(cipher.size(), (n / 8 + 1) * 8) << n;
    EXPECT_EQ(des.Decrypt(cipher), plain) << n;
  }
}

TEST(DesCipherTest, RefusesBadLengthsPaddingAndKeys) {
  DesCipher des(kKey, kIv);
  std::string cipher = des.Encrypt("Now is the time for all ");
  // Without its padding block the last byte is ' ', which is no valid padding.
  EXPECT_FALSE(des.Decrypt(cipher.substr(0, 24)).has_value());
  for (size_t n : {0, 7, 9, 31}) EXPECT_FALSE(des.Decrypt(cipher.substr(0, n)).has_value()) << n;
  std::string wrong_key = Bytes({0x01, 0x23, 0x45, 0x67, 0x89, 0xab, 0xcd, 0xee ^ 0x10});
  std::optional<std::string> other = DesCipher(wrong_key, kIv).Decrypt(cipher);
  EXPECT_NE(other.value_or(""), "Now is the time for all ");

  test::LogCapture log;
  DesCipher short_key("1234567", kIv);
  EXPECT_EQ(short_key.Encrypt("text"), "");
  EXPECT_FALSE(short_key.Decrypt(cipher).has_value());
  EXPECT_FALSE(log.Warnings().empty());
}

// OpenSSL's provider, in a process of its own (the web build has neither OpenSSL nor death tests).
#if GTEST_HAS_DEATH_TEST
TEST(DesCipherTest, FailsCleanlyWhenTheLegacyProviderIsMissing) {
  // A fresh process: the providers are loaded once per process.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        setenv("OPENSSL_MODULES", "/nonexistent-openssl-modules", 1);
        DesCipher des(kKey, kIv);
        bool failed = des.Encrypt("secret").empty() && !des.Decrypt(std::string(16, 'x')).has_value();
        std::exit(failed ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "legacy provider could not be loaded");
}
#endif

}  // namespace
}  // namespace vx
