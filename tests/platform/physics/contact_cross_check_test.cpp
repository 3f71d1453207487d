// A long randomized run checked frame by frame against a brute-force pass, on a track, on a
// shorter and denser strip and on a square field (the resting volumes' grid then has one column,
// a few, and many): hundreds of volumes
// along z (boxes, rotated boxes, spheres, long ones, children of moving parents), bullets flying
// through, and volumes that jump, grow, change layer, switch off and on, die and appear. Every
// pass must report exactly the touching pairs that testing every pair gives, with enter, stay and
// exit calls that follow from the pairs of the pass before.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/random.h"
#include "platform/physics/contact_fixture.h"

namespace {

using namespace engine;
using namespace sd_test;

using PairKey = std::pair<std::string, std::string>;  // names, smaller first

// Puts the smaller name first so that a pair has one key whichever side it is reported from.
PairKey keyOf(const std::string& a, const std::string& b) { return a < b ? PairKey{a, b} : PairKey{b, a}; }

// One contact call as its receiver saw it. Ordering and equality cover all three members, so two
// lists can be sorted and compared whole.
struct Event {
  char kind;  // 'E'nter, 'S'tay, 'X' exit
  std::string self;
  std::string other;
  bool operator<(const Event& o) const { return std::tie(kind, self, other) < std::tie(o.kind, o.self, o.other); }
  bool operator==(const Event& o) const = default;
};

// Writes each call under the names the objects have at that moment. `events` is used without a
// null check, so it must be set before the first step.
struct Recorder : Component {
  std::vector<Event>* events = nullptr;
  void onTriggerEnter(Collider& o) override { events->push_back({'E', gameObject().name(), o.gameObject().name()}); }
  void onTriggerStay(Collider& o, float) override { events->push_back({'S', gameObject().name(), o.gameObject().name()}); }
  void onTriggerExit(Collider& o) override { events->push_back({'X', gameObject().name(), o.gameObject().name()}); }
};

// Where the volumes lie: x in [-halfWidth, halfWidth], z in [0, length].
struct Field {
  const char* name;
  float halfWidth;
  float length;
};

// Owns the random scene: build() fills it once, mutate() changes it between passes, and
// bruteForce() and liveNames() say what the next pass should find. The seed is fixed and the
// changes draw only from rng_, so a failing frame can be reproduced. Recorders keep the address of
// `events`, so a Track must stay where it was built.
class Track {
 public:
  Track(World& w, Field field) : w_(w), rng_(20240611), halfWidth_(field.halfWidth), length_(field.length) {}

  void build() {
    for (int i = 0; i < 5; ++i) {
      GameObject* p = w_.createObject("parent");
      p->transform().setPosition({rng_.range(1.0f - halfWidth_, halfWidth_ - 1.0f), 0, rng_.range(0.0f, length_)});
      parents_.push_back(p);
    }
    // The first 25 volumes are shared out five to each parent; the other 395 stand alone.
    for (int i = 0; i < 420; ++i) spawnVolume(i < 25 ? parents_[static_cast<std::size_t>(i % 5)] : nullptr);
    for (int i = 0; i < 60; ++i) {
      GameObject* b = spawnBox({rng_.range(-halfWidth_, halfWidth_), rng_.range(0.0f, 1.0f), rng_.range(0.0f, length_)},
                               {0.3f, 0.3f, 0.3f}, GameLayers::Bullet, nullptr);
      // Bullets stay out of volumes_, so the random changes never pick one. Their speed is in
      // units a second: 20 to 60 moves them about 0.33 to 1 unit a frame.
      bullets_.push_back({b, rng_.range(20.0f, 60.0f)});
    }
  }

