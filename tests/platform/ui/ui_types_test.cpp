// The widget types are registered under the names the level data uses and read their fields.
#include <gtest/gtest.h>

#include <memory>

#include "platform/anim/recording_field_context.h"
#include "platform/core/world.h"
#include "platform/fx/material.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/ui/text_mesh.h"
#include "platform/ui/ui_types.h"
#include "platform/ui/widget.h"

namespace {

using namespace engine;
using sd_test::RecordingFieldContext;

// Registers the UI component types, fills components from JSON through their registered field
// lists, and checks the results through the getters. `read` joins the two sides: it adds a
// component, looks its type up by name and passes both to the recording context. Problems collect
// in `ctx.errors` instead of stopping the read, so a test checks that list along with the values.
class UiTypes : public ::testing::Test {
 protected:
  // This runs before each test on the same process-wide registry, so registering the types again
  // has to be harmless.
  void SetUp() override { registerUiTypes(TypeRegistry::global()); }

  // `T` and `type` must name the same component, since nothing here compares them. The lookup
  // result is dereferenced at once, so the name has to be registered first, which `SetUp` does.
  template <class T>
  T* read(GameObject* o, const char* type, const char* json) {
    T* c = o->addComponent<T>();
    ctx.readFields(*TypeRegistry::global().findComponent(type), static_cast<Component*>(c), Json::parse(json));
    return c;
  }

  World world;
  RecordingFieldContext ctx;
};

TEST_F(UiTypes, EveryTypeIsRegisteredByItsName) {
  // A fresh registry, because the global one was already filled by `SetUp`.
  TypeRegistry registry;
  registerUiTypes(registry);
  for (const char* name : {"Canvas", "Widget", "Text", "Image", "Button", "Slider", "TextMesh"})
    EXPECT_NE(registry.findComponent(name), nullptr) << name;
}

TEST_F(UiTypes, FieldsReadFromJson) {
  auto grey = std::make_shared<Material>();
  // The context hands this material out for the image's asset reference, so the check below can
  // compare pointers.
  ctx.asset = grey;
  GameObject* o = world.createObject("o");
  o->setActive(false);  // fields are read before the components wake, as a scene load does
  auto* widget = read<Widget>(o, "Widget", R"({"size": [300, 120]})");
  auto* text = read<Text>(o, "Text", R"({"text": "LEVEL 1", "fontSize": 64, "color": [1, 1, 1], "alignment": "UpperLeft"})");
  auto* image = read<Image>(o, "Image", R"({"color": [1, 0, 0, 0.5], "fillAmount": 0.25, "material": {"asset": "materials/grey.json"}, "raycastTarget": false})");
  auto* slider = read<Slider>(o, "Slider", R"({"value": 5, "minValue": 0, "maxValue": 1, "wholeNumbers": true, "interactable": false})");
  auto* label = read<TextMesh>(o, "TextMesh", R"({"text": "+5$", "fontSize": 0.5, "color": [0, 1, 0]})");
  auto* canvas = read<Canvas>(world.createObject("c"), "Canvas", R"({"sortingOrder": 3})");
  // The message is built only when the assertion fails, so `front()` is not called on an empty
  // list.
  ASSERT_TRUE(ctx.errors.empty()) << ctx.errors.front();
  // Waking comes after all the fields are read, so the slider clamps its 5 against the maximum of
  // 1 from the JSON, whatever the order of the fields.
  o->setActive(true);

  EXPECT_EQ(widget->size(), (Vec2{300, 120}));
  EXPECT_EQ(text->text(), "LEVEL 1");
  EXPECT_EQ(text->fontSize(), 64);
  EXPECT_EQ(text->color(), Color::white());
  EXPECT_EQ(text->alignment(), TextAlignment::UpperLeft);
  EXPECT_EQ(image->color(), (Color{1, 0, 0, 0.5f}));
  EXPECT_EQ(image->fillAmount(), 0.25f);
  EXPECT_EQ(image->material(), grey);
  EXPECT_FALSE(image->raycastTarget());
  EXPECT_EQ(slider->value(), 1);  // brought into range when it wakes
  EXPECT_TRUE(slider->wholeNumbers());
  EXPECT_FALSE(slider->interactable());
  EXPECT_EQ(label->text(), "+5$");
  // Three colour numbers leave alpha at 1; the image's four numbers above set it to 0.5.
  EXPECT_EQ(label->color(), (Color{0, 1, 0, 1}));
  EXPECT_EQ(canvas->sortingOrder(), 3);
}

TEST_F(UiTypes, BadFieldValuesAreReportedAtTheirPlace) {
  GameObject* o = world.createObject("o");
  read<Widget>(o, "Widget", R"({"size": [300]})");
  read<Text>(o, "Text", R"({"alignment": "Middle"})");
  // Errors from both reads pile up in one list in reading order, each starting with the path of
  // the field in its JSON.
  EXPECT_EQ(ctx.errors, (std::vector<std::string>{"/size: expected [x, y]", "/alignment: unknown value \"Middle\""}));
}

TEST_F(UiTypes, FillAmountStaysWithinZeroAndOneAndANullMaterialIsTheDefaultLook) {
  // The image belongs to no object or world here, so these setters have to work without an owner.
  Image image;
  image.setFillAmount(1.5f);
  EXPECT_EQ(image.fillAmount(), 1);
  image.setFillAmount(-0.5f);
  EXPECT_EQ(image.fillAmount(), 0);
  // A real material goes in first, so that the null afterwards shows a reset and not just the
  // initial state.
  image.setMaterial(std::make_shared<Material>());
  image.setMaterial(nullptr);
  EXPECT_EQ(image.material(), nullptr);
}

}  // namespace
