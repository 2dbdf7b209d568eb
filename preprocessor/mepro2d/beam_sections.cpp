// Beam sections and beam materials: the section readers of the four section
// input types, the beam material reader MATDATA and WRMAT, which writes the
// material and bar-layer tables into the solver input.
#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "common/records/gv2dip.h"
#include "preprocessor/common/beam_section.h"
#include "preprocessor/mepro2d/mepro.h"
#include "preprocessor/mepro2d/units.h"
#include "runtime/fio/fio.h"

namespace prep2d {

namespace {

// Degrees to radians with pi rounded to 3.1416; a finer value would slightly change the material
// constants of MATDATA.
constexpr float DEG = 3.1416f / 180.0f;

[[noreturn]] void not_available(const char* what, int v) {
  const std::string l = fio::liwrite(std::string(" ") + what + " = ", v, " is not available ");
  input_error(100, {l.substr(1)});
}

[[noreturn]] void zero_size(const char* card, int s) {
  const std::string l = fio::iwrite("(' SECTION ',I0,' HAS A SIZE OF 0 TO DIVIDE BY ')", s);
  input_error(100, {" ERROR IN CARD GROUP " + std::string(card) + " ", l});
}

// Divides, refusing a zero divisor of a section formula.
float over(float num, float den, const char* card, int s) {
  // Only an exact zero is refused; a tiny divisor passes and gives a large quotient.
  if (den == 0.0f) zero_size(card, s);
  return num / den;
}

// The section number is the table row plus one, so cards may come in any order, and a repeated
// number writes into the same row.
std::size_t row_of(int s, const char* card) {
  check_range(s, 1, MAX_SECTIONS, card, "SECTION NUMBER");
  return static_cast<std::size_t>(s - 1);
}

// Each section reader starts here, so slots it does not fill read as zero. The material tables are
// left alone because BSEC1 takes moduli from them after this call.
void clear_sections() {
  SecWrk& t = secwrk();
  for (auto& r : t.secint) r.fill(0);
  for (auto& r : t.secrea) r.fill(0.0f);
  for (auto& r : t.secbar)
    for (auto& b : r) b = {0.0f, 0.0f};
}

// The section card's values common to the readers.
void section_head(std::size_t r, int v1, int is1, int is2, int nbpt) {
  // Call this before setting seceqv: it resets the value to 0, and the equivalent sections then
  // overwrite it with -1.
  SecWrk& t = secwrk();
  t.secint[r][0] = v1;
  t.secint[r][1] = is1;
  t.secint[r][2] = is2;
  t.secint[r][3] = nbpt;
  t.secint[r][4] = 1;
  t.seceqv[r] = 0.0f;
}

// Stores one of three stacked parts, which = 0 to 2. For which = 2 the layers and material go to
// secint 9 and 10, the height and width to secrea 8 and 9; a higher index would run into slots
// with other uses.
void part(std::size_t r, int which, float h, float w, int layers, int mat) {
  SecWrk& t = secwrk();
  t.secint[r][static_cast<std::size_t>(5 + 2 * which)] = layers;
  t.secint[r][static_cast<std::size_t>(6 + 2 * which)] = mat;
  t.secrea[r][static_cast<std::size_t>(4 + 2 * which)] = h;
  t.secrea[r][static_cast<std::size_t>(5 + 2 * which)] = w;
}

// Readers that compute pos measure it from mid-depth, negative towards the face of the first part:
// depth 20 with bars 2 from each face gives -8 and 8.
void bar(std::size_t r, int k, float pos, float area) { secwrk().secbar[r][static_cast<std::size_t>(k)] = {pos, area}; }

// Bar-layer pairs beyond what the solver's table holds are refused.
void check_bars(int nb, std::size_t r) {
  if (nb <= MAX_SOLVER_BARS) return;
  const std::string l = fio::iwrite("(' SECTION ',I0,' HAS ',I0,' BAR LAYERS: AT MOST 5 ')", static_cast<int>(r + 1), nb);
  input_error(100, {l});
}

void elastic_materials() {
  SecWrk& t = secwrk();
  // Word 2 set to -1 is the mark MATDATA writes for model 1. It is set here for materials 1 to 3
  // in both tables, so it holds for the other sections too.
  for (std::size_t m = 0; m < 3; ++m) t.bmprop[m][2] = t.bmprp2[m][2] = -1.0f;
}

}  // namespace

// Reads one general card per section, then a geometry card whose length depends on nstype, and
// turns it into parts, bars and the reference height sr[3]. bmprop and bmprp2 must be filled
// before the call, as layered and barred types weight areas by ratios of their moduli.
void BSEC1(int ibform, int& nsec, int nbpt) {
  SecWrk& t = secwrk();
  clear_sections();
  fio::lread(U_DECK, nsec);
  check_range(nsec, 0, MAX_SECTIONS, "6.3.2.1", "SECTION COUNT");
  const char* card = "6.3.2.2";
  for (int i = 0; i < nsec; ++i) {
    float v[12];
    fio::lread(U_DECK, fio::arr(v, 12));
    const int s = static_cast<int>(v[0]);
    const std::size_t r = row_of(s, card);
    const int nstype = static_cast<int>(v[3]), nlay = static_cast<int>(v[4]);
    section_head(r, s, static_cast<int>(v[1]), static_cast<int>(v[2]), nbpt);
    auto& sr = t.secrea[r];
    sr[0] = static_cast<float>(static_cast<int>(v[5]));
    sr[2] = v[6];
    sr[1] = v[8];
    sr[17] = v[9];
    t.secx8[r] = v[7];
    t.secx11[r] = v[10];
    t.secx12[r] = v[11];
    auto& si = t.secint[r];
    const float e1 = t.bmprop[0][0];
    // Modulus ratios to material 1, for material 2 and material 3. They are functions so that a
    // zero modulus stops the run only for types that use the ratio.
    auto r2 = [&] { return over(t.bmprop[1][0], e1, card, s); };
    auto r3 = [&] { return over(t.bmprp2[2][0], e1, card, s); };
    auto geo = [&](int n) {
      std::array<float, 10> g{};
      fio::lread(U_DECK, fio::arr(g.data(), static_cast<std::size_t>(n)));
      return g;
    };
    int k1 = 0, k2 = 0;
    switch (nstype) {
      case 2: case 9: {
        const auto g = geo(2);
        const float h = g[0], b = g[1];
        part(r, 0, h, b, nlay, nstype == 2 ? 1 : 2);
        sr[3] = h / 2.0f;
        if (nstype == 2 && ibform == 0) {
          // Five pairs are announced but none is set here; WRMAT writes the zeros left by
          // clear_sections. The card value becomes a value per area: 600 with h = 20 and b = 10
          // gives 3.
          si[11] = 5;
          sr[2] = over(v[6], h * b, card, s);
        }
        break;
      }
      case 3: case 10: case 5: {
        const auto g = geo(nstype == 5 ? 8 : 4);
        const float h1 = g[0], h2 = g[1], b1 = g[2], b2 = g[3];
        // Widths are scaled so that the wider part is 1: 30 and 10 become 1 and 0.333. Bar areas
        // are divided by the same f to stay in proportion. With ibform 3 the real widths are kept.
        const float f = ibform == 3 ? 1.0f : std::max(b1, b2);
        const int m = nstype == 10 ? 2 : 1;
        prep::CLAYR(h1, h2, k1, k2, nlay);
        // Parts 0 and 2 are used and part 1 stays at zero layers, so a two-part section fits the
        // three-part table.
        part(r, 0, h1, over(b1, f, card, s), k1, m);
        part(r, 2, h2, over(b2, f, card, s), k2, m);
        // First moment and area about the outer face of the h2 part. With h1 = 2, b1 = 10, h2 = 10
        // and b2 = 2 they are 320 and 40, which puts the centroid 8 above that face.
        const float num = (h1 / 2.0f + h2) * h1 * b1 + h2 * h2 / 2.0f * b2, den = h1 * b1 + h2 * b2;
        if (nstype != 5) {
          sr[3] = over(num, den, card, s);
        } else {
          const float d1 = g[4], a1 = g[5], d2 = g[6], a2 = g[7], dd = h1 + h2, q = r3();
          // Bars enter with their area times q, the modulus ratio of material 3, which is also the
          // bar material stored in si[12].
          sr[3] = over(((dd - d1) * a1 + d2 * a2) * q + num, q * (a1 + a2) + den, card, s);
          bar(r, 0, d1 - dd / 2.0f, a1 / f);
          bar(r, 1, dd / 2.0f - d2, a2 / f);
          si[11] = 2;
          si[12] = 3;
        }
        break;
      }
      case 4: {
        const auto g = geo(6);
        const float h = g[0], d1 = g[1], a1 = g[2], d2 = g[3], a2 = g[4], b = g[5], q = r3();
        part(r, 0, h, b, nlay, 1);
        // The areas are per unit width, so b does not enter the centroid: h = 20, bars of 0.5 at 2
        // from each face and q = 10 give 300 / 30 = 10, the mid-height.
        sr[3] = over(((h - d1) * a1 + d2 * a2) * q + h * h / 2.0f, q * (a1 + a2) + h, card, s);
        bar(r, 0, d1 - h / 2.0f, a1);
        bar(r, 1, h / 2.0f - d2, a2);
        si[11] = 2;
        si[12] = 3;
        if (ibform == 0) {
          si[11] = 5;
          sr[2] = over(v[6], h * b, card, s);
          // Slots 2 and 3 repeat the bar positions with zero area, and the fifth pair keeps its
          // zeros, to fill the count of five.
          bar(r, 2, d1 - h / 2.0f, 0.0f);
          bar(r, 3, h / 2.0f - d2, 0.0f);
        }
        break;
      }
      case 6: case 11: {
        const auto g = geo(3);
        const float h1 = g[0], h2 = g[1], b = g[2], q2 = r2();
        // Distance of the weighted centroid from the outer face of h1; b cancels because both
        // layers share it. With h1 = 6, h2 = 2 and q2 = 3, u is 60 / 12 = 5. Type 6 has h1 last
        // and stores 5; type 11 has it first and stores 8 - 5 = 3.
        const float u = over(h1 * h1 / 2.0f + (h2 / 2.0f + h1) * q2 * h2, h1 + q2 * h2, card, s);
        if (nstype == 6) {
          // CLAYR takes the heights in the order of the parts, so that k1 belongs to part 0 and k2
          // to part 2.
          prep::CLAYR(h2, h1, k1, k2, nlay);
          part(r, 0, h2, b, k1, 2);
          part(r, 2, h1, b, k2, 1);
          sr[3] = u;
        } else {
          prep::CLAYR(h1, h2, k1, k2, nlay);
          part(r, 0, h1, b, k1, 1);
          part(r, 2, h2, b, k2, 2);
          sr[3] = h1 + h2 - u;
        }
        break;
      }
      case 7: case 8: {
        const auto g = geo(7);
        const float h1 = g[0], d1 = g[1], a1 = g[2], d2 = g[3], a2 = g[4], h2 = g[5], b = g[6];
        const float q2 = r2(), q3 = r3(), dd = h1 + h2;
        if (nstype == 7) {
          prep::CLAYR(h2, h1, k1, k2, nlay);
          part(r, 0, h2, b, k1, 2);
          part(r, 2, h1, b, k2, 1);
          sr[3] = over(((h1 - d1) * a1 + d2 * a2) * q3 + h1 * h1 / 2.0f + (h2 / 2.0f + h1) * q2 * h2,
                       q3 * (a1 + a2) + h1 + q2 * h2, card, s);
          // For types 7 and 8 the bar distances are taken inside the h1 layer, so the bar next to
          // the h2 layer needs h2 added to reach the outer face.
          bar(r, 0, d1 + h2 - dd / 2.0f, a1);
          bar(r, 1, dd / 2.0f - d2, a2);
        } else {
          prep::CLAYR(h1, h2, k1, k2, nlay);
          part(r, 0, h1, b, k1, 1);
          part(r, 2, h2, b, k2, 2);
          sr[3] = over(((h1 - d1 + h2) * a1 + (h2 + d2) * a2) * q3 + (h1 / 2.0f + h2) * h1 + h2 / 2.0f * q2 * h2,
                       q3 * (a1 + a2) + h1 + q2 * h2, card, s);
          bar(r, 0, d1 - dd / 2.0f, a1);
          bar(r, 1, dd / 2.0f - d2 - h2, a2);
        }
        si[11] = 2;
        si[12] = 3;
        break;
      }
      case 15: case 16: {
        const auto g = geo(6);
        const float h1 = g[0], h2 = g[1], h3 = g[2], b1 = g[3], b2 = g[4], b3 = g[5];
        const float f = ibform == 3 ? 1.0f : std::max(b1, b3);
        const int m = nstype == 15 ? 2 : 1;
        // The three parts have fixed layer counts of 2, 6 and 2; the nlay read from the card plays
        // no role here.
        part(r, 0, h1, over(b1, f, card, s), 2, m);
        part(r, 1, h2, over(b2, f, card, s), 6, m);
        part(r, 2, h3, over(b3, f, card, s), 2, m);
        const float num = (h1 / 2.0f + h2 + h3) * h1 * b1 + (h2 / 2.0f + h3) * h2 * b2 + h3 * h3 / 2.0f * b3;
        const float den = h1 * b1 + h2 * b2 + h3 * b3;
        if (nstype == 15) {
          sr[3] = over(num, den, card, s);
          si[11] = 0;
          si[12] = 0;
        } else {
          float c2[4];
          fio::lread(U_DECK, fio::arr(c2, 4));
          const float d1 = c2[0], a1 = c2[1], d2 = c2[2], a2 = c2[3], dd = h1 + h2 + h3, q = r3();
          sr[3] = over(((dd - d1) * a1 + d2 * a2) * q + num, q * (a1 + a2) + den, card, s);
          int nb = 0;
          // A bar of zero area takes no slot, so a lone second bar lands in slot 0 and nb counts
          // just the bars stored.
          if (a1 != 0.0f) bar(r, nb++, d1 - dd / 2.0f, a1 / f);
          if (a2 != 0.0f) bar(r, nb++, dd / 2.0f - d2, a2 / f);
          si[11] = nb;
          si[12] = 3;
        }
        break;
      }
      case 19: case 20: {
        const auto g = geo(5);
        const float h1 = g[0], h2 = g[1], a = g[3], iz = g[4];
        const float m = ibform == 3 ? 1.0f : g[2];
        elastic_materials();
        const float dd = h1 + h2;
        sr[3] = h2;
        sr[12] = m;
        sr[13] = a;
        sr[14] = iz;
        sr[15] = t.bmprop[1][0];
        sr[16] = t.bmprop[1][1];
        t.seceqv[r] = -1.0f;
        if (nstype == 19) {
          float web = 0, af = 0, y1 = 0, y2 = 0;
          prep::EQSECT(h2, h1, m, a, iz, web, af, y1, y2);
          part(r, 0, dd, web, nlay, 2);
          const float gq = y2 - y1;
          bar(r, 0, -(y1 - dd / 2.0f + h2), af);
          bar(r, 1, gq + y1 - dd / 2.0f + h1, af);
          si[11] = 2;
          si[12] = 2;
          sr[10] = h1;
          sr[11] = h1;
        } else {
          float w1 = 0, w2 = 0, w3 = 0;
          prep::EQSECT2(h2, h1, m, a, iz, w1, w2, w3);
          // The split makes ten layers of equal height: for dd = 10 the parts are 2, 6 and 2 high
          // with 2, 6 and 2 layers.
          part(r, 0, 0.2f * dd, w1, 2, 2);
          part(r, 1, 0.6f * dd, w2, 6, 2);
          part(r, 2, 0.2f * dd, w3, 2, 2);
          si[11] = 0;
          si[12] = 0;
          sr[10] = h1;
          sr[11] = h2;
          // Replaces the two values section type 20 got from the card with limits too large to be
          // reached.
          t.secx11[r] = t.secx12[r] = 1.0e30f;
        }
        break;
      }
      default: {
        const std::string l = fio::liwrite(" NSTYPE = ", nstype, " is not available ");
        input_error(100, {l.substr(1)});
      }
    }
    check_bars(si[11], r);
  }
}

// Takes parts, materials and the reference height sr[3] straight from the cards, so unlike BSEC1
// it needs no moduli beforehand.
void BSEC2(int& nsec, int nbpt) {
  SecWrk& t = secwrk();
  clear_sections();
  fio::lread(U_DECK, nsec);
  check_range(nsec, 0, MAX_SECTIONS, "6.4.2.1", "SECTION COUNT");
  for (int i = 0; i < nsec; ++i) {
    float v[10];
    fio::lread(U_DECK, fio::arr(v, 10));
    const int s = static_cast<int>(v[0]);
    const std::size_t r = row_of(s, "6.4.2.2");
    section_head(r, s, static_cast<int>(v[1]), static_cast<int>(v[2]), nbpt);
    auto& sr = t.secrea[r];
    sr[2] = v[3];
    sr[3] = v[4];
    t.secx8[r] = v[5];
    sr[1] = v[6];
    sr[17] = v[7];
    t.secx11[r] = v[8];
    t.secx12[r] = v[9];
    for (int k = 0; k < 3; ++k) {
      float c[4];
      fio::lread(U_DECK, fio::arr(c, 4));  // material, layers, height, width
      part(r, k, c[2], c[3], static_cast<int>(c[1]), static_cast<int>(c[0]));
    }
    int nb = 0;
    fio::lread(U_DECK, nb);
    check_range(nb, 0, 50, "6.4.2.2.3", "BAR COUNT");
    // The limit is tested before the pairs are read, because bar() writes to the row without
    // checking its index.
    check_bars(nb, r);
    t.secint[r][11] = nb;
    if (nb > 0) {
      std::vector<float> pairs(2 * static_cast<std::size_t>(nb));
      // One list read takes the bar material and then nb position and area pairs. With nb = 0
      // there is no such record to read.
      fio::lread(U_DECK, t.secint[r][12], pairs);
      for (int k = 0; k < nb; ++k)
        bar(r, k, pairs[2 * static_cast<std::size_t>(k)], pairs[2 * static_cast<std::size_t>(k) + 1]);
    }
  }
}

// Gives each section a material of its own, numbered like the section, from the constants on its
// second card. The earlier bmprop is therefore cleared and nmat is set to nsec.
void BSEC3(int ibform, int& nsec, int& nmat, int nbpt) {
  SecWrk& t = secwrk();
  clear_sections();
  for (auto& c : t.bmprop) c.fill(0.0f);
  fio::lread(U_DECK, nsec);
  check_range(nsec, 0, MAX_SECTIONS, "6.5.1.1", "SECTION COUNT");
  nmat = nsec;
  for (int i = 0; i < nsec; ++i) {
    float v[8];
    fio::lread(U_DECK, fio::arr(v, 8));
    const int s = static_cast<int>(v[0]), kind = static_cast<int>(v[2]);
    const std::size_t r = row_of(s, "6.5.1.2");
    section_head(r, s, static_cast<int>(v[1]), kind, nbpt);
    auto& sr = t.secrea[r];
    sr[0] = static_cast<float>(static_cast<int>(v[3]));
    sr[2] = v[4];
    t.secx8[r] = v[5];
    sr[1] = v[6];
    sr[17] = v[7];
    // Kind 3 reads no geometry and keeps these values: a section 1 deep and 1 wide with area 1 and
    // inertia 1/12.
    float h1 = 0.5f, h2 = 0.5f, m = 1.0f, a = 1.0f, iz = 0.083333336f, e = 100.0f, nu = 0.2f;
    std::array<float, 3> cap{};
    if (kind == 3) {
      fio::lread(U_DECK, cap);
      for (float& c : cap)
        if (c == 0.0f) c = 1.0e15f;
    } else {
      fio::lread(U_DECK, h1, h2, m, a, iz, e, nu);
    }
    if (ibform == 3) m = 1.0f;
    const float dd = h1 + h2;
    float w1 = 0, w2 = 0, w3 = 0;
    prep::EQSECT2(h2, h1, m, a, iz, w1, w2, w3);
    t.secint[r][5] = 2;
    t.secint[r][6] = s;
    t.secint[r][7] = 6;
    t.secint[r][8] = s;
    t.secint[r][9] = 2;
    t.secint[r][10] = s;
    sr[3] = h2;
    sr[4] = 0.2f * dd;
    sr[5] = w1;
    sr[6] = 0.6f * dd;
    sr[7] = w2;
    sr[8] = 0.2f * dd;
    sr[9] = w3;
    sr[10] = h1;
    sr[11] = h2;
    sr[12] = m;
    sr[13] = a;
    sr[14] = iz;
    sr[15] = e;
    sr[16] = nu;
    t.seceqv[r] = -1.0f;
    t.secx11[r] = t.secx12[r] = 1.0e30f;
    auto& mat = t.bmprop[r];
    mat[0] = e;
    mat[1] = nu;
    mat[2] = -1.0f;
    mat[10] = v[3];
    if (kind == 3) {
      mat[4] = cap[0];
      mat[5] = cap[1];
      mat[6] = cap[2];
    }
  }
  // WRMAT writes both tables, so the second is made equal once the rows are complete.
  t.bmprp2 = t.bmprop;
}

// The section count comes from the caller, not the deck. Each section is one part of 12 layers and
// unit width, with its reference at half the height.
void BSEC4(int ibform, int nsec, int nbpt) {
  SecWrk& t = secwrk();
  clear_sections();
  check_range(nsec, 0, MAX_SECTIONS, "6.6.1.2", "SECTION COUNT");
  for (int i = 0; i < nsec; ++i) {
    float v[10];
    fio::lread(U_DECK, fio::arr(v, 10));
    const int s = static_cast<int>(v[0]);
    const std::size_t r = row_of(s, "6.6.1.3");
    section_head(r, s, static_cast<int>(v[1]), static_cast<int>(v[2]), nbpt);
    auto& sr = t.secrea[r];
    sr[0] = static_cast<float>(static_cast<int>(v[3]));
    sr[2] = v[4];
    t.secx8[r] = v[5];
    sr[1] = v[6];
    sr[17] = v[7];
    t.secx11[r] = v[8];
    t.secx12[r] = v[9];
    float b1[5], b2[5];
    fio::lread(U_DECK, fio::arr(b1, 5));  // h, y1, A1, y2, A2
    // This card is read for each ibform to keep the deck in step, though ibform 2 and 3 use none
    // of its values.
    fio::lread(U_DECK, fio::arr(b2, 5));  // s, y3, A3, y4, A4
    const float h = b1[0];
    t.secint[r][5] = 12;
    t.secint[r][6] = 1;
    t.secint[r][12] = 3;
    sr[3] = h / 2.0f;
    sr[4] = h;
    sr[5] = 1.0f;
    bar(r, 0, b1[1] - h / 2.0f, b1[2]);
    bar(r, 1, h / 2.0f - b1[3], b1[4]);
    if (ibform == 2 || ibform == 3) {
      sr[2] = v[4] * h;
      t.secint[r][11] = 2;
    } else {
      t.secint[r][11] = 5;
      bar(r, 2, b2[1] - h / 2.0f, b2[2]);
      bar(r, 3, h / 2.0f - b2[3], b2[4]);
      // The fifth pair is no bar: it holds 1 if either bar of the first card has a positive area,
      // and the card's s if either bar of the second card has one.
      const float f = (b1[2] <= 0.0f && b1[4] <= 0.0f) ? 0.0f : 1.0f;
      const float sv = (b2[2] <= 0.0f && b2[4] <= 0.0f) ? 0.0f : b2[0];
      bar(r, 4, f, sv);
    }
  }
}

// Fills bmprop by material number and leaves bmprp2 as it was. header tells whether x stands on
// the first card or ends the second.
void MATDATA(int ibcpl, int& nmat, int header) {
  SecWrk& t = secwrk();
  for (auto& c : t.bmprop) c.fill(0.0f);
  fio::lread(U_DECK, nmat);
  check_range(nmat, 0, MAX_SECTIONS, "6.4.1.1", "BEAM MATERIAL COUNT");
  for (int i = 0; i < nmat; ++i) {
    int k = 0, modelno = 0;
    float x = 0, e = 0, nu = 0;
    if (header == 1) {
      fio::lread(U_DECK, k, modelno, x);
      fio::lread(U_DECK, e, nu);
    } else {
      fio::lread(U_DECK, k, modelno);
      fio::lread(U_DECK, e, nu, x);
    }
    check_range(k, 1, MAX_SECTIONS, "6.4.1.2", "BEAM MATERIAL NUMBER");
    // With ibcpl 0 or 2 the model on the card is overridden, so no constants card is read for that
    // material.
    if (ibcpl == 0 || ibcpl == 2) modelno = 1;
    auto& row = t.bmprop[static_cast<std::size_t>(k - 1)];
    row[0] = e;
    row[1] = nu;
    row[10] = x;
    switch (modelno) {
      case 1: row[2] = -1.0f; break;
      case 2: {
        float c = 0;
        fio::lread(U_DECK, c);
        row[2] = row[3] = row[4] = 0.0f;
        row[5] = c - 1.0f;
        row[6] = 1.0f;
        break;
      }
      case 3: {
        float v[6];
        fio::lread(U_DECK, fio::arr(v, 6));  // phi, c, A5, T, C2, C3
        const float phi = v[0] * DEG, s = std::sin(phi);
        row[2] = 1.0f;
        row[3] = 1000.0f;
        // For phi = 30 degrees s is 0.5, so this is 3 / 2.5 = 1.2. The 1000 stored in row[3] is
        // taken off again in row[5].
        row[4] = 6.0f * s / (3.0f - s);
        row[5] = 6.0f * v[1] * std::cos(phi) / (3.0f - s) - 1000.0f;
        row[6] = v[2];
        row[7] = v[4];
        row[8] = v[5];
        // A zero T is replaced by a tiny positive number, so a zero never reaches the table.
        row[9] = v[3] == 0.0f ? 1.0e-10f : v[3];
        break;
      }
      case 4: {
        float v[7];
        fio::lread(U_DECK, fio::arr(v, 7));  // a, b, c, A5, T, C2, C3
        row[2] = 0.5f;
        // With a = 6, b = 3 and c = 2 this is (1 + 3) * 4 = 16, and the next two words are 12 and
        // -2.
        row[3] = (v[0] * v[0] / 36.0f + v[1]) * v[2] * v[2];
        row[4] = v[2] * v[0];
        row[5] = -v[2] * v[0] / 6.0f;
        row[6] = v[3];
        row[7] = v[5];
        row[8] = v[6];
        row[9] = v[4] == 0.0f ? 1.0e-10f : v[4];
        break;
      }
      default: not_available("MODELNO", modelno);
    }
  }
}

// Writes material rows 1 to nmat of bmprop, then of bmprp2, then the bars of each section. The
// order is fixed by position in the solver input. Run it after the section and material readers;
// without beams nothing is written.
void WRMAT(int nmat, int nsec, int nbeam) {
  if (nbeam <= 0) return;
  const SecWrk& t = secwrk();
  for (const auto* tab : {&t.bmprop, &t.bmprp2})
    for (int k = 1; k <= std::min(nmat, MAX_SECTIONS); ++k)
      records::write(U_SOLVER, records::gv2dip::BeamMaterial{k, (*tab)[static_cast<std::size_t>(k - 1)]});
  // Rows go out by position, so the section numbers on the cards have to fill 1 to nsec.
  for (int s = 1; s <= std::min(nsec, MAX_SECTIONS); ++s) {
    const auto r = static_cast<std::size_t>(s - 1);
    // A section without bars still gets one pair, the zeros left by clear_sections, so each count
    // is at least 1.
    const int nb = t.secint[r][11] == 0 ? 1 : t.secint[r][11];
    records::write(U_SOLVER, records::gv2dip::BarCount{nb});
    for (int k = 0; k < nb; ++k) records::write(U_SOLVER, records::gv2dip::BarPair{t.secbar[r][static_cast<std::size_t>(k)]});
  }
}

}  // namespace prep2d
