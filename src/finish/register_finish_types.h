#pragma once
// Registers the finish components: the finish wall, the numbered obstacles and the high-score
// marker.
namespace engine {
class TypeRegistry;
}

void registerFinishTypes(engine::TypeRegistry& registry);
