#pragma once
// The three strengths of a haptic tap.
namespace engine {

enum class HapticImpact { Soft = 0, Medium = 1, Heavy = 2 };

// "soft", "medium" or "heavy".
constexpr const char* hapticImpactName(HapticImpact kind) {
  return kind == HapticImpact::Soft ? "soft" : (kind == HapticImpact::Medium ? "medium" : "heavy");
}

}  // namespace engine
