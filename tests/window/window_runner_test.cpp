// The window's frame loop: quitting, pausing, the pointer as the game sees it, frame counts and
// screenshots, driven through real SDL events on the offscreen driver.
#if SD_HAVE_SDL
#include <gtest/gtest.h>

#include <SDL.h>

#include <filesystem>
#include <optional>
#include <vector>

#include "platform/core/world.h"
#include "platform/sdl/window_runner.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/widget.h"
#include "support/temp_data_folder.h"
#include "window/offscreen_window.h"
#include "support/png_picture.h"

namespace {

using namespace engine;
using sd_test::OffscreenWindow;

// Keeps what the world told it and what the input model said in each of its frames.
class LifecycleLog : public Component {
 public:
  // Called once for each step of the world, so the length of frames also tells how many steps ran.
  // A paused world adds nothing to it.
  void update(float dt) override {
    (void)dt;
    frames.push_back(world().input().frame());
  }
  void onApplicationPause(bool paused) override { pauses.push_back(paused); }
  void onApplicationQuit() override { ++quits; }

  std::vector<PointerFrame> frames;
  std::vector<bool> pauses;
  int quits = 0;
};

class WindowRunnerTest : public ::testing::Test {
 protected:
  // A skip here keeps the test body from running, but TearDown still runs, with a runner that may
  // be null.
  void SetUp() override {
    if (!window.open()) GTEST_SKIP() << "no offscreen GLES window: " << window.error();
    log = world.createObject("Log")->addComponent<LifecycleLog>();
    runner = std::make_unique<WindowRunner>(world, window.window());
    ASSERT_TRUE(runner->init()) << runner->error();
    // SDL has one event queue for the process, and opening a window can fill it with focus and
    // size events. Emptying it last leaves each test with just the events it pushes.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  }
  void TearDown() override { runner.reset(); }

  // SDL_PushEvent returns 1 when the event was queued, 0 when a filter dropped it and a negative
  // number on an error. The ASSERT leaves only this helper; the test itself goes on.
  static void push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
  static void pushWindowEvent(Uint8 kind) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = kind;
    push(e);
  }
  static void pushKey(SDL_Keycode key) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = key;
    push(e);
  }
  // Finger positions are fractions of the window, 0 to 1, with y counted from the top, while the
  // game counts y from the bottom. The fixed ids make a down and a later up belong to the same
  // finger.
  static void pushFinger(Uint32 type, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = 0;
    e.tfinger.x = x;
    e.tfinger.y = y;
    push(e);
  }
  // The limit counts the frames this runner has stepped since it was made: run(1) followed by
  // run(3) steps two more, not three. Rounds spent paused do not count, so a run that stays paused
  // ends only by a quit.
  bool run(std::uint64_t frames, std::string screenshot = "") {
    WindowRunner::Options o;
    o.frames = frames;
    o.screenshot = std::move(screenshot);
    return runner->run(o);
  }

  sd_test::TempDataFolder data;
  OffscreenWindow window;
  World world;
  LifecycleLog* log = nullptr;
  // Declared last because it is built on the world and the window; members are destroyed in
  // reverse order, so it goes before them.
  std::unique_ptr<WindowRunner> runner;
};

// The three ways are SDL's quit event, Esc pressed twice and the window's close event. World and
// log are shared by all three rounds, so each compares with the counts taken just before it.
TEST_F(WindowRunnerTest, ClosingTheWindowOrEscapeRunsTheQuitStepOnce) {
  for (int way = 0; way < 3; ++way) {
    SCOPED_TRACE(way);
    if (way == 0) {
      SDL_Event quit{};
      quit.type = SDL_QUIT;
      push(quit);
    }
    if (way == 1) {
      pushKey(SDLK_ESCAPE);  // the pause panel
      pushKey(SDLK_ESCAPE);  // and, while it shows, the end
    }
    if (way == 2) pushWindowEvent(SDL_WINDOWEVENT_CLOSE);
    const int before = log->quits;
    const std::size_t frames = log->frames.size();
    // Each round needs a fresh runner, since the one before has already sent its quit. The events
    // pushed above wait in SDL's queue, which making a new runner does not empty.
    runner = std::make_unique<WindowRunner>(world, window.window());
    ASSERT_TRUE(runner->init());
    // The limit of 1000 is only a ceiling: the queued events must end the run before its first
    // step.
    EXPECT_TRUE(run(1000));
    EXPECT_EQ(log->quits, before + 1);
    EXPECT_TRUE(runner->quitSent());
    EXPECT_EQ(log->frames.size(), frames) << "no frame runs after the quit";
  }
}

