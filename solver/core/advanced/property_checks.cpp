/*
 * Decides whether a material set can be used by the models. The class checks first run the tests
 * common to both classes, then their own, and stop at the first word that fails. Counts are
 * checked before they are truncated and used as loop bounds, so later tests rely on earlier ones.
 * The check routines turn a refusal into a message and end the run.
 */
#include "solver/core/advanced/property_checks.h"

#include <cmath>
#include <string>

#include "runtime/fio/fio.h"
#include "solver/core/runctl/fatal.h"

namespace solver::advanced {

namespace {

// Largest magnitude an INTEGER word may have before truncation.
constexpr float INT_WORD_LIMIT = 2.0e9f;

// Lets the checks use the 1-based word numbers of the property list.
struct Words {
  const float* props;
  float operator()(int k) const { return props[k - 1]; }
};

// A NaN fails the comparison and an infinity fails isfinite, so both are refused.
bool positive(float v) { return v > 0.0f && std::isfinite(v); }
bool nonzero(float v) { return v != 0.0f && std::isfinite(v); }
bool integer_word(float v) { return std::fabs(v) < INT_WORD_LIMIT; }
bool count_word(float v) { return v >= 1.0f && v < INT_WORD_LIMIT; }
// A truncated word whose integer part lies in [lo, hi].
bool in_range(float v, int lo, int hi) {
  // The float comparison comes first so that a NaN or huge value is never converted to int. The
  // integer test then catches what truncation moves out of range: for 1 to 5, 5.9 passes as 5, but
  // 0.5 truncates to 0 and is refused.
  return v > static_cast<float>(lo) - 1.0f && v < static_cast<float>(hi) + 1.0f &&
         static_cast<int>(v) >= lo && static_cast<int>(v) <= hi;
}

// The words both classes share: sub-steps, switches and elasticity.
std::optional<WordRefusal> common_refusal(Words w) {
  if (!count_word(w(31))) return WordRefusal{31, "NSUBMN"};
  if (!count_word(w(32))) return WordRefusal{32, "NSUBMX"};
  if (!integer_word(w(34))) return WordRefusal{34, "NOSCAL"};
  if (!integer_word(w(35))) return WordRefusal{35, "NODRFT"};
  if (!positive(w(37))) return WordRefusal{37, "ATMO"};
  if (!positive(w(38))) return WordRefusal{38, "AKE"};
  // Written as a negated comparison so that a NaN is refused too. At 0.5 the factor 1 - 2 NU, by
  // which isotropic_matrix divides, would be zero.
  if (!(w(40) < 0.5f)) return WordRefusal{40, "ANU"};
  return std::nullopt;
}

[[noreturn]] void refuse(int MATNO, int cls, int NSTRES, int need, const WordRefusal& r) {
  const std::string line =
      r.word == 0 ? fio::iwrite("(' Material set',I5,', class',I2,': NSTRES',I6,' below',I3)", MATNO, cls, NSTRES, need)
                  : fio::iwrite("(' Material set',I5,', class',I2,': word',I4,' (',A,') invalid')", MATNO, cls,
                                r.word, r.name);
  runctl::fatal(line, false);
}

}  // namespace

std::optional<WordRefusal> class5_refusal(const float* PROPS, int NSTRES) {
  const Words w{PROPS};
  if (auto r = common_refusal(w)) return r;
  if (!in_range(w(41), 1, 5)) return WordRefusal{41, "NHSEG"};
  const int nh = static_cast<int>(w(41));
  for (int i = 1; i <= nh; ++i) {
    if (!positive(w(41 + i))) return WordRefusal{41 + i, "ACH"};
    if (!nonzero(w(46 + i))) return WordRefusal{46 + i, "APH"};
    // The last segment needs no upper limit: with three segments only words 52 and 53 are tested.
    if (i < nh && !positive(w(51 + i))) return WordRefusal{51 + i, "WLIM"};
  }
  if (!positive(w(57))) return WordRefusal{57, "AK"};
  if (!nonzero(w(59))) return WordRefusal{59, "AETA1"};
  if (!nonzero(w(63))) return WordRefusal{63, "AHYLD"};
  if (NSTRES < 18) return WordRefusal{0, "NSTRES"};
  return std::nullopt;
}

std::optional<WordRefusal> class6_refusal(const float* PROPS, int NSTRES) {
  const Words w{PROPS};
  if (auto r = common_refusal(w)) return r;
  if (!in_range(w(42), 1, 4)) return WordRefusal{42, "NHSEG"};
  const int nh = static_cast<int>(w(42));
  for (int i = 1; i <= nh; ++i) {
    if (!positive(w(42 + i))) return WordRefusal{42 + i, "ACH"};
    if (!nonzero(w(46 + i))) return WordRefusal{46 + i, "APH"};
    // Neighbouring segments must differ in APH; equal words 47 and 48 are reported as word 48.
    if (i > 1 && w(46 + i) == w(45 + i)) return WordRefusal{46 + i, "APH"};
  }
  if (!(w(55) < 1.0f)) return WordRefusal{55, "AEY"};
  if (!positive(w(56))) return WordRefusal{56, "AMY"};
  if (!nonzero(w(57))) return WordRefusal{57, "AETA1"};
  const float iopt1 = w(58);
  // Accepts 1, 2 and -2 after truncation; 0 and -1 are refused.
  if (!(in_range(iopt1, 1, 2) || in_range(iopt1, -2, -2))) return WordRefusal{58, "IOPT1"};
  if (static_cast<int>(iopt1) == 1) {
    // The table is checked only for option 1. Its abscissas must strictly increase: n = 3 compares
    // word 71 with 70 and 72 with 71, while n of 0 or 1 compares nothing.
    if (!in_range(w(69), 0, 5)) return WordRefusal{69, "NTAB"};
    const int n = static_cast<int>(w(69));
    for (int i = 2; i <= n; ++i)
      if (!(w(69 + i) > w(68 + i))) return WordRefusal{69 + i, "TABX"};
  }
  if (!in_range(w(62), 1, 2)) return WordRefusal{62, "IOPT2"};
  if (static_cast<int>(w(62)) == 1) {
    for (int i = 2; i <= 4; ++i)
      if (!(w(84 + i) > w(83 + i))) return WordRefusal{84 + i, "WPKP"};
  }
  if (!nonzero(w(65))) return WordRefusal{65, "AQINV"};
  if (!(w(93) > 0.0f)) return WordRefusal{93, "AFR1"};
  // Together with the test above this enforces 0 < AFR1 < AFR2 < 1.
  if (!(w(94) > w(93) && w(94) < 1.0f)) return WordRefusal{94, "AFR2"};
  if (!integer_word(w(96))) return WordRefusal{96, "ITMEM"};
  if (NSTRES < 13) return WordRefusal{0, "NSTRES"};
  return std::nullopt;
}

// The 18 here is only printed; the limit itself is tested in class5_refusal, so the two must be
// changed together.
void check_class5_set(const float* PROPS, int MATNO, int NSTRES) {
  if (auto r = class5_refusal(PROPS, NSTRES)) refuse(MATNO, 5, NSTRES, 18, *r);
}

void check_class6_set(const float* PROPS, int MATNO, int NSTRES) {
  if (auto r = class6_refusal(PROPS, NSTRES)) refuse(MATNO, 6, NSTRES, 13, *r);
}

}  // namespace solver::advanced
