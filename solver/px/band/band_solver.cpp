#include "solver/px/band/band_solver.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "runtime/fio/fio.h"
#include "solver/px/band/band_kernels.h"

namespace solver::px {

namespace {

std::size_t at(std::int32_t n, std::int32_t mband) {
  return static_cast<std::size_t>(n - 1) * static_cast<std::size_t>(mband);
}

// ROWBUF1 as one record of STIFF.TMP.
std::span<double> row_buffer(const BandStore& s) { return {s.ROWBUF1, static_cast<std::size_t>(s.MBAND)}; }

}  // namespace

void StiffRecords::write(long rec, std::span<const double> data) { fio::dwrite(unit_, rec, data); }
void StiffRecords::read(long rec, std::span<double> data) { fio::dread(unit_, rec, data); }

std::string non_finite_message(std::int32_t step, std::int32_t iteration, const NonFiniteSolution& e) {
  return fio::iwrite("('0*** Error',' Solution not finite at step ',I5,', iteration ',I4,', equation ',I8)", step,
                     iteration, e.equation);
}

std::string outside_band_message(std::int32_t nelcur, std::int32_t neq, std::int32_t mband,
                                 const AssemblyOutsideBand& e) {
  if (e.last > neq)
    return fio::iwrite("('0*** Error',' Element ',I6,' has equation ',I8,' beyond NEQ = ',I8)", nelcur, e.last,
                       neq);
  return fio::iwrite("('0*** Error',' Element ',I6,' couples equations ',I8,' and ',I8,' outside MBAND = ',I6)",
                     nelcur, e.first, e.last, mband);
}

void clear_band(const BandStore& s) {
  if (s.NSOL == 0) {
    std::fill_n(s.BAND, at(s.NEQ + 1, s.MBAND), 0.0);
    return;
  }
  std::fill_n(s.ROWBUF1, s.MBAND, 0.0);
  std::fill_n(s.ROWBUF2, s.MBAND, 0.0);
  for (std::int32_t n = 1; n <= s.NEQ; ++n) s.STIFF->write(n, row_buffer(s));
}

void TRIA(const BandStore& s, std::int32_t* IEXT) { band_kernels::TRIA(simd::isa(), s, IEXT); }
void BACKS(const BandStore& s, double* RHS, const std::int32_t* IEXT) {
  band_kernels::BACKS(simd::isa(), s, RHS, IEXT);
}
void MATSOL(std::int32_t KKK, const BandStore& s, std::int32_t* IEXT, double* RHS,
            std::vector<std::int32_t>& guarded, const MatsolTrace& trace) {
  band_kernels::matsol(simd::isa(), KKK, s, IEXT, RHS, guarded, trace);
}

namespace band_kernels {

void TRIA(Isa isa, const BandStore& s, std::int32_t* IEXT) {
  if (s.NSOL == 0) {
    std::vector<double> mult(static_cast<std::size_t>(BLOCK) * static_cast<std::size_t>(s.MBAND));
    tria_in_core(isa, s.BAND, s.NEQ, s.MBAND, IEXT, mult.data());
  } else {
    tria_records(isa, *s.STIFF, s.NEQ, s.MBAND, IEXT, s.ROWBUF1, s.ROWBUF2);
  }
}

void BACKS(Isa isa, const BandStore& s, double* RHS, const std::int32_t* IEXT) {
  if (s.NSOL == 0)
    backs_in_core(isa, s.BAND, s.NEQ, s.MBAND, RHS, IEXT);
  else
    backs_records(isa, *s.STIFF, s.NEQ, s.MBAND, RHS, IEXT, s.ROWBUF1);
}

void matsol(Isa isa, std::int32_t KKK, const BandStore& s, std::int32_t* IEXT, double* RHS,
            std::vector<std::int32_t>& guarded, const MatsolTrace& trace) {
  const auto say = [&](std::string_view text) {
    if (trace) trace(text);
  };
  if (KKK != 2) {
    say(" B CALL TRIA IN MATSOL: NSOL = ");
    guarded.clear();
    for (std::int32_t n = 1; n <= s.NEQ; ++n) {
      double* d = s.NSOL == 0 ? s.BAND + at(n, s.MBAND) : s.ROWBUF1;
      if (s.NSOL != 0) s.STIFF->read(n, row_buffer(s));
      if (*d > 1.0e-300) continue;  // NaN fails the test too
      *d = 1.0;
      if (s.NSOL != 0) s.STIFF->write(n, row_buffer(s));
      guarded.push_back(n);
    }
    TRIA(isa, s, IEXT);
    say(" A CALL TRIA IN MATSOL: NSOL = ");
  }
  for (const std::int32_t n : guarded) RHS[n - 1] = 0.0;
  say(" B CALL BACKS IN MATSOL: NSOL = ");
  BACKS(isa, s, RHS, IEXT);
  say(" A CALL BACKS IN MATSOL: NSOL = ");
  for (std::int32_t n = 1; n <= s.NEQ; ++n)
    if (!std::isfinite(RHS[n - 1])) throw NonFiniteSolution(n);
}

}  // namespace band_kernels

void ASMBL(const BandStore& s, double* RHS, const double* S, const double* F, const std::int32_t* LM,
           std::int32_t N, std::int32_t MODE, std::int32_t ND, std::int32_t LDS) {
  (void)N;
  const bool matrix = MODE == 1 || MODE == 2, vector = MODE == 1 || MODE == 3;
  if (!matrix && !vector) return;
  std::int32_t lo = 0, hi = 0;
  for (std::int32_t i = 0; i < ND; ++i) {
    if (LM[i] < 1) continue;
    if (lo == 0 || LM[i] < lo) lo = LM[i];
    hi = std::max(hi, LM[i]);
  }
  if (lo == 0) return;
  if (hi > s.NEQ || (matrix && hi - lo + 1 > s.MBAND)) throw AssemblyOutsideBand(lo, hi);
  if (matrix) {
    for (std::int32_t i = 0; i < ND; ++i) {
      const std::int32_t r = LM[i];
      if (r < 1) continue;
      if (s.NSOL != 0) s.STIFF->read(r, row_buffer(s));
      double* row = s.NSOL == 0 ? s.BAND + at(r, s.MBAND) : s.ROWBUF1;
      for (std::int32_t j = 0; j < ND; ++j) {
        const std::int32_t k = LM[j] - r + 1;
        if (LM[j] >= 1 && k >= 1) row[k - 1] += S[static_cast<std::size_t>(j) * LDS + i];
      }
      if (s.NSOL != 0) s.STIFF->write(r, row_buffer(s));
    }
  }
  if (vector)
    for (std::int32_t i = 0; i < ND; ++i)
      if (LM[i] >= 1) RHS[LM[i] - 1] += F[i];
}

}  // namespace solver::px
