#pragma once
// A surface look shared by reference between renderers: main colour, whether it ignores
// lighting and how bright a rim it gets at its silhouette. Renderers hand out their own copy for
// tinting (see Renderer::material()), so changing a shared asset is a deliberate act that every
// user of it sees.
#include <memory>
#include <string>

#include "platform/core/asset.h"
#include "platform/core/type_registry.h"
#include "platform/math/color.h"

namespace engine {

class Material : public Asset {
 public:
  static void reflect(Fields<Material>& f);

  Color color() const { return color_; }
  void setColor(Color c) { color_ = c; }
  bool unlit() const { return unlit_; }
  void setUnlit(bool on) { unlit_ = on; }
  float rim() const { return rim_; }
  void setRim(float brightness) { rim_ = brightness; }

  // A new material with the same values, named after this one with " (Instance)" appended.
  std::shared_ptr<Material> clone() const;

 private:
  Color color_ = Color::white();  // main colour, multiplied with the lighting unless unlit
  bool unlit_ = false;            // true: drawn in its flat colour, no lighting
  float rim_ = 0;                 // brightness added where the surface turns away from the eye
                                  // (the player's outline, so it reads against any colour); 0: none
};

}  // namespace engine
