// The game's channels as components use them: subscribed while enabled, raised only with
// subscribers, snapshot and nested raises, payloads passed through.
#include "game/event_manager.h"

#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <vector>

#include "platform/core/world.h"

namespace {

using engine::Channel;
using engine::Color;
using engine::GameObject;
using engine::World;

// Exercises the static channels of EventManager through small components that subscribe in
// onEnable and unsubscribe in onDisable. The handlers write to a log owned by the test, so the
// order of the entries shows the order of the calls. The channels outlive any single World, so a
// test relies on its world's teardown to disable the components and take their subscriptions away.
// Later tests count subscribers and would notice one left behind.
constexpr float kDt = 1.0f / 60.0f;

// A listener as the game writes them: on its channels exactly while enabled.
struct WinListener : engine::Component {
  // Belongs to the test and has to outlive the raises; it must be set before the first one, since
  // OnWin does not check for null.
  std::vector<std::string>* log = nullptr;
  std::string tag;
  std::vector<GameObject*> deactivateOnWin;  // switched off inside the raise, as the HUD does
  void onEnable() override { EventManager::OnGameWin.subscribe(this, &WinListener::OnWin); }
  void onDisable() override { EventManager::OnGameWin.unsubscribe(this, &WinListener::OnWin); }
  void OnWin() {
    // Logged before anything is switched off, so a listener that deactivates its own object still
    // leaves its entry.
    log->push_back(tag);
    for (GameObject* o : deactivateOnWin) o->setActive(false);
  }
};

GameObject* addWinListener(World& w, std::vector<std::string>& log, const std::string& tag) {
  GameObject* o = w.createObject(tag);
  // Switched off before the component is added, so onEnable, and with it the subscription, waits
  // until log and tag are filled in.
  o->setActive(false);
  auto* l = o->addComponent<WinListener>();
  l->log = &log;
  l->tag = tag;
  o->setActive(true);
  return o;
}

void raiseWin() {
  // The same check before raising that BrushChain uses for its nested raises.
  if (EventManager::OnGameWin.hasSubscribers()) EventManager::OnGameWin.raise();
}

TEST(EventManager, PayloadTypesAreTheGamesContract) {
  // These checks run at compile time: changing a payload type breaks the build of this test rather
  // than a run of it.
  static_assert(std::is_same_v<decltype(EventManager::OnCollectable), Channel<GameObject*, Color>>);
  static_assert(std::is_same_v<decltype(EventManager::CheckBrushEvolution), Channel<int>>);
  static_assert(std::is_same_v<decltype(EventManager::OnUseSkill), Channel<SkillTypes, float>>);
  static_assert(std::is_same_v<decltype(EventManager::PaintSequence), Channel<float>>);
  static_assert(std::is_same_v<decltype(EventManager::OnGetFinishMoney), Channel<float>>);
  static_assert(std::is_same_v<decltype(EventManager::OnObstacleHit), Channel<>>);
  static_assert(static_cast<int>(SkillTypes::Range) == 0 && static_cast<int>(SkillTypes::FireRate) == 1);
  // Nothing listens to these two in the game: a raiser's check finds no subscriber.
  EXPECT_FALSE(EventManager::OnGetFinishMoney.hasSubscribers());
  EXPECT_FALSE(EventManager::OnObstacleHit.hasSubscribers());
}

TEST(EventManager, HandlersSwitchedOffDuringARaiseStillRunInItAndMissLaterOnes) {
  World w;
  std::vector<std::string> log;
  GameObject* hud = addWinListener(w, log, "hud");
  GameObject* gift = addWinListener(w, log, "gift");
  addWinListener(w, log, "marker");
  // "hud" subscribed first, so it runs while "gift" is still waiting. "gift" is logged all the
  // same, because the raise works on the subscribers it had when it began.
  hud->getComponent<WinListener>()->deactivateOnWin = {hud, gift};  // hides itself and a later listener
  raiseWin();
  EXPECT_EQ(log, (std::vector<std::string>{"hud", "gift", "marker"}));
  log.clear();
  raiseWin();
  EXPECT_EQ(log, (std::vector<std::string>{"marker"}));
}

TEST(EventManager, SubscriberAddedDuringARaiseIsCalledFromTheNextRaiseOn) {
  World w;
  std::vector<std::string> log;
  GameObject* first = addWinListener(w, log, "first");
  GameObject* late = w.createObject("late");
  // Kept inactive so that "late" is not on the channel when the first raise starts.
  late->setActive(false);
  auto* l = late->addComponent<WinListener>();
  l->log = &log;
  l->tag = "late";
  struct Activator : engine::Component {
    GameObject* target = nullptr;
    void onEnable() override { EventManager::OnGameWin.subscribe(this, &Activator::OnWin); }
    void onDisable() override { EventManager::OnGameWin.unsubscribe(this, &Activator::OnWin); }
    void OnWin() { target->setActive(true); }
  };
  // The object is already active, so the Activator subscribes as soon as it is added, before
  // target is set; that is fine because target is read only when the channel is raised.
  first->addComponent<Activator>()->target = late;
  raiseWin();
  EXPECT_EQ(log, (std::vector<std::string>{"first"}));
  log.clear();
  raiseWin();
  // In the second raise setActive(true) meets an object that is already active, so "late" is
  // subscribed once and logged once.
  EXPECT_EQ(log, (std::vector<std::string>{"first", "late"}));
}

// The brush chain: PaintSequence -> CheckBrushEvolution -> OnBrushEvolve, all before the next
// PaintSequence subscriber.
struct BrushChain : engine::Component {
  std::vector<std::string>* log = nullptr;
  void onEnable() override {
    // The order of subscription matters: StacksToBrush and ChangeCamera share PaintSequence, and
    // the first must come before the second for the camera entry to end the log.
    EventManager::PaintSequence.subscribe(this, &BrushChain::StacksToBrush);
    EventManager::CheckBrushEvolution.subscribe(this, &BrushChain::BrushEvolation);
    EventManager::OnBrushEvolve.subscribe(this, &BrushChain::EvolveBrush);
    EventManager::PaintSequence.subscribe(this, &BrushChain::ChangeCamera);
  }
  void onDisable() override {
    EventManager::PaintSequence.unsubscribe(this, &BrushChain::StacksToBrush);
    EventManager::CheckBrushEvolution.unsubscribe(this, &BrushChain::BrushEvolation);
    EventManager::OnBrushEvolve.unsubscribe(this, &BrushChain::EvolveBrush);
    EventManager::PaintSequence.unsubscribe(this, &BrushChain::ChangeCamera);
  }
  void StacksToBrush(float fill) {
    // The fill is logged as a whole percentage: 0.5 becomes "stacks 50".
    log->push_back("stacks " + std::to_string(static_cast<int>(fill * 100)));
    // The nested raise returns only after BrushEvolation and, through it, EvolveBrush have run.
    if (EventManager::CheckBrushEvolution.hasSubscribers()) EventManager::CheckBrushEvolution.raise(2);
  }
  void BrushEvolation(int index) {
    log->push_back("evolve to " + std::to_string(index));
    if (EventManager::OnBrushEvolve.hasSubscribers()) EventManager::OnBrushEvolve.raise();
  }
  void EvolveBrush() { log->push_back("player evolves"); }
  void ChangeCamera(float) { log->push_back("camera"); }
};

TEST(EventManager, NestedRaisesRunToTheirEndBeforeTheOuterRaiseGoesOn) {
  World w;
  std::vector<std::string> log;
  GameObject* o = w.createObject("player");
  o->setActive(false);
  o->addComponent<BrushChain>()->log = &log;
  o->setActive(true);
  // Raised without a check, since the component above is known to be subscribed.
  EventManager::PaintSequence.raise(0.5f);
  EXPECT_EQ(log, (std::vector<std::string>{"stacks 50", "evolve to 2", "player evolves", "camera"}));
}

TEST(EventManager, UnsubscribeRemovesTheLastEqualSubscription) {
  World w;
  std::vector<std::string> log;
  auto* a = addWinListener(w, log, "a")->getComponent<WinListener>();
  addWinListener(w, log, "b");
  // A second, equal subscription is accepted and not merged with the first, which is what makes
  // the choice in unsubscribe visible.
  EventManager::OnGameWin.subscribe(a, &WinListener::OnWin);  // a, b, a
  EventManager::OnGameWin.unsubscribe(a, &WinListener::OnWin);  // the later a goes
  raiseWin();
  // Had the earlier "a" been removed, the log would read "b", "a".
  EXPECT_EQ(log, (std::vector<std::string>{"a", "b"}));
}

TEST(EventManager, ComponentDisabledAndEnabledAgainIsSubscribedOnce) {
  World w;
  std::vector<std::string> log;
  GameObject* o = addWinListener(w, log, "ui");
  auto* l = o->getComponent<WinListener>();
  // Two ways off and on again, by the component's own switch and by its object; each pair has to
  // unsubscribe once and subscribe once.
  l->setEnabled(false);
  l->setEnabled(true);
  o->setActive(false);
  o->setActive(true);
  l->setEnabled(true);  // already on: no second subscription
  w.step(kDt);
  raiseWin();
  EXPECT_EQ(log, (std::vector<std::string>{"ui"}));
  // The count shows a double subscription directly, apart from what the log says.
  EXPECT_EQ(EventManager::OnGameWin.subscriberCount(), 1u);
}

TEST(EventManager, DestroyedComponentReceivesNoLaterRaise) {
  std::vector<std::string> log;
  {
    // The world has its own scope so that it is torn down before the last check, while the log,
    // declared outside, is still alive.
    World w;
    GameObject* o = addWinListener(w, log, "gone");
    w.destroy(o);
    // The step completes the destruction; the raise after it must find the listener gone.
    w.step(kDt);
    raiseWin();
    EXPECT_TRUE(log.empty());
    // Never destroyed by hand: only the end of the world can take this one off the channel.
    addWinListener(w, log, "left when the world goes");
  }
  EXPECT_FALSE(EventManager::OnGameWin.hasSubscribers());
}

struct PickupListener : engine::Component {
  GameObject* got = nullptr;
  Color colour{};
  // Starts as Range so that the FireRate sent later shows up as a change.
  SkillTypes skill = SkillTypes::Range;
  float amount = 0;
  void onEnable() override {
    EventManager::OnCollectable.subscribe(this, &PickupListener::AddStack);
    EventManager::OnUseSkill.subscribe(this, &PickupListener::CalculateSkills);
  }
  void onDisable() override {
    EventManager::OnCollectable.unsubscribe(this, &PickupListener::AddStack);
    EventManager::OnUseSkill.unsubscribe(this, &PickupListener::CalculateSkills);
  }
  void AddStack(GameObject* pickup, Color c) {
    got = pickup;
    colour = c;
  }
  void CalculateSkills(SkillTypes s, float a) {
    skill = s;
    amount = a;
  }
};

TEST(EventManager, PayloadsReachTheHandlerUnchanged) {
  World w;
  GameObject* player = w.createObject("player");
  // No need to deactivate the object first here: the handlers use only the component's own fields,
  // which already have their initial values.
  auto* l = player->addComponent<PickupListener>();
  GameObject* pickup = w.createObject("pickup");
  // These fractions are exact in binary, and four different-looking channels would expose a swap
  // of red, green and blue.
  EventManager::OnCollectable.raise(pickup, Color{0.25f, 0.5f, 1.0f, 1.0f});
  EventManager::OnUseSkill.raise(SkillTypes::FireRate, 12.5f);
  EXPECT_EQ(l->got, pickup);
  EXPECT_EQ(l->colour, (Color{0.25f, 0.5f, 1.0f, 1.0f}));
  EXPECT_EQ(l->skill, SkillTypes::FireRate);
  EXPECT_FLOAT_EQ(l->amount, 12.5f);
}

}  // namespace
