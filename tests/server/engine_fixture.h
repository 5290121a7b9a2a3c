#pragma once
// Runs a test once per storage engine: a fresh SQLite file, and a fresh database in a throwaway
// PostgreSQL cluster shared by the tests of this process.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "server_test_support.h"

namespace vxs::test {

class EngineTest : public ::testing::TestWithParam<std::string> {
 protected:
  /// A fresh database of the engine under test; fails the test when PostgreSQL cannot start.
  std::string FreshDatabase() {
    static int counter = 0;
    if (GetParam() == "sqlite") return "sqlite:" + (dir_ / ("db" + std::to_string(++counter) + ".sqlite")).string();
    PostgresCluster& cluster = Cluster();
    if (!cluster.error().empty()) {
      ADD_FAILURE() << cluster.error();
      return "postgresql://127.0.0.1:1/none";
    }
    return cluster.Url("db" + std::to_string(++counter));
  }
  static PostgresCluster& Cluster() {
    static std::unique_ptr<PostgresCluster> cluster = std::make_unique<PostgresCluster>();
    return *cluster;
  }
  vx::test::TempDir dir_;
};

inline std::string EngineName(const ::testing::TestParamInfo<std::string>& info) { return info.param; }

}  // namespace vxs::test
