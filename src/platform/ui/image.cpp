#include "platform/ui/image.h"

#include "platform/data/field_codec.h"
#include "platform/math/mathf.h"

namespace engine {

void Image::reflect(Fields<Image>& f) {
  f.field("color", &Image::color_)
      .field("fillAmount", &Image::fillAmount_)
      .field("material", &Image::material_)
      .field("raycastTarget", &Image::raycastTarget_);
}

float Image::fillAmount() const { return clamp01(fillAmount_); }
void Image::setFillAmount(float amount) { fillAmount_ = clamp01(amount); }

}  // namespace engine
