/*
 * Prints one time step's stresses and forces of a finite element model into fixed-format result
 * files, one set per element kind. SPRINT writes the page headers straight to the units, then
 * formats each element into a record buffer on several threads and lets ordered_print write the
 * buffers in element order. For each element the status picks the kind, the record and state are
 * wrapped in a view that reads zero past its end, and the kind's printer fills the buffer.
 * Inactive elements keep their place with blanks or zeros. The stress helpers are pure functions
 * of their arguments, so threads can share them. The print-time test keeps its position in an
 * index owned by the caller.
 */
#include "solver/core/output/stress_print.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/fio/fio.h"
#include "solver/core/material/invariants.h"
#include "solver/core/material/props.h"
#include "solver/core/output/ordered_print.h"
#include "solver/core/runctl/element_record.h"

namespace solver::output {

namespace {

namespace cont = runctl::elrec::cont;
using props::word;

// Written with A1 as a record of its own, so each block starts on a new page.
const std::string FF(1, '\f');
// The first record of a pair or triple carries the point number in 7X,I2; the second starts with
// 9X, the same width, so the value columns line up.
constexpr const char* PAIR1 = "(7X,I2,6(E11.4,3X),F5.2)";
constexpr const char* PAIR2 = "(9X,7(E11.4,3X))";
constexpr const char* TRIPLE1 = "(7X,I2,6(E11.4,3X),F5.1)";
constexpr const char* TRIPLE2 = "(9X,6(E11.4,3X),F5.1)";
// Takes eight values: the end number, two node numbers as reals, three results and two trailing
// reals. The integer must come first and the node numbers must be converted to float.
constexpr const char* END_LINE = "(2X,I2,2X,2E12.5,2X,3(E11.4,2X),2E12.5)";

using Element = ElementView;

// n list-directed records of two blanks.
void blanks(Records& out, int unit, int n) {
  for (int i = 0; i < n; ++i) out.l(unit, "  ");
}

void headers(const StressPrint& sp, float time) {
  // A kind with no elements gets no header. These writes go directly to the units and not through
  // Records, so they must be finished before any element lines are written.
  if (sp.NSHELL > 0) {
    fio::fwrite(SHELSF, "(A1)", FF);
    fio::fwrite(SHELSF, "(/,/,' SECTION FORCES IN SHELL ELEMENT     AT TIME = ',E12.5,/,/)", time);
    fio::fwrite(SHELSF,
                "(/,/,' Elem.  Node     Force-X    Force-Y    Force-Z   Moment-X''   Moment-Y   Moment-Z ',/,' No.    No.  "
                "                                          ',/)");
    for (int u : {SHELSM, SHELSMN}) {
      fio::fwrite(u, "(A1)", FF);
      fio::fwrite(u, "(/,'  STRESS AND MOMENT IN SHELL ELEMENT',/,2X,'   AT TIME = ',E12.5,/)", time);
      fio::fwrite(u,
                  "(/,/,' ELEM POINT   Mxx           Myy           Mxy   ','         Mmax           Mmin        Mxymax    "
                  "Angl',/,'  NO   NO     Sxx           Syy           Sxy   ','         Smax           Smin        Sxymax    "
                  "Angl',/,'              Sxxtop        Syytop        Sxytop','         Smax           Smin        Sxymax    "
                  "Angl',/,'              Sxxbot        Syybot        Sxybot','         Smax           Smin        Sxymax    "
                  "Angl',/)");
    }
    fio::fwrite(SHELRB, "(A1)", FF);
    fio::fwrite(SHELRB, "(/,'  REBAR AXIAL STRESSES AND TOTAL BENDING MOMENT',/,2X,'   AT TIME = ',E12.5,/)", time);
    fio::fwrite(SHELRB,
                "(/,/,' ELEM  ROW   NRBX          NRBY    ',/,'  NO   NO    MxxI          MyyI          MxxJ          "
                "MyyJ',/,'             MxxK          MyyK          MxxL          MyyL',/,'             Sxtop1        Sxbot1 "
                "       Sxtop2        Sxbot2',/,'             Sytop1        Sybot1        Sytop2        Sybot2',/)");
  }
  if (sp.NCONT > 0) {
    for (int u : {CONTSS, CONTSSN}) {
      fio::fwrite(u, "(A1)", FF);
      fio::fwrite(u, "(/,'  STRESS/STRAIN IN CONTINUUM ELEMENT',/,2X,'   AT TIME = ',E12.5,/)", time);
      fio::fwrite(u,
                  "(/,/,' ELEM POINT    SXX         SYY            SZZ','            SXY            SYZ            SXZ    "
                  "F.S.',/,'  NO   NO      EXX         EYY            EZZ','            EXY            EYZ            EXZ  "
                  "  F.P.',/)");
    }
  }
  // The T6 and T66 listings start with blank records instead of a form feed and column titles.
  auto listing_header = [&](int u) {
    fio::lwrite(u, "    ");
    fio::lwrite(u, "    ");
    fio::lwrite(u, "    ");
    fio::fwrite(u, "(2X,'    AT TIME = ',F12.5)", time);
    for (int i = 0; i < 6; ++i) fio::lwrite(u, "    ");
  };
  if (sp.NBEAM > 0) {
    listing_header(T6);
    fio::fwrite(BEAMSF, "(A1)", FF);
    fio::fwrite(BEAMSF, "(/,/,' SECTION FORCES IN BEAM ELEMENT      AT TIME = ',E12.5,/,/)", time);
    fio::fwrite(BEAMSF,
                "(/,/,' Elem.  Node    Thrust     Shear-Y    Shear-Z    Torque','     Moment-Y   Moment-Z                  "
                "             ',/,' No.    No.                                            ',/)");
  }
  if (sp.NTRUSS > 0) {
    listing_header(T66);
    fio::fwrite(TRUSS, "(A1)", FF);
    fio::fwrite(TRUSS, "(/,/,' STRESS/STRAIN IN TRUSS ELEMENT      AT TIME = ',E12.5,/,/)", time);
    fio::fwrite(TRUSS, "(/,/,' element   status        sxx             exx ',/,' number    number                            ',/)");
  }
}

// Solid and joint lines.
void continuum_lines(Records& out, const StressPrint& sp, const Element& el, std::int32_t IEL, bool off) {
  out.f(CONTSS, "(I5)", IEL);
  out.f(CONTSSN, "(I5)", IEL);
  // An inactive element writes as many records as an active one: one pair (2 records) for the
  // element and eight pairs (16) for the points. The position of every later element in the files
  // therefore does not depend on activity.
  if (off) {
    blanks(out, CONTSS, 2);
    blanks(out, CONTSSN, 16);
    return;
  }
  const SafetyWords sw = safety_words(sp.PROPS, sp.NPROPL, el.word(cont::MATC));
  const std::int32_t mclass = sw.MODEL_CLASS;
  const std::array<float, 10>& P = sw.P;
  const float tension = sw.tension;
  const std::int32_t ks = el.word(cont::KS);
  // The layout code is stored as a float in state word 11 and is looked at when KS is at least 1;
  // any value other than 1 or 2 falls through to the full six-component print.
  const int layout = ks >= 1 ? static_cast<int>(el.s(1, 11)) : 0;
  std::array<float, 7> v{}, w{};
  if (layout == 1) {
    // Each row holds the state words of one point, all in column 1. They go to the SZZ, SYZ and
    // SXZ columns in reversed order: row {1, 2, 3} prints word 3, word 2, word 1.
    const int t[4][3] = {{1, 2, 3}, {4, 5, 6}, {21, 22, 23}, {24, 25, 26}};
    w = {0, 0, el.s(1, 12), 0, el.s(1, 18), el.s(1, 10), 0};
    auto pair = [&](int unit, int k) {
      // Four stored points serve eight printed ones: k = 5 gives row 0 again, so points 5 to 8
      // repeat 1 to 4. The second record, w, is the same for every point.
      const int* tr = t[(k - 1) % 4];
      v = {0, 0, el.s(1, tr[2]), 0, el.s(1, tr[1]), el.s(1, tr[0]), 0};
      out.f(unit, PAIR1, k, fio::arr(v.data(), 6), v[6]);
      out.f(unit, PAIR2, w);
    };
    pair(CONTSS, 1);
    for (int k = 1; k <= 8; ++k) pair(CONTSSN, k);
  } else if (layout == 2) {
    auto pair = [&](int unit, int k) {
      // Same wrap as above with one stress and one strain per point: k = 6 gives p = 2, so words 2
      // and 22 are printed in the ZZ columns.
      const int p = (k - 1) % 4 + 1;
      v = {0, 0, el.s(1, p), 0, 0, 0, 0};
      w = {0, 0, el.s(1, 20 + p), 0, 0, 0, 0};
      out.f(unit, PAIR1, k, fio::arr(v.data(), 6), v[6]);
      out.f(unit, PAIR2, w);
    };
    pair(CONTSS, 1);
    for (int k = 1; k <= 8; ++k) pair(CONTSSN, k);
  } else {
    auto pair = [&](int unit, int k, int c) {
      float s[6];
      // FACSAF expects the sign-reversed stress, so s gets the negative while v keeps the stored
      // sign for printing.
      for (int i = 0; i < 6; ++i) v[static_cast<std::size_t>(i)] = el.s(c, i + 1), s[i] = -v[static_cast<std::size_t>(i)];
      const float fs = FACSAF(mclass, P.data(), s, tension);
      out.f(unit, PAIR1, k, fio::arr(v.data(), 6), fs);
      for (int i = 0; i < 6; ++i) w[static_cast<std::size_t>(i)] = el.s(c, 21 + i);
      w[6] = el.s(c, 7);
      out.f(unit, PAIR2, w);
    };
    // State column 1 holds the element values; the eight points follow from column NPTMAX + 1.
    pair(CONTSS, 1, 1);
    for (int k = 1; k <= 8; ++k) pair(CONTSSN, k, sp.NPTMAX + k);
  }
}

// One printed triple: rotated into the shell's frame with ISHAXS 1, then
// its principal values and angle.
void triple(Records& out, int unit, const char* fmt, int k, float a, float b, float c, const StressPrint& sp, const float* frame) {
  // Slots 0-2 hold the triple, 3-5 the principal values and 6 the angle, in print order. The
  // rotation has to come first, since the angle is measured from the axes the triple is given in.
  float W[7] = {a, b, c, 0, 0, 0, 0};
  if (sp.ISHAXS == 1) CHSTRS(W, frame);
  SPSTRESS(W, W + 3, W[6]);
  // k = 0 leaves the point number out, so it must be paired with a format that has no I2 field,
  // such as TRIPLE2.
  if (k > 0) out.f(unit, fmt, k, fio::arr(W, 7));
  else out.f(unit, fmt, fio::arr(W, 7));
}

void shell_lines(Records& out, const StressPrint& sp, const Element& el, std::int32_t IEL, bool off) {
  std::int32_t node[4];
  for (int k = 0; k < 4; ++k) {
    node[k] = el.word(cont::NODE + k);
    // The record holds internal node numbers; with renumbering on, the user's own numbers are
    // printed.
    if (sp.IRENUM == 1 && sp.nodes != nullptr) node[k] = sp.nodes->user(node[k]);
  }
  out.f(SHELSF, "(I5)", IEL);
  for (int k = 0; k < 4; ++k) {
    if (off) {
      out.f(SHELSF, "(7X,I5,1X,6E11.4)", node[k]);
    } else {
      float f[6];
      // Columns 6 to 9 hold the forces and moments of nodes 1 to 4, in words 1 to 6.
      for (int i = 0; i < 6; ++i) f[i] = el.s(6 + k, i + 1);
      out.f(SHELSF, "(7X,I5,1X,6E11.4)", node[k], fio::arr(f, 6));
    }
  }
  for (int u : {CONTSS, SHELSM, CONTSSN, SHELSMN, SHELRB}) out.f(u, "(I5)", IEL);
  // The blanks match the active path's record counts: SHELSM 4, CONTSS 2, SHELSMN 16, CONTSSN 16,
  // and SHELRB 1 + 14 (two stress records and six rows of two). A record added below needs one
  // here too.
  if (off) {
    blanks(out, SHELSM, 2);
    blanks(out, CONTSS, 2);
    blanks(out, SHELSM, 2);
    blanks(out, SHELSMN, 16);
    out.l(SHELRB, " 0    0");
    blanks(out, SHELRB, 14);
    blanks(out, CONTSSN, 16);
    return;
  }
  float frame[9];
  for (int k = 0; k < 9; ++k) frame[k] = el.real(cont::FRAME + k);
  // Rebar stresses from the corner moments over the half thicknesses.
  const std::int32_t nrbx = static_cast<std::int32_t>(el.s(2, 8)), nrby = static_cast<std::int32_t>(el.s(3, 8));
  out.f(SHELRB, "(15X,I5,9X,I5)", nrbx, nrby);
  float h[4];
  for (int k = 0; k < 4; ++k) {
    float t = el.s(4 + k, 8);
    // A missing thickness would divide by zero below, so it counts as 1 and gives a half thickness
    // of 0.5.
    if (std::fabs(t) <= 1.0E-20f) t = 1.0f;
    h[k] = 0.5f * t;
  }
  // Each half thickness serves two neighbouring nodes: h[0] nodes 1 and 2, h[1] nodes 2 and 3,
  // h[2] nodes 3 and 4, h[3] nodes 4 and 1. A moment of 3 with thickness 0.5 gives 3 / 0.25 = 12
  // in size; the sign depends on the node and direction.
  out.f(SHELRB, TRIPLE2, -el.s(6, 4) / h[0], el.s(6, 5) / h[3], -el.s(7, 4) / h[0], -el.s(7, 5) / h[1]);
  out.f(SHELRB, TRIPLE2, el.s(8, 4) / h[2], -el.s(8, 5) / h[1], el.s(9, 4) / h[2], el.s(9, 5) / h[3]);
  // Element values.
  triple(out, SHELSM, TRIPLE1, 1, el.s(1, 21), el.s(1, 22), el.s(1, 23), sp, frame);
  triple(out, SHELSM, TRIPLE2, 0, el.s(1, 24), el.s(1, 25), el.s(1, 26), sp, frame);
  // Shells print words 21-26 first and 1-6 second, the reverse of the solids. No safety factor is
  // computed; the F.S. column gets the upper limit 10.
  auto contss_pair = [&](int unit, int k, int c) {
    float a[7], b[7];
    for (int i = 0; i < 6; ++i) a[i] = el.s(c, 21 + i), b[i] = el.s(c, 1 + i);
    a[6] = 10.0f, b[6] = 0.0f;
    out.f(unit, PAIR1, k, fio::arr(a, 7));
    out.f(unit, PAIR2, fio::arr(b, 7));
  };
  contss_pair(CONTSS, 1, 1);
  triple(out, SHELSM, TRIPLE2, 0, el.s(1, 1), el.s(1, 2), el.s(1, 3), sp, frame);
  triple(out, SHELSM, TRIPLE2, 0, el.s(1, 4), el.s(1, 5), el.s(1, 6), sp, frame);
  // Corner values.
  for (int k = 1; k <= 4; ++k) {
    const int c = sp.NPTMAX + k;
    triple(out, SHELSMN, TRIPLE1, k, el.s(c, 21), el.s(c, 22), el.s(c, 23), sp, frame);
    triple(out, SHELSMN, TRIPLE2, 0, el.s(c, 24), el.s(c, 25), el.s(c, 26), sp, frame);
    contss_pair(CONTSSN, k, c);
    triple(out, SHELSMN, TRIPLE2, 0, el.s(c, 1), el.s(c, 2), el.s(c, 3), sp, frame);
    triple(out, SHELSMN, TRIPLE2, 0, el.s(c, 4), el.s(c, 5), el.s(c, 6), sp, frame);
  }
  // Four corners give 8 records; these 8 blanks fill the block up to the 16 that a solid writes.
  blanks(out, CONTSSN, 8);
  // Bending moments of the rebar rows.
  for (int r = 1; r <= 6; ++r) {
    // Each printed moment adds the same word of two state columns. Row r uses words r + 8 and r +
    // 14, so row 1 reads 9 and 15, and row 6 reads 14 and 20.
    auto sum = [&](int c1, int c2, int w) { return el.s(c1, w) + el.s(c2, w); };
    out.f(SHELRB, TRIPLE1, r, sum(13, 14, r + 8), sum(9, 10, r + 8), sum(15, 16, r + 8), sum(11, 12, r + 8));
    out.f(SHELRB, TRIPLE2, sum(13, 14, r + 14), sum(9, 10, r + 14), sum(15, 16, r + 14), sum(11, 12, r + 14));
  }
}

void beam_lines(Records& out, const StressPrint& sp, const Element& el, std::int32_t IEL, std::int32_t status, bool off) {
  // An element with a status below 1 prints the placeholder nodes 1 and 2. One that is merely
  // outside its activity steps keeps its real nodes, with zero forces.
  std::int32_t NI = 1, NJ = 2;
  if (status >= 1) {
    NI = el.word(2), NJ = el.word(3);
    if (sp.IRENUM == 1 && sp.nodes != nullptr) FNODE(NI, NJ, *sp.nodes);
  }
  auto sw = [&](int w) { return off ? 0.0f : el.s(1, w); };
  out.f(BEAMSF, "(I5)", IEL);
  out.f(BEAMSF, "(7X,I5,1X,6E11.4)", NI, sw(3), sw(4), sw(5), sw(6), sw(7), sw(8));
  out.f(BEAMSF, "(7X,I5,1X,6E11.4)", NJ, sw(9), sw(10), sw(11), sw(12), sw(13), sw(14));
  const float XI = static_cast<float>(NI), XJ = static_cast<float>(NJ);
  out.f(T6, "(I5)", IEL);
  // Forces are reversed at end 2 and moments at end 1, so balanced end forces print alike: words 3
  // and 9 of 5 and -5 both appear as 5. BEAMSF above keeps the stored signs.
  out.f(T6, END_LINE, 1, XI, XJ, sw(3), sw(4), sw(5), 1.0f, 0.0f);
  out.f(T6, "(6(E11.4,1X))", -sw(6), -sw(7), -sw(8));
  out.f(T6, END_LINE, 2, XI, XJ, -sw(9), -sw(10), -sw(11), 2.0f, 0.0f);
  out.f(T6, "(6(E11.4,1X))", sw(12), sw(13), sw(14));
}

void truss_lines(Records& out, const StressPrint& sp, const Element& el, std::int32_t IEL, bool off) {
  // The law state (word 2) is an integer word of the truss state.
  const std::int32_t state = off ? 0 : std::bit_cast<std::int32_t>(el.s(1, 2));
  const float sig = off ? 0.0f : el.s(1, 3), eps = off ? 0.0f : el.s(1, 4);
  out.f(TRUSS, "(I5,5X,I5,5X,E11.4,5X,E11.4)", IEL, state, -sig, -eps);
  std::int32_t NI = el.word(2), NJ = el.word(3);
  if (sp.IRENUM == 1 && sp.nodes != nullptr) FNODE(NI, NJ, *sp.nodes);
  const float XI = static_cast<float>(NI), XJ = static_cast<float>(NJ);
  // The cross-section area, stored as float bits in the integer record. The axial force is area
  // times stress and is the same at both ends.
  const float A = el.real(190);
  out.f(T66, "(I5)", IEL);
  out.f(T66, END_LINE, 1, XI, XJ, -(A * sig), -sig, -eps, 1.0f, 0.0f);
  // Fills the place of the moment record that a beam writes after each end line.
  out.l(T66, "   ");
  out.f(T66, END_LINE, 2, XI, XJ, -(A * sig), -sig, -eps, 2.0f, 0.0f);
  out.l(T66, "   ");
}

}  // namespace

SafetyWords safety_words(std::span<const float> PROPS, std::int32_t NPROPL, std::int32_t MATNO) {
  SafetyWords w;
  // A material number below 1 or a row that would run past the table returns class 0, for which
  // FACSAF gives 10.
  if (MATNO < 1 || static_cast<std::size_t>(MATNO) * static_cast<std::size_t>(NPROPL) > PROPS.size()) return w;
  const float* props = &PROPS[static_cast<std::size_t>(MATNO - 1) * static_cast<std::size_t>(NPROPL)];
  w.MODEL_CLASS = static_cast<std::int32_t>(word(props, props::MODEL_CLASS));
  // The parameters reach up to property 45, so a shorter row must not be read.
  if (w.MODEL_CLASS == 3 && NPROPL >= 45) {
    for (int k = 0; k < 5; ++k) w.P[static_cast<std::size_t>(2 + k)] = word(props, props::hoek_brown::CN + k);
    for (int k = 0; k < 3; ++k) w.P[static_cast<std::size_t>(7 + k)] = word(props, props::TCUT2 + k);
    // Negated to match the sign-reversed stresses that FACSAF compares it with.
    w.tension = -word(props, props::TENSTR);
  }
  return w;
}

float FACSAF(std::int32_t MODEL_CLASS, const float* P, const float* s, float tension) {
  // 10 is the top of the printed range and also stands for no applicable criterion: another
  // material class, or an exponent of -1.
  if (MODEL_CLASS != 3) return 10.0f;
  const float n = P[2];
  if (n == -1.0f) return 10.0f;
  // Mean stress p, deviatoric stress q and the shape factor m of the
  // element's eccentricity (P(7) = PROPS 45): the criteria's invariants.
  float p = 0.0f, q = 0.0f, m = 1.0f, theta = 0.0f;
  material::INVRS(s, p, q, m, theta, P[6]);
  // Must stay ahead of the test on q: a purely volumetric tension has q = 0 and would otherwise
  // report 10 instead of 1.
  if (tension >= p) return 1.0f;
  const float alpha = P[3], beta = P[4];
  // R is (alpha + beta * p) to the power n for n of 0, 0.5 or 1, and stays 0 for any other n. With
  // alpha 1, beta 2, p 4 and n 0.5 it is sqrt(9) = 3. The square root's argument is held at zero
  // or above to avoid NaN.
  float R = 0.0f;
  if (n == 0.0f) R = 1.0f;
  else if (n == 0.5f) R = std::sqrt(std::max(0.0f, alpha + beta * p));
  else if (n == 1.0f) R = alpha + beta * p;
  if (q <= 1.0E-30f) return 10.0f;
  // With m = 1, P[5] = 0, R = 3 and q = 2 the factor is 1.5; with q = 6 the ratio 0.5 is raised to
  // 1, so a stress past the limit prints as 1.
  return std::clamp(m * (P[5] + R) / q, 1.0f, 10.0f);
}

void SPSTRESS(const float* S, float* P, float& ANG) {
  const float sxx = S[0], syy = S[1], sxy = S[2];
  // Equal normal stresses would divide by zero, so the angle is set to 45 degrees in radians.
  const float t1 = sxx == syy ? 0.7854f : 0.5f * std::atan(2.0f * sxy / (sxx - syy));
  const float t2 = t1 + 1.5708f;
  auto s = [&](float t) { return (sxx + syy) / 2.0f + (sxx - syy) / 2.0f * std::cos(2.0f * t) + sxy * std::sin(2.0f * t); };
  // The two principal directions are 90 degrees apart, and atan does not tell which carries the
  // larger stress, so both are evaluated. For (1, 3, 0) t1 is 0 with stress 1 and t2 gives 3, so P
  // is 3, 1, 1 and the angle about 90.
  const float s1 = s(t1), s2 = s(t2);
  if (s2 > s1) P[0] = s2, P[1] = s1, ANG = t2 * 57.2908f;
  else P[0] = s1, P[1] = s2, ANG = t1 * 57.2908f;
  P[2] = 0.5f * (P[0] - P[1]);
}

void CHSTRS(float* S, const float* C) {
  // The new axes are the first two rows of C, taken without their third components. With l1 = 0,
  // m1 = 1, l2 = -1, m2 = 0 (a quarter turn) the triple (a, b, c) becomes (b, a, -c).
  const float l1 = C[0], m1 = C[3], l2 = C[1], m2 = C[4];
  // Copied first because S is overwritten in place and each result needs all three old values.
  const float sxx = S[0], syy = S[1], sxy = S[2];
  S[0] = l1 * l1 * sxx + 2.0f * l1 * m1 * sxy + m1 * m1 * syy;
  S[1] = l2 * l2 * sxx + 2.0f * l2 * m2 * sxy + m2 * m2 * syy;
  S[2] = l1 * l2 * sxx + (l1 * m2 + m1 * l2) * sxy + m1 * m2 * syy;
}

bool outside_activity(const StressPrint& sp, std::int32_t IEL) {
  const std::size_t e = static_cast<std::size_t>(IEL - 1);
  // Without activity data for the element it counts as inside its steps.
  if (sp.NACT == 0 || e >= sp.ELNAC.size() || e >= sp.ELNDAC.size()) return false;
  // With ELNAC 2 and ELNDAC 5 the element is active in cycles 3, 4 and 5: the start is included,
  // the end is not.
  return sp.NCL - 1 < sp.ELNAC[e] || sp.NCL - 1 >= sp.ELNDAC[e];
}

bool inactive(const StressPrint& sp, std::int32_t IEL) {
  // ELSTS is indexed without a check, so IEL must lie in 1 to its size; SPRINT caps its element
  // count to ensure that.
  return sp.ELSTS[static_cast<std::size_t>(IEL - 1)] < 1 || outside_activity(sp, IEL);
}

bool print_due(std::span<const float> PRTIM, std::int32_t& IPR, float t) {
  const auto n = static_cast<std::int32_t>(PRTIM.size());
  auto window = [&](float& lo, float& hi) {
    const float p = PRTIM[static_cast<std::size_t>(IPR - 1)];
    // Taking min and max keeps the window ordered for a negative print time as well.
    lo = std::min(0.9999f * p, 1.0001f * p), hi = std::max(0.9999f * p, 1.0001f * p);
  };
  float lo = 0, hi = 0;
  // With times {1, 2}, IPR 1 and t = 1.5, the first window is passed and IPR moves to 2, yet the
  // result is false; a later t = 2 matches and leaves IPR at 3. The times should ascend, since the
  // walk stops at the first window not yet passed.
  while (IPR >= 1 && IPR <= n) {
    window(lo, hi);
    if (t <= hi) break;
    ++IPR;
  }
  // The range test must come before t < lo: once the list is used up, lo still belongs to the last
  // window passed.
  if (IPR < 1 || IPR > n || t < lo) return false;
  ++IPR;
  return true;
}

namespace {

// The records of element IEL (1-based) from state set slot; an element of
// no printed kind writes none.
void element_lines(Records& out, const StressPrint& sp, std::int32_t slot, std::int32_t IEL) {
  const std::size_t nelw = static_cast<std::size_t>(sp.NELWRD), nst = static_cast<std::size_t>(std::max(sp.NELSTW, 0));
  const std::int32_t status = sp.ELSTS[static_cast<std::size_t>(IEL - 1)];
  // The sign marks activity and the size the kind: 1 solid or shell, 2 beam, 3 truss. A negative
  // status still prints its kind's inactive lines, while 0 prints nothing.
  const std::int32_t t = std::abs(status);
  if (t < 1 || t > 3) return;
  Element el;
  // The column stride of the state view. The printers read up to word 26 of a column, so a smaller
  // stride would run into the next column.
  el.NSW = sp.NPTEL;
  const std::size_t r0 = static_cast<std::size_t>(IEL - 1) * nelw;
  // If the whole row does not fit, the view stays empty and its words read as 0.
  if (r0 + nelw <= sp.ELREC.size()) el.rec = sp.ELREC.subspan(r0, nelw);
  // Slot 10 is the first state set and 11 the second. With 100 elements of 50 words, element 3 in
  // slot 11 starts at (100 + 2) * 50 = 5100.
  const std::size_t s0 = (static_cast<std::size_t>(slot - 10) * static_cast<std::size_t>(sp.NUMEL) + static_cast<std::size_t>(IEL - 1)) * nst;
  // Beams and trusses see at most 27 and 12 state words; anything beyond reads as 0.
  const std::size_t n = t == 1 ? nst : std::min(nst, static_cast<std::size_t>(t == 2 ? 27 : 12));
  if (s0 + n <= sp.ELSTAT.size()) el.st = sp.ELSTAT.subspan(s0, n);
  const bool off = inactive(sp, IEL);
  if (t == 1) {
    const std::int32_t ks = el.word(cont::KS);
    // KS 11 to 16 are the shells; every other KS goes to the solid and joint printer.
    if (ks >= 11 && ks <= 16) shell_lines(out, sp, el, IEL, off);
    else continuum_lines(out, sp, el, IEL, off);
  } else if (t == 2) {
    beam_lines(out, sp, el, IEL, status, off);
  } else {
    truss_lines(out, sp, el, IEL, off);
  }
}

}  // namespace

void SPRINT(const StressPrint& sp, std::int32_t slot, std::int32_t skip, float time, int threads) {
  // Returns before the headers, so a skipped print leaves the files untouched.
  if (skip != 0) return;
  headers(sp, time);
  // An element's records depend only on its own record and state, so the
  // elements are formatted on the threads in chunks and written in element
  // order: the files hold the bytes one thread writes. A chunk that fails
  // is written up to the failing record, then its error is raised, as on
  // one thread.
  const std::int32_t numel = std::min(sp.NUMEL, static_cast<std::int32_t>(sp.ELSTS.size()));
  // The threads share sp for reading and each call writes to the Records it is given. An element
  // printer must not write to a unit directly, or the file order would depend on thread timing.
  ordered_print(numel, 64, threads, [&](std::int32_t i, Records& out) { element_lines(out, sp, slot, i + 1); });
}

}  // namespace solver::output