TEST_F(WindowRunnerTest, FocusLossPausesOnceAndItsReturnWaitsForATap) {
  // Handing the events to the runner directly, without run(), lets the pause be checked before any
  // frame is stepped.
  pushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
  pushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
  SDL_Event e{};
  while (SDL_PollEvent(&e)) runner->handleEvent(e);
  EXPECT_TRUE(runner->paused());
  EXPECT_EQ(log->pauses, std::vector<bool>{true});

  // Going to the background is a second road to the same pause, so it must not send another one.
  // The event skips the queue, and only its type matters here.
  e.type = SDL_APP_WILLENTERBACKGROUND;  // already paused: nothing more is sent
  runner->handleEvent(e);
  EXPECT_EQ(log->pauses, std::vector<bool>{true});

  pushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
  while (SDL_PollEvent(&e)) runner->handleEvent(e);
  EXPECT_TRUE(runner->paused()) << "back in front, the game waits behind PAUSED";
  EXPECT_EQ(runner->pauseScreen().mode(), PauseScreen::Mode::Paused);
  EXPECT_EQ(runner->pauseScreen().texts(), (std::vector<std::string>{"PAUSED", "TAP TO RESUME"}));

  pushFinger(SDL_FINGERDOWN, 0.5f, 0.5f);
  pushFinger(SDL_FINGERUP, 0.5f, 0.5f);
  // The tap is still queued when the run starts. The loop takes it first, resumes, and then steps
  // its three frames.
  EXPECT_TRUE(run(3));
  EXPECT_EQ(log->pauses, (std::vector<bool>{true, false}));
  EXPECT_EQ(log->frames.size(), 3u);
  for (const PointerFrame& f : log->frames) EXPECT_FALSE(f.down || f.held) << "the resuming tap is not a game tap";
  // Reaching the frame limit also ends with the quit step, as closing the window does.
  EXPECT_EQ(log->quits, 1);
}

// Esc opens the panel: the world stands still (and saves) until RESUME; QUIT ends the run.
TEST_F(WindowRunnerTest, EscapeOpensThePausePanelWhoseButtonsResumeOrQuit) {
  pushKey(SDLK_ESCAPE);
  SDL_Event e{};
  while (SDL_PollEvent(&e)) runner->handleEvent(e);
  ASSERT_EQ(runner->pauseScreen().mode(), PauseScreen::Mode::Menu);
  EXPECT_TRUE(runner->paused());
  EXPECT_FALSE(runner->quitRequested());
  const Vec2 screen = window.window().drawableSize();
  const std::vector<PauseScreen::Label> buttons = runner->pauseScreen().buttons(screen);
  ASSERT_EQ(buttons.size(), 2u);
  EXPECT_EQ(buttons[0].text, "RESUME");
  EXPECT_EQ(buttons[1].text, "QUIT");
  // Button centres are in pixels with y from the bottom, so they are divided by the screen size
  // and y is turned over. A centre a quarter of the way up, for example, becomes a finger y of
  // 0.75.
  auto tapOn = [&](const PauseScreen::Label& b) {
    pushFinger(SDL_FINGERDOWN, b.centre.x / screen.x, 1 - b.centre.y / screen.y);
    pushFinger(SDL_FINGERUP, b.centre.x / screen.x, 1 - b.centre.y / screen.y);
    while (SDL_PollEvent(&e)) runner->handleEvent(e);
  };
  pushFinger(SDL_FINGERUP, 0.02f, 0.02f);  // beside the panel's buttons: nothing
  while (SDL_PollEvent(&e)) runner->handleEvent(e);
  EXPECT_TRUE(runner->paused());
  tapOn(buttons[0]);
  EXPECT_FALSE(runner->paused());
  EXPECT_EQ(log->pauses, (std::vector<bool>{true, false}));
  EXPECT_EQ(log->quits, 0);

  // The window has not changed size since the buttons were read, so their places still hold for
  // the panel opened again.
  runner->openPausePanel();
  tapOn(buttons[1]);
  // A tap on QUIT only asks for the end. Sending the quit step is the work of run(), which this
  // test does not call.
  EXPECT_TRUE(runner->quitRequested());
}

