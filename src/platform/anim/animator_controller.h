#pragma once
// An animator controller: data shared by every Animator that plays it. Bool and trigger
// parameters, states with their clips, transitions between states and the default state (the one
// an animator enters when it is enabled; "" means the first state).
//
// In a file (registered asset type "AnimatorController"):
//   {"parameters": [...], "states": [...], "transitions": [...], "defaultState": "Idle"}
// Each field is read on its own; validate() then checks the names that point at each other.
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/animator_parameter.h"
#include "platform/anim/animator_state.h"
#include "platform/anim/animator_transition.h"
#include "platform/core/asset.h"
#include "platform/core/type_registry.h"

namespace engine {

class AnimatorController : public Asset {
 public:
  static void reflect(Fields<AnimatorController>& f);

  const std::vector<AnimatorParameter>& parameters() const { return parameters_; }
  const std::vector<AnimatorState>& states() const { return states_; }
  const std::vector<AnimatorTransition>& transitions() const { return transitions_; }
  const std::string& defaultState() const { return defaultState_; }

  // Building in code (tests, tools). Animators pick changes up when they are next enabled.
  AnimatorController& addBool(std::string name, bool defaultValue = false);
  AnimatorController& addTrigger(std::string name);
  AnimatorController& addState(AnimatorState state);
  AnimatorController& addTransition(AnimatorTransition transition);
  AnimatorController& setDefaultState(std::string name);

  // Index of a state or a parameter by name, or -1.
  int findState(std::string_view name) const;
  int findParameter(std::string_view name) const;
  // Index of the state an animator starts in, or -1 when there are no states.
  int defaultStateIndex() const;

  // The transitions with their names looked up (in list order, one per transition), for the
  // animators' per-frame step. Made on first use and again after a change through the builders.
  struct Route {
    bool fromAny = true;
    int from = -1;  // the first state of the name it leaves (-1: none); see sameNameAs
    int to = -1;    // findState(to)
    std::vector<int> conditions;  // findParameter of each condition's parameter
  };
  const std::vector<Route>& routes() const;
  // The first state with the same name as `state`: a transition "from" a name leaves every state
  // of that name.
  int sameNameAs(int state) const;

  // Reports unknown and repeated names, conditions that do not fit their parameter and clip times
  // past the end of a clip that does not loop.
  void validate(FieldContext& ctx) const override;

 private:
  std::vector<AnimatorParameter> parameters_;
  std::vector<AnimatorState> states_;
  std::vector<AnimatorTransition> transitions_;
  std::string defaultState_;  // "" : the first state
  void forgetRoutes() { routed_ = false; }
  mutable std::vector<Route> routes_;
  mutable std::vector<int> firstOfName_;  // per state: the first state of its name
  mutable bool routed_ = false;
};

}  // namespace engine
