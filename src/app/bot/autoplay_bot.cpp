#include "app/bot/autoplay_bot.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <typeinfo>

#include "combat/gate_controller.h"
#include "combat/gate_group_controller.h"
#include "combat/obstacles.h"
#include "game/game_layers.h"
#include "game/player_states.h"
#include "finish/end_game_obstacle.h"
#include "flow/game_manager.h"
#include "paint/player_stack_controller.h"
#include "pickups/collect_money_controller.h"
#include "pickups/collectable.h"
#include "pickups/collectable_bottle_controller.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/fx/paint_canvas.h"
#include "platform/physics/collider.h"
#include "platform/ui/button.h"
#include "platform/ui/ui_system.h"
#include "platform/ui/widget.h"
#include "player/player_controller.h"
#include "player/player_movement_controller.h"
#include "player/player_settingsa.h"
#include "player/swerve_input_system.h"
#include "ui/end_game_ui_manager.h"
#include "ui/in_game_ui_manager.h"

namespace app {
namespace {

// Weights of what the steering weighs, per thing ahead (scaled down with distance).
constexpr float kPickupWeight = 3.0f;
constexpr float kPickupReach = 1.0f;
constexpr float kBottleWeight = 2.0f;   // in line, the bullets fill it
constexpr float kBottleReach = 0.7f;
constexpr float kMoneyWeight = 1.0f;
constexpr float kMoneyReach = 0.9f;
constexpr float kGateWeight = 2.5f;     // the side of the gate with the larger amount
constexpr float kBlockWeight = 8.0f;    // a plain obstacle throws the player back
constexpr float kNumberedWeight = 8.0f; // a numbered one the stack can pay for still halves it
constexpr float kDeadlyWeight = 100.0f; // one the stack cannot pay for ends the run
constexpr float kPerNumber = 0.05f;     // a bigger number is harder to shoot down on the way
constexpr float kLateralSpeed = 10.0f;  // world units per second the steering moves sideways, about
constexpr float kMoveCost = 0.05f;      // per world unit away from where the player is
constexpr float kCentreCost = 0.01f;    // per world unit away from the track's centre
constexpr float kUrgencyDistance = 8.0f;
constexpr float kPlayerHalfWidth = 0.5f;
constexpr float kImminentDistance = 3.0f;
constexpr float kClearance = 0.05f;   // world units kept between the player and an obstacle beside it
constexpr float kStickiness = 0.5f;   // score the lane already chosen keeps over a new one  // world units ahead within which no step may enter an obstacle

// Nearer things count more: 1 at the player, 0.5 at kUrgencyDistance ahead.
float urgency(float dz) { return 1.0f / (1.0f + std::max(0.0f, dz) / kUrgencyDistance); }

float attraction(float x, float x0, float reach) { return std::max(0.0f, 1.0f - std::fabs(x - x0) / reach); }

// World units a thing may move along z between two scans and still be weighed on time (the
// things that move, hops and pulses, move far less in kScanInterval frames), and the seconds the
// player may run between two scans (kScanInterval frames at 24 frames a second or more).
constexpr float kScanSlack = 8.0f;
constexpr float kScanSeconds = 0.25f;

engine::Bounds boundsOf(const engine::GameObject& object, const engine::Collider* collider) {
  if (collider) return collider->bounds();
  const engine::Vec3 p = object.transform().position();
  return engine::Bounds::fromCenterHalfSize(p, {0.5f, 0.5f, 0.5f});
}

template <class T>
T* live(const engine::Handle<engine::Component>& h) {
  engine::Component* c = h.get();
  if (!c || !c->isActiveAndEnabled() || c->gameObject().isDestroyed()) return nullptr;
  return static_cast<T*>(c);
}

}  // namespace

engine::PointerFrame AutoplayBot::poll() {
  if (releaseNext_) return release();
  GameManager* manager = GameManager::Instance(world_);
  if (!manager) return fingerDown_ ? release() : idle();  // the boot scene, or between levels
  if (manager != level_.get()) beginLevel(*manager);
  ++levelFrames_;
  if (levelFrames_ <= static_cast<std::uint64_t>(kSettleFrames)) return fingerDown_ ? release() : idle();
  if (!manager->IsGameStarted()) return beforeStart(*manager);
  const PlayerStates state = PlayerController::PlayerState;
  if (state == PlayerStates::Dead || state == PlayerStates::Finish) return onEndScreen();
  refreshKnown();
  const KnownPlayer* player = firstActivePlayer();
  if (!player) return fingerDown_ ? release() : idle();
  return steer(*player);
}

void AutoplayBot::beginLevel(GameManager& manager) {
  level_ = engine::handleOf(&manager);
  levelFrames_ = 0;
  purchases_ = 0;
  endTapWait_ = 0;
  scanCountdown_ = 0;
  seen_ = Seen{};
  known_.clear();
  players_.clear();
  endScreens_.clear();
  anchors_.clear();
  knownBuilt_ = false;
  thingsStale_ = false;
  skill_.beginLevel();
}

engine::PointerFrame AutoplayBot::beforeStart(GameManager& manager) {
  (void)manager;
  if (fingerDown_) return release();
  restPoint_ = freePoint();
  if (purchases_ < std::min(kMaxPurchasesPerLevel, skill_.model().maxPurchases)) {
    const std::vector<engine::Button*> buttons = affordableUpgrades();
    const int pick = skill_.pickUpgrade(static_cast<int>(buttons.size()));
    // A skipped purchase is not offered again before this start.
    if (pick < 0 && !buttons.empty()) purchases_ = kMaxPurchasesPerLevel;
    if (pick >= 0) {
      engine::Button* button = buttons[static_cast<std::size_t>(pick)];
      ++purchases_;
      ++upgradeTaps_;
      return tap(button->gameObject().getComponent<engine::Widget>()->screenRect().centre());
    }
  }
  ++startTaps_;
  return tap(restPoint_);
}

engine::PointerFrame AutoplayBot::onEndScreen() {
  if (fingerDown_) return release();
  if (endTapWait_ > 0) {
    --endTapWait_;
    return idle();
  }
  refreshKnown();
  engine::Button* button = endScreenButton();
  if (!button) return idle();
  endTapWait_ = kEndTapRetryFrames;
  ++endTaps_;
  return tap(button->gameObject().getComponent<engine::Widget>()->screenRect().centre());
}

engine::PointerFrame AutoplayBot::steer(const KnownPlayer& known) {
  const PlayerController& player = static_cast<const PlayerController&>(*known.player.get());
  const PlayerStates state = PlayerController::PlayerState;
  const PlayerMovementController* movement = known.movement;
  const PlayerSettingsa* settings = movement ? movement->Settings().get() : nullptr;
  const bool moving = state == PlayerStates::Run || state == PlayerStates::OnFinishWall || state == PlayerStates::Paint;
  if (!settings || !moving || settings->SwerveSpeed() <= 0) return fingerDown_ ? hold(finger_) : idle();
  if (!fingerDown_) return press(restPoint_);

  // The last drag step may not have moved the player yet (the movement can read the swerve
  // before this frame's input): steer from where it is going to be.
  engine::Vec3 at = player.transform().position();
  at.x += lastStep_;
  const float bound = settings->MaxSwerveAmount();
  const float goal = state == PlayerStates::Paint ? paintTargetX(at) : skill_.aim(targetX(known, at, bound), bound);
  float step = std::clamp((goal - at.x) * kSteerGain, -kMaxStepPerFrame, kMaxStepPerFrame);
  // Never step into an obstacle that is about to be reached from a lane that misses it.
  if (state != PlayerStates::Paint && skill_.model().lastMomentDodge)
    for (const auto& [low, high] : imminent_) {
      const float next = at.x + step;
      if (at.x >= low && at.x <= high) continue;
      if (next >= low && next <= high) step = (at.x < low ? low - kClearance : high + kClearance) - at.x;
    }
  const float width = world_.input().screenSize().x;
  float unitsPerPixel = SwerveInputSystem::ReferencePixels(movement->SwerveUnitsPerPixel(), width);
  if (state == PlayerStates::Paint && movement->PaintSlowMultiplier() > 0) unitsPerPixel /= movement->PaintSlowMultiplier();
  // Whole pixels, as a finger on a screen moves.
  const float pixels = std::round(step / unitsPerPixel);
  const float x = finger_.x + pixels;
  if (x < width * kEdgeMargin || x > width * (1.0f - kEdgeMargin)) return release();  // re-grab at the rest point
  lastStep_ = pixels * unitsPerPixel;
  return hold({x, finger_.y});
}

float AutoplayBot::targetX(const KnownPlayer& known, engine::Vec3 at, float bound) {
  const PlayerStackController* stack = known.stack;
  const float strength = stack ? stack->StackCount : 0.0f;

  const PlayerMovementController* movement = known.movement;
  const float forward = std::max(1.0f, movement ? movement->Speed() : 10.0f);
  auto sideways = [&](float dz) { return std::max(0.0f, dz) / forward * kLateralSpeed; };
  if (--scanCountdown_ <= 0) scan(at.z, forward);
  std::vector<Term>& terms = terms_;
  terms.clear();
  imminent_.clear();
  auto ahead = [&](float z) {
    const float dz = z - at.z;
    return dz >= -0.3f && dz <= kLookAhead;
  };
  auto attract = [&](const engine::GameObject& o, float weight, float reach) {
    const engine::Vec3 p = o.transform().position();
    if (ahead(p.z) && (skill_.noticesAll(p.x) || skill_.notices(o.weak_from_this(), p.x)))
      terms.push_back({Term::Attract, p.x, reach, weight * urgency(p.z - at.z), sideways(p.z - at.z)});
  };
  auto avoid = [&](const SeenThing& seen, const engine::GameObject& o, float weight) {
    const engine::Bounds b = boundsOf(o, colliderOf(seen, o));
    if (b.isEmpty() || !ahead(b.min.z)) return;
    if (b.min.z - at.z < kImminentDistance && b.max.z > at.z - kPlayerHalfWidth)
      imminent_.push_back({b.min.x - kPlayerHalfWidth, b.max.x + kPlayerHalfWidth});
    terms.push_back({Term::Avoid, b.min.x - kPlayerHalfWidth, b.max.x + kPlayerHalfWidth, weight * urgency(b.min.z - at.z),
                     sideways(b.min.z - at.z)});
  };

  for (const SeenThing& s : seen_.pickups)
    if (Collectable* c = live<Collectable>(s.thing); c && !c->IsHit()) attract(c->gameObject(), kPickupWeight, kPickupReach);
  for (const SeenThing& s : seen_.bottles)
    if (auto* b = live<CollectableBottleController>(s.thing); b && b->gameObject().layer() != GameLayers::Default)
      attract(b->gameObject(), kBottleWeight, kBottleReach);
  for (const SeenThing& s : seen_.money)
    if (auto* m = live<CollectMoneyController>(s.thing); m && !m->IsHit()) attract(m->gameObject(), kMoneyWeight, kMoneyReach);
  for (const SeenThing& s : seen_.blocks)
    if (auto* b = live<Obstacles>(s.thing); b && b->gameObject().layer() != GameLayers::Default)
      avoid(s, b->gameObject(), kBlockWeight);
  for (const SeenThing& s : seen_.numbered) {
    auto* o = live<EndGameObstacle>(s.thing);
    if (!o || o->IsEndGame || o->gameObject().layer() == GameLayers::Default) continue;
    const float number = static_cast<float>(std::max(0, o->EndGameObstacleNumber));
    avoid(s, o->gameObject(), (strength < kUnaffordableStack ? kDeadlyWeight : kNumberedWeight) + kPerNumber * number);
  }
  for (const SeenThing& s : seen_.gates) {
    auto* group = live<GateGroupController>(s.thing);
    if (!group || group->IsHit()) continue;
    const float z = group->transform().position().z;
    const GateController* left = group->GateAt(-1.0f);
    const GateController* right = group->GateAt(1.0f);
    if (!ahead(z) || !left || !right || left->SkillAmount() == right->SkillAmount()) continue;
    const float side = skill_.gateSide(group->weak_from_this(), left->SkillAmount() > right->SkillAmount() ? 0.0f : 1.0f);
    terms.push_back({Term::Side, side, 0, kGateWeight * urgency(z - at.z), sideways(z - at.z)});
  }

  const float best = bestLane(at.x, bound);
  lastGoal_ = best;
  return best;
}

namespace {

// The first of `count` lanes, from `from`, at which `past` holds, given that it holds at every
// lane after one where it does (count when it holds at none).
template <class Past>
int firstWhere(int from, int count, Past past) {
  while (from < count) {
    const int mid = from + (count - from) / 2;
    if (past(mid)) count = mid;
    else from = mid + 1;
  }
  return from;
}

}  // namespace

// The lane of the best score: its cost of moving and of leaving the centre, the stickiness of the
// lane chosen last, and each term's share at the lanes it reaches. Where the player gets to rises
// with the lane, so each term counts at one run of lanes, whose start (or centre) is found by
// halving; every lane adds its terms' shares in the terms' order, as a walk of every term at every
// lane adds them (a share of zero changes no sum).
float AutoplayBot::bestLane(float from, float bound) {
  const int count = static_cast<int>(std::floor(2 * bound / kCandidateStep)) + 1;
  if (count <= 0) return from;
  laneX_.resize(static_cast<std::size_t>(count));
  laneScore_.resize(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    const float x = std::min(bound, -bound + static_cast<float>(i) * kCandidateStep);
    float score = -kMoveCost * std::fabs(x - from) - kCentreCost * std::fabs(x);
    if (std::fabs(x - lastGoal_) < kCandidateStep * 0.5f) score += kStickiness;  // no flip-flopping between near-equal lanes
    laneX_[static_cast<std::size_t>(i)] = x;
    laneScore_[static_cast<std::size_t>(i)] = score;
  }
  for (const Term& t : terms_) {
    // Where the player will be when it gets there, heading for lane i.
    auto there = [&](int i) { return from + std::clamp(laneX_[static_cast<std::size_t>(i)] - from, -t.reach, t.reach); };
    auto score = [&](int i) -> float& { return laneScore_[static_cast<std::size_t>(i)]; };
    if (t.kind == Term::Avoid) {
      const int left = firstWhere(0, count, [&](int lane) { return there(lane) >= t.a; });
      for (int i = left; i < count && there(i) <= t.b; ++i) score(i) -= t.weight;
    } else if (t.kind == Term::Side) {
      const int right = firstWhere(0, count, [&](int lane) { return there(lane) >= 0; });
      for (int i = t.a > 0.5f ? right : 0; i < (t.a > 0.5f ? count : right); ++i) score(i) += t.weight;
    } else {
      // Attracted within reach of its centre: less and less on either side of it.
      const int centre = firstWhere(0, count, [&](int lane) { return there(lane) >= t.a; });
      for (int i = centre; i < count; ++i) {
        const float share = attraction(there(i), t.a, t.b);
        if (!(share > 0)) break;
        score(i) += t.weight * share;
      }
      for (int i = centre - 1; i >= 0; --i) {
        const float share = attraction(there(i), t.a, t.b);
        if (!(share > 0)) break;
        score(i) += t.weight * share;
      }
    }
  }
  float best = from;
  float bestScore = -std::numeric_limits<float>::infinity();
  for (int i = 0; i < count; ++i)
    if (laneScore_[static_cast<std::size_t>(i)] > bestScore) {
      bestScore = laneScore_[static_cast<std::size_t>(i)];
      best = laneX_[static_cast<std::size_t>(i)];
    }
  return best;
}

// In a paint area: along the middle of the surface under the player, so the brush stays on it.
float AutoplayBot::paintTargetX(engine::Vec3 at) const {
  for (const SeenThing& seen : seen_.canvases) {
    const engine::Component* canvas = seen.thing.get();
    if (!canvas || !canvas->isActiveAndEnabled()) continue;
    const engine::Bounds b = boundsOf(canvas->gameObject(), colliderOf(seen, canvas->gameObject()));
    if (at.z >= b.min.z && at.z <= b.max.z) return b.center().x;
  }
  return at.x;
}

AutoplayBot::TypeSlot AutoplayBot::slotOf(const engine::Component& component) {
  const std::type_info& type = typeid(component);
  std::size_t at = (reinterpret_cast<std::uintptr_t>(&type) >> 4) % kTypeSlots;
  for (std::size_t probe = 0; probe < kTypeSlots && listOfType_[at].type; ++probe, at = (at + 1) % kTypeSlots)
    if (listOfType_[at].type == &type) return listOfType_[at];
  TypeSlot slot{&type};
  if (type == typeid(Collectable)) slot.list = &Seen::pickups;
  else if (type == typeid(CollectableBottleController)) slot.list = &Seen::bottles;
  else if (type == typeid(GateGroupController)) slot.list = &Seen::gates;
  else if (type == typeid(EndGameObstacle)) slot.list = &Seen::numbered;
  else if (type == typeid(Obstacles)) slot.list = &Seen::blocks;
  else if (type == typeid(CollectMoneyController)) slot.list = &Seen::money;
  else if (type == typeid(engine::PaintCanvas)) slot.list = &Seen::canvases;
  slot.player = dynamic_cast<const PlayerController*>(&component) != nullptr;
  slot.endScreen = dynamic_cast<const EndGameUIManager*>(&component) != nullptr;
  slot.collider = dynamic_cast<const engine::Collider*>(&component) != nullptr;
  if (!listOfType_[at].type) listOfType_[at] = slot;  // a full table just answers again
  return slot;
}

bool AutoplayBot::byCollider(SeenList list) { return list == &Seen::blocks || list == &Seen::numbered || list == &Seen::canvases; }

// One walk over every object of the loaded scenes, switched on or off, in the scene's order.
void AutoplayBot::rebuildKnown() {
  known_.clear();
  players_.clear();
  endScreens_.clear();
  for (const auto& scene : world_.loadedScenes())
    for (engine::GameObject* root : scene->roots())
      root->visitDepthFirst(true, [&](engine::GameObject& o) {
        bool playerFound = false;
        bool endScreenFound = false;
        for (const auto& c : o.components()) {
          const TypeSlot slot = slotOf(*c);
          if (slot.player && !playerFound) {
            // The first player component of an object, as a lookup of one finds it.
            playerFound = true;
            players_.push_back({c->handle<engine::Component>()});
          }
          if (slot.endScreen && !endScreenFound) {
            endScreenFound = true;
            endScreens_.push_back(c->handle<engine::Component>());
          }
          if (!slot.list) continue;
          KnownThing known{c->handle<engine::Component>(), slot.list, {}};
          if (byCollider(slot.list)) collidersBelow(o, known.colliders);
          known_.push_back(std::move(known));
        }
        return true;
      });
  knownBuilt_ = true;
  thingsStale_ = false;
}

void AutoplayBot::collidersBelow(engine::GameObject& object, std::vector<engine::Handle<engine::Component>>& out) {
  object.visitDepthFirst(true, [&](engine::GameObject& o) {
    for (const auto& c : o.components())
      if (slotOf(*c).collider) out.push_back(c->handle<engine::Component>());
    return true;
  });
}

// What an object made since the last look changes of what a walk would find: a player or an
// end screen (looked up at once), a thing or a collider below a thing avoided by its collider
// (looked at by the next scan).
AutoplayBot::Change AutoplayBot::changesKnown(const engine::GameObject& made) {
  Change change = Change::None;
  bool collider = false;
  for (const auto& c : made.components()) {
    const TypeSlot slot = slotOf(*c);
    if (slot.player || slot.endScreen) return Change::Lookups;
    if (slot.list) change = Change::Things;
    collider = collider || slot.collider;
  }
  if (!collider || change == Change::Things) return change;
  for (const engine::GameObject* above = made.parent(); above; above = above->parent())
    for (const auto& c : above->components())
      if (byCollider(slotOf(*c).list)) return Change::Things;
  return Change::None;
}

void AutoplayBot::refreshKnown() {
  const std::vector<std::shared_ptr<engine::GameObject>>& objects = world_.objects();
  bool now = !knownBuilt_;
  if (!now && !objects.empty() && !anchors_.empty() && anchors_.back() == objects.back().get()) return;  // nothing made since
  if (!now) {
    const engine::GameObject* anchor = nullptr;
    for (auto it = anchors_.rbegin(); it != anchors_.rend() && !anchor; ++it) anchor = it->get();
    std::size_t from = objects.size();
    while (anchor && from > 0 && objects[from - 1].get() != anchor) --from;
    now = !anchor || from == 0;
    for (std::size_t i = from; i < objects.size() && !now; ++i) {
      const Change change = changesKnown(*objects[i]);
      now = change == Change::Lookups;
      thingsStale_ = thingsStale_ || change == Change::Things;
    }
  }
  if (now) rebuildKnown();
  anchors_.clear();
  for (std::size_t i = objects.size() > kAnchors ? objects.size() - kAnchors : 0; i < objects.size(); ++i) anchors_.push_back(objects[i]->handle());
}

const AutoplayBot::KnownPlayer* AutoplayBot::firstActivePlayer() {
  for (KnownPlayer& known : players_) {
    engine::Component* player = known.player.get();
    if (!player || player->gameObject().isRemoved() || !player->gameObject().activeInHierarchy()) continue;
    const engine::GameObject& o = player->gameObject();
    if (known.components != o.components().size() || known.components == 0) {
      known.movement = o.getComponent<PlayerMovementController>();
      known.stack = o.getComponent<PlayerStackController>();
      known.components = o.components().size();
    }
    return &known;
  }
  return nullptr;
}

// What can come within the look-ahead before the next scan, from the things known, in the
// scene's order: those switched on whose place (bounds, for those avoided) is in reach.
void AutoplayBot::scan(float z, float forward) {
  scanCountdown_ = kScanInterval;
  if (thingsStale_) rebuildKnown();
  for (std::vector<SeenThing>* things : {&seen_.pickups, &seen_.bottles, &seen_.gates, &seen_.numbered, &seen_.blocks, &seen_.money, &seen_.canvases})
    things->clear();
  const float low = z - 0.3f - kScanSlack;
  const float high = z + kLookAhead + kScanSlack + forward * kScanSeconds;
  for (const KnownThing& known : known_) {
    engine::Component* c = known.thing.get();
    if (!c) continue;
    engine::GameObject& o = c->gameObject();
    if (o.isRemoved() || !o.activeInHierarchy()) continue;
    const SeenList list = known.list;
    engine::Collider* collider = nullptr;
    if (byCollider(list)) {
      // The first collider below switched on, as a lookup through the hierarchy finds it.
      for (const engine::Handle<engine::Component>& h : known.colliders)
        if (engine::Component* below = h.get(); below && !below->gameObject().isRemoved() && below->gameObject().activeInHierarchy()) {
          collider = static_cast<engine::Collider*>(below);
          break;
        }
      // Avoided by their collider's bounds (a paint surface at any distance: the player may be on it).
      const engine::Bounds b = boundsOf(o, collider);
      if (list != &Seen::canvases && !b.isEmpty() && (b.min.z < low || b.min.z > high)) continue;
    } else if (const float at = o.transform().position().z; at < low || at > high) {
      continue;
    }
    SeenThing seen{known.thing, {}};
    if (collider) seen.collider = collider->handle<engine::Component>();
    (seen_.*list).push_back(std::move(seen));
  }
}

// The collider found at the scan while it lives; one gone since is looked up again.
const engine::Collider* AutoplayBot::colliderOf(const SeenThing& seen, const engine::GameObject& object) const {
  if (const engine::Component* c = seen.collider.get()) return static_cast<const engine::Collider*>(c);
  return object.getComponentInChildren<engine::Collider>();
}

// The upgrade buttons of the HUD that the money covers (the HUD makes only those clickable), in
// the HUD's order.
std::vector<engine::Button*> AutoplayBot::affordableUpgrades() const {
  std::vector<engine::Button*> found;
  const InGameUIManager* hud = world_.findFirstActive<InGameUIManager>();
  if (!hud) return found;
  for (engine::Button* button : hud->gameObject().getComponentsInChildren<engine::Button>(false)) {
    if (!button->interactable() || !button->isActiveAndEnabled()) continue;
    bool upgrade = false;
    for (const engine::MethodCall& call : button->onClickCalls())
      upgrade = upgrade || call.method == "IncreaseStamina" || call.method == "IncreaseSpeed" || call.method == "IncreaseIncome";
    const engine::Widget* widget = button->gameObject().getComponent<engine::Widget>();
    if (!upgrade || !widget || !hits(*button, widget->screenRect().centre())) continue;
    found.push_back(button);
  }
  return found;
}

// The end screen's button once it is shown and can be clicked: continue after a win, restart
// after a loss (only the view of the result is open).
engine::Button* AutoplayBot::endScreenButton() const {
  const engine::Component* screen = nullptr;
  for (const engine::Handle<engine::Component>& known : endScreens_)
    if (const engine::Component* c = known.get(); c && !c->gameObject().isRemoved() && c->gameObject().activeInHierarchy()) {
      screen = c;
      break;
    }
  if (!screen) return nullptr;
  for (engine::Button* button : screen->gameObject().getComponentsInChildren<engine::Button>(false)) {
    const engine::Widget* widget = button->gameObject().getComponent<engine::Widget>();
    if (button->interactable() && button->isActiveAndEnabled() && widget && hits(*button, widget->screenRect().centre()))
      return button;
  }
  return nullptr;
}

// Whether a tap at `point` reaches `button` (nothing drawn above it there).
bool AutoplayBot::hits(engine::Button& button, engine::Vec2 point) const {
  const engine::UiSystem* ui = world_.findSystem<engine::UiSystem>();
  return ui && ui->handlerAt(point) == &button;
}

// A point on no UI control, down the middle of the screen, for the start tap and the drags.
engine::Vec2 AutoplayBot::freePoint() const {
  const engine::Vec2 screen = world_.input().screenSize();
  const engine::UiSystem* ui = world_.findSystem<engine::UiSystem>();
  for (float share : {0.55f, 0.5f, 0.6f, 0.45f, 0.65f, 0.4f, 0.7f, 0.35f, 0.3f, 0.75f, 0.25f}) {
    const engine::Vec2 p{std::round(screen.x * 0.5f), std::round(screen.y * share)};
    if (!ui || !ui->isOverUi(p)) return p;
  }
  return {std::round(screen.x * 0.5f), std::round(screen.y * 0.55f)};
}

engine::PointerFrame AutoplayBot::tap(engine::Vec2 at) {
  engine::PointerFrame f = press(at);
  releaseNext_ = true;
  return f;
}

engine::PointerFrame AutoplayBot::press(engine::Vec2 at) {
  lastStep_ = 0;
  fingerDown_ = true;
  finger_ = at;
  engine::PointerFrame f;
  f.down = true;
  f.held = true;
  f.position = at;
  return f;
}

engine::PointerFrame AutoplayBot::hold(engine::Vec2 at) {
  if (at.x == finger_.x) lastStep_ = 0;
  finger_ = at;
  engine::PointerFrame f;
  f.held = true;
  f.position = at;
  return f;
}

engine::PointerFrame AutoplayBot::release() {
  lastStep_ = 0;
  fingerDown_ = false;
  releaseNext_ = false;
  engine::PointerFrame f;
  f.up = true;
  f.position = finger_;
  return f;
}

engine::PointerFrame AutoplayBot::idle() const {
  engine::PointerFrame f;
  f.position = finger_;
  return f;
}

}  // namespace app
