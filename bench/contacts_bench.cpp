// The contact pass against two peer broadphases on the same generated track: static volumes
// spread along z from 0 to 2000 (none touching another, as on a real track) and bullets flying
// along z. Every contender finds the touching pairs with the same exact overlap test and layer
// matrix and keeps enter / stay / exit state, so all report the same contacts (checked before any
// timing). One benchmark iteration is one frame: move the bullets, then the pass.
//   ours:   engine objects with colliders, moved through their transforms; PhysicsWorld::step
//   bullet: btDbvtBroadphase (its pair cache) + exact test + a sorted contact list per frame
//   box2d:  b2DynamicTree on the (x, z) plane, queried by each bullet + exact test + the same list
// Extra mode for instruction counts: contacts_bench --frames=<ours|bullet|box2d>,<statics>,<moving>,<n>
// runs n frames outside Google Benchmark; count with
//   valgrind --tool=callgrind --toggle-collect='*runFrames*' contacts_bench --frames=...
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <box2d/b2_dynamic_tree.h>
#include <btBulletCollisionCommon.h>

#include "platform/core/random.h"
#include "platform/core/world.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/layer_settings.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/sphere_collider.h"
#include "platform/physics/world_shape.h"

namespace {

using namespace engine;

constexpr float kDt = 1.0f / 60.0f;
constexpr float kTrackLength = 2000;
constexpr int kStaticLayer = 1;   // "Trigger"
constexpr int kBulletLayer = 17;  // "Bullet": bullets do not touch bullets
constexpr float kBulletRadius = 0.15f;
constexpr int kWarmupFrames = 8;

// ---------------------------------------------------------------- the track

struct Volume {
  bool sphere;
  Vec3 center;
  Vec3 size;    // boxes
  float radius; // spheres
  WorldShape shape() const {
    return sphere ? WorldShape::sphere(center, radius) : WorldShape::box(Bounds::fromCenterHalfSize(center, size * 0.5f));
  }
};

struct Bullet {
  Vec3 start;
  float speed;  // units per second along +z
};

struct Track {
  std::vector<Volume> statics;
  std::vector<Bullet> bullets;
};

Track makeTrack(int staticCount, int movingCount) {
  Random rng(7);
  Track t;
  std::vector<float> zs(static_cast<std::size_t>(staticCount));
  for (float& z : zs) z = rng.range(0.0f, kTrackLength);
  std::sort(zs.begin(), zs.end());
  for (float z : zs) {
    for (int attempt = 0; attempt < 50; ++attempt) {
      Volume v;
      v.sphere = rng.range(0, 4) == 0;
      v.center = {rng.range(-5.0f, 5.0f), rng.range(0.0f, 2.0f), z};
      v.size = {rng.range(0.4f, 1.0f), rng.range(0.4f, 1.0f), rng.range(0.4f, 1.0f)};
      v.radius = rng.range(0.2f, 0.5f);
      WorldShape s = v.shape();
      bool free = true;
      for (auto it = t.statics.rbegin(); it != t.statics.rend() && it->center.z > z - 1.5f; ++it)
        if (shapesOverlap(s, it->shape())) {
          free = false;
          break;
        }
      if (free) {
        t.statics.push_back(v);
        break;
      }
    }
  }
  for (int i = 0; i < movingCount; ++i)
    t.bullets.push_back({{rng.range(-5.0f, 5.0f), rng.range(0.2f, 1.8f), rng.range(0.0f, kTrackLength)}, rng.range(30.0f, 50.0f)});
  return t;
}

Vec3 bulletAt(const Bullet& b, int frame) {
  float z = b.start.z + b.speed * kDt * static_cast<float>(frame);
  z -= kTrackLength * static_cast<float>(static_cast<int>(z / kTrackLength));
  return {b.start.x, b.start.y, z};
}

struct Counts {
  std::uint64_t enters = 0, stays = 0, exits = 0;
  bool operator==(const Counts&) const = default;
};

// ---------------------------------------------------------------- shared contact state of the peers

// Touching pairs of a frame in, enter / stay / exit calls for both sides out (counted).
class ContactList {
 public:
  void add(std::uint32_t a, std::uint32_t b) {
    if (b < a) std::swap(a, b);
    now_.push_back((static_cast<std::uint64_t>(a) << 32) | b);
  }
  void endFrame(Counts& c) {
    std::sort(now_.begin(), now_.end());
    now_.erase(std::unique(now_.begin(), now_.end()), now_.end());
    std::size_t i = 0, j = 0;
    while (i < now_.size() || j < last_.size()) {
      if (j == last_.size() || (i < now_.size() && now_[i] < last_[j])) {
        c.enters += 2, ++i;
      } else if (i == now_.size() || last_[j] < now_[i]) {
        c.exits += 2, ++j;
      } else {
        c.stays += 2, ++i, ++j;
      }
    }
    last_.swap(now_);
    now_.clear();
  }

