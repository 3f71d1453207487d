#pragma once
// A text label in the world (money bursts, income pop-ups, gate values): centred on its object's
// position; the window draws it facing the camera.
#include <string>

#include "platform/core/component.h"
#include "platform/core/type_registry.h"
#include "platform/math/color.h"

namespace engine {

class TextMesh : public Component {
 public:
  static void reflect(Fields<TextMesh>& f);

  const std::string& text() const { return text_; }
  void setText(std::string text) { text_ = std::move(text); }
  float fontSize() const { return fontSize_; }
  void setFontSize(float size) { fontSize_ = size; }
  Color color() const { return color_; }
  void setColor(Color c) { color_ = c; }
  // A label that gives way: not drawn while it overlaps another label on screen (a marker's label
  // passing over an obstacle's number).
  bool yields() const { return yields_; }
  void setYields(bool on) { yields_ = on; }

 private:
  std::string text_;
  float fontSize_ = 1;           // line height in world units (the object's scale applies on top)
  Color color_ = Color::white();
  bool yields_ = false;
};

}  // namespace engine
