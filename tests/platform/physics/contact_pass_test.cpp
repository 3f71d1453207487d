// Scenario tests of the trigger pass: the call sequence, its order, the layer matrix, and what
// handlers may do to the pass they run in.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/template.h"
#include "platform/physics/contact_fixture.h"

namespace {

using namespace engine;
using namespace sd_test;
using Lines = std::vector<std::string>;

TEST(ContactPass, EnterThenStayWithTheFrameTimeThenExitOnBothSides) {
  World w;
  Lines log;
  makeBox(w, "wall", {0, 0, 10}, {2, 2, 2}, GameLayers::Trigger, &log);
  GameObject* player = makeBox(w, "player", {0, 0, 0}, {1, 1, 1}, GameLayers::Player, &log);
  w.step(kDt);
  EXPECT_TRUE(take(log).empty());

  player->transform().setPosition({0, 0, 9});
  w.step(kDt);
  EXPECT_EQ(take(log), (Lines{"wall enter player", "player enter wall"}));
  w.step(0.05f);
  EXPECT_EQ(take(log), (Lines{"wall stay player 0.0500", "player stay wall 0.0500"}));
  w.step(kDt);
  EXPECT_EQ(take(log), (Lines{"wall stay player 0.0167", "player stay wall 0.0167"}));

  player->transform().setPosition({0, 0, 20});
  w.step(kDt);
  EXPECT_EQ(take(log), (Lines{"wall exit player", "player exit wall"}));
  w.step(kDt);
  EXPECT_TRUE(take(log).empty());
}

TEST(ContactPass, AllEntersThenStaysThenExitsEachInJoinOrder) {
  World w;
  Lines log;
  GameObject* a = makeBox(w, "a", {0, 0, 0}, {1, 1, 1}, GameLayers::Trigger, &log);
  makeBox(w, "b", {0, 0, 0}, {1, 1, 1}, GameLayers::Trigger, &log);
  GameObject* c = makeBox(w, "c", {0, 0, 50}, {1, 1, 1}, GameLayers::Trigger, &log);
  w.step(kDt);
  EXPECT_EQ(take(log), (Lines{"a enter b", "b enter a"}));

  // c arrives at a and b while a's contact with b goes on; b then leaves c next frame.
  c->transform().setPosition({0, 0, 0.5f});
  w.step(kDt);
  EXPECT_EQ(take(log), (Lines{"a enter c", "c enter a", "b enter c", "c enter b", "a stay b 0.0167", "b stay a 0.0167"}));
  a->transform().setPosition({0, 0, -5});
  w.step(kDt);
  EXPECT_EQ(take(log), (Lines{"b stay c 0.0167", "c stay b 0.0167", "a exit b", "b exit a", "a exit c", "c exit a"}));
}

TEST(ContactPass, EveryEnabledComponentOfTheObjectIsToldInComponentOrder) {
  World w;
  Lines first;
  Lines second;
  GameObject* p = makeBox(w, "p", {0, 0, 0}, {1, 1, 1}, GameLayers::Player, &first);
  p->addComponent<ContactLog>()->log = &second;
  auto* off = p->addComponent<ContactLog>();
  Lines never;
  off->log = &never;
  off->setEnabled(false);
  makeBox(w, "q", {0, 0, 0}, {1, 1, 1}, GameLayers::Trigger);
  w.step(kDt);
  EXPECT_EQ(first, (Lines{"p enter q"}));
  EXPECT_EQ(second, (Lines{"p enter q"}));
  EXPECT_TRUE(never.empty());
}

TEST(ContactPass, LayersThatTheMatrixKeepsApartNeverMeet) {
  World w;
  LayerSettings settings = LayerSettings::project();
  settings.setCollides(GameLayers::Player, GameLayers::Trigger, false);
  w.system<PhysicsWorld>().setLayerSettings(settings);
  Lines log;
  makeBox(w, "player", {0, 0, 0}, {1, 1, 1}, GameLayers::Player, &log);
  makeBox(w, "pickup", {0, 0, 0}, {1, 1, 1}, GameLayers::Trigger, &log);
  makeBox(w, "handled", {0, 0, 0}, {1, 1, 1}, GameLayers::Default, &log);
  makeBox(w, "handled too", {0, 0, 0}, {1, 1, 1}, GameLayers::Default, &log);
  makeBox(w, "bullet", {0, 0, 0}, {1, 1, 1}, GameLayers::Bullet, &log);
  makeBox(w, "bullet too", {0, 0, 0}, {1, 1, 1}, GameLayers::Bullet, &log);
  w.step(kDt);
  // Only the player and the pickup meet the bullets; layer 0 meets nothing, bullets no bullet.
  EXPECT_EQ(take(log), (Lines{"player enter bullet", "bullet enter player", "player enter bullet too", "bullet too enter player",
                              "pickup enter bullet", "bullet enter pickup", "pickup enter bullet too", "bullet too enter pickup"}));

  // Letting them meet later brings the enter at the next pass.
  settings.setCollides(GameLayers::Player, GameLayers::Trigger, true);
  w.system<PhysicsWorld>().setLayerSettings(settings);
  w.step(kDt);
  Lines lines = take(log);
  EXPECT_EQ(lines.front(), "player enter pickup");
}

// A receiver in the manner of the game's gates: counts bullets, then moves the bullet to layer 0.
struct Gate : Component {
  int* counted = nullptr;
  void onTriggerEnter(Collider& other) override {
    if (other.layer() != GameLayers::Bullet) return;
    ++*counted;
    other.gameObject().setLayer(GameLayers::Default);
  }
};

TEST(ContactPass, ABulletMovedToLayerZeroByOneGateIsNotCountedByTheNext) {
  World w;
  int first = 0;
  int second = 0;
  GameObject* g1 = makeBox(w, "gate 1", {0, 0, 0}, {2, 2, 2}, GameLayers::Trigger);
  g1->addComponent<Gate>()->counted = &first;
  GameObject* g2 = makeBox(w, "gate 2", {0, 0, 1}, {2, 2, 2}, GameLayers::Trigger);
  g2->addComponent<Gate>()->counted = &second;
  Lines log;
  makeBox(w, "bullet", {0, 0, 0.5f}, {0.2f, 0.2f, 0.2f}, GameLayers::Bullet, &log);
  w.step(kDt);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 0);
  // The bullet's own side of the first pair is skipped too: the change counts for every later call.
  EXPECT_TRUE(log.empty());
  // Its contact with the first gate ends at the next pass; the second never began.
  w.step(kDt);
  EXPECT_EQ(take(log), (Lines{"bullet exit gate 1"}));
  EXPECT_EQ(first + second, 1);
}

