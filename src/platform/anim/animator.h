#pragma once
// Plays an AnimatorController on its object (one layer). Enabling it starts over: parameters at
// their defaults, triggers unset, the default state entered at time 0. Each per-frame step first
// takes at most one transition ("any"-state transitions first, then those of the current state, in
// list order; an "any" transition never re-enters the current state), then advances the clip by
// the frame time. Keys and events fire once as the clip's time passes them (from just after the
// time of the previous step up to and including the new time), those at time 0 as the state is
// entered, again at every wrap of a looping clip; at equal times keys fire before events. A handler
// that switches the state (or the animator off) ends the firing of the old state.
//
// play() switches the state at once (also to the state already playing, which restarts it) and
// fires its time-0 keys and events; unknown names of states and parameters are ignored with a
// warning, as is play() while the animator is not active and enabled.
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/anim/animator_controller.h"
#include "platform/core/component.h"
#include "platform/core/type_registry.h"

namespace engine {

class Animator : public Component {
 public:
  static void reflect(Fields<Animator>& f);

  // Stable id of a parameter name (32-bit FNV-1a), usable before any animator exists.
  static int stringToHash(std::string_view name);

  const std::shared_ptr<AnimatorController>& controller() const { return controller_; }
  // Starts over with the new controller when active and enabled.
  void setController(std::shared_ptr<AnimatorController> controller);

  void setBool(std::string_view name, bool value);
  void setBool(int id, bool value);
  // A bool's value, or whether a trigger is set; false for an unknown parameter.
  bool getBool(std::string_view name) const;
  bool getBool(int id) const;
  void setTrigger(std::string_view name);
  void setTrigger(int id);
  void resetTrigger(std::string_view name);
  void resetTrigger(int id);

  void play(std::string_view stateName);
  bool isInState(std::string_view name) const;
  // "" when no state plays (no controller, or not yet enabled).
  std::string_view currentStateName() const;
  // Seconds into the current clip: held at the end of a clip that does not loop.
  float stateTime() const { return time_; }

 private:
  // Lifecycle steps, called by the world only.
  void onEnable() override;
  void update(float dt) override;

  int parameterByName(std::string_view name) const;
  int parameterById(int id) const;
  void setValue(int index, AnimatorParameterType type, bool value, std::string_view what);
  bool value(int index) const;
  void restart();
  void enter(int state);
  bool takeTransition();
  bool conditionsHold(const AnimatorTransition& t, const AnimatorController::Route& r) const;
  void advance(float dt);
  bool fireBetween(float from, float to, bool includeFrom, std::uint64_t entry);
  bool stillPlaying(const AnimatorController* controller, std::uint64_t entry) const;
  void applyKey(const AnimatorKey& key);
  void fireEvent(const AnimatorEvent& event);

  std::shared_ptr<AnimatorController> controller_;
  std::vector<char> values_;  // per parameter: a bool's value, or a trigger being set
  int state_ = -1;            // index into the controller's states, -1: none
  float time_ = 0;            // seconds into the current clip
  float elapsed_ = 0;         // seconds since the current state was entered
  std::uint64_t entry_ = 0;   // counts state entries
};

}  // namespace engine
