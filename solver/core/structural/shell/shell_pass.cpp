/*
 * Computes one shell element's resultants, nodal forces and stiffness from the displacement
 * correction, and reports numerical failures with the element number. SELSDK wraps
 * element_routine, which first solves the internal freedoms from the local displacements, then
 * walks the centre, the integration points and the corners, and finally assembles forces and
 * stiffness in global axes. The state slice links the passes: resultants are accumulated in it and
 * read back as totals for the force vectors. The order of the steps matters, since the point loop
 * needs the solved modes and released rotations, and the applied loads are added only after the
 * internal forces have been turned to global axes.
 */
#include "solver/core/structural/shell/shell_pass.h"

#include <cmath>
#include <cstring>
#include <stdexcept>

#include "runtime/fio/fio.h"
#include "solver/core/continuum/geometry.h"
#include "solver/core/material/props.h"
#include "solver/core/structural/shell/bars.h"
#include "solver/core/structural/shell/element.h"
#include "solver/core/structural/shell/face_areas.h"
#include "solver/core/structural/shell/frame.h"
#include "solver/core/structural/shell/section.h"
#include "solver/core/structural/shell/strain_operators.h"

namespace solver::shell {

using props::word;
namespace sh = props::shell;

namespace {

double dist(const ShellPassInput& in, int a, int b) {
  return std::sqrt((in.X[a] - in.X[b]) * (in.X[a] - in.X[b]) + (in.Y[a] - in.Y[b]) * (in.Y[a] - in.Y[b]) +
                   (in.Z[a] - in.Z[b]) * (in.Z[a] - in.Z[b]));
}

// B^T s over the columns given, scaled: F(k) -= w sum_r B(r, col k) s(r).
void subtract_bts(const double* B, const double* s, double w, const int* cols, int n, double* F) {
  for (int k = 0; k < n; ++k) {
    const double* b = B + 3 * cols[k];
    F[k] -= w * (b[0] * s[0] + b[1] * s[1] + b[2] * s[2]);
  }
}

}  // namespace

namespace {

void element_routine(const ShellPassInput& in, float* STATE, const float* PROPS, double* ESTIFF,
                     double* RE, float* EKS) {
  // The corner resultants and the bar words lie beyond the point columns, and the bar reset below
  // reaches column 16, so a smaller slice would be overrun.
  if (in.NGPS < 9 || in.NGPS + in.NEXTRA < 16 || in.NSTRES < 26)
    throw std::invalid_argument("shell state slice smaller than 16 columns of 26 words with 9 point columns");
  // Step 1: switches.
  const std::int32_t nshape = in.NODE4 != 0 ? QUADRILATERAL : TRIANGLE;
  const bool tri = nshape == TRIANGLE;
  // Damping forces the stiffness to be formed, even with diagonal storage or when the global
  // matrix is not being formed.
  const std::int32_t iform = in.BDAMP != 0.0f ? 1 : in.IFORM;
  const std::int32_t nic = (!tri && in.NEXTRA >= 9) ? 2 : 0;
  const double t = word(PROPS, sh::THICK);
  const int irbar = static_cast<int>(word(PROPS, sh::IRBAR));
  const int nbar[2] = {static_cast<int>(word(PROPS, sh::NBAR1)), static_cast<int>(word(PROPS, sh::NBAR2))};
  double X[4], Y[4], Z[4];
  for (int i = 0; i < 4; ++i) {
    X[i] = in.X[i];
    Y[i] = in.Y[i];
    Z[i] = in.Z[i];
  }
  if (tri) X[3] = Y[3] = ABSENT, Z[3] = 0;
  auto col = [&](int c) { return STATE + static_cast<std::ptrdiff_t>(c - 1) * in.NSTRES; };

  // Step 2: section constants (a triangle's third side is 3-1, its fourth 0).
  const double L12 = dist(in, 0, 1), L23 = dist(in, 1, 2);
  const double L34 = tri ? dist(in, 2, 0) : dist(in, 2, 3), L41 = tri ? 0.0 : dist(in, 3, 0);
  const float words8[7] = {word(PROPS, sh::IRBAR), word(PROPS, sh::NBAR1), word(PROPS, sh::NBAR2), float(L12),
                           float(L23), float(L34), float(L41)};
  for (int c = 1; c <= 7; ++c) col(c)[7] = words8[c - 1];
  double rbfac[4] = {1, 1, 1, 1};
  if (!tri && irbar == 2) {
    const double E = word(PROPS, sh::E);
    // A vanishing modulus would divide by zero, so the ratio falls back to 1.
    const double ratio = E > 1e-20 ? double(word(PROPS, sh::ESBAR)) / E : 1.0;
    for (int d = 0; d < 2; ++d) {
      if (nbar[d] <= 0) continue;
      const float* w = props::words_from(PROPS, sh::LAYERS + 4 * d);  // words 49-52 or 53-56
      const double z1 = double(w[0]) - t / 2, z2 = t / 2 - double(w[2]);
      // The area words are the layer's: more than six bars keep that area.
      const double A1 = w[1], A2 = w[3];
      const double b = d == 0 ? (L23 + L41) / 2 : (L12 + L34) / 2;
      const double Ac = t * b, Ic = t * t * t * b / 12;
      // Bars enter as extra area and inertia over the section width b. For t 0.2, b 1, ratio 10,
      // both areas 0.001 and both layers 0.05 from mid-depth, the membrane factor is (0.2 + 0.02)
      // / 0.2 = 1.1 and the bending factor 1.075.
      rbfac[2 * d] = (Ac + ratio * (A1 + A2)) / Ac;
      rbfac[2 * d + 1] = (Ic + ratio * (z1 * z1 * A1 + z2 * z2 * A2)) / Ic;
    }
  }
  ShellBars bars;
  const bool has_bars = !tri && (irbar == 1 || irbar == 2);
  if (has_bars) bar_layout(PROPS, t, bars);
  // With IRBAR 2 the bars are already smeared into Db and Dm, so adding their own stiffness as
  // well would count them twice.
  const bool bar_stiffness = has_bars && irbar == 1;
  // Step 3: edge releases.
  std::int32_t irel[4], nrelf = 0, IORDB[12], LREL[12], NKEEP = 13;
  for (int k = 0; k < 4; ++k) {
    irel[k] = static_cast<std::int32_t>(word(PROPS, sh::RELEASE + k)) != 0 ? 1 : 0;
    if (tri && k == 3) irel[k] = 0;
    nrelf += irel[k];
  }
  // Without releases IORDB and LREL stay unset; NKEEP 13 then makes nrel 0, and the code that
  // reads them is skipped. nrelf counts edges, nrel counts freedoms.
  if (nrelf != 0) CONBDOF(IORDB, LREL, irel, NKEEP, nshape);
  const int nrel = 13 - NKEEP;
  // Step 5: section matrices.
  double Db[9], Dm[9];
  SELASTIC(PROPS, in.modulus_factor, rbfac, Db, Dm);
  // Step 6: frame and work arrays.
  double TSH[20] = {0}, XL[4], YL[4];
  DBCTRANS(X, Y, Z, TSH, XL, YL, nshape);
  double FB1[12] = {0}, FB2[12] = {0}, FM1[8] = {0}, FM2[8] = {0};
  double OUT[60] = {0}, G[60] = {0}, UEL[24] = {0};
  double Ki[144] = {0}, Kb[144] = {0};
  std::memset(RE, 0, 60 * sizeof(double));
  // Step 7: the displacement correction in local axes.
  double UB[12] = {0}, um[8] = {0}, UM[12] = {0};
  if (in.IACT != 2) {
    DSEXTRT(G, in.LM, in.DISP, in.DISPD, in.IOPTDB, 60);
    SGLTRANS(G, UEL, TSH);
    SEXTRT(UB, IBEND, UEL, 12);
    SEXTRT(um, IMEMB, UEL, 8);
  }
  // Leaves room for the modes after each group: with nic 2, v 1-4 sit at 6-9 and the modes at 4,
  // 5, 10 and 11, which stay zero unless step 8 solves them.
  for (int i = 0; i < 4; ++i) {
    UM[i] = um[i];
    UM[4 + nic + i] = um[4 + i];
  }
  double BB[36 * 4], BM[36 * 4], WT[4], DET[4];
  double SKW[144], SKC[96];
  // Step 8: internal freedoms.
  if (in.IUPD != 0) {
    if (nic == 2) {
      STHREED(1, XL, YL, 2, 2, BB, BM, WT, DET, nic, nshape);
      for (int k = 0; k < 4; ++k) SHELISTF(BM + 36 * k, Dm, t * WT[k] * DET[k], Ki, nic);
      if (bar_stiffness) {
        STHREEDR(1, XL, YL, bars);
        SHELRSTF(1, Ki, Kb, nic, bars);
      }
      double SK8[64];
      IPSCELSTF(SK8, Ki, SKW, SKC, nic, 0);
      // Requires zero force on the modes: the mode block of SKC times the modes equals minus its
      // nodal block times um. The solution is then put back at the mode positions of UM, undoing
      // the order of IORDM.
      double A[64] = {0}, b[8] = {0};
      for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) A[8 * c + r] = SKC[8 * (8 + c) + r];
        double s = 0;
        for (int j = 0; j < 8; ++j) s += SKC[8 * j + r] * um[j];
        b[r] = -s;
      }
      SLINVER(A, b, 4);
      UM[4] = b[0];
      UM[5] = b[1];
      UM[10] = b[2];
      UM[11] = b[3];
    }
    if (nrel > 0) {
      // Both parts: the triangle's bending operator leaves DET to the
      // membrane part, which the release step would otherwise not have.
      STHREED(0, XL, YL, 2, 2, BB, BM, WT, DET, nic, nshape);
      for (int k = 0; k < 4; ++k) SHELBSTF(BB + 36 * k, Db, WT[k] * DET[k], Kb);
      if (bar_stiffness) {
        STHREEDR(2, XL, YL, bars);
        SHELRSTF(2, Ki, Kb, nic, bars);
      }
      double SKB[144];
      BDSCELSTF(SKB, Kb, SKW, SKC, nrelf, NKEEP, 0, IORDB);
      double qo[12];
      // Sorts the rotations and deflections so that the kept freedoms come first; the released
      // entries at the end are then replaced by the values that make their moments zero.
      for (int k = 0; k < 12; ++k) qo[IORDB[k] - 1] = UB[k];
      double A[64] = {0}, b[8] = {0};
      for (int r = 0; r < nrel; ++r) {
        for (int c = 0; c < nrel; ++c) A[8 * c + r] = SKC[8 * (NKEEP - 1 + c) + r];
        double s = 0;
        for (int j = 0; j < NKEEP - 1; ++j) s += SKC[8 * j + r] * qo[j];
        b[r] = -s;
      }
      SLINVER(A, b, nrel);
      for (int r = 0; r < nrel; ++r) qo[NKEEP - 1 + r] = b[r];
      for (int k = 0; k < 12; ++k) UB[k] = qo[IORDB[k] - 1];
    }
  }
  // Step 9: stiffness accumulators.
  const bool stiffness = (in.BDAMP != 0.0f || in.NSYM != 2) && iform != 0;
  if (stiffness) {
    std::memset(ESTIFF, 0, 3600 * sizeof(double));
    // Step 8 used Ki and Kb for its own sums, so without clearing them that stiffness would be
    // counted twice.
    std::memset(Ki, 0, sizeof Ki);
    std::memset(Kb, 0, sizeof Kb);
  }
  // Step 10: the point loop.
  int ucols[8], pcols[12];
  // Picks the nodal columns of the in-plane operator and steps over the modes, which therefore get
  // no entry in the force vectors.
  for (int i = 0; i < 4; ++i) {
    ucols[i] = i;
    ucols[4 + i] = 4 + nic + i;
  }
  for (int i = 0; i < 12; ++i) pcols[i] = i;
  const double thi = in.thermal ? in.thstr_inc : 0.0, tgi = in.thermal ? in.thgrd_inc : 0.0;
  double B1[36], M1[36], W1[1], D1[1];
  double BN[36 * 4], MN[36 * 4], WN[4], DN[4];
  // K 1 is the centre, 2-5 are the integration points and 6-9 the corners. Operators for a whole
  // group are computed at its first point (K 2 and K 6) and reused, so the points must run in this
  // order.
  for (int K = 1; K <= 9; ++K) {
    if (tri && K == 9) continue;  // a triangle has no fourth corner
    const double *bb, *bm;
    int c;
    if (K == 1) {
      STHREED(0, XL, YL, 1, 1, B1, M1, W1, D1, nic, nshape);
      bb = B1;
      bm = M1;
      c = 1;
    } else if (K <= 5) {
      if (K == 2) {
        STHREED(0, XL, YL, 2, 2, BB, BM, WT, DET, nic, nshape);
        if (has_bars) STHREEDR(0, XL, YL, bars);
      }
      bb = BB + 36 * (K - 2);
      bm = BM + 36 * (K - 2);
      c = K;
    } else {
      if (K == 6) STHREEDN(0, XL, YL, BN, MN, WN, DN, nic, nshape);
      bb = BN + 36 * (K - 6);
      bm = MN + 36 * (K - 6);
      // Corners start one column after the NGPS point columns, at 10 for NGPS 9, because SHELNDF
      // fills columns 6-9 with nodal forces.
      c = in.NGPS + K - 5;
    }
    double dM[3], dS[3], eps[7];
    SFORBD(bb, Db, UB, dM, tgi, eps);
    SFORIN(bm, Dm, UM, dS, nic, thi, eps);
    float* s = col(c);
    if (in.IUPD == 0 || in.reset) {
      for (int w = 20; w < 26; ++w) s[w] = 0.0f;
      // The bar words are cleared at the centre, before SHELRBPS is called at K 2; clearing them
      // later would wipe that call's results.
      if (K == 1 && has_bars)
        for (int bc = 1; bc <= 16; ++bc)
          for (int w = 9; w <= 20; ++w) col(bc)[w - 1] = 0.0f;
    }
    for (int r = 0; r < 3; ++r) {
      s[20 + r] += static_cast<float>(dM[r]);
      s[23 + r] += static_cast<float>(dS[r]);
    }
    if (K == 2 && has_bars)
      SHELRBPS(UM, UB, STATE, in.NSTRES, nic, thi, tgi, bars, in.thermal ? in.thstr_total : 0.0,
               in.thermal ? in.thgrd_total : 0.0);
    // The totals are read back after the increment is added, so the forces follow from the
    // accumulated single-precision state and not from this correction alone.
    const double M[3] = {s[20], s[21], s[22]}, S[3] = {s[23], s[24], s[25]};
    double Mp[3] = {M[0], M[1], M[2]}, Sp[3] = {S[0], S[1], S[2]};
    // Takes the rigidity times the total thermal strain off the direct terms, the sum of two
    // columns because the strain is equal in both directions. Only Mp and Sp change: they feed RE,
    // while the untouched M and S feed the nodal forces stored in the state.
    if (in.thermal) {
      Mp[0] -= (Db[0] + Db[3]) * in.thgrd_total;
      Mp[1] -= (Db[1] + Db[4]) * in.thgrd_total;
      Sp[0] -= (Dm[0] + Dm[3]) * in.thstr_total;
      Sp[1] -= (Dm[1] + Dm[4]) * in.thstr_total;
    }
    SEFSTRS(s, static_cast<float>(t));
    if (K >= 2 && K <= 5) {
      // The membrane weight carries the thickness because Dm gives stress per strain; Db already
      // contains t^3.
      const double w = WT[K - 2] * DET[K - 2], wm = t * w;
      subtract_bts(bb, Mp, w, pcols, 12, FB1);
      subtract_bts(bb, M, w, pcols, 12, FB2);
      subtract_bts(bm, Sp, wm, ucols, 8, FM1);
      subtract_bts(bm, S, wm, ucols, 8, FM2);
      if (stiffness && in.IACT != 1) {
        SHELBSTF(bb, Db, w, Kb);
        SHELISTF(bm, Dm, wm, Ki, nic);
        // Called once for the element, not once per point.
        if (K == 2 && bar_stiffness) SHELRSTF(0, Ki, Kb, nic, bars);
      }
      if (K == 5 && bar_stiffness) SHELRBRS(0, STATE, in.NSTRES, FM1, FB1, FM2, FB2, bars);
    }
  }
  // Step 11: released rotations carry no force.
  if (nrel > 0)
    for (int r = NKEEP - 1; r < 12; ++r) FB1[LREL[r] - 1] = FB2[LREL[r] - 1] = 0.0;
  // Step 12: force vectors.
  SFASMBL(FB1, FM1, RE);
  SFASMBL(FB2, FM2, OUT);
  SHELNDF(OUT, STATE, in.NSTRES);
  // RE is turned to global axes first, so the stage copy holds internal forces only; SHELEST comes
  // after it. OUT stays in local axes for the state.
  SLGTRANS(RE, TSH);
  if (in.stage_copy != nullptr)
    for (int i = 0; i < 120; ++i) in.stage_copy[i] = i < 60 ? static_cast<float>(RE[i]) : 0.0f;
  ShellLoadElement le = in.load_element;
  le.nshape = nshape;
  for (int i = 0; i < 4; ++i) {
    le.X[i] = X[i];
    le.Y[i] = Y[i];
    le.Z[i] = Z[i];
  }
  SHELEST(XL, YL, TSH, PROPS, le, in.loads, RE);
  // Step 13: stiffness.
  if (!stiffness || in.IACT == 1) return;
  double SK8[64], SKB[144];
  // The same condensation as in step 8, but now with the elimination carried out, so that only
  // nodal freedoms reach ESTIFF. Released freedoms come back as zero rows and columns.
  IPSCELSTF(SK8, Ki, SKW, SKC, nic, 1);
  BDSCELSTF(SKB, Kb, SKW, SKC, nrelf, NKEEP, 1, IORDB);
  SKASMBL(SKB, SK8, ESTIFF);
  SKTRANS(ESTIFF, TSH);
  for (int j = 0; j < 24; ++j)
    for (int i = 0; i < 24; ++i) ESTIFF[60 * j + i] *= in.stiffness_scale;
  std::memset(EKS, 0, 3600 * sizeof(float));
  for (int j = 0; j < 24; ++j)
    for (int i = 0; i < 24; ++i) EKS[60 * j + i] = static_cast<float>(ESTIFF[60 * j + i]);
}

}  // namespace

// Singular pivots and domain errors become an ElementError naming the element; the
// invalid_argument for a short state slice passes through unchanged. A pivot failure in the final
// condensation comes after STATE and RE have been written, so a caller that catches it cannot
// treat them as untouched.
void SELSDK(const ShellPassInput& in, float* STATE, const float* PROPS, double* ESTIFF,
            double* RE, float* EKS) {
  const std::int32_t nel = in.load_element.NEL;
  try {
    element_routine(in, STATE, PROPS, ESTIFF, RE, EKS);
  } catch (const PivotError& e) {
    throw solver::continuum::ElementError(
        nel, fio::iwrite("(' ERROR IN ELEMENT ',I8)", nel) + "\n " + std::string(e.what()));
  } catch (const std::domain_error& e) {
    throw solver::continuum::ElementError(
        nel, fio::iwrite("(' ERROR IN ELEMENT ',I8)", nel) + "\n " + std::string(e.what()));
  }
}

}  // namespace solver::shell