// Destroys or deactivates whatever on the bullet layer touches it.
struct Eater : Component {
  bool deactivate = false;
  int eaten = 0;
  void onTriggerEnter(Collider& other) override {
    if (other.layer() != GameLayers::Bullet) return;
    ++eaten;
    if (deactivate)
      other.gameObject().setActive(false);
    else
      world().destroy(&other.gameObject());
  }
};

TEST(ContactPass, DestroyedAndDeactivatedVolumesLeaveTheirContactsWithoutExits) {
  for (bool deactivate : {false, true}) {
    SCOPED_TRACE(deactivate ? "deactivate" : "destroy");
    World w;
    Lines log;
    // Side by side, not touching each other; the bullet touches both.
    GameObject* bottle1 = makeBox(w, "bottle 1", {-1, 0, 0}, {2, 2, 2}, GameLayers::Trigger, &log);
    auto* e1 = bottle1->addComponent<Eater>();
    e1->deactivate = deactivate;
    GameObject* bottle2 = makeBox(w, "bottle 2", {1.05f, 0, 0}, {2, 2, 2}, GameLayers::Trigger, &log);
    auto* e2 = bottle2->addComponent<Eater>();
    e2->deactivate = deactivate;
    GameObject* bullet = makeBox(w, "bullet", {0.02f, 0, 0}, {0.2f, 0.2f, 0.2f}, GameLayers::Bullet, &log);
    w.step(kDt);
    EXPECT_EQ(e1->eaten + e2->eaten, 1) << "the bullet counts once";
    EXPECT_EQ(take(log), (Lines{"bottle 1 enter bullet"}));
    w.step(kDt);
    w.step(kDt);
    EXPECT_TRUE(take(log).empty()) << "no exit for a volume that left";
    if (deactivate) {
      bullet->setActive(true);  // back again: a new contact
      w.step(kDt);
      EXPECT_EQ(e1->eaten + e2->eaten, 2);
    }
  }
}

