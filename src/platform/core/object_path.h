#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace vx {

class GameObject;

/// Paths of names ("MainMenu/PlayButton") in which any level of the hierarchy may be skipped:
/// "Help1/CloseButton" is any object named CloseButton with an ancestor named Help1.
class ObjectPath {
 public:
  /// True when the object's name is the last part and the other parts name ancestors in order.
  static bool Matches(const GameObject& object, std::string_view path);
  /// Every object among the candidates (and their descendants) the path matches, in tree order.
  static std::vector<GameObject*> FindAll(const std::vector<GameObject*>& roots, std::string_view path,
                                          bool include_inactive = true);
  /// "a, b and c" style list of full paths, for ambiguity messages.
  static std::string Describe(const std::vector<GameObject*>& objects);
};

}  // namespace vx
