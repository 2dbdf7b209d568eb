// Stress print of the 3D solver: at a print time every element writes its
// block lines to the result files of its kind (continuum, shell, beam,
// truss), after the block headers of the kinds the model has.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <span>

#include "solver/core/output/displacement.h"

namespace solver::output {

// Result units of the stress print.
inline constexpr int CONTSS = 21, CONTSSN = 210, SHELSF = 22, SHELSM = 23, SHELSMN = 230, SHELRB = 231;
inline constexpr int BEAMSF = 31, T6 = 34, TRUSS = 41, T66 = 42;

// What SPRINT reads of the run.
struct StressPrint {
  std::int32_t NUMEL = 0, NCONT = 0, NBEAM = 0, NTRUSS = 0, NSHELL = 0;
  std::int32_t NACT = 0, NCL = 0, ISHAXS = 0, IRENUM = 0;
  std::span<const std::int32_t> ELSTS, ELNAC, ELNDAC;  // per element
  std::int32_t NELWRD = 244;
  std::span<const std::int32_t> ELREC;  // NELWRD words per element
  std::int32_t NELSTW = 0, NPTEL = 0, NPTMAX = 0;
  std::span<const float> ELSTAT;  // two state sets of NUMEL x NELSTW words
  std::int32_t NPROPL = 0;
  std::span<const float> PROPS;   // NPROPL words per material set
  const NodeInverse* nodes = nullptr;  // user numbers (IRENUM 1)
};

// FACSAF: factor of safety of a (sign-reversed) stress vector s (6 words)
// for material class MODEL_CLASS, with the parameter block P (10 words,
// P[2..6] = PROPS 41..45) and the tension limit.
float FACSAF(std::int32_t MODEL_CLASS, const float* P, const float* s, float tension);

// The safety-factor words of material set MATNO (1-based; outside the
// table: class 0): its class and, for class 3, the parameter block P
// (P[2..6] = PROPS 41..45, P[7..9] = PROPS 35..37) and the tension limit
// -PROPS 37.
struct SafetyWords {
  std::int32_t MODEL_CLASS = 0;
  std::array<float, 10> P{};
  float tension = 0;
};
SafetyWords safety_words(std::span<const float> PROPS, std::int32_t NPROPL, std::int32_t MATNO);

// One element's record and state as the printers read them, words 1-based;
// state word w of column c (NSW words a column); words past either read 0.
struct ElementView {
  std::span<const std::int32_t> rec;
  std::span<const float> st;
  std::int32_t NSW = 0;
  std::int32_t word(int w) const { return w >= 1 && static_cast<std::size_t>(w) <= rec.size() ? rec[static_cast<std::size_t>(w - 1)] : 0; }
  float real(int w) const { return std::bit_cast<float>(word(w)); }
  float s(int c, int w) const {
    const std::size_t k = static_cast<std::size_t>(c - 1) * static_cast<std::size_t>(NSW) + static_cast<std::size_t>(w - 1);
    return k < st.size() ? st[k] : 0.0f;
  }
};

// SPSTRESS: principal values P (largest, smallest, largest shear) and the
// angle in degrees of the larger one, of the plane triple S (xx, yy, xy).
void SPSTRESS(const float* S, float* P, float& ANG);
// CHSTRS: the plane triple S rotated into the frame C (3 x 3 by columns).
void CHSTRS(float* S, const float* C);

// Whether element IEL (1-based) is outside its activity steps in cycle NCL
// (NACT non-zero and NCL - 1 outside [ELNAC, ELNDAC)).
bool outside_activity(const StressPrint& sp, std::int32_t IEL);
// Whether element IEL is inactive for the stress print: a negative status
// or outside its activity steps.
bool inactive(const StressPrint& sp, std::int32_t IEL);

// Print windows: whether time t meets print time PRTIM(IPR) within
// [0.9999, 1.0001] x PRTIM(IPR); on a match IPR advances. Print times that
// t has passed (no later cycle can meet them) are passed over first, so
// the times after a missed one still print.
bool print_due(std::span<const float> PRTIM, std::int32_t& IPR, float t);

// SPRINT: the blocks of one print time from state set slot (10 or 11).
// A non-zero skip returns at once. The element lines are formatted on
// `threads` threads (0: solver::kernel_threads()), the files the same on any.
void SPRINT(const StressPrint& sp, std::int32_t slot, std::int32_t skip, float time, int threads = 0);

}  // namespace solver::output
