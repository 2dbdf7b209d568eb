// The element state of a run as the element passes see it and as the state
// array keeps it. With card 5.2 value 2 not 0 the state array holds the
// layout of the result files: the centre record, then the corner and extra
// records (NFILE 1). The element passes still drive and read every
// integration point's own record, so that the residual sums the stresses of
// the points whose B the stiffness sums; the run keeps those point records
// (NRUN - NFILE of them) beside the state array, and a pass works on a copy
// of the element's state in the passes' layout: records 1 to NFILE, then the
// point records, then the NEXTRA records. A run whose elements carry
// incompatible modes keeps NTAIL words per element more (the mode block of
// the element routine), after the NEXTRA records in the passes' layout and
// after the point records beside the state array, so that they follow the
// state copies without changing the result files' layout.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace solver::runctl {

struct PointRecords {
  std::int32_t NSTRES = 0;  // words per record
  std::int32_t NFILE = 1;   // integration records of the state array (the result files' layout)
  std::int32_t NRUN = 1;    // integration records of the element passes
  std::int32_t NEXTRA = 0;  // records after them (corners, centre matrices)
  std::int32_t NTAIL = 0;   // words after the records (the mode block)

  // Whether the run keeps words beside the state array.
  bool kept() const { return NRUN > NFILE || NTAIL > 0; }
  // Words of one element's state in the passes' layout and beside the state
  // array.
  std::int64_t run_words() const { return std::int64_t{NSTRES} * (NRUN + NEXTRA) + std::max(NTAIL, 0); }
  std::int64_t side_words() const { return kept() ? point_words() + std::max(NTAIL, 0) : 0; }

  // The passes' copy from the state array's record and the point records.
  void gather(const float* file, const float* side, float* run) const {
    const std::size_t head = words(NFILE), tail = words(NEXTRA), points = static_cast<std::size_t>(point_words());
    std::copy_n(file, head, run);
    if (kept()) std::copy_n(side, points, run + head);
    std::copy_n(file + head, tail, run + words(NRUN));
    if (NTAIL > 0) std::copy_n(side + points, static_cast<std::size_t>(NTAIL), run + words(NRUN + NEXTRA));
  }
  // The passes' copy back into the state array's record and the point records.
  void scatter(const float* run, float* file, float* side) const {
    const std::size_t head = words(NFILE), tail = words(NEXTRA), points = static_cast<std::size_t>(point_words());
    std::copy_n(run, head, file);
    if (kept()) std::copy_n(run + head, points, side);
    std::copy_n(run + words(NRUN), tail, file + head);
    if (NTAIL > 0) std::copy_n(run + words(NRUN + NEXTRA), static_cast<std::size_t>(NTAIL), side + points);
  }

 private:
  std::int64_t point_words() const { return NRUN > NFILE ? std::int64_t{NSTRES} * (NRUN - NFILE) : 0; }
  std::size_t words(std::int32_t records) const {
    return static_cast<std::size_t>(std::max(NSTRES, 0)) * static_cast<std::size_t>(std::max(records, 0));
  }
};

}  // namespace solver::runctl
