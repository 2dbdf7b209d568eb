/*
 * Takes one beam through one equilibrium pass. BELPC reads the record and the state into the
 * context, turns the displacement increment to local axes, lets EXTRC fill in the condensed
 * increments, has the chosen formulation form forces and matrix, turns these back with ROTAT and
 * assembles them. UEB, FEV and SKB carry the values from step to step, so the order matters. Every
 * normal way out writes one new state, which keeps the state records in step with the element
 * records.
 */
#include "solver/px/beam/beam_pass.h"

#include <cmath>
#include <cstdlib>

#include "solver/px/band/array_utils.h"
#include "solver/px/beam/axisymmetric_beams.h"
#include "solver/px/beam/condensation.h"
#include "solver/px/beam/planar_beams.h"
#include "solver/px/beam/section.h"
#include "solver/px/runctl/props.h"

namespace solver::px {

using beam::K9;

namespace {

// A fresh state: zeros, and the initial tensile strength (word 10 of the
// zone's PMB row) in word 5 of every fibre slot of stations 1..nst; the two
// extreme fibres count to the first and the last zone with layers.
void new_state(BeamContext& c, std::int32_t nst) {
  const BEAMRC& b = c.rc;
  BEAMST& s = c.st;
  s = BEAMST{};
  s.NELS = b.NELB;
  const std::int32_t NL = b.NLAYB[0] + b.NLAYB[1] + b.NLAYB[2];
  int first = 0, last = 0;
  std::int32_t slot = 0;
  for (int z = 1; z <= 3; ++z) {
    const std::int32_t n = b.NLAYB[z - 1];
    if (n < 1) continue;
    if (first == 0) first = z;
    last = z;
    // Slots run through the zones in order, two to a layer, as the planar loop counts its points.
    // With 2, 0 and 1 layers, slots 1-4 take zone 1 and 5-6 zone 3, while the extreme fibres 7 and
    // 8 take zones 1 and 3.
    const float t = beam::PMB(c.run, props::TSTR, b.MSECB[z - 1]);
    for (std::int32_t k = 1; k <= 2 * n; ++k) {
      ++slot;
      for (int st = 1; st <= nst; ++st) beam::FSB(s, 5, slot, st) = t;
    }
  }
  if (first == 0) return;
  for (int st = 1; st <= nst; ++st) {
    beam::FSB(s, 5, 2 * NL + 1, st) = beam::PMB(c.run, props::TSTR, b.MSECB[first - 1]);
    beam::FSB(s, 5, 2 * NL + 2, st) = beam::PMB(c.run, props::TSTR, b.MSECB[last - 1]);
  }
}

void formulation(BeamContext& c, std::int32_t NSPTB, const ChannelTables& ch) {
  double* U = c.UEB.data();
  double* F = c.FEV.data();
  double* K = c.SKB.data();
  switch (c.run.formulation) {
    case BeamFormulation::axisymmetric_elastic: BELEM_AE(c, U, F, K, NSPTB, c.KCOND, ch); break;
    case BeamFormulation::axisymmetric: BELEM_A(c, U, F, K, NSPTB, c.KCOND, ch); break;
    case BeamFormulation::elastic: BELEM_E(c, U, F, K, NSPTB, c.KCOND, ch); break;
    case BeamFormulation::layered: BELEM(c, U, F, K, NSPTB, c.KCOND, ch); break;
  }
}

}  // namespace

void BELPC(BeamContext& c, std::int32_t IPASS, int record_unit, int old_unit, int new_unit, std::int32_t NEQ,
           std::int32_t MBAND, std::span<const float> DU, const BandStore& band, double* RHS, std::int32_t NSPTB,
           std::int32_t KACT, const ChannelTables& ch) {
  (void)NEQ, (void)MBAND;
  BELPC(c, IPASS, RecordIO{record_unit, old_unit, new_unit, nullptr}, DU, band, RHS, NSPTB, KACT, ch);
}

void BELPC(BeamContext& c, std::int32_t IPASS, const RecordIO& io, std::span<const float> DU, const BandStore& band,
           double* RHS, std::int32_t NSPTB, std::int32_t KACT, const ChannelTables& ch) {
  BEAMRC& b = c.rc;
  BEAMST& s = c.st;
  const BeamRun& r = c.run;
  io.record(b);
  float GRFX = 0.0f, GRFY = 0.0f;
  if (r.GET_FR_XY) r.GET_FR_XY(b.YFXB, b.YFYB, GRFX, GRFY);
  if (b.NELB <= 0) {
    if (IPASS != 0) io.old_state(s);
    io.new_state(s);
    return;
  }
  b.NDOFB = b.K9DOF != 0 ? 9 : 6;
  // First condensed position: a release at one end adds position 6, at both ends 5 and 6, to the
  // internal freedoms 7-9. With six freedoms and no release, 7 lies past the end and nothing is
  // condensed.
  c.KCOND = std::abs(b.KRELB) == 1 ? 6 : b.KRELB == 2 ? 5 : 7;
  if (IPASS == 0)
    new_state(c, NSPTB == 1 ? 1 : b.NSTB);
  else
    io.old_state(s);
  if (KACT == 3 || (KACT == 1 && r.ITER > 1 && r.NRELIT <= 1)) {
    io.new_state(s);
    return;
  }
  const std::int32_t N = b.NDOFB;
  double* U = c.UEB.data();
  double* F = c.FEV.data();
  std::int32_t KASM = r.KKK == 2 ? 3 : 1;
  try {
    if (!(KACT == 1 && r.ITER > 1 && r.NRELIT > 1)) {
      DZERO(U, 9);
      if (!(KACT == 2 && r.ITER == 1))
        for (int i = 0; i < 6; ++i)
          if (b.LMB[i] > 0) U[i] = DU[static_cast<std::size_t>(b.LMB[i] - 1)];
      ROTAT(c.SKW.data(), U, b.COSB, b.SINB, N, 0, 1);
      for (int i = 0; i < 6; ++i) s.UTB[i] = static_cast<float>(s.UTB[i] + U[i]);
      // Recovery needs the rows that condense_beam stored at an earlier formation. It is therefore
      // left out on the first pass, and for the elastic code 3 and the codes beyond 10, which
      // return before storing any.
      const bool recover = !(IPASS == 0 || (KACT == 2 && r.ITER == 1) || (N == 6 && b.KRELB == 0) ||
                             std::abs(b.KRELB) == 3 || std::abs(b.KRELB) > 10);
      if (recover) EXTRC(s.CRB, s.CFB, U, s.UTB, N, c.KCOND, b.KRELB);
      // EXTRC needs the end rotations alone, so the internal rotations 8 and 9 are added only
      // after it; TRNSF applies the matching change to K and F.
      if (b.K9DOF == 1) {
        U[2] += U[7];
        U[5] += U[8];
        s.UTB[2] = static_cast<float>(s.UTB[2] + U[7]);
        s.UTB[5] = static_cast<float>(s.UTB[5] + U[8]);
      }
      formulation(c, NSPTB, ch);
      // Read before ROTAT and the self-weight, so these are local end forces of the element alone.
      // The signs make both ends agree: F[0] = 5 with F[3] = -5 is stored as 5 at both stations.
      beam::SFB(s, 1, 1) = static_cast<float>(-F[2]);
      beam::SFB(s, 2, 1) = static_cast<float>(F[0]);
      beam::SFB(s, 3, 1) = static_cast<float>(F[1]);
      beam::SFB(s, 1, b.NSTB) = static_cast<float>(F[5]);
      beam::SFB(s, 2, b.NSTB) = static_cast<float>(-F[3]);
      beam::SFB(s, 3, b.NSTB) = static_cast<float>(-F[4]);
      ROTAT(c.SKB.data(), F, b.COSB, b.SINB, N, KASM, 2);
      const float sh1 = r.NBLT == 3 ? b.WSHIB : 0.5f, sh2 = r.NBLT == 3 ? 1.0f - b.WSHIB : 0.5f;
      const float W = c.run.CHFAC[1] * b.BLEN * b.WGTB;
      F[0] += W * GRFX * sh1;
      F[1] += W * GRFY * sh1;
      F[3] += W * GRFX * sh2;
      F[4] += W * GRFY * sh2;
      if (KACT == 1 && r.NRELIT <= 1) {
        io.new_state(s);
        return;
      }
    }
  } catch (ZeroPivot& e) {
    e.element = b.NELB;
    throw;
  }
  if (KACT == 1 && r.NRELIT > 1 && r.IACTIV != 0) {
    if (r.ITER == 1) VVCOPY(s.FRB, F, 6);
    // With NRELIT 4 the forces are scaled by 3/4, 2/4, 1/4 and 0 in iterations 1 to 4. Only
    // iteration 1 forms them; the later ones take FRB from the state.
    const float left = static_cast<float>(r.NRELIT) - static_cast<float>(r.ITER);
    for (int i = 0; i < 6; ++i) F[i] = s.FRB[i] * left / static_cast<float>(r.NRELIT);
    KASM = 3;
  }
  io.assemble(band, RHS, c.SKB.data(), F, b.LMB, N, KASM, 6, 9);
  io.new_state(s);
}

void ROTAT(double* S, double* V, float C, float SN, std::int32_t N, std::int32_t KODE, std::int32_t IDIR) {
  (void)N;
  const double c = C, s = SN;
  if (IDIR == 1) {
    for (int a : {1, 4}) {
      const double u = V[a - 1], v = V[a];
      V[a - 1] = c * u + s * v;
      V[a] = -s * u + c * v;
    }
    return;
  }
  if (KODE == 1 || KODE == 2) {
    for (int a : {1, 4})
      for (int r = 1; r <= 6; ++r) {
        // Columns are turned first and rows after, which together give the full two-sided
        // rotation. Rotations 3 and 6 are the same in both systems of axes and need no turning
        // among themselves.
        const double p = K9(S, r, a), q = K9(S, r, a + 1);
        K9(S, r, a) = c * p - s * q;
        K9(S, r, a + 1) = s * p + c * q;
      }
    for (int a : {1, 4})
      for (int k = 1; k <= 6; ++k) {
        const double p = K9(S, a, k), q = K9(S, a + 1, k);
        K9(S, a, k) = c * p - s * q;
        K9(S, a + 1, k) = s * p + c * q;
      }
  }
  if (KODE == 1 || KODE == 3)
    for (int a : {1, 4}) {
      const double u = V[a - 1], v = V[a];
      V[a - 1] = c * u - s * v;
      V[a] = s * u + c * v;
    }
}

void NEWANG(float& CN, float& SN, float XI, float YI, float C, float S, float& L, const float* UE) {
  const float x1 = XI + UE[0], y1 = YI + UE[1];
  // Uses the old L, which is overwritten only at the end. A beam from the origin with C = 1, S = 0
  // and L = 3 whose end J moves by (0, 4) gets L = 5, CN = 0.6 and SN = 0.8.
  const float x2 = XI + L * C + UE[3], y2 = YI + L * S + UE[4];
  const float Ln = std::sqrt((y2 - y1) * (y2 - y1) + (x2 - x1) * (x2 - x1));
  CN = (x2 - x1) / Ln;
  SN = (y2 - y1) / Ln;
  L = Ln;
}

}  // namespace solver::px
