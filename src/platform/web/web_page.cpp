/*
 * Connects the program to the browser page. runFrames gives the browser a callback for each frame,
 * two stored handlers answer the page's script through the exported functions at the end, and
 * short JavaScript snippets cover vibration and the run signal. While a handler is unset, its
 * exported function does nothing.
 */
#include "platform/web/web_page.h"

#include <emscripten.h>

#include <utility>

namespace engine::web {
namespace {

struct FrameLoop {
  std::function<bool()> frame;
  std::function<void()> done;
};

std::function<void(bool)>& pageHiddenHandler() {
  static std::function<void(bool)> handler;
  return handler;
}

std::function<void()>& stateRequestHandler() {
  static std::function<void()> handler;
  return handler;
}

void runOne(void* arg) {
  auto* loop = static_cast<FrameLoop*>(arg);
  if (loop->frame()) return;
  // Cancelling before done() keeps the browser from scheduling another frame of a finished loop.
  emscripten_cancel_main_loop();
  loop->done();
}

}  // namespace

void runFrames(std::function<bool()> frame, std::function<void()> done) {
  // Lives as long as the page: the browser calls back into it until the loop ends.
  auto* loop = new FrameLoop{std::move(frame), std::move(done)};
  // A rate of 0 follows requestAnimationFrame. The final 1 makes Emscripten leave the caller by a
  // JavaScript throw, so the next line is not reached.
  emscripten_set_main_loop_arg(runOne, loop, 0, 1);
  __builtin_unreachable();
}

void setPageHiddenHandler(std::function<void(bool)> handler) { pageHiddenHandler() = std::move(handler); }

void setStateRequestHandler(std::function<void()> handler) { stateRequestHandler() = std::move(handler); }

bool canVibrate() {
  return EM_ASM_INT({ return typeof navigator === 'object' && typeof navigator.vibrate === 'function' ? 1 : 0; }) != 0;
}

void setRunGoing(bool going) {
  EM_ASM({ if (Module['onRunGoing']) Module['onRunGoing']($0 !== 0); }, going ? 1 : 0);
}

// A browser without userActivation skips the check and goes straight to the attempt.
void vibrate(unsigned ms) {
  EM_ASM({
    var activation = navigator.userActivation;
    if (activation && !activation.hasBeenActive) return;
    try { navigator.vibrate($0); } catch (e) {}
  }, ms);
}

}  // namespace engine::web

extern "C" EMSCRIPTEN_KEEPALIVE void sd_web_page_hidden(int hidden) {
  if (const auto& handler = engine::web::pageHiddenHandler()) handler(hidden != 0);
}

extern "C" EMSCRIPTEN_KEEPALIVE void sd_web_write_state() {
  if (const auto& handler = engine::web::stateRequestHandler()) handler();
}
