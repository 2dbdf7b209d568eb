#include "common/records/keydim.h"

namespace records {

void write(int unit, const KeyDim3D& k) {
  write(unit, k.precision);
  write(unit, k.mesh);
  write(unit, k.sides);
  write(unit, k.loads);
  write(unit, k.histories);
  write(unit, k.transmitting);
  write(unit, k.output);
}

void read(int unit, KeyDim3D& k) {
  read(unit, k.precision);
  read(unit, k.mesh);
  read(unit, k.sides);
  read(unit, k.loads);
  read(unit, k.histories);
  read(unit, k.transmitting);
  read(unit, k.output);
}

}  // namespace records
