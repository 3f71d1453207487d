/*
 * Binds the image's level data fields and enters it with the widget system as a pointer taker
 * while it is enabled.
 */
#include "platform/ui/image.h"

#include "platform/core/world.h"
#include "platform/data/field_codec.h"
#include "platform/ui/ui_system.h"
#include "platform/math/mathf.h"

namespace engine {

void Image::reflect(Fields<Image>& f) {
  f.field("color", &Image::color_)
      .field("fillAmount", &Image::fillAmount_)
      .field("material", &Image::material_)
      .field("raycastTarget", &Image::raycastTarget_);
}

void Image::onEnable() { world().system<UiSystem>().addTaker(this, UiSystem::TakerKind::Image); }

void Image::onDisable() {
  if (auto* ui = world().findSystem<UiSystem>()) ui->removeTaker(this);
}

// Clamped on reading too, since reflect binds the raw field: a level value of 1.5 reads as 1.
float Image::fillAmount() const { return clamp01(fillAmount_); }
void Image::setFillAmount(float amount) { fillAmount_ = clamp01(amount); }

}  // namespace engine
