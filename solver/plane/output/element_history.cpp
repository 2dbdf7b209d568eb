/*
 * Writes one element's history record: its number, two lines of five values and a blank gap. The
 * inactive flag is tested first, then the marker from the state slice, and each branch writes two
 * lines, so the record keeps one length.
 */
#include "solver/plane/output/element_history.h"

#include "runtime/fio/fio.h"

namespace solver::plane {

void CSTRSP(std::int32_t IEL, std::int32_t KS, std::int32_t KF, int unit, std::span<const float> s,
            std::int32_t inactive) {
  auto w = [&](int k) { return static_cast<std::size_t>(k) <= s.size() ? s[static_cast<std::size_t>(k - 1)] : 0.0f; };
  const char* line = "(20X,5E11.4)";
  fio::fwrite(unit, "(I10)", IEL);
  // Word 11 counts as a marker only when KS is positive; otherwise the continuum branch is taken.
  const int marker = KS > 0 ? static_cast<int>(w(11)) : 0;
  if (inactive == 1) {
    fio::fwrite(unit, line, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
    fio::fwrite(unit, line, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
  } else if (marker == 1) {
    fio::fwrite(unit, line, 0.0f, w(22), 0.0f, w(21), 0.0f);
    fio::fwrite(unit, line, 0.0f, w(12), 0.0f, w(14), 0.0f);
  } else if (marker == 2) {
    fio::fwrite(unit, line, 0.0f, w(1), 0.0f, 0.0f, 0.0f);
    fio::fwrite(unit, line, 0.0f, w(21), 0.0f, 0.0f, 0.0f);
  } else {
    // With KF 1 the pore pressure is taken off the normal stresses.
    const float p = KF == 1 ? w(7) : 0.0f;
    // With KF 1, w(1) = -50 and w(7) = 20 print as -70 and 20.
    fio::fwrite(unit, line, w(1) - p, w(2) - p, w(3) - p, w(4), w(7));
    fio::fwrite(unit, line, w(21), w(22), w(23), w(24), w(17));
  }
  fio::fwrite(unit, "(/,/)");
}

}  // namespace solver::plane
