#include "server/http/forwarded_for.h"

#include <gtest/gtest.h>

namespace vxs {
namespace {

TEST(ForwardedForTest, TheClientIsTheEntryTheFarthestTrustedProxyWrote) {
  struct Case {
    const char* header;
    int hops;
    const char* client;
  };
  const Case cases[] = {
      {"203.0.113.7", 0, "10.0.0.2"},                     // no proxy trusted: the peer, whatever the header says
      {"", 1, "10.0.0.2"},                                // no header: the peer
      {"203.0.113.7", 1, "203.0.113.7"},                  // one proxy: the entry it appended
      {"6.6.6.6, 203.0.113.7", 1, "203.0.113.7"},         // the client's own entry is left of it
      {"6.6.6.6,203.0.113.7 ,198.51.100.1", 2, "203.0.113.7"},  // two proxies: second from the right
      {"203.0.113.7", 2, "203.0.113.7"},                  // fewer entries than proxies: the leftmost
      {"6.6.6.6, ", 1, "10.0.0.2"},                       // an empty entry where the proxy's should be: the peer
  };
  for (const Case& c : cases)
    EXPECT_EQ(ForwardedFor::ClientAddress("10.0.0.2", c.header, c.hops), c.client) << c.header << " / " << c.hops;
}

}  // namespace
}  // namespace vxs
