/*
 * Shows a source text in its own text, with the trailing number running toward its new value.
 * LateUpdate compares the source with the text last seen; a change restarts the count, which then
 * advances in the same frame.
 */
#include "play/feedback/count_up_text.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/field_binder.h"
#include "platform/core/game_object.h"
#include "platform/ui/panel_service.h"
#include "platform/ui/ui_text.h"

namespace vx {

void CountUpText::Bind(FieldBinder& b) {
  b.Field("source", source);
  b.Field("duration", duration);
  b.Field("fromZero", fromZero);
  b.Field("tickSound", tickSound);
}

void CountUpText::Awake() {
  own_ = gameObject().GetComponent<Text>();
  if (source) source->SetAlpha(0);
  WantLateUpdate();
}

void CountUpText::OnEnable() {
  if (fromZero) {
    // Forgets the last text so that the next LateUpdate takes the source's number as new and
    // counts from 0 again.
    seen_.clear();
    has_value_ = false;
  }
}

bool CountUpText::SplitNumber(std::string_view text, std::string& prefix, long long& number) {
  size_t end = text.size();
  size_t begin = end;
  while (begin > 0 && std::isdigit(static_cast<unsigned char>(text[begin - 1]))) --begin;
  // At most 15 digits, so that stoll cannot overflow; longer runs are treated as plain text.
  if (begin == end || end - begin > 15) return false;
  prefix.assign(text.substr(0, begin));
  number = std::stoll(std::string(text.substr(begin)));
  if (!prefix.empty() && prefix.back() == '-') {  // a negative number
    prefix.pop_back();
    number = -number;
  }
  return true;
}

long long CountUpText::Between(long long from, long long to, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  if (t >= 1.0f) return to;
  // Fast at first, slow at the end: from 0 to 1000 at t = 0.5 gives 1 - 0.125 = 0.875, so 875.
  const double eased = 1.0 - std::pow(1.0 - t, 3.0);
  return from + static_cast<long long>(std::llround(static_cast<double>(to - from) * eased));
}

void CountUpText::LateUpdate() {
  if (!own_ || !source) return;
  const std::string& text = source->text();
  if (text != seen_) {
    seen_ = text;
    std::string prefix;
    long long number = 0;
    if (!SplitNumber(text, prefix, number)) {
      counting_ = false;
      own_->SetText(text);  // nothing to count: shown as it is
    } else {
      // A change in mid-count continues from the number on screen; a first value without fromZero
      // appears at once.
      from_ = has_value_ ? shown_ : (fromZero ? 0 : number);
      to_ = number;
      prefix_ = prefix;
      age_ = 0;
      ticks_ = 0;
      counting_ = from_ != to_ && duration > 0;
      has_value_ = true;
      shown_ = counting_ ? from_ : to_;
      own_->SetText(prefix_ + std::to_string(shown_));
    }
  }
  if (!counting_) return;
  age_ += static_cast<float>(std::min(0.1, engine().time().unscaledDeltaTime()));
  const float t = age_ / duration;
  shown_ = Between(from_, to_, t);
  own_->SetText(prefix_ + std::to_string(shown_));
  // Twelfths of the duration mark the ticks, so a count plays at most 11, and a frame that skips
  // several plays one.
  if (!tickSound.empty() && static_cast<int>(t * 12) > ticks_ && t < 1) {
    ticks_ = static_cast<int>(t * 12);
    engine().System<PanelService>().PlayUiSound(tickSound);
  }
  if (t >= 1) counting_ = false;
}

}  // namespace vx
