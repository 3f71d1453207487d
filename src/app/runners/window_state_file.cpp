/*
 * Builds a JSON snapshot of the running window game and writes it to disk at a limited rate. The
 * describe step joins two sources: the counters and overlay entries handed over in WindowFacts,
 * and what it reads live from the world, the player and the progress record. The update step
 * decides whether a rewrite is due, calls describe and replaces the file, keeping the time of the
 * last attempt and the last error message between calls.
 */
#include "app/runners/window_state_file.h"

#include <algorithm>
#include <cctype>

#include "game/record/persist_data.h"
#include "player/player_controller.h"
#include "platform/core/world.h"
#include "platform/data/field_codec.h"
#include "platform/services/atomic_file.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_system.h"
#include "platform/ui/widget.h"

namespace app {
namespace {

// A plain substring search on a lowered copy, so "TAP TO PLAY" matches and so does any longer word
// that contains "tap". The lambda takes unsigned char because std::tolower is undefined for
// negative char values.
bool mentionsTap(const std::string& text) {
  std::string lower(text);
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  return lower.find("tap") != std::string::npos;
}

std::string playStateName(PlayerStates state) {
  for (const auto& [name, value] : engine::EnumNames<PlayerStates>::names)
    if (value == state) return name;
  return "?";
}

}  // namespace

nlohmann::ordered_json WindowStateFile::describe(engine::World& world, const WindowFacts& facts) {
  nlohmann::ordered_json j;
  j["frames"] = facts.framesRun;
  j["shown"] = facts.framesShown;
  j["pointer"] = {{"frames", facts.pointerFrames},
                  {"downs", facts.pointerDowns},
                  {"ups", facts.pointerUps},
                  {"held", facts.pointerHeld}};
  j["paused"] = facts.paused;
  j["autoplay"] = facts.autoplay;
  j["quit"] = facts.quit;
  // Cuts to one decimal instead of rounding: 59.97 becomes 599 after the cast and is written as
  // 59.9.
  j["fps"] = static_cast<double>(static_cast<long long>(facts.framesPerSecond * 10)) / 10;
  j["scene"] = world.activeSceneBuildIndex();
  j["screen"] = {world.input().screenSize().x, world.input().screenSize().y};
  j["playState"] = playStateName(PlayerController::PlayerState);
  if (PlayerController* player = world.findFirstActive<PlayerController>())
    j["playerX"] = player->transform().position().x;
  else
    j["playerX"] = nullptr;
  // The texts a person sees on the overlays (the prompt is the one that asks for a tap), and the
  // buttons a click would press now (nothing drawn over their centre): label and centre in screen
  // pixels, y up as the game counts it.
  nlohmann::ordered_json texts = nlohmann::ordered_json::array();
  nlohmann::ordered_json buttons = nlohmann::ordered_json::array();
  nlohmann::ordered_json controls = nlohmann::ordered_json::array();
  const float screenHeight = world.input().screenSize().y;
  // A touch area as tests measure it: top-left corner with y down from the top edge, and size.
  auto control = [&](const std::string& name, const engine::ScreenRect& r) {
    // Flips the y axis: the top edge of the rectangle is max.y, so with a screen 1000 high and
    // max.y at 900 the control starts at y 100.
    controls.push_back({{"name", name}, {"x", r.min.x}, {"y", screenHeight - r.max.y}, {"w", r.size().x}, {"h", r.size().y}});
  };
  bool tapPrompt = false;
  const engine::UiSystem* ui = world.findSystem<engine::UiSystem>();
  for (engine::Canvas* canvas : world.findAll<engine::Canvas>()) {
    // The searches below go through the children of each root canvas, so visiting nested canvases
    // as well would list their texts and buttons twice.
    if (!canvas->isActiveAndEnabled() || !canvas->isRootCanvas()) continue;
    for (engine::Text* text : canvas->gameObject().getComponentsInChildren<engine::Text>()) {
      if (!text->isActiveAndEnabled() || text->text().empty()) continue;
      texts.push_back(text->text());
      tapPrompt = tapPrompt || mentionsTap(text->text());
    }
    for (engine::Button* button : canvas->gameObject().getComponentsInChildren<engine::Button>()) {
      const engine::Widget* widget = button->gameObject().getComponent<engine::Widget>();
      // While the game is paused none of its own buttons are listed; the overlay's buttons are
      // added further down from the facts.
      if (facts.paused || !ui || !widget || !button->interactable() || !button->isActiveAndEnabled()) continue;
      const engine::Vec2 centre = widget->screenRect().centre();
      // The test is made at the centre point alone: a button covered there is left out even if its
      // edges are still free.
      if (ui->handlerAt(centre) != button) continue;
      std::string label;
      // Takes the first active text that is not empty; a button without one is listed with an
      // empty label.
      for (const engine::Text* text : button->gameObject().getComponentsInChildren<engine::Text>())
        if (label.empty() && text->isActiveAndEnabled()) label = text->text();
      buttons.push_back({{"text", label}, {"x", centre.x}, {"y", centre.y}});
      control(button->gameObject().name(), widget->touchRect());
    }
  }
  for (const std::string& text : facts.overlayTexts) {
    texts.push_back(text);
    tapPrompt = tapPrompt || mentionsTap(text);
  }
  for (const WindowFacts::Button& b : facts.overlayButtons) {
    buttons.push_back({{"text", b.text}, {"x", b.x}, {"y", b.y}});
    // Turns centre and size into corners: x 100 with width 40 gives 80 to 120. The control lambda
    // then flips y as it does for the game's buttons.
    control(b.name, {{b.x - b.w * 0.5f, b.y - b.h * 0.5f}, {b.x + b.w * 0.5f, b.y + b.h * 0.5f}});
  }
  for (const WindowFacts::Button& b : facts.overlayControls)
    control(b.name, {{b.x - b.w * 0.5f, b.y - b.h * 0.5f}, {b.x + b.w * 0.5f, b.y + b.h * 0.5f}});
  j["tapPrompt"] = tapPrompt;
  j["texts"] = std::move(texts);
  j["buttons"] = std::move(buttons);
  j["controls"] = std::move(controls);
  const PersistData& progress = PersistData::Instance();
  j["money"] = progress.Money;
  j["level"] = progress.CurrentLevel;
  // The key is missing, not an empty list, until a picture has been written.
  if (!facts.shots.empty()) j["shots"] = facts.shots;
  return j;
}

bool WindowStateFile::update(engine::World& world, const WindowFacts& facts, bool force,
                             std::chrono::steady_clock::time_point now) {
  // True here means that nothing went wrong, not that the file was written.
  if (!force && !due(now)) return true;
  // The time is stamped before the write, so a file that cannot be written is tried again after
  // kInterval and not on every frame.
  last_ = now;
  written_ = true;
  const std::string text = describe(world, facts).dump() + "\n";
  engine::FileResult r = engine::writeFileAtomically(path_, text);
  if (r) return true;
  error_ = r.message;
  return false;
}

}  // namespace app
