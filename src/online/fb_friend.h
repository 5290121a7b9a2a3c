#pragma once
// One social-network user (the signed-in player or a friend) as the game keeps it.
#include <memory>
#include <string>
#include <string_view>

namespace vx {

class Texture;

/// A social-network user: ids, display name, e-mail (the signed-in player only), picture.
class FBFriend {
 public:
  /// Graph address that picture addresses start with (the id and "/picture?..." follow).
  static constexpr std::string_view kGraphBase = "https://graph.facebook.com/";

  FBFriend() = default;
  /// A user with the given social-network id and name.
  FBFriend(std::string_view fbId, std::string_view name, std::string_view graphBase = kGraphBase);

  const std::string& Id() const { return id_; }
  const std::string& Name() const { return name_; }
  void SetName(std::string_view name) { name_ = name; }
  const std::string& Email() const { return email_; }
  void SetEmail(std::string_view email) { email_ = email; }
  const std::string& fbId() const { return facebook_id_; }
  /// Sets the social-network id, the id, and the picture address under `graphBase`.
  void SetFbId(std::string_view fbId, std::string_view graphBase = kGraphBase);
  const std::string& PictureURL() const { return picture_url_; }
  void SetPictureURL(std::string_view url) { picture_url_ = url; }
  const std::shared_ptr<Texture>& Picture() const { return picture_; }
  void SetPicture(std::shared_ptr<Texture> picture) { picture_ = std::move(picture); }

  /// {"id":...,"name":...} (and "email" last when asked), compact, texts escaped as the game
  /// server's bodies are.
  std::string serializeToJson(bool includeMail) const;

 private:
  std::string id_;
  std::string name_;
  std::string email_;
  std::string facebook_id_;
  std::string picture_url_;
  std::shared_ptr<Texture> picture_;
};

}  // namespace vx