 private:
  std::vector<std::uint64_t> now_, last_;
};

struct Shapes {
  std::vector<WorldShape> shape;  // statics first, then bullets
  std::vector<int> layer;
};

bool touch(const Shapes& s, const LayerSettings& layers, std::uint32_t a, std::uint32_t b) {
  return layers.collides(s.layer[a], s.layer[b]) && shapesOverlap(s.shape[a], s.shape[b]);
}

// ---------------------------------------------------------------- contenders

class Contender {
 public:
  virtual ~Contender() = default;
  virtual void frame(int n) = 0;
  Counts counts;
};

// Counts the calls our pass makes, like any game component receiving them.
struct CallCounter : Component {
  Counts* counts = nullptr;
  void onTriggerEnter(Collider&) override { ++counts->enters; }
  void onTriggerStay(Collider&, float) override { ++counts->stays; }
  void onTriggerExit(Collider&) override { ++counts->exits; }
};

class Ours : public Contender {
 public:
  explicit Ours(const Track& t) : track_(t) {
    physics_ = &world_.system<PhysicsWorld>();
    for (const Volume& v : t.statics) {
      GameObject* o = world_.createObject("static");
      o->setLayer(kStaticLayer);
      o->transform().setPosition(v.center);
      if (v.sphere)
        o->addComponent<SphereCollider>()->setRadius(v.radius);
      else
        o->addComponent<BoxCollider>()->setSize(v.size);
      o->addComponent<CallCounter>()->counts = &counts;
    }
    for (const Bullet& b : t.bullets) {
      GameObject* o = world_.createObject("bullet");
      o->setLayer(kBulletLayer);
      o->transform().setPosition(b.start);
      o->addComponent<SphereCollider>()->setRadius(kBulletRadius);
      o->addComponent<CallCounter>()->counts = &counts;
      bullets_.push_back(o);
    }
  }
  void frame(int n) override {
    for (std::size_t i = 0; i < bullets_.size(); ++i) bullets_[i]->transform().setPosition(bulletAt(track_.bullets[i], n));
    physics_->step(kDt);
  }

