/*
 * Keeps an animator's parameters, states and transitions by name and turns those names into list
 * indices for the per-frame step. The builders fill the lists and mark the cached indices stale;
 * routes() rebuilds them on the next use. A name resolves to its first match or to -1, so a
 * controller with unknown names can still be routed, and validate() reports such names.
 */
#include "platform/anim/animator_controller.h"

#include <set>

#include "platform/data/field_codec.h"
#include "platform/text/number_format.h"

namespace engine {

void AnimatorController::reflect(Fields<AnimatorController>& f) {
  f.field("parameters", &AnimatorController::parameters_)
      .field("states", &AnimatorController::states_)
      .field("transitions", &AnimatorController::transitions_)
      .field("defaultState", &AnimatorController::defaultState_);
}

AnimatorController& AnimatorController::addBool(std::string name, bool defaultValue) {
  forgetRoutes();
  parameters_.push_back({std::move(name), AnimatorParameterType::Bool, defaultValue});
  return *this;
}

AnimatorController& AnimatorController::addTrigger(std::string name) {
  forgetRoutes();
  parameters_.push_back({std::move(name), AnimatorParameterType::Trigger, false});
  return *this;
}

AnimatorController& AnimatorController::addState(AnimatorState state) {
  forgetRoutes();
  states_.push_back(std::move(state));
  return *this;
}

AnimatorController& AnimatorController::addTransition(AnimatorTransition transition) {
  forgetRoutes();
  transitions_.push_back(std::move(transition));
  return *this;
}

AnimatorController& AnimatorController::setDefaultState(std::string name) {
  // The cached routes stay valid here because they hold nothing about the default state.
  defaultState_ = std::move(name);
  return *this;
}

int AnimatorController::findState(std::string_view name) const {
  for (std::size_t i = 0; i < states_.size(); ++i)
    if (states_[i].name == name) return static_cast<int>(i);
  return -1;
}

int AnimatorController::findParameter(std::string_view name) const {
  for (std::size_t i = 0; i < parameters_.size(); ++i)
    if (parameters_[i].name == name) return static_cast<int>(i);
  return -1;
}

const std::vector<AnimatorController::Route>& AnimatorController::routes() const {
  // The size checks also catch lists that grew or shrank without a builder call, since reflect()
  // exposes the fields directly. A rebuild overwrites the vector that earlier callers hold by
  // reference.
  if (routed_ && routes_.size() == transitions_.size() && firstOfName_.size() == states_.size()) return routes_;
  firstOfName_.clear();
  // Repeated names share the index of their first state: Idle, Run, Idle gives 0, 1, 0.
  for (const AnimatorState& state : states_) firstOfName_.push_back(findState(state.name));
  routes_.clear();
  for (const AnimatorTransition& t : transitions_) {
    Route& r = routes_.emplace_back();
    // "any" is tested before the state lookup, so a state with that name cannot be singled out as
    // a source. The target has no such special case.
    r.fromAny = t.from == AnimatorTransition::kAnyState;
    if (!r.fromAny) r.from = findState(t.from);
    r.to = findState(t.to);
    // An unknown parameter still adds its -1, which keeps this list index for index in step with
    // t.conditions.
    for (const AnimatorCondition& c : t.conditions) r.conditions.push_back(findParameter(c.parameter));
  }
  routed_ = true;
  return routes_;
}

int AnimatorController::sameNameAs(int state) const {
  // Brings firstOfName_ up to date before it is indexed; a state outside the list, such as -1 for
  // none, gives -1.
  routes();
  return state >= 0 && static_cast<std::size_t>(state) < firstOfName_.size() ? firstOfName_[static_cast<std::size_t>(state)] : -1;
}

int AnimatorController::defaultStateIndex() const {
  if (states_.empty()) return -1;
  // Only an empty name falls back to the first state. A name that matches nothing gives -1.
  if (defaultState_.empty()) return 0;
  return findState(defaultState_);
}

void AnimatorController::validate(FieldContext& ctx) const {
  {
    // The block ends this path scope before the states are checked, so their errors are not placed
    // under "parameters".
    PathScope at(ctx, "parameters");
    std::set<std::string, std::less<>> seen;
    // The error lands on the later duplicate: for A, B, A it is at index 2.
    for (std::size_t i = 0; i < parameters_.size(); ++i)
      if (!seen.insert(parameters_[i].name).second) {
        PathScope item(ctx, i);
        ctx.error("a second parameter named \"" + parameters_[i].name + "\"");
      }
  }
  {
    PathScope at(ctx, "states");
    std::set<std::string, std::less<>> seen;
    for (std::size_t i = 0; i < states_.size(); ++i) {
      const AnimatorState& s = states_[i];
      PathScope item(ctx, i);
      if (!seen.insert(s.name).second) ctx.error("a second state named \"" + s.name + "\"");
      if (s.loop) continue;
      auto checkTimes = [&](const char* list, const auto& items) {
        PathScope l(ctx, list);
        // A time equal to the length is accepted: in a 0.5 s clip 0.5 passes and 0.6 is reported.
        for (std::size_t k = 0; k < items.size(); ++k)
          if (items[k].time > s.length) {
            PathScope t(ctx, k);
            ctx.error("time " + formatGeneral(items[k].time) + " is past the end of the clip (" +
                      formatGeneral(s.length) + " s); it would never be reached");
          }
      };
      checkTimes("keys", s.keys);
      checkTimes("events", s.events);
    }
  }
  if (!defaultState_.empty() && findState(defaultState_) < 0) {
    PathScope at(ctx, "defaultState");
    ctx.error("no state named \"" + defaultState_ + "\"");
  }
  PathScope at(ctx, "transitions");
  for (std::size_t i = 0; i < transitions_.size(); ++i) {
    const AnimatorTransition& t = transitions_[i];
    PathScope item(ctx, i);
    if (t.from != AnimatorTransition::kAnyState && findState(t.from) < 0) {
      PathScope f(ctx, "from");
      ctx.error("no state named \"" + t.from + "\" (use \"any\" for every state)");
    }
    if (findState(t.to) < 0) {
      PathScope f(ctx, "to");
      ctx.error("no state named \"" + t.to + "\"");
    }
    PathScope c(ctx, "conditions");
    for (std::size_t k = 0; k < t.conditions.size(); ++k) {
      const AnimatorCondition& cond = t.conditions[k];
      PathScope ci(ctx, k);
      int p = findParameter(cond.parameter);
      if (p < 0) {
        ctx.error("no parameter named \"" + cond.parameter + "\"");
        // Without this, -1 would be cast to a huge index into parameters_ below.
        continue;
      }
      // Tests whether "equals" was given, not its value, so "equals": false on a trigger is
      // reported too.
      if (parameters_[static_cast<std::size_t>(p)].type == AnimatorParameterType::Trigger && cond.equals) {
        PathScope e(ctx, "equals");
        ctx.error("\"" + cond.parameter + "\" is a trigger: its condition is that it is set, without \"equals\"");
      }
    }
  }
}

}  // namespace engine