  void mutate(int frame) {
    for (auto& [b, speed] : bullets_) {
      if (!b) continue;
      Vec3 p = b->transform().position();
      p.z += speed * kDt;
      // A bullet past the end starts over at z 0, which keeps it flying through the volumes for
      // the whole run.
      if (p.z > length_) p.z = 0;
      b->transform().setPosition(p);
    }
    parents_[static_cast<std::size_t>(frame % 5)]->transform().translate({0, 0, 0.3f}, Space::World);
    if (frame % 9 == 0) parents_[1]->transform().rotateAroundWorldAxis(Vec3::up(), 17);
    if (frame % 13 == 0) parents_[2]->transform().setLocalScale({1, 1, rng_.range(0.5f, 2.0f)});
    for (int i = 0; i < 3; ++i) {
      GameObject* o = anyVolume();
      o->transform().translate({rng_.range(-0.5f, 0.5f), 0, rng_.range(-1.0f, 1.0f)}, Space::World);
    }
    // `o` stays in scope in the else branch, so the same object is resized whether it carries a
    // box or a sphere.
    if (GameObject* o = anyVolume(); auto* box = o->getComponent<BoxCollider>())
      box->setSize({rng_.range(0.2f, 3.0f), 1, rng_.range(0.2f, 3.0f)});
    else if (auto* sphere = o->getComponent<SphereCollider>())
      sphere->setRadius(rng_.range(0.1f, 1.5f));
    anyVolume()->setLayer(pickLayer());
    if (frame % 5 == 0) {
      GameObject* o = anyVolume();
      o->setActive(!o->activeSelf());
      // A volume that comes back gets a fresh name. No pair of the pass before can hold that name,
      // so whatever it touches is expected as an enter.
      if (o->activeSelf()) rename(o);
    }
    if (frame % 5 == 2) {
      auto* c = anyVolume()->getComponent<Collider>();
      c->setEnabled(!c->enabled());
      if (c->enabled()) rename(&c->gameObject());
    }
    if (frame % 7 == 3) {
      GameObject* o = anyVolume();
      // Children are left alone. A destroyed volume is taken out of the list at once, so no stale
      // pointer can be picked later, and its replacement keeps the count at 420.
      if (!o->parent()) {
        w_.destroy(o);
        volumes_.erase(std::find(volumes_.begin(), volumes_.end(), o));
        spawnVolume(nullptr);
      }
    }
  }

  // Pairs that touch by testing every pair of volumes that take part now.
  std::set<PairKey> bruteForce() const {
    struct Live {
      const GameObject* o;
      int layer;
      WorldShape shape;
    };
    std::vector<Live> live;
    // Takes only volumes that are alive and whose collider is active and enabled. The world shape
    // is worked out once here instead of once per pair.
    auto consider = [&](GameObject* o) {
      auto* c = o->getComponent<Collider>();
      if (o->isDestroyed() || !c->isActiveAndEnabled()) return;
      live.push_back({o, o->layer(), c->worldShape()});
    };
    for (GameObject* o : volumes_) consider(o);
    for (const auto& b : bullets_) consider(b.first);
    const LayerSettings& layers = w_.system<PhysicsWorld>().layerSettings();
    std::set<PairKey> out;
    // Starting j after i visits each pair once: with all 420 volumes and 60 bullets live, that is
    // 480 * 479 / 2 = 114,960 pairs.
    for (std::size_t i = 0; i < live.size(); ++i)
      for (std::size_t j = i + 1; j < live.size(); ++j)
        if (layers.collides(live[i].layer, live[j].layer) && shapesOverlap(live[i].shape, live[j].shape))
          out.insert(keyOf(live[i].o->name(), live[j].o->name()));
    return out;
  }

  // Uses the same test for taking part as bruteForce(). The names decide which ended contacts are
  // owed an exit.
  std::set<std::string> liveNames() const {
    std::set<std::string> out;
    auto consider = [&](GameObject* o) {
      if (!o->isDestroyed() && o->getComponent<Collider>()->isActiveAndEnabled()) out.insert(o->name());
    };
    for (GameObject* o : volumes_) consider(o);
    for (const auto& b : bullets_) consider(b.first);
    return out;
  }

  std::vector<Event> events;

 private:

  int pickLayer() {
    static const int layers[] = {0, 1, 1, 1, 8, 9, 13, 15, 17};
    // Relies on the integer range() leaving out its upper bound, giving indices 0 to 8. Layer 1
    // fills three of the nine slots, so it comes up about a third of the time.
    return layers[rng_.range(0, 9)];
  }
  GameObject* anyVolume() { return volumes_[static_cast<std::size_t>(rng_.range(0, static_cast<int>(volumes_.size())))]; }
  // The counter only grows, so no name is used twice; pairs and events are told apart by name
  // alone.
  void rename(GameObject* o) { o->setName("v" + std::to_string(nextName_++)); }

  GameObject* spawnBox(Vec3 at, Vec3 size, int layer, GameObject* parent) {
    GameObject* o = w_.createObject("", parent);
    rename(o);
    o->setLayer(layer);
    o->transform().setPosition(at);
    o->addComponent<BoxCollider>()->setSize(size);
    o->addComponent<Recorder>()->events = &events;
    return o;
  }

