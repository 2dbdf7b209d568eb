/*
 * Forms the force vector and stiffness of planar beams by summing over layers, bars and stations
 * along the length. Both entries share planar: BELEM uses the layered law and the bars, BELEM_E
 * the elastic law, which without a positive shear factor switches to closed-form stiffness and
 * forces. At each point the strain goes through the law, which leaves stresses in the state and
 * material terms in D for integrate. End releases and internal freedoms are dealt with last, on
 * the finished sums.
 */
#include "solver/px/beam/planar_beams.h"

#include <cmath>
#include <cstdlib>

#include "solver/px/band/array_utils.h"
#include "solver/px/beam/condensation.h"
#include "solver/px/beam/section.h"
#include "solver/px/beam/section_laws.h"
#include "solver/px/runctl/props.h"

namespace solver::px {

using beam::K9;

void beam_temperature(BeamContext& c, float H) {
  // Zero terms replace those of the previous beam, which the context would otherwise still hold.
  c.heated = c.run.thermal && c.run.thermal(c.rc.NELB);
  c.temp = c.heated ? c.run.TEMPGET(c.rc.NELB, H) : ThermalTerms{};
}

void beam_channel(BeamContext& c, std::int32_t MCH, const ChannelTables& ch) {
  BeamRun& r = c.run;
  r.MCH = MCH;
  // CHFAC and CHFACO stay set after the call: the layer weights in planar and the self-weight in
  // BELPC read CHFAC[1] later.
  r.MCHX(MCH, ch.JMAX, ch.NPTCH, ch.CURVE, r.KSTEP, r.CHFAC);
  r.MCHX(MCH, ch.JMAX, ch.NPTCH, ch.CURVE, r.KSTEP - 1, r.CHFACO);
}

float thermal_previous(const BeamContext& c, float y) {
  // This thermal strain is taken off once, in iteration 1: DTHO 1e-4 and DKAPO 2e-6 at y = 10 give
  // 1.2e-4 there and 0 afterwards.
  return c.heated && c.run.ITER == 1 ? c.temp.DTHO + c.temp.DKAPO * y : 0.0f;
}
float thermal_current(const BeamContext& c, float y) { return c.heated ? c.temp.DTH + c.temp.DKAP * y : 0.0f; }

void condense_beam(BeamContext& c, double* K, double* F, std::int32_t KCOND, bool zero_residuals) {
  const BEAMRC& b = c.rc;
  const std::int32_t N = b.NDOFB, iref = c.run.IREF;
  double KS[81] = {}, FS[9] = {};
  TRNHG(1, N, b.KRELB, K, KS, F, FS);
  for (int i = KCOND, n = 1; i <= N; ++i, ++n) {
    // Rows and residuals are saved before STATC alters them, because EXTRC solves the unreduced
    // rows. For N = 9 and KCOND = 7, freedoms 7-9 go to rows 1-3. When IREF is not 0, the saved
    // rows replace those of K.
    c.st.CFB[n - 1] = zero_residuals ? 0.0f : static_cast<float>(FS[i - 1]);
    for (int j = 1; j <= N; ++j) {
      if (iref == 0)
        beam::CRB(c.st, n, j) = static_cast<float>(K9(KS, i, j));
      else
        K9(KS, i, j) = beam::CRB(c.st, n, j);
    }
  }
  STATC(KS, FS, KCOND, N, iref);
  TRNHG(2, N, b.KRELB, K, KS, F, FS);
}

namespace {

double dot_row(const double* B, int row, const double* U, int N) {
  double s = 0.0;
  for (int k = 1; k <= N; ++k) s += B[(row - 1) + 2 * (k - 1)] * U[k - 1];
  return s;
}

// The single-spring form of KRELB beyond 10: component c of the force
// vector (and, with `stiffness`, K(c,c)) alone; a code past 13 keeps none.
void single_spring(double* K, double* F, std::int32_t N, std::int32_t code, bool stiffness) {
  const int a = std::abs(code);
  // Codes 11 to 13 keep freedoms 1 to 3, and -11 to -13 keep 4 to 6, so -12 keeps 5.
  const int keep = a >= 11 && a <= 13 ? a - 10 + (code < 0 ? 3 : 0) : 0;
  for (int i = 1; i <= N; ++i)
    if (i != keep) F[i - 1] = 0.0;
  if (!stiffness) return;
  const double kk = keep != 0 ? K9(K, keep, keep) : 0.0;
  DZERO(K, 81);
  if (keep != 0) K9(K, keep, keep) = kk;
}

void planar(BeamContext& c, const double* U, double* F, double* K, std::int32_t KMODE, std::int32_t KCOND,
            const ChannelTables& ch, bool elastic) {
  BEAMRC& b = c.rc;
  BEAMST& s = c.st;
  BeamRun& r = c.run;
  const std::int32_t N = b.NDOFB;
  if (elastic && b.KRELB == 3)
    for (int k = 1; k <= 3; ++k) c.SPRB[k - 1] = beam::PMB(r, props::beam::SPRB + k - 1, b.MSECB[0]);
  const float SHF = b.SHFB;
  // When this is false the layer loop still runs, for stresses and section forces, but F and K
  // come from the closed form after it.
  const bool integrated = !elastic || SHF > 0.0f;
  const std::int32_t NL = b.NLAYB[0] + b.NLAYB[1] + b.NLAYB[2];
  const float H = b.DEPB[0] + b.DEPB[1] + b.DEPB[2];
  beam_temperature(c, H);
  for (float& v : s.SFB) v = 0.0f;
  DZERO(F, N);
  if (r.IREF == 0) DZERO(K, 81);

  const std::int32_t col = b.NSTB - 1;
  float xs[5], ws[5];
  for (int st = 1; st <= b.NSTB; ++st) {
    // Maps the points from -1..1 to the fraction 0..1 of the length, so 0 becomes 0.5; the weights
    // halve with the interval. The arrays limit NSTB to 5.
    xs[st - 1] = (beam::XGB(r, st, col) + 1.0f) / 2.0f;
    ws[st - 1] = beam::WGB(r, st, col) / 2.0f;
  }
  const bool single = KMODE == 1;
  const std::int32_t nst = single ? 1 : b.NSTB;
  double B[18] = {}, B0[18] = {}, D[4] = {};
  auto law = [&](std::int32_t fibre, int st, double eps, double gam, std::int32_t m) {
    if (elastic)
      MODLB_E(c, fibre, st, eps, gam, D, m, SHF);
    else
      MODLB(c, 1, fibre, st, eps, gam, SHF, D, m, b.MSECB[3]);
  };
  // B0, the rows the law's strains come from: the station's own, or those
  // at mid-length in single-station mode.
  auto rows_for_the_law = [&](float y) {
    if (single)
      BMTXB(B0, 0.5f, y, N, b.BLEN);
    else
      VCOPY(B0, B, 18);
  };
  // Force vector and stiffness of one point with weight w.
  auto integrate = [&](double sige, double taue, float w) {
    for (int k = 1; k <= N; ++k) F[k - 1] -= (B[2 * (k - 1)] * sige + B[1 + 2 * (k - 1)] * taue) * w;
    if (r.IREF == 0) ELSTF(N, B, D, K, w);
  };

  float Y = 0.0f, f1n = 1.0f, f1o = 1.0f;
  std::int32_t m = 0;
  std::int32_t ipt = 0;
  for (std::int32_t L = 1; L <= NL; ++L) {
    float t = 0, wd = 0;
    BMPOINT(c, L, Y, t, m, wd);
    const float yc = Y, h = t / 2.0f;
    f1n = f1o = 1.0f;
    const std::int32_t mch =
        static_cast<std::int32_t>(!elastic && r.NBLT == 0 ? b.MCHB : beam::PMB(r, props::HISTORY, m));
    if (mch > 0) {
      beam_channel(c, mch, ch);
      f1n = r.CHFAC[0], f1o = r.CHFACO[0];
    }
    // The extreme fibres, for output only.
    std::int32_t q = 0;
    float yq = 0;
    if (L == 1)
      q = 2 * NL + 1, yq = b.YTOPB - H;
    else if (L == NL)
      q = 2 * NL + 2, yq = b.YTOPB;
    if (q != 0)
      for (int st = 1; st <= nst; ++st) {
        BMTXB(B, single ? 0.5f : xs[st - 1], yq, N, b.BLEN);
        const float e0 = thermal_previous(c, yq);
        law(q, st, dot_row(B, 1, U, N) - e0, dot_row(B, 2, U, N), m);
        beam::FEB(s, 1, q, st) += e0;
      }
    for (int g = 1; g <= 2; ++g) {
      ++ipt;
      // Two-point Gauss rule within the layer: yc = 5 and h = 3 give 3.27 and 6.73. Each point has
      // weight h, half the thickness.
      const float y = g == 1 ? yc - h / std::sqrt(3.0f) : yc + h / std::sqrt(3.0f);
      const float e0 = thermal_previous(c, y), e1 = thermal_current(c, y);
      double sige = 0, taue = 0;
      for (int st = 1; st <= b.NSTB; ++st) {
        const float w = r.CHFAC[1] * b.BLEN * h * wd * ws[st - 1];
        BMTXB(B, xs[st - 1], y, N, b.BLEN);
        if (!single || st == 1) {
          rows_for_the_law(y);
          law(ipt, st, dot_row(B0, 1, U, N) - e0, dot_row(B0, 2, U, N), m);
          // Puts back the thermal part withheld from the law, so that the stored strain includes
          // it.
          beam::FEB(s, 1, ipt, st) += e0;
          const float sig = beam::FSB(s, 2, ipt, st), tau = beam::FSB(s, 3, ipt, st);
          beam::SFB(s, 1, st) += sig * y * h * wd;
          beam::SFB(s, 2, st) += sig * h * wd;
          beam::SFB(s, 3, st) += tau * h * wd;
          // The thermal stress is taken off for the force vector only; SFB above sums the stress
          // as the law left it. In single-station mode the sige, taue and D of station 1 serve the
          // other stations too, each with its own B.
          sige = sig - D[0] * e1;
          taue = tau - D[1] * e1;
        }
        if (integrated) integrate(sige, taue, w);
      }
    }
  }

  if (!elastic && b.NLAYB[3] > 0) {
    const std::int32_t mch =
        r.NBLT != 0 ? static_cast<std::int32_t>(beam::PMR(r, props::HISTORY, b.MSECB[3])) : 0;
    if (mch > 0) beam_channel(c, mch, ch);
    const std::int32_t kind = b.BARPB == -1.0f && r.NBTYPE == 2 ? 3 : 2;
    for (std::int32_t i = 1; i <= b.NLAYB[3]; ++i) {
      // Moves the bar height from mid-depth to the axis that y is measured from: with H = 10 and
      // YTOPB = 4, a bar at 3 lies at y = 2.
      const float y = beam::BARSET(r, 2 * i - 1, b.NBSETB) - (H / 2.0f - b.YTOPB);
      const float A = beam::BARSET(r, 2 * i, b.NBSETB);
      const float e0 = thermal_previous(c, y), e1 = thermal_current(c, y);
      double sige = 0, taue = 0;
      for (int st = 1; st <= b.NSTB; ++st) {
        const float w = A * b.BLEN * ws[st - 1];
        BMTXB(B, xs[st - 1], y, N, b.BLEN);
        if (!single || st == 1) {
          rows_for_the_law(y);
          MODLB(c, kind, i, st, dot_row(B0, 1, U, N) - e0, dot_row(B0, 2, U, N), SHF, D, m, b.MSECB[3]);
          beam::REB(s, 1, i, st) += e0;
          const float sig = beam::RSB(s, 2, i, st), tau = beam::RSB(s, 3, i, st);
          beam::SFB(s, 1, st) += y * A * sig;
          beam::SFB(s, 2, st) += A * sig;
          beam::SFB(s, 3, st) += A * tau;
          sige = sig - D[0] * e1;
          taue = tau - D[1] * e1;
        }
        integrate(sige, taue, w);
      }
    }
  }

  if (!integrated) {
    BMSTIF(c, K, f1o);
    BMFORCE(c, U, K, f1n);
    for (int i = 0; i < 6; ++i) F[i] = -s.FELB[i];
    if (c.heated) {
      const float A = b.SECB[3], I = b.SECB[4], E = b.SECB[5];
      F[3] = F[3] - E * A * c.temp.DTH * f1n;
      F[0] = -F[3];
      F[5] = F[5] + E * I * c.temp.DKAP * f1n;
      F[2] = -F[5] - F[4] * b.BLEN;
    }
  }

  if (b.K9DOF == 1) TRNSF(K, F, N, r.IREF == 0 ? 1 : 3);
  if (N == 6 && b.KRELB == 0) return;
  const bool stiffness = r.IREF == 0 && integrated;
  if (elastic && b.KRELB == 3) {
    for (int i = 7; i <= N; ++i) F[i - 1] = 0.0;
    if (stiffness) {
      double kd[6];
      for (int k = 1; k <= 6; ++k) kd[k - 1] = K9(K, k, k);
      DZERO(K, 81);
      for (int k = 1; k <= 6; ++k) K9(K, k, k) = kd[k - 1];
      for (int k = 1; k <= 3; ++k) K9(K, k, k + 3) = K9(K, k + 3, k) = -kd[k - 1];
    }
    return;
  }
  if (std::abs(b.KRELB) > 10) {
    single_spring(K, F, N, b.KRELB, elastic ? stiffness : r.IREF == 0);
    return;
  }
  // The elastic form stores zero residuals, so at the next recovery the condensed increments
  // follow from the end increments alone.
  condense_beam(c, K, F, KCOND, elastic);
}

}  // namespace

void BELEM(BeamContext& c, const double* U, double* F, double* K, std::int32_t KMODE, std::int32_t KCOND,
           const ChannelTables& ch) {
  planar(c, U, F, K, KMODE, KCOND, ch, false);
}

void BELEM_E(BeamContext& c, const double* U, double* F, double* K, std::int32_t KMODE, std::int32_t KCOND,
             const ChannelTables& ch) {
  planar(c, U, F, K, KMODE, KCOND, ch, true);
}

}  // namespace solver::px
