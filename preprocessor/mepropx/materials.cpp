// Material sets (MATDATA, WRMAT) and beam sections (BSEC1 to BSEC4) of the
// PX solver input.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "common/records/record.h"
#include "preprocessor/common/beam_section.h"
#include "preprocessor/common/debug_trace.h"
#include "preprocessor/common/status.h"
#include "preprocessor/mepropx/state.h"
#include "runtime/fio/fio.h"

namespace preppx {

namespace {

// Reads material and beam section cards from the deck into the tables of State and writes them as
// solver records. MATDATA fills one material table per call, and the BSEC routines are alternative
// readers that each rebuild s.sec from a different card layout. BSEC1 computes with bmat1 and
// bmat2, so those must be filled before it, whereas BSEC3 builds both tables itself. WRMAT prints
// what the readers left behind and therefore comes last. Set and section numbers count from 1 and
// the rows from 0, so numbers are checked before they index a row.
constexpr float DEG = 3.1416f / 180.0f;

std::string line3(std::string_view a, int v, std::string_view b) { return fio::liwrite(a, v, b).substr(1); }

// Has to precede any indexing with m - 1, since the tables hold MAX_SETS rows. input_error does
// not return, so callers carry on only with a valid number.
void check_row(int m, std::string_view what) {
  if (m < 1 || m > MAX_SETS) input_error(100, prep::BANNER, {line3(std::string(" ") + std::string(what) + " =", m, "IS OUTSIDE 1 TO 50")});
}

// Does not return, so a caller can divide right after its zero test.
[[noreturn]] void zero_divisor(std::string_view what, int msec) {
  input_error(100, prep::BANNER, {fio::liwrite(" SECTION", msec, ":", what, "IS ZERO").substr(1)});
}

// Only an exact zero is replaced; small and negative values pass through unchanged.
float nonzero(float v) { return v == 0.0f ? 1.0e-10f : v; }

}  // namespace

// Kind 0 fills the set table that also carries gammaw, nmat, model5 and signed5; other kinds fill
// only the given rows. The result is the number of cards, which can differ from the highest set
// number: cards for sets 1 and 7 return 2 but leave nmat at 7. A count below 1 returns with the
// table cleared.
int MATDATA(State& s, int kind, MatTable& table) {
  for (auto& r : table) r.fill(0.0f);
  if (kind == 0) {
    s.nmat = 0;
    s.gammaw.fill(0.0f);
  }
  int count = 0;
  fio::lread(U_DECK, count);
  if (count < 1) return count;
  // Copies are collected and resolved after the loop, so a set may name a source that comes later
  // in the deck.
  std::vector<std::pair<int, int>> copies;
  for (int i = 0; i < count; ++i) {
    int matno = 0, modelno = 0, icopy = 0;
    float g = 0, x = 0;
    // Other kinds have no copy field, and their third value x ends up in row[10], where kind 0
    // puts the third value of its model card.
    if (kind == 0) fio::lread(U_DECK, matno, modelno, g, icopy);
    else fio::lread(U_DECK, matno, modelno, x);
    check_row(matno, "MATNO");
    auto& row = table[static_cast<std::size_t>(matno - 1)];
    if (kind == 0) {
      s.gammaw[static_cast<std::size_t>(matno - 1)] = g;
      s.nmat = std::max(s.nmat, matno);
      // A copy has no model cards of its own. Going on to the next set here keeps the deck
      // position right, and its MODELNO is not checked.
      if (icopy >= 1) {
        check_row(icopy, "ICOPY");
        copies.emplace_back(matno, icopy);
        continue;
      }
    }
    const int nvals = kind == 0 ? 3 : 2;
    const int maxmodel = 5;
    if (modelno < 1 || modelno > maxmodel) {
      fio::lwrite(U_SOLVER, prep::BANNER);
      fio::lwrite(U_SOLVER, " MODELNO = ", modelno, " is not available ");
      prep::fail_input(2, 100);
    }
    // The model cards are read as the checker wrote them for MODELNO; with
    // NMAGE 0 or 2 the set then acts as MODELNO 1, except a joint set
    // (MODELNO 5), which keeps its row: its laws stay linear under NMAGE 0
    // by themselves, and a joint needs its thickness.
    std::array<float, 4> a{};
    std::array<float, 8> b{};
    std::array<float, 8> m5{};
    float d[2] = {};
    bool further = false;
    if (modelno == 5) {
      fio::lread(U_DECK, fio::arr(a.data(), 4));
      // The checker writes the two further cards whenever a1 is not 0 in
      // its integer part.
      further = static_cast<int>(a[0]) != 0;
      if (further) {
        fio::lread(U_DECK, d[0], d[1]);
        fio::lread(U_DECK, fio::arr(m5.data(), 8));
      }
    } else {
      fio::lread(U_DECK, fio::arr(a.data(), static_cast<std::size_t>(nvals)));
      // Number of values on the second model card. It follows modelno and not the model chosen
      // below, so the card is consumed even when the set then acts as MODELNO 1.
      const int nb = modelno == 2 ? 1 : modelno == 3 ? 6 : modelno == 4 ? 7 : 0;
      if (nb > 0) fio::lread(U_DECK, fio::arr(b.data(), static_cast<std::size_t>(nb)));
    }
    const float ko = kind == 0 ? a[2] : x;
    const int model = (s.nmage == 0 || s.nmage == 2) && modelno != 5 ? 1 : modelno;
    row.fill(0.0f);
    switch (model) {
      case 1:
        row[0] = a[0];
        row[1] = a[1];
        row[2] = -1.0f;
        row[10] = kind == 0 ? a[2] : x;
        break;
      case 2:
        row[0] = a[0];
        row[1] = a[1];
        row[5] = b[0] - 1.0f;
        row[6] = 1.0f;
        row[10] = ko;
        break;
      case 3: {
        // With b[0] = 30 degrees sn is about 0.5, so row[4] is 6 * 0.5 / 2.5 = 1.2. With b[1] =
        // 10, row[5] is about 20.8 - 1000 = -979.2.
        const float phi = b[0] * DEG, sn = std::sin(phi);
        row[0] = a[0];
        row[1] = a[1];
        row[2] = 1.0f;
        row[3] = 1000.0f;
        row[4] = 6.0f * sn / (3.0f - sn);
        row[5] = 6.0f * b[1] * std::cos(phi) / (3.0f - sn) - 1000.0f;
        row[6] = b[2];
        row[7] = b[4];
        row[8] = b[5];
        row[9] = nonzero(b[3]);
        row[10] = ko;
        break;
      }
      case 4:
        row[0] = a[0];
        row[1] = a[1];
        row[2] = 0.5f;
        // With b[0] = 6, b[1] = 1 and b[2] = 10 this gives (1 + 1) * 100 = 200, row[4] becomes 60
        // and row[5] becomes -10.
        row[3] = (b[0] * b[0] / 36.0f + b[1]) * b[2] * b[2];
        row[4] = b[0] * b[2];
        row[5] = -(b[0] * b[2]) / 6.0f;
        row[6] = b[3];
        row[7] = b[5];
        row[8] = b[6];
        row[9] = nonzero(b[4]);
        row[10] = ko;
        break;
      case 5:
        row[0] = a[0];
        row[1] = a[1];
        row[2] = a[2];
        // Kind 0 keeps only the magnitude in the row; the signed value goes to signed5 below.
        row[3] = kind == 0 ? std::fabs(a[3]) : a[3];
        // Stricter than the test for reading the cards: a[0] = -1 has its two further cards
        // consumed, but their values are not stored.
        if (static_cast<int>(a[0]) >= 1) {
          row[5] = d[0];
          row[6] = d[1] * DEG;
        }
        if (kind == 0) {
          if (static_cast<int>(a[0]) >= 1) s.model5[static_cast<std::size_t>(matno - 1)] = m5;
          s.signed5[static_cast<std::size_t>(matno - 1)] = a[3];
        }
        break;
      default:
        break;
    }
  }
  // Copies take their source's final row; a copy of a copy follows the chain
  // to its end, and a cycle has no source at all.
  for (const auto& [m, c] : copies) {
    // If set 4 copies 3 and 3 copies 2, the walk goes from 3 to 2 and stops, as 2 is no copy. Set
    // 4 then takes row 2 directly, so the order in which copies are resolved does not matter.
    int src = c;
    std::vector<int> seen{m};
    for (;;) {
      auto it = std::find_if(copies.begin(), copies.end(), [&](const auto& p) { return p.first == src; });
      if (it == copies.end()) break;
      // Meeting a set twice means the chain never ends; without this test the loop would run
      // forever.
      if (std::find(seen.begin(), seen.end(), src) != seen.end())
        input_error(100, prep::BANNER, {line3(" MATERIAL SET", m, "IS IN A CYCLE OF COPIES")});
      seen.push_back(src);
      src = it->second;
    }
    // gammaw is left alone: a copy keeps the value from its own card.
    table[static_cast<std::size_t>(m - 1)] = table[static_cast<std::size_t>(src - 1)];
    s.model5[static_cast<std::size_t>(m - 1)] = s.model5[static_cast<std::size_t>(src - 1)];
    s.signed5[static_cast<std::size_t>(m - 1)] = s.signed5[static_cast<std::size_t>(src - 1)];
  }
  return count;
}

// Sets are written by number from 1 to nmat or nbmat, so a number without a card still gets a
// record with whatever its row holds. Contents and order follow ncont, nbeam and nbmat.
void WRMAT(State& s) {
  // The eleven row values and gammaw make twelve, split 7 and 5 over two lines; a beam row without
  // gammaw splits 7 and 4.
  const char* fmt = "(I5,7(1X,E11.4),/,5X,5(1X,E11.4))";
  if (s.ncont > 0) {
    for (int n = 1; n <= s.nmat; ++n) {
      const auto& r = s.cmat[static_cast<std::size_t>(n - 1)];
      records::write_i5(U_SOLVER, fmt, n, fio::arr(r.data(), 11), s.gammaw[static_cast<std::size_t>(n - 1)]);
    }
    for (int n = 1; n <= s.nmat; ++n)
      fio::fwrite(U_SOLVER, "(8(1X,E11.4))", fio::arr(s.model5[static_cast<std::size_t>(n - 1)].data(), 8));
  }
  if (s.nbeam > 0) {
    // The solver reads the bar sets only when it has bar materials.
    for (int n = 1; n <= s.nbmat; ++n) records::write_i5(U_SOLVER, fmt, n, fio::arr(s.bmat1[static_cast<std::size_t>(n - 1)].data(), 11));
    for (int n = 1; n <= s.nbmat; ++n) records::write_i5(U_SOLVER, fmt, n, fio::arr(s.bmat2[static_cast<std::size_t>(n - 1)].data(), 11));
    for (int m = 1; s.nbmat > 0 && m <= s.nsec; ++m) {
      int k = s.sec.irow[static_cast<std::size_t>(m - 1)][11];
      // A section without bars still gets one pair, written from the first two layer values, so
      // the count and the pairs that follow agree.
      if (k == 0) k = 1;
      records::write_i5(U_SOLVER, "(I5)", k);
      const auto& l = s.sec.layer[static_cast<std::size_t>(m - 1)];
      for (int j = 0; j < k; ++j) fio::fwrite(U_SOLVER, "(2(1X,E11.4))", l[static_cast<std::size_t>(2 * j)], l[static_cast<std::size_t>(2 * j + 1)]);
    }
  }
}

namespace {

// The solver takes at most five (position, area) pairs per bar set.
void check_pairs(int msec, int nr) {
  if (nr > 5 || nr < 0)
    input_error(100, prep::BANNER, {fio::liwrite(" SECTION", msec, ": NR =", nr, "IS OUTSIDE 0 TO 5").substr(1)});
}

// Only the upper bound is tested; a count of zero or less makes the callers' section loops run
// zero times.
int read_section_count() {
  int n = 0;
  fio::lread(U_DECK, n);
  if (n > MAX_SETS) input_error(100, prep::BANNER, {line3(" NSEC =", n, "IS ABOVE 50")});
  return n;
}

}  // namespace

// Turns each section type into the same row layout: irow slots 5 to 10 hold layer count and
// material for up to three parts, rrow slots 4 to 9 their thickness and width. rrow[3] is a
// centroid height, and irow[11] and layer hold the bar pairs. A repeated MSEC replaces the earlier
// row.
void BSEC1(State& s) {
  Sections& t = s.sec;
  t = Sections{};
  s.nsec = read_section_count();
  const float e1 = s.bmat1[0][0];
  for (int i = 0; i < s.nsec; ++i) {
    int msec = 0, nfshr = 0, ihinge = 0, nstype = 0, nlayr = 0;
    float nehno = 0, wl = 0, cts = 0, oox = 0, ooy = 0;
    fio::lread(U_DECK, msec, nfshr, ihinge, nstype, nlayr, nehno, wl, cts, oox, ooy);
    check_row(msec, "MSEC");
    const auto m = static_cast<std::size_t>(msec - 1);
    auto& ir = t.irow[m];
    auto& rr = t.rrow[m];
    auto& ly = t.layer[m];
    ir.fill(0);
    rr.fill(0.0f);
    ly.fill(0.0f);
    t.flag[m] = 0.0f;
    t.oox[m] = oox;
    t.ooy[m] = ooy;
    ir[0] = msec;
    ir[1] = nfshr;
    ir[2] = ihinge;
    ir[3] = s.npt;
    ir[4] = 1;
    rr[0] = nehno;
    rr[1] = cts;
    rr[2] = wl;
    // Type 1, an unlined part, has no dimension card: its rows stay as
    // above, and a beam that uses it is refused where the beams are read.
    if (nstype == 1) {
      t.unlined[m] = true;
      continue;
    }
    t.unlined[m] = false;
    // Keeps nstype within the 21 entries of nv below as well as refusing types without a case.
    const bool known = (nstype >= 2 && nstype <= 11) || nstype == 15 || nstype == 16 || nstype == 19 || nstype == 20;
    if (!known) {
      fio::lwrite(U_SOLVER, prep::BANNER);
      fio::lwrite(U_SOLVER, " NSTYPE = ", nstype, " is not available ");
      prep::fail_input(2, 100);
    }
    float v[10] = {};
    // Number of values on the dimension card, indexed by NSTYPE: type 5 reads eight, type 9 two.
    // No entry may exceed the ten places of v.
    const int nv[21] = {0, 0, 2, 4, 6, 8, 3, 7, 7, 2, 4, 3, 0, 0, 0, 6, 6, 0, 0, 5, 5};
    fio::lread(U_DECK, fio::arr(v, static_cast<std::size_t>(nv[nstype])));
    float d2[4] = {};
    if (nstype == 16) fio::lread(U_DECK, fio::arr(d2, 4));
    // Modular ratios against the concrete of row 1.
    auto ratio = [&](int row) {
      if (e1 == 0.0f) zero_divisor("E OF BEAM MATERIAL 1", msec);
      return s.bmat2[static_cast<std::size_t>(row - 1)][0] / e1;
    };
    // Shares nlayr between two parts. The thickness passed first must be the one stored in rr[4],
    // as n1 goes to the first part's slot and n2 to the second's.
    auto split = [&](float a, float b, int w6, int w10) {
      if (a + b == 0.0f) zero_divisor("THE SECTION DEPTH", msec);
      int n1 = 0, n2 = 0;
      prep::CLAYR(a, b, n1, n2, nlayr);
      ir[static_cast<std::size_t>(w6)] = n1;
      ir[static_cast<std::size_t>(w10)] = n2;
    };
    auto ymean = [&](float num, float den) {
      if (den == 0.0f) zero_divisor("THE TRANSFORMED AREA", msec);
      return num / den;
    };
    // Widths and bar areas are divided by this reference. With a = 2 and b = 4 it is 4, giving
    // relative widths 0.5 and 1; under nbtype 3 the values stay as read.
    auto wref = [&](float a, float b) {
      const float w = s.nbtype == 3 ? 1.0f : std::max(a, b);
      if (w == 0.0f) zero_divisor("WREF", msec);
      return w;
    };
    switch (nstype) {
      case 2:
      case 9: {
        const float tc = v[0], w = v[1];
        ir[5] = nlayr;
        ir[6] = nstype == 2 ? 1 : 2;
        rr[3] = tc / 2.0f;
        rr[4] = tc;
        rr[5] = w;
        // Here wl is divided by the area: 12 over 0.5 * 2 gives 12. The five pairs announced in
        // ir[11] stay zero from the fill above.
        if (s.nbtype == 0 && nstype == 2) {
          if (tc * w == 0.0f) zero_divisor("THE AREA", msec);
          ir[11] = 5;
          rr[2] = wl / (tc * w);
        }
        break;
      }
      case 3:
      case 10:
      case 5: {
        const float t1 = v[0], t2 = v[1], w1 = v[2], w2 = v[3];
        split(t1, t2, 5, 9);
        ir[6] = nstype == 10 ? 2 : 1;
        ir[10] = nstype == 10 ? 2 : 1;
        const float wr = wref(w1, w2);
        // Moments are taken about the outer edge of part 2. With t1 = t2 = 1, w1 = 4 and w2 = 2,
        // num is 6 + 1 = 7 and den is 6, so the centroid lies at about 1.17.
        float num = (t2 + t1 / 2.0f) * t1 * w1 + t2 * w2 * t2 / 2.0f, den = t1 * w1 + t2 * w2;
        if (nstype == 5) {
          // d1 is measured from the outer edge of part 1 and dd2 from that of part 2. Bar
          // positions count from mid-depth, positive towards part 2: h = 2 with both covers 0.2
          // gives -0.8 and 0.8.
          const float h = t1 + t2, d1 = v[4], as1 = v[5], dd2 = v[6], as2 = v[7], nr = ratio(3);
          num += nr * as1 * (h - d1) + nr * as2 * dd2;
          den += nr * (as1 + as2);
          ir[11] = 2;
          ir[12] = 3;
          ly[0] = d1 - h / 2.0f;
          ly[1] = as1 / wr;
          ly[2] = h / 2.0f - dd2;
          ly[3] = as2 / wr;
        }
        rr[3] = ymean(num, den);
        rr[4] = t1;
        rr[5] = w1 / wr;
        rr[8] = t2;
        rr[9] = w2 / wr;
        break;
      }
      case 4: {
        const float tc = v[0], d1 = v[1], as1 = v[2], dd2 = v[3], as2 = v[4], w = v[5], nr = ratio(3);
        ir[5] = nlayr;
        ir[6] = 1;
        ir[11] = 2;
        ir[12] = 3;
        // The width does not enter, so bar areas count per unit width. With tc = 1, nr = 8, both
        // areas 0.01 and both covers 0.1, this is 0.58 / 1.16 = 0.5, the mid-depth expected of a
        // symmetric section.
        rr[3] = ymean(nr * as1 * (tc - d1) + nr * as2 * dd2 + tc * tc / 2.0f, tc + nr * (as1 + as2));
        rr[4] = tc;
        rr[5] = w;
        ly[0] = d1 - tc / 2.0f;
        ly[1] = as1;
        ly[2] = tc / 2.0f - dd2;
        ly[3] = as2;
        if (s.nbtype == 0) {
          if (tc * w == 0.0f) zero_divisor("THE AREA", msec);
          ir[11] = 5;
          rr[2] = wl / (tc * w);
          // Pairs three and four repeat the two bar positions with zero area, and the fifth stays
          // zero.
          ly[4] = ly[0];
          ly[6] = ly[2];
        }
        break;
      }
      case 6:
      case 11: {
        const float tc = v[0], ts = v[1], w = v[2], ns = ratio(2);
        // Measured from the free face of the tc part. With tc = 1, ts = 0.1 and ns = 10 it is 1.55
        // / 2 = 0.775; type 11 has the parts in reverse order and stores 1.1 - 0.775 = 0.325.
        const float y6 = ymean((tc + ts / 2.0f) * ns * ts + tc * tc / 2.0f, tc + ns * ts);
        if (nstype == 6) {
          split(ts, tc, 5, 9);
          ir[6] = 2;
          ir[10] = 1;
          rr[3] = y6;
          rr[4] = ts;
          rr[8] = tc;
        } else {
          split(tc, ts, 5, 9);
          ir[6] = 1;
          ir[10] = 2;
          rr[3] = (tc + ts) - y6;
          rr[4] = tc;
          rr[8] = ts;
        }
        rr[5] = w;
        rr[9] = w;
        break;
      }
      case 7:
      case 8: {
        // d1 and dd2 are measured from the faces of the tc part, so ts is added on the side where
        // the ts part lies. With tc = 1, ts = 0.2 and d1 = 0.1, the first bar is at -0.3 in type 7
        // and at -0.5 in type 8.
        const float tc = v[0], d1 = v[1], as1 = v[2], dd2 = v[3], as2 = v[4], ts = v[5], w = v[6];
        const float nr = ratio(3), ns = ratio(2), h = tc + ts;
        const float den = tc + nr * (as1 + as2) + ns * ts;
        ir[11] = 2;
        ir[12] = 3;
        if (nstype == 7) {
          split(ts, tc, 5, 9);
          ir[6] = 2;
          ir[10] = 1;
          rr[3] = ymean(nr * as1 * (tc - d1) + tc * tc / 2.0f + (tc + ts / 2.0f) * ns * ts + nr * as2 * dd2, den);
          rr[4] = ts;
          rr[8] = tc;
          ly[0] = d1 + ts - h / 2.0f;
          ly[2] = h / 2.0f - dd2;
        } else {
          split(tc, ts, 5, 9);
          ir[6] = 1;
          ir[10] = 2;
          rr[3] = ymean(nr * as1 * (tc + ts - d1) + (tc / 2.0f + ts) * tc + nr * as2 * (ts + dd2) + ns * ts * ts / 2.0f, den);
          rr[4] = tc;
          rr[8] = ts;
          ly[0] = d1 - h / 2.0f;
          ly[2] = h / 2.0f - (dd2 + ts);
        }
        ly[1] = as1;
        ly[3] = as2;
        rr[5] = w;
        rr[9] = w;
        break;
      }
      case 15:
      case 16: {
        const float t1 = v[0], t2 = v[1], t3 = v[2], w1 = v[3], w2 = v[4], w3 = v[5];
        ir[5] = 2;
        ir[7] = 6;
        ir[9] = 2;
        ir[6] = ir[8] = ir[10] = nstype == 15 ? 2 : 1;
        const float wr = wref(w1, w3);
        // Moments are about the outer edge of part 3. With thicknesses 1, 4, 1 and widths 6, 1, 6
        // the sum is 48 over an area of 16, giving 3, half the depth of 6.
        float num = (t1 / 2.0f + t2 + t3) * t1 * w1 + (t2 / 2.0f + t3) * t2 * w2 + t3 * w3 * t3 / 2.0f;
        float den = t1 * w1 + t2 * w2 + t3 * w3;
        if (nstype == 16) {
          const float h = t1 + t2 + t3, d1 = d2[0], as1 = d2[1], dd2 = d2[2], as2 = d2[3], nr = ratio(3);
          num += nr * as1 * (h - d1) + nr * as2 * dd2;
          den += nr * (as1 + as2);
          ir[12] = 3;
          // Only bars with an area are stored, packed from the first pair, so a lone second bar
          // moves to the front and the count is 1. With neither, the count stays 0.
          if (as1 != 0.0f && as2 != 0.0f) {
            ly[0] = d1 - h / 2.0f;
            ly[1] = as1 / wr;
            ly[2] = h / 2.0f - dd2;
            ly[3] = as2 / wr;
            ir[11] = 2;
          } else if (as1 != 0.0f) {
            ly[0] = d1 - h / 2.0f;
            ly[1] = as1 / wr;
            ir[11] = 1;
          } else if (as2 != 0.0f) {
            ly[0] = h / 2.0f - dd2;
            ly[1] = as2 / wr;
            ir[11] = 1;
          }
        }
        rr[3] = ymean(num, den);
        rr[4] = t1;
        rr[5] = w1 / wr;
        rr[6] = t2;
        rr[7] = w2 / wr;
        rr[8] = t3;
        rr[9] = w3 / wr;
        break;
      }
      case 19:
      case 20: {
        const float tb = v[0], tt = v[1], a = v[3], im = v[4];
        const float w = s.nbtype == 3 ? 1.0f : v[2];
        const float h = tb + tt;
        if (w == 0.0f) zero_divisor("W", msec);
        if (h == 0.0f) zero_divisor("THE SECTION DEPTH", msec);
        // BSEC1 sets this flag to -1 for types 19 and 20 only, the ones whose parts come from the
        // equivalent-section routines and whose input values are kept in rr[10] to rr[16].
        t.flag[m] = -1.0f;
        rr[3] = tt;
        rr[10] = tb;
        rr[11] = tt;
        rr[12] = w;
        rr[13] = a;
        rr[14] = im;
        rr[15] = s.bmat2[1][0];
        rr[16] = s.bmat2[1][1];
        if (nstype == 19) {
          float ew = 0, e2 = 0, e3 = 0, e4 = 0;
          prep::EQSECT(tt, tb, w, a, im, ew, e2, e3, e4);
          ir[5] = nlayr;
          ir[6] = 2;
          ir[11] = 2;
          ir[12] = 2;
          rr[4] = h;
          rr[5] = ew;
          ly[0] = -(tt + e3 - h / 2.0f);
          ly[1] = e2;
          ly[2] = tb + e4 - h / 2.0f;
          ly[3] = e2;
        } else {
          float f1 = 0, f2 = 0, f3 = 0;
          prep::EQSECT2(tt, tb, w, a, im, f1, f2, f3);
          ir[5] = 2;
          ir[6] = 2;
          ir[7] = 6;
          ir[8] = 2;
          ir[9] = 2;
          ir[10] = 2;
          // The three parts take 0.2, 0.6 and 0.2 of the depth with 2, 6 and 2 layers, so the
          // layers are equally thick if divided evenly.
          rr[4] = 0.2f * h;
          rr[5] = f1;
          rr[6] = 0.6f * h;
          rr[7] = f2;
          rr[8] = 0.2f * h;
          rr[9] = f3;
          // Replaces the values read from the section card.
          t.oox[m] = 1.0e30f;
          t.ooy[m] = 1.0e30f;
        }
        // The tables are shared, so one section of type 19 or 20 changes the first three material
        // rows for all sections. The value is the one MATDATA stores for MODELNO 1.
        for (int r = 0; r < 3; ++r) {
          s.bmat1[static_cast<std::size_t>(r)][2] = -1.0f;
          s.bmat2[static_cast<std::size_t>(r)][2] = -1.0f;
        }
        break;
      }
      default:
        break;
    }
    check_pairs(msec, ir[11]);
  }
}

// Takes the three parts as given, without deriving a centroid or modular ratios: part p fills irow
// slots 5 + 2p and 6 + 2p and rrow slots 4 + 2p and 5 + 2p.
void BSEC2(State& s) {
  Sections& t = s.sec;
  t = Sections{};
  s.nsec = read_section_count();
  for (int i = 0; i < s.nsec; ++i) {
    int msec = 0, nfshr = 0, ihinge = 0;
    float r[3] = {}, oox = 0, ooy = 0;
    fio::lread(U_DECK, msec, nfshr, ihinge, fio::arr(r, 3), oox, ooy);
    check_row(msec, "MSEC");
    const auto m = static_cast<std::size_t>(msec - 1);
    auto& ir = t.irow[m];
    auto& rr = t.rrow[m];
    ir = {msec, nfshr, ihinge, s.npt, 1, 0, 0, 0, 0, 0, 0, 0, 0};
    rr.fill(0.0f);
    t.layer[m].fill(0.0f);
    t.flag[m] = 0.0f;
    t.oox[m] = oox;
    t.ooy[m] = ooy;
    for (int p = 0; p < 3; ++p) {
      int mat = 0, nl = 0;
      float th = 0, w = 0;
      fio::lread(U_DECK, mat, nl, th, w);
      ir[static_cast<std::size_t>(5 + 2 * p)] = nl;
      ir[static_cast<std::size_t>(6 + 2 * p)] = mat;
      rr[static_cast<std::size_t>(4 + 2 * p)] = th;
      rr[static_cast<std::size_t>(5 + 2 * p)] = w;
    }
    // The card order differs from the row order: its three values go to slots 2, 3 and 1.
    rr[1] = r[2];
    rr[2] = r[0];
    rr[3] = r[1];
    int nr = 0;
    fio::lread(U_DECK, nr);
    // Has to come before the bar card is read, because 2 * nr values go straight into the layer
    // row; NR = 0 has no such card.
    check_pairs(msec, nr);
    ir[11] = nr;
    if (nr > 0) {
      int bar = 0;
      fio::lread(U_DECK, bar, fio::arr(t.layer[m].data(), static_cast<std::size_t>(2 * nr)));
      ir[12] = bar;
    }
  }
}

// Gives every section a material row of its own, numbered like the section, so nbmat equals nsec
// and earlier contents of both beam tables are lost.
void BSEC3(State& s) {
  Sections& t = s.sec;
  t = Sections{};
  for (auto& r : s.bmat1) r.fill(0.0f);
  s.nsec = read_section_count();
  s.nbmat = s.nsec;
  for (int i = 0; i < s.nsec; ++i) {
    int msec = 0, nfshr = 0, k = 0, matno = 0;
    float r1 = 0, r2 = 0;
    fio::lread(U_DECK, msec, nfshr, k, matno, r1, r2);
    check_row(msec, "MSEC");
    const auto m = static_cast<std::size_t>(msec - 1);
    // Used as they stand when k is 3, because that card carries only kk. They describe a unit
    // square: depth 0.5 + 0.5, area 1 and inertia 1/12.
    float tb = 0.5f, tt = 0.5f, w = 1.0f, a = 1.0f, im = 0.083333336f, e = 100.0f, v = 0.2f;
    float kk[3] = {};
    if (k == 3) {
      fio::lread(U_DECK, fio::arr(kk, 3));
      for (float& q : kk)
        if (q == 0.0f) q = 1.0e15f;
    } else {
      fio::lread(U_DECK, tb, tt, w, a, im, e, v);
    }
    if (s.nbtype == 3) w = 1.0f;
    float f1 = 0, f2 = 0, f3 = 0;
    prep::EQSECT2(tt, tb, w, a, im, f1, f2, f3);
    t.flag[m] = -1.0f;
    t.oox[m] = t.ooy[m] = 1.0e30f;
    const float h = tb + tt;
    t.irow[m] = {msec, nfshr, k, s.npt, 1, 2, msec, 6, msec, 2, msec, 0, 0};
    t.rrow[m] = {static_cast<float>(matno), r2, r1, tt, 0.2f * h, f1, 0.6f * h, f2, 0.2f * h, f3, tb, tt, w, a, im, e, v, 0.0f};
    t.layer[m].fill(0.0f);
    auto& b = s.bmat1[m];
    b.fill(0.0f);
    b[0] = e;
    b[1] = v;
    b[2] = -1.0f;
    b[10] = static_cast<float>(matno);
    if (k == 3) {
      b[4] = kk[0];
      b[5] = kk[1];
      b[6] = kk[2];
    }
  }
  // Both tables end up identical, since WRMAT prints the two of them.
  s.bmat2 = s.bmat1;
}

// Relies on s.nsec being set beforehand: the count is not read here, only checked against
// MAX_SETS.
void BSEC4(State& s) {
  Sections& t = s.sec;
  t = Sections{};
  if (s.nsec > MAX_SETS) input_error(100, prep::BANNER, {line3(" NSEC =", s.nsec, "IS ABOVE 50")});
  for (int i = 0; i < s.nsec; ++i) {
    int msec = 0, nfshr = 0, ihinge = 0;
    float q[3] = {}, oox = 0, ooy = 0, c1[5] = {}, c2[5] = {};
    fio::lread(U_DECK, msec, nfshr, ihinge, fio::arr(q, 3), oox, ooy);
    check_row(msec, "MSEC");
    fio::lread(U_DECK, fio::arr(c1, 5));
    fio::lread(U_DECK, fio::arr(c2, 5));
    const auto m = static_cast<std::size_t>(msec - 1);
    const float tt = c1[0];
    t.flag[m] = 0.0f;
    t.oox[m] = oox;
    t.ooy[m] = ooy;
    t.irow[m] = {msec, nfshr, ihinge, s.npt, 1, 12, 1, 0, 0, 0, 0, 5, 3};
    auto& rr = t.rrow[m];
    rr.fill(0.0f);
    rr[0] = q[0];
    rr[1] = q[2];
    rr[2] = q[1];
    rr[3] = tt / 2.0f;
    rr[4] = tt;
    rr[5] = 1.0f;
    auto& ly = t.layer[m];
    ly.fill(0.0f);
    float x = c2[0];
    // c2[0] counts only if the second card has a positive area in c2[2] or c2[4].
    if (!(c2[2] > 0.0f || c2[4] > 0.0f)) x = 0.0f;
    // The first eight values are four position and area pairs; the last two are a 1 or 0 for an
    // area on the first card, and x. With tt = 0.5 and both covers 0.05 the positions are -0.2 and
    // 0.2.
    const float pairs[10] = {c1[1] - tt / 2.0f, c1[2], tt / 2.0f - c1[3], c1[4], c2[1] - tt / 2.0f,
                             c2[2], tt / 2.0f - c2[3], c2[4], (c1[2] > 0.0f || c1[4] > 0.0f) ? 1.0f : 0.0f, x};
    std::copy(pairs, pairs + 10, ly.begin());
    // These beam types keep only the two pairs of the first card, and rr[2] is scaled by the
    // thickness: q[1] = 10 with tt = 0.5 gives 5.
    if (s.nbtype == 2 || s.nbtype == 3) {
      t.irow[m][11] = 2;
      rr[2] = q[1] * tt;
      std::fill(ly.begin() + 4, ly.begin() + 10, 0.0f);
    }
  }
}

}  // namespace preppx
