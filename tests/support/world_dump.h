#pragma once
// Every object of a world's loaded scenes as text: its place, name, layer, active flag, local
// transform (exact bits) and every registered field of every component, so that two worlds built
// alike dump alike and a difference in any field shows.
#include <string>

namespace engine {
class World;
}

namespace sd_test {

std::string dumpWorld(const engine::World& world);

}  // namespace sd_test
