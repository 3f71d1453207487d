#pragma once
// A text label in the world (money bursts, income pop-ups, gate values): centred on its object's
// position; the window draws it facing the camera.
#include "platform/ui/text_label.h"

namespace engine {

class TextMesh : public TextLabel {
 public:
  TextMesh() : TextLabel(1, Color::white()) {}  // line height in world units (the object's scale applies on top)
  static void reflect(Fields<TextMesh>& f);

  // A label that gives way: not drawn while it overlaps another label on screen (a marker's label
  // passing over an obstacle's number).
  bool yields() const { return yields_; }
  void setYields(bool on) { yields_ = on; }

 private:
  bool yields_ = false;
};

}  // namespace engine
