/*
 * Sorts the components of the loaded scenes into one list per kind. collect() empties the lists,
 * walks each scene's roots and asks kindsOf() for a bit mask per component, which decides the
 * lists it joins. The masks are remembered by dynamic type across frames, so the casts run only
 * when a type is first met.
 */
#include "platform/sdl/drawn_objects.h"

#include "platform/core/world.h"
#include "platform/fx/bone_spring.h"
#include "platform/fx/paint_canvas.h"
#include "platform/fx/particle_system.h"
#include "platform/fx/renderer.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/ui/text_mesh.h"
#include "platform/ui/widget.h"

namespace engine {
namespace {

template <class T>
void addIf(unsigned kinds, unsigned kind, Component* c, std::vector<T*>& list) {
  // The static_cast relies on the bit: it is set only where a dynamic_cast to the matching class
  // succeeded for this dynamic type, so `kind` and T must be paired as in kindsOf().
  if (kinds & kind) list.push_back(static_cast<T*>(c));
}

}  // namespace

unsigned DrawnObjects::kindsOf(const Component& component) {
  const std::type_info* type = &typeid(component);
  if (const auto it = kinds_.find(type); it != kinds_.end()) return it->second;
  const Component* c = &component;
  unsigned kinds = 0;
  // The tests are independent, not a chain, because a type may be of several kinds; classes
  // derived from a kind pass too. A type that is both a Renderer and a Canvas gets 1 | 32 = 33.
  if (dynamic_cast<const Renderer*>(c)) kinds |= kRenderer;
  if (dynamic_cast<const PaintCanvas*>(c)) kinds |= kPaintCanvas;
  if (dynamic_cast<const TextMesh*>(c)) kinds |= kLabel;
  if (dynamic_cast<const ParticleSystem*>(c)) kinds |= kParticles;
  if (dynamic_cast<const BoneSpring*>(c)) kinds |= kSpring;
  if (dynamic_cast<const Canvas*>(c)) kinds |= kCanvas;
  if (dynamic_cast<const Button*>(c)) kinds |= kButton;
  if (dynamic_cast<const Image*>(c)) kinds |= kImage;
  if (dynamic_cast<const Slider*>(c)) kinds |= kSlider;
  if (dynamic_cast<const Text*>(c)) kinds |= kText;
  if (dynamic_cast<const Widget*>(c)) kinds |= kWidget;
  // A mask of 0 is stored as well, so types of no kind are not cast again either.
  kinds_.emplace(type, kinds);
  return kinds;
}

void DrawnObjects::collect(const World& world) {
  renderers.clear();
  paintCanvases.clear();
  labels.clear();
  particleSystems.clear();
  boneSprings.clear();
  canvases.clear();
  buttons.clear();
  for (const auto& scene : world.loadedScenes())
    for (GameObject* root : scene->roots())
      root->visitDepthFirst(false, [this](const GameObject& o) {
        for (const std::shared_ptr<Component>& c : o.components()) {
          const unsigned kinds = kindsOf(*c);
          // Image, slider, text and widget bits have no list here; they serve callers of
          // kindsOf().
          if (!kinds) continue;
          addIf(kinds, kRenderer, c.get(), renderers);
          addIf(kinds, kPaintCanvas, c.get(), paintCanvases);
          addIf(kinds, kLabel, c.get(), labels);
          addIf(kinds, kParticles, c.get(), particleSystems);
          addIf(kinds, kSpring, c.get(), boneSprings);
          addIf(kinds, kCanvas, c.get(), canvases);
          addIf(kinds, kButton, c.get(), buttons);
        }
        return true;
      });
}

}  // namespace engine