// Another window took the focus, and this one still shows: "PAUSED" is drawn over the still
// world (dimmed), and a tap on it resumes at once though no focus event came back.
TEST_F(WindowRunnerTest, AFocusLossDrawsPausedAndATapResumesWithoutTheFocusBack) {
  EXPECT_TRUE(run(2));
  const OffscreenWindow::Rgba running = window.pixel(OffscreenWindow::kWidth / 2, 4);
  pushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
  std::optional<OffscreenWindow::Rgba> paused;
  int calls = 0, pausedCalls = 0;
  runner->onFrame = [&](WindowRunner& r) {
    ++calls;
    if (r.paused() && ++pausedCalls == 3) {
      paused = window.pixel(OffscreenWindow::kWidth / 2, 4);
      pushFinger(SDL_FINGERDOWN, 0.5f, 0.5f);  // the tap on "PAUSED", the focus still elsewhere
      pushFinger(SDL_FINGERUP, 0.5f, 0.5f);
    }
    if (calls > 40) r.requestQuit();  // the old loop waited here for a focus event
  };
  const std::size_t before = log->frames.size();
  EXPECT_TRUE(run(5));
  ASSERT_TRUE(paused.has_value());
  const int lit = running.r + running.g + running.b, dimmed = paused->r + paused->g + paused->b;
  EXPECT_GT(lit, 60) << "the world was drawn before";
  EXPECT_LT(dimmed, lit * 6 / 10) << "the paused frame is drawn dimmed behind \"PAUSED\"";
  EXPECT_EQ(log->pauses, (std::vector<bool>{true, false}));
  EXPECT_EQ(log->frames.size() - before, 3u) << "the frames run again right after the tap";
  EXPECT_FALSE(runner->paused());
}

// The HUD's pause button, shown while a run goes on: a tap opens the panel, a tap on it again
// closes it; the game never sees those touches.
TEST_F(WindowRunnerTest, ThePauseButtonOpensThePausePanelAndATapOnItAgainResumes) {
  const Vec2 screen = window.window().drawableSize();
  EXPECT_TRUE(runner->pauseScreen().controls(screen).empty()) << "no button until a run goes on";
  runner->drawer().pause().setPauseButton(true);
  const std::vector<PauseScreen::Label> controls = runner->pauseScreen().controls(screen);
  ASSERT_EQ(controls.size(), 1u);
  EXPECT_EQ(controls[0].text, "pause");
  const Vec2 at{controls[0].centre.x / screen.x, 1 - controls[0].centre.y / screen.y};
  auto tap = [&] {
    pushFinger(SDL_FINGERDOWN, at.x, at.y);
    pushFinger(SDL_FINGERUP, at.x, at.y);
    SDL_Event e{};
    while (SDL_PollEvent(&e)) runner->handleEvent(e);
  };
  tap();
  EXPECT_EQ(runner->pauseScreen().mode(), PauseScreen::Mode::Menu);
  EXPECT_TRUE(runner->paused());
  EXPECT_EQ(runner->pauseScreen().controls(screen).size(), 1u) << "the button shows on the panel, to close it";
  tap();
  EXPECT_EQ(runner->pauseScreen().mode(), PauseScreen::Mode::Hidden);
  EXPECT_FALSE(runner->paused());
  EXPECT_EQ(log->pauses, (std::vector<bool>{true, false}));
  EXPECT_TRUE(run(2));
  for (const PointerFrame& f : log->frames) EXPECT_FALSE(f.down || f.held) << "the button's touches are not the game's";
}

// Coming back from the background to the end screen goes on at once, with nothing drawn over the
// screen (elsewhere it waits behind "PAUSED": FocusLossPausesOnceAndItsReturnWaitsForATap).
TEST_F(WindowRunnerTest, ComingBackToTheEndScreenGoesOnWithoutThePauseScreen) {
  runner->drawer().pause().setWaitsOnReturn(false);
  SDL_Event e{};
  for (Uint8 kind : {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_FOCUS_GAINED}) {
    pushWindowEvent(kind);
    while (SDL_PollEvent(&e)) runner->handleEvent(e);
    EXPECT_EQ(runner->paused(), kind == SDL_WINDOWEVENT_FOCUS_LOST);
    EXPECT_TRUE(runner->pauseScreen().texts().empty());
  }
  EXPECT_EQ(log->pauses, (std::vector<bool>{true, false})) << "the game still saves on the way out";
}