TEST(ContactPass, ADisabledColliderLeavesWithoutExitAndReturnsWithAnEnter) {
  World w;
  Lines log;
  makeBox(w, "wall", {0, 0, 0}, {2, 2, 2}, GameLayers::Trigger, &log);
  GameObject* p = makeBox(w, "player", {0, 0, 0}, {1, 1, 1}, GameLayers::Player, &log);
  w.step(kDt);
  take(log);
  p->getComponent<BoxCollider>()->setEnabled(false);
  w.step(kDt);
  EXPECT_TRUE(take(log).empty());
  p->getComponent<BoxCollider>()->setEnabled(true);
  w.step(kDt);
  EXPECT_EQ(take(log), (Lines{"wall enter player", "player enter wall"}));
}

// Spawns a second volume on top of itself at its first contact.
struct Spawner : Component {
  std::vector<std::string>* log = nullptr;
  void onTriggerEnter(Collider& other) override {
    if (other.gameObject().name() != "player") return;
    makeBox(world(), "spawned", transform().position(), {1, 1, 1}, GameLayers::Trigger, log);
  }
};

TEST(ContactPass, AColliderSpawnedByAHandlerJoinsAtTheNextPass) {
  World w;
  Lines log;
  GameObject* bottle = makeBox(w, "bottle", {0, 0, 0}, {1, 1, 1}, GameLayers::Trigger);
  bottle->addComponent<Spawner>()->log = &log;
  makeBox(w, "player", {0, 0, 0}, {1, 1, 1}, GameLayers::Player, &log);
  w.step(kDt);
  EXPECT_EQ(take(log), (Lines{"player enter bottle"}));
  w.step(kDt);
  EXPECT_EQ(take(log), (Lines{"spawned enter bottle", "player enter spawned", "spawned enter player", "player stay bottle 0.0167"}));
}

TEST(ContactPass, ChildVolumesFollowTheirParentsAndScale) {
  World w;
  Lines log;
  makeBox(w, "wall", {0, 0, 30}, {1, 1, 1}, GameLayers::Trigger, &log);  // z 29.5 .. 30.5
  GameObject* player = w.createObject("player");
  GameObject* brush = makeBox(w, "brush", {0, 0, 2}, {1, 1, 1}, GameLayers::Player, &log, player);
  for (int i = 0; i < 8; ++i) w.step(kDt);  // long enough for everything to rest
  player->transform().setPosition({0, 0, 27.6f});  // brush z 29.1 .. 30.1
  w.step(kDt);
  EXPECT_EQ(take(log), (Lines{"wall enter brush", "brush enter wall"}));
  player->transform().setPosition({0, 0, 26.9f});  // brush z 28.4 .. 29.4
  w.step(kDt);
  EXPECT_EQ(take(log), (Lines{"wall exit brush", "brush exit wall"}));
  player->transform().setLocalScale({1, 1, 2});  // brush z 29.9 .. 31.9
  w.step(kDt);
  EXPECT_EQ(take(log), (Lines{"wall enter brush", "brush enter wall"}));
  brush->getComponent<BoxCollider>()->setSize({1, 1, 0.1f});  // brush z 30.8 .. 31.0
  w.step(kDt);
  EXPECT_EQ(take(log), (Lines{"wall exit brush", "brush exit wall"}));
}

