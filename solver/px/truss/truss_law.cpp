/*
 * Advances one truss's state by a strain or slip increment, writing the results back into the
 * TRUSST it is given. MODLT carries the axial words through a TLAW to TMODEL and back, while
 * MODLT_SLIP changes the bond words alone. Both build on the values initial_state sets.
 */
#include "solver/px/truss/truss_law.h"

#include <algorithm>
#include <cmath>

#include "solver/core/structural/truss.h"

namespace solver::px {

TRUSST initial_state(const TRUSRC& t) {
  TRUSST s{};
  s.SIG = -t.STRSI;
  s.EPS = -t.EPSI;
  s.LREF = t.ALEN0;
  s.KS = t.Kslip;
  return s;
}

void MODLT(const TRUSRC& t, TRUSST& s, double de, double& Et, double fEprev, std::int32_t NMAGE) {
  if (t.E == 0.0f) {
    s.ISTATE = 0;
    Et = 0.0;
    s.EPS = static_cast<float>(s.EPS + de);
    return;
  }
  structural::TLAW L;
  L.element = t.NELTR, L.state = s.ISTATE;
  L.sig = s.SIG, L.eps = s.EPS, L.eo = s.EPSP;
  L.E = t.E * fEprev;
  L.SC = t.SIGYC, L.eyc = t.EPYC, L.ST = t.SIGYT, L.eyt = t.EPYT, L.ecr = t.EPBK, L.ef = t.EPSILONF;
  L.spb = t.SGPB, L.epb = t.EPPB, L.I = t.I, L.A = t.A;
  L.Lb = NMAGE >= 2 ? s.LREF : t.ALEN0;
  structural::TMODEL(L, de, Et, t.KYLDTR);
  s.ISTATE = L.state;
  s.SIG = static_cast<float>(L.sig);
  s.EPS = static_cast<float>(L.eps);
  s.EPSP = static_cast<float>(L.eo);
}

// The bond law of the 3D trusses (structural::bond_law), here in double
// precision on the PX state words.
void MODLT_SLIP(const TRUSRC& t, TRUSST& s, double ds) {
  // The floor keeps the divisions by ks finite when Kslip is 0.
  const double ks = std::max(static_cast<double>(t.Kslip), 1.0e-20);
  const double C = t.Cmax;
  if (t.KSLPTR == 1) {
    const double slip = s.SLIP;
    if (std::fabs(slip) >= C / ks) {
      s.TAU = static_cast<float>(slip > 0.0 ? C : -C);
      s.KS = 0.0f;
    } else {
      s.TAU = static_cast<float>(ks * slip);
      s.KS = static_cast<float>(ks);
    }
    return;
  }
  const double told = s.TAU;
  const double tr = told + ks * ds;
  if (std::fabs(tr) < C) {
    s.TAU = static_cast<float>(tr);
    s.KS = static_cast<float>(ks);
    return;
  }
  const double tnew = tr > 0.0 ? C : (tr < 0.0 ? -C : 0.0);
  // A reduced stiffness enters KS alone; the stress still stops at the limit.
  s.KS = t.KSLPTR > 2 ? static_cast<float>(ks / std::pow(10.0, t.KSLPTR)) : 0.0f;
  // With ks 100, C 5, told 4 and ds 0.03 the trial 7 is cut to 5: 0.01 of the slip is elastic,
  // 0.02 goes to SLIPP.
  s.SLIPP = static_cast<float>(s.SLIPP + std::fabs(ds - (tnew - told) / ks));
  s.TAU = static_cast<float>(tnew);
}

}  // namespace solver::px