// A dialog of the game stands the world still: no step, no pointer frame; a tap on one of its
// controls clicks it, and once it closes the world goes on.
TEST_F(WindowRunnerTest, AnOpenDialogStandsTheWorldStillAndItsControlsTakeTheTaps) {
  GameObject* canvas = world.createObject("Canvas");
  canvas->addComponent<Canvas>();
  GameObject* close = world.createObject("Close", canvas);
  close->addComponent<Widget>()->setSize({200, 100});
  close->addComponent<Image>()->setRaycastTarget(true);
  bool open = true;
  close->addComponent<Button>()->onClick().addListener([&open] { open = false; });
  runner->dialogOpen = [&open] { return open; };
  int stillFrames = 0;
  runner->onFrame = [&](WindowRunner& r) {
    if (r.inDialog() && ++stillFrames == 3) {
      pushFinger(SDL_FINGERDOWN, 0.1f, 0.9f);  // beside the button, then a drag: nothing
      pushFinger(SDL_FINGERMOTION, 0.3f, 0.9f);
      pushFinger(SDL_FINGERUP, 0.3f, 0.9f);
      pushFinger(SDL_FINGERDOWN, 0.5f, 0.5f);  // on the button
      pushFinger(SDL_FINGERUP, 0.5f, 0.5f);
    }
    if (stillFrames > 100) r.requestQuit();  // the tap did not close it
  };
  EXPECT_TRUE(run(2));
  EXPECT_FALSE(open) << "the tap clicked the dialog's button";
  EXPECT_GE(stillFrames, 3);
  EXPECT_EQ(world.frameCount(), 2u) << "only the frames after the dialog closed were stepped";
  for (const PointerFrame& f : log->frames) EXPECT_FALSE(f.down || f.held) << "the world never saw the dialog's touches";
}

// The state file reads what the loop says while the world stands still: it must hear from the
// loop in the background too, or it never says "paused".
TEST_F(WindowRunnerTest, TheFrameHookIsCalledWhileInTheBackground) {
  pushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
  int pausedCalls = 0;
  runner->onFrame = [&](WindowRunner& r) {
    if (r.paused() && !r.quitSent() && ++pausedCalls == 3) r.requestQuit();
  };
  EXPECT_TRUE(run(10));
  EXPECT_EQ(pausedCalls, 3);
  EXPECT_EQ(log->frames.size(), 0u);
}

// A window resized while the world stands still behind "PAUSED" lays its widgets out for the new size at once:
// no step runs to do it, and the paused frame would show them placed for the old size.
TEST_F(WindowRunnerTest, AWindowResizedWhilePausedLaysItsWidgetsOutForTheNewSize) {
  GameObject* canvas = world.createObject("Canvas");
  canvas->addComponent<Canvas>();
  GameObject* button = world.createObject("Button", canvas);
  button->addComponent<Widget>()->setSize({200, 100});
  pushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
  pushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);  // back behind "PAUSED": drawn, not stepped
  int pausedCalls = 0;
  Vec2 before{}, after{};
  runner->onFrame = [&](WindowRunner& r) {
    if (!r.paused() || r.quitSent()) return;
    ++pausedCalls;
    // The second paused call notes the old layout and then resizes. Reading again at the fourth
    // leaves a whole round between them for the resize event to arrive and be handled.
    if (pausedCalls == 2) {
      before = button->getComponent<Widget>()->screenRect().centre();
      // Width and height are swapped, which turns the portrait window into a landscape one, so the
      // widget's centre has to move on both axes.
      SDL_SetWindowSize(window.window().handle(), OffscreenWindow::kHeight, OffscreenWindow::kWidth);
    }
    if (pausedCalls == 4) {
      after = button->getComponent<Widget>()->screenRect().centre();
      r.requestQuit();
    }
  };
  EXPECT_TRUE(run(10));
  const Vec2 size = window.window().drawableSize();
  // Whether the resize took effect can only be seen from the size afterwards; a driver that
  // ignores it gives nothing to check.
  if (size.x != OffscreenWindow::kHeight) GTEST_SKIP() << "this video driver does not resize its windows";
  EXPECT_FLOAT_EQ(before.x, OffscreenWindow::kWidth / 2.0f);
  EXPECT_FLOAT_EQ(after.x, size.x / 2.0f) << "the widget is centred in the wide window";
  EXPECT_FLOAT_EQ(after.y, size.y / 2.0f);
}

