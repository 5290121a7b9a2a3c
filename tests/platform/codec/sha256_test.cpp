#include "platform/codec/sha256.h"

#include <gtest/gtest.h>

#include <set>

#include "platform/codec/hex_text.h"
#include "platform/codec/secure_random.h"

namespace vx {
namespace {

TEST(Sha256Test, MatchesTheStandardsVectors) {
  // FIPS 180-2, appendix B, and the empty message.
  struct Case {
    std::string message, digest;
  } cases[] = {
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
  };
  for (const Case& c : cases) EXPECT_EQ(HexText::Encode(Sha256::Raw(c.message)), c.digest) << c.message.substr(0, 20);
}

TEST(SecureRandomTest, GivesTheBytesAskedForAndNeverTheSameTwice) {
  EXPECT_TRUE(SecureRandom::Bytes(0).empty());
  EXPECT_EQ(SecureRandom::Bytes(300).size(), 300u) << "more than one request's worth";
  std::set<std::string> seen;
  for (int i = 0; i < 50; ++i) seen.insert(SecureRandom::Bytes(16));
  EXPECT_EQ(seen.size(), 50u);
}

}  // namespace
}  // namespace vx
