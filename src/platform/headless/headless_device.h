#pragma once
#include <string>
#include <vector>

#include "platform/core/device.h"

namespace vx {

/// The test device: no window, a manual clock (frames of 1/60 s), and every address opened,
/// share and capture request recorded for tests instead of reaching the system.
class HeadlessDevice : public Device {
 public:
  static constexpr double kFrameSeconds = 1.0 / 60.0;

  std::string_view name() const override { return "headless"; }
  bool OpenUrl(std::string_view url) override;
  bool Share(const ShareRequest& request) override;
  bool CaptureScreen(const std::filesystem::path& file, std::optional<Rect> pixels) override;

  const std::vector<std::string>& openedUrls() const { return opened_urls_; }
  /// Makes later OpenUrl calls fail (still recorded), as on a machine with no browser.
  void SetOpenUrlFails(bool fails) { open_url_fails_ = fails; }
  /// An address taken earlier turns out not to open (as the desktop's opener tells it later).
  void FailOpenedUrl(const std::string& url) { ReportOpenUrlFailed(url); }
  const std::vector<ShareRequest>& shares() const { return shares_; }
  /// A clipboard of its own: what was last put on it (refused while SetClipboardFails).
  bool SetClipboardText(std::string_view text) override {
    if (clipboard_fails_) return false;
    clipboard_ = std::string(text);
    return true;
  }
  void SetClipboardFails(bool fails) { clipboard_fails_ = fails; }
  const std::string& clipboardText() const { return clipboard_; }
  /// Text entry as the interface asked for it: whether a keyboard would be open now, and every
  /// request in order (a start with its field's rectangle, or a stop).
  struct TextInputRequest {
    bool start = false;
    Rect field;
  };
  void StartTextInput(const Rect& field) override { text_input_.push_back({true, field}); }
  void StopTextInput() override { text_input_.push_back({false, {}}); }
  bool textInputOpen() const { return !text_input_.empty() && text_input_.back().start; }
  const std::vector<TextInputRequest>& textInputRequests() const { return text_input_; }
  const std::vector<std::filesystem::path>& captures() const { return captures_; }

 private:
  std::vector<std::string> opened_urls_;
  bool open_url_fails_ = false;
  std::vector<ShareRequest> shares_;
  std::string clipboard_;
  bool clipboard_fails_ = false;
  std::vector<TextInputRequest> text_input_;
  std::vector<std::filesystem::path> captures_;
};

}  // namespace vx
