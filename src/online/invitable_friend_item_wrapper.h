#pragma once
#include <string_view>

#include "platform/core/component.h"
#include "platform/core/object.h"

namespace vx {

class FBFriend;
class Text;
class Toggle;
class UiImage;

/// One line of the invitable-friends panel: picture, name and the selection toggle.
class InvitableFriendItemWrapper : public Component {
 public:
  static constexpr std::string_view kTypeName = "InvitableFriendItemWrapper";

  void Bind(FieldBinder& b) override;
  /// Keeps the friend (shared, not owned: it lives in the user manager's map while the panel
  /// has items), shows its picture (the default one while it has none) and its name.
  void SetupFriend(const FBFriend* f);
  /// SetupFriend again with the kept friend: shows a picture that arrived since.
  void UpdateFriend();
  const FBFriend* Friend() const { return friend_; }
  Toggle* FriendToggle() const;

 private:
  Ref<UiImage> image_;
  Ref<Text> name_;
  Ref<Toggle> toggle_;
  const FBFriend* friend_ = nullptr;
};

}  // namespace vx
