/*
 * Moves a truss's axial stress, strain, tangent and state code on by one strain increment,
 * compression positive. MODLT picks the strut length and goes through axial_law to TMODEL, which
 * adds the increment, branches on the old state and hands a strut past its critical strain to
 * BUCKLE. The offset eo and the state carry the load history between calls, so increments must be
 * applied in order.
 */
#include <cstring>

#include "solver/core/structural/elastica.h"
#include "solver/core/structural/truss.h"

namespace solver::structural {

// A count of zero or less leaves t untouched; a larger one than the record length is cut so the
// copy cannot overrun t.
void restore_truss(const std::int32_t* rec, int words, TRUSDT& t) {
  if (words <= 0) return;
  if (words > runctl::elrec::NELWRD) words = runctl::elrec::NELWRD;
  std::memcpy(&t, rec, 4 * static_cast<std::size_t>(words));
}

void BUCKLE(TLAW& L, double eps, double& Et) {
  L.eps = eps;
  const double d = eps - L.eo - L.ecr;
  const double f = L.E * L.I / (L.A * L.Lb * L.Lb);
  // Tested before the state, so it overrides every branch below. State 6 is not final: it shares
  // the case of state 5, and a smaller strain returns to the curve.
  if (d >= L.epb) {
    L.state = 6;
    L.sig = L.spb;
    Et = 0.0;
    return;
  }
  switch (L.state) {
    case 0:
      L.state = 5;
      EULER(eps - L.ecr, f, L.sig, Et);
      return;
    case 1:
    case 2:
      L.state = 5;
      EULER(d, f, L.sig, Et);
      return;
    case 5:
    case 6:
      if (eps >= L.eo + L.ecr) {
        L.state = 5;
        EULER(d, f, L.sig, Et);
      } else if (L.ST != 0.0) {
        if (eps <= L.eo + L.eyt) {
          L.state = 1;
          L.sig = L.ST;
          Et = 0.0;
          L.eo = eps - L.eyt;
        } else {
          // Rebuilt from the total strain, because a stress on the post-buckling curve is no
          // starting point for an elastic increment.
          L.sig = L.E * (eps - L.eo);
          Et = L.E;
          L.state = L.eo != 0.0 ? 2 : 0;
        }
      } else if (eps <= 0.0) {
        L.state = 1;
        L.sig = 0.0;
        Et = 0.0;
      } else {
        L.state = 0;
        L.sig = L.E * eps;
        Et = L.E;
      }
      return;
    default:
      // States 3, 4 and above 6 belong to the axial law, which never hands
      // them over: state, stress and tangent stay as the caller has them.
      return;
  }
}

void TMODEL(TLAW& L, double de, double& Et, int NLAW) {
  L.eps += de;
  if (NLAW == 0) {
    L.state = 0;
    L.sig += L.E * de;
    Et = L.E;
    return;
  }
  const double ss = L.sig + L.E * de;
  const double eps = L.eps;
  // Yielding moves eo to the strain where elastic unloading reaches zero stress: E 1e5, ST -200,
  // eyt -0.002 and strain -0.005 give eo = -0.003.
  auto tyield = [&] { L.state = 1, L.sig = L.ST, Et = 0.0, L.eo = eps - L.eyt; };
  auto cyield = [&] { L.state = 3, L.sig = L.SC, Et = 0.0, L.eo = eps - L.eyc; };
  auto tslack = [&] { L.state = 1, L.sig = 0.0, Et = 0.0; };
  auto cslack = [&] { L.state = 3, L.sig = 0.0, Et = 0.0; };
  auto rupture = [&] { L.state = 7, L.sig = 0.0, Et = 0.0, L.eo = L.ef; };
  auto elastic = [&](int s) { L.state = s, L.sig = ss, Et = L.E; };
  auto buckle = [&] { BUCKLE(L, eps, Et); };
  const bool sc = L.SC != 0.0, st = L.ST != 0.0;
  const bool yields_first = L.ecr >= L.eyc;  // the strut yields before it buckles
  switch (L.state) {
    case 0:
      if (sc) {
        if (st ? eps <= L.eyt : ss <= 0.0) return st ? tyield() : tslack();
        if (yields_first && eps > L.eyc) return cyield();
        if (!yields_first && eps > L.ecr) return buckle();
        return elastic(0);
      }
      if (ss >= 0.0) return cslack();
      if (eps <= L.eyt) return tyield();
      return elastic(0);
    case 1:
      if (!sc) {
        if (ss >= 0.0) return cslack();
        // Must precede the yield test, which would otherwise hold the bar at ST beyond the rupture
        // strain.
        if (eps < L.ef) return rupture();
        if (ss <= L.ST) return tyield();
        return elastic(2);
      }
      if (st) {
        if (eps < L.ef) return rupture();
        if (ss <= L.ST) return tyield();
        if (yields_first && ss >= L.SC) return cyield();
        if (!yields_first && L.E * L.ecr <= ss) return buckle();
        return elastic(2);
      }
      if (eps <= L.eo) return tslack();
      if (yields_first) return ss >= L.SC ? cyield() : elastic(4);
      if (L.E * L.ecr > ss) {
        L.state = 0, L.sig = L.E * eps, Et = L.E;
        return;
      }
      return buckle();
    case 2:
      if (sc) {
        if (ss <= L.ST) return tyield();
        if (yields_first && ss >= L.SC) return cyield();
        if (!yields_first && L.E * L.ecr <= ss) return buckle();
        return elastic(2);
      }
      if (ss >= 0.0) return cslack();
      if (ss <= L.ST) return tyield();
      return elastic(2);
    case 3:
      if (sc) {
        if (ss >= L.SC) return cyield();
        if (st ? ss <= L.ST : ss <= 0.0) return st ? tyield() : tslack();
        return elastic(4);
      }
      if (eps >= L.eo) return cslack();
      if (ss <= L.ST) return tyield();
      // The trial stress started from zero wherever the strain lay in the slack range, so total
      // strain is used: with E 1e5 and eo 0, going from 0.002 to -0.001 gives -100, not -300.
      L.sig = L.E * (eps - L.eo), Et = L.E, L.state = L.eo == 0.0 ? 0 : 2;
      return;
    case 4:
      if (st) {
        if (ss >= L.SC) return cyield();
        if (ss <= L.ST) return tyield();
        return elastic(4);
      }
      if (ss <= 0.0) return tslack();
      if (ss >= L.SC) return cyield();
      return elastic(4);
    case 5:
    case 6:
      return buckle();
    default:
      // State 7 lands here again on each later call, so with NLAW non-zero a ruptured bar stays at
      // zero stress.
      L.state = 7, L.sig = 0.0, Et = 0.0, L.eo = L.ef;
      return;
  }
}

void MODLT(const TRUSDT& t, TRSTAT& s, double de, double& Et, int ME) {
  axial_law(t, s, de, Et, ME < 2 ? t.TLEN : s.TLENR);
}

}  // namespace solver::structural
