/*
 * Runs one truss at a time through the element pass and the mode pass, and collects the motion of
 * embedded ends. TELPC goes from the record and stored state to strain and slip increments, then
 * through the material laws to K and F, adds body, inertia and damping terms, assembles, and saves
 * the state. TRUSMODE needs no state and uses the initial moduli. Both share the scratch arrays of
 * TrussWork, whose contents last until the next element, and assemble through add(), which can log
 * instead. TRUSS_DISP works apart from them and fills a TRNTAB.
 */
#include "solver/plane/structural/truss_pass.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "solver/core/continuum/assembly_log.h"
#include "solver/core/continuum/element_utils.h"
#include "solver/core/eqsolve/skyline_assembly.h"
#include "solver/core/structural/truss_pass.h"
#include "solver/plane/structural/truss.h"

namespace solver::plane::structural {

namespace {

using solver::structural::edamp_of;
using solver::structural::gather;
using solver::structural::read_alt_record;
using solver::structural::state_of;

// The plain-form 4 x 4 block [k2, -k2; -k2, k2], k2 = k d d^T + g I.
void plain_block(float* K, const double* d, double k, double g) {
  solver::structural::end_pair_block<LDT, 2>(K, d, k, g);
}

// Length and direction of I -> J in double precision.
double geometry(const TRUSDT& t, const float* X, const float* Y, double* d) {
  const double dx = static_cast<double>(X[t.J - 1]) - X[t.I - 1];
  const double dy = static_cast<double>(Y[t.J - 1]) - Y[t.I - 1];
  const double L = std::sqrt(dx * dx + dy * dy);
  d[0] = dx / L, d[1] = dy / L;
  return L;
}

// MATASM, or its record in the work's log when the pass runs with one.
void add(TrussWork& w, const RUNCTL& rc, const EQNDAT& eq, float* a, double* da, const float* s, float fac,
         const std::int32_t* lm, int nr, int nc, int mode) {
  if (w.log != nullptr) w.log->matasm(rc, eq, a, da, s, fac, lm, lm, LDT, nr, nc, mode);
  else MATASM(rc, eq, a, da, s, fac, lm, lm, LDT, nr, nc, mode);
}

}  // namespace

void TELPC(const StepValues& sv, const ElementPassArgs& a, TrussWork& w) {
  const RUNCTL& rc = *sv.rc;
  const EQNDAT& eq = *sv.eq;
  TRUSDT& t = w.t;
  TRSTAT& s = w.s;
  const float d = edamp_of(sv, a.k);
  const float alpha = d > 0 ? d * sv.ADAMP : 0.0f, beta = d > 0 ? d * sv.BDAMP : 0.0f;
  const float eta = d > 0 ? 0.0f : -d;
  load_truss(a.ELREC + static_cast<std::int64_t>(a.k - 1) * a.recl, a.recl, t);
  // After a boundary-code change the displacement increments still follow the old numbering, so
  // they are gathered with the old row's LM; assembly below uses the new t.LM.
  const std::int32_t* lmg = t.LM;  // the numbers of the gather and the release forces
  if (sv.IBCCHG == 1) {
    read_alt_record(sv, reinterpret_cast<std::int32_t*>(&w.alt), "A TRUSS");
    lmg = w.alt.LM;
  }
  const int n = NTDOF(t);

  if (!solver::structural::open_truss_state(a, t, s)) return;
  solver::structural::TemperatureTerms th;
  const bool temp = sv.temperature && sv.temperature(t.NEL, 1.0f, th);

  double dU[LDT] = {};
  // With IACTC 2 the increments stay zero.
  if (a.IACTC != 2) solver::continuum::DBEXTRT(dU, lmg, a.DU, a.DDU, rc.IOPTDB, n);
  for (int i = 0; i < n; ++i) w.DU[i] = static_cast<float>(dU[i]);

  double dc[2];
  const double L = geometry(t, a.X, a.Y, dc);
  // TRUSS_BMATRIX reads DCOS from the record, so it has to be refreshed before that call.
  t.DCOS[0] = static_cast<float>(dc[0]), t.DCOS[1] = static_cast<float>(dc[1]);

  double de = 0.0;
  float ds = 0.0f;
  double Lk = t.TLEN;
  if (n == 4) {
    double Lr = s.TLENR;
    // The length at which the strain would be zero: L = 10.1 with EPSI0 = 0.01 gives Lr = 10.
    if (a.IACTC == 2) Lr = L / (1.0 + t.EPSI0);
    if (t.ITROPT < 2) {
      de = -((dU[2] - dU[0]) * dc[0] + (dU[3] - dU[1]) * dc[1]) / t.TLEN;
    } else {
      // Here the total strain comes from the lengths, and the strain held in the state is taken
      // off to leave the increment: Lr = 10, L = 9.99 and EPST = 0.0004 give 0.001 - 0.0004 =
      // 0.0006.
      de = (Lr - L) / Lr - s.EPST;
      Lk = Lr;
    }
  } else {
    TRUSS_BMATRIX(t, w.B, w.NS);
    float e = 0.0f;
    for (int i = 0; i < n; ++i) e += w.B[i] * w.DU[i];
    de = -e;  // shortening positive
    if (t.ISLIP != 0) {
      for (int k = 0; k < 4; ++k) ds += w.NS[k] * w.DU[32 + k];
      s.USLIP += ds;
    }
  }
  // Added after both branches and before the law, so every form sees the thermal strain as part of
  // the increment.
  if (temp) de += th.THSTR2;

  double Et = 0.0;
  MODLT(t, s, de, Et);
  if (t.ISLIP != 0) MODLT_SLIP(t, s, ds);

  // The THSTR1 term goes into the force alone; the SIGT saved with the state does not include it.
  const float sigf = temp ? static_cast<float>(s.SIGT + Et * th.THSTR1) : s.SIGT;
  // Stress is positive in compression, so P is positive in tension and the plain F pulls the ends
  // together: sigf = -5, A = 2 and direction (1, 0) give P = 10 and F = (10, 0, -10, 0).
  const float P = -sigf * t.A;
  float* F = w.F;
  float* K = w.K;
  if (n == 4) {
    for (int i = 0; i < 2; ++i) F[i] = static_cast<float>(dc[i] * P), F[2 + i] = -F[i];
    const double Lx = s.ISTATE < 5 ? L : Lk;
    // P / L is the geometric stiffness of the bar force: tension stiffens the bar sideways and
    // compression softens it.
    const double g = (t.ITROPT >= 2 && s.ISTATE <= 4) ? P / L : 0.0;
    plain_block(K, dc, t.A * Et / Lx, g);
  } else {
    TRUSS_RLV(t, w.B, P, w.NS, s.TBOND, F, n);
    TRUSS_STIF(t, w.B, static_cast<float>(Et), w.NS, s.KSLIPT, K, n);
  }
  const bool dashpot = n == 4 && d < 0;
  if (dashpot) plain_block(w.KD, dc, eta, 0.0);

  // The release forces take the stress force alone, so this has to come before gravity and inertia
  // are added to F.
  if (sv.IBCCHG == 1) RRLVASM(rc, a.REL, a.DREL, F, -1.0f, lmg, n);
  TRUSS_GRAVITY(t, sv, F, n);

  if (sv.IANAL == 3) {
    const float* c = sv.a;  // c0..c5, c9, c10, c11
    gather(rc, a.V, a.DV, t.LM, n, w.V);
    gather(rc, a.AC, a.DAC, t.LM, n, w.AC);
    const float Lr = s.TLENR;
    if (rc.NSYM == 2) {
      // Mass is divided by DT squared up front. The damping half-step h then scales it: alpha =
      // 0.1 and DT = 0.2 give h = 0.01, hence 1.01 on the matrix side and 0.99 in the force terms.
      const float dt2 = sv.DT * sv.DT, h = 0.5f * alpha * sv.DT;
      float* Mv = w.Mv;
      std::fill(Mv, Mv + LDT, 0.0f);
      if (n == 4) {
        if (t.RHO >= 0)
          std::fill(Mv, Mv + 4, 0.5f * t.RHO * t.A * Lr / dt2);
        else
          Mv[2] = Mv[3] = std::fabs(t.RHO * t.A * Lr) / dt2;
      } else {
        TRUSS_MASSML(t, Mv, std::fabs(t.RHO) * t.A * Lr / (6 * dt2));
      }
      if (a.IRFORM != 0) add(w, rc, eq, a.GA, a.GDA, Mv, 1 + h, t.LM, n, 1, 2);
      solver::structural::explicit_truss_terms<LDT>(K, Mv, w.DU, w.V, 1 - h, beta, F, w.W2, n);
    } else {
      // c[0] is already inside q, so M holds the scaled mass rather than the plain one.
      const float q = c[0] * t.A * Lr * std::fabs(t.RHO) / 6;
      float* M = w.M;
      // TRUSS_MASSMC adds to M, which still holds the previous element's values.
      solver::structural::block_clear<LDT>(M, n);
      if (n == 4) {
        if (t.RHO >= 0) {
          for (int i = 0; i < 4; ++i) M[i * LDT + i] = 2 * q;
          // The coupling joins the same direction at the two ends: positions 0 with 2, and 1 with
          // 3.
          for (int i = 0; i < 2; ++i) M[(i + 2) * LDT + i] = M[i * LDT + i + 2] = q;
        } else {
          M[2 * LDT + 2] = M[3 * LDT + 3] = 6 * q;
        }
      } else {
        TRUSS_MASSMC(t, M, q);
      }
      float MA[LDT], MV[LDT];
      solver::structural::implicit_truss_terms<LDT>(c, alpha, beta, d > 0, dashpot, eta, M, w.KD, w.V, w.AC, K, F,
                                                    w.W1, w.W2, MA, MV, n);
    }
  }

  // With IACTC 1 neither K nor F is assembled, but the updated state is still saved below.
  if (a.IACTC != 1) {
    if (a.IRFORM != 0 && rc.NSYM != 2) add(w, rc, eq, a.GA, a.GDA, K, 1.0f, t.LM, n, n, rc.NSYM);
    add(w, rc, eq, a.GR, a.GDR, F, 1.0f, t.LM, n, 1, 2);
  }
  std::memcpy(state_of(a, a.ISLOTW), &s, sizeof s);
}

void TRUSMODE(const RUNCTL& rc, const EQNDAT& eq, float* GA, double* GDA, int NSYM, float* GM, double* GDM,
              int IACTC, const float* X, const float* Y, const std::int32_t* ELREC, int recl, int k, TrussWork& w) {
  TRUSDT& t = w.t;
  load_truss(ELREC + static_cast<std::int64_t>(k - 1) * recl, recl, t);
  if (t.NEL < 1 || IACTC == 3) return;
  const int n = NTDOF(t);
  double dc[2];
  const double L = geometry(t, X, Y, dc);
  t.DCOS[0] = static_cast<float>(dc[0]), t.DCOS[1] = static_cast<float>(dc[1]);
  float* Mv = w.Mv;
  std::fill(Mv, Mv + LDT, 0.0f);
  if (n == 4) {
    plain_block(w.K, dc, static_cast<double>(t.E) * t.A / L, 0.0);
    const auto m = static_cast<float>(std::fabs(t.RHO) * t.A * L);
    if (t.RHO >= 0)
      std::fill(Mv, Mv + 4, 0.5f * m);
    else
      Mv[2] = Mv[3] = m;
  } else {
    TRUSS_BMATRIX(t, w.B, w.NS);
    TRUSS_STIF(t, w.B, t.E, w.NS, t.Kslip, w.K, n);
    TRUSS_MASSML(t, Mv, static_cast<float>(std::fabs(t.RHO) * t.A * L / 6));
  }
  add(w, rc, eq, GM, GDM, Mv, 1.0f, t.LM, n, 1, 2);
  // The mass is added in either case; IACTC 1 leaves the stiffness out.
  if (IACTC != 1) add(w, rc, eq, GA, GDA, w.K, 1.0f, t.LM, n, n, NSYM);
}

void TRNTAB::clear() {
  // Resets just the listed nodes, so the cost follows the entries and not the highest node number.
  // It must run before node is emptied.
  for (std::int32_t n : node) where_[static_cast<std::size_t>(n)] = 0;
  node.clear(), u.clear(), v.clear(), a.clear();
}

int TRNTAB::find(int n) const {
  if (n < 0 || static_cast<std::size_t>(n) >= where_.size()) return -1;
  // Unlisted nodes hold 0, which becomes -1.
  return where_[static_cast<std::size_t>(n)] - 1;
}

void ADD_TRUS_DISP(TRNTAB& tab, int node, const float* u, const float* v, const float* a) {
  if (node < 0 || tab.find(node) >= 0) return;
  if (static_cast<std::size_t>(node) >= tab.where_.size()) tab.where_.resize(static_cast<std::size_t>(node) + 1, 0);
  tab.node.push_back(node);
  // The push_back above already counts this node, so count() equals 1 + its entry: the first node
  // stores 1 and find returns 0.
  tab.where_[static_cast<std::size_t>(node)] = tab.count();
  tab.u.insert(tab.u.end(), u, u + 2);
  tab.v.insert(tab.v.end(), v, v + 2);
  tab.a.insert(tab.a.end(), a, a + 2);
}

// The 3D TRUSS_DISP on the 2D layout: 8 host slots, two directions.
void TRUSS_DISP(const RUNCTL& rc, const float* U, const double* DU, const float* V, const double* DV,
                const float* A, const double* DA, const std::int32_t* ELREC, int recl, int k, TRNTAB& tab) {
  TRUSDT t{};
  load_truss(ELREC + static_cast<std::int64_t>(k - 1) * recl, recl, t);
  const int n = NTDOF(t);
  if (n == 4) return;
  float u[LDT], v[LDT], ac[LDT];
  gather(rc, U, DU, t.LM, n, u);
  gather(rc, V, DV, t.LM, n, v);
  gather(rc, A, DA, t.LM, n, ac);
  for (int e = 0; e < 2; ++e) {
    // An end with no host is a node of its own and needs no interpolation.
    if ((e == 0 ? t.NELPI : t.NELPJ) == 0) continue;
    const float* sf = e == 0 ? t.SFI : t.SFJ;
    float x[2], y[2], z[2];
    solver::structural::truss_end_motion(sf, 8, 2, t.ISLIP != 0 ? 32 : -1, u, v, ac, e, x, y, z);
    ADD_TRUS_DISP(tab, e == 0 ? t.I : t.J, x, y, z);
  }
}

}  // namespace solver::plane::structural
