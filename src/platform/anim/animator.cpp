/*
 * Plays a controller's states on a game object, moving a clock through the current state and
 * firing the keys and events it passes. Each update tries one transition and then advances, so a
 * newly entered state gets its first step in the same frame. Parameter values sit in values_ at
 * the same indexes as in the controller. Keys and events can change the animator while they run,
 * so enter() gives each entry a new number and the firing code compares it to see whether it is
 * still current.
 */
#include "platform/anim/animator.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "platform/core/game_object.h"
#include "platform/data/field_codec.h"
#include "platform/services/log.h"
#include "platform/ui/method_registry.h"

namespace engine {

namespace {
// Tolerance on clip times, so that a key at 1 s fires on the 60th step of 1/60 s despite rounding.
constexpr float kTimeEpsilon = 1e-5f;
bool passed(float time, float now) { return time <= now + kTimeEpsilon; }
}  // namespace

void Animator::reflect(Fields<Animator>& f) { f.field("controller", &Animator::controller_); }

// A 32-bit FNV-1a hash of the name's bytes; parameterById compares ids against it, so an id has to
// come from this same function. The multiplication wraps by design, and the unsigned char cast
// keeps bytes above 127 from being sign-extended.
int Animator::stringToHash(std::string_view name) {
  std::uint32_t h = 2166136261u;
  for (char c : name) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
  return static_cast<int>(h);
}

void Animator::setController(std::shared_ptr<AnimatorController> controller) {
  controller_ = std::move(controller);
  // State and values are indexes into the old controller, so they are dropped at once. If the
  // animator is off now, onEnable does the restart later.
  state_ = -1;
  values_.clear();
  if (isActiveAndEnabled()) restart();
}

// ---------------------------------------------------------------- parameters

int Animator::parameterByName(std::string_view name) const { return controller_ ? controller_->findParameter(name) : -1; }

// Hashes the names again on each call and returns the first match, so if two names share a hash
// the earlier parameter wins.
int Animator::parameterById(int id) const {
  if (!controller_) return -1;
  const auto& params = controller_->parameters();
  for (std::size_t i = 0; i < params.size(); ++i)
    if (stringToHash(params[i].name) == id) return static_cast<int>(i);
  return -1;
}

bool Animator::value(int index) const {
  if (index < 0) return false;
  auto i = static_cast<std::size_t>(index);
  if (i < values_.size()) return values_[i] != 0;
  // An index beyond values_ belongs to a parameter added after the values were filled. It reads as
  // its default, and a trigger reads as not set.
  const AnimatorParameter& p = controller_->parameters()[i];
  return p.type == AnimatorParameterType::Bool && p.defaultValue;
}

void Animator::setValue(int index, AnimatorParameterType type, bool v, std::string_view what) {
  // This also covers a missing controller: both lookups return -1 then, and the test ends before
  // controller_ is used.
  if (index < 0 || controller_->parameters()[static_cast<std::size_t>(index)].type != type) {
    log::warn("animator on \"" + gameObject().name() + "\": no " +
              (type == AnimatorParameterType::Bool ? "bool" : "trigger") + " parameter " + std::string(what));
    return;
  }
  const auto& params = controller_->parameters();
  while (values_.size() < params.size()) {  // parameters added to the controller since the start
    const AnimatorParameter& p = params[values_.size()];
    values_.push_back(p.type == AnimatorParameterType::Bool && p.defaultValue);
  }
  values_[static_cast<std::size_t>(index)] = v;
}

void Animator::setBool(std::string_view name, bool v) {
  setValue(parameterByName(name), AnimatorParameterType::Bool, v, "\"" + std::string(name) + "\"");
}
void Animator::setBool(int id, bool v) {
  setValue(parameterById(id), AnimatorParameterType::Bool, v, "with id " + std::to_string(id));
}
bool Animator::getBool(std::string_view name) const { return value(parameterByName(name)); }
bool Animator::getBool(int id) const { return value(parameterById(id)); }
void Animator::setTrigger(std::string_view name) {
  setValue(parameterByName(name), AnimatorParameterType::Trigger, true, "\"" + std::string(name) + "\"");
}
void Animator::setTrigger(int id) {
  setValue(parameterById(id), AnimatorParameterType::Trigger, true, "with id " + std::to_string(id));
}
void Animator::resetTrigger(std::string_view name) {
  setValue(parameterByName(name), AnimatorParameterType::Trigger, false, "\"" + std::string(name) + "\"");
}
void Animator::resetTrigger(int id) {
  setValue(parameterById(id), AnimatorParameterType::Trigger, false, "with id " + std::to_string(id));
}

// ---------------------------------------------------------------- states

void Animator::onEnable() { restart(); }

void Animator::restart() {
  values_.clear();
  state_ = -1;
  time_ = 0;
  elapsed_ = 0;
  if (!controller_) return;
  // Values are filled before the first state is entered, because entering fires its time 0 events,
  // whose handlers may already use the parameters.
  for (const AnimatorParameter& p : controller_->parameters())
    values_.push_back(p.type == AnimatorParameterType::Bool && p.defaultValue);
  int first = controller_->defaultStateIndex();
  if (first >= 0) enter(first);
}

void Animator::play(std::string_view stateName) {
  if (!controller_ || !isActiveAndEnabled()) {
    log::warn("animator on \"" + gameObject().name() + "\": cannot play \"" + std::string(stateName) +
              "\" while it is off or has no controller");
    return;
  }
  int s = controller_->findState(stateName);
  if (s < 0) {
    log::warn("animator on \"" + gameObject().name() + "\": no state \"" + std::string(stateName) + "\"");
    return;
  }
  // Naming the state that is already playing starts it again from time 0.
  enter(s);
}

bool Animator::isInState(std::string_view name) const { return state_ >= 0 && currentStateName() == name; }

std::string_view Animator::currentStateName() const {
  if (!controller_ || state_ < 0 || static_cast<std::size_t>(state_) >= controller_->states().size()) return {};
  return controller_->states()[static_cast<std::size_t>(state_)].name;
}

void Animator::enter(int state) {
  state_ = state;
  time_ = 0;
  elapsed_ = 0;
  // A handler fired below may itself switch states and nest another enter(). That raises entry_
  // past this copy, and the outer firing stops.
  std::uint64_t entry = ++entry_;
  // Items at time 0 need this closed window, since the windows in advance() leave out their lower
  // end.
  fireBetween(0, 0, true, entry);
}

void Animator::update(float dt) {
  if (!controller_ || state_ < 0 || static_cast<std::size_t>(state_) >= controller_->states().size()) return;
  takeTransition();
  // Entering a state can run handlers that switch the animator off or leave it without a state, so
  // both are tested again.
  if (state_ >= 0 && isActiveAndEnabled()) advance(dt);
}

// Every condition must hold, and an empty list holds at once. An unresolved parameter blocks the
// transition. A trigger has to be set whatever `equals` says, and a bool without `equals` has to
// be true.
bool Animator::conditionsHold(const AnimatorTransition& t, const AnimatorController::Route& r) const {
  for (std::size_t i = 0; i < t.conditions.size(); ++i) {
    const int p = r.conditions[i];
    if (p < 0) return false;
    const AnimatorParameter& param = controller_->parameters()[static_cast<std::size_t>(p)];
    bool wanted = param.type == AnimatorParameterType::Trigger || t.conditions[i].equals.value_or(true);
    if (value(p) != wanted) return false;
  }
  return true;
}

bool Animator::takeTransition() {
  const AnimatorState& current = controller_->states()[static_cast<std::size_t>(state_)];
  // Uses elapsed_ because time_ wraps in a looping state. A 1 s loop counts as done after its
  // first round and stays so in later ones.
  const bool clipDone = elapsed_ + kTimeEpsilon >= current.length;
  const std::vector<AnimatorTransition>& transitions = controller_->transitions();
  const std::vector<AnimatorController::Route>& routes = controller_->routes();
  const int here = controller_->sameNameAs(state_);
  // Transitions from any state are tried before those of the current state; within each pass the
  // first match in list order wins.
  for (bool anyPass : {true, false})
    for (std::size_t i = 0; i < transitions.size(); ++i) {
      const AnimatorTransition& t = transitions[i];
      const AnimatorController::Route& r = routes[i];
      if (r.fromAny != anyPass || (!r.fromAny && (r.from < 0 || r.from != here))) continue;
      const int to = r.to;
      // Without the self test, an any-state transition on a bool that stays true would restart its
      // target at each update.
      if (to < 0 || (r.fromAny && to == state_)) continue;
      if (t.hasExitTime && !clipDone) continue;
      if (!conditionsHold(t, r)) continue;
      // Only the triggers of the chosen transition are used up. They are cleared before enter(),
      // so a handler that sets one again during the entry is not overwritten.
      for (const int p : r.conditions) {
        if (controller_->parameters()[static_cast<std::size_t>(p)].type == AnimatorParameterType::Trigger &&
            static_cast<std::size_t>(p) < values_.size())
          values_[static_cast<std::size_t>(p)] = 0;
      }
      enter(to);
      return true;
    }
  return false;
}

void Animator::advance(float dt) {
  const std::uint64_t entry = entry_;
  const AnimatorState& s = controller_->states()[static_cast<std::size_t>(state_)];
  // Copied because handlers run inside the loop below and may change the controller that `s`
  // points into.
  const float length = s.length;
  // A loop of zero length is treated as a single play; otherwise the wrap below would subtract 0
  // forever.
  const bool loop = s.loop && length > 0;
  elapsed_ += dt;
  float from = time_;
  float to = time_ + dt;
  if (!loop) {
    // Once the clock rests at the end, later windows are empty, so the last items do not fire
    // twice.
    time_ = std::min(to, length);
    fireBetween(from, time_, false, entry);
    return;
  }
  // With length 1, time 0.9 and a step of 0.3, this fires up to 1, wraps, fires time 0 and leaves
  // 0.2 for the last call. A step longer than the clip makes several rounds.
  while (to > length + kTimeEpsilon) {
    time_ = length;
    if (!fireBetween(from, length, false, entry)) return;
    to -= length;
    from = 0;
    time_ = 0;
    if (!fireBetween(0, 0, true, entry)) return;
  }
  time_ = to;
  fireBetween(from, to, false, entry);
}

bool Animator::stillPlaying(const AnimatorController* controller, std::uint64_t entry) const {
  // The entry number also changes when the same state is entered again, which a comparison of
  // state indexes would miss.
  return controller_.get() == controller && entry_ == entry && isActiveAndEnabled();
}

// Fires the current state's keys and events with a time in (from, to], or [from, to] with
// includeFrom, in time order. Returns false when a handler switched the state or the animator off.
bool Animator::fireBetween(float from, float to, bool includeFrom, std::uint64_t entry) {
  // Held: a handler may drop the controller or change its states while we fire.
  std::shared_ptr<AnimatorController> ctrl = controller_;
  const AnimatorState& state = ctrl->states()[static_cast<std::size_t>(state_)];
  auto inWindow = [&](float t) {
    // The lower end uses the same tolerance as the upper, so an item close to a step boundary
    // fires once: a key at 1.000005 falls in the window ending at 1 and is left out of the one
    // starting there.
    bool afterFrom = includeFrom ? t >= from - kTimeEpsilon : !passed(t, from);
    return afterFrom && passed(t, to);
  };
  struct Due {
    float time;
    const AnimatorKey* key;      // one of the two is set
    const AnimatorEvent* event;
  };
  std::vector<Due> due;
  for (const AnimatorKey& k : state.keys)
    if (inWindow(k.time)) due.push_back({k.time, &k, nullptr});
  for (const AnimatorEvent& e : state.events)
    if (inWindow(e.time)) due.push_back({e.time, nullptr, &e});
  if (due.empty()) return true;
  // At equal times keys go before events, so an event handler finds the objects already switched.
  // Otherwise list order is kept.
  std::stable_sort(due.begin(), due.end(), [](const Due& a, const Due& b) {
    return a.time != b.time ? a.time < b.time : (a.key != nullptr && b.key == nullptr);
  });
  // Copied before any handler runs, so a change to the controller cannot pull them away.
  std::vector<AnimatorKey> keys;
  std::vector<AnimatorEvent> events;
  // Keeps the merged order across the two lists: key, event, key is stored as true, false, true
  // and read back as keys[0], events[0], keys[1].
  std::vector<bool> isKey;
  for (const Due& d : due) {
    isKey.push_back(d.key != nullptr);
    if (d.key) keys.push_back(*d.key);
    else events.push_back(*d.event);
  }
  std::size_t nextKey = 0, nextEvent = 0;
  for (bool key : isKey) {
    if (!stillPlaying(ctrl.get(), entry)) return false;
    if (key)
      applyKey(keys[nextKey++]);
    else
      fireEvent(events[nextEvent++]);
  }
  // Tested again because the last item may have switched the state too, and advance() must not
  // continue its loop then.
  return stillPlaying(ctrl.get(), entry);
}

void Animator::applyKey(const AnimatorKey& key) {
  // An empty path means the animator's own object; switching that off also ends the firing in
  // progress.
  GameObject* target = key.path.empty() ? &gameObject() : gameObject().findChild(key.path);
  if (!target) {
    log::warn("animator on \"" + gameObject().name() + "\": no child \"" + key.path + "\" to switch");
    return;
  }
  target->setActive(key.active);
}

void Animator::fireEvent(const AnimatorEvent& event) {
  // An event that finds no method only logs a warning, and the items after it still fire.
  if (MethodRegistry::invokeOn(gameObject(), event.component, event.method)) return;
  log::warn("animator on \"" + gameObject().name() + "\": no component " +
            (event.component.empty() ? std::string() : "\"" + event.component + "\" ") + "with method \"" +
            event.method + "\"");
}

}  // namespace engine