// A moving object's descendants are looked up once and kept: every change to its tree (a volume
// re-parented under it, added on a child, switched off and on, destroyed, a new child) must show
// in the contacts the next time it moves.
TEST(ContactPass, AMovingTreeFollowsEveryChangeToItsVolumes) {
  World w;
  GameObject* wall = makeBox(w, "wall", {0, 0, 30}, {1, 1, 1}, GameLayers::Trigger);
  GameObject* player = w.createObject("player");
  GameObject* brush = makeBox(w, "brush", {0, 0, 0}, {1, 1, 1}, GameLayers::Player, nullptr, player);
  GameObject* sleeve = w.createObject("sleeve", w.createObject("arm", player));  // no volume yet
  sleeve->setLayer(GameLayers::Player);
  GameObject* cap = makeBox(w, "cap", {0, 0, 0}, {1, 1, 1}, GameLayers::Player);
  // The player moved into the wall: the names of what touches the wall, sorted. Then back out.
  auto touchingWall = [&] {
    player->transform().setPosition({0, 0, 30});
    w.step(kDt);
    Lines names;
    for (auto [a, b] : w.system<PhysicsWorld>().contacts())
      if (&a->gameObject() == wall || &b->gameObject() == wall)
        names.push_back((&a->gameObject() == wall ? b : a)->gameObject().name());
    std::sort(names.begin(), names.end());
    player->transform().setPosition({0, 0, 0});
    w.step(kDt);
    return names;
  };
  struct Step {
    const char* change;
    std::function<void()> apply;
    Lines touching;
  };
  const Step steps[] = {
      {"nothing yet", [] {}, {"brush"}},
      {"a volume re-parented under the player", [&] { cap->setParent(player); }, {"brush", "cap"}},
      {"a volume added on a child", [&] { sleeve->addComponent<BoxCollider>()->setSize({1, 1, 1}); },
       {"brush", "cap", "sleeve"}},
      {"a branch switched off", [&] { sleeve->parent()->setActive(false); }, {"brush", "cap"}},
      {"and on again", [&] { sleeve->parent()->setActive(true); }, {"brush", "cap", "sleeve"}},
      {"a volume re-parented away", [&] { cap->setParent(nullptr); }, {"brush", "sleeve"}},
      {"a volume destroyed", [&] { w.destroy(brush); }, {"sleeve"}},
      {"a new child with a volume",
       [&] { makeBox(w, "visor", {0, 0, 0}, {1, 1, 1}, GameLayers::Player, nullptr, player); },
       {"sleeve", "visor"}},
  };
  for (const Step& step : steps) {
    step.apply();
    w.step(kDt);  // the change settles while the player stands still
    EXPECT_EQ(touchingWall(), step.touching) << step.change;
  }
}

TEST(ContactPass, LayerChangesOfRestingVolumesCountAtTheNextPass) {
  World w;
  Lines log;
  makeBox(w, "surface", {0, 0, 0}, {4, 1, 4}, GameLayers::Trigger, &log);
  GameObject* tile = makeBox(w, "tile", {0, 0, 0}, {1, 1, 1}, GameLayers::Default, &log);
  for (int i = 0; i < 40; ++i) w.step(kDt);
  EXPECT_TRUE(take(log).empty());
  tile->setLayer(GameLayers::Player);
  w.step(kDt);
  EXPECT_EQ(take(log), (Lines{"surface enter tile", "tile enter surface"}));
  for (int i = 0; i < 40; ++i) w.step(kDt);
  take(log);
  tile->setLayer(GameLayers::Default);
  w.step(kDt);
  EXPECT_EQ(take(log), (Lines{"surface exit tile", "tile exit surface"}));
  w.step(kDt);
  EXPECT_TRUE(take(log).empty());
}

TEST(ContactPass, VolumesOnInactiveObjectsJoinWhenActivated) {
  World w;
  Lines log;
  makeBox(w, "wall", {0, 0, 0}, {1, 1, 1}, GameLayers::Trigger, &log);
  GameObject* holder = w.createObject("holder");
  holder->setActive(false);
  makeBox(w, "pickup", {0, 0, 0}, {1, 1, 1}, GameLayers::Player, &log, holder);
  w.step(kDt);
  EXPECT_TRUE(take(log).empty());
  EXPECT_EQ(w.system<PhysicsWorld>().colliderCount(), 1u);
  holder->setActive(true);
  w.step(kDt);
  EXPECT_EQ(take(log), (Lines{"wall enter pickup", "pickup enter wall"}));
}

