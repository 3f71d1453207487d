#pragma once
// The input model the game reads: the primary pointer (mouse button 0 or the first touch) as
// pressed / held / released in this frame, its screen position in pixels (origin bottom-left),
// the touch count and the first touch's finger id.
#include <functional>

#include "platform/math/vec3.h"

namespace engine {

struct PointerFrame {
  bool down = false;   // went down in this frame
  bool held = false;   // is down during this frame (also in the frame it went down)
  bool up = false;     // was released in this frame
  Vec2 position{};     // screen pixels
  int touchCount = 0;  // fingers on the screen (0 for a mouse)
  int fingerId = 0;    // the first touch's id
  bool operator==(const PointerFrame&) const = default;
};

// Where a frame's pointer state comes from: a window, a script or a recorded trace.
class InputSource {
 public:
  virtual ~InputSource() = default;
  virtual PointerFrame poll() = 0;
};

class Input {
 public:
  void setSource(InputSource* source) { source_ = source; }
  InputSource* source() const { return source_; }
  // Reads this frame's state from the source (frame step 3); no source gives an idle pointer.
  void poll();
  // Sets this frame's state directly (tests).
  void setFrame(const PointerFrame& f) { frame_ = f; }

  const PointerFrame& frame() const { return frame_; }
  bool getMouseButtonDown() const { return frame_.down; }
  bool getMouseButton() const { return frame_.held; }
  bool getMouseButtonUp() const { return frame_.up; }
  Vec2 mousePosition() const { return frame_.position; }
  int touchCount() const { return frame_.touchCount; }
  int firstFingerId() const { return frame_.fingerId; }

  bool multiTouchEnabled() const { return multiTouch_; }
  void setMultiTouchEnabled(bool on) { multiTouch_ = on; }

  // Screen size in pixels, for widgets and the camera.
  Vec2 screenSize() const { return screen_; }
  void setScreenSize(Vec2 size) { screen_ = size; }

  // "Is the pointer over a UI control?" for a finger id (-1: the default pointer). The widget
  // system installs the test; without one nothing is over UI.
  using OverUiTest = std::function<bool(int fingerId)>;
  void setOverUiTest(OverUiTest test) { overUi_ = std::move(test); }
  bool isPointerOverUi(int fingerId = -1) const { return overUi_ ? overUi_(fingerId) : false; }

 private:
  InputSource* source_ = nullptr;
  PointerFrame frame_{};
  bool multiTouch_ = true;
  Vec2 screen_{1080, 1920};
  OverUiTest overUi_;
};

}  // namespace engine
