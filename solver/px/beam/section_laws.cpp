/*
 * Advances one fibre or bar through a strain increment and returns the 2 x 2 tangent the beam
 * integrates. MODLB loads stresses, strains and yield code from the state, lets NDMATB, MAT2D or
 * VMISE apply the law, and writes the results back; MODLB_E does the same for a linear fibre
 * without a yield code. NDMATB adds up the total strain and has MATBSS derive the stress from it,
 * while the others start from the stored stress. The material words pass through the shared
 * c.PROPD, refilled on each driver call. Each call commits its increment to the state, so it must
 * be made once per increment.
 */
#include "solver/px/beam/section_laws.h"

#include <algorithm>
#include <cmath>

#include "solver/core/plane_law/bar_law.h"
#include "solver/core/plane_law/mat2d.h"
#include "solver/px/runctl/props.h"

namespace solver::px {

using plane_law::fill_curmat;
using plane_law::MAT2D;

namespace {

// DM(i,j) of a 4 x 4 matrix by columns.
double dm(const double* DM, int i, int j) { return DM[(i - 1) + 4 * (j - 1)]; }

// PROPD = words 1-10 of a material row, word 1 times `factor`.
void fill_propd(BeamContext& c, const float* table, std::int32_t row, float factor) {
  // Rows hold 11 words and count from 1, so row 3 starts at offset 22; row 0 would point before
  // the table.
  fill_curmat(c.PROPD, table + 11 * static_cast<std::size_t>(row - 1), factor);
}

}  // namespace

void MODLB(BeamContext& c, std::int32_t KIND, std::int32_t IPT, std::int32_t ISTA, double DEPS, double DGAM,
           float SHF, double* D, std::int32_t MATL, std::int32_t MATR) {
  const BeamRun& r = c.run;
  BEAMST& s = c.st;
  double DM[16] = {};
  if (KIND == 1) {
    // The state stores the code less one, so a zeroed record starts as status 1.
    std::int32_t status = static_cast<std::int32_t>(beam::FSB(s, 1, IPT, ISTA)) + 1;
    fill_propd(c, r.PMB, MATL, r.CHFACO[0]);
    double sig[4] = {beam::FSB(s, 2, IPT, ISTA), r.NBTYPE == 2 ? beam::FSB(s, 4, IPT, ISTA) : 0.0f,
                     beam::FSB(s, 3, IPT, ISTA), 0.0};
    double sval = beam::FSB(s, 5, IPT, ISTA);
    double eps[4] = {beam::FEB(s, 1, IPT, ISTA), 0.0, beam::FEB(s, 2, IPT, ISTA), 0.0};
    float de = static_cast<float>(DEPS), dg = static_cast<float>(DGAM);
    std::int32_t nsub = 1;
    // Splitting applies to nonlinear runs only; a point of status 3 or without a modulus takes the
    // increment whole.
    if (status != 3 && c.PROPD(props::E) != 0.0 && (r.NMAGE == 1 || r.NMAGE == 3) && r.DSRNMAX > 0.0f) {
      const float dmax = std::max(std::fabs(de), std::fabs(dg));
      // Adding 0.5 rounds the ratio to the nearest count: an increment of 0.0026 with DSRNMAX
      // 0.001 gives q = 3.1 and three sub-steps.
      const float q = dmax / r.DSRNMAX + 0.5f;
      // At most MAXCYCL, and at least one whatever MAXCYCL holds; cut before
      // the count is rounded, so a ratio past the integer range takes
      // MAXCYCL and a NaN one sub-step.
      const std::int32_t cap = std::max(r.MAXCYCL, 1);
      nsub = q >= static_cast<float>(cap) ? cap : q >= 1.0f ? static_cast<std::int32_t>(q) : 1;
      de /= static_cast<float>(nsub);
      dg /= static_cast<float>(nsub);
    }
    double deps[4] = {de, 0.0, dg, 0.0};
    // The stresses use the modulus times CHFACO[0], and this ratio moves the tangent over to
    // CHFAC[0]: factors of 0.25 and 0.5 give 2, so an elastic tangent ends at 0.5 E. A zero
    // CHFACO[0] gives a zero tangent instead of a division by zero.
    const double ratio = r.CHFACO[0] == 0.0f ? 0.0 : static_cast<double>(r.CHFAC[0] / r.CHFACO[0]);
    const bool cracking = c.PROPD(props::LAW) == 1.0 && c.PROPD(props::STN) == 0.0 && c.PROPD(props::STS) == 0.0;
    // The fibre's lateral directions: plane strain out of the plane (MAT2D's
    // yy) with NBTYPE 2, otherwise both lateral stresses zero.
    const std::int32_t plane = r.NBTYPE == 2 ? 2 : 3;
    // The laws update status, eps, sig and sval in place, so each sub-step continues from the one
    // before; the tangent kept is that of the last.
    for (std::int32_t n = 0; n < nsub; ++n) {
      if (cracking)
        NDMATB(status, eps, deps, sig, r.NBTYPE, D, r.NMAGE, sval, ratio, SHF, c.PROPD);
      else
        MAT2D(status, eps, deps, sig, plane, DM, r.NMAGE, sval, SHF, c.PROPD);
    }
    if (!cracking) {
      // The shear component sits in row and column 3 of DM for plane type 2 but in 2 for type 3.
      const int k = plane == 2 ? 3 : 2;
      D[0] = ratio * dm(DM, 1, 1);
      D[1] = ratio * dm(DM, k, 1);
      D[2] = ratio * dm(DM, 1, k);
      D[3] = ratio * dm(DM, k, k);
    }
    beam::store_fibre_stress(s, IPT, ISTA, status, sig, sval);
    beam::FEB(s, 1, IPT, ISTA) = static_cast<float>(eps[0]);
    beam::FEB(s, 2, IPT, ISTA) = static_cast<float>(eps[2]);
    return;
  }
  // From here on the point is a bar. Its modulus is scaled by CHFACO[0] too, but its tangent is
  // returned without the channel ratio.
  std::int32_t status = static_cast<std::int32_t>(beam::RSB(s, 1, IPT, ISTA)) + 1;
  fill_propd(c, r.PMR, MATR, r.CHFACO[0]);
  if (KIND == 2) {
    double sig = beam::RSB(s, 2, IPT, ISTA), tau = beam::RSB(s, 3, IPT, ISTA);
    VMISE(status, DEPS, DGAM, sig, tau, c.PROPD(props::E), c.PROPD(props::NU), c.PROPD(props::SY), D, r.NMAGE,
          c.PROPD(props::LAW), SHF);
    beam::RSB(s, 1, IPT, ISTA) = static_cast<float>(status - 1);
    beam::RSB(s, 2, IPT, ISTA) = static_cast<float>(sig);
    beam::RSB(s, 3, IPT, ISTA) = static_cast<float>(tau);
    // VMISE takes only the increments, so the total strains are added up here; the MAT2D branch
    // below gets them back in eps.
    beam::REB(s, 1, IPT, ISTA) = static_cast<float>(beam::REB(s, 1, IPT, ISTA) + DEPS);
    beam::REB(s, 2, IPT, ISTA) = static_cast<float>(beam::REB(s, 2, IPT, ISTA) + DGAM);
    return;
  }
  // Only the axial and shear stresses of a bar are stored, so the lateral stress and sval start
  // afresh in each call.
  double sig[4] = {beam::RSB(s, 2, IPT, ISTA), 0.0, beam::RSB(s, 3, IPT, ISTA), 0.0};
  double sval = 1.0e20, deps[4] = {DEPS, 0.0, DGAM, 0.0};
  double eps[4] = {beam::REB(s, 1, IPT, ISTA), 0.0, beam::REB(s, 2, IPT, ISTA), 0.0};
  MAT2D(status, eps, deps, sig, 2, DM, r.NMAGE, sval, SHF, c.PROPD);
  D[0] = dm(DM, 1, 1);
  D[1] = dm(DM, 3, 1);
  D[2] = dm(DM, 1, 3);
  D[3] = dm(DM, 3, 3);
  beam::RSB(s, 2, IPT, ISTA) = static_cast<float>(sig[0]);
  beam::RSB(s, 3, IPT, ISTA) = static_cast<float>(sig[2]);
  beam::RSB(s, 1, IPT, ISTA) = static_cast<float>(status - 1);
  beam::REB(s, 1, IPT, ISTA) = static_cast<float>(eps[0]);
  beam::REB(s, 2, IPT, ISTA) = static_cast<float>(eps[2]);
}

void MODLB_E(BeamContext& c, std::int32_t IPT, std::int32_t ISTA, double DEPS, double DGAM, double* D,
             std::int32_t MATL, float SHF) {
  const BeamRun& r = c.run;
  BEAMST& s = c.st;
  fill_propd(c, r.PMB, MATL, r.CHFACO[0]);
  double E = c.PROPD(props::E);
  const double nu = c.PROPD(props::NU);
  // Plane strain stiffens the fibre: nu = 0.3 gives E / 0.91, about 1.099 E. The shear modulus is
  // formed from this raised value as well.
  if (r.NBTYPE == 2) E = E / (1.0 - nu * nu);
  // Only the size of SHF counts, because its sign selects between fibres and closed form in the
  // elastic beam.
  const double G = std::fabs(SHF) * E / (2.0 * (1.0 + nu));
  beam::FEB(s, 1, IPT, ISTA) = static_cast<float>(beam::FEB(s, 1, IPT, ISTA) + DEPS);
  beam::FEB(s, 2, IPT, ISTA) = static_cast<float>(beam::FEB(s, 2, IPT, ISTA) + DGAM);
  beam::FSB(s, 2, IPT, ISTA) = static_cast<float>(beam::FSB(s, 2, IPT, ISTA) + E * DEPS);
  beam::FSB(s, 3, IPT, ISTA) = static_cast<float>(beam::FSB(s, 3, IPT, ISTA) + G * DGAM);
  beam::FSB(s, 4, IPT, ISTA) = 0.0f;
  D[0] = E;
  D[1] = D[2] = 0.0;
  D[3] = G;
}

void NDMATB(std::int32_t& STATUS, double* EPS, const double* DEPS, double* SIG, std::int32_t NBTYPE, double* D,
            std::int32_t NMAGE, double& SVAL, double RATIO, double SHF, const CURMAT& PROPD) {
  double E = PROPD(props::E);
  const double nu = PROPD(props::NU);
  if (NBTYPE == 2) E = E / (1.0 - nu * nu);
  const double G = std::fabs(SHF) * E / (2.0 * (1.0 + nu));
  const double M = PROPD(props::B);
  // The slope must keep the argument inside +-1, which check_beam_record enforces: M = 1.2 gives
  // 3.6/7.2 = 0.5, a friction angle of 30 degrees.
  const double phi = std::asin(3.0 * M / (M + 6.0));
  const double q0 = PROPD(props::A) + PROPD(props::C);
  // Fits the cohesion to the strength q0 at that angle. At 30 degrees it is about 0.481 q0, from
  // which MATBSS gets a compressive strength of 1.667 q0 and a tensile one of 0.556 q0.
  const double coh = (3.0 - std::sin(phi)) * q0 / (6.0 * std::cos(phi));
  EPS[0] += DEPS[0];
  EPS[2] += DEPS[2];
  EPS[1] = EPS[3] = 0.0;
  double sig = 0, tau = 0, et = 0, gt = 0;
  // SVAL goes in by reference and comes back as 0 once the point cracks; the caller must store it
  // for the crack to last.
  MATBSS(NMAGE, E, G, SVAL, coh, phi, EPS[0], EPS[2], STATUS, sig, tau, et, gt);
  SIG[0] = sig;
  SIG[1] = 0.0;
  SIG[2] = tau;
  SIG[3] = 0.0;
  D[0] = RATIO * et;
  D[1] = D[2] = 0.0;
  D[3] = RATIO * gt;
}

void MATBSS(std::int32_t NMAGE, double E, double G, double& FT, double C, double PHI, double EPS, double GAM,
            std::int32_t& STATUS, double& SIG, double& TAU, double& ET, double& GT) {
  // The linear case returns before STATUS and FT are touched, so both keep the values they came
  // with.
  if (NMAGE == 0) {
    ET = E, GT = G;
    SIG = E * EPS, TAU = G * GAM;
    return;
  }
  // The strains of the strengths divide by E: a material switched off
  // carries nothing.
  if (E == 0.0) {
    SIG = TAU = ET = GT = 0.0;
    return;
  }
  const double sn = std::sin(PHI), cs = std::cos(PHI);
  const double fc = 2.0 * C * cs / (1.0 - sn), ft = 2.0 * C * cs / (1.0 + sn);
  const double epc = -fc / E, ept = ft / E;
  // Crushing leaves no memory: the stress depends on the total strain alone, so a strain that
  // returns above epc is back on the elastic line.
  if (EPS < epc) {
    SIG = -fc, ET = 0.0;
  } else if (EPS < 0.0) {
    ET = fc / (-epc);
    SIG = ET * EPS;
  } else if (EPS < ept) {
    // The line runs from zero stress at zero strain to FT at ept. Uncracked, with FT equal to ft,
    // its slope is E; once FT is 0 a reopened crack carries no stress and has no stiffness.
    ET = FT / ept;
    SIG = (EPS - ept) * ET + FT;
  } else {
    SIG = 0.0, ET = 0.0, FT = 0.0;
  }
  // Turns the current tensile strength back into a cohesion: C while FT equals ft, 0 after
  // cracking. Friction alone is then left, so at 30 degrees a stress of -2 still allows a shear of
  // about 1.155.
  const double tauc = (1.0 + sn) * FT / (2.0 * cs);
  double taumax = tauc - SIG * std::tan(PHI);
  // Tension beyond the Mohr-Coulomb line would give a negative limit; the negated test sets that,
  // and a NaN, to 0.
  if (!(taumax > 0.0)) taumax = 0.0;
  const double gammax = taumax / G;
  double t;
  if (gammax > std::fabs(GAM)) {
    STATUS = 1, GT = G, t = G * std::fabs(GAM);
  } else {
    STATUS = 2, GT = 0.0, t = taumax;
  }
  // The limit was applied to the magnitude, so the sign of the strain is restored here; a
  // vanishing strain gives exactly 0.
  TAU = std::fabs(GAM) >= 1.0e-20 ? std::copysign(t, GAM) : 0.0;
}

void VMISE(std::int32_t& STATUS, double DEPS, double DGAM, double& SIG, double& TAU, double E, double NU, double SY,
           double* D, std::int32_t NMAGE, double SW, double SHF) {
  // The flag handed on is true when the bar may yield: NMAGE 1 with SW 0 gives true, SW -1 gives
  // false.
  plane_law::VMISE(STATUS, DEPS, DGAM, SIG, TAU, E, NU, SY, D, !(NMAGE == 0 || NMAGE == 2 || SW == -1.0), SHF);
}

}  // namespace solver::px
