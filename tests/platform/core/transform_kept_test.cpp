// Kept world placement: after any move of an object or one above it, or a re-parent, a kept
// world position and rotation are the exact numbers a fresh computation gives.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/core/world.h"

namespace {

using namespace engine;

// A fresh computation through the parent, which keeps nothing for points.
Vec3 freshPosition(const Transform& t) {
  const Transform* p = t.parent();
  return p ? p->transformPoint(t.localPosition()) : t.localPosition();
}

TEST(TransformKept, WorldPlacementFollowsEveryChangeAboveAndOfItself) {
  World w;
  GameObject* root = w.createObject("root");
  GameObject* mid = w.createObject("mid", root);
  GameObject* leaf = w.createObject("leaf", mid);
  GameObject* other = w.createObject("other");
  other->transform().setPosition({-4, 1, 9});
  other->transform().setEulerAngles({0, 30, 0});
  root->transform().setPosition({1, 2, 3});
  mid->transform().setLocalPosition({0, 1, 0});
  mid->transform().setLocalEulerAngles({0, 90, 0});
  leaf->transform().setLocalPosition({2, 0, 0});

  struct Change {
    std::string name;
    std::function<void()> apply;
  };
  const std::vector<Change> changes{
      {"root moves", [&] { root->transform().setPosition({5, 0, -2}); }},
      {"root turns", [&] { root->transform().rotateAroundWorldAxis({0, 1, 0}, 45); }},
      {"root scales", [&] { root->transform().setLocalScale({2, 1, 3}); }},
      {"mid moves locally", [&] { mid->transform().translate({0, 0, 1}); }},
      {"leaf moves", [&] { leaf->transform().setLocalPosition({0, 3, 1}); }},
      {"leaf changes parent", [&] { leaf->setParent(other, false); }},
      {"new parent moves", [&] { other->transform().setPosition({0, 0, 20}); }},
      {"old parent moves", [&] { mid->transform().setLocalPosition({7, 7, 7}); }},
      {"leaf back under mid", [&] { leaf->setParent(mid); }},
      {"mid turns", [&] { mid->transform().setLocalEulerAngles({10, 20, 30}); }},
  };
  for (const Change& change : changes) {
    (void)leaf->transform().position();  // kept before the change
    (void)leaf->transform().rotation();
    change.apply();
    EXPECT_EQ(leaf->transform().position(), freshPosition(leaf->transform())) << change.name;
    const Transform* p = leaf->transform().parent();
    const Quat fresh = p ? (p->rotation() * leaf->transform().localRotation()).normalized() : leaf->transform().localRotation();
    EXPECT_EQ(leaf->transform().rotation(), fresh) << change.name;
  }
}

}  // namespace
