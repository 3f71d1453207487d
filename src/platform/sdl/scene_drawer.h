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
#include "platform/sdl/draw_count.h"
#include "platform/sdl/gl_texture.h"
#include "platform/sdl/lit_mesh_painter.h"
#include "platform/sdl/point_painter.h"
#include "platform/sdl/quad_painter.h"
#include "platform/sdl/text_cache.h"

namespace engine {

class PaintCanvas;
class World;

class SceneDrawer {
 public:
  static constexpr Color kSky{0.55f, 0.75f, 0.93f, 1};  // the clear colour (no camera: all there is)
  static constexpr int kSkyBands = 32;                     // the sky gradient, in flat bands
  // The sky's colour at pixel row `row` (from the bottom) of a window `height` pixels high: the
  // theme's horizon at the bottom to its zenith at the top.
  static Color skyAt(int row, float height, const Theme& theme = {});
  static constexpr float kShadowMaxSize = 2.5f;          // world units: larger shapes are the ground and walls
  static constexpr float kShadowMinBox = 0.8f;           // boxes smaller than this cast none
  static constexpr float kShadowDistance = 60.0f;        // no shadows this far from the eye
  static constexpr float kRoundedMinSize = 0.7f;         // world units across: coins and handles stay plain
  static constexpr float kRoundedDistance = 40.0f;       // farther cylinders stay plain: the rims would be a pixel
  static constexpr int kLabelLineHeight = 64;            // pixels a 3D label's texture is made at
  static constexpr float kLabelPullHeights = 1.5f;       // label heights a label is drawn nearer the eye
  static constexpr float kLabelMaxPullShare = 0.5f;      // but never more than this share of its distance
  static constexpr float kLabelMaxScreenShare = 0.06f;   // of the viewport's height: no label is drawn taller
  static constexpr float kLabelFadeStart = 7.0f;         // world units from the eye: nearer labels fade
  static constexpr float kLabelFadeEnd = 3.5f;           // and are gone this near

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

  bool init(std::string& error);
  // Advances the window-only effects by `dt` seconds of game time: particles and bone springs.
  void simulate(World& world, float dt);
  // Clears the viewport (`viewport` pixels) and draws the world into it.
  void draw(World& world, Vec2 viewport);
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
  struct MeshDraw {
    MeshKind kind;
    Vec3 position;
    Quat rotation;
    Vec3 scale;
    Color color;
    bool unlit;
    float distance;  // from the eye
    float rim;
    bool rounded;  // a cylinder near and large enough that its rounded rims show
  };
  struct CanvasTexture {
    Handle<PaintCanvas> canvas;
    std::uint64_t version = 0;
    GlTexture texture;
  };
  void collectMeshes(World& world, Vec3 eye, std::vector<MeshDraw>& opaque, std::vector<MeshDraw>& blended);
  void drawSky(Vec2 viewport);
  void drawShadows(const std::vector<MeshDraw>& opaque);
  void drawCanvases(World& world, const Mat4& viewProjection);
  void drawLabels(World& world, const Mat4& viewProjection, Vec3 eye, Quat cameraRotation);
  void countDraws();
  bool inView(Vec3 centre, float radius) const;
  static float radiusOf(Vec3 scale);
  void drawParticles(World& world, const Mat4& view, const Mat4& projection, float pixelsPerUnit);

  TextCache& text_;
  LitMeshPainter meshes_;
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
