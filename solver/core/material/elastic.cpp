// Linear elastic model (class 1), JWL model (class 7), the isotropic matrix.
#include "solver/core/material/elastic.h"

#include <algorithm>
#include <cmath>

#include "runtime/fio/fio.h"
#include "solver/core/material/props.h"

namespace solver::material {

using props::word;

void ELAST(float K, float G, float* D, std::int32_t N) {
  if (N <= 0) return;
  std::fill(D, D + static_cast<std::size_t>(N) * static_cast<std::size_t>(N), 0.0f);
  const float a = K + 4.0f * G / 3.0f;
  // a - 2G equals K - 2G/3, the off-diagonal term. The shear diagonal is G rather than 2G, so the
  // matrix expects engineering shear strains.
  const float b = a - 2.0f * G;
  const int m = std::min<std::int32_t>(N, 3);
  for (int j = 0; j < m; ++j)
    for (int i = 0; i < m; ++i) D[i + j * N] = i == j ? a : b;
  for (int i = 3; i < N; ++i) D[i + i * N] = G;
}

void DCOPY(float* DEST, const float* SOURCE) {
  for (int i = 0; i < 6; ++i) DEST[i] = SOURCE[i];
}

void MTPK1(float* SIGIP, const float* DEPSIP, float* DMATIP, std::int32_t IUPD, std::int32_t IFORM,
           const float* PROPS, std::int32_t N, float PCFAC, float PCRAT, std::int32_t /*NSTRES*/,
           const MaterialStep& st) {
  const float K = word(PROPS, props::K);
  const float G = word(PROPS, props::G);
  if (IUPD == 0) SIGIP[7] = K;
  // K = 5 and G = 3 give nu = 9/36 = 0.25 and E = 7.5 before PCFAC.
  float nu = (3.0f * K - 2.0f * G) / (6.0f * K + 2.0f * G);
  const float E = 3.0f * K * (1.0f - 2.0f * nu) * PCFAC;
  // E is formed before nu is replaced, so an at-rest ratio keeps Young's modulus and changes both
  // K and G. RKO must stay below 1, since RKO = 1 means nu = 0.5 and a zero divisor in Kp.
  if (st.RKO > 0.0f && st.IKOFLG == 1) nu = st.RKO / (1.0f + st.RKO);
  const float Gp = E / (2.0f * (1.0f + nu));
  const float Kp = E / (3.0f * (1.0f - 2.0f * nu));
  const float A = Kp + 4.0f * Gp / 3.0f;
  const float B = A - 2.0f * Gp;
  const float d1 = DEPSIP[0], d2 = DEPSIP[1], d3 = DEPSIP[2];
  SIGIP[0] += A * d1 + B * (d2 + d3);
  SIGIP[1] += A * d2 + B * (d1 + d3);
  SIGIP[2] += A * d3 + B * (d1 + d2);
  SIGIP[3] += Gp * DEPSIP[3];
  SIGIP[4] += Gp * DEPSIP[4];
  SIGIP[5] += Gp * DEPSIP[5];
  // The stresses are advanced in every call, whatever IUPD and IFORM are; IFORM governs only the
  // matrix, the one place where PCRAT enters.
  if (IFORM == 0) return;
  ELAST(Kp * PCRAT, Gp * PCRAT, DMATIP, N);
}

namespace {

[[noreturn]] void jwl_failure(const MaterialStep& st, const char* what) {
  throw MaterialFailure(fio::iwrite("(' Element number ',I5)", st.element_number()) + "\n" + what);
}

}  // namespace

void MTPK7(float* SIGIP, const float* /*DEPSIP*/, float* DMATIP, std::int32_t IUPD, std::int32_t IFORM,
           const float* PROPS, std::int32_t N, float PCFAC, float /*PCRAT*/, std::int32_t /*NSTRES*/,
           const MaterialStep& st) {
  // The mean stress of the previous call is read here because the unburnt branch adds its
  // increment to it; the stresses are overwritten at the end.
  float p = -(SIGIP[0] + SIGIP[1] + SIGIP[2]) / 3.0f;
  if (st.element_volume == nullptr) jwl_failure(st, " JWL model: the element volume service is not set");
  float VOL = 0.0f, VF = 0.0f;
  st.element_volume(st.volume_data, SIGIP, PROPS, IUPD, VOL, VF);
  float K, G;
  const float D = word(PROPS, props::jwl::D);
  const float factor = word(PROPS, props::jwl::FACTOR);
  if (D != 0.0f || factor != 0.0f) {
    // Volume and mass words are set up only for JWL-type groups (kind below
    // 0); without them the density and the volume ratio are 0/0.
    if (SIGIP[11] == 0.0f || SIGIP[12] == 0.0f || SIGIP[13] == 0.0f || !(VOL > 0.0f))
      jwl_failure(st, " JWL model: element volume or mass is not set (element kind not below 0)");
    const float rho = SIGIP[13] / VOL;
    if (st.TIME >= st.TBJWL) {
      const float V = VOL / SIGIP[12];
      const float L = word(PROPS, props::jwl::BURNL) != 0.0f ? word(PROPS, props::jwl::BURNL) : st.BURNL;
      if (factor == 0.0f || L == 0.0f) jwl_failure(st, " JWL model: burn length or burn-length factor is zero");
      // The burnt fraction grows with the distance D times the time since TBJWL, and is complete
      // at factor x L. With D = 2, a time of 3 and factor x L = 12 it is 0.5.
      const float F = std::min(1.0f, (st.TIME - st.TBJWL) * D / (factor * L));
      const float A = word(PROPS, props::jwl::A), B = word(PROPS, props::jwl::B);
      const float R1 = word(PROPS, props::jwl::R1), R2 = word(PROPS, props::jwl::R2);
      const float w = word(PROPS, props::jwl::OMEGA), E0 = word(PROPS, props::jwl::E0);
      const float e1 = static_cast<float>(std::exp(-static_cast<double>(R1) * V));
      const float e2 = static_cast<float>(std::exp(-static_cast<double>(R2) * V));
      const float vw = std::pow(V, w);
      const float x1 = std::exp(-R1), x2 = std::exp(-R2);
      // EV solves dE/dV = -p for the fully burnt pressure with E = E0 at V = 1, where both
      // brackets vanish. The energy therefore follows from the volume ratio alone and needs no
      // stored history.
      const float EV = E0 / vw + (A / R1) * (e1 - x1 / vw) + (B / R2) * (e2 - x2 / vw);
      p = F * (A * (1.0f - w / (R1 * V)) * e1 + B * (1.0f - w / (R2 * V)) * e2 + w * EV / V) /
          (1.0e-11f * st.PATM);
      K = 1.0e-4f * PCFAC * D * D * rho;
    } else {
      K = PCFAC * D * D * rho;
      // Before the burn the pressure builds up step by step from the relative volume change:
      // shrinking from 10 to 9.9 adds 0.01 K. SIGIP[11] must still hold the previous volume here,
      // so it is replaced only after this.
      p = p + K * (SIGIP[11] - VOL) / SIGIP[11];
    }
    // A very small shear modulus keeps the shear diagonal of the matrix nonzero, although the
    // shear stresses are set to zero.
    G = 1.0e-6f * K;
  } else {
    // In this form the BURNL word is the number of the load curve, not a length.
    p = st.load_factor(static_cast<std::int32_t>(word(PROPS, props::jwl::BURNL)), st.TIME);
    K = word(PROPS, props::K) * PCFAC;
    G = word(PROPS, props::G) * PCFAC;
  }
  SIGIP[0] = SIGIP[1] = SIGIP[2] = -p;
  SIGIP[3] = SIGIP[4] = SIGIP[5] = 0.0f;
  SIGIP[11] = VOL;
  if (IFORM != 0) ELAST(K, G, DMATIP, N);
}

}  // namespace solver::material
