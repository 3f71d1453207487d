/*
 * Evaluates a sine wobble as a pure function of the time passed in, so repeated calls with one
 * time agree while the fields are unchanged.
 */
#include "platform/fx/sine_deformer.h"

#include <cmath>

#include "platform/data/field_codec.h"
#include "platform/math/mathf.h"

namespace engine {

void SineDeformer::reflect(Fields<SineDeformer>& f) {
  f.field("on", &SineDeformer::on_).field("amplitude", &SineDeformer::amplitude_).field("frequency", &SineDeformer::frequency_);
}

float SineDeformer::wobbleAt(double time) const {
  if (!on_ || !isActiveAndEnabled()) return 0;
  // Double keeps the phase precise late in a long run.
  double phase = 2.0 * static_cast<double>(kPi) * static_cast<double>(frequency_) * time;
  return amplitude_ * static_cast<float>(std::sin(phase));
}

}  // namespace engine
