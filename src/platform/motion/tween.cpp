/*
 * Turns elapsed time into eased progress and hands it to whatever a tween drives. Goto is the
 * centre: it takes an absolute time, works out the loop and the fraction within it, then calls
 * Apply with the eased result. A sequence is itself a tween whose Apply places its children on its
 * own timeline and calls their Goto, so sequences can nest. The handles only edit the shared core.
 * Children must be fully set up before they are added, because their length is read at that
 * moment.
 */
#include "platform/motion/tween.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/log.h"
#include "platform/core/math.h"

namespace vx {

float Evaluate(Ease ease, float t) {
  t = Clamp01(t);
  switch (ease) {
    case Ease::Linear: return t;
    case Ease::InSine: return 1 - std::cos(t * kPi / 2);
    case Ease::OutSine: return std::sin(t * kPi / 2);
    case Ease::InOutSine: return -(std::cos(kPi * t) - 1) / 2;
    case Ease::InQuad: return t * t;
    case Ease::OutQuad: return 1 - (1 - t) * (1 - t);
    // Two half parabolas that meet in the middle: at t = 0.5 the second one gives 1 - 1 * 1 / 2 =
    // 0.5, the same as 2 * 0.25.
    case Ease::InOutQuad: return t < 0.5f ? 2 * t * t : 1 - (-2 * t + 2) * (-2 * t + 2) / 2;
  }
  return t;
}

// --- the tween core ----------------------------------------------------------------------------

double TweenCore::FullDuration() const {
  // Tested before the loops so that an endless tween of no length still has a finite end, as Goto
  // treats it.
  if (duration <= 0) return delay;
  if (loops < 0) return std::numeric_limits<double>::infinity();
  // For example, a delay of 1 and 3 loops of 2 seconds give 7.
  return delay + duration * loops;
}

bool TweenCore::Goto(double time) {
  elapsed = time;
  // Begin has not run yet at this point, so the start value is the one found when the delay is
  // over, not when the tween was created.
  if (time < delay) return false;
  if (!started) {
    started = true;
    Begin();
  }
  const double local = time - delay;
  int loop = 0;
  double frac = 1;
  bool end = false;
  if (duration <= 0) {
    end = true;  // nothing to animate: straight to the end, whatever the loops
  } else {
    double n = std::floor(local / duration);
    // Past the last loop, the tween is held at the end of that loop. With 3 loops of 2 seconds,
    // local 6 gives n = 3, so loop is 2 and frac stays 1; local 5 gives loop 2 and frac 0.5.
    if (loops >= 0 && n >= loops) {
      loop = loops - 1;
      end = true;
    } else {
      loop = static_cast<int>(n);
      frac = (local - n * duration) / duration;
    }
  }
  double p = frac;
  // Odd loops run backwards: a quarter into loop 1, p is 0.75. Two yoyo loops therefore finish on
  // the start value.
  if (loop_type == LoopType::Yoyo && loop % 2 == 1) p = 1 - frac;
  Apply(Evaluate(ease, static_cast<float>(p)), loop);
  return end;
}

// A tween that never started has read no start value, so there is nothing to put back. The started
// flag stays set, and a replay keeps the start value first read.
void TweenCore::Rewind() {
  if (started) Apply(Evaluate(ease, 0), 0);
}

// --- sequences ---------------------------------------------------------------------------------

namespace {

class SequenceCore : public TweenCore {
 public:
  struct Child {
    double start;
    std::shared_ptr<TweenCore> tween;
    bool done = false;
  };
  struct Callback {
    double at;
    std::function<void()> call;
  };

  void Add(double at, const std::shared_ptr<TweenCore>& t) {
    // An endless child would make the duration infinite, and the sequence could then never reach
    // its end.
    if (t->loops < 0) {
      Log::Warning("sequence: an endless tween cannot be part of a sequence; it plays once");
      t->loops = 1;
    }
    // Makes TweenSystem::Run skip the child and drop it from its list; from then on the sequence's
    // pointer keeps it alive and only the sequence moves it.
    t->in_sequence = true;
    children_.push_back({at, t});
    last_start_ = at;
    duration = std::max(duration, at + t->FullDuration());
  }
  void AddCallback(double at, std::function<void()> call) {
    callbacks_.push_back({at, std::move(call)});
    duration = std::max(duration, at);
  }
  double last_start() const { return last_start_; }

 protected:
  void Apply(float p, int loop) override {
    // Progress arrives already eased, so an ease set on the sequence bends the time of all its
    // children.
    const double local = static_cast<double>(p) * duration;
    // Children still ahead go back to their start, the last first: several may drive one value,
    // and the earliest start must win.
    for (size_t i = children_.size(); i-- > 0;) {
      Child& c = children_[i];
      if (c.start > local && c.tween->started) {
        if (!c.tween->OwnerGone() && !c.tween->killed) c.tween->Rewind();
        // Lets on_complete fire again when the next loop reaches the child's end.
        c.done = false;
      }
    }
    for (Child& c : children_) {
      if (c.start > local || c.tween->killed || c.tween->OwnerGone()) continue;
      // The time is capped at the child's length, so a child that has ended is applied again at
      // its end value on each pass; done keeps its completion from being reported each time.
      bool end = c.tween->Goto(std::min(local - c.start, c.tween->FullDuration()));
      if (end && !c.done) {
        c.done = true;
        if (c.tween->on_complete) c.tween->on_complete();
        // The completion callback may have killed this sequence, and then no further child or
        // callback may run.
        if (killed) return;
      }
    }
    FireCallbacks(loop, local);
  }

