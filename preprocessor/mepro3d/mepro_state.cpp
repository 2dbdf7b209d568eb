/*
 * Keeps one dimension block and one material block for the whole run, and sizes the node and
 * element vectors with one slot more than the highest number, so that 1-based index n is valid.
 */
#include "preprocessor/mepro3d/mepro_state.h"

#include "preprocessor/common/work_arrays.h"

namespace prep3d {

Dimens& dimens() {
  static Dimens d;
  return d;
}

MaterialShare& material_share() {
  static MaterialShare m;
  return m;
}

using prep::grow;

void ensure_nodes(WorkArrays& w, int n, bool dbl) {
  const auto slots = static_cast<std::size_t>(n) + 1;
  grow(w.nodcod, 12 * slots, std::int8_t{1});
  grow(w.nodsta, slots, std::int8_t{-1});
  grow(w.newnum, slots, 0);
  grow(w.x, slots, 0.0f);
  grow(w.y, slots, 0.0f);
  grow(w.z, slots, 0.0f);
  grow(w.thnode, slots, 0);
  grow(w.thwork, slots, 0.0f);
  // Callers must pass the same precision choice they index with, since xd, yd and zd grow only
  // here.
  if (dbl) {
    grow(w.xd, slots, 0.0);
    grow(w.yd, slots, 0.0);
    grow(w.zd, slots, 0.0);
  }
}

void ensure_elements(WorkArrays& w, int n) {
  const auto rows = static_cast<std::size_t>(n) + 1;
  grow(w.nelknd, rows, std::int16_t{0});
  grow(w.ielcon, 14 * rows, 0);
  grow(w.tbjwl, rows, 0.0f);
  grow(w.elval, rows, 0.0f);
  grow(w.midel, 12 * rows, 0);
}

}  // namespace prep3d
