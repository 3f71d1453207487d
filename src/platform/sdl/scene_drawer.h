#pragma once
// Draws the world as the main camera sees it: every active renderer as a lit shape in its
// material's colour, the paint layers of the paint canvases (re-uploaded when their version
// changes), the 3D text labels facing the camera and the particles. Reads the world only; the
// cosmetic simulations (particles, bone springs) are advanced separately by simulate().
#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/handle.h"
#include "platform/fx/theme.h"
#include "platform/math/color.h"
#include "platform/math/vec3.h"
#include "platform/sdl/backdrop.h"
#include "platform/sdl/draw_count.h"
#include "platform/sdl/drawn_objects.h"
#include "platform/sdl/gl_texture.h"
#include "platform/sdl/lit_mesh_painter.h"
#include "platform/sdl/model_library.h"
#include "platform/sdl/scenery.h"
#include "platform/sdl/point_painter.h"
#include "platform/sdl/quad_painter.h"
#include "platform/sdl/text_cache.h"

namespace engine {

class Camera;
class PaintCanvas;
class World;

class SceneDrawer {
 public:
  static constexpr Color kSky{0.55f, 0.75f, 0.93f, 1};  // the clear colour (no camera: all there is)
  static constexpr float kShadowMaxSize = 2.5f;          // world units: larger shapes are the ground and walls
  static constexpr float kShadowMinBox = 0.8f;           // boxes smaller than this cast none
  static constexpr float kShadowDistance = 60.0f;        // no shadows this far from the eye
  static constexpr float kRoundedMinSize = 0.7f;         // world units across: coins and handles stay plain
  static constexpr float kRoundedDistance = 40.0f;       // farther cylinders stay plain: the rims would be a pixel
  static constexpr float kSmallSphereShare = 0.03f;      // spheres narrower than this share of their distance
                                                         // (under 25 pixels of a 960 high window: far pickups,
                                                         // drops) get the sphere of fewer triangles; rim-lit never
  static constexpr int kLabelLineHeight = 64;            // pixels a 3D label's texture is made at
  static constexpr float kLabelPullHeights = 1.5f;       // label heights a label is drawn nearer the eye
  static constexpr float kLabelMaxPullShare = 0.5f;      // but never more than this share of its distance
  static constexpr float kLabelMaxScreenShare = 0.06f;   // of the viewport's height: no label is drawn taller
  static constexpr float kLabelFadeStart = 7.0f;         // world units from the eye: nearer labels fade
  static constexpr float kLabelFadeEnd = 3.5f;           // and are gone this near

  // Portrait screens up to this wide (9:16) see the camera's own field of view; narrower ones
  // (9:21 phones) see as wide a strip as 9:16 does, taller.
  static constexpr float kFramedAspect = 9.0f / 16.0f;
  // Where the window draws a camera from: its drawn offset and tilt when it has them, and its
  // field of view widened for narrow screens.
  struct DrawnView {
    Vec3 eye;
    Quat rotation;
    float fieldOfView;  // vertical, degrees
  };
  static DrawnView drawnView(const Camera& camera, Vec2 viewport);

  struct Stats {
    bool camera = false;  // a main camera was found
    int meshes = 0;  // active shapes, drawn or left out as outside the view
    int culled = 0;  // shapes left out as outside the view
    int triangles = 0;  // all the world's draws drew, particles as none
    DrawCount draws;
    int canvases = 0;
    int canvasUploads = 0;
    int labels = 0;
    int particles = 0;
  };

  // `text` is shared with the widget drawer and outlives this drawer.
  explicit SceneDrawer(TextCache& text) : text_(text) {}

