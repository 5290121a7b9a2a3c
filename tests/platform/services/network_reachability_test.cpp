/*
 * Checks how NetworkReachability decides from the text of the Linux routing tables whether there
 * is a way out of the machine. The two table readers are static and take strings, so most cases
 * need no files. The last test puts "route" and "ipv6_route" into a temporary folder and follows
 * IsReachable() through both tables and the override.
 */
#include "platform/services/network_reachability.h"

#include <gtest/gtest.h>

#include "platform/core/file_system.h"
#include "support/temp_dir.h"

namespace vx {
namespace {

constexpr const char* kTitles = "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n";
// A default route has zero as both destination and mask. The lowest flag bit means up and the next
// one means a gateway, so 0003 is both.
constexpr const char* kDefaultEth0 = "eth0\t00000000\t010200C0\t0003\t0\t0\t0\t00000000\t0\t0\t0\n";
// A route to the local network: its mask is not zero, so it does not count as a default route.
constexpr const char* kSubnetEth0 = "eth0\t000200C0\t00000000\t0001\t0\t0\t0\t00FFFFFF\t0\t0\t0\n";
// The second field is the prefix length in hexadecimal; 00 with a zero destination is the default
// route. The flags come just before the interface name.
constexpr const char* kV6Default =
    "00000000000000000000000000000000 00 00000000000000000000000000000000 00 fd000000000000000000000000000001 "
    "00000400 00000002 00000000 00000003     eth0\n";
// Also has a zero destination and prefix, but it sits on lo and its up bit is clear, so it must
// not count as a connection.
constexpr const char* kV6Unreachable =
    "00000000000000000000000000000000 00 00000000000000000000000000000000 00 00000000000000000000000000000000 "
    "ffffffff 00000001 00000000 00200200       lo\n";
// Prefix 40 is hexadecimal for 64 bits, so this route covers a single network.
constexpr const char* kV6Subnet =
    "fe800000000000000000000000000000 40 00000000000000000000000000000000 00 00000000000000000000000000000000 "
    "00000100 00000002 00000000 00000001     eth0\n";

TEST(NetworkReachabilityTest, FindsADefaultRouteOffLoopbackInTheIpv4Table) {
  // The loopback row is up and has a zero destination, so the interface name alone rules it out.
  // In the row with flags 0002 the gateway bit is set without the up bit.
  const std::pair<std::string, bool> cases[] = {
      {std::string(kTitles) + kSubnetEth0 + kDefaultEth0, true},
      {std::string(kTitles) + kSubnetEth0, false},
      {std::string(kTitles) + "lo\t00000000\t00000000\t0001\t0\t0\t0\t00000000\t0\t0\t0\n", false},
      {std::string(kTitles) + "eth0\t00000000\t010200C0\t0002\t0\t0\t0\t00000000\t0\t0\t0\n", false},  // not up
      {std::string(kTitles) + "wlan0\t00000000\t010200C0\t0003\t0\t0\t0\t00000000\t0\t0\t0\n", true},
      {kTitles, false},
      {std::string(kDefaultEth0), false},  // the first line is always the titles
      {"", false},
      {std::string(kTitles) + "eth0 garbage\n\x01\x02\n", false},
  };
  for (const auto& [table, expected] : cases) {
    EXPECT_EQ(NetworkReachability::HasDefaultRouteV4(table), expected) << table;
  }
}

TEST(NetworkReachabilityTest, FindsADefaultRouteOffLoopbackInTheIpv6Table) {
  // The rows have no title line, unlike the IPv4 table, so the first line already counts.
  const std::pair<std::string, bool> cases[] = {
      {std::string(kV6Subnet) + kV6Default, true},
      {std::string(kV6Subnet) + kV6Unreachable, false},
      {kV6Subnet, false},
      {"", false},
      {"zz 00 garbage\n", false},
  };
  for (const auto& [table, expected] : cases) {
    EXPECT_EQ(NetworkReachability::HasDefaultRouteV6(table), expected) << table;
  }
}

TEST(NetworkReachabilityTest, ReadsBothTablesAndHonoursTheOverride) {
  test::TempDir dir;
  EXPECT_FALSE(NetworkReachability(dir.path()).IsReachable()) << "no tables at all";
  ASSERT_TRUE(FileSystem::WriteTextAtomic(dir / "route", std::string(kTitles) + kSubnetEth0));
  ASSERT_TRUE(FileSystem::WriteTextAtomic(dir / "ipv6_route", std::string(kV6Subnet) + kV6Unreachable));
  // A new object is made after the files change, so the test does not depend on when an instance
  // reads them.
  NetworkReachability offline(dir.path());
  EXPECT_FALSE(offline.IsReachable());
  offline.SetOverride(true);
  EXPECT_TRUE(offline.IsReachable());
  // Clearing the override brings back the answer from the tables.
  offline.SetOverride(std::nullopt);
  EXPECT_FALSE(offline.IsReachable());

  ASSERT_TRUE(FileSystem::WriteTextAtomic(dir / "ipv6_route", kV6Default));
  // The IPv4 file still holds just the subnet route, so the answer comes from the IPv6 table
  // alone.
  NetworkReachability v6_only(dir.path());
  EXPECT_TRUE(v6_only.IsReachable());
  v6_only.SetOverride(false);
  EXPECT_FALSE(v6_only.IsReachable());
}

}  // namespace
}  // namespace vx
