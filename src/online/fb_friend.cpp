/*
 * Fills in a social-network user and writes it as JSON. The constructor goes through SetFbId, so
 * both ids and the picture address start from one value.
 */
#include "online/fb_friend.h"

#include "online/json_body.h"

namespace vx {

FBFriend::FBFriend(std::string_view fbId, std::string_view name, std::string_view graphBase) : name_(name) {
  SetFbId(fbId, graphBase);
}

void FBFriend::SetFbId(std::string_view fbId, std::string_view graphBase) {
  facebook_id_ = fbId;
  id_ = fbId;
  picture_url_ = std::string(graphBase) + std::string(fbId) + "/picture?width=128&height=128";
}

std::string FBFriend::serializeToJson(bool includeMail) const {
  JsonBody body;
  body.Add("id", id_).Add("name", name_);
  // Written even when the e-mail is empty.
  if (includeMail) body.Add("email", email_);
  return body.Text();
}

}  // namespace vx
