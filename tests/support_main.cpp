// Test entry point shared by every test binary: the project's layer settings installed first, as
// every run of the game does.
#include <gtest/gtest.h>

#include <iostream>

#include "platform/data/asset_root.h"
#include "platform/physics/layer_settings_loader.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  if (const std::string problem = engine::installProjectLayerSettings(engine::assetRoot()); !problem.empty()) {
    std::cerr << problem << "\n";
    return 1;
  }
  return RUN_ALL_TESTS();
}
