/*
 * Takes one element at a time from its record and old state to its share of the band matrix and
 * right-hand side, and returns messages for input the pass cannot take. CELPC loads the record and
 * state, element_pass settles shape, modes and activity, compute forms and condenses the matrix,
 * and ASMBL receives the result. The mode rows saved in the state at one formation give the mode
 * amplitudes in later passes, so the state must be read before the work and written after it.
 */
#include "solver/px/continuum/continuum_pass.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

#include "runtime/fio/fio.h"
#include "solver/px/band/array_utils.h"
#include "solver/px/runctl/props.h"

namespace solver::px {

namespace {

// Index of entry (a, b), a <= b (1-based), of the packed upper triangle of
// an NT x NT matrix stored by rows.
inline std::size_t packed(std::int32_t a, std::int32_t b, std::int32_t nt) {
  // Row a starts after the a - 1 shorter rows above it. With nt = 12, entry (3, 3) is at 24 - 1 +
  // 0 = 23, after rows of 12 and 11 entries. The value of nt must match the one CELEM used to fill
  // P.
  return static_cast<std::size_t>((a - 1) * nt - (a - 1) * (a - 2) / 2 + (b - a));
}

// The mode amplitudes U(9..12) from the nodal increments and the CINC of
// the last formation; a mode diagonal that was never formed (0) leaves them
// 0 instead of dividing by it.
void recover_modes(const CSTATE& st, float* U) {
  for (int i = 1; i <= 4; ++i)
    if (st(CSTATE::cinc(i, 8 + i)) == 0.0f) return;
  float a[16], r[4];
  // The modes carry no load, so their rows read Kmm a = -Kmu u: columns 1 to 8 of CINC go to the
  // right-hand side and columns 9 to 12 form the matrix.
  for (int i = 1; i <= 4; ++i) {
    float s = 0.0f;
    for (int k = 1; k <= 8; ++k) s += st(CSTATE::cinc(i, k)) * U[k - 1];
    r[i - 1] = -s;
    for (int k = 1; k <= 4; ++k) a[(k - 1) * 4 + (i - 1)] = st(CSTATE::cinc(i, 8 + k));
  }
  EXINVER(a, r, 4);
  for (int i = 0; i < 4; ++i) U[8 + i] = r[i];
}

// The element's matrix and force vector, with the activity decisions of
// the pass; false when the element contributes nothing.
bool compute(ContinuumPass& p, std::int32_t IPASS, std::int32_t KACT, std::int32_t KOPASS) {
  ContinuumRun& r = p.run;
  ContinuumWork& w = p.w;
  ELBUF& e = w.elbuf;
  const std::int32_t ndof = 2 * e.NNODE;
  w.U.fill(0.0f);
  // An element added in this step keeps zero increments in its first iteration, so DU does not
  // strain it.
  if (!(KACT == 2 && r.ITER == 1)) {
    // A freedom without an equation (LM 0 or less) keeps its zero increment.
    for (std::int32_t i = 0; i < ndof; ++i)
      if (e.LM[i] > 0) w.U[static_cast<std::size_t>(i)] = r.DU[e.LM[i] - 1];
    if (IPASS != 0 && w.NXNODE != 0) recover_modes(w.cstate, w.U.data());
  }
  // CELEM adds into P and F point by point, so anything left from the previous element would be
  // counted again.
  DZERO(w.K.data(), 256);
  DZERO(w.P.data(), 136);
  DZERO(w.F.data(), 16);
  if (e.DEN < 0.0f) {
    if (!r.JELEM) throw std::logic_error("CELPC: joint element " + std::to_string(e.NEL) + " without a joint routine");
    r.JELEM(p, w.U.data(), w.K.data(), w.F.data(), KOPASS);
  } else {
    CELEM(p, w.U.data(), w.P.data(), w.F.data(), KOPASS, w.NXNODE);
  }
  // F arrives as internal minus external force; the right-hand side takes the opposite sign, the
  // out-of-balance load.
  for (std::int32_t i = 0; i < ndof; ++i) w.F[static_cast<std::size_t>(i)] = -w.F[static_cast<std::size_t>(i)];
  if (e.DEN >= 0.0f && r.IREF == 0) {
    const std::int32_t nt = ndof + 2 * w.NXNODE;
    for (std::int32_t a = 1; a <= nt; ++a)
      for (std::int32_t b = a; b <= nt; ++b) {
        const double v = w.P[packed(a, b, nt)];
        // Both halves are filled because EXSTATCO reads the pivot's row as well as its column.
        w.K[static_cast<std::size_t>((b - 1) * 16 + (a - 1))] = v;
        w.K[static_cast<std::size_t>((a - 1) * 16 + (b - 1))] = v;
      }
    if (w.NXNODE == 2) {
      // The mode rows must be saved before EXSTATCO, which alters them while eliminating. A pass
      // that forms no matrix leaves the earlier rows in place.
      for (int k = 1; k <= 12; ++k)
        for (int i = 1; i <= 4; ++i)
          w.cstate(CSTATE::cinc(i, k)) = static_cast<float>(w.K[static_cast<std::size_t>((k - 1) * 16 + (8 + i - 1))]);
      EXSTATCO(w.K.data(), 12, 4);
    }
  }
  // Removed in this step without a gradual release: nothing is assembled,
  // so the element's stresses leave through the out-of-balance load.
  return !(KACT == 1 && r.NRELIT < 2);
}

}  // namespace

void EXSTATCO(double* A, std::int32_t N, std::int32_t M) {
  const auto a = [A](std::int32_t i, std::int32_t j) -> double& {
    return A[static_cast<std::size_t>((j - 1) * 16 + (i - 1))];
  };
  // Going downward, each elimination works on a block already reduced by the equations above it in
  // number. For rows (4, 2) and (2, 2) with N = 2, M = 1, entry (1, 1) becomes 4 - 2 * 2 / 2 = 2.
  for (std::int32_t L = N; L >= N - M + 1; --L) {
    const double piv = 1.0 / a(L, L);
    for (std::int32_t j = 1; j <= L - 1; ++j) {
      const double f = a(j, L) * piv;
      for (std::int32_t k = 1; k <= L - 1; ++k) a(j, k) -= a(L, k) * f;
    }
  }
}

void EXINVER(float* A, float* B, std::int32_t N) {
  const auto a = [A, N](std::int32_t i, std::int32_t j) -> float& {
    return A[static_cast<std::size_t>((j - 1) * N + (i - 1))];
  };
  for (std::int32_t p = 1; p <= N - 1; ++p)
    for (std::int32_t r = p + 1; r <= N; ++r) {
      const float f = a(r, p) / a(p, p);
      // Column p below the diagonal is not cleared, since it is not read again. For rows (2, 1)
      // and (1, 3) with B = (3, 5), f = 0.5 gives a(2, 2) = 2.5 and B(2) = 3.5, then x = (0.8,
      // 1.4).
      for (std::int32_t c = p + 1; c <= N; ++c) a(r, c) -= a(p, c) * f;
      B[r - 1] -= B[p - 1] * f;
    }
  B[N - 1] /= a(N, N);
  for (std::int32_t i = N - 1; i >= 1; --i) {
    float s = B[i - 1];
    for (std::int32_t c = i + 1; c <= N; ++c) s -= a(i, c) * B[c - 1];
    B[i - 1] = s / a(i, i);
  }
}

void element_pass(ContinuumPass& p, std::int32_t IPASS, std::int32_t KACT, std::int32_t KOPASS) {
  ContinuumRun& r = p.run;
  ContinuumWork& w = p.w;
  const ELBUF& e = w.elbuf;
  CSTATE& st = w.cstate;
  if (e.NEL <= 0) {
    // An empty record still gets a cleared state, because CELPC writes one for each call.
    if (IPASS == 0) st = CSTATE{};
    return;
  }
  const bool quad = e.NODES[3] != 0;
  w.KSHAPE = quad ? 1 : 2;
  // Two extra nodes mean four mode freedoms, which follow the eight nodal ones as 9 to 12.
  w.NXNODE = quad && r.IEDOF != 0 && e.NNODE <= 4 && e.DEN >= 0.0f ? 2 : 0;
  if (IPASS == 0) {
    st = CSTATE{};
    st.set_NEL(e.NEL);
    const float tstr = props::word(r.PMAT + 11 * (e.MATC - 1), props::TSTR);
    // The state stores its points three to a row, hence the limit of 3.
    const std::int32_t n = std::min(e.NSTPT, 3);
    for (std::int32_t i = 1; i <= n; ++i)
      for (std::int32_t j = 1; j <= n; ++j) st(CSTATE::point_block(i, j) + CSTATE::TSTR) = tstr;
    for (int k = 1; k <= 4; ++k) st(CSTATE::corner_block(k) + CSTATE::TSTR) = tstr;
  }
  const bool released = KACT == 1 && r.NRELIT >= 2;
  // From its second iteration a gradually released element is not computed again: its stresses
  // stay put and the forces saved in iteration 1 are used.
  if (!(released && r.ITER >= 2)) {
    if ((KACT == 1 && r.ITER >= 2) || KACT == 3) return;
    if (!compute(p, IPASS, KACT, KOPASS)) return;
  }
  // Mode 1 goes with a newly formed matrix, mode 3 with forces alone.
  std::int32_t mode = r.IREF == 0 ? 1 : 3;
  if (r.IACTIV != 0 && released) {
    if (r.ITER == 1) VVCOPY(&st(CSTATE::frels(1)), w.F.data(), 16);
    // With NRELIT = 4 the factor runs 0.75, 0.5, 0.25, 0 over iterations 1 to 4 and then stays 0.
    // It applies to the saved full forces, so the reductions do not compound.
    const float f = static_cast<float>(std::max(r.NRELIT - r.ITER, 0)) / static_cast<float>(r.NRELIT);
    for (int i = 1; i <= 16; ++i) w.F[static_cast<std::size_t>(i - 1)] = st(CSTATE::frels(i)) * f;
    mode = 3;
  }
  if (r.log != nullptr) r.log->ASMBL(r.band, r.RHS, w.K.data(), w.F.data(), e.LM, mode, 2 * e.NNODE, 16);
  else ASMBL(r.band, r.RHS, w.K.data(), w.F.data(), e.LM, 16, mode, 2 * e.NNODE, 16);
}

void CELPC(ContinuumPass& p, std::int32_t IPASS, int record_unit, int old_unit, int new_unit, std::int32_t KACT,
           std::int32_t KOPASS) {
  CELPC(p, IPASS, RecordIO{record_unit, old_unit, new_unit, nullptr}, KACT, KOPASS);
}

void CELPC(ContinuumPass& p, std::int32_t IPASS, const RecordIO& io, std::int32_t KACT, std::int32_t KOPASS) {
  io.record(p.w.elbuf);
  if (IPASS != 0) io.old_state(p.w.cstate);
  p.run.log = io.held != nullptr ? &io.held->log : nullptr;
  element_pass(p, IPASS, KACT, KOPASS);
  p.run.log = nullptr;
  // Written even when element_pass returns early, so an inactive element carries its state
  // forward.
  io.new_state(p.w.cstate);
}

std::string check_continuum_record(const ELBUF& e, std::int32_t NCTYPE, const TractionRows& rows) {
  if (e.NEL <= 0) return {};
  if (NCTYPE < 0 || NCTYPE > 2)
    return fio::iwrite("(' CONTINUUM ELEMENT ',I6,': NCTYPE = ',I5,' IS NOT 0, 1 OR 2')", e.NEL, NCTYPE);
  const bool triangle = e.NODES[3] == 0;
  const auto first = static_cast<std::int32_t>(e.ITRC);
  // Looks at no more than four rows from ITRC on, stopping at NUMEST: ITRC = 5 with NUMEST = 6
  // checks rows 5 and 6.
  for (std::int32_t k = first; triangle && first > 0 && k < first + 4 && k <= rows.NUMEST; ++k) {
    const std::array<float, 8>& row = rows.TRACT[k - 1];
    if (static_cast<std::int32_t>(row[0]) == e.NEL && static_cast<std::int32_t>(row[1]) == 4)
      return fio::iwrite("(' TRACTION ROW ',I5,': ELEMENT ',I6,' HAS NO SIDE ',I2)", k, e.NEL, 4);
  }
  // Joints are held to the traction check above but not to the integration rules below.
  if (e.DEN < 0.0f) return {};
  if (triangle && e.NINT != 2)
    return fio::iwrite("(' CONTINUUM ELEMENT ',I6,': A TRIANGLE TAKES NINT = 2, NOT ',I5)", e.NEL, e.NINT);
  if (e.NINT < 1 || e.NINT > (e.NSTPT == 1 ? 4 : 3))
    return fio::iwrite("(' CONTINUUM ELEMENT ',I6,': NINT = ',I5,' IS NOT 1 TO 3',/,' (1 TO 4 WITH NSTPT = 1)')",
                       e.NEL, e.NINT);
  if (e.NSTPT != 1 && e.NSTPT != e.NINT)
    return fio::iwrite("(' CONTINUUM ELEMENT ',I6,': NSTPT = ',I5,' IS NEITHER 1 NOR NINT = ',I2)", e.NEL, e.NSTPT,
                       e.NINT);
  return {};
}

std::string check_continuum_set(const float* pmat, std::int32_t m, std::int32_t nel, std::int32_t NMAGE) {
  const char* head = "' MATERIAL SET ',I3,' OF CONTINUUM ELEMENT ',I6,':',/,";
  const float nu = props::word(pmat, props::NU), v3 = props::word(pmat, props::LAW);
  const float stn = props::word(pmat, props::STN), sts = props::word(pmat, props::STS);
  // Written as a negated range so that a NaN is refused too.
  if (!(nu > -1.0f && nu < 0.5f))
    return fio::iwrite(std::string("(") + head + "' NU = ',ES12.5,' IS NOT ABOVE -1 AND BELOW 0.5')", m, nel, nu);
  if (NMAGE != 1 && NMAGE != 3) return {};
  // Exact comparison works here because all four values are exact in binary floating point.
  if (v3 != -1.0f && v3 != 0.0f && v3 != 0.5f && v3 != 1.0f)
    return fio::iwrite(std::string("(") + head + "' VALUE 3 = ',ES12.5,' IS NOT -1, 0, 0.5 OR 1')", m, nel, v3);
  if (v3 != -1.0f && v3 != 0.0f && (stn == 0.0f || sts == 0.0f))
    return fio::iwrite(std::string("(") + head +
                           "' ITS TENSION CUT-OFF DIVIDES BY STN = ',ES12.5,/,' AND STS = ',ES12.5,"
                           "': NEITHER MAY BE 0')",
                       m, nel, stn, sts);
  return {};
}

std::string check_traction_row(std::int32_t k, long long KH, long long KD, std::int32_t NUMLH, std::int32_t NLOAD) {
  const auto shown = [](long long v) {
    // Clamping affects only the printed number; the tests use the full value. 3000000000 is passed
    // on as 2147483647.
    return static_cast<std::int32_t>(std::clamp<long long>(v, std::numeric_limits<std::int32_t>::min(),
                                                           std::numeric_limits<std::int32_t>::max()));
  };
  // KD 0 or less is KD 0.
  if (KD > 7) return fio::iwrite("(' TRACTION ROW ',I5,': KD = ',I5,' IS ABOVE 7')", k, shown(KD));
  // A KH of 0 or less names no history and passes; with NUMLH = 3, a KH of 4 is refused.
  if (KH > 0 && (NLOAD == 0 || KH > NUMLH))
    return fio::iwrite("(' TRACTION ROW ',I5,': LOAD HISTORY ',I5,' HAS NO TABLE')", k, shown(KH));
  return {};
}

}  // namespace solver::px
