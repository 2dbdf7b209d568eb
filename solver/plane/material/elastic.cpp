// Elastic model (class 1) of the 2D solver and the tension cut-off of the
// elastic and Hoek-Brown models.
#include <cmath>

#include "runtime/fio/fio.h"
#include "solver/core/material/elastic.h"
#include "solver/core/material/props.h"
#include "solver/plane/material/plane_material.h"

namespace solver::plane::material {

using props::word;

// Adds an elastic stress increment to a point, builds its stiffness matrix and limits tension.
// MTPK1 turns the bulk and shear moduli into effective ones, updates SIGIP and fills DMATIP. CUTEN
// then changes both in place, so it has to come after them; the Hoek-Brown driver calls it in the
// same way. SIGIP[12] carries the cut-off flag from call to call.
void MTPK1(float* SIGIP, const float* DEPSIP, float* DMATIP, std::int32_t IUPD, std::int32_t /*IFORM*/,
           std::int32_t ISTYP, const float* PROPS, std::int32_t N, float PCFAC, float PCRAT,
           std::int32_t /*NSTRES*/, const PlaneMaterialStep& st) {
  const float K = word(PROPS, props::K);
  const float G = word(PROPS, props::G);
  if (IUPD == 0) {
    SIGIP[7] = K;
    // CUTEN only sets this flag and does not clear it, so a point once cut keeps 1 until a call
    // with IUPD 0.
    SIGIP[12] = 0.0f;
  }
  float nu = (3.0f * K - 2.0f * G) / (6.0f * K + 2.0f * G);
  const float E = PCFAC * 3.0f * K * (1.0f - 2.0f * nu);
  // E is already fixed, so only nu changes here. D12 / D11 = nu / (1 - nu) then equals RKO: RKO
  // 0.5 gives nu = 1/3 and a ratio of 0.5.
  if (st.RKO > 0.0f && st.IKOFLG == 1) nu = st.RKO / (1.0f + st.RKO);
  const float Kp = E / (3.0f * (1.0f - 2.0f * nu));
  const float Gp = E / (2.0f * (1.0f + nu));
  const float D11 = Kp + 4.0f * Gp / 3.0f;
  const float D12 = D11 - 2.0f * Gp;
  const float exx = DEPSIP[0], eyy = DEPSIP[1], ezz = DEPSIP[2];
  SIGIP[0] += D11 * exx + D12 * (eyy + ezz);
  SIGIP[1] += D11 * eyy + D12 * (exx + ezz);
  if (ISTYP == 1)
    SIGIP[2] = 0.0f;
  else
    SIGIP[2] += D11 * ezz + D12 * (exx + eyy);
  SIGIP[3] += Gp * DEPSIP[3];
  // The out-of-plane shears are carried only where the call has them.
  if (ISTYP == 5 && N >= 6) {
    SIGIP[4] += Gp * DEPSIP[4];
    SIGIP[5] += Gp * DEPSIP[5];
  }
  solver::material::ELAST(PCRAT * Kp, PCRAT * Gp, DMATIP, N);
  // The cut-off caps the stresses of every call, not only of those that
  // form the global matrix.
  if (static_cast<std::int32_t>(word(PROPS, props::ITCUT)) != 0)
    CUTEN(DMATIP, SIGIP, ISTYP, word(PROPS, props::TCUT2), word(PROPS, props::TCUT3), word(PROPS, props::TENSTR),
          SIGIP[12], st);
}

// Caps the principal stresses at PMN, softens the matching matrix rows and rotates both back to
// x-y. With sxx = syy = szz = 0, txy = 2 and PMN = 1, the principals 2 and -2 become 1 and -2,
// giving sxx = syy = -0.5 and txy = 1.5 unless ISTYP is 4.
void CUTEN(float* DMATIP, float* SIGIP, std::int32_t ISTYP, float STIFAC, float SHEFAC, float PMN, float& FLAG,
           const PlaneMaterialStep& st) {
  constexpr float QUARTER_PI = 0.7854f, HALF_PI = 1.5708f;
  const float sxx = SIGIP[0], syy = SIGIP[1], txy = SIGIP[3];
  float szz = SIGIP[2];
  const float d = sxx - syy;
  // Equal normal stresses would divide by zero; their principal axes lie at 45 degrees.
  const float theta = std::fabs(d) < 1.0e-15f ? QUARTER_PI : 0.5f * std::atan(2.0f * txy / d);
  auto normal = [&](float a) { return (sxx + syy + d * std::cos(2.0f * a)) / 2.0f + txy * std::sin(2.0f * a); };
  const float P1 = normal(theta), P2 = normal(theta + HALF_PI);
  if (PMN > P1 && PMN > P2 && PMN > szz) return;
  if (st.detail_trace != nullptr) {
    st.detail_trace(st.trace_data, fio::liwrite(" NCL    = ", st.NCL, " NEL    = ", st.element_number()));
    st.detail_trace(st.trace_data, fio::liwrite(" PMN    = ", PMN, " PX     = ", P1));
    st.detail_trace(st.trace_data, fio::liwrite(" PY     = ", P2, " PZ     = ", szz));
    st.detail_trace(st.trace_data, fio::liwrite(" STIFAC = ", STIFAC, " SHEFAC = ", SHEFAC));
  }
  FLAG = 1.0f;
  float pmax = std::fmax(P1, P2), pmin = std::fmin(P1, P2);
  auto divide_row = [DMATIP](int i, float f) {
    for (int j = 0; j < 4; ++j) DMATIP[i + 4 * j] /= f;
  };
  // A stress equal to PMN already counts as cut. The shear row is softened here only, so a cut by
  // szz alone leaves it as it was.
  if (pmax >= PMN) {
    divide_row(3, SHEFAC);
    divide_row(0, STIFAC);
    pmax = PMN;
  }
  if (pmin >= PMN) {
    divide_row(1, STIFAC);
    pmin = PMN;
  }
  if (szz >= PMN) {
    divide_row(2, STIFAC);
    szz = PMN;
  }
  // The arctangent does not tell which axis is the major one: sxx = 0, syy = 10 without shear
  // gives theta 0, P1 = 0 and P2 = 10, so pmax lies at theta + 90 degrees.
  const float alpha = P1 >= P2 ? theta : theta + HALF_PI;
  const float c = std::cos(alpha), s = std::sin(alpha);
  SIGIP[0] = pmax * c * c + pmin * s * s;
  SIGIP[1] = pmin * c * c + pmax * s * s;
  if (ISTYP == 4) {
    SIGIP[2] = SIGIP[1];
    SIGIP[3] = 0.0f;
  } else {
    SIGIP[2] = szz;
    SIGIP[3] = (pmax - pmin) * c * s;
  }
  // DMATIP = T' D' T with the strain transformation to the principal axes.
  const float cc = c * c, ss = s * s, cs = c * s;
  const float T[4][4] = {{cc, ss, 0.0f, cs}, {ss, cc, 0.0f, -cs}, {0.0f, 0.0f, 1.0f, 0.0f},
                         {-2.0f * cs, 2.0f * cs, 0.0f, cc - ss}};
  // The second product overwrites DMATIP, so the first needs its own array.
  float DT[4][4];  // D' T
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      float x = 0.0f;
      for (int k = 0; k < 4; ++k) x += DMATIP[i + 4 * k] * T[k][j];
      DT[i][j] = x;
    }
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      float x = 0.0f;
      for (int k = 0; k < 4; ++k) x += T[k][i] * DT[k][j];
      DMATIP[i + 4 * j] = x;
    }
}

}  // namespace solver::plane::material
