/*
 * Compares HMAC-SHA256 results with published digests, as hex text and by raw length. One test
 * first runs DES in the same process, because both rely on OpenSSL providers and loading one can
 * switch another off.
 */
#include "platform/codec/hmac_sha256.h"

#include <gtest/gtest.h>

#include "platform/codec/des_cipher.h"

namespace vx {
namespace {

std::string Repeat(char c, size_t n) { return std::string(n, c); }

TEST(HmacSha256Test, MatchesRfc4231) {
  std::string key4;
  for (int i = 1; i <= 25; ++i) key4.push_back(static_cast<char>(i));
  struct Case {
    std::string key;
    std::string data;
    const char* hex;
  };
  // The 131-byte keys exceed SHA-256's 64-byte block and so take the path where the key is hashed
  // first. The RFC's case with shortened output is not listed, so the labels "case 5" and "case 6"
  // stand for its cases 6 and 7.
  const Case cases[] = {
      {Repeat('\x0b', 20), "Hi There", "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7"},
      {"Jefe", "what do ya want for nothing?", "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843"},
      {Repeat('\xaa', 20), Repeat('\xdd', 50), "773ea91e36800e46854db8ebd09181a72959098b3ef8c122d9635514ced565fe"},
      {key4, Repeat('\xcd', 50), "82558a389a443c0ea4cc819899f2083a85f0faa3e578f8077a2e3ff46729665b"},
      {Repeat('\xaa', 131), "Test Using Larger Than Block-Size Key - Hash Key First",
       "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54"},
      {Repeat('\xaa', 131),
       "This is a test using a larger than block-size key and a larger than block-size data. The key needs to "
       "be hashed before being used by the HMAC algorithm.",
       "9b09ffa71b942fcb27635fbcd5b0e944bfdc63644f0713938a7f51535c3a35e2"},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(HmacSha256::Hex(cases[i].key, cases[i].data), cases[i].hex) << "case " << i + 1;
    EXPECT_EQ(HmacSha256::Raw(cases[i].key, cases[i].data).size(), 32u);
  }
}

TEST(HmacSha256Test, StillWorksAfterTheLegacyProviderWasLoadedForDes) {
  // Loading a provider by hand turns off OpenSSL's automatic default provider.
  DesCipher des("01234567", "abcdefgh");
  // This must succeed first: without a loaded legacy provider the digest below would prove nothing
  // about the two working together.
  ASSERT_FALSE(des.Encrypt("x").empty());
  EXPECT_EQ(HmacSha256::Hex("Jefe", "what do ya want for nothing?"),
            "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843");
}

TEST(HmacSha256Test, AcceptsAnEmptyKeyAndMessage) {
  // HMAC allows an empty key, so this has a proper digest and must not be treated as a failure.
  EXPECT_EQ(HmacSha256::Hex("", ""), "b613679a0814d9ec772f95d778c35fc5ff1697c493715653c6c712144292c5ad");
}

}  // namespace
}  // namespace vx
