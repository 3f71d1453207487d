#pragma once
// A screen text label, drawn in its object's Widget rectangle. Text never takes the pointer.
#include "platform/ui/text_alignment.h"
#include "platform/ui/text_label.h"

namespace engine {

class Text : public TextLabel {
 public:
  Text() : TextLabel(36, Color::black()) {}  // line height in canvas units
  static void reflect(Fields<Text>& f);

  TextAlignment alignment() const { return alignment_; }
  void setAlignment(TextAlignment a) { alignment_ = a; }

 private:
  TextAlignment alignment_ = TextAlignment::MiddleCenter;
};

}  // namespace engine
