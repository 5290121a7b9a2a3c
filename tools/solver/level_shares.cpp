/*
 * Divides levels among child copies of the running program and collects their JSON reports.
 */
#include "solver/level_shares.h"

#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

namespace vx::solver {

std::string LevelShares::Share(const std::vector<int>& levels, int j, int n) {
  std::string share;
  // With j 1 and n 3, levels 1 to 7 give "2,5".
  for (size_t k = static_cast<size_t>(j); k < levels.size(); k += static_cast<size_t>(n))
    share += (share.empty() ? "" : ",") + std::to_string(levels[k]);
  return share;
}

int LevelShares::SpawnSelf(const std::vector<std::string>& args) {
  const pid_t pid = fork();
  if (pid == 0) {
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv("/proc/self/exe", argv.data());
    // Reached only when execv fails; ends the child without running the parent's exit handlers.
    _exit(127);
  }
  return pid;
}

nlohmann::json LevelShares::AwaitReport(int pid, const std::filesystem::path& part) {
  int status = 0;
  // A failed fork gives -1, which waitpid would take as any child.
  if (pid > 0) waitpid(pid, &status, 0);
  std::ifstream in(part);
  nlohmann::json report = nlohmann::json::parse(in, nullptr, false);
  if (!report.is_discarded() && !report.contains("levels")) return nlohmann::json(nlohmann::json::value_t::discarded);
  return report;
}

}  // namespace vx::solver
