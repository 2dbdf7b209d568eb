// Converts a two-column table from inch-pound to centimetre-kilogram units:
// up to 1000 pairs read list-directed from Inch_Pound.inp, written to
// Cm_Kg.out as 2.54 x and 0.4536 y. The end of the input file ends the
// table; a record that does not read as two numbers is the runtime's error.
#include "runtime/fio/fio.h"
#include "runtime/platform/platform.h"

namespace exsol {
namespace {

void inch_pound_to_cm_kg() {
  fio::open(5, "Inch_Pound.inp", fio::Status::Unknown);
  // Replaced rather than reopened: a table without pairs must not leave the
  // records of an earlier run in place.
  fio::open(6, "Cm_Kg.out", fio::Status::Replace);
  for (int i = 1; i <= 1000; ++i) {
    float x = 0.0f;
    float y = 0.0f;
    try {
      fio::lread(5, x, y);
    } catch (const fio::EndOfFile&) {
      break;
    }
    const float cm = 2.54f * x;
    const float kg = 0.4536f * y;
    fio::fwrite(6, "(1X,F6.3,2X,F11.3)", cm, kg);
  }
  fio::close(5);
  fio::close(6);
}

}  // namespace
}  // namespace exsol

int main() {
  return platform::run_program("", [] {
    exsol::inch_pound_to_cm_kg();
    platform::stop_plain();
  });
}
