// The open-state cases of the joint law that the 3D and the 2D drivers both
// hold: a point (kn 1000, tensile strength 1, so it opens at a normal
// strain of 1e-3) pulled open by equal normal increments and, in the later
// cases, pushed back. While the gap grows the point carries nothing; once
// the gap has closed it carries compression, kn times the strain past the
// opening point.
#pragma once

#include <vector>

namespace joint_open {

struct Case {
  const char* name;
  float NM, C;               // joint type (1 joint law, 4 layer, 2 P joint), cohesion
  std::vector<float> de;     // normal strain increments, tension positive
  std::vector<float> sigma;  // the normal stress after each
};

inline constexpr float d = 4e-4f;

// Types 1 (with and without cohesion: the elastic and the slip branch open
// it) and 4.
inline std::vector<Case> cases() {
  return {
      {"PulledSteadily", 1, 0, {d, d, d, d, d, d}, {0.4f, 0.8f, 0, 0, 0, 0}},
      {"PulledSteadilyWithCohesion", 1, 1, {d, d, d, d, d}, {0.4f, 0.8f, 0, 0, 0}},
      {"PushedBackPastTheOpening", 1, 0, {d, d, d, -d, -d, -d}, {0.4f, 0.8f, 0, -0.2f, -0.6f, -1.0f}},
      {"PushedBackWithinTheGap", 1, 1, {d, d, d, d, -d, -d, -d}, {0.4f, 0.8f, 0, 0, 0, -0.2f, -0.6f}},
      {"LayerPulledSteadily", 4, 0, {d, d, d, d}, {0.4f, 0.8f, 0, 0}},
      {"LayerPushedBack", 4, 0, {d, d, d, -d, -d}, {0.4f, 0.8f, 0, -0.2f, -0.6f}},
  };
}

}  // namespace joint_open
