#pragma once
#include <cstdint>
#include <functional>
#include <string>

namespace vx {

/// The data folder in the browser: /data is in the page's memory, filled from its IndexedDB before
/// the game starts (page/vendrix-pre.js keeps that side). The game writes its files there as on
/// the desktop (atomically, with its backups); each change is then copied to IndexedDB in one
/// transaction of strict durability, so the lasting copy always holds whole files of one moment. A save counts as
/// done only when the browser confirms that transaction: `state()` says "saving" until then, and
/// the page can read it (Module.vxStorage.state, with the generation written and confirmed).
/// Storage full, or a private window without IndexedDB, is told once through the problem handler
/// (the game shows a message and plays on; its data then lasts as long as the page).
class WebStorage {
 public:
  enum class State { Saved, Saving, Failed, Unavailable };
  static constexpr const char* kDataFolder = "/data";

  WebStorage();
  ~WebStorage();
  WebStorage(const WebStorage&) = delete;
  WebStorage& operator=(const WebStorage&) = delete;

  /// Told once why the browser cannot keep the game's data (in English, for the log); it answers
  /// false while it cannot tell the player yet (no menus), and is asked again the next frame.
  void SetProblemHandler(std::function<bool(const std::string& why)> handler) { problem_ = std::move(handler); }
  /// Starts a copy to IndexedDB when something changed and none is running (once a frame).
  void Update(double now_seconds);
  /// The browser's answer to the last copy.
  void OnCopied(bool ok, const std::string& error);

  State state() const { return state_; }
  bool available() const { return available_; }
  std::uint64_t writtenGeneration() const { return written_; }
  std::uint64_t savedGeneration() const { return saved_; }

  /// The one instance (its JS callback lands here); null when none.
  static WebStorage* Current();

 private:
  void MarkChanged();
  void Publish() const;
  void ReportProblem(const std::string& why);

  bool available_ = false;
  State state_ = State::Saved;
  std::uint64_t written_ = 0, saved_ = 0, copying_ = 0;
  bool copy_running_ = false;
  double retry_at_ = 0, next_sweep_ = 0, now_ = 0;
  bool problem_logged_ = false, problem_told_ = false;
  std::string problem_why_;
  std::function<bool(const std::string&)> problem_;
};

}  // namespace vx
