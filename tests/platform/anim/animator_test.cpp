// The animator's mechanics: default state, transitions on bools and triggers, exit times, keys and
// events as clip time passes, play and state queries.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/anim/animator_fixture.h"

namespace {

using namespace engine;
using sd_test::AnimatorFixture;
using sd_test::OtherProbe;
using Calls = std::vector<std::string>;

TEST(AnimatorHash, IsThe32BitFnv1aOfTheName) {
  // An empty name gives the hash's starting value. It has the top bit set, so as an int it is
  // negative (-2128831035); ids must not be assumed to be positive.
  EXPECT_EQ(Animator::stringToHash(""), static_cast<int>(0x811c9dc5u));
  EXPECT_EQ(Animator::stringToHash("a"), static_cast<int>(0xe40c292cu));
  EXPECT_EQ(Animator::stringToHash("foobar"), static_cast<int>(0xbf9cf968u));
  EXPECT_NE(Animator::stringToHash("isPaint"), Animator::stringToHash("Evolve"));
}

TEST_F(AnimatorFixture, EnablingEntersTheDefaultStateAndAppliesItsTimeZeroKeysAtOnce) {
  AnimatorState idle = state("Idle", 1, true);
  idle.keys = {{0, "Brush", false}, {0, "Panel/Win", false}};
  AnimatorState open = state("Open", 0.5f);
  open.keys = {{0, "Panel/Win", true}};
  // Open is added first and Idle is named as the default, so entering Idle shows that the name
  // decides and not the order of adding.
  controller->addState(open).addState(idle).setDefaultState("Idle");
  start();
  EXPECT_TRUE(animator->isInState("Idle"));
  EXPECT_EQ(animator->currentStateName(), "Idle");
  EXPECT_FALSE(brush->activeSelf());
  EXPECT_FALSE(win->activeSelf());

  // No step is run: play itself applies the new state's time-zero keys.
  animator->play("Open");
  EXPECT_TRUE(win->activeSelf());
  hand->setActive(false);  // off and on again: starts over in the default state
  hand->setActive(true);
  EXPECT_TRUE(animator->isInState("Idle"));
  EXPECT_FALSE(win->activeSelf());
}

TEST_F(AnimatorFixture, ABoolTransitionFollowsTheParameterByNameOrById) {
  // No default state is set in this test, so the animator starts in Run, the first state added.
  controller->addBool("isPaint")
      .addState(state("Run", 1, true))
      .addState(state("Paint", 1, true))
      .addTransition(transition("Run", "Paint", {{"isPaint", true}}))
      .addTransition(transition("Paint", "Run", {{"isPaint", false}}));
  start();
  steps(3);
  EXPECT_TRUE(animator->isInState("Run"));

  static const int isPaint = Animator::stringToHash("isPaint");
  animator->setBool(isPaint, true);
  EXPECT_TRUE(animator->getBool("isPaint"));
  steps(1);
  EXPECT_TRUE(animator->isInState("Paint"));
  EXPECT_FLOAT_EQ(animator->stateTime(), 1.0f / 60);  // entered, then advanced by the frame
  // isPaint stays true, and the way back needs it to be false, so Paint holds for as long as the
  // value does.
  steps(5);
  EXPECT_TRUE(animator->isInState("Paint"));

  animator->setBool("isPaint", false);
  steps(1);
  EXPECT_TRUE(animator->isInState("Run"));
}

TEST_F(AnimatorFixture, ATriggerStaysSetUntilATransitionUsesItAndIsUsedOnce) {
  // Evolve can only be reached through Idle. While the animator is in Wait, the trigger has no
  // transition that could use it up.
  controller->addTrigger("Evolve")
      .addBool("ready")
      .addState(state("Wait", 1, true))
      .addState(state("Idle", 1, true))
      .addState(state("Evolve", 0.25f))
      .addTransition(transition("Wait", "Idle", {{"ready", true}}))
      .addTransition(transition("Idle", "Evolve", {{"Evolve", std::nullopt}}))
      .addTransition(transition("Evolve", "Idle", {}, true));
  start();
  animator->setTrigger("Evolve");
  steps(10);  // no transition from Wait uses it: it stays set
  EXPECT_TRUE(animator->isInState("Wait"));
  // getBool reads a trigger as well: true while it is set, false once it is used.
  EXPECT_TRUE(animator->getBool("Evolve"));

  animator->setBool("ready", true);
  // The trigger is already set, yet this step goes only as far as Idle. A step takes one
  // transition, so Evolve needs the next one.
  steps(1);
  EXPECT_TRUE(animator->isInState("Idle"));
  steps(1);
  EXPECT_TRUE(animator->isInState("Evolve"));
  EXPECT_FALSE(animator->getBool("Evolve"));  // consumed by the transition

  // Evolve lasts 0.25 s, or 15 frames, so the animator is back in Idle about halfway through these
  // steps. A trigger that was still set would send it into Evolve again.
  steps(30);  // back to Idle after the clip, and not into Evolve again
  EXPECT_TRUE(animator->isInState("Idle"));

  animator->setTrigger(Animator::stringToHash("Evolve"));
  // Set and reset between two steps, the trigger is gone before a transition is checked.
  animator->resetTrigger("Evolve");
  steps(1);
  EXPECT_TRUE(animator->isInState("Idle"));
}

TEST_F(AnimatorFixture, AnExitTimeTransitionGoesOnOnlyAfterTheClipHasPlayedToItsEnd) {
  // The transitions have no conditions, so the exit time alone holds them back. Fade stops at its
  // end and Hold loops, which covers both kinds of clip.
  controller->addState(state("Fade", 0.5f))
      .addState(state("Hold", 0.5f, true))
      .addState(state("Done", 1))
      .addTransition(transition("Fade", "Hold", {}, true))
      .addTransition(transition("Hold", "Done", {}, true));
  start();
  steps(30);  // the clip reaches 0.5 s on this step; the transition is checked on the next
  EXPECT_TRUE(animator->isInState("Fade"));
  EXPECT_FLOAT_EQ(animator->stateTime(), 0.5f);
  steps(1);
  EXPECT_TRUE(animator->isInState("Hold"));
  // Hold was entered on the previous step and already stands at 1/60 s. 29 more frames bring it to
  // 0.5 s, one full pass, and the step after that moves on to Done.
  steps(29);  // a looping clip goes on once it has played through once
  EXPECT_TRUE(animator->isInState("Hold"));
  steps(1);
  EXPECT_TRUE(animator->isInState("Done"));
}

TEST_F(AnimatorFixture, KeysAndEventsFireOnceAsTheClipPassesThemAndNotWhileItHolds) {
  AnimatorState s = state("Scroll", 0.5f);
  // The last event lies exactly at the clip's length, so it has to fire on the frame that reaches
  // the end and must not repeat while the clip is held there.
  s.events = {{0, "AnimProbe", "Ping"}, {0.25f, "AnimProbe", "Pong"}, {0.5f, "", "Ping"}};
  s.keys = {{0.25f, "Brush", false}};
  controller->addState(s);
  start();  // outside a frame: frame count 0
  EXPECT_EQ(probe->calls, (Calls{"0:Ping"}));
  // 14 frames are 0.233 s, just short of the key and the event at 0.25 s; the next frame reaches
  // both.
  steps(14);
  EXPECT_TRUE(brush->activeSelf());
  steps(1);
  EXPECT_FALSE(brush->activeSelf());
  EXPECT_EQ(probe->calls, (Calls{"0:Ping", "15:Pong"}));
  steps(15);
  // The clip ended at frame 30. These 60 frames only hold its last moment, so the list must not
  // grow.
  steps(60);
  EXPECT_EQ(probe->calls, (Calls{"0:Ping", "15:Pong", "30:Ping"}));
}

TEST_F(AnimatorFixture, ALoopingClipFiresItsItemsAgainOnEveryLoop) {
  AnimatorState s = state("Spin", 0.5f, true);
  s.events = {{0, "", "Ping"}, {0.25f, "", "Pong"}};
  controller->addState(s);
  start();
  steps(40);  // 0.67 s: loops entered at 0 and 0.5
  // Compares only the end of each "<frame>:<method>" entry, because the frame does not matter
  // here; the bool adds 0 or 1.
  auto count = [&](const std::string& m) {
    int n = 0;
    for (const std::string& c : probe->calls) n += c.ends_with(m);
    return n;
  };
  EXPECT_EQ(count("Ping"), 2);
  EXPECT_EQ(count("Pong"), 1);
  // 80 frames are 1.33 s in total: Ping is due at 0, 0.5 and 1.0, Pong at 0.25, 0.75 and 1.25,
  // three times each.
  steps(40);  // 1.33 s
  EXPECT_EQ(count("Ping"), 3);
  EXPECT_EQ(count("Pong"), 3);
}

TEST_F(AnimatorFixture, PlaySwitchesAtOnceRestartsAPlayingStateAndIgnoresUnknownNames) {
  AnimatorState fade = state("MoneyFade", 1);
  fade.events = {{0, "", "Ping"}};
  controller->addState(state("Idle", 1, true)).addState(fade);
  start();
  steps(2);
  // play runs between two frames: the time-zero event fires inside the call, under frame count 2,
  // and the clip time stays 0 until the next step.
  animator->play("MoneyFade");
  EXPECT_TRUE(animator->isInState("MoneyFade"));
  EXPECT_EQ(animator->stateTime(), 0);
  EXPECT_EQ(probe->calls, (Calls{"2:Ping"}));
  steps(10);
  // Playing the state that is already current starts it over and fires its time-zero event again.
  animator->play("MoneyFade");
  EXPECT_EQ(animator->stateTime(), 0);
  EXPECT_EQ(probe->calls, (Calls{"2:Ping", "12:Ping"}));

  animator->play("Nowhere");
  EXPECT_TRUE(animator->isInState("MoneyFade"));
  ASSERT_EQ(log.texts(log::Level::Warning).size(), 1u);
  EXPECT_EQ(log.texts(log::Level::Warning)[0], "animator on \"Hand\": no state \"Nowhere\"");
}

TEST_F(AnimatorFixture, AnEventCallsTheMethodOnTheComponentOfTheNamedType) {
  // OtherProbe inherits its methods from AnimProbe, and they are registered for AnimProbe alone.
  // The event still has to reach them through the derived type's name.
  auto* other = hand->addComponent<OtherProbe>();
  AnimatorState s = state("Show", 1);
  // The probe was added in SetUp, before this second component, so the event without a type goes
  // to the probe. The Animator exists on the object but has no Ping, which gives a warning and
  // leaves the other events working.
  s.events = {{0, "OtherProbe", "Ping"}, {0, "", "Pong"}, {0, "Animator", "Ping"}};
  controller->addState(s);
  start();
  EXPECT_EQ(other->calls, (Calls{"0:Ping"}));
  EXPECT_EQ(probe->calls, (Calls{"0:Pong"}));  // "": the first component with the method
  EXPECT_EQ(log.texts(log::Level::Warning),
            (std::vector<std::string>{"animator on \"Hand\": no component \"Animator\" with method \"Ping\""}));
}

TEST_F(AnimatorFixture, AnAnyStateTransitionLeavesEveryStateButNeverReentersTheCurrentOne) {
  AnimatorState dead = state("Dead", 1, true);
  dead.events = {{0, "", "Ping"}};
  controller->addBool("dead")
      .addState(state("Run", 1, true))
      .addState(dead)
      .addTransition(transition("any", "Dead", {{"dead", true}}));
  start();
  animator->setBool("dead", true);
  // The bool stays true through all five steps. If the transition could enter its own target
  // again, Ping would be recorded more than once instead of only on frame 1.
  steps(5);
  EXPECT_TRUE(animator->isInState("Dead"));
  EXPECT_EQ(probe->calls, (Calls{"1:Ping"}));
}

TEST_F(AnimatorFixture, AHandlerThatSwitchesTheStateEndsTheOldStatesFiring) {
  AnimatorState a = state("A", 1);
  // Switch fires on frame 6 (0.1 s) and plays B from inside the handler. A's second event at 0.1 s
  // and the one at 0.2 s are then dropped, while B's time-zero Pong fires in the same frame.
  a.events = {{0.1f, "", "Switch"}, {0.1f, "", "Ping"}, {0.2f, "", "Ping"}};
  AnimatorState b = state("B", 1);
  b.events = {{0, "", "Pong"}};
  controller->addState(a).addState(b);
  probe->switchTo = "B";
  start();
  // Runs past frame 12, where A's event at 0.2 s would have shown up if it were still pending.
  steps(20);
  EXPECT_TRUE(animator->isInState("B"));
  EXPECT_EQ(probe->calls, (Calls{"6:Switch", "6:Pong"}));
}

TEST_F(AnimatorFixture, UnknownParametersAndWrongKindsAreIgnoredWithAWarning) {
  controller->addBool("isPaint").addTrigger("Evolve").addState(state("Idle", 1));
  start();
  animator->setBool("isPaint2", true);
  animator->setTrigger("isPaint");  // a bool, not a trigger
  animator->setBool("Evolve", true);
  EXPECT_FALSE(animator->getBool("isPaint"));
  EXPECT_FALSE(animator->getBool("Evolve"));
  EXPECT_FALSE(animator->getBool("isPaint2"));
  // The list is compared after the getBool calls above and holds just the three failed sets:
  // asking for an unknown parameter returns false without a warning.
  EXPECT_EQ(log.texts(log::Level::Warning),
            (std::vector<std::string>{"animator on \"Hand\": no bool parameter \"isPaint2\"",
                                      "animator on \"Hand\": no trigger parameter \"isPaint\"",
                                      "animator on \"Hand\": no bool parameter \"Evolve\""}));
}

TEST_F(AnimatorFixture, ABoolStartsAtItsDefaultAndEnablingResetsIt) {
  // The default is true, so a reset that merely cleared parameters to false would fail the last
  // check.
  controller->addBool("isFirstPlace", true).addState(state("Idle", 1));
  start();
  EXPECT_TRUE(animator->getBool("isFirstPlace"));
  animator->setBool("isFirstPlace", false);
  animator->setEnabled(false);
  animator->setEnabled(true);
  EXPECT_TRUE(animator->getBool("isFirstPlace"));
}

}  // namespace
