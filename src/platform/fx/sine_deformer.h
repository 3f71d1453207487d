#pragma once
// A cosmetic wobble (the paint sloshing in a bottle): while on, the window bends the mesh by a sine
// of game time. Headless it is only the switch. Its component switch ("enabled") hides it too.
#include "platform/core/component.h"
#include "platform/core/type_registry.h"

namespace engine {

class SineDeformer : public Component {
 public:
  static void reflect(Fields<SineDeformer>& f);

  void setOn(bool on) { on_ = on; }
  bool isOn() const { return on_; }
  float amplitude() const { return amplitude_; }
  float frequency() const { return frequency_; }

  // The deformation at `time` seconds of game time: amplitude x sin(2 pi frequency time) while on
  // and active, 0 otherwise; never more than the amplitude in size.
  float wobbleAt(double time) const;

 private:
  bool on_ = true;          // the deformation's own switch
  float amplitude_ = 0.05f; // local units
  float frequency_ = 1.5f;  // cycles per second
};

}  // namespace engine
