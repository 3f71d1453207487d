#pragma once
// --screenshot in a headless run: the frame drawn as the window would draw it, into SDL's offscreen
// video driver with the window's GLES renderer (Mesa's software GL where there is no GPU), never a
// window on screen. Opened before the first frame so effects are simulated as in the window;
// the picture is of the state when save() is called (the run's last frame). Without the window
// backend (SDL not built) available() is false and the command line refuses the flag.
#include <memory>
#include <string>

namespace engine {
class World;
}

namespace app {

class HeadlessScreenshot {
 public:
  static bool available();

  HeadlessScreenshot();
  ~HeadlessScreenshot();
  HeadlessScreenshot(const HeadlessScreenshot&) = delete;
  HeadlessScreenshot& operator=(const HeadlessScreenshot&) = delete;

  // The offscreen surface and the drawer; false with `error` when they cannot be had.
  bool open(std::string& error);
  // After each frame: particles and other drawing-only effects move on.
  void simulate(engine::World& world, float dt);
  // Draws the world now and writes the PNG; false with `error`.
  bool save(engine::World& world, const std::string& path, std::string& error);

 private:
  struct Parts;
  std::unique_ptr<Parts> parts_;
};

}  // namespace app
