/*
 * Runs the administration commands one after another, then starts the server on the same data
 * folder and log, and learns its port from the log. The constructor reports no failure itself: if
 * the listening line does not come in time, port_ stays 0 and running() is false.
 */
#include "support/server_process.h"

#include <cstdlib>

#include "support/child_process.h"
#include "support/temp_dir.h"

namespace vx::test {
namespace {

// The line the server writes once it is bound: "vendrix-server: listening on 127.0.0.1:PORT, ...".
constexpr const char* kListening = "vendrix-server: listening on 127.0.0.1:";

}  // namespace

ServerProcess::ServerProcess(Options options) : options_(std::move(options)), dir_(std::make_unique<TempDir>()) {
  // Run needs only options_ and dir_, which are already set; process_ does not exist yet.
  for (const auto& command : options_.before) Run(command);
  ChildProcess::Options child;
  child.argv = Command({});
  // The fixture's own port and address last, so that no setting given before can move them.
  child.argv.insert(child.argv.end(), {"--listen", "127.0.0.1", "--port", "0"});
  child.unset_env = {"VENDRIX_SERVER_*"};  // an operator's settings stay out of the test's server
  child.log = dir_->path() / "server.log";
  if (std::getenv("LSAN_OPTIONS") == nullptr)
    child.set_env.emplace_back("LSAN_OPTIONS", "suppressions=" VENDRIX_LSAN_SUPPRESSIONS);
  process_ = std::make_unique<ChildProcess>(std::move(child));
  // atoi stops at the first character that is no digit, so "45123, ..." gives 45123.
  if (auto rest = process_->WaitForLog(kListening, options_.start_timeout_s)) port_ = std::atoi(rest->c_str());
}

ServerProcess::~ServerProcess() {
  if (process_->Running()) process_->Stop(10);
}

// port_ keeps its value after the server ends, so the process has to be asked too.
bool ServerProcess::running() const { return port_ > 0 && process_->Running(); }

std::string ServerProcess::Log() const { return process_ ? process_->Log() : std::string(); }

const std::filesystem::path& ServerProcess::DataDir() const { return dir_->path(); }

// The order matters: the fixture's defaults come first, so that options_.settings can override
// them, for example with another --rate_limit, and the command's own words follow.
std::vector<std::string> ServerProcess::Command(const std::vector<std::string>& words) const {
  std::vector<std::string> argv = {options_.program.string(), "--data_dir", dir_->path().string(),
                                   "--rate_limit", "0", "--access_log", "off"};
  argv.insert(argv.end(), options_.settings.begin(), options_.settings.end());
  argv.insert(argv.end(), words.begin(), words.end());
  return argv;
}

int ServerProcess::Run(const std::vector<std::string>& words) {
  ChildProcess::Options child;
  child.argv = Command(words);
  child.unset_env = {"VENDRIX_SERVER_*"};
  child.log = dir_->path() / "server.log";
  ChildProcess command(std::move(child));
  return command.Wait(30);
}

int ServerProcess::Stop(double timeout_s) { return process_->Stop(timeout_s); }

void ServerProcess::Kill() { process_->Kill(); }

}  // namespace vx::test
