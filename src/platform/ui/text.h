#pragma once
// A screen text label, drawn in its object's Widget rectangle. Text never takes the pointer.
#include <string>

#include "platform/core/component.h"
#include "platform/core/type_registry.h"
#include "platform/math/color.h"
#include "platform/ui/text_alignment.h"

namespace engine {

class Text : public Component {
 public:
  static void reflect(Fields<Text>& f);

  const std::string& text() const { return text_; }
  void setText(std::string text) { text_ = std::move(text); }
  float fontSize() const { return fontSize_; }
  void setFontSize(float size) { fontSize_ = size; }
  Color color() const { return color_; }
  void setColor(Color c) { color_ = c; }
  TextAlignment alignment() const { return alignment_; }
  void setAlignment(TextAlignment a) { alignment_ = a; }

 private:
  std::string text_;
  float fontSize_ = 36;            // line height in canvas units
  Color color_ = Color::black();
  TextAlignment alignment_ = TextAlignment::MiddleCenter;
};

}  // namespace engine