// A bot that holds the pointer down at one spot, to see who the world listens to.
class HoldingBot : public InputSource {
 public:
  // Held with neither a down nor an up, at a fixed spot: a real pointer at rest would not report
  // this, so a held frame must come from the bot.
  PointerFrame poll() override { return {false, true, false, {7, 7}}; }
};

TEST_F(WindowRunnerTest, TheFirstTouchTakesControlFromTheAutopilot) {
  HoldingBot bot;
  runner->setAutopilot(&bot);
  EXPECT_TRUE(run(2));
  ASSERT_EQ(log->frames.size(), 2u);
  EXPECT_TRUE(log->frames.back().held) << "the bot plays";
  EXPECT_TRUE(runner->autopilotActive());
  pushFinger(SDL_FINGERDOWN, 0.5f, 0.5f);
  SDL_Event e{};
  while (SDL_PollEvent(&e)) runner->handleEvent(e);
  EXPECT_FALSE(runner->autopilotActive());
  // The world must now read the runner's own pointer, not just have the autopilot flag cleared.
  // The cast gives both sides the same pointer type for the comparison.
  EXPECT_EQ(world.input().source(), static_cast<const InputSource*>(&runner->pointer()));
}

// While paused the loop only redraws; game time does not count the pause, not even in the first
// frame after it.
TEST_F(WindowRunnerTest, APausedWorldStandsStillUntilFocusComesBackAndATapResumes) {
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_TIMER), 0) << SDL_GetError();
  pushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
  const Uint32 pauseMs = 300;
  // SDL calls this on a thread of its own while the test thread is inside run(). SDL_PushEvent may
  // be used from there, and the focus event goes first so that the tap finds "PAUSED" showing.
  SDL_TimerID timer = SDL_AddTimer(
      pauseMs,
      [](Uint32, void*) -> Uint32 {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
        SDL_PushEvent(&e);
        for (Uint32 type : {SDL_FINGERDOWN, SDL_FINGERUP}) {  // the tap on "PAUSED"
          SDL_Event tap{};
          tap.type = type;
          tap.tfinger.x = tap.tfinger.y = 0.5f;
          SDL_PushEvent(&tap);
        }
        // Returning 0 stops the timer after this one call; any other value would be its next
        // interval.
        return 0;
      },
      nullptr);
  ASSERT_NE(timer, 0) << SDL_GetError();
  const Uint64 start = SDL_GetTicks64();
  // Paused rounds do not count, so the two frames cannot be completed until the timer's events
  // have resumed the world.
  EXPECT_TRUE(run(2));
  EXPECT_GE(SDL_GetTicks64() - start, pauseMs);
  EXPECT_EQ(log->pauses, (std::vector<bool>{true, false}));
  EXPECT_EQ(world.frameCount(), 2u);
  EXPECT_LT(world.time(), 0.15);
  SDL_QuitSubSystem(SDL_INIT_TIMER);
}

// Both events are queued before the first frame, so reading just the latest state would miss the
// click. The pointer spreads it out: down and held in frame 0, up in frame 1, nothing in frame 2.
TEST_F(WindowRunnerTest, AClickBetweenTwoFramesReachesTheGameAsDownThenUp) {
  pushFinger(SDL_FINGERDOWN, 0.25f, 0.75f);
  pushFinger(SDL_FINGERUP, 0.25f, 0.75f);
  EXPECT_TRUE(run(3));
  ASSERT_EQ(log->frames.size(), 3u);
  EXPECT_TRUE(log->frames[0].down);
  EXPECT_TRUE(log->frames[0].held);
  EXPECT_FLOAT_EQ(log->frames[0].position.x, OffscreenWindow::kWidth * 0.25f);
  // The finger was 0.75 of the height from the top, which is 0.25 from the bottom.
  EXPECT_FLOAT_EQ(log->frames[0].position.y, OffscreenWindow::kHeight * 0.25f);  // from the bottom
  EXPECT_TRUE(log->frames[1].up);
  EXPECT_FALSE(log->frames[1].held);
  EXPECT_FALSE(log->frames[2].down || log->frames[2].up || log->frames[2].held);
  EXPECT_EQ(runner->pointer().counts().downs, 1u);
  EXPECT_EQ(runner->pointer().counts().ups, 1u);
}

