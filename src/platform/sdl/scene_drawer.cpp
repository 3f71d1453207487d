#include "platform/sdl/scene_drawer.h"

#include "platform/sdl/gl_state.h"

#include <algorithm>
#include <cmath>

#include <GLES3/gl3.h>

#include "platform/camera/camera.h"
#include "platform/camera/camera_system.h"
#include "platform/core/world.h"
#include "platform/data/asset_root.h"
#include "platform/fx/bone_spring.h"
#include "platform/fx/paint_canvas.h"
#include "platform/fx/particle_system.h"
#include "platform/fx/renderer.h"
#include "platform/fx/screen_feedback.h"
#include "platform/fx/sine_deformer.h"
#include "platform/fx/skinned_mesh_renderer.h"
#include "platform/math/mathf.h"
#include "platform/ui/text_mesh.h"

namespace engine {
namespace {

// Keeps every channel within 0 to 1, so the alpha tests in collectMeshes and the fading of
// particles start from a known range.
Color clamped(Color c) {
  auto f = [](float v) { return std::clamp(v, 0.0f, 1.0f); };
  return {f(c.r), f(c.g), f(c.b), f(c.a)};
}

float component(Vec3 v, int axis) { return axis == 0 ? v.x : (axis == 1 ? v.y : v.z); }
Vec3 unitAxis(int axis) { return axis == 0 ? Vec3::right() : (axis == 1 ? Vec3::up() : Vec3::forward()); }

// The face normal of a canvas box, as PaintCanvas chooses it: the asked axis, or the thinnest
// side in world units (ties: x, then z, then y).
int canvasNormalAxis(const PaintCanvas& canvas) {
  switch (canvas.axis()) {
    case CanvasAxis::X: return 0;
    case CanvasAxis::Y: return 1;
    case CanvasAxis::Z: return 2;
    case CanvasAxis::Auto: break;
  }
  const Vec3 world = scaled(canvas.size(), canvas.transform().lossyScale());
  // The strict comparison makes the first axis tried win a tie, which is what gives the order x,
  // z, y. A canvas of 4 x 3 x 0.2 ends up with z.
  int best = 0;
  for (int axis : {2, 1})
    if (std::fabs(component(world, axis)) < std::fabs(component(world, best))) best = axis;
  return best;
}

// The six planes of the view volume, (a, b, c, d) with a x + b y + c z + d >= 0 inside and
// (a, b, c) of unit length, from the rows of the view-projection.
std::array<std::array<float, 4>, 6> viewPlanes(const Mat4& m) {
  std::array<std::array<float, 4>, 6> planes{};
  for (int i = 0; i < 6; ++i) {
    const int row = i / 2;
    const float sign = i % 2 == 0 ? 1.0f : -1.0f;
    float len = 0;
    for (int c = 0; c < 4; ++c) planes[i][c] = m.at(3, c) + sign * m.at(row, c);
    len = std::sqrt(planes[i][0] * planes[i][0] + planes[i][1] * planes[i][1] + planes[i][2] * planes[i][2]);
    if (len > 0)
      for (float& v : planes[i]) v /= len;
  }
  return planes;
}

// Hands what is queued to a software rasteriser's threads while the rest is queued. A browser
// sends the frame's calls off itself, and each flush costs the page's main thread a message to its
// GPU process.
void sendOff() {
#ifndef __EMSCRIPTEN__
  glFlush();
#endif
}

}  // namespace

bool SceneDrawer::inView(Vec3 centre, float radius) const {
  if (distance(centre, eye_) - radius > light_.fogEnd) return false;  // all fog: the horizon's colour
  for (const auto& p : planes_)
    if (p[0] * centre.x + p[1] * centre.y + p[2] * centre.z + p[3] < -radius) return false;
  return true;
}

// A shape's bounding sphere: half the diagonal of its scaled unit box.
float SceneDrawer::radiusOf(Vec3 scale) { return 0.5f * std::sqrt(scale.x * scale.x + scale.y * scale.y + scale.z * scale.z); }
// A model's: half the diagonal of the box its vertices fill, scaled the same.
float SceneDrawer::radiusOf(const MeshDraw& d) {
  return d.model ? scaled(d.model->extent, d.scale).length() : radiusOf(d.scale);
}

// Queues a shape, or its model part by part: a swinging part turns about its pivot (in the
// object's own units, so a stretched figure's legs swing as rigid legs) by the stride's angle,
// which follows the distance run.
void SceneDrawer::queue(const MeshDraw& d) {
  if (!d.model) return meshes_.add(d.kind, d.position, d.rotation, d.scale, d.color, d.unlit, d.rim, d.rounded, d.small);
  const Mat4 placed = Mat4::trs(d.position, d.rotation, d.scale);
  const float stride = std::sin(d.position.z * 2 * kPi / kStrideLength) * kStrideDegrees;
  for (const DrawnPart& part : d.model->parts) {
    if (part.swing == 0) {
      meshes_.addPlaced(part.mesh, placed, d.color, d.unlit, d.rim);
      continue;
    }
    const Vec3 pivot = scaled(part.pivot, d.scale);
    const Mat4 swung = Mat4::trs(d.position, d.rotation, Vec3::one()) *
                       Mat4::trs(pivot, Quat::angleAxis(stride * part.swing, Vec3::right()), Vec3::one()) *
                       Mat4::trs(pivot * -1.0f, Quat::identity(), d.scale);
    meshes_.addPlaced(part.mesh, swung, d.color, d.unlit, d.rim);
  }
}

// The props of the land around the track, up to three quarters of the fog's reach ahead.
void SceneDrawer::drawScenery() {
  Scenery::place(eye_, light_.fogEnd * Scenery::kReachShare, props_);
  for (const Scenery::Placed& p : props_) {
    const DrawnModel* model = scenery_[static_cast<std::size_t>(p.prop)];
    if (!model) continue;
    const MeshDraw d{model, MeshKind::None, p.position, Quat::aboutY(p.yaw), Vec3::one() * p.scale, Color::white(),
                     false, 0, 0, false};
    if (inView(p.position, radiusOf(d))) queue(d);
  }
  meshes_.flush();
}

SceneDrawer::DrawnView SceneDrawer::drawnView(const Camera& camera, Vec2 viewport) {
  DrawnView v{camera.transform().position(), camera.transform().rotation(), camera.fieldOfView()};
  const GameObject* target = camera.follow();
  if (target && camera.drawnOffset() != Vec3{}) {
    // Along the track with the followed object, across it held on the middle: the view frames
    // the track, not where the runner steers.
    const Vec3 at = target->transform().position();
    v.eye = Vec3{0, at.y, at.z} + camera.drawnOffset();
    v.rotation = Quat::fromEuler(camera.drawnTilt(), 0, 0);
  }
  // Narrower than the widest screen framed for: the same width seen, the height grows.
  const float aspect = viewport.x / std::max(viewport.y, 1.0f);
  if (aspect > 0 && aspect < kFramedAspect)
    v.fieldOfView = 2 * std::atan(std::tan(v.fieldOfView * 0.5f * kDegToRad) * kFramedAspect / aspect) / kDegToRad;
  return v;
}

void SceneDrawer::setTheme(const Theme& theme) {
  theme_ = theme;
  light_.fog = theme.horizon;
  light_.ambient = theme.ambient;
  light_.fogStart = theme.fogStart;
  light_.fogEnd = theme.fogEnd;
}

// Soft round shadows on the ground under the round and small shapes (the player, pickups,
// bottles, obstacles): two dark, see-through discs just above the shape's lowest point, all of
// them in one instanced draw of the flat disc.
void SceneDrawer::drawShadows(const std::vector<MeshDraw>& opaque) {
  for (const MeshDraw& d : opaque) {
    if (d.unlit || d.kind == MeshKind::Plane) continue;
    const float across = std::max(std::fabs(d.scale.x), std::fabs(d.scale.z));
    const float tall = std::fabs(d.scale.y);
    if (across > kShadowMaxSize || across < 0.05f || tall > kShadowMaxSize * 2 || d.distance > kShadowDistance) continue;
    if (d.kind == MeshKind::Box && across < kShadowMinBox) continue;  // tiles and coins: too many, too flat
    const Vec3 at{d.position.x + 0.12f * tall, d.position.y - tall * 0.5f + 0.02f, d.position.z + 0.08f * tall};
    if (!inView(at, across * 0.7f)) continue;
    // Flat discs where the tops of the thin cylinders they once were lay.
    meshes_.addPlaced(shadowDisc_, Mat4::trs(at + Vec3{0, 0.005f, 0}, Quat::identity(), {across * 1.35f, 1, across * 1.35f}),
                      {0, 0, 0, 0.12f}, true);
    meshes_.addPlaced(shadowDisc_, Mat4::trs(at + Vec3{0, 0.006f, 0}, Quat::identity(), {across * 0.95f, 1, across * 0.95f}),
                      {0, 0, 0, 0.16f}, true);
  }
  meshes_.flush();
}

bool SceneDrawer::init(std::string& error, const std::string& modelFolder) {
  if (!meshes_.init(error) || !quads_.init(error) || !points_.init(error)) return false;
  shadowDisc_ = meshes_.addMesh(PrimitiveMesh::disc());
  library_.loadFolder(modelFolder.empty() ? assetRoot() + "/models" : modelFolder, modelWarning_);
  for (const auto& [name, model] : library_.models()) {
    DrawnModel& drawn = models_[name];
    drawn.extent = model.extent;
    for (const ModelPart& part : model.parts) drawn.parts.push_back({meshes_.addMesh(part.triangles), part.pivot, part.swing});
  }
  const char* names[] = {"tree", "bush"};
  for (std::size_t i = 0; i < scenery_.size(); ++i)
    if (const auto it = models_.find(names[i]); it != models_.end()) scenery_[i] = &it->second;
  return true;
}

void SceneDrawer::simulate(World& world, float dt) {
  own_.collect(world);
  simulate(own_, dt);
}

void SceneDrawer::simulate(const DrawnObjects& objects, float dt) {
  for (ParticleSystem* p : objects.particleSystems)
    if (p->isActiveAndEnabled()) p->simulate(dt);
  for (BoneSpring* b : objects.boneSprings)
    if (b->isActiveAndEnabled()) b->simulate(dt);
}

void SceneDrawer::draw(World& world, Vec2 viewport) {
  own_.collect(world);
  draw(world, viewport, own_);
}

void SceneDrawer::draw(World& world, Vec2 viewport, const DrawnObjects& objects) {
  stats_ = {};
  meshes_.resetCount();
  quads_.resetCount();
  points_.resetCount();
  GlState::viewport(0, 0, static_cast<GLsizei>(viewport.x), static_cast<GLsizei>(viewport.y));
  glClearColor(kSky.r, kSky.g, kSky.b, kSky.a);
  GlState::depthMask(true);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  // Textures of canvases that are gone go with them.
  std::erase_if(canvasTextures_, [](const auto& item) { return item.second.canvas.get() != item.first; });

  CameraSystem* cameras = world.findSystem<CameraSystem>();
  Camera* camera = cameras ? cameras->mainCamera() : nullptr;
  if (!camera || viewport.x <= 0 || viewport.y <= 0) return countDraws();
  stats_.camera = true;

  // A knock shakes the drawn camera only; the game's camera stays where it is.
  const ScreenFeedback* feedback = world.findSystem<ScreenFeedback>();
  const DrawnView drawn = drawnView(*camera, viewport);
  const Vec3 eye = drawn.eye + (feedback ? feedback->shakeAt(world.time()) : Vec3{});
  const Quat rotation = drawn.rotation;
  const Mat4 view = Mat4::view(eye, rotation);
  const Mat4 projection = Mat4::perspective(drawn.fieldOfView, viewport.x / viewport.y, camera->nearPlane(), camera->farPlane());
  const Mat4 viewProjection = projection * view;
  planes_ = viewPlanes(viewProjection);
  eye_ = eye;

  std::vector<MeshDraw> opaque, blended;
  collectMeshes(world, objects, eye, opaque, blended);

  // Behind everything, every pixel once; sent off at once, so a software rasteriser's threads
  // fill it while the world is still being queued.
  GlState::enable(GL_DEPTH_TEST, false);
  GlState::enable(GL_BLEND, false);
  GlState::depthMask(false);
  Backdrop::rows(viewport, eye_, rotation, drawn.fieldOfView, theme_, light_, backdrop_);
  Backdrop::draw(quads_, viewport, backdrop_);
  sendOff();

  GlState::depthMask(true);
  GlState::enable(GL_DEPTH_TEST, true);
  glDepthFunc(GL_LEQUAL);
  GlState::enable(GL_CULL_FACE, false);
  // Near to far, so the software rasteriser's depth test throws away most of what lies behind.
  std::sort(opaque.begin(), opaque.end(), [](const MeshDraw& a, const MeshDraw& b) { return a.distance < b.distance; });
  meshes_.begin(viewProjection, eye, light_);
  // What lies wholly outside the view is left out (its shadow is judged on its own).
  for (const MeshDraw& d : opaque)
    if (inView(d.position, radiusOf(d))) queue(d);
    else ++stats_.culled;
  meshes_.flush();
  drawScenery();
  sendOff();  // the rasterising threads fill the opaque world while the rest is queued
  GlState::depthMask(false);

  GlState::enable(GL_BLEND, true);
  GlState::blendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  drawCanvases(objects, viewProjection);
  if (shadows_) drawShadows(opaque);
  // Far to near, one at a time: each blends over what lies behind it.
  std::sort(blended.begin(), blended.end(), [](const MeshDraw& a, const MeshDraw& b) { return a.distance > b.distance; });
  for (const MeshDraw& d : blended)
    if (inView(d.position, radiusOf(d))) queue(d);
    else ++stats_.culled;
  meshes_.flushEach();
  if (labels_) drawLabels(objects, viewProjection, eye, rotation);
  const float pixelsPerUnit = viewport.y / (2 * std::tan(drawn.fieldOfView * 0.5f * kDegToRad));
  drawParticles(objects, view, projection, pixelsPerUnit);

  stats_.meshes = static_cast<int>(opaque.size() + blended.size());
  countDraws();
  GlState::depthMask(true);
  GlState::enable(GL_BLEND, false);
  GlState::enable(GL_DEPTH_TEST, false);
  sendOff();  // the world goes to the rasteriser while the overlays are queued
}

void SceneDrawer::collectMeshes(World& world, const DrawnObjects& objects, Vec3 eye, std::vector<MeshDraw>& opaque, std::vector<MeshDraw>& blended) {
  const double time = world.time();
  for (Renderer* r : objects.renderers) {
    if (!r->isActiveAndEnabled() || r->mesh() == MeshKind::None) continue;
    const Transform& t = r->transform();
    const std::shared_ptr<Material>& material = r->drawnMaterial();
    const auto model = r->model().empty() ? models_.end() : models_.find(r->model());
    MeshDraw d{model == models_.end() ? nullptr : &model->second, r->mesh(), t.position(), t.rotation(), scaled(r->size(), t.lossyScale()),
               material ? material->color() : Color::white(), material && material->unlit(), 0,
               material ? material->rim() : 0.0f, false};
    if (dynamic_cast<SkinnedMeshRenderer*>(r))
      if (const BoneSpring* spring = r->gameObject().getComponentInParent<BoneSpring>()) d.position += spring->bend();
    if (const SineDeformer* wobble = r->gameObject().getComponent<SineDeformer>()) {
      const float w = wobble->wobbleAt(time);
      d.scale.y *= 1 + w;
      d.scale.x *= 1 - w * 0.5f;
    }
    if (const Color* themed = material ? theme_.surfaceColour(material->path()) : nullptr)
      d.color = {themed->r, themed->g, themed->b, d.color.a};  // the level's theme paints its surfaces
    d.color = clamped(d.color);
    if (!rim_) d.rim = 0;
    if (d.color.a <= 0) continue;
    d.distance = distance(d.position, eye);
    d.small = d.kind == MeshKind::Sphere && d.rim == 0 &&
              std::max({std::fabs(d.scale.x), std::fabs(d.scale.y), std::fabs(d.scale.z)}) < kSmallSphereShare * d.distance;
    d.rounded = !d.model && d.kind == MeshKind::Cylinder && d.distance < kRoundedDistance &&
                std::max(std::fabs(d.scale.x), std::fabs(d.scale.z)) >= kRoundedMinSize;
    (d.color.a < 0.999f ? blended : opaque).push_back(d);
  }
}

void SceneDrawer::drawCanvases(const DrawnObjects& objects, const Mat4& viewProjection) {
  quads_.begin(viewProjection);
  quads_.setCrisp(true);  // painted bands keep sharp edges however far the layer is magnified
  // Drawn onto the face of the wall below them without fighting it for depth.
  GlState::enable(GL_POLYGON_OFFSET_FILL, true);
  glPolygonOffset(-1, -4);
  for (PaintCanvas* canvas : objects.paintCanvases) {
    if (!canvas->isActiveAndEnabled() || canvas->pixels().empty()) continue;
    CanvasTexture& entry = canvasTextures_[canvas];
    if (entry.canvas.get() != canvas || !entry.texture.valid() || entry.version != canvas->version()) {
      entry.canvas = canvas->handle<PaintCanvas>();
      const int side = canvas->resolution();
      if (canvas->pixels().size() < static_cast<std::size_t>(side) * static_cast<std::size_t>(side) * 4) continue;
      entry.texture.upload(side, side, canvas->pixels().data(), side * 4);
      entry.version = canvas->version();
      ++stats_.canvasUploads;
    }
    const int n = canvasNormalAxis(*canvas);
    const int u = n == 0 ? 2 : 0;
    const int v = n == 1 ? 2 : 1;
    const Vec3 size = canvas->size();
    const Vec3 eu = unitAxis(u) * component(size, u);
    const Vec3 ev = unitAxis(v) * component(size, v);
    const Transform& t = canvas->transform();
    for (float side : {0.5f, -0.5f}) {
      const Vec3 face = canvas->center() + unitAxis(n) * (component(size, n) * side);
      QuadPainter::Quad q;
      const Vec2 uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
      for (std::size_t i = 0; i < 4; ++i) {
        q.corners[i] = t.transformPoint(face + eu * (uv[i].x - 0.5f) + ev * (uv[i].y - 0.5f));
        q.uv[i] = uv[i];
      }
      quads_.draw(q, Color::white(), &entry.texture);
    }
    ++stats_.canvases;
  }
  quads_.end();
  GlState::enable(GL_POLYGON_OFFSET_FILL, false);
}

void SceneDrawer::drawLabels(const DrawnObjects& objects, const Mat4& viewProjection, Vec3 eye, Quat cameraRotation) {
  const Vec3 right = cameraRotation * Vec3::right();
  const Vec3 up = cameraRotation * Vec3::up();
  struct Placed {
    QuadPainter::Quad quad;
    const TextureRegion* text;
    Color color;
    bool yields;
    float distance;
    float minX, minY, maxX, maxY;  // on screen, in clip units
  };
  std::vector<Placed> placed;
  for (TextMesh* label : objects.labels) {
    if (!label->isActiveAndEnabled() || label->text().empty()) continue;
    const TextureRegion* texture = text_.get(label->text(), kLabelLineHeight, 0, TextCache::Align::Center);
    if (!texture) continue;
    const Transform& t = label->transform();
    const float unitsPerPixel = label->fontSize() * std::fabs(t.lossyScale().y) / kLabelLineHeight;
    float halfW = static_cast<float>(texture->width) * unitsPerPixel * 0.5f;
    float halfH = static_cast<float>(texture->height) * unitsPerPixel * 0.5f;
    // A label faces the camera, so it leans into the shape it is written on (a gate's face, the
    // floor under a multiplier): drawn nearer the eye by a few of its own heights and shrunk to
    // the same size on screen, it stays whole in front of its own geometry.
    Vec3 c = t.position();
    const Vec3 toEye = eye - c;
    const float away = toEye.length();
    if (away > 1e-4f) {
      const float pull = std::min(kLabelPullHeights * 2 * halfH, away * kLabelMaxPullShare);
      const float shrink = (away - pull) / away;
      c += toEye * (pull / away);
      halfW *= shrink;
      halfH *= shrink;
    }
    // Passing the camera, a label fades out instead of filling the screen.
    const float fade = std::clamp((away - kLabelFadeEnd) / (kLabelFadeStart - kLabelFadeEnd), 0.0f, 1.0f);
    Placed p{{}, texture, clamped(label->color()), label->yields(), away, 1e9f, 1e9f, -1e9f, -1e9f};
    p.color.a *= fade;
    if (p.color.a <= 0) continue;
    const auto place = [&] {
      p.quad.corners = {c - right * halfW - up * halfH, c + right * halfW - up * halfH, c + right * halfW + up * halfH,
                        c - right * halfW + up * halfH};
      p.minX = p.minY = 1e9f;
      p.maxX = p.maxY = -1e9f;
      for (const Vec3& corner : p.quad.corners) {
        const std::array<float, 4> clip = viewProjection.transform(corner);
        if (clip[3] <= 1e-4f) continue;
        p.minX = std::min(p.minX, clip[0] / clip[3]);
        p.maxX = std::max(p.maxX, clip[0] / clip[3]);
        p.minY = std::min(p.minY, clip[1] / clip[3]);
        p.maxY = std::max(p.maxY, clip[1] / clip[3]);
      }
    };
    place();
    // No taller on screen than kLabelMaxScreenShare of it (clip units span 2 from bottom to top).
    if (const float share = (p.maxY - p.minY) * 0.5f; share > kLabelMaxScreenShare) {
      halfW *= kLabelMaxScreenShare / share;
      halfH *= kLabelMaxScreenShare / share;
      place();
    }
    p.quad.uv = {Vec2{0, 1}, Vec2{1, 1}, Vec2{1, 0}, Vec2{0, 0}};
    placed.push_back(p);
  }
  // A label that yields is left out wherever it would cover another label or be covered by it.
  auto covered = [&placed](const Placed& p) {
    for (const Placed& o : placed)
      if (&o != &p && !o.yields && p.minX < o.maxX && o.minX < p.maxX && p.minY < o.maxY &&
          o.minY < p.maxY)
        return true;
    return false;
  };
  quads_.begin(viewProjection);
  for (const Placed& p : placed) {
    if (p.yields && covered(p)) continue;
    quads_.draw(p.quad, p.color, *p.text);
    ++stats_.labels;
  }
  quads_.end();
}

void SceneDrawer::countDraws() {
  stats_.draws = meshes_.counted();
  stats_.draws += quads_.counted();
  stats_.draws += points_.counted();
  stats_.triangles = stats_.draws.triangles;
}

void SceneDrawer::drawParticles(const DrawnObjects& objects, const Mat4& view, const Mat4& projection, float pixelsPerUnit) {
  std::vector<PointPainter::Point> points;
  for (ParticleSystem* system : objects.particleSystems) {
    if (!system->isActiveAndEnabled()) continue;
    const float life = std::max(system->lifetime(), 1e-3f);
    for (const ParticleSystem::Particle& p : system->particles()) {
      Color c = clamped(p.color);
      c.a *= std::clamp(1 - p.age / life, 0.0f, 1.0f);
      points.push_back({p.position, system->particleSize(), c});
    }
  }
  points_.draw(view, projection, pixelsPerUnit, points);
  stats_.particles = static_cast<int>(points.size());
}

}  // namespace engine
