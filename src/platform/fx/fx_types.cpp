/*
 * Adds the effect types to the caller's registry, Material as an asset and the others as
 * components, each under the name that level files use for it.
 */
#include "platform/fx/fx_types.h"

#include "platform/core/type_registry.h"
#include "platform/data/field_codec.h"
#include "platform/fx/bone_spring.h"
#include "platform/fx/material.h"
#include "platform/fx/mesh_renderer.h"
#include "platform/fx/paint_canvas.h"
#include "platform/fx/paint_sphere.h"
#include "platform/fx/particle_system.h"
#include "platform/fx/self_destruct.h"
#include "platform/fx/sine_deformer.h"
#include "platform/fx/skinned_mesh_renderer.h"

namespace engine {

// The strings are independent of the class names: a class can be renamed without touching level
// files, but changing a string breaks those that name it.
void registerFxTypes(TypeRegistry& registry) {
  registry.addAsset<Material>("Material");
  registry.addComponent<MeshRenderer>("MeshRenderer");
  registry.addComponent<SkinnedMeshRenderer>("SkinnedMeshRenderer");
  registry.addComponent<ParticleSystem>("ParticleSystem");
  registry.addComponent<PaintSphere>("PaintSphere");
  registry.addComponent<PaintCanvas>("PaintCanvas");
  registry.addComponent<BoneSpring>("BoneSpring");
  registry.addComponent<SineDeformer>("SineDeformer");
  registry.addComponent<SelfDestruct>("SelfDestruct");
}

}  // namespace engine
