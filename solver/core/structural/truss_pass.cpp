/*
 * Carries one truss through an iteration: TELPC restores record and state, turns displacement
 * increments into a strain increment, updates the stress, forms load vector and stiffness, adds
 * gravity and dynamic terms, assembles them and stores the state. TRUSMODE is a shorter pass for
 * the modes that leaves the state alone, and TRUSS_DISP collects the motion of embedded end nodes.
 * The first two work in the caller's TrussWork, so one instance serves one element at a time.
 */
#include "solver/core/structural/truss_pass.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "solver/core/eqsolve/skyline_assembly.h"
#include "solver/core/runctl/fatal.h"

namespace solver::structural {

void gather(const RUNCTL& rc, const float* g, const double* dg, const std::int32_t* lm, int n, float* e) {
  for (int i = 0; i < n; ++i) {
    // Equation numbers count from 1; zero or a negative number marks a word without an equation,
    // which reads as zero.
    const int q = lm[i];
    e[i] = q > 0 ? (rc.IOPTDB == 1 ? static_cast<float>(dg[q - 1]) : g[q - 1]) : 0.0f;
  }
}

void read_alt_record(const StepValues& sv, std::int32_t* rec, const char* who) {
  if (!sv.alt_record || !sv.alt_record(rec))
    runctl::fatal(std::string(" F888.TMP: NO ALTERNATE ELEMENT RECORD LEFT FOR ") + who, false);
}

void TRUSS_RLV(const TRUSDT& t, const float* B, float N, const float* SV, float TBOND, float* R, int n) {
  const float c = -t.TLEN * N;
  for (int k = 0; k < n; ++k) R[k] = c * B[k];
  if (t.MS != 0)
    for (int k = 0; k < 6; ++k) R[120 + k] -= t.ABOND * TBOND * SV[k];
}

void MODLT_SLIP(TRUSDT& t, TRSTAT& s, float dslip) { bond_law(t, s, dslip, t.MS); }

void TRUSS_GRAVITY(const TRUSDT& t, const StepValues& sv, float* R, int n) {
  float FI[3], FJ[3];
  // Half the mass of the truss: a RHO of 4, A 2 and TLEN 3 give 12 at each end, while a RHO of -4
  // puts 24 on J alone.
  const float mh = std::fabs(t.RHO) * t.A * t.TLEN / 2;
  for (int d = 0; d < 3; ++d) {
    const float g = sv.GRAV[d] + (sv.IGFT[d] > 0 ? sv.GFTV[d] * t.YFR[d] : 0.0f);
    const float b = sv.BACC[d];
    if (t.RHO >= 0) {
      FI[d] = FJ[d] = g * t.WL * t.TLEN / 2 - b * mh;
    } else {
      FI[d] = 0.0f;
      FJ[d] = g * t.WL * t.TLEN - 2 * mh * b;
    }
  }
  if (n == 6) {
    for (int d = 0; d < 3; ++d) R[d] += FI[d], R[3 + d] += FJ[d];
    return;
  }
  for (int e = 0; e < 2; ++e) {
    const float* F = e == 0 ? FI : FJ;
    for (int d = 0; d < 3; ++d)
      for (int j = 0; j < 20; ++j) R[60 * e + 20 * d + j] += F[d] * end_weight(t, e, j);
  }
  if (t.MS != 0)
    for (int d = 0; d < 3; ++d) R[120 + d] += FI[d], R[123 + d] += FJ[d];
}

namespace {

void geometry(const TRUSDT& t, const float* X, const float* Y, const float* Z, double& Lc, double* d) {
  // The differences are formed in double because TELPC may subtract Lc from a nearly equal Lref,
  // where single-precision rounding would swamp a small strain.
  const double dx = static_cast<double>(X[t.J - 1]) - X[t.I - 1];
  const double dy = static_cast<double>(Y[t.J - 1]) - Y[t.I - 1];
  const double dz = static_cast<double>(Z[t.J - 1]) - Z[t.I - 1];
  Lc = std::sqrt(dx * dx + dy * dy + dz * dz);
  d[0] = dx / Lc, d[1] = dy / Lc, d[2] = dz / Lc;
}

}  // namespace

void TELPC(const StepValues& sv, const ElementPassArgs& a, TrussWork& w) {
  const RUNCTL& rc = *sv.rc;
  const EQNDAT& eq = *sv.eq;
  TRUSDT& t = w.t;
  TRSTAT& s = w.s;
  restore_truss(a.ELREC + static_cast<std::int64_t>(a.k - 1) * a.recl, a.recl, t);
  const std::int32_t* lma = t.LMT;
  // In a boundary-change iteration the displacements are read and the release vector is written
  // through the alternate record's equation numbers; the final assembly still uses t.LMT.
  if (sv.IBCCHG == 1) {
    read_alt_record(sv, reinterpret_cast<std::int32_t*>(&w.alt), "A TRUSS");
    lma = w.alt.LMT;
  }
  const float D = edamp_of(sv, t.NEL);
  // The sign of D selects the damping: a positive value scales ADAMP and BDAMP, a negative one is
  // a dashpot coefficient, so -3 gives cdash 3.
  const float ae = D > 0 ? sv.ADAMP * D : 0.0f, be = D > 0 ? sv.BDAMP * D : 0.0f;
  const float cdash = D > 0 ? 0.0f : -D;
  const int n = truss_size(t);

  if (!open_truss_state(a, t, s)) return;
  TemperatureTerms th;
  const bool temp = sv.temperature && sv.temperature(t.NEL, 1.0f, th);

  std::fill(w.DU, w.DU + n, 0.0f);
  if (a.IACTC != 2) gather(rc, a.DU, a.DDU, lma, n, w.DU);

  double Lc, d[3];
  geometry(t, a.X, a.Y, a.Z, Lc, d);
  for (int i = 0; i < 3; ++i) t.DCOS[i] = static_cast<float>(d[i]);
  double de = 0.0;
  float dslip = 0.0f;
  double Lref = s.TLENR;
  if (n != 6) {
    TRUSS_BMATRIX(t, w.B, w.SV);
    float sum = 0.0f;
    for (int k = 0; k < n; ++k) sum += w.B[k] * w.DU[k];
    de = -sum;  // shortening positive
    if (t.MS != 0) {
      for (int k = 0; k < 6; ++k) dslip += w.SV[k] * w.DU[120 + k];
      s.USLIP += dslip;
    }
  } else {
    // With IACTC 2 the present length is taken as already holding the prestrain: Lc 1.01 and EPSI0
    // 0.01 give Lref 1.0, and with EPST at -0.01 the increment for ME 2 and up is then zero.
    if (a.IACTC == 2) Lref = Lc / (1.0 + t.EPSI0);
    if (t.ME < 2) {
      double e = 0.0;
      for (int i = 0; i < 3; ++i) e += (static_cast<double>(w.DU[3 + i]) - w.DU[i]) * d[i];
      de = -e / t.TLEN;
    } else {
      // For ME 2 and up the total strain follows from the lengths, and only its excess over the
      // stored EPST goes to MODLT.
      de = (Lref - Lc) / Lref - s.EPST;
    }
  }
  if (temp) de += th.THSTR2;

  double Et = 0.0;
  MODLT(t, s, de, Et, t.ME);
  if (t.MS != 0) MODLT_SLIP(t, s, dslip);

  // The THSTR1 part of the stress enters the forces only; it is not added to the stored SIGT.
  const float sigf = temp ? static_cast<float>(s.SIGT + Et * th.THSTR1) : s.SIGT;
  const float N = -sigf * t.A;
  float* R = w.R;
  float* K = w.K;
  if (n == 6) {
    for (int i = 0; i < 3; ++i) R[i] = static_cast<float>(N * d[i]), R[3 + i] = -R[i];
    const double Ls = s.ISTATE < 5 ? Lc : Lref;
    // Force over length is the sideways stiffness of a loaded bar; it is left out below ME 2 and
    // from ISTATE 5 on.
    const double kg = (t.ME >= 2 && s.ISTATE < 5) ? N / Lc : 0.0;
    end_pair_block<NTD, 3>(K, d, t.A * Et / Ls, kg);
  } else {
    TRUSS_RLV(t, w.B, N, w.SV, s.TBOND, R, n);
    TRUSS_STIF(t, w.B, Et, w.SV, s.KSLIPT, K, n);
  }
  const bool dashpot = n == 6 && D < 0;
  if (dashpot) end_pair_block<NTD, 3>(w.C, d, cdash, 0.0);

  // This has to precede TRUSS_GRAVITY: R still holds only the stress and bond forces here, so
  // gravity stays out of the release vector.
  if (sv.IBCCHG == 1) assemble_release(a.log, rc, a.REL, a.DREL, R, -1.0f, lma, n);
  TRUSS_GRAVITY(t, sv, R, n);

  if (sv.IANAL == 3) {
    const float* c = sv.a;  // a0..a8
    gather(rc, a.V, a.DV, t.LMT, n, w.V);
    gather(rc, a.AC, a.DAC, t.LMT, n, w.AC);
    if (rc.NSYM != 2) {
      const float m = std::fabs(t.RHO) * c[0] * t.A * s.TLENR / 6;
      float* M = w.M;
      // M still holds the last element's values, and the branches below add to it or set only some
      // of its words.
      block_clear<NTD>(M, NTD);
      if (n != 6) {
        TRUSS_MASSMC(t, M, m);
      } else if (t.RHO >= 0) {
        for (int i = 0; i < 6; ++i) M[i * NTD + i] = 2 * m;
        for (int i = 0; i < 3; ++i) M[(i + 3) * NTD + i] = M[i * NTD + i + 3] = m;
      } else {
        for (int i = 3; i < 6; ++i) M[i * NTD + i] = 6 * m;
      }
      implicit_truss_terms<NTD>(c, ae, be, D > 0, dashpot, cdash, M, w.C, w.V, w.AC, K, R, w.W1, w.W2, w.F, w.MV,
                                n);
    } else {
      const float dt2 = sv.DT * sv.DT;
      // Central differences split the mass-proportional damping between the new and the old step:
      // ae 0.2 and DT 0.1 give f1 1.01 and f2 0.99.
      const float f1 = 1 + ae * sv.DT / 2, f2 = 1 - ae * sv.DT / 2;
      float* Mv = w.MV;
      if (n == 6) {
        const float full = std::fabs(t.RHO) * t.A * s.TLENR / dt2;
        for (int i = 0; i < 6; ++i) Mv[i] = t.RHO >= 0 ? full / 2 : (i < 3 ? 0.0f : full);
      } else {
        TRUSS_MASSML(t, Mv, std::fabs(t.RHO) * t.A * s.TLENR / (6 * dt2));
      }
      // With NSYM 2 the global matrix takes only this lumped mass from the truss; K goes to
      // explicit_truss_terms and is not assembled below.
      assemble(a.log, rc, eq, a.GA, a.GDA, Mv, f1, t.LMT, t.LMT, NTD, n, 1, 2);
      explicit_truss_terms<NTD>(K, Mv, w.DU, w.V, f2, be, R, w.F, n);
    }
  }

  if (a.IACTC != 1) {
    if (a.IRFORM != 0 && rc.NSYM != 2)
      assemble(a.log, rc, eq, a.GA, a.GDA, K, 1.0f, t.LMT, t.LMT, NTD, n, n, rc.NSYM);
    assemble(a.log, rc, eq, a.GR, a.GDR, R, 1.0f, t.LMT, t.LMT, NTD, n, 1, 2);
  }
  std::memcpy(state_of(a, a.ISLOTW), &s, sizeof s);
}

void TRUSMODE(const RUNCTL& rc, const EQNDAT& eq, float* GA, double* GDA, int NSYM, float* GM, double* GDM,
              int IACTC, const float* X, const float* Y, const float* Z, const std::int32_t* ELREC, int recl,
              int k, TrussWork& w, solver::continuum::AssemblyLog* log) {
  TRUSDT& t = w.t;
  restore_truss(ELREC + static_cast<std::int64_t>(k - 1) * recl, recl, t);
  if (t.NEL < 1 || IACTC == 3) return;
  const int n = truss_size(t);
  double Lc, d[3];
  geometry(t, X, Y, Z, Lc, d);
  for (int i = 0; i < 3; ++i) t.DCOS[i] = static_cast<float>(d[i]);
  if (n == 6) {
    end_pair_block<NTD, 3>(w.K, d, static_cast<double>(t.E) * t.A / Lc, 0.0);
    const float m = static_cast<float>(t.A * Lc * std::fabs(t.RHO));
    for (int i = 0; i < 6; ++i) w.MV[i] = t.RHO >= 0 ? m / 2 : (i < 3 ? 0.0f : m);
  } else {
    TRUSS_BMATRIX(t, w.B, w.SV);
    TRUSS_STIF(t, w.B, t.E, w.SV, t.Kslip, w.K, n);
    TRUSS_MASSML(t, w.MV, static_cast<float>(t.A * Lc * std::fabs(t.RHO) / 6));
  }
  // With IACTC 1 the mass is still assembled; only the stiffness is left out.
  assemble(log, rc, eq, GM, GDM, w.MV, 1.0f, t.LMT, t.LMT, NTD, n, 1, 2);
  if (IACTC != 1) assemble(log, rc, eq, GA, GDA, w.K, 1.0f, t.LMT, t.LMT, NTD, n, n, NSYM);
}

void ADD_TRUS_DISP(TRDISP& list, int node, const float* u, const float* v, const float* a) {
  if (std::find(list.node.begin(), list.node.end(), node) != list.node.end()) return;
  // The four vectors must grow together: entry i of node owns words 3i to 3i + 2 of u, v and a.
  list.node.push_back(node);
  list.u.insert(list.u.end(), u, u + 3);
  list.v.insert(list.v.end(), v, v + 3);
  list.a.insert(list.a.end(), a, a + 3);
}

void truss_end_motion(const float* sf, int nhost, int ndim, int slip, const float* u, const float* v,
                      const float* ac, int e, float* x, float* y, float* z) {
  for (int d = 0; d < ndim; ++d) {
    x[d] = 0, y[d] = 0, z[d] = 0;
    for (int j = 0; j < nhost; ++j) {
      // For 20 host positions in 3 directions, the third direction of end J starts at 20 * (3 + 2)
      // = 100; with slip 120 its slip word is 125.
      const int p = nhost * (ndim * e + d) + j;
      x[d] += sf[j] * u[p], y[d] += sf[j] * v[p], z[d] += sf[j] * ac[p];
    }
    if (slip >= 0) {
      const int p = slip + ndim * e + d;
      x[d] += u[p], y[d] += v[p], z[d] += ac[p];
    }
  }
}

void TRUSS_DISP(const RUNCTL& rc, const float* U, const double* DU, const float* V, const double* DV,
                const float* A, const double* DA, const std::int32_t* ELREC, int recl, int k, TRDISP& list) {
  TRUSDT t{};
  restore_truss(ELREC + static_cast<std::int64_t>(k - 1) * recl, recl, t);
  if (t.IEMB == 0 && t.MS == 0) return;
  // Without slip, words 120 to 125 stay unset, so truss_end_motion gets slip -1 below and does not
  // read them.
  const int n = t.MS != 0 ? 126 : 120;
  float u[NTD], v[NTD], ac[NTD];
  gather(rc, U, DU, t.LMT, n, u);
  gather(rc, V, DV, t.LMT, n, v);
  gather(rc, A, DA, t.LMT, n, ac);
  for (int e = 0; e < 2; ++e) {
    if ((e == 0 ? t.NELPI : t.NELPJ) == 0) continue;
    const float* sf = e == 0 ? t.SFI : t.SFJ;
    float x[3], y[3], z[3];
    truss_end_motion(sf, 20, 3, t.MS != 0 ? 120 : -1, u, v, ac, e, x, y, z);
    ADD_TRUS_DISP(list, e == 0 ? t.I : t.J, x, y, z);
  }
}

void TRCORD(const float* X, const float* Y, const std::int32_t* IJ, float& XI, float& YI, float& XIS, float& YIS,
            float& XJ, float& YJ, float& XJS, float& YJS) {
  XI = X[IJ[0] - 1], YI = Y[IJ[0] - 1], XJ = X[IJ[1] - 1], YJ = Y[IJ[1] - 1];
  const float L = std::sqrt((XJ - XI) * (XJ - XI) + (YJ - YI) * (YJ - YI));
  // The unit direction turned clockwise: I (0, 0) and J (0, 2) give the normal (1, 0), which moves
  // the ends to (1, 0) and (1, 2).
  const float nx = (YJ - YI) / L, ny = -(XJ - XI) / L;
  XIS = XI + nx, YIS = YI + ny, XJS = XJ + nx, YJS = YJ + ny;
}

}  // namespace solver::structural
