/*
 * Writes and reads the 3D dimension records one by one on a unit.
 */
#include "common/records/keydim.h"

namespace records {

void write(int unit, const KeyDim3D& k) {
  // The comma fold runs left to right, which keeps file order.
  std::apply([&](const auto&... r) { (write(unit, r), ...); }, KeyDim3D::records(k));
}

void read(int unit, KeyDim3D& k) {
  std::apply([&](auto&... r) { (read(unit, r), ...); }, KeyDim3D::records(k));
}

}  // namespace records
