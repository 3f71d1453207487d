// The effect types are registered under the names the level data uses, and their fields read
// from JSON with errors at the right place.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/world.h"
#include "platform/data/field_codec.h"
#include "platform/fx/fx_types.h"
#include "platform/fx/material.h"
#include "platform/fx/mesh_renderer.h"
#include "platform/fx/paint_canvas.h"
#include "platform/fx/particle_system.h"

namespace {

using namespace engine;

// Records errors with the JSON path they were reported at; resolves one asset.
class RecordingContext : public FieldContext {
 public:
  // In the order reported, each as "path: message", so a test can compare the place and the
  // wording in one string.
  std::vector<std::string> errors;
  // Handed back for whatever asset is asked for; null until a test sets it.
  std::shared_ptr<Asset> asset;

  void error(const std::string& message) override { errors.push_back(path() + ": " + message); }
  // Each segment is stored with its slash, so path() only has to join them: the key "mesh" gives
  // "/mesh".
  void pushKey(std::string_view key) override { path_.push_back("/" + std::string(key)); }
  void pushIndex(std::size_t index) override { path_.push_back("/" + std::to_string(index)); }
  void pop() override { path_.pop_back(); }
  GameObject* resolveObject(const std::string&, std::string_view) override { return nullptr; }
  TemplateRef resolvePrefab(const std::string&) override { return nullptr; }
  std::shared_ptr<Asset> resolveAsset(const std::string&, std::string_view) override { return asset; }

 private:
  std::string path() const {
    std::string p;
    for (const auto& s : path_) p += s;
    return p;
  }
  std::vector<std::string> path_;
};

// Reads every key of `fields` into `target` (passed as its registered base, as the loader does).
void readFields(const TypeInfo& info, void* target, const Json& fields, RecordingContext& ctx) {
  for (const auto& [key, value] : fields.items()) {
    const FieldInfo* f = info.field(key);
    // A failed ASSERT returns from this helper only: the remaining keys stay unread, but the
    // calling test carries on.
    ASSERT_NE(f, nullptr) << key;
    PathScope at(ctx, key);
    f->read(target, value, ctx);
  }
}

class FxTypes : public ::testing::Test {
 protected:
  // Runs before each test of the fixture, so the global registry may be given the same types
  // several times in one process.
  void SetUp() override { registerFxTypes(TypeRegistry::global()); }
  World world;
};

TEST_F(FxTypes, EveryTypeIsRegisteredByItsName) {
  // A fresh registry shows that this one call supplies every name, whatever the global registry
  // already holds.
  TypeRegistry registry;
  registerFxTypes(registry);
  EXPECT_NE(registry.findAsset("Material"), nullptr);
  for (const char* name : {"MeshRenderer", "SkinnedMeshRenderer", "ParticleSystem", "PaintSphere", "PaintCanvas",
                           "BoneSpring", "SineDeformer"})
    EXPECT_NE(registry.findComponent(name), nullptr) << name;
}

TEST_F(FxTypes, MaterialAndRendererFieldsReadFromJson) {
  const TypeRegistry& reg = TypeRegistry::global();
  RecordingContext ctx;
  auto material = std::static_pointer_cast<Material>(reg.findAsset("Material")->create());
  // The cast to Asset* matters because the pointer then passes through void*, which loses its
  // type; the reader can only turn it back into the type it had just before.
  readFields(*reg.findAsset("Material"), static_cast<Asset*>(material.get()), Json::parse(R"({"color": [0.1, 0.2, 0.3], "unlit": true})"), ctx);
  // Three numbers in the JSON leave alpha at 1.
  EXPECT_EQ(material->color(), (Color{0.1f, 0.2f, 0.3f, 1}));
  EXPECT_TRUE(material->unlit());

  ctx.asset = material;
  MeshRenderer r;
  readFields(*reg.findComponent("MeshRenderer"), static_cast<Component*>(&r),
             Json::parse(R"({"mesh": "cylinder", "material": {"asset": "materials/a.json"}, "size": [1, 2, 3]})"), ctx);
  // The streamed front() is evaluated only when the expectation fails, and then the list has an
  // entry.
  EXPECT_TRUE(ctx.errors.empty()) << ctx.errors.front();
  EXPECT_EQ(r.mesh(), MeshKind::Cylinder);
  EXPECT_EQ(r.sharedMaterial(), material);
  EXPECT_EQ(r.size(), (Vec3{1, 2, 3}));
}

TEST_F(FxTypes, BadFieldValuesAreReportedAtTheirPathAndLeaveTheDefault) {
  const TypeRegistry& reg = TypeRegistry::global();
  struct Case {
    const char* type;
    const char* json;
    const char* error;
  };
  const Case cases[] = {
      {"MeshRenderer", R"({"mesh": "cone"})", "/mesh: unknown value \"cone\""},
      {"PaintCanvas", R"({"resolution": 0})", "/resolution: texture size must be from 1 to 4096"},
      {"PaintCanvas", R"({"resolution": 100000})", "/resolution: texture size must be from 1 to 4096"},
      {"PaintCanvas", R"({"resolution": 12.5})", "/resolution: expected a whole number from 1 to 4096"},
      {"PaintCanvas", R"({"axis": "w"})", "/axis: unknown value \"w\""},
      {"ParticleSystem", R"({"startColor": [1, 0]})", "/startColor: expected [r, g, b] or [r, g, b, a]"},
  };
  for (const Case& c : cases) {
    RecordingContext ctx;
    // A new component for each case, so the defaults checked below cannot come from an earlier
    // row.
    std::shared_ptr<Component> target = reg.findComponent(c.type)->create();
    readFields(*reg.findComponent(c.type), target.get(), Json::parse(c.json), ctx);
    // Exactly one error is required, and stopping here on a mismatch keeps errors[0] from reading
    // an empty list.
    ASSERT_EQ(ctx.errors.size(), 1u) << c.json;
    EXPECT_EQ(ctx.errors[0], c.error);
    // The cast gives null for the other component types, so only the PaintCanvas rows check that a
    // rejected value left 256 and Auto in place.
    if (auto* canvas = dynamic_cast<PaintCanvas*>(target.get())) {
      EXPECT_EQ(canvas->resolution(), 256);
      EXPECT_EQ(canvas->axis(), CanvasAxis::Auto);
    }
  }
}

}  // namespace
