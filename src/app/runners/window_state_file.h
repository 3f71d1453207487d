#pragma once
// A small JSON file the window keeps current while it runs (--state-file FILE), so scripts can
// wait on what the game is doing instead of on time: frames run, pointer frames seen, pause, the
// play state, the player's x, whether the tap prompt shows, the texts on screen, the buttons a
// click would press, every control a touch can reach ("controls": name and touch area, top-left
// corner with y down from the top, in window pixels), and the progress record's money and level.
// Rewritten atomically at most every kInterval seconds of real time, and once more at the end; in
// a page, whenever the page asks (it reads the file right after).
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace engine {
class World;
}

namespace app {

struct WindowFacts {
  std::uint64_t framesRun = 0;     // window frames stepped
  std::uint64_t pointerFrames = 0; // polls of the pointer
  std::uint64_t pointerDowns = 0;  // frames in which it went down
  std::uint64_t pointerUps = 0;
  std::uint64_t pointerHeld = 0;   // frames in which it was down
  bool paused = false;
  bool quit = false;               // the quit step has run
  double framesPerSecond = 0;
  bool autoplay = false;           // the bot is playing (until the player's first touch)
  // What the window itself draws over the game (the pause screen): its texts and the buttons a
  // tap would press, centres in screen pixels with y up. While paused the game's buttons take no tap.
  std::vector<std::string> overlayTexts;
  struct Button {
    std::string text;
    float x = 0, y = 0;    // centre
    std::string name;      // the control's name in "controls"
    float w = 0, h = 0;    // its touch area
  };
  std::vector<Button> overlayButtons;
  std::vector<Button> overlayControls;  // drawn by the window, reachable, but without a label (the pause button)
  std::vector<std::string> shots;  // pictures written so far (--shots), file names
  std::uint64_t framesShown = 0;   // window frames drawn, stepped or standing still
};

class WindowStateFile {
 public:
  static constexpr double kInterval = 0.25;  // seconds of real time between rewrites

  explicit WindowStateFile(std::filesystem::path path) : path_(std::move(path)) {}

  // The state as JSON (also what tests check).
  static nlohmann::ordered_json describe(engine::World& world, const WindowFacts& facts);
  // Whether kInterval has passed since the last write (or nothing was written yet).
  bool due(std::chrono::steady_clock::time_point now = std::chrono::steady_clock::now()) const {
    return !written_ || std::chrono::duration<double>(now - last_).count() >= kInterval;
  }
  // Rewrites the file when kInterval has passed since the last write, or always with `force`.
  // False, with error(), when the file cannot be written (the run goes on).
  // `now` is the real time of the call (given by tests, so they never depend on the machine's speed).
  bool update(engine::World& world, const WindowFacts& facts, bool force = false,
              std::chrono::steady_clock::time_point now = std::chrono::steady_clock::now());
  const std::string& error() const { return error_; }

 private:
  std::filesystem::path path_;
  std::chrono::steady_clock::time_point last_{};
  bool written_ = false;
  std::string error_;
};

}  // namespace app
