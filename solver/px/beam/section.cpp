/*
 * Supplies the section geometry, strain rows and closed-form elastic terms that the beam
 * formulations build on. BMPOINT turns a layer number into a position, weight, material row and
 * width, and BMTXB gives the strains at such a position. For the closed form, BMSTIF fills the
 * local stiffness from the section constants and BMFORCE multiplies the displacement increment by
 * it, adding the result to the end forces in FELB. Both branch on KRELB in the same way, so a
 * matrix must be used with the code it was built for.
 */
#include "solver/px/beam/section.h"

#include <cmath>
#include <cstdlib>

#include "runtime/fio/fio.h"
#include "solver/px/runctl/props.h"

namespace solver::px {

using beam::K9;

std::string zero_pivot_message(std::int32_t element) {
  return fio::iwrite("(' BEAM ELEMENT ',I6,': ZERO PIVOT IN THE CONDENSATION')", element);
}

// For NBLT 3 only row 1 of each table decides: both must carry law word -1 to get the elastic
// strip, whatever rows the beams name.
BeamFormulation choose_formulation(std::int32_t NBLT, const float* PMB, const float* PMR) {
  if (NBLT == 3)
    return beam::row<11>(PMB, props::LAW, 1) == -1.0f && beam::row<11>(PMR, props::LAW, 1) == -1.0f
               ? BeamFormulation::axisymmetric_elastic
               : BeamFormulation::axisymmetric;
  return NBLT == 2 ? BeamFormulation::elastic : BeamFormulation::layered;
}

void BMPOINT(BeamContext& c, std::int32_t L, float& Y, float& H, std::int32_t& MS, float& WD) {
  BEAMRC& b = c.rc;
  if (L == 1)
    for (int z = 0; z < 3; ++z) {
      if (b.NLAYB[z] >= 1) {
        c.TLAYB[z] = b.DEPB[z] / static_cast<float>(b.NLAYB[z]);
      } else {
        c.TLAYB[z] = 0.0f;
        // The positions below subtract the depths of the zones from YTOPB, so a depth left in an
        // empty zone would shift the zones under it.
        b.DEPB[z] = 0.0f;
      }
    }
  const std::int32_t n1 = b.NLAYB[0], n2 = b.NLAYB[1];
  // Starts from zone 3 and corrects for the lower two. With 2, 3 and 1 layers, L = 4 is layer lz =
  // 2 of zone 2 (z = 1).
  int z = 2;
  std::int32_t lz = L - n1 - n2;
  if (L <= n1) {
    z = 0, lz = L;
  } else if (L <= n1 + n2) {
    z = 1, lz = L - n1;
  }
  const float T = b.YTOPB, D1 = b.DEPB[0], D2 = b.DEPB[1], D3 = b.DEPB[2];
  if (b.KLAYB == 0) {
    // Zones stack downwards from the top: T = 0.5 with depths 0.2, 0.2, 0.1 puts the zone centres
    // at 0.1, 0.3 and 0.45.
    const float mid = z == 0 ? T - D3 - D2 - D1 / 2.0f : z == 1 ? T - D3 - D2 / 2.0f : T - D3 / 2.0f;
    const std::int32_t col = b.NLAYB[z] - 1;
    Y = mid + beam::XGB(c.run, lz, col) * b.DEPB[z] / 2.0f;
    H = beam::WGB(c.run, lz, col) * b.DEPB[z] / 2.0f;
  } else {
    if (lz == 1) {
      const float lower = z == 0 ? T - (D1 + D2 + D3) : z == 1 ? T - (D2 + D3) : T - D3;
      // Starts half a layer below the zone, so the addition that follows lands on mid-layer: a
      // zone from 0 to 0.2 in two layers starts at -0.05 and gives 0.05, then 0.15.
      Y = lower - c.TLAYB[z] / 2.0f;
    }
    Y += c.TLAYB[z];
    H = c.TLAYB[z];
  }
  MS = b.MSECB[z];
  WD = b.WIDB[z];
}

void BMTXB(double* B, float XI, float Y, std::int32_t N, float L) {
  auto b = [B](int r, int k) -> double& { return B[(r - 1) + 2 * (k - 1)]; };
  const float R = Y / L;
  if (N == 9) {
    // The three axial terms sum to zero at any XI, so a rigid shift strains nothing: at XI = 0
    // they are -3/L, -1/L and 4/L.
    b(1, 1) = (4.0f * XI - 3.0f) / L;
    b(1, 4) = (4.0f * XI - 1.0f) / L;
    b(1, 7) = (4.0f - 8.0f * XI) / L;
  } else {
    b(1, 1) = -1.0f / L;
    b(1, 4) = 1.0f / L;
  }
  // The bending terms are -Y times the second derivatives of the cubic beam shape functions.
  b(1, 2) = (6.0f - 12.0f * XI) * R / L;
  b(1, 3) = (4.0f - 6.0f * XI) * R;
  b(1, 5) = -b(1, 2);
  b(1, 6) = (2.0f - 6.0f * XI) * R;
  if (N == 9) {
    b(1, 8) = -R;
    b(1, 9) = R;
    b(2, 8) = 1.0f - XI;
    b(2, 9) = XI;
  }
}

void BMSTIF(BeamContext& c, double* K, float FE) {
  const BEAMRC& b = c.rc;
  const float A = b.SECB[3], I = b.SECB[4], E = b.SECB[5] * FE, nu = b.SECB[6];
  const float G = E / (2.0f * (1.0f + nu)), L = b.BLEN;
  const std::int32_t code = b.KRELB;
  // Clearing the upper triangle is enough here, since the mirroring at the end overwrites the
  // lower one; the one-term branch returns before that and clears it itself.
  for (int j = 1; j <= 9; ++j)
    for (int i = 1; i <= j; ++i) K9(K, i, j) = 0.0;
  if (code == 3) {
    for (int k = 1; k <= 3; ++k) {
      K9(K, k, k) = K9(K, k + 3, k + 3) = c.SPRB[k - 1];
      K9(K, k, k + 3) = -c.SPRB[k - 1];
    }
  } else if (std::abs(code) >= 11 && std::abs(code) <= 13) {
    // One term, and nothing else: the lower triangle is cleared as well, so
    // no term of an earlier element survives the rotation and assembly.
    for (int j = 1; j <= 9; ++j)
      for (int i = j + 1; i <= 9; ++i) K9(K, i, j) = 0.0;
    // Positive codes pick a freedom of node I, negative ones of node J: 12 gives d = 2 and -12
    // gives d = 5, both with 12EI/L^3.
    const int d = std::abs(code) - 10 + (code < 0 ? 3 : 0);
    const float t = d % 3 == 1 ? E * A / L : d % 3 == 2 ? 12.0f * E * I / (L * L * L) : 4.0f * E * I / L;
    K9(K, d, d) = t;
    return;
  } else {
    const float ea = E * A / L, ei = E * I / L;
    if (b.K9DOF == 1) {
      // The shear area takes the magnitude of SHFB, as the section laws do.
      const float as = std::fabs(b.SHFB) * A;
      // The factors 7/3, 1/3, -8/3 and 16/3 belong to a quadratic axial displacement. Condensing
      // freedom 7 returns the two-node bar: 7/3 - (8/3)^2 / (16/3) = 1, times EA/L.
      K9(K, 1, 1) = K9(K, 4, 4) = 2.3333333f * ea;
      K9(K, 1, 4) = 0.33333334f * ea;
      K9(K, 1, 7) = K9(K, 4, 7) = -2.6666667f * ea;
      K9(K, 7, 7) = 5.3333335f * ea;
      K9(K, 3, 8) = K9(K, 6, 9) = -ei;
      K9(K, 3, 9) = K9(K, 6, 8) = ei;
      K9(K, 8, 8) = K9(K, 9, 9) = G * as * L / 3.0f + ei;
      K9(K, 8, 9) = G * as * L / 6.0f - ei;
    } else {
      K9(K, 1, 1) = K9(K, 4, 4) = ea;
      K9(K, 1, 4) = -ea;
    }
    K9(K, 2, 2) = K9(K, 5, 5) = 12.0f * E * I / (L * L * L);
    K9(K, 2, 3) = K9(K, 2, 6) = 6.0f * E * I / (L * L);
    K9(K, 2, 5) = -12.0f * E * I / (L * L * L);
    K9(K, 3, 3) = K9(K, 6, 6) = 4.0f * ei;
    K9(K, 3, 5) = K9(K, 5, 6) = -6.0f * E * I / (L * L);
    K9(K, 3, 6) = 2.0f * ei;
  }
  for (int j = 1; j <= 9; ++j)
    for (int i = j + 1; i <= 9; ++i) K9(K, i, j) = K9(K, j, i);
}

// Only the first six freedoms enter, so the internal ones count only through what condensation has
// already put into K.
void BMFORCE(BeamContext& c, const double* U, const double* K, float FT) {
  const BEAMRC& b = c.rc;
  float* FELB = c.st.FELB;
  const std::int32_t code = b.KRELB;
  double F[6] = {};
  if (code == 3) {
    for (int k = 1; k <= 3; ++k) {
      F[k - 1] = (U[k - 1] - U[k + 2]) * K9(K, k, k);
      F[k + 2] = (U[k + 2] - U[k - 1]) * K9(K, k + 3, k + 3);
    }
  } else if (std::abs(code) >= 11 && std::abs(code) <= 13) {
    const int d = std::abs(code) - 10 + (code < 0 ? 3 : 0);
    F[d - 1] = K9(K, d, d) * U[d - 1];
  } else {
    for (int i = 1; i <= 6; ++i)
      for (int j = 1; j <= 6; ++j) F[i - 1] += K9(K, i, j) * U[j - 1];
  }
  // FELB is a running total, so a second call with the same increment would add it twice.
  for (int i = 0; i < 6; ++i) FELB[i] = static_cast<float>(FELB[i] + F[i]);
  if (code == 3 || (std::abs(code) >= 11 && std::abs(code) <= 13)) return;
  // The previous step's thermal increments enter once, with the first
  // iteration of the step.
  if (c.heated && c.run.ITER == 1) {
    const float A = b.SECB[3], I = b.SECB[4], E = b.SECB[5];
    FELB[3] = FELB[3] - c.temp.DTHO * FT * E * A;
    FELB[0] = -FELB[3];
    FELB[5] = FELB[5] + c.temp.DKAPO * FT * E * I;
    FELB[2] = -FELB[5] - FELB[4] * b.BLEN;
  }
}

}  // namespace solver::px
