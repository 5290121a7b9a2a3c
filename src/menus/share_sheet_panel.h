#pragma once
#include <functional>
#include <string>
#include <string_view>

#include "platform/core/component.h"
#include "platform/core/device.h"
#include "platform/core/math.h"
#include "platform/core/object.h"

namespace vx {

class Button;
class Engine;
class Panel;
class RawImage;
class Text;

/// The share sheet of the desktop: a panel ("SharePanel", prefab "Prefabs/UI/SharePanel") that
/// shows the shared picture, subject and text, and offers to copy the text and to open the folder
/// holding the picture. A desktop device's Share() hands its request to Show().
class ShareSheetPanel : public Component {
 public:
  static constexpr std::string_view kTypeName = "ShareSheetPanel";
  static constexpr std::string_view kPrefab = "Prefabs/UI/SharePanel";
  static constexpr std::string_view kPanelName = "SharePanel";
  /// The sheet's own notice template (drawn above the sheet) and how long a notice stays.
  static constexpr std::string_view kNoticeTemplate = "ShareSheetNotice";
  static constexpr float kNoticeSeconds = 2.5f;


  /// Shows the request in the panel of the running engine (made from the prefab when the scene has
  /// none). False when there is no engine or the panel cannot be made.
  static bool Show(const ShareRequest& request);
  static bool Show(Engine& engine, const ShareRequest& request);

  void Bind(FieldBinder& b) override;
  void Awake() override;

  /// Fills the panel and shows it.
  void Present(const ShareRequest& request);
  /// The copy button: the text to the clipboard, and a quick message saying whether it worked.
  bool CopyText();
  /// The folder button: opens the picture's folder with the system. False when there is none.
  bool OpenFolder();
  /// The close button.
  void Close();
  const ShareRequest& request() const { return request_; }

 private:
  void WriteCaptions();
  /// Fits the picture into the box the panel gives it, keeping the capture's proportions.
  void FitPicture(int width, int height);

  Ref<Panel> panel_;
  Ref<RawImage> picture_;
  Vec2 picture_box_{};  // the picture's size in the panel file
  Ref<Text> subject_, message_;
  Ref<vx::Button> copy_button_, folder_button_, close_button_;
  ShareRequest request_;
};

}  // namespace vx
