#pragma once
// Versioned schema migrations, applied in order at start; each engine records the versions it
// applied in "schema_migrations", so a database is moved forward and never back.
#include <string_view>
#include <vector>

namespace vxs {

/// One migration: its version and the statements it runs (engine-specific SQL).
struct Migration {
  int version;
  std::vector<std::string_view> statements;
};

/// The migrations of both engines.
class Schema {
 public:
  static const std::vector<Migration>& Sqlite();
  static const std::vector<Migration>& Postgres();
};

}  // namespace vxs
