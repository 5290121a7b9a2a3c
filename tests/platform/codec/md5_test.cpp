/*
 * Compares MD5 digests with the published ones, then checks that hashing goes by length and does
 * not stop at a zero byte.
 */
#include "platform/codec/md5.h"

#include <gtest/gtest.h>

namespace vx {
namespace {

TEST(Md5Test, MatchesTheRfc1321TestSuite) {
  struct Case {
    const char* text;
    const char* hex;
  };
  // The 62-character text needs a second 64-byte block just for its padding and length, and the
  // 80-character text fills more than one block by itself.
  const Case cases[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"a", "0cc175b9c0f1b6a831c399e269772661"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57edf4a22be3c955ac49da2e2107b67a"},
  };
  for (const Case& c : cases) EXPECT_EQ(Md5::Hex(c.text), c.hex) << '"' << c.text << '"';
}

TEST(Md5Test, HashesBytesPastAZeroByte) {
  using namespace std::string_literals;
  // The s suffix keeps all three bytes. A plain literal would end at the zero and hash the same as
  // "a".
  EXPECT_NE(Md5::Hex("a\0b"s), Md5::Hex("a"));
  EXPECT_EQ(Md5::Raw("abc").size(), 16u);
}

}  // namespace
}  // namespace vx
