#include "solver/px/output/result_print.h"

#include <array>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/cards/cards.h"
#include "common/records/record.h"
#include "runtime/fio/fio.h"
#include "solver/core/eqsolve/thread_pool.h"
#include "solver/core/input/reader.h"
#include "solver/core/output/ordered_print.h"
#include "solver/core/plane_law/yield_criterion.h"
#include "solver/core/runctl/fatal.h"
#include "solver/core/runctl/finite_checks.h"
#include "solver/core/structural/beam.h"
#include "solver/core/structural/truss_pass.h"
#include "solver/px/continuum/cstate.h"
#include "solver/px/procedure/element_loop.h"
#include "solver/px/runctl/end_of_run.h"
#include "solver/px/runctl/props.h"
#include "solver/px/runctl/records.h"

namespace solver::px {

using plane_law::fill_curmat;
using plane_law::INVRS;
using plane_law::meridian_k;

namespace {

using records::write_i5;
using solver::output::Records;

// Result units (opened by the main program; THSTR.DAT and THDIS.DAT by
// DREAD when their lists are not empty).
constexpr int BEAMSF = 1, BEAMSS = 2, RBARSS = 3, CONTSS = 4, T6 = 6, DISPLT = 7, TRUSS = 12, THSTR = 13,
              THDIS = 14, CONTSSN = 40, T66 = 66;

const std::string FF(1, '\f');

constexpr const char* CONTINUUM_A = "(7X,I2,F6.0,3X,4(E11.4,3X),F5.2)";
constexpr const char* CONTINUUM_B = "(18X,3(E11.4,3X))";
constexpr const char* FIBRE_A = "(6X,I3,2X,2E10.3,F6.0,3X,3(E11.4,4X))";
constexpr const char* FIBRE_B = "(40X,2(E11.4,4X))";
constexpr const char* END_LINE = "(2X,I2,2X,2E12.5,2X,3(E11.4,2X),2E12.5)";  // T6.DAT line a, T66.DAT
constexpr const char* SIX = "(6(E11.4,1X))";
constexpr const char* HISTORY = "(20X,6E11.4)";
constexpr const char* NODE_LINE = "(2X,I5,3X,3E15.5)";

// One element's record pair as the walk reads it; a continuum state is
// read through the CSTATE word names, a truss state by number (TRUSST 50
// words with word 2 an integer).
struct Pair {
  ELBUF c{};
  BEAMRC b{};
  TRUSRC t{};
  CSTATE cs{};
  std::unique_ptr<BEAMST> bs = std::make_unique<BEAMST>();
  std::array<std::int32_t, 50> ts{};
};

// The inactive test at print step P. An element without data (negative
// kind) is inactive at every step; its record copy takes NSTLST stress
// points (continuum) or 3 stations (beam), which set its count of lines.
// A continuum record's stress-point order 0 is its integration order.
bool inactive_at(const GruvPX& s, const SolveSlices& z, std::int32_t i, int kind, std::int32_t P, Pair& r) {
  const auto k = static_cast<std::size_t>(i - 1);
  bool off = false;
  if (z.ITYPE[k] < 1) {
    off = true;
    if (kind == 1) r.c.NSTPT = s.tab.NSTLST;
    if (kind == 2) r.b.NSTB = 3;
  } else if (s.step.IACTIV != 0) {
    off = P < z.NAC[k] || P >= z.NDAC[k];
  }
  if (kind == 1 && r.c.NSTPT == 0) r.c.NSTPT = r.c.NINT;
  return off;
}

// The result lines of element i at the print of step KSTEP - 1: a value
// that is not finite ends the run naming the element and the step.
runctl::ResultLines result_lines(const GruvPX& s, std::int32_t i) {
  return {i, runctl::at_load_step, s.iter.KSTEP - 1, 0, [](const std::string& text) { fatal(text); }};
}

// The records of one element or node, formatted into a buffer that the
// ordered print writes in element order: write() with the finite check of
// the element's result lines, i5() by the I5 rule of records::write_i5,
// list() list-directed.
struct Print {
  Records& rec;
  runctl::ResultLines lines;
  template <class... A>
  void write(int unit, std::string_view fmt, const A&... a) const {
    lines.check(a...);
    rec.f(unit, fmt, a...);
  }
  template <class... A>
  void check(const A&... a) const {
    lines.check(a...);
  }
  template <class... A>
  void i5(int unit, std::string_view fmt, const A&... a) const {
    if ((records::detail::fits(a) && ...))
      rec.f(unit, fmt, a...);
    else
      rec.f(unit, records::widen_i5(fmt), a...);
  }
  template <class... A>
  void list(int unit, const A&... a) const {
    rec.l(unit, a...);
  }
};

// ---- continuum and joint elements ----

// The joint kind of a continuum record: 2 or 3 for a joint (negative unit
// weight) whose material row has value 1 of 2.0 or 3.0, else 0. A soil row
// whose modulus happens to be 2.0 prints its stresses.
int joint_kind(const GruvPX& s, const ELBUF& e) {
  if (!(e.DEN < 0.0f)) return 0;
  const float m = s.tab.PMAT(props::joint::JTYPE, e.MATC);
  return m == 2.0f ? 2 : m == 3.0f ? 3 : 0;
}

// Lines a and b of result point c of an active element: the stresses of
// the 9-word block at CSTATE word `block`, the strains of the words after
// `strain`; a joint prints its kept values at every point.
void point_lines(const GruvPX& s, const Print& out, int unit, int c, const ELBUF& e, const CSTATE& cs, int block,
                 int strain, CURMAT& propd) {
  const auto w = [&](int n) { return cs(n); };
  switch (joint_kind(s, e)) {
    case 2:
      out.write(unit, CONTINUUM_A, c, 0.0f, 0.0f, w(8), w(9), 0.0f, 0.0f);
      out.write(unit, CONTINUUM_B, 0.0f, w(84), w(83));
      return;
    case 3:
      out.write(unit, CONTINUUM_A, c, 0.0f, 0.0f, w(8), 0.0f, 0.0f, 0.0f);
      out.write(unit, CONTINUUM_B, 0.0f, w(83), 0.0f);
      return;
    default: break;
  }
  // Compression-positive effective stresses: the pore pressure joins the
  // normal components.
  double SIGF[4];
  for (int j = 0; j < 4; ++j) SIGF[j] = -static_cast<double>(w(block + CSTATE::SX + j));
  const double ppore = w(block + CSTATE::PPORE);
  SIGF[0] += ppore, SIGF[1] += ppore, SIGF[3] += ppore;
  float FS = 0;
  FACSAF(s.step.NMAGE, &s.tab.PMAT(1, e.MATC), SIGF, FS, -static_cast<double>(w(block + CSTATE::TSTR)), propd);
  out.write(unit, CONTINUUM_A, c, w(block + CSTATE::IYLD), w(block + CSTATE::SX), w(block + CSTATE::SY),
              w(block + CSTATE::SXY), w(block + CSTATE::SZ), FS);
  out.write(unit, CONTINUUM_B, w(strain + 1), w(strain + 2), w(strain + 3));
}

void blank_pairs(const Print& out, int unit, int n) {
  for (int k = 0; k < n; ++k) out.list(unit, "  "), out.list(unit, "  ");
}

void continuum_lines(const GruvPX& s, const Print& out, std::int32_t i, bool off, const Pair& r, CURMAT& propd) {
  const int n = r.c.NSTPT;
  out.i5(CONTSS, "(I5)", i);
  if (off) {
    for (int a = 1; a <= n; ++a) blank_pairs(out, CONTSS, n);
  } else {
    int c = 0;
    for (int a = 1; a <= n; ++a)
      for (int b = 1; b <= n; ++b)
        point_lines(s, out, CONTSS, ++c, r.c, r.cs, CSTATE::point_block(a, b), CSTATE::point_strain(a, b, 0),
                    propd);
  }
  out.i5(CONTSSN, "(I5)", i);
  if (off) {
    blank_pairs(out, CONTSSN, 4);
  } else {
    for (int k = 1; k <= 4; ++k)
      point_lines(s, out, CONTSSN, k, r.c, r.cs, CSTATE::corner_block(k), CSTATE::corner_strain(k, 0), propd);
  }
}

// ---- beams ----

// A beam state value: FSB, RSB (5 values) or FEB, REB (3 values) by value,
// fibre (1-50) and station (1-5), 0 outside the record (the words of a beam
// without data come from the solver input unchecked).
float fibre(const float* a, int values, int v, int f, int m) {
  if (f < 1 || f > 50 || m < 1 || m > 5) return 0.0f;
  return a[static_cast<std::size_t>((v - 1) + values * (f - 1) + values * 50 * (m - 1))];
}

// A BARSET value, 0 outside the table.
float barset(const Tables& t, int k, int row) {
  return k >= 1 && k <= 10 && row >= 1 && row <= MAX_ROWS ? t.BARSET(k, row) : 0.0f;
}

// The hoop-bar values of formulation 3 at the first and the last hoop
// station (entries 3 and NH + 2): flags P, Q, stresses A, B and strains C,
// D of bars 3 and 4. NH is value 10 of the bar set, at most 6 (the beam
// pass evaluates no more hoop stations) and none below 1.
struct Hoop {
  std::array<float, 2> P{}, A{}, C{}, Q{}, B{}, D{};
};
Hoop hoop_values(const Tables& t, const BEAMRC& b, const BEAMST& st) {
  Hoop h;
  const float v = barset(t, 10, b.NBSETB);
  const int NH = !(v >= 1.0f) ? 0 : v >= 6.0f ? 6 : static_cast<int>(v);
  if (NH == 0) return h;
  for (int k = 0; k < 2; ++k) {
    const int e = k == 0 ? 3 : NH + 2;
    h.P[k] = fibre(st.RSB, 5, 4, e, 3), h.A[k] = fibre(st.RSB, 5, 5, e, 3), h.C[k] = fibre(st.REB, 3, 3, e, 3);
    h.Q[k] = fibre(st.RSB, 5, 4, e, 4), h.B[k] = fibre(st.RSB, 5, 5, e, 4), h.D[k] = fibre(st.REB, 3, 3, e, 4);
  }
  return h;
}
float along(const std::array<float, 2>& v, float r) { return (1 - r) * v[0] + r * v[1]; }

// Section forces of the stations from the elastic end forces, for the
// release codes that keep them there (on the record copy).
void end_forces(BEAMST& st, std::int32_t KRELB, int NS) {
  const int c = std::abs(KRELB);
  if (c != 3 && c <= 10) return;
  const auto sfb = [&](int v, int m) -> float& { return st.SFB[(v - 1) + 5 * (m - 1)]; };
  const auto felb = [&](int k) { return st.FELB[k - 1]; };
  cards::SZERO(st.SFB, 25);
  if (c == 3) {
    sfb(2, 1) = -felb(1), sfb(3, 1) = -felb(2), sfb(1, 1) = felb(3);
    sfb(2, NS) = felb(4), sfb(3, NS) = felb(5), sfb(1, NS) = -felb(6);
    return;
  }
  switch (KRELB) {
    case 11: sfb(2, 1) = felb(1); break;
    case 12: sfb(3, 1) = felb(2); break;
    case 13: sfb(1, 1) = felb(3); break;
    case -11: sfb(2, NS) = -felb(4); break;
    case -12: sfb(3, NS) = -felb(5); break;
    case -13: sfb(1, NS) = -felb(6); break;
    default: break;
  }
}

void beam_lines(const GruvPX& s, const Print& out, std::int32_t i, bool off, Pair& r) {
  const PXSTEP& p = s.step;
  const PXCTRL& ctl = s.ctrl;
  const BEAMRC& b = r.b;
  BEAMST& st = *r.bs;
  const bool one = p.NSPTB == 1;
  const int NS = one ? 1 : b.NSTB;
  const int NL = b.NLAYB[0] + b.NLAYB[1] + b.NLAYB[2];
  const float H = b.DEPB[0] + b.DEPB[1] + b.DEPB[2];
  const int kr = std::abs(b.KRELB);
  const bool f3 = p.NBLT == 3;
  // Station m: its distance from node I and its relative position (a beam
  // without data has no length: the position of its rule).
  const auto rule = [&](int m) { return one ? 0.5f : (s.tab.XGB(m, b.NSTB - 1) + 1.0f) / 2.0f; };
  const auto at = [&](int m) { return one ? b.BLEN / 2.0f : (s.tab.XGB(m, b.NSTB - 1) + 1.0f) * b.BLEN / 2.0f; };
  const auto rel = [&](int m) { return b.BLEN != 0.0f ? at(m) / b.BLEN : rule(m); };
  const auto point = [&](int m, float eta, float& x, float& y) {
    input::COORD(at(m), eta, b.COSB, b.SINB, b.XIB, b.YIB, x, y);
  };
  const auto fsb = [&](int v, int f, int m) { return fibre(st.FSB, 5, v, f, m); };
  const auto feb = [&](int v, int f, int m) { return fibre(st.FEB, 3, v, f, m); };
  const auto rsb = [&](int v, int f, int m) { return fibre(st.RSB, 5, v, f, m); };
  const auto reb = [&](int v, int f, int m) { return fibre(st.REB, 3, v, f, m); };
  const auto sfb = [&](int v, int m) { return off ? 0.0f : st.SFB[(v - 1) + 5 * (m - 1)]; };

  if (!off) end_forces(st, b.KRELB, NS);
  out.i5(BEAMSF, "(I5)", i);
  out.i5(T6, "(I5)", i);
  const Hoop h = f3 ? hoop_values(s.tab, b, st) : Hoop{};
  const int bottom = 2 * NL + 1, top = 2 * NL + 2;
  for (int m = 1; m <= NS; ++m) {
    float x, y;
    point(m, 0.0f, x, y);
    out.write(BEAMSF, "(7X,I2,2X,2E10.3,3X,3(E11.4,4X))", m, x, y, sfb(1, m), sfb(2, m), sfb(3, m));
    float XR = b.XRB, YR = b.YRB;
    structural::BCORD(at(m), 0.0f, b.COSB, b.SINB, b.XIB, b.YIB, x, y, XR, YR);
    out.write(T6, END_LINE, m, x, y, sfb(1, m), sfb(2, m), sfb(3, m), XR, YR);
    if (off)
      out.write(T6, SIX, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
    else
      out.write(T6, SIX, fsb(2, bottom, m), fsb(2, top, m), 100.0f * feb(1, bottom, m), 100.0f * feb(1, top, m),
                  rsb(2, 1, m), rsb(2, 2, m));
    if (f3 && !off)
      out.write(T6, SIX, sfb(5, m), sfb(4, m), fsb(4, bottom, m), fsb(4, top, m), along(h.A, rel(m)),
                  along(h.B, rel(m)));
    else
      out.write(T6, SIX, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
  }

  if (ctl.NBODY > 0) {
    // The extreme fibres; zeros under the release codes of the end forces.
    const bool zeros = kr == 3 || kr > 10;
    out.i5(BEAMSS, "(I5)", i);
    for (int m = 1; m <= NS; ++m)
      for (int t = 1; t <= 2; ++t) {
        const int f = 2 * NL + t;
        float x, y;
        point(m, t == 1 ? -H / 2.0f : H / 2.0f, x, y);
        if (zeros) {
          out.write(BEAMSS, FIBRE_A, t, x, y, 0.0f, 0.0f, 0.0f, 0.0f);
          out.write(BEAMSS, FIBRE_B, 0.0f, 0.0f);
        } else {
          out.write(BEAMSS, FIBRE_A, t, x, y, fsb(1, f, m), fsb(2, f, m), fsb(3, f, m), fsb(4, f, m));
          out.write(BEAMSS, FIBRE_B, feb(1, f, m), feb(2, f, m));
        }
      }
  }

  if (ctl.NRBAR > 0 && b.BARPB != -1.0f) {
    out.i5(RBARSS, "(I5)", i);
    const auto bar = [&](int t, int m) {
      float x, y;
      point(m, barset(s.tab, 2 * t - 1, b.NBSETB), x, y);
      out.write(RBARSS, FIBRE_A, t, x, y, rsb(1, t, m), rsb(2, t, m), rsb(3, t, m));
      out.write(RBARSS, FIBRE_B, reb(1, t, m), reb(2, t, m));
    };
    for (int m = 1; m <= NS; ++m) {
      if (!f3) {
        for (int t = 1; t <= b.NLAYB[3]; ++t) bar(t, m);
        continue;
      }
      bar(1, m);
      bar(2, m);
      const float rm = rel(m);
      float x, y;
      point(m, barset(s.tab, 5, b.NBSETB), x, y);
      out.write(RBARSS, FIBRE_A, 3, x, y, along(h.P, rm), along(h.A, rm), 0.0f);
      out.write(RBARSS, FIBRE_B, along(h.C, rm), 0.0f);
      point(m, barset(s.tab, 7, b.NBSETB), x, y);
      out.write(RBARSS, FIBRE_A, 4, x, y, along(h.Q, rm), along(h.B, rm), 0.0f);
      out.write(RBARSS, FIBRE_B, along(h.D, rm), 0.0f);
    }
  }
}

// ---- trusses ----

// TRCORD's end and side points. A node outside the mesh (a truss without
// data names none) stands at the origin, and coincident ends, which have
// no normal, give side points on the ends.
struct Ends {
  float XI = 0, YI = 0, XIS = 0, YIS = 0, XJ = 0, YJ = 0, XJS = 0, YJS = 0;
};
Ends truss_ends(const SolveSlices& z, const std::int32_t NOD[2]) {
  Ends e;
  const auto known = [&](std::int32_t n) { return n >= 1 && n <= z.NUMNP; };
  const auto x = [&](std::int32_t n) { return known(n) ? z.X[static_cast<std::size_t>(n - 1)] : 0.0f; };
  const auto y = [&](std::int32_t n) { return known(n) ? z.Y[static_cast<std::size_t>(n - 1)] : 0.0f; };
  e.XI = x(NOD[0]), e.YI = y(NOD[0]), e.XJ = x(NOD[1]), e.YJ = y(NOD[1]);
  if (known(NOD[0]) && known(NOD[1]) && (e.XI != e.XJ || e.YI != e.YJ)) {
    structural::TRCORD(z.X.data(), z.Y.data(), NOD, e.XI, e.YI, e.XIS, e.YIS, e.XJ, e.YJ, e.XJS, e.YJS);
  } else {
    e.XIS = e.XI, e.YIS = e.YI, e.XJS = e.XJ, e.YJS = e.YJ;
  }
  return e;
}

// The stored stress and strain (compression positive) as printed: tension
// positive.
float stress_of(const Pair& r) { return -std::bit_cast<float>(r.ts[2]); }
float strain_of(const Pair& r) { return -std::bit_cast<float>(r.ts[3]); }

void truss_lines(const SolveSlices& z, const Print& out, std::int32_t i, bool off, const Pair& r) {
  if (!off) out.check(stress_of(r), strain_of(r));
  if (off)
    out.i5(TRUSS, "(I5,5X,I5,5X,E11.4,5X,E11.4)", i, 0, 0.0f, 0.0f);
  else
    out.i5(TRUSS, "(I5,5X,I5,5X,E11.4,5X,E11.4)", i, r.ts[1], stress_of(r), strain_of(r));
  out.i5(T66, "(I5)", i);
  const Ends e = truss_ends(z, r.t.NODETR);
  const float S = off ? 0.0f : stress_of(r), E = off ? 0.0f : strain_of(r);
  const float F = off ? 0.0f : S * r.t.A;
  out.write(T66, END_LINE, 1, e.XI, e.YI, F, S, E, e.XIS, e.YIS);
  out.list(T66, "   ");
  out.write(T66, END_LINE, 2, e.XJ, e.YJ, F, S, E, e.XJS, e.YJS);
  out.list(T66, "   ");
}

// ---- headers ----

// The step line page of T6.DAT and T66.DAT.
void step_page(int unit, std::int32_t P) {
  for (int k = 0; k < 3; ++k) fio::lwrite(unit, "    ");
  fio::fwrite(unit, "(2X,'At load step = ',F10.0)", static_cast<float>(P));
  for (int k = 0; k < 6; ++k) fio::lwrite(unit, "    ");
}

// A page head: the form-feed line, the title with the step, the column head.
void page_head(int unit, const char* title, const char* columns, std::int32_t P) {
  fio::fwrite(unit, "(A1)", FF);
  write_i5(unit, title, P);
  fio::fwrite(unit, columns);
}

// The beam and truss page texts are those of the 2D stress print; here the
// step is the load step P, widened by the I5 rule, and T6.DAT and T66.DAT
// show it in F10.0.
void headers(const GruvPX& s, std::int32_t P) {
  const PXCTRL& c = s.ctrl;
  const float step = static_cast<float>(P);
  if (c.NCONT > 0)
    for (const int unit : {CONTSS, CONTSSN}) {
      fio::fwrite(unit, "(A1)", FF);
      fio::fwrite(unit, "(/,'  Stress/strain in continuum element',/,2X,'At load step = ',F10.0,/)", step);
      fio::fwrite(unit,
                  "(/,/,' Elem Point Yield     Sxx            Syy','            Sxy            Szz     F.S.',/,"
                  "'  No   No   Flag      Exx            Eyy','            Exy',/)");
    }
  if (c.NBEAM > 0) {
    fio::fwrite(BEAMSF, "(A1)", FF);
    step_page(T6, P);
    write_i5(BEAMSF,
             "(' Section forces in beam elements at load step = ',I5,/,/,/,' Elem Point     Coordinates          "
             "Bending      Thrust','          Shear',/,'  No   No       x         y          Moment       ',/)",
             P);
    if (c.NBODY > 0)
      page_head(BEAMSS, "(' Stress/strain in main-body of beam at load step = ',I5,/,/)",
                "(' Elem Point     Coordinates     Yield     Sxx            Sxy','            Szz',/,'  No   No  "
                "     x         y     Flag      Exx            Exy ',/)",
                P);
    if (c.NRBAR > 0)
      page_head(RBARSS, "(' Stress/strain in reinforcing bar of beam at load step = ',I5,/,/)",
                "(' Elem Point     Coordinates     Yield     Sxx (Szz)      Sxy ',/,'  No   No       x         y  "
                "   Flag      Exx (Ezz)      Exy ',/)",
                P);
  }
  if (c.NTRUSS > 0) {
    step_page(T66, P);
    page_head(TRUSS, "(/,/,' Stress/strain in truss element at load step = ',I5,/,/)",
              "(/,/,' Element   Status        Sxx             Exx ',/,' Number    Number                            "
              "',/)",
              P);
  }
}

// ---- displacements ----

// The displacements printed on node line i: those of node JNMAP(i) when
// IJOINT is 1, else of node i; a node of the truss-node list takes its
// truss end's pair and rotation 0, any other its equations (0 where it has
// none).
std::array<float, 3> node_displacements(const GruvPX& s, const SolveSlices& z, std::int32_t i) {
  std::array<float, 3> D{0.0f, 0.0f, 0.0f};
  const std::int32_t k = z.IJOINT == 1 ? z.JNMAP[static_cast<std::size_t>(i - 1)] : i;
  const TrussNodes& list = s.iter.trusses;
  const auto n = static_cast<std::size_t>(k);
  if (n < list.at.size() && list.at[n] != 0) {
    const auto& pair = list.TDDSP[static_cast<std::size_t>(list.at[n] - 1)];
    D[0] = pair[0], D[1] = pair[1];
    return D;
  }
  for (int l = 1; l <= 3; ++l) {
    const std::int32_t e = z.ID[static_cast<std::size_t>(k - 1) +
                                static_cast<std::size_t>(l - 1) * static_cast<std::size_t>(z.NUMNP)];
    if (e > 0) D[static_cast<std::size_t>(l - 1)] = z.U[static_cast<std::size_t>(e - 1)];
  }
  return D;
}

void node_line(const Print& out, int unit, const GruvPX& s, const SolveSlices& z, std::int32_t i) {
  const auto D = node_displacements(s, z, i);
  for (int l = 0; l < 3; ++l)
    if (!std::isfinite(D[static_cast<std::size_t>(l)]))
      fatal(runctl::non_finite_motion("DISPLACEMENT", i, l + 1, 0, runctl::at_load_step(s.iter.KSTEP, 0)));
  out.i5(unit, NODE_LINE, i, D[0], D[1], D[2]);
}


// format(k, out) for k = 0 .. n-1 through the ordered print (the records
// in k order on any thread count); a fatal call of item k ends the run
// after the records before it, as on one thread.
template <class F>
void print_in_order(std::int32_t n, std::int32_t chunk, F&& format) {
  try {
    solver::output::ordered_print(n, chunk, 0, [&](std::int32_t k, Records& rec) {
      const DeferredFatalScope deferred;
      format(k, rec);
    });
  } catch (const runctl::DeferredFatal& f) {
    fatal(f.text);
  }
}

// An element's record pair as the walk reads it: the words of its record
// and its state.
struct HeldPair {
  std::int32_t i = 0;
  int kind = 0;
  std::vector<std::int32_t> record, state;
};

// The pair of h in the layouts of its kind (as read_pair reads them).
void take_pair(const HeldPair& h, Pair& r) {
  const auto take = [](const std::vector<std::int32_t>& w, void* to, std::size_t bytes) {
    std::memcpy(to, w.data(), std::min(bytes, 4 * w.size()));
  };
  switch (h.kind) {
    case 1:
      take(h.record, &r.c, sizeof(ELBUF));
      take(h.state, r.cs.w.data(), 4 * r.cs.w.size());
      break;
    case 2:
      take(h.record, &r.b, sizeof(BEAMRC));
      take(h.state, r.bs.get(), sizeof(BEAMST));
      break;
    default:
      take(h.record, &r.t, sizeof(TRUSRC));
      take(h.state, r.ts.data(), 4 * r.ts.size());
      break;
  }
}

// The walk of the element-record file and the new-state file (one record
// pair per element in element order): the pairs are read in runs on the
// calling thread and formatted on the threads, print(i, kind, r, out) for
// every element i whose kind is 1 to 3 (each read) and that is due(i) (in
// element order), the records written in element order.
template <class Due, class F>
void walk_elements(const GruvPX& s, const SolveSlices& z, Due&& due, F&& print) {
  const PXCTRL& c = s.ctrl;
  const std::int32_t run = 64 * 4 * solver::kernel_threads();
  std::vector<HeldPair> held;
  for (std::int32_t first = 1; first <= z.NUMEL; first += run) {
    std::size_t n = 0;
    const std::int32_t last = std::min(z.NUMEL, first + run - 1);
    for (std::int32_t i = first; i <= last; ++i) {
      const int kind = std::abs(z.ITYPE[static_cast<std::size_t>(i - 1)]);
      if (kind < 1 || kind > 3) continue;
      if (held.size() <= n) held.resize(n + 1);
      HeldPair& h = held[n];
      h.i = i, h.kind = kind;
      h.record.resize(static_cast<std::size_t>(record_words(kind)));
      h.state.resize(static_cast<std::size_t>(state_words(kind)));
      fio::uread(c.NTREC, fio::arr(h.record.data(), h.record.size()));
      fio::uread(c.NTNEW, fio::arr(h.state.data(), h.state.size()));
      if (due(i)) ++n;
    }
    print_in_order(static_cast<std::int32_t>(n), 64, [&](std::int32_t k, Records& rec) {
      thread_local Pair r;
      const HeldPair& h = held[static_cast<std::size_t>(k)];
      take_pair(h, r);
      print(h.i, h.kind, r, Print{rec, result_lines(s, h.i)});
    });
  }
}

}  // namespace

void FACSAF(std::int32_t NMAGE, const float* PROW, const double SIGF[4], float& FS, double TLIM, CURMAT& PROPD) {
  fill_curmat(PROPD, PROW, 1.0);
  if (NMAGE == 0 || NMAGE == 2 || PROPD(props::LAW) == -1.0) {
    FS = 10.0f;
    return;
  }
  double p, q, g, theta;
  INVRS(SIGF, p, q, g, theta, PROPD);
  if (TLIM >= p) {
    FS = 1.0f;
    return;
  }
  const double f = (meridian_k(PROPD, p) + PROPD(props::C)) * g;
  if (!(q > 1.0e-30)) {
    FS = 10.0f;
    return;
  }
  FS = static_cast<float>(f / q);
  if (FS < 1.0f) FS = 1.0f;
  if (FS > 10.0f) FS = 10.0f;
}

void SPRINT(GruvPX& s, const SolveSlices& z) {
  if (s.iter.KPRINT != 0) return;
  const PXCTRL& c = s.ctrl;
  const std::int32_t P = s.iter.KSTEP - 1;
  fio::rewind(c.NTREC);
  fio::rewind(c.NTNEW);
  headers(s, P);
  walk_elements(
      s, z, [](std::int32_t) { return true; },
      [&](std::int32_t i, int kind, Pair& r, const Print& out) {
        CURMAT propd;
        const bool off = inactive_at(s, z, i, kind, P, r);
        if (kind == 1) continuum_lines(s, out, i, off, r, propd);
        if (kind == 2) beam_lines(s, out, i, off, r);
        if (kind == 3) truss_lines(z, out, i, off, r);
      });
}

void PTHSTR(GruvPX& s, const SolveSlices& z) {
  if (s.iter.KPRINT != 0) return;
  const PXCTRL& c = s.ctrl;
  const PXSTEP& p = s.step;
  const std::int32_t P = s.iter.KSTEP - 1;
  fio::rewind(c.NTREC);
  fio::rewind(c.NTNEW);
  fio::lwrite(THSTR, static_cast<float>(P));
  std::size_t q = 0;
  walk_elements(
      s, z, [&](std::int32_t i) { return listed_step(p.ITHS, p.NHPEL, q, i); },
      [&](std::int32_t i, int kind, Pair& r, const Print& out) {
        CURMAT propd;
        out.write(THSTR, "(I10)", i);
        const bool off = inactive_at(s, z, i, kind, P, r);
        if (kind == 1) {
          // The first integration point.
          if (off) {
            out.write(THSTR, CONTINUUM_A, 1, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
            out.write(THSTR, CONTINUUM_B, 0.0f, 0.0f, 0.0f);
          } else {
            point_lines(s, out, THSTR, 1, r.c, r.cs, CSTATE::point_block(1, 1), CSTATE::point_strain(1, 1, 0),
                        propd);
          }
        } else if (kind == 2) {
          // The first station: section forces, the top fibre, the bars, the
          // bottom fibre.
          const BEAMST& st = *r.bs;
          const int NL = r.b.NLAYB[0] + r.b.NLAYB[1] + r.b.NLAYB[2];
          const int bottom = 2 * NL + 1, top = 2 * NL + 2;
          if (off) {
            out.write(THSTR, HISTORY, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
            out.write(THSTR, HISTORY, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
          } else {
            out.write(THSTR, HISTORY, st.SFB[1], st.SFB[2], st.SFB[0], fibre(st.FEB, 3, 1, top, 1),
                      fibre(st.FSB, 5, 2, top, 1));
            out.write(THSTR, HISTORY, fibre(st.REB, 3, 1, 2, 1), fibre(st.RSB, 5, 2, 2, 1), fibre(st.REB, 3, 1, 1, 1),
                      fibre(st.RSB, 5, 2, 1, 1), fibre(st.FEB, 3, 1, bottom, 1), fibre(st.FSB, 5, 2, bottom, 1));
          }
          out.write(THSTR, "(/,/)");
        } else {
          const float S = off ? 0.0f : stress_of(r), E = off ? 0.0f : strain_of(r);
          out.write(THSTR, HISTORY, off ? 0.0f : S * r.t.A, S, E);
          out.list(THSTR, " ");
          out.write(THSTR, "(/,/)");
        }
      });
}

void DPRINT(GruvPX& s, const SolveSlices& z) {
  if (s.iter.KPRINT != 0) return;
  fio::fwrite(DISPLT, "(A1)", FF);
  fio::fwrite(DISPLT,
              "(/,2X,'Nodal Displacements',/,2X,'at Load Step = ',F10.0,/,/,/,/,/,' Node No         X-displ        "
              "Y-displ       Z-rotation ',/)",
              static_cast<float>(s.iter.KSTEP));
  print_in_order(s.ctrl.NUMNPP, 256, [&](std::int32_t k, Records& rec) {
    node_line(Print{rec, {}}, DISPLT, s, z, k + 1);
  });
}

void PTHDIS(GruvPX& s, const SolveSlices& z) {
  if (s.iter.KPRINT != 0) return;
  const PXSTEP& p = s.step;
  fio::lwrite(THDIS, static_cast<float>(s.iter.KSTEP));
  std::vector<std::int32_t> nodes;
  std::size_t q = 0;
  for (std::int32_t i = 1; i <= s.ctrl.NUMNPP; ++i)
    if (listed_step(p.ITHD, p.NHPMT, q, i)) nodes.push_back(i);
  print_in_order(static_cast<std::int32_t>(nodes.size()), 256, [&](std::int32_t k, Records& rec) {
    node_line(Print{rec, {}}, THDIS, s, z, nodes[static_cast<std::size_t>(k)]);
  });
}

Printers result_printers() { return Printers{SPRINT, PTHSTR, DPRINT, PTHDIS}; }

}  // namespace solver::px