 private:
  const Track& track_;
  World world_;
  PhysicsWorld* physics_ = nullptr;
  std::vector<GameObject*> bullets_;
};

btVector3 bt(Vec3 v) { return {v.x, v.y, v.z}; }

class BulletDbvt : public Contender {
 public:
  explicit BulletDbvt(const Track& t) : track_(t), dispatcher_(&config_), layers_(LayerSettings::project()) {
    for (const Volume& v : t.statics) addProxy(v.shape(), kStaticLayer);
    for (const Bullet& b : t.bullets) bulletProxies_.push_back(addProxy(WorldShape::sphere(b.start, kBulletRadius), kBulletLayer));
  }
  void frame(int n) override {
    const std::size_t first = track_.statics.size();
    for (std::size_t i = 0; i < bulletProxies_.size(); ++i) {
      WorldShape s = WorldShape::sphere(bulletAt(track_.bullets[i], n), kBulletRadius);
      shapes_.shape[first + i] = s;
      broadphase_.setAabb(bulletProxies_[i], bt(s.bounds.min), bt(s.bounds.max), &dispatcher_);
    }
    broadphase_.calculateOverlappingPairs(&dispatcher_);
    btBroadphasePairArray& pairs = broadphase_.getOverlappingPairCache()->getOverlappingPairArray();
    for (int i = 0; i < pairs.size(); ++i) {
      auto a = static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(pairs[i].m_pProxy0->m_clientObject));
      auto b = static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(pairs[i].m_pProxy1->m_clientObject));
      if (touch(shapes_, layers_, a, b)) list_.add(a, b);
    }
    list_.endFrame(counts);
  }

 private:
  btBroadphaseProxy* addProxy(const WorldShape& s, int layer) {
    auto id = static_cast<std::uintptr_t>(shapes_.shape.size());
    shapes_.shape.push_back(s);
    shapes_.layer.push_back(layer);
    // Bullet's own filter follows the layer matrix, so pairs of bullets never reach its pair cache.
    int group = 1 << layer;
    int mask = static_cast<int>(layers_.collisionRow(layer));
    return broadphase_.createProxy(bt(s.bounds.min), bt(s.bounds.max), SPHERE_SHAPE_PROXYTYPE, reinterpret_cast<void*>(id),
                                   group, mask, &dispatcher_);
  }

  const Track& track_;
  btDefaultCollisionConfiguration config_;
  btCollisionDispatcher dispatcher_;
  btDbvtBroadphase broadphase_;
  LayerSettings layers_;
  Shapes shapes_;
  std::vector<btBroadphaseProxy*> bulletProxies_;
  ContactList list_;
};

b2AABB box2dBox(const Bounds& b) {
  b2AABB a;
  a.lowerBound.Set(b.min.x, b.min.z);
  a.upperBound.Set(b.max.x, b.max.z);
  return a;
}

class Box2dTree : public Contender {
 public:
  explicit Box2dTree(const Track& t) : track_(t), layers_(LayerSettings::project()) {
    for (const Volume& v : t.statics) addProxy(v.shape(), kStaticLayer);
    for (const Bullet& b : t.bullets) bulletProxies_.push_back(addProxy(WorldShape::sphere(b.start, kBulletRadius), kBulletLayer));
  }
  void frame(int n) override {
    const std::size_t first = track_.statics.size();
    for (std::size_t i = 0; i < bulletProxies_.size(); ++i) {
      Vec3 before = shapes_.shape[first + i].center;
      WorldShape s = WorldShape::sphere(bulletAt(track_.bullets[i], n), kBulletRadius);
      shapes_.shape[first + i] = s;
      tree_.MoveProxy(bulletProxies_[i], box2dBox(s.bounds), b2Vec2(s.center.x - before.x, s.center.z - before.z));
    }
    for (std::size_t i = 0; i < bulletProxies_.size(); ++i) {
      self_ = static_cast<std::uint32_t>(first + i);
      tree_.Query(this, box2dBox(shapes_.shape[self_].bounds));
    }
    list_.endFrame(counts);
  }
  bool QueryCallback(int32 proxyId) {
    auto other = static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(tree_.GetUserData(proxyId)));
    if (other == self_) return true;
    if (other > self_ || other < track_.statics.size())  // a pair of two bullets is found from both
      if (touch(shapes_, layers_, self_, other)) list_.add(self_, other);
    return true;
  }

 private:
  int32 addProxy(const WorldShape& s, int layer) {
    auto id = static_cast<std::uintptr_t>(shapes_.shape.size());
    shapes_.shape.push_back(s);
    shapes_.layer.push_back(layer);
    return tree_.CreateProxy(box2dBox(s.bounds), reinterpret_cast<void*>(id));
  }

  const Track& track_;
  b2DynamicTree tree_;
  LayerSettings layers_;
  Shapes shapes_;
  std::vector<int32> bulletProxies_;
  std::uint32_t self_ = 0;
  ContactList list_;
};

std::unique_ptr<Contender> make(const std::string& kind, const Track& t) {
  if (kind == "ours") return std::make_unique<Ours>(t);
  if (kind == "bullet") return std::make_unique<BulletDbvt>(t);
  if (kind == "box2d") return std::make_unique<Box2dTree>(t);
  return nullptr;
}

