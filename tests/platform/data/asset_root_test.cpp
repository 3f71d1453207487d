// Where the game finds its level data.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "platform/data/asset_root.h"
#include "source_tree.h"

namespace {

// Sets SD_ASSET_DIR for the test and puts back what was there.
class AssetDirVariable {
 public:
  AssetDirVariable() {
    if (const char* v = std::getenv("SD_ASSET_DIR")) saved_ = v;
  }
  ~AssetDirVariable() {
    if (saved_)
      setenv("SD_ASSET_DIR", saved_->c_str(), 1);
    else
      unsetenv("SD_ASSET_DIR");
  }

 private:
  std::optional<std::string> saved_;
};

TEST(AssetRoot, TheVariableWinsAndAnEmptyOneIsIgnored) {
  AssetDirVariable restore;
  setenv("SD_ASSET_DIR", "/tmp/some/assets", 1);
  EXPECT_EQ(engine::assetRoot(), "/tmp/some/assets");
  setenv("SD_ASSET_DIR", "", 1);
  std::string fallback = engine::assetRoot();
  EXPECT_FALSE(fallback.empty());
  unsetenv("SD_ASSET_DIR");
  EXPECT_EQ(engine::assetRoot(), fallback);
  // This test program has no assets folder beside it, so the source tree's one is used.
  EXPECT_EQ(fallback, SD_SOURCE_ASSET_DIR);
}

}  // namespace
