/*
 * Carries each solution into the state the next pass starts from. UPDAT turns the right-hand side
 * into DU and adds it to U, and CONVCK weighs that DU against U or against a fixed bound. UPCOR
 * moves the nodes by the same DU, so DU must stay unchanged until then. UPEGM copies the moved
 * coordinates into the element records and therefore has to follow UPCOR.
 */
#include "solver/px/procedure/updates.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "runtime/fio/fio.h"
#include "solver/core/runctl/trace.h"
#include "solver/px/input/element_input.h"
#include "solver/px/runctl/end_of_run.h"
#include "solver/px/input/input_read.h"
#include "solver/px/runctl/records.h"

namespace solver::px {

std::int32_t CKRANGE(const PXSTEP& p, std::int32_t KSTEP) {
  if (p.IRANGE == 0 || p.NRANGE == 0) return 0;
  // An IRANGE other than 0 and 1 gives 1 for every step once NRANGE is not 0. With IRANGE 1 and a
  // range of 3.0 to 5.9, steps 3 to 5 give 0 and step 6 gives 1, unless another range holds it.
  if (p.IRANGE != 1) return 1;
  for (const auto& r : p.RANGES)
    if (whole_number(r[0]) <= KSTEP && KSTEP <= whole_number(r[1])) return 0;
  return 1;
}

float increment_ratio(std::int32_t NEQ, std::span<const float> DU, std::span<const float> U) {
  float sdu = 0, su = 0;
  // The clamp keeps a negative NEQ from turning into a huge unsigned count.
  for (std::size_t i = 0; i < static_cast<std::size_t>(std::max(NEQ, 0)); ++i) {
    sdu += DU[i] * DU[i];
    su += U[i] * U[i];
  }
  const float ndu = std::sqrt(sdu), nu = std::sqrt(su);
  // A ratio of norms cannot be negative, so CONVCK can tell -1 from a real result by its sign.
  return nu > 1.0E-20f ? ndu / nu : -1.0f;
}

std::int32_t CONVCK(PXTRCE& d, std::int32_t NEQ, std::span<const float> DU, std::span<const float> U,
                    std::int32_t ITER, std::int32_t NITER, float TOLER, std::int32_t MNEWRP) {
  if (NITER < 2 || (MNEWRP == -1 && ITER < 3)) return 0;
  const auto n = static_cast<std::size_t>(std::max(NEQ, 0));
  if (TOLER > 0.0f) {
    const float ratio = increment_ratio(NEQ, DU, U);
    if (ratio < 0.0f) return 0;
    if (d.DBGCNV == 1) {
      d.LINE = runctl::trace_record(fio::iwrite("(' ITERATION NO. = ',I5,' RATIO (DU/U) = ',E12.5)", ITER, ratio));
      runctl::DEB_GL(d, 1);
    }
    return TOLER >= ratio ? 1 : 0;
  }
  float big = -1.0f;
  for (std::size_t i = 0; i < n; ++i) big = std::max(big, std::fabs(DU[i]));
  // With no equations the maximum ends at 0 and the test passes.
  big = std::max(big, 0.0f);
  if (d.DBGCNV == 1) {
    d.LINE = runctl::trace_record(fio::iwrite("(' ITERATION NO. = ',I5,' MAX UI = ',E12.5)", ITER, big));
    runctl::DEB_GL(d, 1);
  }
  return std::fabs(TOLER) >= big ? 1 : 0;
}

void UPDAT(std::int32_t NKOTYP, std::int32_t IPASS, std::int32_t NEQ, std::span<float> DU, std::span<float> U,
           const double* RHS) {
  const bool keep = NKOTYP > 0 && IPASS == 0;
  for (std::size_t i = 0; i < static_cast<std::size_t>(std::max(NEQ, 0)); ++i) {
    // Rounded before it is added, so U grows by the very value that CONVCK and UPCOR read.
    DU[i] = static_cast<float>(RHS[i]);
    if (!keep) U[i] += DU[i];
  }
}

void UPCOR(std::int32_t NUMNP, std::span<float> X, std::span<float> Y, std::span<const float> DU,
           std::span<const std::int32_t> ID) {
  const auto np = static_cast<std::size_t>(std::max(NUMNP, 0));
  for (std::size_t n = 0; n < np; ++n) {
    // With NUMNP 100, node 3 (n = 2) has its codes at ID[2] and ID[102]; a code of 0 leaves that
    // coordinate fixed.
    const std::int32_t ex = ID[n], ey = ID[np + n];
    if (ex != 0) X[n] += DU[static_cast<std::size_t>(ex - 1)];
    if (ey != 0) Y[n] += DU[static_cast<std::size_t>(ey - 1)];
  }
}

namespace {

template <class R>
void copy_record(int from, int to) {
  R r{};
  read_record(from, r);
  write_record(to, r);
}

// One record of the element's kind from one unit to the other.
void copy_by_kind(std::int32_t kind, int from, int to) {
  // Any kind but 1 and 2 is read at truss length, so callers pass the absolute value.
  switch (kind) {
    case 1: return copy_record<ELBUF>(from, to);
    case 2: return copy_record<BEAMRC>(from, to);
    default: return copy_record<TRUSRC>(from, to);
  }
}

}  // namespace

void UPEGM(std::span<const float> X, std::span<const float> Y, std::span<const std::int32_t> ITYPE,
           std::int32_t NUMEL, int record_unit, int copy_unit) {
  fio::rewind(copy_unit);
  fio::rewind(record_unit);
  const auto x = [&](std::int32_t node) { return X[static_cast<std::size_t>(node - 1)]; };
  const auto y = [&](std::int32_t node) { return Y[static_cast<std::size_t>(node - 1)]; };
  // Each branch must read and write exactly one record, or all later elements are read out of
  // step.
  for (std::int32_t e = 1; e <= NUMEL; ++e) {
    const std::int32_t kind = ITYPE[static_cast<std::size_t>(e - 1)];
    if (kind == 1) {
      ELBUF r{};
      read_record(record_unit, r);
      const int corners = r.NODES[3] != 0 ? 4 : 3;
      for (int j = 1; j <= r.NNODE; ++j) {
        // MIDPOS holds 1-based positions: for a triangle with one mid-side node at position 5, j =
        // 4 reads MIDPOS[0] = 5 and takes NODES[4].
        const std::int32_t node = j <= corners ? r.NODES[j - 1] : r.NODES[r.MIDPOS[j - corners - 1] - 1];
        r.XY[2 * (j - 1)] = x(node);
        r.XY[2 * (j - 1) + 1] = y(node);
      }
      write_record(copy_unit, r);
    } else if (kind == 2) {
      BEAMRC b{};
      read_record(record_unit, b);
      // Coincident nodes define no axis direction, so this comes before NEWCD; only exact equality
      // counts.
      if (x(b.NODEB[0]) == x(b.NODEB[1]) && y(b.NODEB[0]) == y(b.NODEB[1]))
        fatal(fio::iwrite("(' BEAM ELEMENT ',I6,' HAS ZERO LENGTH')", e));
      NEWCD(X, Y, b.NODEB, b.BLEN, b.COSB, b.SINB, b.XIB, b.YIB);
      write_record(copy_unit, b);
    } else {
      // Negative kinds land here too: -2 copies a beam record unchanged.
      copy_by_kind(std::abs(kind), record_unit, copy_unit);
    }
  }
  fio::rewind(copy_unit);
  fio::rewind(record_unit);
  for (std::int32_t e = 1; e <= NUMEL; ++e) copy_by_kind(std::abs(ITYPE[static_cast<std::size_t>(e - 1)]), copy_unit, record_unit);
}

}  // namespace solver::px
