// Text shares atlas pages so a frame's labels and widget texts draw from one texture: entries sit
// side by side without overlapping, a page whose entries have all gone is packed again, and a
// text that finds no room still gets drawn (from a texture of its own) until the pages restart.
#if SD_HAVE_SDL
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/sdl/text_cache.h"
#include "window/offscreen_window.h"

namespace {

using engine::TextCache;
using engine::TextureRegion;

class TextAtlas : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!window.open()) GTEST_SKIP() << "no offscreen GLES window: " << window.error();
    std::string error;
    if (!text.init(error)) GTEST_SKIP() << error;
  }
  sd_test::OffscreenWindow window;
  TextCache text;
};

bool overlap(const TextureRegion& a, const TextureRegion& b) {
  return a.uv0.x < b.uv1.x && b.uv0.x < a.uv1.x && a.uv0.y < b.uv1.y && b.uv0.y < a.uv1.y;
}

TEST_F(TextAtlas, TextsShareAPageWithoutOverlapping) {
  std::vector<const TextureRegion*> got;
  for (const char* t : {"LEVEL 1", "x1.2", "+10", "TAP TO START", "307m"}) got.push_back(text.get(t, 64));
  got.push_back(text.get("x1.2", 32));  // another size is another entry
  ASSERT_EQ(text.entryCount(), 6u);
  EXPECT_EQ(text.pageCount(), 1u);
  for (std::size_t i = 0; i < got.size(); ++i) {
    ASSERT_TRUE(got[i]);
    EXPECT_EQ(got[i]->texture, got[0]->texture) << "one page";
    EXPECT_GT(got[i]->width, 0);
    EXPECT_NEAR(got[i]->uv1.x - got[i]->uv0.x, static_cast<float>(got[i]->width) / TextCache::kPageSize, 1e-6f);
    for (std::size_t j = 0; j < i; ++j) EXPECT_FALSE(overlap(*got[i], *got[j])) << i << " and " << j;
  }
  EXPECT_EQ(text.get("x1.2", 64), got[1]) << "asked again: the same entry";
}

TEST_F(TextAtlas, AFullAtlasStillDrawsAndStartsAgainAfterTheFrame) {
  // Counting labels, each kept kKeepFrames frames: more than the pages hold.
  const TextureRegion* last = nullptr;
  int own = 0;
  for (int i = 0; i < 4000 && !own; ++i) {
    last = text.get("$" + std::to_string(100000 + i), 120);
    ASSERT_TRUE(last);
    own += text.pageCount() == static_cast<std::size_t>(TextCache::kMaxPages) && last->uv1.x == 1.0f ? 1 : 0;
  }
  ASSERT_EQ(own, 1) << "a text that found no room has a texture of its own";
  EXPECT_EQ(text.pageCount(), static_cast<std::size_t>(TextCache::kMaxPages));
  text.endFrame();
  EXPECT_EQ(text.entryCount(), 0u) << "the pages start again";
  const TextureRegion* again = text.get("$1", 120);
  ASSERT_TRUE(again);
  EXPECT_LT(again->uv1.x, 1.0f) << "on a page again";
  EXPECT_EQ(again->uv0.x, static_cast<float>(TextCache::kPadding) / TextCache::kPageSize) << "packed from the top";
}

TEST_F(TextAtlas, APageWhoseTextsAreAllGoneIsPackedAgain) {
  const TextureRegion* first = text.get("gone soon", 64);
  ASSERT_TRUE(first);
  const float x = first->uv0.x, y = first->uv0.y;
  for (int i = 0; i <= TextCache::kKeepFrames + 1; ++i) text.endFrame();
  EXPECT_EQ(text.entryCount(), 0u);
  const TextureRegion* next = text.get("next", 64);
  ASSERT_TRUE(next);
  EXPECT_EQ(next->uv0.x, x);
  EXPECT_EQ(next->uv0.y, y);
}

}  // namespace
#endif