  // Makes the GL objects and loads the models of `modelFolder` (assets/models when empty); a model
  // that cannot be read is named in modelWarning() and its shape is drawn instead.
  bool init(std::string& error, const std::string& modelFolder = {});
  const std::string& modelWarning() const { return modelWarning_; }
  // The models loaded, by name.
  const ModelLibrary& models() const { return library_; }
  // The stride of the running figure's legs: degrees either way, and units run per stride.
  static constexpr float kStrideDegrees = 34.0f;
  static constexpr float kStrideLength = 1.7f;
  // Advances the window-only effects by `dt` seconds of game time: particles and bone springs.
  void simulate(World& world, float dt);
  // The same for what `objects` lists, collected from the world after its last step.
  void simulate(const DrawnObjects& objects, float dt);
  // Clears the viewport (`viewport` pixels) and draws the world into it.
  void draw(World& world, Vec2 viewport);
  // The same with what `objects` lists of `world`, collected after its last change.
  void draw(World& world, Vec2 viewport, const DrawnObjects& objects);
  const Stats& stats() const { return stats_; }
  // The look of the level drawn: sky, fog, ambient light and surface colours (Theme{} until set).
  void setTheme(const Theme& theme);
  const Theme& theme() const { return theme_; }
  // What the frame affords: the soft shadows, the rim light, the labels.
  void setQuality(bool shadows, bool rim, bool labels = true) {
    shadows_ = shadows;
    rim_ = rim;
    labels_ = labels;
  }

 private:
  // A model's parts as uploaded to the mesh painter.
  struct DrawnPart {
    std::size_t mesh;
    Vec3 pivot;
    float swing;
  };
  struct DrawnModel {
    std::vector<DrawnPart> parts;
    Vec3 extent;
  };
  struct MeshDraw {
    const DrawnModel* model;  // drawn in place of the shape when set
    MeshKind kind;
    Vec3 position;
    Quat rotation;
    Vec3 scale;
    Color color;
    bool unlit;
    float distance;  // from the eye
    float rim;
    bool rounded;  // a cylinder near and large enough that its rounded rims show
    bool small = false;  // a sphere small on screen: drawn in fewer triangles
  };
  struct CanvasTexture {
    Handle<PaintCanvas> canvas;
    std::uint64_t version = 0;
    GlTexture texture;
  };
  void collectMeshes(World& world, const DrawnObjects& objects, Vec3 eye, std::vector<MeshDraw>& opaque, std::vector<MeshDraw>& blended);
  void queue(const MeshDraw& d);
  void drawScenery();
  void drawShadows(const std::vector<MeshDraw>& opaque);
  void drawCanvases(const DrawnObjects& objects, const Mat4& viewProjection);
  void drawLabels(const DrawnObjects& objects, const Mat4& viewProjection, Vec3 eye, Quat cameraRotation);
  void countDraws();
  bool inView(Vec3 centre, float radius) const;
  static float radiusOf(Vec3 scale);
  static float radiusOf(const MeshDraw& d);
  void drawParticles(const DrawnObjects& objects, const Mat4& view, const Mat4& projection, float pixelsPerUnit);

  TextCache& text_;
  DrawnObjects own_;  // for the forms that are given the world alone
  LitMeshPainter meshes_;
  std::size_t shadowDisc_ = 0;  // the painter's flat disc
  ModelLibrary library_;
  std::unordered_map<std::string, DrawnModel> models_;
  std::array<const DrawnModel*, 2> scenery_{};  // by Scenery::Prop
  std::vector<Scenery::Placed> props_;
  std::vector<Backdrop::Rows> backdrop_;  // this frame's sky and ground
  std::string modelWarning_;
  QuadPainter quads_;
  PointPainter points_;
  std::unordered_map<const PaintCanvas*, CanvasTexture> canvasTextures_;
  Theme theme_{};
  LitMeshPainter::Light light_{};
  std::array<std::array<float, 4>, 6> planes_{};  // of this frame's view volume
  Vec3 eye_{};
  bool shadows_ = true;
  bool rim_ = true;
  bool labels_ = true;
  Stats stats_{};
};

}  // namespace engine
