// Cam-clay creep laws: the coupled law along the normal of the ellipse
// through the stress, the decoupled law with separate volumetric and
// deviatoric parts.
#include <cmath>

#include "solver/core/material/cam_clay.h"

namespace solver::material {

namespace {

// Deviatoric rate factor at stress level q / (M pe,max 0.5^(1 - κ/λ)).
float deviatoric_rate(float q, float T, float PEMAX, const CCPAR& cc) {
  // If PEMAX is the value UPOMAX gives for this same stress, q = M p means PEMAX = p 2^(1 - κ/λ)
  // and L is 1. M, LAM and PEMAX must not be zero.
  const float L = q / (cc.M * PEMAX * std::pow(0.5f, 1.0f - cc.KAP / cc.LAM));
  // The last factor is 1 at T = 0 and 0.5^MEXP at T = T1, so the rate fades with time. At q = 0
  // the rate is still A sqrt(1.5) times that factor, not zero.
  return std::sqrt(1.5f) * cc.A * std::exp(cc.ABAR * L) * std::pow(cc.T1 / (cc.T1 + T), cc.MEXP);
}

}  // namespace

void GCRSTRN(const float* SIG, float PC, float T, float DT, float* DEC, const CCPAR& cc, float PEMAX) {
  const int c = cc.KIND;
  if (c == 0) return;
  float p, p0, q, dummy;
  GCPSO(SIG, p, PC, p0, cc);
  GINVRC(SIG, dummy, q);
  float te = 0.0f;
  if (c == 1 || c == 3) GCTV(PC, p0, te, cc);
  const float h = 2.0f * p - p0;
  // The components of b sum to h, so dividing by h makes the volumetric creep PSI / ((1 + E0) te)
  // per unit time whatever the slope of the ellipse. At q = M p, h vanishes and the volumetric
  // part is dropped.
  const float wv = (c != 2 && std::fabs(h) > 1.0e-10f) ? cc.PSI / ((1.0f + cc.E0) * te) / h : 0.0f;
  float b[6];
  const float m2 = cc.M * cc.M;
  for (int i = 0; i < 3; ++i) b[i] = (SIG[i] - p) * 3.0f / m2 + h / 3.0f;
  for (int i = 3; i < 6; ++i) b[i] = 6.0f * SIG[i] / m2;
  float wd = 0.0f;
  if (c != 1) {
    float bb;
    GDOT(b, b, bb, 6);
    const float I = bb - h * h / 3.0f;
    if (I > 1.0e-10f) wd = deviatoric_rate(q, T, PEMAX, cc) / std::sqrt(I);
  }
  float w;
  if (c == 1)
    w = wv;
  else if (c == 2)
    w = wd;
  else if (c == 3) {
    // Kind 3 blends by stress ratio: purely volumetric at q = 0, purely deviatoric at q = M p,
    // half of each at q/p = M/2.
    const float eta = p > 1.0e-10f ? q / p : 0.0f;
    w = wd * eta / cc.M + wv * (1.0f - eta / cc.M);
  } else
    w = 0.0f;
  for (int i = 0; i < 6; ++i) DEC[i] = DT * w * b[i];
}

void GDECRSN(const float* SIG, float PC, float T, float DT, float* DEC, const CCPAR& cc, float PEMAX) {
  const int c = cc.KIND;
  if (c == 0) return;
  float p, p0, q, dummy;
  GCPSO(SIG, p, PC, p0, cc);
  GINVRC(SIG, dummy, q);
  float ev = 0.0f;
  if (c != 2) {
    float te;
    GCTV(PC, p0, te, cc);
    ev = DT * cc.PSI / ((1.0f + cc.E0) * te);
  }
  float n[6];
  for (int i = 0; i < 3; ++i) n[i] = SIG[i] - p;
  for (int i = 3; i < 6; ++i) n[i] = SIG[i];
  float ss;
  GDOT(n, n, ss, 6);
  const float len = std::sqrt(ss);
  if (len == 0.0f) {
    for (int i = 0; i < 3; ++i) n[i] = 1.0f / std::sqrt(3.0f);
    for (int i = 3; i < 6; ++i) n[i] = 0.0f;
  } else {
    for (float& v : n) v /= len;
  }
  const float ed = c != 1 ? DT * deviatoric_rate(q, T, PEMAX, cc) : 0.0f;
  for (int i = 0; i < 3; ++i) DEC[i] = ed * n[i] + ev / 3.0f;
  for (int i = 3; i < 6; ++i) DEC[i] = ed * n[i];
}

// With SEL 0 or KIND 0 nothing is written to DEC, so a caller that adds it to a strain must zero
// it beforehand.
void creep_strain(const float* SIG, float PC, float T, float DT, float* DEC, const CCPAR& cc, float PEMAX) {
  if (cc.SEL > 0)
    GCRSTRN(SIG, PC, T, DT, DEC, cc, PEMAX);
  else if (cc.SEL < 0)
    GDECRSN(SIG, PC, T, DT, DEC, cc, PEMAX);
}

}  // namespace solver::material
