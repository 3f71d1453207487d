/*
 * Enters the widget components in the type registry, each under its own string name.
 */
#include "platform/ui/ui_types.h"

#include "platform/core/type_registry.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/ui/text_mesh.h"
#include "platform/ui/widget.h"

namespace engine {

void registerUiTypes(TypeRegistry& registry) {
  // The strings are separate from the C++ names, so renaming a class does not change the name it
  // is registered under.
  registry.addComponent<Canvas>("Canvas");
  registry.addComponent<Widget>("Widget");
  registry.addComponent<Text>("Text");
  registry.addComponent<Image>("Image");
  registry.addComponent<Button>("Button");
  registry.addComponent<Slider>("Slider");
  registry.addComponent<TextMesh>("TextMesh");
}

}  // namespace engine
