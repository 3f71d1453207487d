#pragma once
// Registration of the effect types: the Material asset, the renderers, particle systems, paint
// spheres and canvases, bone springs and sine deformers.
namespace engine {

class TypeRegistry;

void registerFxTypes(TypeRegistry& registry);

}  // namespace engine