  void spawnVolume(GameObject* parent) {
    Vec3 at{rng_.range(-halfWidth_, halfWidth_), rng_.range(0.0f, 1.0f), rng_.range(0.0f, length_)};
    // Children start within 2 units of their parent in x and z, so moving, turning or scaling the
    // parent carries them along.
    if (parent) at = parent->transform().position() + Vec3{rng_.range(-2.0f, 2.0f), 0, rng_.range(-2.0f, 2.0f)};
    // Of the ten values, 0 and 1 make a sphere, 2 a long box, 3 a box turned about y, and the
    // other six a plain box.
    int kind = rng_.range(0, 10);
    GameObject* o = nullptr;
    if (kind < 2) {
      o = w_.createObject("", parent);
      rename(o);
      o->setLayer(pickLayer());
      o->transform().setPosition(at);
      o->addComponent<SphereCollider>()->setRadius(rng_.range(0.2f, 1.5f));
      o->addComponent<Recorder>()->events = &events;
    } else if (kind == 2) {
      o = spawnBox(at, {rng_.range(0.5f, 3.0f), 1, rng_.range(20.0f, 80.0f)}, pickLayer(), parent);  // long
    } else {
      o = spawnBox(at, {rng_.range(0.2f, 3.0f), rng_.range(0.2f, 2.0f), rng_.range(0.2f, 3.0f)}, pickLayer(), parent);
      if (kind == 3) o->transform().setEulerAngles({0, rng_.range(0.0f, 90.0f), 0});
    }
    volumes_.push_back(o);
  }

  // Held by reference, so the World must outlive the Track.
  World& w_;
  Random rng_;
  float halfWidth_;
  float length_;
  std::vector<GameObject*> parents_;
  std::vector<GameObject*> volumes_;
  std::vector<std::pair<GameObject*, float>> bullets_;
  int nextName_ = 0;
};

TEST(ContactCrossCheck, EveryPassMatchesTestingEveryPair) {
  for (const Field field : {Field{"track", 4, 600}, Field{"strip", 5, 300}, Field{"square", 40, 80}}) {
    SCOPED_TRACE(field.name);
    World w;
    Track track(w, field);
    track.build();
    std::set<PairKey> before;
    std::set<std::string> liveBefore;
    std::size_t totalEnters = 0;
    std::size_t totalExits = 0;
    for (int frame = 0; frame < 120; ++frame) {
      // Frame 0 checks the layout as built; with `before` still empty, each of its pairs must be
      // an enter.
      if (frame > 0) track.mutate(frame);
      // The expectation is taken after the changes and before the step, from the same state the
      // pass will see. The recorders only write down calls, so they don't alter it.
      std::set<PairKey> expected = track.bruteForce();
      std::set<std::string> live = track.liveNames();
      track.events.clear();
      w.step(kDt);

      std::set<PairKey> reported;
      for (auto [a, b] : w.system<PhysicsWorld>().contacts()) reported.insert(keyOf(a->gameObject().name(), b->gameObject().name()));
      ASSERT_EQ(reported, expected) << "frame " << frame;

      std::vector<Event> want;
      // Both objects of a pair carry a Recorder, so each contact gives two events with the names
      // swapped.
      auto both = [&](char kind, const PairKey& k) {
        want.push_back({kind, k.first, k.second});
        want.push_back({kind, k.second, k.first});
      };
      for (const PairKey& k : expected) both(before.count(k) ? 'S' : 'E', k);
      // An exit is owed only when both sides still take part. If a layer change parts v3 and v7,
      // both hear it; if v7 was destroyed or switched off, neither does.
      for (const PairKey& k : before)
        if (!expected.count(k) && live.count(k.first) && live.count(k.second)) both('X', k);
      std::vector<Event> got = track.events;
      // Sorting drops the order of the calls, so this compares only which calls came and how
      // often.
      std::sort(want.begin(), want.end());
      std::sort(got.begin(), got.end());
      ASSERT_EQ(got, want) << "frame " << frame;
      for (const Event& e : got) {
        totalEnters += e.kind == 'E';
        totalExits += e.kind == 'X';
      }
      before = expected;
      liveBefore = live;
    }
    // The run is only a check if plenty happened in it.
    EXPECT_GT(totalEnters, 1000u);
    // Events are counted from both sides, so more than 500 exits means more than 250 contacts that
    // ended.
    EXPECT_GT(totalExits, 500u);
  }
}

}  // namespace
