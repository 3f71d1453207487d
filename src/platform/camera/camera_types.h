#pragma once
// Registration of the camera types: Camera.
namespace engine {

class TypeRegistry;

void registerCameraTypes(TypeRegistry& registry);

}  // namespace engine
