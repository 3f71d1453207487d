#pragma once
// What the two kinds of text label share: the text, its line height and its colour. Text (on the
// screen canvas) and TextMesh (in the world) add their own placement.
#include <string>
#include <utility>

#include "platform/core/component.h"
#include "platform/core/type_registry.h"
#include "platform/math/color.h"

namespace engine {

class TextLabel : public Component {
 public:
  const std::string& text() const { return text_; }
  void setText(std::string text) { text_ = std::move(text); }
  float fontSize() const { return fontSize_; }
  void setFontSize(float size) { fontSize_ = size; }
  Color color() const { return color_; }
  void setColor(Color c) { color_ = c; }

 protected:
  TextLabel(float fontSize, Color color) : fontSize_(fontSize), color_(color) {}

  // The fields "text", "fontSize" and "color" of the label type T (its reflect calls this first).
  template <class T>
  static Fields<T>& reflectLabel(Fields<T>& f) {
    return f.field("text", static_cast<std::string T::*>(&TextLabel::text_))
        .field("fontSize", static_cast<float T::*>(&TextLabel::fontSize_))
        .field("color", static_cast<Color T::*>(&TextLabel::color_));
  }

 private:
  std::string text_;
  float fontSize_;  // line height: canvas units for Text, world units for TextMesh
  Color color_;
};

}  // namespace engine
