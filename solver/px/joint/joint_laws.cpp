/*
 * Turns total joint strains into stresses and tangents, and averages end stresses over the face.
 * JMATPC loads a point's strains and code from the single-precision state record, runs the law
 * chosen by KIND in double precision over one or more sub-steps, and writes the results back. Each
 * law first adds the sub-step to X and then evaluates the stress from X, so strains accumulate and
 * stresses do not. Every JMATPC call advances the record, so repeating a call adds its increment
 * again.
 */
#include "solver/px/joint/joint_laws.h"

#include <algorithm>
#include <cmath>

#include "solver/px/runctl/props.h"
#include "solver/px/runctl/substeps.h"

namespace solver::px {

namespace jw = props::joint;  // the words of a joint set's row

namespace {

// The normal curve at EN: the first segment also below e2, the third also
// above e3. Returns the segment (1, 2, 3).
int curve(double EN, const double* H, double& SN, double& DN) {
  const double e1 = H[0], e2 = H[1], e3 = H[2], e4 = H[3];
  const double s1 = H[4], s2 = H[5], s3 = H[6], s4 = H[7];
  // Adjoining segments agree at e2 and e3, so the stress has no jump there. The strains must rise,
  // or a slope divides by zero. With e1 = -0.03, e2 = -0.01, s1 = -300, s2 = -40, a strain of
  // -0.02 gives DN = 260 / 0.02 = 13000 and SN = -40 - 0.01 * 13000 = -170.
  if (EN < e2) {
    DN = (s2 - s1) / (e2 - e1);
    SN = s2 + (EN - e2) * DN;
    return 1;
  }
  if (EN < e3) {
    DN = (s3 - s2) / (e3 - e2);
    SN = s3 + (EN - e3) * DN;
    return 2;
  }
  DN = (s4 - s3) / (e4 - e3);
  SN = s3 + (EN - e3) * DN;
  return 3;
}

// The normal and shear law of one point or end; true when the shear slips
// (the non-linear case only).
bool normal_shear(std::int32_t KTYPE, std::int32_t IOPT, double KN, double KS, double C, double PHI, double EN,
                  double GM, const double* H, double& SN, double& TAU, double& DN, double& DS) {
  if (KTYPE == 0 || IOPT == 0) {
    DN = KN, SN = KN * EN;
    DS = KS, TAU = KS * GM;
    return false;
  }
  curve(EN, H, SN, DN);
  // Friction adds to the cohesion under compression only.
  double tmax = SN <= 0.0 ? C - std::tan(PHI) * SN : C;
  // Without this floor a negative limit would come back as a positive shear size, because copysign
  // drops the sign of its first argument.
  if (tmax < 0.0) tmax = 0.0;
  const double g = std::fabs(GM);
  // A zero shear stiffness (a set scaled to 0 by its history) carries no
  // shear: the point sticks without stress.
  const bool slips = KS > 0.0 && g >= tmax / KS;
  // Slipping shear is held at tmax, so its tangent is zero. With C = 5, tan(PHI) = 0.5, SN = -40
  // and KS = 400, tmax is 25 and slip starts at a strain of 0.0625.
  DS = slips ? 0.0 : KS;
  const double magnitude = slips ? tmax : KS * g;
  TAU = g >= 1.0e-20 ? std::copysign(magnitude, GM) : 0.0;
  return slips;
}

void clear_tangent(double* D) { std::fill(D, D + 16, 0.0); }

// The first word of the 9-word block of point (IP, JP) and the first of its
// four accumulated strains (1-based words of the state record).
int block_word(int IP, int JP) { return 27 * (IP - 1) + 9 * (JP - 1) + 2; }
// Three points along the face fill words 2 to 82 with their blocks and 83 to 118 with their
// strains. A fourth IP would place its block on the first strains.
int strain_word(int IP, int JP) { return 83 + 4 * (JP - 1) + 12 * (IP - 1); }

}  // namespace

void PJNTS(std::int32_t KTYPE, double KN, double KS, double C, double PHI, std::int32_t IOPT, double EN, double GM,
           const double* H, double& SN, double& TAU, double& DN, double& DS) {
  normal_shear(KTYPE, IOPT, KN, KS, C, PHI, EN, GM, H, SN, TAU, DN, DS);
}

void MTPK11(std::int32_t IOPT, std::int32_t KTYPE, std::int32_t& ISTATE, double* X, const double* DE, double* SIG,
            double* D, const double* H, const CURMAT& c) {
  for (int k = 0; k < 4; ++k) X[k] += DE[k];
  double sn = 0, tau = 0, dn = 0, gs = 0;
  const bool slips =
      normal_shear(KTYPE, IOPT, c(jw::KN), c(jw::KS), c(jw::C), c(jw::PHI), X[1], X[2], H, sn, tau, dn, gs);
  if (KTYPE != 0 && IOPT != 0) ISTATE = slips ? 1 : 0;
  SIG[0] = 0.0, SIG[1] = sn, SIG[2] = tau, SIG[3] = 0.0;
  clear_tangent(D);
  // The tangent puts shear first although X and SIG put normal first, matching the rows of the B
  // matrix from JBMTXC.
  D[0] = gs;
  D[5] = dn;
}

void PJMTPK(std::int32_t IOPT, std::int32_t KTYPE, std::int32_t& /*ISTATE*/, double* X, const double* DE, double* SIG,
            double* D, const double* H, const CURMAT& c) {
  for (int k = 0; k < 4; ++k) X[k] += DE[k];
  clear_tangent(D);
  double sn = 0, tau = 0, dn = 0, ds = 0;
  PJNTS(KTYPE, c(jw::KN), c(jw::KS), c(jw::C), c(jw::PHI), IOPT, X[1], X[0], H, sn, tau, dn, ds);
  // D serves here as a table, with a row for each end and shear before normal in the columns; it
  // is not a coupling matrix.
  SIG[0] = tau, SIG[1] = sn, D[0] = ds, D[4] = dn;
  PJNTS(KTYPE, c(jw::KN), c(jw::KS), c(jw::C), c(jw::PHI), IOPT, X[3], X[2], H, sn, tau, dn, ds);
  SIG[2] = tau, SIG[3] = sn, D[1] = ds, D[5] = dn;
}

void CJNSS(std::int32_t IOPT, std::int32_t KTYPE, std::int32_t& ISTATE, double EN, double& SN, double& DN,
           const double* H, const CURMAT& c) {
  if (KTYPE == 0 || IOPT == 0) {
    DN = c(jw::KN), SN = c(jw::KN) * EN;
    return;
  }
  ISTATE = curve(EN, H, SN, DN) == 3 ? 1 : 0;
}

void CJMTPK(std::int32_t IOPT, std::int32_t KTYPE, std::int32_t& ISTATE, double* X, const double* DE, double* SIG,
            double* D, const double* H, const CURMAT& c) {
  for (int k = 0; k < 4; ++k) X[k] += DE[k];
  double sa = 0, da = 0, sb = 0, db = 0;
  CJNSS(IOPT, KTYPE, ISTATE, X[0], sa, da, H, c);
  CJNSS(IOPT, KTYPE, ISTATE, X[1], sb, db, H, c);
  SIG[0] = sa, SIG[1] = sb, SIG[2] = 0.0, SIG[3] = 0.0;
  clear_tangent(D);
  D[0] = da;
  D[5] = db;
}

void JMATPC(std::int32_t IP, std::int32_t JP, const double* EPS, double* D, std::int32_t /*IUPD*/, std::int32_t KIND,
            float* state, const JointMaterial& m, const JointRun& run) {
  float* block = state + (block_word(IP, JP) - 1);
  float* strain = state + (strain_word(IP, JP) - 1);
  // The code is held one lower in the record than in ISTATE, and the last line of this method
  // undoes the shift. A law that leaves ISTATE alone therefore leaves the stored code as it was.
  std::int32_t ISTATE = static_cast<std::int32_t>(block[0]) + 1;
  CURMAT c;
  fill_curmat(c, m.PXPROP, 1.0);
  double H[8];
  for (int k = 0; k < 8; ++k) H[k] = m.JCURVE[k];
  const auto KTYPE = static_cast<std::int32_t>(props::word(m.PXPROP, jw::JTYPE));
  // The stresses use stiffness at the previous factor. The later scaling by fE / fEprev brings an
  // elastic tangent to KN * fE and KS * fE.
  c(jw::KN) *= run.fEprev;
  c(jw::KS) *= run.fEprev;
  double X[4], SIG[5];
  for (int k = 0; k < 4; ++k) X[k] = strain[k], SIG[k] = block[1 + k];
  SIG[4] = block[5];
  float e[4];
  for (int k = 0; k < 4; ++k) e[k] = static_cast<float>(EPS[k]);
  std::int32_t nsub = 1;
  // Testing DSRNMAX here also keeps the division below from meeting zero.
  const bool single = KTYPE == 0 || ISTATE == 3 || c(jw::KN) == 0.0 || run.IOPT == 0 || run.IOPT == 2 ||
                      run.DSRNMAX <= 0.0f;
  if (!single) {
    float emax = 0.0f;
    for (const float v : e) emax = std::max(emax, std::fabs(v));
    nsub = substep_count(emax / run.DSRNMAX, run.NSCMAX);
    for (float& v : e) v /= static_cast<float>(nsub);
  }
  double DE[4];
  for (int k = 0; k < 4; ++k) DE[k] = e[k];
  clear_tangent(D);
  // Only the last sub-step's SIG and D survive the loop, since each pass overwrites them.
  for (std::int32_t n = 0; n < nsub; ++n) {
    if (KIND == 0) MTPK11(run.IOPT, KTYPE, ISTATE, X, DE, SIG, D, H, c);
    if (KIND == 1) PJMTPK(run.IOPT, KTYPE, ISTATE, X, DE, SIG, D, H, c);
    if (KIND == 2) CJMTPK(run.IOPT, KTYPE, ISTATE, X, DE, SIG, D, H, c);
  }
  const double r = run.fEprev != 0.0f ? static_cast<double>(run.fE) / run.fEprev : 0.0;
  for (int k = 0; k < 16; ++k) D[k] *= r;
  for (int k = 0; k < 4; ++k) block[1 + k] = static_cast<float>(SIG[k]), strain[k] = static_cast<float>(X[k]);
  block[5] = static_cast<float>(SIG[4]);
  block[0] = static_cast<float>(ISTATE - 1);
}

void PJAVSTRS(const double* S, const double* EA, const double* EB, const double* FF, const double* W, double& SNAV,
              double& TAUAV) {
  // End m's traction W(m) (tau (s, -c) + sigma (c, s)), the frames holding
  // (s, -c, c, s).
  const double* E[2] = {EA, EB};
  double T[2] = {0.0, 0.0};
  for (int m = 0; m < 2; ++m) {
    const double tau = S[2 * m], sigma = S[2 * m + 1];
    T[0] += W[m] * (tau * E[m][0] + sigma * E[m][2]);
    T[1] += W[m] * (tau * E[m][1] + sigma * E[m][3]);
  }
  // The tractions are summed in global axes because the two ends may point in different
  // directions; only the sum is resolved along the face frame. Equal weights with normal stresses
  // -0.4 and -0.6 at ends square to the face give SNAV = -0.5.
  const double ws = W[0] + W[1];
  if (ws == 0.0) {
    SNAV = TAUAV = 0.0;
    return;
  }
  TAUAV = (FF[0] * T[0] + FF[1] * T[1]) / ws;
  SNAV = (FF[2] * T[0] + FF[3] * T[1]) / ws;
}

void CJAVSTRS(const double* S, const double* EA, const double* EB, const double* FF, const double* W, double& SNAV,
              double& TAUAV) {
  // Zero end shears let the PJ averaging serve here. TAUAV can still be non-zero when an end is
  // not square to the face.
  const double PS[4] = {0.0, S[0], 0.0, S[1]};
  PJAVSTRS(PS, EA, EB, FF, W, SNAV, TAUAV);
}

}  // namespace solver::px
