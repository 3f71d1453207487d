#pragma once
// The components a window frame draws and animates, found in one walk of the world's active
// objects instead of a walk per kind. A component's kinds are worked out once per type met (a
// look-up by its type, not a cast to every kind for every component of every frame). Each list
// holds what World::findAll gives for its kind, in the same order: the loaded scenes in load
// order, each depth-first, the components of an object in their order. The widget drawer asks it
// for the kinds of the widgets' components too.
#include <typeinfo>
#include <unordered_map>
#include <vector>

namespace engine {

class BoneSpring;
class Button;
class Canvas;
class Component;
class PaintCanvas;
class ParticleSystem;
class Renderer;
class TextMesh;
class World;

class DrawnObjects {
 public:
  enum Kind : unsigned {
    kRenderer = 1u << 0,
    kPaintCanvas = 1u << 1,
    kLabel = 1u << 2,
    kParticles = 1u << 3,
    kSpring = 1u << 4,
    kCanvas = 1u << 5,
    kButton = 1u << 6,
    kImage = 1u << 7,
    kSlider = 1u << 8,
    kText = 1u << 9,
    kWidget = 1u << 10,
  };

  // Lists what the world holds now; pointers are valid until its objects change.
  void collect(const World& world);
  // The kinds (Kind bits) `component` is of.
  unsigned kindsOf(const Component& component);

  std::vector<Renderer*> renderers;
  std::vector<PaintCanvas*> paintCanvases;
  std::vector<TextMesh*> labels;
  std::vector<ParticleSystem*> particleSystems;
  std::vector<BoneSpring*> boneSprings;
  std::vector<Canvas*> canvases;
  std::vector<Button*> buttons;

 private:
  std::unordered_map<const std::type_info*, unsigned> kinds_;  // by the dynamic type: a bit per list
};

}  // namespace engine
