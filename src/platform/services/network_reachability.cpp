/*
 * Judges connectivity by parsing the kernel's IPv4 and IPv6 routing tables as text. Each parser
 * looks for a route that matches every address and whose interface and flags pass a shared test.
 * The instance query puts an override first, then a recent cached answer, then a fresh read of the
 * tables.
 */
#include "platform/services/network_reachability.h"

#include <charconv>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/file_system.h"

namespace vx {
namespace {

constexpr unsigned kRouteUp = 0x0001;      // RTF_UP
constexpr unsigned kRouteReject = 0x0200;  // RTF_REJECT: an "unreachable" entry, not a way out
constexpr auto kCacheFor = std::chrono::seconds(1);

std::vector<std::string> Fields(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> out;
  for (std::string f; in >> f;) out.push_back(f);
  return out;
}

std::optional<unsigned> Hex(const std::string& text) {
  unsigned value = 0;
  // The whole field must be hex: "0003" gives 3, while "0x3" stops at the x and is refused.
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

bool Usable(const std::string& iface, const std::string& flags_text) {
  std::optional<unsigned> flags = Hex(flags_text);
  return iface != "lo" && flags && (*flags & kRouteUp) && !(*flags & kRouteReject);
}

}  // namespace

NetworkReachability::NetworkReachability(std::filesystem::path proc_net) : proc_net_(std::move(proc_net)) {}

bool NetworkReachability::HasDefaultRouteV4(std::string_view table) {
  // Iface Destination Gateway Flags RefCnt Use Metric Mask MTU Window IRTT (first line: titles)
  std::istringstream in{std::string(table)};
  std::string line;
  std::getline(in, line);
  while (std::getline(in, line)) {
    std::vector<std::string> f = Fields(line);
    if (f.size() < 8) continue;
    // Both fields must be zero: a zero destination with a nonzero mask covers only part of the
    // address space.
    if (f[1] == "00000000" && f[7] == "00000000" && Usable(f[0], f[3])) return true;
  }
  return false;
}

bool NetworkReachability::HasDefaultRouteV6(std::string_view table) {
  // dest plen src src_plen next_hop metric refcnt use flags device (no title line)
  static const std::string kAny(32, '0');
  std::istringstream in{std::string(table)};
  std::string line;
  while (std::getline(in, line)) {
    std::vector<std::string> f = Fields(line);
    if (f.size() < 10) continue;
    if (f[0] == kAny && f[1] == "00" && Usable(f[9], f[8])) return true;
  }
  return false;
}

bool NetworkReachability::IsReachable() const {
  if (override_) return *override_;
  auto now = std::chrono::steady_clock::now();
  // The steady clock keeps changes of the wall clock from stretching or cutting the cache time.
  if (cached_ && now - checked_at_ < kCacheFor) return *cached_;
  // A table that cannot be read counts as empty, so it offers no route. The IPv6 table is read
  // only when IPv4 has no default route.
  bool reachable = HasDefaultRouteV4(FileSystem::ReadText(proc_net_ / "route").value_or("")) ||
                   HasDefaultRouteV6(FileSystem::ReadText(proc_net_ / "ipv6_route").value_or(""));
  cached_ = reachable;
  checked_at_ = now;
  return reachable;
}

}  // namespace vx