TEST_F(WindowRunnerTest, LosingFocusWhileHeldReleasesThePointer) {
  pushFinger(SDL_FINGERDOWN, 0.5f, 0.5f);
  // Ends with the finger still down. Its up event never comes, so the pause itself has to let go
  // of the pointer.
  EXPECT_TRUE(run(1));
  pushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
  pushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
  pushFinger(SDL_FINGERDOWN, 0.5f, 0.5f);  // the tap on "PAUSED"
  pushFinger(SDL_FINGERUP, 0.5f, 0.5f);
  // One frame has already run, so this adds two. The release lands in the first of them, and the
  // tap that resumes must not show up as a new press.
  EXPECT_TRUE(run(3));
  ASSERT_EQ(log->frames.size(), 3u);
  EXPECT_TRUE(log->frames[0].held);
  EXPECT_TRUE(log->frames[1].up) << "the game sees the finger lifted";
  EXPECT_FALSE(log->frames[1].held);
  EXPECT_FALSE(log->frames[2].held);
}

TEST_F(WindowRunnerTest, TheFrameTimeIsRealTimeCappedAtATenthOfASecond) {
  EXPECT_TRUE(run(4));
  EXPECT_EQ(world.frameCount(), 4u);
  EXPECT_GT(world.time(), 0.0);
  // Each of the four frames adds at most 0.1 s, so 0.4 s is the ceiling however slow the machine
  // is; the small extra allows for rounding.
  EXPECT_LE(world.time(), 4 * 0.1 + 1e-6);
}

TEST_F(WindowRunnerTest, AScreenshotOfFrameNIsWrittenTopRowFirst) {
  GameObject* root = world.createObject("Canvas");
  root->addComponent<Canvas>();
  GameObject* top = world.createObject("Top", root);
  top->addComponent<Widget>()->setSize({1080, 960});
  // The image is 960 units tall and centred 480 above the middle, so it runs from the middle, 0,
  // up to 960 and leaves the lower half unpainted.
  top->transform().setLocalPosition({0, 480, 0});
  top->addComponent<Image>()->setColor({1, 0, 0, 1});
  const std::string file = (data.path() / "shot.png").string();
  ASSERT_TRUE(run(2, file)) << runner->error();
  EXPECT_EQ(runner->framesRun(), 2u);
  sd_test::PngPicture picture;
  ASSERT_TRUE(picture.load(file));
  EXPECT_EQ(picture.width, OffscreenWindow::kWidth);
  EXPECT_EQ(picture.height, OffscreenWindow::kHeight);
  // OpenGL hands back pixels with the bottom row first. If the rows were not turned over before
  // writing, the red would show near the last row instead of near the first.
  auto first = picture.at(5, 5), last = picture.at(5, picture.height - 5);
  EXPECT_EQ(first.r, 255);
  EXPECT_EQ(first.g, 0);
  EXPECT_NE(last.r, 255);
  EXPECT_EQ(last.a, 255);
}

// The folder is missing and is not created, so run() returns false. The quit step must still run
// once, or a failed picture would cost the player's progress.
TEST_F(WindowRunnerTest, AScreenshotThatCannotBeWrittenFailsTheRunNamingTheFileAndStillSaves) {
  const std::string file = (data.path() / "missing" / "shot.png").string();
  EXPECT_FALSE(run(1, file));
  EXPECT_NE(runner->error().find(file), std::string::npos) << runner->error();
  EXPECT_EQ(log->quits, 1);
  EXPECT_FALSE(std::filesystem::exists(file));
}

TEST_F(WindowRunnerTest, F3SwitchesTheFrameRateOverlay) {
  EXPECT_FALSE(runner->drawer().overlay().visible());
  pushKey(SDLK_F3);
  // The key press waits in the queue until this run handles it; the one frame also lets the
  // overlay fill in its line.
  EXPECT_TRUE(run(1));
  EXPECT_TRUE(runner->drawer().overlay().visible());
  EXPECT_NE(runner->drawer().overlay().line().find("fps"), std::string::npos);
}

}  // namespace
#endif
