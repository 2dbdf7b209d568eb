/*
 * Carries one 2D beam element through a solution pass. Its row and history are loaded into the
 * work area, the global displacement increments are turned to local axes, condensed freedoms are
 * recovered, and the chosen formulation returns forces and stiffness. These are turned back to
 * global axes, joined by body loads and, in dynamics, by mass and damping terms, then added to the
 * global arrays or to a log. The history ties one pass to the next, so recovery must come before
 * the formulation, and a skipped element still writes its record. The mode pass works on a fresh
 * history and uses no unit.
 */
#include "solver/plane/structural/beam_pass.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>

#include "runtime/fio/fio.h"
#include "solver/core/eqsolve/skyline_assembly.h"
#include "solver/core/plane_law/props.h"
#include "solver/core/runctl/fatal.h"
#include "solver/plane/continuum/condensation.h"
#include "solver/plane/structural/beam_steps.h"

namespace solver::plane::structural {

namespace setw = solver::plane_law::props;  // the words of a BLMAT or BRMAT set
using setw::word;

namespace {

using solver::structural::edamp_of;
using solver::structural::gather;
using solver::structural::read_alt_record;

// One-based places in the release order for du(1..6), used by EXTRC on entry and exit. The first
// row sends freedom 3 to place 6; the second sends freedoms 3 and 6 to places 5 and 6, so that the
// released rotations come last.
constexpr int PERM[2][6] = {{1, 2, 6, 3, 4, 5}, {1, 2, 5, 3, 4, 6}};

std::int32_t* history_words(BMELEM& b) { return reinterpret_cast<std::int32_t*>(&b.h); }

// The element's history record from the read unit and to the write unit,
// or from and to the records the element loop holds for it.
void read_history(int unit, BeamWork& w) {
  if (w.held_in != nullptr) std::copy_n(w.held_in, BHIST_WORDS, history_words(w.b));
  else fio::uread(unit, fio::arr(history_words(w.b), BHIST_WORDS));
}
void write_history(int unit, BeamWork& w) {
  if (w.held_out != nullptr) std::copy_n(history_words(w.b), BHIST_WORDS, w.held_out);
  else fio::uwrite(unit, fio::arr(history_words(w.b), BHIST_WORDS));
}

// MATASM, or its record in the work's log.
void add(BeamWork& w, const RUNCTL& rc, const EQNDAT& eq, float* a, double* da, const float* s, const std::int32_t* lm,
         int nc, int mode) {
  // nc is 6 for a full matrix and 1 for a vector or a diagonal. The log takes the same arguments,
  // so both routes describe the same addition.
  if (w.log != nullptr) w.log->matasm(rc, eq, a, da, s, 1.0f, lm, lm, 6, 6, nc, mode);
  else MATASM(rc, eq, a, da, s, 1.0f, lm, lm, 6, 6, nc, mode);
}

// The row of element position k into words 1-105, the geometry words, NDOF.
void load_beam(BMELEM& b, const std::int32_t* ELREC, int recl, int k, const float* X, const float* Y) {
  // k is one-based, and the offset is formed in 64 bits so that a large element table does not
  // overflow it. The clamp copies at most ROW_WORDS words, and none for a negative recl.
  std::memcpy(&b, ELREC + static_cast<std::int64_t>(k - 1) * recl,
              4 * static_cast<std::size_t>(std::clamp(recl, 0, ROW_WORDS)));
  // A placeholder row has no node numbers to rely on, so the coordinates must not be looked up for
  // it.
  if (b.NEL < 1) return;
  const double dx = static_cast<double>(X[b.J - 1]) - X[b.I - 1];
  const double dy = static_cast<double>(Y[b.J - 1]) - Y[b.I - 1];
  const double L = std::sqrt(dx * dx + dy * dy);
  b.XI = X[b.I - 1], b.YI = Y[b.I - 1];
  b.BLEN = static_cast<float>(L);
  b.DCOS[0] = static_cast<float>(dx / L), b.DCOS[1] = static_cast<float>(dy / L);
  b.NDOF = b.INODE != 0 ? 9 : 6;
}

// The end of the run for a zero pivot met in `what` of the element.
[[noreturn]] void pivot_stop(int nel, const char* what) {
  runctl::fatal(solver::plane::continuum::pivot_error(nel, what).what(), false);
}

// The formulations condense d7..d9 and the released rotations for these
// codes, so that the pass computes them back (the E formulation's link,
// code 3, and the single springs condense nothing).
bool condensed(int ibform, int code) {
  // Outside IBFORM 3 a code counts by its magnitude: with IBFORM 2, code -3 gives false, 10 gives
  // true and 11 gives false.
  const int a = code < 0 ? -code : code;
  if (ibform == 3) return true;
  if (ibform == 2 && a == 3) return false;
  return a < 11;
}

// The 6 x 6 block of a 9 x 9 matrix and the first six entries, single
// precision.
void single_copies(const double* K, const double* F, float* Ks, float* Fs) {
  // Both matrices are stored by columns, with spacing 9 in K and 6 in Ks: row 2 of column 3 moves
  // from K[19] to Ks[13].
  for (int j = 0; j < 6; ++j) {
    Fs[j] = static_cast<float>(F[j]);
    for (int i = 0; i < 6; ++i) Ks[6 * j + i] = static_cast<float>(K[9 * j + i]);
  }
}

// x and y must not overlap, because y is written while x is still being read.
void matvec6(const float* K, const float* x, float* y) {
  for (int i = 0; i < 6; ++i) {
    float s = 0;
    for (int j = 0; j < 6; ++j) s += K[6 * j + i] * x[j];
    y[i] = s;
  }
}

}  // namespace

void create_history(BMELEM& b, const BeamTables& tab) {
  // Clearing also sets the stored state words to 0, which the layered shell law reads as state 1.
  std::memset(&b.h, 0, sizeof b.h);
  b.h.NEL = b.NEL;
  const int nl = b.NLAY[0] + b.NLAY[1] + b.NLAY[2];
  auto ft_of = [&](int z) { return word(material_set(tab.BLMAT, b.LSET[z]), setw::TSTR); };
  int lowest = -1, highest = -1;
  for (int z = 0; z < 3; ++z)
    if (b.NLAY[z] > 0) {
      if (lowest < 0) lowest = z;
      highest = z;
    }
  const int ns = tab.IBMID == 1 ? 1 : std::clamp(b.NST, 1, 5);
  for (int s = 0; s < ns; ++s) {
    // e numbers the layers through the three zones, two points to a layer. With NLAY = {2, 0, 3}
    // the layers fill points 0 to 9, and the faces take points 10 and 11 from zones 0 and 2.
    int e = 0;
    for (int z = 0; z < 3; ++z)
      for (int i = 0; i < b.NLAY[z] && e < 24; ++i, ++e) {
        b.h.BLSTAT[s][2 * e][4] = ft_of(z);
        b.h.BLSTAT[s][2 * e + 1][4] = ft_of(z);
      }
    // The faces need at least one layer and room for two more points; 24 layers put the top face
    // at point 49, the highest this test admits.
    if (lowest >= 0 && 2 * nl + 1 < 50) {
      b.h.BLSTAT[s][2 * nl][4] = ft_of(lowest);
      b.h.BLSTAT[s][2 * nl + 1][4] = ft_of(highest);
    }
  }
}

// Solves Kcc dc = Fc - Kcr dr for the condensed part dc, with dr the known increments. d is in
// release order and du in element order, so the permutation is applied on entry and undone on
// exit. Entries of du past the sixth are output only.
void EXTRC(BMELEM& b, double* du, int ndof, int o, int code) {
  const int* p = code == 1 ? PERM[0] : (code == 2 ? PERM[1] : nullptr);
  double d[9] = {};
  for (int k = 0; k < 6; ++k) d[(p ? p[k] : k + 1) - 1] = du[k];
  // The number of condensed freedoms: ndof 9 with o = 7 gives 3, ndof 6 with o = 6 gives 1. It
  // must not exceed 5, the size of r and of the columns of S.
  const int c = ndof - o + 1;
  if (c <= 0) return;
  double r[5];
  for (int j = 0; j < c; ++j) {
    double s = b.h.FCOND[j];
    for (int i = 0; i < o - 1; ++i) s -= b.h.KCOND[i][j] * d[i];
    r[j] = s;
  }
  if (c == 1) {
    const float piv = b.h.KCOND[o - 1][0];
    if (piv == 0.0f) throw std::domain_error("EXTRC");
    d[o - 1] = r[0] / piv;
  } else {
    float S[25];
    // S keeps a column spacing of 5 whatever c is; INVER leaves the solution in r.
    for (int k = 0; k < c; ++k)
      for (int j = 0; j < c; ++j) S[5 * k + j] = b.h.KCOND[o - 1 + k][j];
    solver::plane::continuum::INVER(S, r, c);
    for (int k = 0; k < c; ++k) d[o - 1 + k] = r[k];
  }
  for (int k = 0; k < 6; ++k) du[k] = d[(p ? p[k] : k + 1) - 1];
  // BELPC has already accumulated the first six increments, so adding them here would count them
  // twice.
  for (int k = 6; k < ndof; ++k) {
    du[k] = d[k];
    b.h.UACC[k] = static_cast<float>(b.h.UACC[k] + d[k]);
  }
}

// With vec_only 1 the matrix is not touched, so K may be null. The third entry of each end is a
// rotation about the normal of the plane and stays as it is.
void ROTAT(double* K, double* F, double c, double s, int mode, int vec_only) {
  if (vec_only == 1) {
    for (int e = 0; e < 2; ++e) {
      const double u = F[3 * e], v = F[3 * e + 1];
      F[3 * e] = c * u + s * v, F[3 * e + 1] = -s * u + c * v;
    }
    return;
  }
  // R = diag(r, 1, r, 1), r = [[c, s], [-s, c]].
  double R[36] = {};
  for (int e = 0; e < 2; ++e) {
    const int o = 3 * e;
    R[6 * o + o] = c, R[6 * (o + 1) + o] = s, R[6 * o + o + 1] = -s, R[6 * (o + 1) + o + 1] = c;
    R[6 * (o + 2) + o + 2] = 1;
  }
  // KR must be complete before K is overwritten, since each of its entries needs a whole row of
  // the old K.
  if (mode == 1 || mode == 2) {
    double KR[36];
    for (int j = 0; j < 6; ++j)
      for (int i = 0; i < 6; ++i) {
        double v = 0;
        for (int q = 0; q < 6; ++q) v += K[9 * q + i] * R[6 * j + q];
        KR[6 * j + i] = v;
      }
    for (int j = 0; j < 6; ++j)
      for (int i = 0; i < 6; ++i) {
        double v = 0;
        for (int q = 0; q < 6; ++q) v += R[6 * i + q] * KR[6 * j + q];
        K[9 * j + i] = v;
      }
  }
  if (mode == 1 || mode == 3)
    for (int e = 0; e < 2; ++e) {
      // u and v are saved because the first assignment overwrites F. With c = 0 and s = 1 a local
      // force (1, 0) becomes (0, 1).
      const double u = F[3 * e], v = F[3 * e + 1];
      F[3 * e] = c * u - s * v, F[3 * e + 1] = s * u + c * v;
    }
}

// With L = 2 and m = 3 each end gets 3 for both translations and 3 * 8 / 24 = 1 for the rotation.
void BLMASS(float* me, float L, float m) {
  me[0] = me[1] = me[3] = me[4] = m * L / 2;
  me[2] = me[5] = m * L * L * L / 24;
}

void beam_formulation(BeamContext& cx, const double* du, double* F, double* K, int o, int kflag, int uc) {
  const BeamTables& tab = cx.tab;
  if (tab.IBFORM == 3) {
    // Set 1 of the two tables decides for the whole run; the sets an element really uses are not
    // looked at here.
    if (word(material_set(tab.BLMAT, 1), setw::LAW) == -1.0f && word(material_set(tab.BRMAT, 1), setw::LAW) == -1.0f)
      BELEM_AE(cx, du, F, K, o, kflag);
    else
      BELEM_A(cx, du, F, K, o, kflag, uc);
  } else if (tab.IBFORM == 2) {
    BELEM_E(cx, du, F, K, o, kflag);
  } else {
    BELEM(cx, du, F, K, o, kflag, uc);
  }
}

void BELPC(const StepValues& sv, const ElementPassArgs& a, const BeamRun& run, BeamWork& w) {
  const RUNCTL& rc = *sv.rc;
  const EQNDAT& eq = *sv.eq;
  const BeamTables& tab = *run.tab;
  BMELEM& b = w.b;
  const float dampf = edamp_of(sv, a.k);
  const float aR = sv.ADAMP * dampf, bR = sv.BDAMP * dampf;
  load_beam(b, a.ELREC, a.recl, a.k, a.X, a.Y);
  const std::int32_t* lmg = b.LM;
  // The increments are gathered by the old equation numbers, while assembly below uses those in
  // b.LM. This stands before the early returns, so a placeholder takes its alternate record too.
  if (sv.IBCCHG == 1) {
    read_alt_record(sv, w.alt, "A BEAM");
    lmg = w.alt + 3;  // words 4-9 of the row from before the change
  }
  // A placeholder still passes a record on, which keeps the units in step with the element order.
  if (b.NEL < 1) {
    if (a.ISTATF != 0) read_history(run.IUNR, w);
    write_history(run.IUNW, w);
    return;
  }
  const int uc = run.update_code(), ndof = b.NDOF, code = b.IREL, o = first_condensed(code);
  // Stiffness-proportional damping multiplies Ks by velocities, so the stiffness is formed for a
  // nonzero bR even when the global matrix is not renewed.
  const int kf = bR != 0.0f ? 1 : (a.IRFORM != 0 ? 1 : 0);
  if (a.ISTATF == 0)
    create_history(b, tab);
  else
    read_history(run.IUNR, w);
  if (a.IACTC == 3) {
    write_history(run.IUNW, w);
    return;
  }
  double* du = w.du;
  std::fill(du, du + 9, 0.0);
  std::fill(w.dug, w.dug + 6, 0.0f);
  // IACTC 2 leaves the increments at zero. dug stays in global axes for the explicit inertia term,
  // while its copy du is turned to local axes.
  if (a.IACTC != 2) gather(rc, a.DU, a.DDU, lmg, 6, w.dug);
  for (int k = 0; k < 6; ++k) du[k] = w.dug[k];
  const double c = b.DCOS[0], s = b.DCOS[1];
  ROTAT(nullptr, du, c, s, 0, 1);
  for (int k = 0; k < 6; ++k) b.h.UACC[k] = static_cast<float>(b.h.UACC[k] + du[k]);
  BeamContext cx{b, tab, sv};
  try {
    // Recovery needs condensed rows stored by an earlier pass, hence ISTATF 1, and something to
    // recover: internal freedoms or a release.
    if (condensed(tab.IBFORM, code) && a.ISTATF == 1 && a.IACTC != 2 && (ndof == 9 || code != 0)) {
      EXTRC(b, du, ndof, o, code);
      // With INODE 1 the recovered d8 and d9 count on top of the end rotations, so du and the
      // accumulated rotations both take them: 0.010 and 0.002 give 0.012.
      if (b.INODE == 1) {
        du[2] += du[7], du[5] += du[8];
        b.h.UACC[2] = static_cast<float>(b.h.UACC[2] + du[7]);
        b.h.UACC[5] = static_cast<float>(b.h.UACC[5] + du[8]);
      }
    }
  } catch (const std::domain_error&) {
    pivot_stop(b.NEL, "EXTRC");
  }
  try {
    beam_formulation(cx, du, w.F, w.K, o, kf, uc);
  } catch (const std::domain_error&) {
    pivot_stop(b.NEL, "STATC");
  }
  double* F = w.F;
  // F must still be in local axes and free of body loads here. The signs differ between the ends
  // so that both report the same section sense: a tension N arrives as F[0] = N and F[3] = -N and
  // is stored as N twice. The order is moment, axial force, shear.
  float* sf1 = b.h.BSFORC[0];
  float* sfn = b.h.BSFORC[std::clamp(b.NST, 1, 5) - 1];
  sf1[0] = static_cast<float>(-F[2]), sf1[1] = static_cast<float>(F[0]), sf1[2] = static_cast<float>(F[1]);
  sfn[0] = static_cast<float>(F[5]), sfn[1] = static_cast<float>(-F[3]), sfn[2] = static_cast<float>(-F[4]);
  // K is turned only if this pass formed it; mode 3 turns F alone.
  ROTAT(w.K, F, c, s, kf == 1 ? 1 : 3, 0);
  single_copies(w.K, F, w.Ks, w.Fs);
  float* Fs = w.Fs;
  // This runs before body loads and inertia join Fs, so it takes the formulation's forces alone.
  if (sv.IBCCHG == 1) {
    if (w.log != nullptr) w.log->rrlvasm(rc, a.REL, a.DREL, Fs, -1.0f, lmg, 6);
    else RRLVASM(rc, a.REL, a.DREL, Fs, -1.0f, lmg, 6);
  }
  // Body loads: the share of node I, 0.5 or that of the axisymmetric form.
  const float M = tab.IBFORM == 3 ? b.SHARE : 0.5f, L = b.BLEN;
  // With share 0.5, L = 2, g = 1 and WL = 3 each node gets 3. The base acceleration enters with
  // the opposite sign.
  for (int d = 0; d < 2; ++d) {
    const float g = sv.GRAV[d] + (sv.IGFT[d] > 0 ? sv.GFTV[d] * b.YFR[d] : 0.0f);
    const float ug = sv.BACC[d];
    Fs[d] += M * L * g * b.WL - M * L * b.RM * ug;
    Fs[3 + d] += (1 - M) * L * g * b.WL - (1 - M) * L * b.RM * ug;
  }
  if (sv.IANAL == 3) {
    BLMASS(w.me, L, b.RM);
    gather(rc, a.V, a.DV, b.LM, 6, w.V);
    gather(rc, a.AC, a.DAC, b.LM, 6, w.A);
    const float* k = sv.a;  // c0..c5, c9, c10, c11
    // Diagonal storage takes central differences. With aR = 2 and DT = 0.1, h is 0.1: the diagonal
    // gets 1.1 m / dt2 and the last increment returns as a load of 0.9 m / dt2 times dug.
    if (rc.NSYM == 2) {
      const float dt2 = sv.DT * sv.DT, h = aR * sv.DT / 2;
      if (a.IRFORM != 0) {
        float diag[6];
        for (int i = 0; i < 6; ++i) diag[i] = (1 + h) * w.me[i] / dt2;
        add(w, rc, eq, a.GA, a.GDA, diag, b.LM, 1, 2);
      }
      for (int i = 0; i < 6; ++i) Fs[i] += (1 - h) * (w.me[i] / dt2) * w.dug[i];
      if (bR != 0.0f) {
        matvec6(w.Ks, w.V, w.W);
        for (int i = 0; i < 6; ++i) Fs[i] -= bR * w.W[i];
      }
    } else {
      float D[6];
      for (int i = 0; i < 6; ++i) {
        const float P = (k[1] - aR * k[7] / k[0]) * w.V[i] + (k[2] - aR * k[8] / k[0]) * w.A[i];
        D[i] = k[4] * w.V[i] + k[5] * w.A[i];
        Fs[i] += k[0] * w.me[i] * P;
      }
      // This product needs Ks as the formulation gave it, so it must come before the scaling
      // below.
      if (bR != 0.0f) {
        matvec6(w.Ks, D, w.W);
        for (int i = 0; i < 6; ++i) Fs[i] += k[3] * bR * w.W[i];
      }
      // Damping is folded into the effective matrix: bR = 0.01 with k[6] = 20 scales the stiffness
      // by 1.2. The lumped mass goes on the diagonal only.
      const float fk = 1 + bR * k[6], fm = 1 + aR * k[6] / k[0];
      for (int j = 0; j < 6; ++j) {
        for (int i = 0; i < 6; ++i) w.Ks[6 * j + i] *= fk;
        w.Ks[6 * j + j] += k[0] * w.me[j] * fm;
      }
    }
  }
  if (a.IACTC != 1) {
    // With NSYM 2 the diagonal was added above, so the full matrix is left out.
    if (a.IRFORM != 0 && rc.NSYM != 2) add(w, rc, eq, a.GA, a.GDA, w.Ks, b.LM, 6, rc.NSYM);
    add(w, rc, eq, a.GR, a.GDR, Fs, b.LM, 1, 2);
  }
  write_history(run.IUNW, w);
}

void BEAMMODE(const StepValues& sv, const BeamRun& run, float* GA, double* GDA, int NSYM, float* GM, double* GDM,
              int IACTC, const float* X, const float* Y, const std::int32_t* ELREC, int recl, int k, BeamWork& w) {
  const RUNCTL& rc = *sv.rc;
  const EQNDAT& eq = *sv.eq;
  BMELEM& b = w.b;
  load_beam(b, ELREC, recl, k, X, Y);
  if (b.NEL < 1 || IACTC == 3) return;
  // The history made here is scratch: it is not written, so the run's records stay as they are.
  create_history(b, *run.tab);
  std::fill(w.du, w.du + 9, 0.0);
  BeamContext cx{b, *run.tab, sv};
  try {
    beam_formulation(cx, w.du, w.F, w.K, first_condensed(b.IREL), 1, run.update_code());
  } catch (const std::domain_error&) {
    pivot_stop(b.NEL, "STATC");
  }
  ROTAT(w.K, w.F, b.DCOS[0], b.DCOS[1], 1, 0);
  single_copies(w.K, w.F, w.Ks, w.Fs);
  BLMASS(w.me, b.BLEN, b.RM);
  add(w, rc, eq, GM, GDM, w.me, b.LM, 1, 2);
  if (IACTC != 1) add(w, rc, eq, GA, GDA, w.Ks, b.LM, 6, NSYM);
}

long BSTRSP(const BMELEM& b, std::string& text, int inactive) {
  // The limit of 24 layers keeps 2 * nl + 1 at 49 or below. Counted from zero, point 2 * nl is the
  // bottom face and the next one the top.
  const int nl = std::clamp(b.NLAY[0] + b.NLAY[1] + b.NLAY[2], 0, 24);
  const BHIST& h = b.h;
  float r2[5] = {}, r3[6] = {};
  if (inactive != 1) {
    const float* f = h.BSFORC[0];
    // BSFORC holds moment, axial force and shear; the record prints the moment last.
    r2[0] = f[1], r2[1] = f[2], r2[2] = f[0];
    r2[3] = h.BLSTRN[0][2 * nl + 1][0], r2[4] = h.BLSTAT[0][2 * nl + 1][1];
    r3[0] = h.BRSTRN[0][1][0], r3[1] = h.BRSTAT[0][1][1];
    r3[2] = h.BRSTRN[0][0][0], r3[3] = h.BRSTAT[0][0][1];
    r3[4] = h.BLSTRN[0][2 * nl][0], r3[5] = h.BLSTAT[0][2 * nl][1];
  }
  long n = fio::iwrite_append(text, "(I10)", b.NEL);
  n += fio::iwrite_append(text, "(20X,6E11.4)", fio::arr(r2, 5));
  n += fio::iwrite_append(text, "(20X,6E11.4)", fio::arr(r3, 6));
  return n + fio::iwrite_append(text, "(//)");
}

void BSTRSP(const BMELEM& b, int unit, int inactive) {
  std::string text;
  const long n = BSTRSP(b, text, inactive);
  fio::write_records(unit, text, n);
}

}  // namespace solver::plane::structural
