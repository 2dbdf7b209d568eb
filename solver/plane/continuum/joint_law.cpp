// The 2D joint law (see joint_law.h): the 3D kernels and leaves on the pair
// (shear, 0, normal), the shear-only law and the drivers of the 2D words.
#include "solver/plane/continuum/joint_law.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "runtime/fio/fio.h"
#include "solver/core/material/joint_law.h"
#include "solver/core/material/props.h"

namespace solver::plane::continuum {

namespace core = solver::material;
using props::word;
namespace jnt = props::joint;

namespace {

// The pair as the 3D kernel's vector (shear 1, shear 2 = 0, normal).
std::array<float, 3> pad(const float* s) { return {s[0], 0.0f, s[1]}; }
// The second shear, zero on the way in, is dropped.
void unpad(const std::array<float, 3>& v, float* s) {
  s[0] = v[0];
  s[1] = v[2];
}
// The (shear, normal) block of a 3 x 3 kernel matrix.
void block(const float* D9, float* D) {
  // The 3 x 3 matrix is stored by columns, so places 0, 2, 6, 8 are (1,1), (3,1), (1,3), (3,3),
  // which become (1,1), (2,1), (1,2), (2,2).
  D[0] = D9[0];
  D[1] = D9[2];
  D[2] = D9[6];
  D[3] = D9[8];
}

core::JointKernel kernel(float ks, float kn, float PHI, float C, float psi, float T, float DSRNMAX,
                         std::int32_t NSCMAX) {
  core::JointKernel k;
  k.KS = ks, k.KN = kn, k.PHI = PHI, k.C = C, k.FLOW = psi, k.TLIM = T;
  k.DSRNMAX = DSRNMAX, k.NSCMAX = NSCMAX;
  return k;
}

// DJOINT on a pair of the solver's (tension-positive) stress s and strain
// increment e: one sign change in, one out; gap the point's gap word.
int joint_on_solver_pair(float* s, const float* e, float* D, const float* PROPS, float ks, float kn,
                         float DSRNMAX, std::int32_t NSCMAX, float* gap) {
  // Working copies keep the caller's strain increment in its own sign; the stress is written back
  // only after it has been turned again.
  float sc[2] = {s[0], s[1]}, ec[2] = {e[0], e[1]};
  DJCSIGN(sc);
  DJCSIGN(ec);
  int flag = JOINT_ELASTIC;
  // The tension limit changes sign with the stresses. D does not: stress and strain are both
  // negated, so their ratio is the same in either convention.
  DJOINT(flag, ec, sc, D, ks, kn, word(PROPS, jnt::PHI), word(PROPS, jnt::C), word(PROPS, jnt::FLOW),
         -word(PROPS, jnt::TENSTR), DSRNMAX, NSCMAX, gap);
  DJCSIGN(sc);
  s[0] = sc[0];
  s[1] = sc[1];
  return flag;
}

// p is compression positive, so callers holding a tension-positive normal stress f pass -f.
float strength(float p, const float* PROPS) {
  return core::DJSTRENGTH(p, word(PROPS, jnt::PHI), word(PROPS, jnt::C));
}

}  // namespace

// ------------------------------------------------------------ toolkit

void DJELASTIC(float* D, float ks, float kn) {
  D[0] = ks;
  D[1] = D[2] = 0.0f;
  D[3] = kn;
}

float DJFORMF(const float* s, float PHI, float C) { return core::DJFORMF(pad(s).data(), PHI, C); }

void DJVECTA(const float* s, float* a, float PHI, float C, float psi, int FLAG) {
  std::array<float, 3> v{};
  core::DJVECTA(pad(s).data(), v.data(), PHI, C, psi, FLAG == 1 ? 1 : 0);
  unpad(v, a);
}

float DJFROOT(const float* s0, const float* s1, float lo, float hi, int n, float PHI, float C, float* s_at) {
  const float m = core::DJFROOT(pad(s0).data(), pad(s1).data(), lo, hi, n, PHI, C);
  // The stress is interpolated on the pair itself: from (0, 10) to (4, 10) with m = 0.25 it is (1,
  // 10).
  for (int i = 0; i < 2; ++i) s_at[i] = s0[i] + m * (s1[i] - s0[i]);
  return m;
}

float DJSHOOT(const float* s0, const float* s1, float PHI, float C, float* s_at) {
  // Ten halvings of [0, 1] place alpha within 1/1024 of the crossing.
  return DJFROOT(s0, s1, 0.0f, 1.0f, 10, PHI, C, s_at);
}

void DJDRFTB(float* s, float PHI, float C) {
  auto v = pad(s);
  core::DJDRFTB(v.data(), PHI, C);
  unpad(v, s);
}

void DJDRFTA(float* s, float PHI, float C) {
  auto v = pad(s);
  core::DJDRFTA(v.data(), PHI, C);
  unpad(v, s);
}

void DJCSIGN(float* v) {
  v[0] = -v[0];
  v[1] = -v[1];
}

void DJDMTRX(const float* s, const float* /*e*/, float* D, float ks, float kn, float PHI, float C, float psi) {
  float D9[9];
  core::DJDMTRX(pad(s).data(), D9, kernel(ks, kn, PHI, C, psi, 0.0f, 0.0f, 0));
  block(D9, D);
}

void DJOINT(int& flag, const float* e, float* s, float* D, float ks, float kn, float PHI, float C, float psi, float T,
            float DSRNMAX, std::int32_t NSCMAX, float* gap) {
  auto v = pad(s);
  const auto de = pad(e);
  float D9[9];
  core::DJOINT(flag, de.data(), v.data(), D9, kernel(ks, kn, PHI, C, psi, T, DSRNMAX, NSCMAX), gap);
  unpad(v, s);
  block(D9, D);
}

float DSELASTIC(float ks) { return ks; }

float DSDMTRX() { return 0.0f; }

float DSFORMF(float tau, float strength) {
  const float t[2] = {tau, 0.0f};
  return core::DSFORMF(t, strength);
}

float DSSHOOT(float tau, float dtau, float strength) {
  const float t[2] = {tau, 0.0f}, dt[2] = {dtau, 0.0f};
  return core::DSSHOOT(t, dt, strength);
}

void DSDRFTA(float& tau, float strength) {
  float t[2] = {tau, 0.0f};
  core::DSDRFTA(t, strength);
  tau = t[0];
}

void DSJOINT(int& flag, float dgamma, float& tau, float& D, float ks, float strength) {
  // An open joint drops its shear stress at once and ignores the increment; the flag stays as it
  // came.
  if (flag == JOINT_OPEN) {
    tau = 0.0f;
    D = 0.0f;
    return;
  }
  const float dtau = ks * dgamma, trial = tau + dtau;
  // Squares cover both shear directions. A trial exactly at the strength counts as slip, so with
  // strength 0 the elastic branch is never taken.
  if (trial * trial < strength * strength) {
    flag = JOINT_ELASTIC;
    tau = trial;
    D = DSELASTIC(ks);
    return;
  }
  flag = JOINT_PLASTIC;
  // If the strength has fallen since the last step, the old stress may already lie outside; alpha
  // is then 0 and only the drift correction acts. Otherwise, with ks = 100, tau = 3, dgamma = 0.04
  // and strength 5, the trial is 7, alpha about 0.5 and tau ends at 5.
  const float alpha = DSFORMF(tau, strength) >= 0.0f ? 0.0f : DSSHOOT(tau, dtau, strength);
  tau += alpha * dtau;
  DSDRFTA(tau, strength);
  D = DSDMTRX();
}

void joint_curve(const float* PROPS, float x, float& f, float& g) {
  if (std::isnan(x)) {
    f = g = 0.0f;
    return;
  }
  float v = 0, limit = 0;
  // Only the ordinate is negated; the slope g is passed on as NJOINT sets it.
  f = -core::NJOINT(PROPS, x, g, v, limit);
}

// ------------------------------------------------------------ drivers

void MTPK11(float* SIGIP, const float* DEPSIP, float* DMATIP, std::int32_t IUPD, std::int32_t /*IFORM*/,
            std::int32_t ISTYP, const float* PROPS, std::int32_t N, float PCFAC, float PCRAT, std::int32_t /*NSTRES*/,
            const solver::plane::material::PlaneMaterialStep& st) {
  const auto* jb = static_cast<const JointBlock*>(st.JNTBLK);
  // The check comes before any write, so stresses and tangent are untouched when it throws. It
  // also applies to the linear joint, which does not use the sub-step limits.
  if (jb == nullptr)
    throw solver::plane::material::MaterialFailure(
        fio::iwrite("(' Element number ',I8)", st.element_number()) +
        "\n THE JOINT LAW (MATERIAL CLASS 11) IS FOR JOINT ELEMENTS ONLY");
  // 1-based access by columns with leading dimension N, so the same indices work for whatever
  // matrix size the caller uses.
  auto D = [&](int i, int j) -> float& { return DMATIP[(j - 1) * N + (i - 1)]; };
  auto zero_block = [&](int n) {
    for (int j = 1; j <= n; ++j)
      for (int i = 1; i <= n; ++i) D(i, j) = 0.0f;
  };
  const int NM = static_cast<int>(word(PROPS, jnt::NM));
  const float kn = word(PROPS, jnt::KN), ks = word(PROPS, jnt::KS);
  const float psi = word(PROPS, jnt::FLOW), TENSTR = word(PROPS, jnt::TENSTR);

  if (NM == 0 || NM == 1) {
    if (IUPD == 0) SIGIP[7] = kn;
    SIGIP[0] = SIGIP[2] = 0.0f;
    if (NM == 0) {  // secant on the accumulated strains
      // The increment is not read here: words 22 and 24 must already include it. Stress follows
      // from total strain, so repeating the call gives the same result.
      SIGIP[1] = SIGIP[21] * kn * PCFAC;
      SIGIP[3] = SIGIP[23] * ks * PCFAC;
      D(1, 1) = ks * PCFAC * PCRAT;
      D(2, 2) = kn * PCFAC * PCRAT;
      D(1, 2) = D(2, 1) = 0.0f;
      return;
    }
    // A negative FLOW is a switch to the curve option, not a flow value. The normal stress then
    // depends on the accumulated strain alone, and the gap word is not used.
    if (psi < 0.0f) {  // the normal curve with shear slip at its strength
      float f, g;
      joint_curve(PROPS, SIGIP[21], f, g);
      SIGIP[1] = f;
      D(1, 2) = D(2, 1) = 0.0f;
      if (f >= TENSTR) {
        SIGIP[3] = 0.0f;
        D(1, 1) = D(2, 2) = 0.0f;
        return;
      }
      int flag = JOINT_ELASTIC;
      float Dt = 0.0f;
      // The strength is taken at the normal stress just found, so the curve must be evaluated
      // first. It is squared in DSJOINT, where a negative value would act like a positive one,
      // hence the floor at 0.
      DSJOINT(flag, DEPSIP[3], SIGIP[3], Dt, ks, std::max(0.0f, strength(-f, PROPS)));
      D(1, 1) = Dt * PCFAC;
      D(2, 2) = g * PCFAC;
      return;
    }
    // The solver keeps shear in word 4 and normal in word 2, while the pair has shear first; the
    // results go back through the same swap.
    float s[2] = {SIGIP[3], SIGIP[1]}, Dj[4];
    const float e[2] = {DEPSIP[3], DEPSIP[1]};
    joint_on_solver_pair(s, e, Dj, PROPS, ks, kn, jb->DSRNMAX, jb->NSCMAX, SIGIP + (JOINT_GAP_WORD - 1));
    SIGIP[3] = s[0];
    SIGIP[1] = s[1];
    // The stresses stay unscaled; PCFAC goes into the tangent only.
    D(1, 1) = Dj[0] * PCFAC;
    D(2, 1) = Dj[1] * PCFAC;
    D(1, 2) = Dj[2] * PCFAC;
    D(2, 2) = Dj[3] * PCFAC;
    return;
  }

  // The layer law: E = kn, G = ks, Poisson's ratio word 47.
  const float E = kn, G = ks, nu = word(PROPS, jnt::NU);
  // nu must stay below 0.5, where den reaches 0. With E = 100 and nu = 0.25, den = 0.625, lambda =
  // 40 and A = 120; the shear stiffness is ks and is not derived from E and nu.
  const float den = (1.0f + nu) * (1.0f - 2.0f * nu);
  const float lambda = nu * E / den, A = (1.0f - nu) * E / den;
  if (IUPD == 0) SIGIP[7] = E / (3.0f * (1.0f - 2.0f * nu));
  // Cleared first because the open cases return without writing a tangent, and the couplings not
  // set below must be 0.
  zero_block(4);
  if (psi < 0.0f) {  // elastic on the accumulated strains, tension cut-off
    const float e1 = SIGIP[20], e2 = SIGIP[21], e3 = SIGIP[22];
    const float sy = lambda * (e1 + e3) + A * e2;
    const float sz = ISTYP == 1 ? 0.0f : lambda * (e1 + e2) + A * e3;
    // The cut-off is tested on the normal stress before anything is stored; once reached, all six
    // stresses vanish, the shear included.
    if (sy >= TENSTR) {
      for (int k = 0; k < 6; ++k) SIGIP[k] = 0.0f;
      return;
    }
    SIGIP[0] = A * e1 + lambda * (e2 + e3);
    SIGIP[1] = sy;
    SIGIP[2] = sz;
    SIGIP[4] = SIGIP[5] = 0.0f;
    for (int j = 1; j <= 3; ++j)
      for (int i = 1; i <= 3; ++i) D(i, j) = (i == j ? A : lambda) * PCFAC;
    int flag = JOINT_ELASTIC;
    float Dt = 0.0f;
    DSJOINT(flag, DEPSIP[3], SIGIP[3], Dt, G, strength(-sy, PROPS));
    D(4, 4) = Dt * PCFAC;
    return;
  }
  float s[2] = {SIGIP[3], SIGIP[1]}, Dj[4];
  const float e[2] = {DEPSIP[3], DEPSIP[1]};
  // The kernel takes G and E as its shear and normal stiffness. An open layer also loses its
  // stresses along the layer, and its tangent stays zero.
  if (joint_on_solver_pair(s, e, Dj, PROPS, G, E, jb->DSRNMAX, jb->NSCMAX, SIGIP + (JOINT_GAP_WORD - 1)) == JOINT_OPEN) {
    for (int k = 0; k < 6; ++k) SIGIP[k] = 0.0f;
    return;
  }
  SIGIP[3] = s[0];
  SIGIP[1] = s[1];
  // Components 1 and 3 grow by increments and couple only with each other; the normal increment
  // does not enter, which matches the zeros left at (1, 2) and (3, 2).
  SIGIP[0] += A * DEPSIP[0] + lambda * DEPSIP[2];
  SIGIP[2] += A * DEPSIP[2] + lambda * DEPSIP[0];
  D(1, 1) = D(3, 3) = A * PCFAC;
  D(1, 3) = D(3, 1) = lambda * PCFAC;
  // The pair order is reversed against the solver's: Dj[1], normal by shear, goes to (2, 4), and
  // Dj[2], shear by normal, to (4, 2).
  D(2, 2) = Dj[3] * PCFAC;
  D(2, 4) = Dj[1] * PCFAC;
  D(4, 2) = Dj[2] * PCFAC;
  D(4, 4) = Dj[0] * PCFAC;
}

void PJNTS(float x, const float* PROPS, float* Q, float* D, const float* de, float DSRNMAX, std::int32_t NSCMAX,
           float* gap) {
  const float ks = word(PROPS, jnt::KS), kn = word(PROPS, jnt::KN);
  // With FLOW of 0 or more the end works on stress and increment alone and x is not read; the
  // curve option below needs x.
  if (word(PROPS, jnt::FLOW) >= 0.0f) {
    joint_on_solver_pair(Q, de, D, PROPS, ks, kn, DSRNMAX, NSCMAX, gap);
    return;
  }
  float f, g;
  joint_curve(PROPS, x, f, g);
  D[1] = D[2] = 0.0f;
  if (f >= word(PROPS, jnt::TENSTR)) {  // the open end carries nothing
    Q[0] = Q[1] = 0.0f;
    D[0] = D[3] = 0.0f;
    return;
  }
  int flag = JOINT_ELASTIC;
  // The shear is limited by the strength at the new axial stress f, not at the old Q[1], which is
  // replaced only afterwards.
  DSJOINT(flag, de[0], Q[0], D[0], ks, std::max(0.0f, strength(-f, PROPS)));
  Q[1] = f;
  D[3] = g;
}

void PJMTPK(float* SIGIP, JointBlock& jb, const float* PROPS, const float* EPS) {
  for (int k = 0; k < 4; ++k) jb.Q[k] = SIGIP[20 + k];
  // EPS lists transverse then axial for each end, while the record keeps both axial sums before
  // both transverse ones. The sums must be updated before PJNTS reads them, and a second call
  // would add the same increment again.
  SIGIP[13] += EPS[0];
  SIGIP[14] += EPS[2];
  SIGIP[11] += EPS[1];
  SIGIP[12] += EPS[3];
  // Each end has its own stress pair, matrix, increment pair and gap word, so one end can open
  // while the other still bears.
  PJNTS(SIGIP[11], PROPS, jb.Q, jb.D1, EPS, jb.DSRNMAX, jb.NSCMAX, SIGIP + (PJ_GAP_WORD - 1));
  PJNTS(SIGIP[12], PROPS, jb.Q + 2, jb.D2, EPS + 2, jb.DSRNMAX, jb.NSCMAX, SIGIP + PJ_GAP_WORD);
  for (int k = 0; k < 4; ++k) SIGIP[20 + k] = jb.Q[k];
}

void CJMTPK(float* SIGIP, float* DMATIP, const float* PROPS, std::int32_t N) {
  for (int k = 0; k < 2; ++k) {
    float y = 0, slope = 0;
    // The stress comes from the accumulated strain alone, so words 21 and 22 must be up to date
    // before the call; no earlier stress is used.
    core::CJNSS(SIGIP[20 + k], y, slope, PROPS);
    SIGIP[k] = y;
    DMATIP[k * N + k] = slope;
  }
  SIGIP[2] = SIGIP[3] = 0.0f;
  // The struts do not act on each other, so the off-diagonal entries (1, 2) and (2, 1) are
  // cleared.
  DMATIP[N] = DMATIP[1] = 0.0f;
}

}  // namespace solver::plane::continuum
