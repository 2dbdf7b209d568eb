// The open-state cases of the joint law that the 3D and the 2D drivers both
// hold: a point (kn 1000, tensile strength 1, so it opens at a normal
// strain of 1e-3) pulled open by equal normal increments and, in the later
// cases, pushed back. While the faces are apart (the gap counted from where
// they started) the point carries nothing; past its start it carries
// compression, kn times the strain past the start; pulled again it opens at
// zero stress, its tensile strength lost.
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
      // Back to 1e-5 short of the start, then past it by 2e-4.
      {"PushedBackToItsStart", 1, 0, {d, d, d, -d, -d, -d + 1e-5f, -2e-4f - 1e-5f}, {0.4f, 0.8f, 0, 0, 0, 0, -0.2f}},
      {"PushedBackPastItsStart", 1, 0, {d, d, d, -d, -d, -1.5f * d}, {0.4f, 0.8f, 0, 0, 0, -0.2f}},
      {"PushedBackWithCohesion", 1, 1, {d, d, d, d, -d, -d, -d, -2.5f * d}, {0.4f, 0.8f, 0, 0, 0, 0, 0, -0.6f}},
      {"PulledAgainAfterClosing", 1, 0, {d, d, d, -d, -d, -1.5f * d, d, -d}, {0.4f, 0.8f, 0, 0, 0, -0.2f, 0, -0.2f}},
      {"LayerPulledSteadily", 4, 0, {d, d, d, d}, {0.4f, 0.8f, 0, 0}},
      {"LayerPushedBack", 4, 0, {d, d, d, -d, -d, -1.5f * d}, {0.4f, 0.8f, 0, 0, 0, -0.2f}},
  };
}

}  // namespace joint_open
