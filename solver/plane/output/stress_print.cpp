/*
 * Formats the stress and strain results of one print time, element by element, into the result
 * files. SPRINT writes the page heads directly, then runs the elements in batches: the beam state
 * records of a batch are read in sequence first, then its elements are formatted on threads into
 * held lines that reach the files in element order. Continuum and truss values come from the
 * ELSTAT slices, beam values from the records read off the state unit. Each value passes a
 * finiteness check before its line is held. An inactive element keeps its number line, with blanks
 * or zeros in place of its values.
 */
#include "solver/plane/output/stress_print.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <string>

#include "runtime/fio/fio.h"
#include "solver/core/input/reader.h"
#include "solver/core/output/stress_print.h"
#include "solver/core/runctl/fatal.h"
#include "solver/core/runctl/finite_checks.h"
#include "solver/plane/output/held_lines.h"
#include "solver/plane/runctl/element_record.h"

namespace solver::plane {

namespace {

namespace cw = elrec::cont;
namespace bw = elrec::beam;
namespace tw = elrec::truss;

const std::string FF(1, '\f');
constexpr const char* POINT = "(7X,I2,E11.4,3X,4(E11.4,3X),F5.2)";
// The 23 skipped columns are the 7X, I2, E11.4 and 3X that open POINT, so each strain stands under
// its stress.
constexpr const char* STRAIN = "(23X,4(E11.4,3X))";
constexpr const char* END_LINE = "(2X,I2,2X,2E12.5,2X,3(E11.4,2X),2E12.5)";
constexpr const char* FIBRE = "(6X,I3,2X,2E10.3,F6.0,3X,3(E11.4,4X))";
// The 40 skipped columns match the fields of FIBRE up to its first stress (6 + 3 + 2 + 20 + 6 +
// 3).
constexpr const char* FIBRE_STRAIN = "(40X,2(E11.4,4X))";
constexpr const char* SIX = "(6(E11.4,1X))";

// Writes straight to the unit, for the page heads only; element lines go through Out::blanks to
// stay in order. List-directed output puts one more blank in front of the text.
void blanks(int unit, int n, const char* text = "  ") {
  for (int i = 0; i < n; ++i) fio::lwrite(unit, text);
}

// The result lines of element IEL, held for writing in element order: a
// value that is not finite ends the run naming the element and the cycle of
// the print.
struct Out {
  runctl::ResultLines check;
  HeldLines& lines;
  template <class... A>
  void write(int unit, std::string_view fmt, const A&... a) const {
    // Checked before the line is held, so a line with a bad value is not added to the output.
    check.check(a...);
    lines.f(unit, fmt, a...);
  }
  void blanks(int unit, int n, const char* text = "  ") const {
    for (int i = 0; i < n; ++i) lines.l(unit, text);
  }
};
Out result_lines(const StressPrint& sp, std::int32_t IEL, HeldLines& lines) {
  return {{IEL, runctl::in_cycle, sp.NCL, 1, [](const std::string& text) { runctl::fatal(text, false); }}, lines};
}

// One element: words of state slice c (NSTRES words a slice).
using Element = output::ElementView;

void headers(const StressPrint& sp, float time) {
  // The step printed is one behind the cycle number: NCL 2 prints load step 1.
  const std::int32_t step = sp.NCL - 1;
  // Heads are written only for the element families the run has, so the files of an absent family
  // receive nothing.
  if (sp.NCONT > 0) {
    for (int u : {CONTSS, CONTSSN}) {
      fio::fwrite(u, "(A1)", FF);
      fio::fwrite(u, "(/,'  Stress/strain in continuum element',/,2X,'   At time = ',E12.5,/)", time);
      fio::fwrite(u,
                  "(/,/,' Elem Point    Fluid       Sxx            Syy','            Sxy            Szz     F.S.',/,"
                  "'  No   No      Pres.       Exx            Eyy','            Exy            Ezz         ',/)");
    }
  }
  // Ten lines in all: three blank, the time, six blank. The element lines of T6 and T66 start on
  // the eleventh.
  auto listing = [&](int u) {
    blanks(u, 3, "    ");
    fio::fwrite(u, "(2X,'    At time = ',F12.5)", time);
    blanks(u, 6, "    ");
  };
  if (sp.NBEAM > 0) {
    fio::fwrite(BEAMSF, "(A1)", FF);
    listing(T6);
    fio::fwrite(BEAMSF,
                "(' Section forces in beam elements at load step = ',I5,/,/,/,' Elem Point     Coordinates          Bending"
                "      Thrust','          Shear',/,'  No   No       x         y          Moment       ',/)",
                step);
    // A beam stress listing's page: form feed, title with the step, column heads.
    auto stress_page = [&](int u, const char* title, const char* heads) {
      fio::fwrite(u, "(A1)", FF);
      fio::fwrite(u, title, step);
      fio::fwrite(u, heads);
    };
    if (sp.NBS1 > 0)
      stress_page(BEAMSS, "(' Stress/strain in main-body of beam at load step = ',I5,/,/)",
                  "(' Elem Point     Coordinates     Yield     Sxx            Sxy','            Szz',/,'  No   No       x"
                  "         y     Flag      Exx            Exy ',/)");
    if (sp.NBS2 > 0)
      stress_page(RBARSS, "(' Stress/strain in reinforcing bar of beam at load step = ',I5,/,/)",
                  "(' Elem Point     Coordinates     Yield     Sxx (Szz)      Sxy ',/,'  No   No       x         y     Flag"
                  "      Exx (Ezz)      Exy ',/)");
  }
  if (sp.NTRUSS > 0) {
    listing(T66);
    fio::fwrite(TRUSS, "(A1)", FF);
    fio::fwrite(TRUSS, "(/,/,' Stress/strain in truss element      at time = ',E12.5,/,/)", time);
    fio::fwrite(TRUSS, "(/,/,' Element   Status        Sxx             Exx ',/,' Number    Number                            ',/)");
  }
}

// Continuum and interface elements.
void continuum(const StressPrint& sp, const Element& el, std::int32_t IEL, bool off, HeldLines& lines) {
  const Out out = result_lines(sp, IEL, lines);
  const int n = el.word(cw::INTR);
  // With more than one integration point the element prints INTR squared points: INTR 2 gives
  // points 1 to 4, taken from slices 2 to 5.
  const int points = sp.NINTP <= 1 ? 1 : n * n;
  // Point L's slice: the only slice, or slice L + 1 after the centre.
  auto slice = [&](int L) { return sp.NINTP <= 1 ? 1 : L + 1; };
  out.write(CONTSS, "(I5)", IEL);
  if (off) {
    // Two blank records stand for each point and, below, for each of the four corners, so an
    // inactive element takes as many lines as an active one.
    out.blanks(CONTSS, 2 * points);
    out.write(CONTSSN, "(I5)", IEL);
    out.blanks(CONTSSN, 8);
    return;
  }
  // Interface kinds by the marker of the first slice (word 11, 1.0 or 2.0).
  const float kind = el.word(cw::KS) >= 1 ? el.s(1, 11) : 0.0f;
  if (kind == 1.0f || kind == 2.0f) {
    // Interfaces keep their values in slice 1 alone, so every point repeats the same numbers and
    // only the corners tell the two ends apart.
    auto s1 = [&](int w) { return el.s(1, w); };
    for (int L = 1; L <= points; ++L) {
      if (kind == 1.0f) {
        out.write(CONTSS, POINT, L, 0.0f, 0.0f, s1(22), s1(21), 0.0f, 0.0f);
        out.write(CONTSS, STRAIN, 0.0f, s1(12), s1(14), 0.0f);
      } else {
        out.write(CONTSS, POINT, L, 0.0f, 0.0f, s1(1), 0.0f, 0.0f, 0.0f);
        out.write(CONTSS, STRAIN, 0.0f, s1(21), 0.0f, 0.0f);
      }
    }
    out.write(CONTSSN, "(I5)", IEL);
    for (int c = 1; c <= 4; ++c) {
      // Corners 1 and 4 belong to one end of the interface, corners 2 and 3 to the other; each end
      // has its own words in the slice.
      const bool end1 = c == 1 || c == 4;
      if (kind == 1.0f) {
        out.write(CONTSSN, POINT, c, 0.0f, 0.0f, s1(end1 ? 22 : 24), s1(end1 ? 21 : 23), 0.0f, 0.0f);
        out.write(CONTSSN, STRAIN, 0.0f, s1(end1 ? 12 : 13), s1(end1 ? 14 : 15), 0.0f);
      } else {
        out.write(CONTSSN, POINT, c, 0.0f, 0.0f, s1(end1 ? 1 : 2), 0.0f, 0.0f, 0.0f);
        out.write(CONTSSN, STRAIN, 0.0f, s1(end1 ? 21 : 22), 0.0f, 0.0f);
      }
    }
    return;
  }
  const output::SafetyWords sw = output::safety_words(sp.PROPS, sp.NPROPL, el.word(cw::MATC));
  auto pair = [&](int unit, int label, int c) {
    // A slice stores Szz in word 3 and Sxy in word 4, while the print and FACSAF want Sxy before
    // Szz, hence the order 1, 2, 4, 3. The signs are turned because FACSAF takes compression as
    // positive.
    const float u[4] = {-el.s(c, 1), -el.s(c, 2), -el.s(c, 4), -el.s(c, 3)};
    const float fs = FACSAF(sw.MODEL_CLASS, sw.P.data(), u, sw.tension);
    out.write(unit, POINT, label, el.s(c, 7), el.s(c, 1), el.s(c, 2), el.s(c, 4), el.s(c, 3), fs);
    out.write(unit, STRAIN, el.s(c, 21), el.s(c, 22), el.s(c, 24), el.s(c, 23));
  };
  for (int L = 1; L <= points; ++L) pair(CONTSS, L, slice(L));
  out.write(CONTSSN, "(I5)", IEL);
  // The corner slices follow the integration points: with NINTP 5, corners 1 to 4 are slices 6 to
  // 9.
  for (int c = 1; c <= 4; ++c) pair(CONTSSN, c, sp.NINTP + c);
}

// Beams: the element's state record of 4091 words (1-based; words past it
// read 0).
struct BeamState {
  std::vector<float> w = std::vector<float>(BEAM_STATE_WORDS, 0.0f);
  float operator()(long k) const { return k >= 1 && k <= BEAM_STATE_WORDS ? w[static_cast<std::size_t>(k - 1)] : 0.0f; }
  // Unlike the read access, this one has no range check: k has to lie between 1 and
  // BEAM_STATE_WORDS.
  float& at(long k) { return w[static_cast<std::size_t>(k - 1)]; }
};

// Writes one beam to the section force file and the T6 listing, then to the fibre and bar files
// where these are asked for. With a special end code the section forces in b are overwritten,
// which changes only the buffer in memory and not the state unit.
void beam(const StressPrint& sp, const Element& el, std::int32_t IEL, BeamState& b, bool removed, bool off,
          HeldLines& lines) {
  const Out out = result_lines(sp, IEL, lines);
  const float L = el.real(bw::BLEN), c = el.real(bw::COS), sn = el.real(bw::SIN);
  const float XI = el.real(bw::XI), YI = el.real(bw::YI);
  const float h = el.real(bw::HTOP) + el.real(bw::HMID) + el.real(bw::HBOT);
  // A removed beam prints three stations whatever its record says; otherwise IBINT 1 forces a
  // single station.
  const int ns = removed ? 3 : (sp.IBINT == 1 ? 1 : el.word(bw::NBPT));
  const int code = el.word(bw::IS2), acode = std::abs(code);
  const bool special = acode == 3 || acode > 10;
  const int m = el.word(bw::NLTOP) + el.word(bw::NLMID) + el.word(bw::NLBOT);
  // The bar pairs of the section; the entry number N is the area of pair 5.
  const int msec = el.word(bw::MSEC);
  // j counts the pairs from 1; k 0 is the position and k 1 the area. A missing table, section or
  // pair gives 0.
  auto pair = [&](int j, int k) {
    if (sp.BARS == nullptr || msec < 1 || static_cast<std::size_t>(msec) > sp.BARS->size()) return 0.0f;
    const auto& pairs = (*sp.BARS)[static_cast<std::size_t>(msec - 1)];
    return static_cast<std::size_t>(j) <= pairs.size() ? pairs[static_cast<std::size_t>(j - 1)][static_cast<std::size_t>(k)] : 0.0f;
  };
  // An entry past the record (N above 108) reads 0, as one past the
  // integer range does.
  const int N = static_cast<int>(std::clamp<long long>(solver::input::whole_number(pair(5, 1)), -1000, 1000));
  // End value of word a + stride n at r along the beam (0 when N is 0).
  auto interp = [&](long a, long stride, float r) {
    if (N == 0) return 0.0f;
    // The end values are entry 1 and entry N, so N 1 gives a constant. With a 2570, stride 5, N 3
    // and r 0.25 the result is 0.75 of word 2575 plus 0.25 of word 2585.
    return (1.0f - r) * b(a + stride) + r * b(a + stride * N);
  };
  if (!off && special) {
    const float F1 = b(4086), F2 = b(4087), F3 = b(4088), F4 = b(4089), F5 = b(4090), F6 = b(4091);
    // Clears the five words of all five station slots, so that stations and components not set
    // from the end forces below print as zero.
    for (long k = 4061; k <= 4085; ++k) b.at(k) = 0.0f;
    auto slot = [&](int i, int k) -> float& { return b.at(4056 + 5 * i + k); };  // k 0 moment, 1 thrust, 2 shear
    if (acode == 3) {
      // The end forces F1 to F3 act at the first station and F4 to F6 at the last. The signs turn
      // them into section forces, so the two ends swap which components are negated.
      slot(1, 0) = F3, slot(1, 1) = -F1, slot(1, 2) = -F2;
      slot(ns, 0) = -F6, slot(ns, 1) = F4, slot(ns, 2) = F5;
    } else if (code == 11) {
      slot(1, 1) = F1;
    } else if (code == 12) {
      slot(1, 2) = F2;
    } else if (code == 13) {
      slot(1, 0) = F3;
    } else if (code == -11) {
      slot(ns, 1) = -F4;
    } else if (code == -12) {
      slot(ns, 2) = -F5;
    } else if (code == -13) {
      slot(ns, 0) = -F6;
    }
  }
  // Station i at distance s from node I: mid-length for one station, else
  // by the ns-point row of BXI.
  auto station = [&](int i) {
    // Row ns - 2 holds the stations on the range -1 to 1: with L 2 and an entry of -0.5 the
    // station lies at 0.5. Counts above 5 have no row and use the mid-length.
    if (ns <= 1 || ns > 5 || sp.BXI == nullptr) return L / 2.0f;
    return L / 2.0f * ((*sp.BXI)[static_cast<std::size_t>(ns - 2)][static_cast<std::size_t>(i - 1)] + 1.0f);
  };
  auto point = [&](float s, float t, float& x, float& y) { input::COORD(s, t, c, sn, XI, YI, x, y); };
  // An XORI of 1.0e30 or more means that the beam has no orientation point.
  const bool orient = el.real(bw::XORI) < 1.0e30f;
  out.write(BEAMSF, "(I5)", IEL);
  out.write(T6, "(I5)", IEL);
  for (int i = 1; i <= ns; ++i) {
    const float s = station(i);
    float x = 0, y = 0;
    point(s, 0.0f, x, y);
    const long st = 4056 + 5 * static_cast<long>(i);
    const float M = off ? 0.0f : b(st), T = off ? 0.0f : b(st + 1), V = off ? 0.0f : b(st + 2);
    out.write(BEAMSF, "(7X,I2,2X,2E10.3,3X,3(E11.4,4X))", i, x, y, M, T, V);
    // Without an orientation point the reference is the station moved by (sn, -c), one unit at
    // right angles to the axis: a beam along x with a station at (1, 0) gets (1, -1).
    const float rx = orient ? el.real(bw::XORI) : x + sn, ry = orient ? el.real(bw::YORI) : y - c;
    out.write(T6, END_LINE, i, x, y, M, T, V, rx, ry);
    // The offsets make station and layer numbers, both from 1, land on the record: station 1 has
    // fibre 3 at word 250 + 15 - 194 = 71, its strain at 1317, and bar 1 at 2061.
    auto fibre = [&](int e, int k) { return b(250L * i + 5L * e - 194 + k); };          // k 0 flag, 1 Sxx, 2 Sxy, 3 Szz
    auto fibre_strain = [&](int e, int k) { return b(150L * i + 3L * e + 1158 + k); };  // k 0 Exx, 1 Exy
    auto bar = [&](int j, int k) { return b(250L * i + 5L * j + 1806 + k); };            // k 0 flag, 1 Sxx, 2 Sxy
    // The two numbers after the 2m layer fibres are the outer faces, at -h/2 and +h/2 of the
    // section. With one layer they are fibres 3 and 4.
    const int bot = 2 * m + 1, top = 2 * m + 2;
    if (off) {
      out.write(T6, SIX, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
      out.write(T6, SIX, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
      continue;
    }
    out.write(T6, SIX, fibre(bot, 1), fibre(top, 1), 100.0f * fibre_strain(bot, 0), 100.0f * fibre_strain(top, 0), bar(1, 1),
                bar(2, 1));
    const float r = L != 0.0f ? s / L : 0.0f;
    if (sp.NBLT == 3)
      out.write(T6, SIX, b(st + 4), b(st + 3), fibre(bot, 3), fibre(top, 3), interp(2570, 5, r), interp(2820, 5, r));
    else
      out.write(T6, SIX, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
  }
  if (sp.NBS1 != 0) {
    out.write(BEAMSS, "(I5)", IEL);
    for (int i = 1; i <= ns; ++i) {
      const float s = station(i);
      for (int j = 1; j <= 2; ++j) {
        float x = 0, y = 0;
        point(s, j == 1 ? -h / 2.0f : h / 2.0f, x, y);
        const int e = 2 * m + j;
        float v[6] = {};
        // With a special end code the fibre values stay zero, even where the record holds numbers.
        if (!special) {
          for (int k = 0; k < 4; ++k) v[k] = b(250L * i + 5L * e - 194 + k);
          for (int k = 0; k < 2; ++k) v[4 + k] = b(150L * i + 3L * e + 1158 + k);
        }
        out.write(BEAMSS, FIBRE, j, x, y, v[0], v[1], v[2], v[3]);
        out.write(BEAMSS, FIBRE_STRAIN, v[4], v[5]);
      }
    }
  }
  // A SECEQV of -1 leaves the element out of the bar file altogether, its number line included.
  if (sp.NBS2 > 0 && el.real(bw::SECEQV) != -1.0f) {
    out.write(RBARSS, "(I5)", IEL);
    // For NBLT 3, layers 1 and 2 are read per station here, and layers 3 and 4 are interpolated
    // between end values below.
    const int layers = sp.NBLT == 3 ? 2 : el.word(bw::NBAR);
    for (int i = 1; i <= ns; ++i) {
      const float s = station(i);
      const float r = L != 0.0f ? s / L : 0.0f;
      for (int j = 1; j <= layers; ++j) {
        float x = 0, y = 0;
        point(s, pair(j, 0), x, y);
        out.write(RBARSS, FIBRE, j, x, y, b(250L * i + 5L * j + 1806), b(250L * i + 5L * j + 1807),
                    b(250L * i + 5L * j + 1808));
        out.write(RBARSS, FIBRE_STRAIN, b(150L * i + 3L * j + 3158), b(150L * i + 3L * j + 3159));
      }
      if (sp.NBLT != 3) continue;
      for (int j = 3; j <= 4; ++j) {
        float x = 0, y = 0;
        point(s, pair(j, 0), x, y);
        const bool third = j == 3;
        out.write(RBARSS, FIBRE, j, x, y, interp(third ? 2569 : 2819, 5, r), interp(third ? 2570 : 2820, 5, r), 0.0f);
        out.write(RBARSS, FIBRE_STRAIN, interp(third ? 3616 : 3766, 3, r), 0.0f);
      }
    }
  }
}

void truss(const StressPrint& sp, const Element& el, std::int32_t IEL, bool off, HeldLines& lines) {
  const Out out = result_lines(sp, IEL, lines);
  // The status (word 2) is an integer word of the truss state.
  // Compression positive in the state: printed negated (an inactive truss
  // prints zeros).
  const std::int32_t status = off ? 0 : std::bit_cast<std::int32_t>(el.s(1, 2));
  const float sig = off ? 0.0f : -el.s(1, 3), eps = off ? 0.0f : -el.s(1, 4);
  out.write(TRUSS, "(I5,5X,I5,5X,E11.4,5X,E11.4)", IEL, status, sig, eps);
  const std::int32_t ni = el.word(tw::I), nj = el.word(tw::J);
  auto coord = [&](std::span<const float> v, std::int32_t n) {
    // A node number outside the coordinate array gives 0 instead of reading past its end.
    return n >= 1 && static_cast<std::size_t>(n) <= v.size() ? v[static_cast<std::size_t>(n - 1)] : 0.0f;
  };
  const float xi = coord(sp.X, ni), yi = coord(sp.Y, ni), xj = coord(sp.X, nj), yj = coord(sp.Y, nj);
  const float dx = xj - xi, dy = yj - yi;
  const float len = std::sqrt(dx * dx + dy * dy);
  // The reference points one unit to the side (none for ends that meet).
  const float ox = len > 0.0f ? dy / len : 0.0f, oy = len > 0.0f ? dx / len : 0.0f;
  const float A = el.real(tw::A);
  out.write(T66, "(I5)", IEL);
  const float force = off ? 0.0f : A * sig;
  // Both ends carry the same force, stress and strain. For ends (0, 0) and (3, 4) the length is 5,
  // so the offset is (0.8, 0.6) and the first reference point is (0.8, -0.6).
  out.write(T66, END_LINE, 1, xi, yi, force, sig, eps, xi + ox, yi - oy);
  out.blanks(T66, 1, "   ");
  out.write(T66, END_LINE, 2, xj, yj, force, sig, eps, xj + ox, yj - oy);
  out.blanks(T66, 1, "   ");
}

}  // namespace

float FACSAF(std::int32_t MODEL_CLASS, const float* P, const float* u, float tension) {
  // The plane state as the 3D vector (xx, yy, zz, xy, yz, xz).
  const float s[6] = {u[0], u[1], u[3], u[2], 0.0f, 0.0f};
  return output::FACSAF(MODEL_CLASS, P, s, tension);
}

void SPRINT(const StressPrint& sp, int unit3, int state_unit, std::int32_t skip, float time, int threads) {
  if (skip != 0) return;
  fio::rewind(unit3);
  // The beam records are read one after another from here, so the unit has to stand at its start.
  fio::rewind(state_unit);
  headers(sp, time);
  const std::size_t nelw = static_cast<std::size_t>(sp.NELWRD), nst = static_cast<std::size_t>(std::max(sp.NELSTW, 0));
  const std::int32_t step = sp.NCL - 1;
  const std::int32_t numel = std::min(sp.NUMEL, static_cast<std::int32_t>(sp.IELTP.size()));
  auto kind = [&](std::int32_t IEL) { return std::abs(sp.IELTP[static_cast<std::size_t>(IEL - 1)]); };
  // An element's lines read only its own record and state, so they are
  // formatted on the threads; the beams' state records are read from the
  // state unit in element order ahead of each batch.
  std::vector<BeamState> beams;
  std::vector<std::int32_t> slot;
  auto read_beams = [&](int first, int count, std::exception_ptr& error) {
    // Maps a position in the batch to its buffer in beams; -1 marks an element that is not a beam.
    slot.assign(static_cast<std::size_t>(count), -1);
    std::size_t used = 0;
    for (int k = 0; k < count; ++k) {
      // kind drops the sign, so a removed beam's record is read as well. Skipping it would give
      // every later beam the record of the one before.
      if (kind(first + k + 1) != 2) continue;
      // Buffers are reused from batch to batch, and the list grows only when a batch holds more
      // beams than any before it.
      if (used == beams.size()) beams.emplace_back();
      try {
        fio::uread(state_unit, beams[used].w);
      } catch (...) {
        // The error is handed back with the number of elements that precede the failed read.
        error = std::current_exception();
        return k;
      }
      slot[static_cast<std::size_t>(k)] = static_cast<std::int32_t>(used++);
    }
    return count;
  };
  int batch_first = 0;
  auto before = [&](int first, int count, std::exception_ptr& error) {
    batch_first = first;
    return read_beams(first, count, error);
  };
  // Runs on several threads at once: it reads the shared data and changes only its own held lines
  // and, for a beam, the buffer that slot gives to it alone.
  auto element = [&](int i, HeldLines& lines) {
    const std::int32_t IEL = i + 1;
    const std::size_t e = static_cast<std::size_t>(i);
    const std::int32_t code = sp.IELTP[e];
    const std::int32_t t = std::abs(code);
    if (t < 1 || t > 3) return;
    Element el;
    el.NSW = sp.NSTRES;
    if ((e + 1) * nelw <= sp.ELREC.size()) el.rec = sp.ELREC.subspan(e * nelw, nelw);
    const std::size_t s0 = (static_cast<std::size_t>(state_unit - 10) * static_cast<std::size_t>(sp.NUMEL) + e) * nst;
    // A truss uses at most the first ten words of its state.
    const std::size_t n = t == 3 ? std::min<std::size_t>(nst, 10) : nst;
    if (s0 + n <= sp.ELSTAT.size()) el.st = sp.ELSTAT.subspan(s0, n);
    // A negative type code switches the element off regardless of its activity range. The beam
    // print is told of this case separately, because it also changes the number of stations.
    bool off = code <= 0;
    if (!off && sp.NACT != 0 && e < sp.NAC.size() && e < sp.NDAC.size())
      off = !(sp.NAC[e] <= step && step < sp.NDAC[e]);
    if (t == 1) {
      continuum(sp, el, IEL, off, lines);
    } else if (t == 2) {
      BeamState& b = beams[static_cast<std::size_t>(slot[static_cast<std::size_t>(i - batch_first)])];
      beam(sp, el, IEL, b, code <= 0, off, lines);
    } else {
      truss(sp, el, IEL, off, lines);
    }
  };
  in_order(numel, threads, element, before);
}

}  // namespace solver::plane
