#pragma once
// A counter that counts up: it shows the text of another Text (`source`) whose trailing number it
// counts toward over `duration` seconds of real time, from 0 each time it is shown (`fromZero`,
// the completed dialog's score) or from the last number it showed (the coin counter). The source
// keeps the exact text (what the game wrote, what scripts read) and is drawn invisible.
#include <string>
#include <string_view>

#include "platform/core/component.h"
#include "platform/core/object.h"

namespace vx {

class Text;

class CountUpText : public Component {
 public:
  static constexpr std::string_view kTypeName = "CountUpText";
  Ref<Text> source;
  float duration = 0.9f;
  bool fromZero = false;
  /// Interface sound played as the count runs (every few steps); empty for none.
  std::string tickSound;

  void Bind(FieldBinder& b) override;
  void Awake() override;
  void OnEnable() override;
  void LateUpdate() override;

  /// Splits "Score 4000" into "Score " and 4000; false when the text does not end in a number.
  static bool SplitNumber(std::string_view text, std::string& prefix, long long& number);
  /// The number shown `t` (0..1) of the way from `from` to `to` (eased out, reaching `to` at 1).
  static long long Between(long long from, long long to, float t);

 private:
  Ref<Text> own_;
  std::string seen_;      // the source's text last taken
  std::string prefix_;
  long long from_ = 0, to_ = 0, shown_ = 0;
  float age_ = 0;
  bool counting_ = false, has_value_ = false;
  int ticks_ = 0;
};

}  // namespace vx
