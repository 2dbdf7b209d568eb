// Small meshes for the tests of the mesh geometry and the truss generators,
// built in memory.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>

#include "checker/rgruv3d/mesh_geometry.h"

namespace checker3d::testing {

using Codes = std::array<std::int8_t, 12>;

inline void set_node(EmbGeo& g, int n, const Vec3& p, const Codes& codes = {}) {
  g.xyz[static_cast<std::size_t>(n)] = p;
  g.codes[static_cast<std::size_t>(n)] = codes;
}

inline void set_element(EmbGeo& g, int e, const std::array<int, 8>& slots, int matc = 1) {
  auto& el = g.elem[static_cast<std::size_t>(e)];
  std::copy(slots.begin(), slots.end(), el.begin());
  el[8] = matc;
  g.maxel = std::max(g.maxel, e);
}

// Element E: the unit cube [X0, X0 + 1] x [0, 1] x [0, 1] on its own nodes
// FIRST to FIRST + 7, base 1 (0,0,0), 2 (0,1,0), 3 (1,1,0), 4 (1,0,0) and
// 5 to 8 one higher in Z (the mesh orientation).
inline void unit_cube(EmbGeo& g, int e, float x0, int first, int matc = 1) {
  static constexpr float base[4][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
  for (int k = 0; k < 8; ++k)
    set_node(g, first + k, {x0 + base[k % 4][0], base[k % 4][1], k < 4 ? 0.0f : 1.0f});
  set_element(g, e,
              {first, first + 1, first + 2, first + 3, first + 4, first + 5, first + 6, first + 7},
              matc);
}

}  // namespace checker3d::testing
