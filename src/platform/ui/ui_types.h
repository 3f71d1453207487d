#pragma once
// Registration of the widget types: Canvas, Widget, Text, Image, Button, Slider and TextMesh.
namespace engine {

class TypeRegistry;

void registerUiTypes(TypeRegistry& registry);

}  // namespace engine
