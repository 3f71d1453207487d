// The program's window mode end to end on SDL's offscreen driver with the real level data: a run
// of N frames leaves the progress file, the screenshot and the state file; without a display it
// falls back to headless, unless it was asked for something only a window can give.
#if SD_HAVE_SDL
#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/runners/app_runner.h"
#include "app/runners/window_state_file.h"
#include "platform/core/world.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/text.h"
#include "platform/ui/widget.h"
#include "support/temp_data_folder.h"
#include "window/offscreen_window.h"
#include "support/png_picture.h"
#include "support/drawing_required.h"

namespace {

using app::AppRunner;
using sd_test::TempDataFolder;

// Sets the display variables for one test and puts the old ones back.
class DisplayEnvironment {
 public:
  // Only variables that are set are recorded, so an unset one can be told apart later. Nothing
  // changes until none() or offscreen() is called.
  DisplayEnvironment() {
    for (const char* name : kNames)
      if (const char* v = std::getenv(name)) saved_.emplace_back(name, v);
  }
  // Clears all three before restoring. Without that, a variable that was unset at the start, such
  // as the SDL_VIDEODRIVER that offscreen() adds, would stay set for the tests that follow.
  ~DisplayEnvironment() {
    for (const char* name : kNames) ::unsetenv(name);
    for (const auto& [name, value] : saved_) ::setenv(name.c_str(), value.c_str(), 1);
  }
  void none() {
    for (const char* name : kNames) ::unsetenv(name);
  }
  void offscreen() {
    sd_test::keepGraphicsLibrariesLoaded();
    // Clears the desktop's own display variables, so the driver set next is the only one of the
    // three left.
    none();
    ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
  }