TEST(ContactPass, SpheresTouchByDistanceNotByTheirBoxes) {
  World w;
  Lines log;
  makeSphere(w, "ball", {0, 0, 0}, 1.0f, GameLayers::Trigger, &log);
  GameObject* corner = makeBox(w, "corner", {1.5f, 1.5f, 0}, {1, 1, 1}, GameLayers::Player, &log);
  GameObject* other = makeSphere(w, "other", {0, 0, 2.2f}, 1.0f, GameLayers::Player, &log);
  w.step(kDt);
  EXPECT_TRUE(take(log).empty()) << "box corner at distance 1.41 and sphere centres 2.2 apart";
  corner->transform().setPosition({1.2f, 1.2f, 0});  // nearest box point 0.7,0.7: distance 0.99
  other->transform().setPosition({0, 0, 1.9f});
  w.step(kDt);
  EXPECT_EQ(take(log), (Lines{"ball enter corner", "corner enter ball", "ball enter other", "other enter ball"}));
}

}  // namespace

namespace {

using namespace engine;
using namespace sd_test;

// Enter only: its type has no stay step, so the pass stops asking it for stays.
struct EnterOnly : Component {
  int enters = 0;
  void onTriggerEnter(Collider&) override { ++enters; }
};

TEST(ContactPass, ARestingPairThatNobodyHearsIsToldAgainOnceAListenerArrives) {
  World w;
  Lines log;
  GameObject* wall = makeBox(w, "wall", {0, 0, 0}, {2, 2, 2}, GameLayers::Trigger);
  GameObject* player = makeBox(w, "player", {0, 0, 0}, {1, 1, 1}, GameLayers::Player);
  EnterOnly* enterOnly = player->addComponent<EnterOnly>();
  for (int i = 0; i < 3; ++i) w.step(kDt);
  EXPECT_EQ(enterOnly->enters, 1);

  // Added while the pair rests: heard from the next pass on.
  wall->addComponent<ContactLog>()->log = &log;
  w.step(kDt);
  EXPECT_EQ(take(log), (Lines{"wall stay player 0.0167"}));

  // A listener that is switched off is not told, and is told again once it is switched on.
  ContactLog* late = player->addComponent<ContactLog>();
  late->log = &log;
  late->setEnabled(false);
  w.step(kDt);
  EXPECT_EQ(take(log), (Lines{"wall stay player 0.0167"}));
  late->setEnabled(true);
  w.step(kDt);
  EXPECT_EQ(take(log), (Lines{"wall stay player 0.0167", "player stay wall 0.0167"}));
}

// Enter and exit only: a resting pair of these is left alone between passes until a volume
// changes; what the handlers see must not differ from a pair that hears every stay.
struct EnterExitLog : Component {
  std::vector<std::string>* log = nullptr;
  void onTriggerEnter(Collider& other) override { log->push_back(gameObject().name() + " enter " + other.gameObject().name()); }
  void onTriggerExit(Collider& other) override { log->push_back(gameObject().name() + " exit " + other.gameObject().name()); }
};
struct EnterStayExitLog : EnterExitLog {
  void onTriggerStay(Collider&, float) override {}
};

// One script of rests and changes; returns the enters and exits, each with the frame it came in.
template <class Log>
Lines restAndChange() {
  World w;
  Lines log;
  Lines out;
  auto make = [&](const std::string& name, Vec3 at, int layer) {
    GameObject* o = makeBox(w, name, at, {1, 1, 1}, layer);
    o->addComponent<Log>()->log = &log;
    return o;
  };
  GameObject* coin = make("coin", {0, 0, 0}, GameLayers::Trigger);
  make("ground", {0, 0, 0.5f}, GameLayers::Player);
  GameObject* spare = make("spare", {0, 0, 30}, GameLayers::Player);
  auto rest = [&](int frames) {
    for (int i = 0; i < frames; ++i) {
      w.step(kDt);
      for (const std::string& line : take(log)) out.push_back(std::to_string(w.frameCount()) + " " + line);
    }
  };
  auto inContact = [&] { out.push_back(std::to_string(w.system<PhysicsWorld>().contacts().size()) + " in contact"); };
  rest(10);
  inContact();
  coin->transform().setPosition({0, 0, 0.2f});  // still touching
  rest(10);
  coin->transform().setPosition({0, 0, 5});  // away
  rest(10);
  coin->transform().setPosition({0, 0, 0});  // back
  rest(10);
  coin->setLayer(GameLayers::Default);  // touches nothing
  rest(10);
  coin->setLayer(GameLayers::Trigger);
  rest(10);
  spare->transform().setPosition({0, 0, 0.3f});  // a third one joins the rest
  rest(10);
  inContact();
  w.destroy(coin);
  rest(10);
  inContact();
  return out;
}

TEST(ContactPass, RestingPairsThatNobodyHearsGiveTheSameEntersAndExits) {
  const Lines quiet = restAndChange<EnterExitLog>();
  const Lines heard = restAndChange<EnterStayExitLog>();
  EXPECT_EQ(quiet, heard);
  // And the script does what it says: enters, an exit when moved away and when on layer 0.
  EXPECT_EQ(std::count_if(quiet.begin(), quiet.end(), [](const std::string& l) { return l.find("exit") != std::string::npos; }), 4);
  EXPECT_EQ(quiet.front(), "1 coin enter ground");
  EXPECT_EQ(quiet.back(), "1 in contact");
}

}  // namespace

