/*
 * Cuts the header at its commas into trimmed views and picks one by its position from the right,
 * copying only the result.
 */
#include "server/http/forwarded_for.h"

#include <vector>

namespace vxs {
namespace {

std::string_view Trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

}  // namespace

std::string ForwardedFor::ClientAddress(std::string_view peer, std::string_view header, int hops) {
  if (hops <= 0 || header.empty()) return std::string(peer);
  std::vector<std::string_view> entries;
  for (size_t start = 0;;) {
    const size_t comma = header.find(',', start);
    // Empty entries keep their place in the count: "a,,c" has three, and 2 hops land on the empty
    // one, which gives the peer.
    entries.push_back(Trim(header.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start)));
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  const size_t from_right = static_cast<size_t>(hops);
  // With "a, b, c" and 2 hops the index is 3 - 2 = 1, so "b".
  const std::string_view entry = entries.size() >= from_right ? entries[entries.size() - from_right] : entries.front();
  return entry.empty() ? std::string(peer) : std::string(entry);
}

}  // namespace vxs