 private:
  // Saving, clearing and restoring all walk this one list; a variable changed by this class but
  // missing here would leak into later tests.
  static constexpr const char* kNames[] = {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"};
  // Copies, because the pointer getenv returns may not survive a later setenv or unsetenv.
  std::vector<std::pair<std::string, std::string>> saved_;
};

struct Outcome {
  int code = -1;
  std::string err;
};

// Runs the program inside the test process, so it sees the variables a DisplayEnvironment has set;
// that object must be made first and outlive the call. Standard output is dropped, and only the
// exit code and the error text are kept.
Outcome run(const std::vector<std::string>& args) {
  std::ostringstream out, err;
  Outcome o;
  o.code = AppRunner::run(args, out, err);
  o.err = err.str();
  return o;
}

TEST(WindowRun, AWindowRunOfNFramesLeavesProgressScreenshotAndStateFile) {
  TempDataFolder data;
  DisplayEnvironment env;
  env.offscreen();
  const std::string shot = data.file("shot.png").string(), state = data.file("state.json").string();
  const Outcome o = run({"--data-dir", data.path().string(), "--frames", "5", "--screenshot", shot, "--state-file", state});
  if (o.code != 0 && o.err.find("running headless") != std::string::npos) SD_CANNOT_DRAW(o.err);
  // Checked before any file is read, so a failed run shows its own error text instead of a missing
  // picture.
  ASSERT_EQ(o.code, 0) << o.err;
  EXPECT_TRUE(data.exists("Persist Tolvera")) << "the quit step saved";
  sd_test::PngPicture picture;
  ASSERT_TRUE(picture.load(shot));
  EXPECT_EQ(picture.width, 540);
  EXPECT_EQ(picture.height, 960);
  const nlohmann::json s = nlohmann::json::parse(data.read("state.json"));
  EXPECT_EQ(s["frames"], 5);
  // True only if the file was written again once the run was ending; a file left from the middle
  // of the run would fail here.
  EXPECT_EQ(s["quit"], true);
  EXPECT_EQ(s["paused"], false);
  EXPECT_EQ(s["scene"], 2);
  EXPECT_EQ(s["pointer"]["frames"], 5);
  EXPECT_EQ(s["playState"], "Idle");
  EXPECT_EQ(s["screen"], nlohmann::json::array({540.0, 960.0}));
}

TEST(WindowRun, WithoutADisplayOnlyRunsThatNeedNoWindowFallBackToHeadless) {
  const struct {
    const char* name;
    std::vector<std::string> extra;
    int code;
    const char* says;
  } cases[] = {
      {"plain", {}, 0, "running headless"},
      {"screenshot", {"--screenshot", "x.png"}, 1, "--screenshot needs a window"},
      {"state file", {"--state-file", "s.json"}, 1, "--state-file needs a window"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new folder for each case: the progress file saved by the plain run would otherwise break
    // the check that the refused runs save none.
    TempDataFolder data;
    DisplayEnvironment env;
    env.none();
    std::vector<std::string> args{"--data-dir", data.path().string(), "--frames", "3"};
    // The table is built before the folder exists, so its file names are placeholders:
    // "--screenshot" passes unchanged, while "x.png" becomes a path inside this case's folder.
    for (std::string a : c.extra) args.push_back(a == "x.png" || a == "s.json" ? data.file(a).string() : a);
    const Outcome o = run(args);
    EXPECT_EQ(o.code, c.code) << o.err;
    EXPECT_NE(o.err.find(c.says), std::string::npos) << o.err;
    EXPECT_NE(o.err.find("no display"), std::string::npos) << o.err;
    // One newline means the reason and the outcome share a single line.
    EXPECT_EQ(std::count(o.err.begin(), o.err.end(), '\n'), 1) << o.err;
    // A refused run must stop before it saves progress; only the fallback, with code 0, leaves the
    // file.
    EXPECT_EQ(data.exists("Persist Tolvera"), c.code == 0);
  }
}

TEST(WindowRun, AStateFileIsForTheWindowRun) {
  // Headless is asked for outright, so the two options conflict whatever display the machine has.
  const Outcome o = run({"--headless", "--frames", "1", "--state-file", "s.json"});
  EXPECT_EQ(o.code, AppRunner::ExitUsage);
  EXPECT_NE(o.err.find("--state-file"), std::string::npos) << o.err;
}

TEST(WindowStateFile, TellsWhetherATapPromptShowsAmongTheTextsOnScreen) {
  TempDataFolder data;
  engine::World world;
  engine::GameObject* hud = world.createObject("HUD");
  hud->addComponent<engine::Canvas>();
  engine::GameObject* prompt = world.createObject("TapToStart", hud);
  prompt->addComponent<engine::Text>()->setText("TAP TO START");
  world.createObject("Level", hud)->addComponent<engine::Text>()->setText("LEVEL 1");
  nlohmann::ordered_json s = app::WindowStateFile::describe(world, {});
  EXPECT_EQ(s["tapPrompt"], true);
  EXPECT_EQ(s["texts"], nlohmann::ordered_json::array({"TAP TO START", "LEVEL 1"}));
  EXPECT_TRUE(s["playerX"].is_null());
  // The object still exists but is inactive, and must leave both the prompt flag and the list. The
  // description is a snapshot, so it is taken again.
  prompt->setActive(false);
  s = app::WindowStateFile::describe(world, {});
  EXPECT_EQ(s["tapPrompt"], false);
  EXPECT_EQ(s["texts"], nlohmann::ordered_json::array({"LEVEL 1"}));
}

TEST(WindowStateFile, ListsTheButtonsAClickWouldPressWithTheirLabelAndCentre) {
  TempDataFolder data;
  engine::World world;
  world.input().setScreenSize({1080, 1920});
  engine::GameObject* screen = world.createObject("EndScreen");
  screen->addComponent<engine::Canvas>();
  // Positions are offsets from the screen's centre, y up: {0, -400} on 1080 x 1920 puts the
  // button's centre at 540, 560.
  auto addButton = [&](const std::string& name, engine::Vec2 at, bool interactable) {
    engine::GameObject* o = world.createObject(name, screen);
    engine::Widget* widget = o->addComponent<engine::Widget>();
    widget->setSize({300, 100});
    widget->setAnchoredPosition(at);
    o->addComponent<engine::Button>()->setInteractable(interactable);
    world.createObject("Label", o)->addComponent<engine::Text>()->setText(name);
    return o;
  };
  addButton("CONTINUE", {0, -400}, true);
  addButton("GREYED", {0, 400}, false);
  world.step(1.0f / 60.0f);  // the widget system fits the canvas to the screen
  const nlohmann::ordered_json buttons = app::WindowStateFile::describe(world, {})["buttons"];
  ASSERT_EQ(buttons.size(), 1u) << buttons.dump();
  EXPECT_EQ(buttons[0]["text"], "CONTINUE");
  EXPECT_FLOAT_EQ(buttons[0]["x"].get<float>(), 540);
  EXPECT_FLOAT_EQ(buttons[0]["y"].get<float>(), 960 - 400);

  // Every control a touch reaches, the window's own among them: touch areas from the top-left
  // corner, y down; and the progress record's money and level.
  app::WindowFacts facts;
  facts.overlayControls.push_back({"", 100, 1800, "pause", 150, 150});
  const nlohmann::ordered_json s = app::WindowStateFile::describe(world, facts);
  // Centres counted from the bottom become top-left corners counted from the top. CONTINUE: x =
  // 540 - 150 = 390, y = 1920 - 560 - 50 = 1310. Pause: x = 100 - 75 = 25, y = 1920 - 1800 - 75 =
  // 45. Order matters in the comparison: the world's controls come first, then the overlay's, and
  // GREYED is in neither.
  EXPECT_EQ(s["controls"], nlohmann::ordered_json::parse(R"([
    {"name": "CONTINUE", "x": 390, "y": 1310, "w": 300, "h": 100},
    {"name": "pause", "x": 25, "y": 45, "w": 150, "h": 150}])"));
  EXPECT_EQ(s["money"], 0);
  EXPECT_EQ(s["level"], 1);
}

TEST(WindowStateFile, IsRewrittenWholeAtMostEveryIntervalUnlessForced) {
  TempDataFolder data;
  engine::World world;
  app::WindowStateFile file(data.file("state.json"));
  app::WindowFacts facts;
  // Times are passed in, so the test never sleeps. The hour keeps the first call well clear of the
  // clock's zero point.
  const auto t0 = std::chrono::steady_clock::time_point{} + std::chrono::hours(1);
  facts.framesRun = 1;
  ASSERT_TRUE(file.update(world, facts, false, t0));
  facts.framesRun = 2;
  // A skipped write also returns true: the result says that nothing failed, not that the file
  // changed.
  ASSERT_TRUE(file.update(world, facts, false, t0 + std::chrono::milliseconds(100)));  // too soon: the file keeps frame 1
  EXPECT_EQ(nlohmann::json::parse(data.read("state.json"))["frames"], 1);
  facts.framesRun = 3;
  ASSERT_TRUE(file.update(world, facts, true, t0 + std::chrono::milliseconds(150)));
  EXPECT_EQ(nlohmann::json::parse(data.read("state.json"))["frames"], 3);
  EXPECT_EQ(data.entries(), std::vector<std::string>{"state.json"}) << "no temporary left behind";

  // The parent folder does not exist and is not created, so the update fails and its error names
  // the file.
  app::WindowStateFile nowhere(data.file("missing/state.json"));
  EXPECT_FALSE(nowhere.update(world, facts));
  EXPECT_NE(nowhere.error().find("state.json"), std::string::npos) << nowhere.error();
}

}  // namespace
#endif
