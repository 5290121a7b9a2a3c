/*
 * Presents one share request at a time in a single sheet. The static entry finds or creates the
 * sheet, then hands it the request, which is stored and written into the bound widgets before the
 * panel is shown. The copy and folder buttons work later from that stored request, not from what
 * the widgets display. Bound widgets are tested before use, so a prefab may leave some of them
 * out.
 */
#include "menus/share_sheet_panel.h"

#include <algorithm>
#include <memory>

#include "menus/localized_texts.h"
#include "menus/menu_manager.h"
#include "platform/codec/image.h"
#include "platform/core/device.h"
#include "platform/core/engine.h"
#include "platform/core/field_binder.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/prefab_library.h"
#include "platform/render/texture.h"
#include "platform/services/services.h"
#include "platform/ui/button.h"
#include "platform/ui/panel.h"
#include "platform/ui/panel_service.h"
#include "platform/ui/raw_image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_text.h"

namespace vx {
namespace {
// Falls back to English when no menu manager exists, so the sheet can still be captioned without
// the menus.
InterfaceLanguage CurrentLanguage() {
  MenuManager* menus = MenuManager::Instance();
  return menus ? menus->Language() : InterfaceLanguage::English;
}

// The sheet's own notice, in the sheet's canvas above the dialog (the menus' quick message lies in
// a lower canvas, behind the sheet); the menus' quick message when the prefab has none.
void Notify(Engine& engine, std::string_view message) {
  PanelService& panels = engine.System<PanelService>();
  // A true answer means the sheet's own notice was taken, and the quick message is skipped so the
  // player is not told twice. With neither a notice nor a menu manager the message is dropped.
  if (panels.PushNotice(std::string(ShareSheetPanel::kNoticeTemplate), ShareSheetPanel::kNoticeSeconds, false, "",
                        std::string(message), "Sprites/Info"))
    return;
  if (MenuManager* menus = MenuManager::Instance()) menus->ShowQuickMessage(std::string(message));
}
}  // namespace

bool ShareSheetPanel::Show(const ShareRequest& request) {
  Engine* engine = Engine::CurrentOrNull();
  if (engine == nullptr) return false;
  return Show(*engine, request);
}

bool ShareSheetPanel::Show(Engine& engine, const ShareRequest& request) {
  // A sheet found in the scene is reused and refilled; the prefab is instantiated just when the
  // search gives none.
  ShareSheetPanel* sheet = engine.FindObjectOfType<ShareSheetPanel>(true);
  if (sheet == nullptr) {
    GameObject* made = engine.System<PrefabLibrary>().Instantiate(kPrefab);
    sheet = made ? made->GetComponentInChildren<ShareSheetPanel>(true) : nullptr;
    if (sheet == nullptr) {
      Log::Warning("Share sheet: the prefab " + std::string(kPrefab) + " gives no ShareSheetPanel; nothing shown");
      return false;
    }
  }
  sheet->Present(request);
  return true;
}

void ShareSheetPanel::Bind(FieldBinder& b) {
  b.Field("Panel", panel_);
  b.Field("Picture", picture_);
  b.Field("Subject", subject_);
  b.Field("Message", message_);
  b.Field("CopyButton", copy_button_);
  b.Field("FolderButton", folder_button_);
  b.Field("CloseButton", close_button_);
}

void ShareSheetPanel::Awake() {
  Ref<ShareSheetPanel> self(this);
  if (copy_button_) copy_button_->onClick.AddListener([self] {
      if (self) self->CopyText();
    });
  if (folder_button_) folder_button_->onClick.AddListener([self] {
      if (self) self->OpenFolder();
    });
  if (close_button_) close_button_->onClick.AddListener([self] {
      if (self) self->Close();
    });
  gameObject().VisitTree([this](GameObject& o) {
    if (o.name() == "ShareSheetNoticeCloseArea")
      if (Button* area = o.GetComponent<Button>())
        area->onClick.AddListener([this] { engine().System<PanelService>().DismissNotice(kNoticeTemplate); });
    return true;
  });
}

// Uses each object's name as the key of its caption. A text whose name has no caption keeps what
// it holds, so names in the prefab must match the keys. Running on every Present picks up a
// language changed since the last showing.
void ShareSheetPanel::WriteCaptions() {
  const InterfaceLanguage language = CurrentLanguage();
  gameObject().VisitTree([language](GameObject& o) {
    if (Text* t = o.GetComponent<Text>()) {
      std::string_view caption = LocalizedTexts::Get(o.name(), language);
      if (!caption.empty()) t->SetText(std::string(caption));
    }
    return true;
  });
}

void ShareSheetPanel::Present(const ShareRequest& request) {
  request_ = request;
  // Captions go first, so the request's subject and message, written next, win if their objects
  // also have a caption.
  WriteCaptions();
  if (subject_) subject_->SetText(request.subject);
  if (message_) message_->SetText(request.text);
  if (picture_) {
    // Stays null when the request has no picture or the PNG cannot be loaded; the picture object
    // is then hidden and an earlier request's texture is replaced by null.
    std::shared_ptr<Texture> texture;
    if (!request.image.empty())
      if (auto image = Image::LoadPng(request.image)) {
        texture = std::make_shared<Texture>();
        texture->SetFromImage(*image);
        FitPicture(image->width, image->height);
      }
    picture_->SetTexture(texture);
    picture_->gameObject().SetActive(texture != nullptr);
  }
  // Depends on the path alone: a picture that failed to load still leaves its folder reachable.
  if (folder_button_) folder_button_->SetInteractable(!request.image.empty());
  if (panel_) engine().System<PanelService>().ShowPanel(*panel_);
}

void ShareSheetPanel::FitPicture(int width, int height) {
  auto* rect = picture_->gameObject().GetComponent<RectTransform>();
  if (rect == nullptr || width <= 0 || height <= 0) return;
  // The box is read once, before the first resize. Reading it again later would take the previous
  // picture's fitted size as the limit, and pictures would shrink from one request to the next.
  if (picture_box_.x <= 0 || picture_box_.y <= 0) picture_box_ = rect->sizeDelta();
  // The smaller ratio keeps both sides inside the box: 1600x900 in a 400x300 box gives min(0.25,
  // 0.33) = 0.25, so 400x225.
  const float scale = std::min(picture_box_.x / static_cast<float>(width), picture_box_.y / static_cast<float>(height));
  rect->SetSizeDelta({static_cast<float>(width) * scale, static_cast<float>(height) * scale});
}

bool ShareSheetPanel::CopyText() {
  const bool copied = engine().device().SetClipboardText(request_.text);
  if (!copied) Log::Warning("Share sheet: no clipboard on this device; the text was not copied");
  // The notice is given for failure too, with the result choosing the wording.
  Notify(engine(), LocalizedTexts::TextCopied(CurrentLanguage(), copied));
  return copied;
}

bool ShareSheetPanel::OpenFolder() {
  if (request_.image.empty()) return false;
  // Made absolute first, because a relative path has no meaning in a file address and may have no
  // parent part.
  const std::filesystem::path folder = std::filesystem::absolute(request_.image).parent_path();
  return engine().device().OpenUrl("file://" + folder.string());
}

void ShareSheetPanel::Close() {
  if (panel_) engine().System<PanelService>().HidePanel(*panel_);
}

}  // namespace vx