// Resting volumes laid out to strain the resting index: all in one place, one far from the rest,
// spread over more than a float can measure, and one much wider than the others. A probe moved
// onto each of them in turn must meet exactly the volumes it overlaps.
TEST(ContactPass, RestingVolumesAnywhereAreMetByAMovingOne) {
  struct Layout {
    const char* name;
    std::vector<Vec3> places;
    Vec3 wideAt;  // a 2,000,000-unit wide box there too when not at the origin
  };
  const float far = 3e38f;
  const Layout layouts[] = {
      {"one place", {{1, 0, 5}, {1, 0, 5}, {1, 0, 5}, {1, 0, 5}}, {}},
      {"one far away", {{0, 0, 0}, {2, 0, 1}, {-3, 0, 2}, {0, 0, 1e7f}}, {}},
      {"beyond a float's span", {{-far, 0, -far}, {far, 0, far}, {0, 0, 0}, {far, 0, -far}, {4, 0, 3}}, {}},
      {"one very wide", {{0, 0, 0}, {3, 0, 0}, {6, 0, 1}, {9, 0, 2}}, {0, 0, 40}},
  };
  for (const Layout& layout : layouts) {
    SCOPED_TRACE(layout.name);
    World w;
    std::vector<GameObject*> statics;
    for (std::size_t i = 0; i < layout.places.size(); ++i)
      statics.push_back(makeBox(w, "s" + std::to_string(i), layout.places[i], {1, 1, 1}, GameLayers::Trigger));
    if (!(layout.wideAt == Vec3{})) statics.push_back(makeBox(w, "wide", layout.wideAt, {2e6f, 1, 1}, GameLayers::Trigger));
    GameObject* probe = makeBox(w, "probe", {0, 50, 0}, {0.5f, 0.5f, 0.5f}, GameLayers::Player);
    for (int frame = 0; frame < 10; ++frame) w.step(kDt);  // the statics come to rest
    const LayerSettings& layers = w.system<PhysicsWorld>().layerSettings();
    for (GameObject* target : statics) {
      SCOPED_TRACE(target->name());
      probe->transform().setPosition(target->transform().position() + Vec3{0.2f, 0, 0.2f});
      w.step(kDt);
      std::vector<std::string> expected, reported;
      std::vector<GameObject*> all = statics;
      all.push_back(probe);
      for (std::size_t i = 0; i < all.size(); ++i)
        for (std::size_t j = i + 1; j < all.size(); ++j)
          if (layers.collides(all[i]->layer(), all[j]->layer()) &&
              shapesOverlap(all[i]->getComponent<Collider>()->worldShape(), all[j]->getComponent<Collider>()->worldShape()))
            expected.push_back(std::min(all[i]->name(), all[j]->name()) + "+" + std::max(all[i]->name(), all[j]->name()));
      for (auto [a, b] : w.system<PhysicsWorld>().contacts())
        reported.push_back(std::min(a->gameObject().name(), b->gameObject().name()) + "+" +
                           std::max(a->gameObject().name(), b->gameObject().name()));
      std::sort(expected.begin(), expected.end());
      std::sort(reported.begin(), reported.end());
      EXPECT_EQ(reported, expected);
      EXPECT_NE(std::find(expected.begin(), expected.end(), "probe+" + target->name()), expected.end());
    }
  }
}