 private:
  void FireCallbacks(int loop, double local) {
    // Fires what lies after the first time and up to the second, both in seconds of one loop. The
    // open lower bound keeps a callback from firing twice when two steps meet exactly on its time.
    auto fire = [&](double after, double upto) {
      for (size_t i = 0; i < callbacks_.size() && !killed; ++i)
        if (callbacks_[i].at > after && callbacks_[i].at <= upto && callbacks_[i].call) callbacks_[i].call();
    };
    if (loop != last_loop_) {
      fire(last_local_, duration);  // the rest of the loop that just ended
      last_local_ = -1;
      last_loop_ = loop;
    }
    if (local > last_local_) fire(last_local_, local);
    last_local_ = local;
  }

  std::vector<Child> children_;
  std::vector<Callback> callbacks_;
  double last_start_ = 0;
  // Lies before any callback time, so that a callback at 0 still passes the "after" test.
  double last_local_ = -1;
  int last_loop_ = 0;
};

// Gives null for an empty handle as well, which turns the building methods below into no-ops.
SequenceCore* AsSequence(const std::shared_ptr<TweenCore>& core) { return dynamic_cast<SequenceCore*>(core.get()); }

bool Addable(const std::shared_ptr<TweenCore>& sequence, const Tween& tween) {
  const auto& t = tween.core();
  if (!t || t == sequence || t->in_sequence || t->Finished()) {
    Log::Warning("sequence: a tween that is empty, finished, already in a sequence or the sequence itself cannot be added");
    return false;
  }
  return true;
}

}  // namespace

Sequence Sequence::Create() {
  Sequence s;
  s.core_ = std::make_shared<SequenceCore>();
  return s;
}

Sequence& Sequence::Append(Tween tween) {
  if (auto* s = AsSequence(core_); s && Addable(core_, tween)) s->Add(s->duration, tween.core());
  return *this;
}

// The start is that of the last tween added in any way, so a Join after an Insert lines up with
// the inserted tween.
Sequence& Sequence::Join(Tween tween) {
  if (auto* s = AsSequence(core_); s && Addable(core_, tween)) s->Add(s->last_start(), tween.core());
  return *this;
}

Sequence& Sequence::Insert(double at, Tween tween) {
  if (auto* s = AsSequence(core_); s && Addable(core_, tween)) s->Add(std::max(0.0, at), tween.core());
  return *this;
}

// Only the end moves: after a 2 second tween and an interval of 1, the next Append starts at 3.
Sequence& Sequence::AppendInterval(double seconds) {
  if (auto* s = AsSequence(core_)) s->duration += std::max(0.0, seconds);
  return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> callback) {
  if (auto* s = AsSequence(core_)) s->AddCallback(s->duration, std::move(callback));
  return *this;
}

Sequence& Sequence::InsertCallback(double at, std::function<void()> callback) {
  if (auto* s = AsSequence(core_)) s->AddCallback(std::max(0.0, at), std::move(callback));
  return *this;
}

// --- handles -----------------------------------------------------------------------------------

Tween& Tween::SetEase(Ease ease) {
  if (core_) core_->ease = ease;
  return *this;
}

Tween& Tween::SetLoops(int loops, LoopType type) {
  if (core_) {
    // Any negative count becomes -1 and 0 becomes 1, so Goto can rely on at least one loop when
    // the count is not negative.
    core_->loops = loops < 0 ? -1 : std::max(1, loops);
    core_->loop_type = type;
  }
  return *this;
}

Tween& Tween::SetDelay(double seconds) {
  if (core_) core_->delay = std::max(0.0, seconds);
  return *this;
}

Tween& Tween::SetUpdate(TweenUpdate update) {
  if (core_) core_->update = update;
  return *this;
}

Tween& Tween::SetRelative(bool relative) {
  if (core_) core_->relative = relative;
  return *this;
}

Tween& Tween::OnComplete(std::function<void()> callback) {
  if (core_) core_->on_complete = std::move(callback);
  return *this;
}

void Tween::Pause() {
  if (core_) core_->paused = true;
}

void Tween::Play() {
  if (core_) core_->paused = false;
}

void Tween::Kill(bool complete) {
  if (!core_ || core_->Finished()) return;
  auto core = core_;  // the completion callback may drop this handle
  // An endless tween has no end to jump to, and one whose owner is gone must not touch its target;
  // both are just killed, without reporting completion.
  if (complete && !core->OwnerGone() && std::isfinite(core->FullDuration())) {
    core->Goto(core->FullDuration());
    core->completed = true;
    if (core->on_complete) core->on_complete();
  }
  core->killed = true;
}

}  // namespace vx