const Track& trackFor(int statics, int moving) {
  static std::vector<std::unique_ptr<std::pair<std::pair<int, int>, Track>>> cache;
  for (auto& c : cache)
    if (c->first == std::make_pair(statics, moving)) return c->second;
  cache.push_back(std::make_unique<std::pair<std::pair<int, int>, Track>>(std::make_pair(statics, moving), makeTrack(statics, moving)));
  return cache.back()->second;
}

// ---------------------------------------------------------------- checks and benchmarks

const int kSizes[][2] = {{2000, 64}, {10000, 64}, {9000, 1000}};

// All three must report the same calls over a long run before any timing counts.
bool sameContacts() {
  bool ok = true;
  for (auto [statics, moving] : kSizes) {
    const Track& t = trackFor(statics, moving);
    Counts first;
    for (const char* kind : {"ours", "bullet", "box2d"}) {
      auto c = make(kind, t);
      for (int f = 0; f < 600; ++f) c->frame(f);
      std::printf("check %5d/%-4d %-6s enters %8llu stays %9llu exits %8llu\n", statics, moving, kind,
                  static_cast<unsigned long long>(c->counts.enters), static_cast<unsigned long long>(c->counts.stays),
                  static_cast<unsigned long long>(c->counts.exits));
      if (std::string(kind) == "ours")
        first = c->counts;
      else if (!(c->counts == first))
        ok = false;
    }
  }
  return ok;
}

void contactFrame(benchmark::State& state, const char* kind) {
  const Track& t = trackFor(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  auto c = make(kind, t);
  int f = 0;
  for (; f < kWarmupFrames; ++f) c->frame(f);
  for (auto _ : state) c->frame(f++);
  state.counters["statics"] = static_cast<double>(t.statics.size());
}

void BM_ContactsOurs(benchmark::State& s) { contactFrame(s, "ours"); }
void BM_ContactsBulletDbvt(benchmark::State& s) { contactFrame(s, "bullet"); }
void BM_ContactsBox2dTree(benchmark::State& s) { contactFrame(s, "box2d"); }

void sizes(benchmark::internal::Benchmark* b) {
  for (auto [statics, moving] : kSizes) b->Args({statics, moving});
  b->ArgNames({"statics", "moving"})->Unit(benchmark::kMicrosecond);
}
BENCHMARK(BM_ContactsOurs)->Apply(sizes);
BENCHMARK(BM_ContactsBulletDbvt)->Apply(sizes);
BENCHMARK(BM_ContactsBox2dTree)->Apply(sizes);

// The measured part of --frames mode: its own function so callgrind can count just it.
__attribute__((noinline)) void runFrames(Contender& c, int from, int count) {
  for (int f = from; f < from + count; ++f) c.frame(f);
}

int framesMode(const char* arg) {
  char kind[16] = {};
  int statics = 0, moving = 0, frames = 0;
  if (std::sscanf(arg, "%15[a-z0-9],%d,%d,%d", kind, &statics, &moving, &frames) != 4 || frames <= 0) {
    std::fprintf(stderr, "usage: contacts_bench --frames=<ours|bullet|box2d>,<statics>,<moving>,<frames>\n");
    return 2;
  }
  const Track& t = trackFor(statics, moving);
  auto c = make(kind, t);
  if (!c) {
    std::fprintf(stderr, "contacts_bench: unknown contender \"%s\"\n", kind);
    return 2;
  }
  for (int f = 0; f < kWarmupFrames; ++f) c->frame(f);  // outside runFrames: not counted
  runFrames(*c, kWarmupFrames, frames);
  std::printf("%s %d/%d: %d frames, enters %llu stays %llu exits %llu\n", kind, statics, moving, frames,
              static_cast<unsigned long long>(c->counts.enters), static_cast<unsigned long long>(c->counts.stays),
              static_cast<unsigned long long>(c->counts.exits));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i)
    if (std::strncmp(argv[i], "--frames=", 9) == 0) return framesMode(argv[i] + 9);
  if (!sameContacts()) {
    std::fprintf(stderr, "contacts_bench: the contenders disagree about the contacts; no timing\n");
    return 1;
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
