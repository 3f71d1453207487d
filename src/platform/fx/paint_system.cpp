/*
 * Holds handles to the enabled spheres and canvases and, at the end of the frame, stamps each
 * active sphere onto each active canvas. A stroke runs from the sphere's last recorded position to
 * its present one, so fast brushes leave no gaps. Spheres paint in list order, so later ones lie
 * on top.
 */
#include "platform/fx/paint_system.h"

#include <algorithm>

#include "platform/core/game_object.h"
#include "platform/fx/paint_canvas.h"
#include "platform/fx/paint_sphere.h"

namespace engine {

namespace {

template <class T>
void addOnce(std::vector<Handle<T>>& list, T& item) {
  // A duplicate entry would stamp twice in one pass and lay the paint on too thickly.
  for (const Handle<T>& h : list)
    if (h == &item) return;
  list.push_back(item.template handle<T>());
}

template <class T>
void removeItem(std::vector<Handle<T>>& list, T& item) {
  std::erase_if(list, [&](const Handle<T>& h) { return h.expired() || h == &item; });
}

}  // namespace

void PaintSystem::addSphere(PaintSphere& sphere) { addOnce(spheres_, sphere); }
void PaintSystem::removeSphere(PaintSphere& sphere) { removeItem(spheres_, sphere); }
void PaintSystem::addCanvas(PaintCanvas& canvas) { addOnce(canvases_, canvas); }
void PaintSystem::removeCanvas(PaintCanvas& canvas) { removeItem(canvases_, canvas); }

void PaintSystem::runStage(FrameStage stage, float dt) {
  (void)dt;
  if (stage == FrameStage::EndOfFrame) paint();
}

void PaintSystem::paint() {
  lastStamps_ = 0;
  // The loops below use get() without a null check, so dead handles must go first.
  std::erase_if(spheres_, [](const Handle<PaintSphere>& h) { return !h; });
  std::erase_if(canvases_, [](const Handle<PaintCanvas>& h) { return !h; });
  for (const Handle<PaintSphere>& hs : spheres_) {
    PaintSphere* sphere = hs.get();
    if (!sphere->isActiveAndEnabled()) continue;
    const Vec3 now = sphere->transform().position();
    const Vec3 from = sphere->hasLastStamp() ? sphere->lastStamp() : now;
    for (const Handle<PaintCanvas>& hc : canvases_) {
      PaintCanvas* canvas = hc.get();
      if (!canvas->isActiveAndEnabled()) continue;
      if (canvas->stamp(from, now, sphere->radius(), sphere->color(), sphere->opacity())) ++lastStamps_;
    }
    // Recorded even when no canvas was touched, so the next stroke starts from here.
    sphere->setLastStamp(now);
  }
}

}  // namespace engine
