// Card groups 6 (beams) and 7 (trusses), the element totals with their
// number ranges, and the end of the first pass: the element index INDEX.DAT
// (with TAPE91.TMP) and the node renumbering through the shared COMPBW.
#include <algorithm>
#include <cmath>
#include <span>
#include <string>

#include "common/records/side_files.h"
#include "common/records/record.h"
#include "preprocessor/common/bandwidth.h"
#include "preprocessor/common/beam_section.h"
#include "preprocessor/common/debug_trace.h"
#include "preprocessor/common/records.h"
#include "preprocessor/common/work_arrays.h"
#include "preprocessor/mepro2d/mepro.h"
#include "preprocessor/mepro2d/units.h"
#include "runtime/fio/fio.h"

namespace prep2d {

namespace {

// The result is nlnr plus twice iupdg: 1 for nlnr alone, 2 for iupdg alone, 3 for both. The tests
// ask for exact values, so a flag other than 0 or 1 gives 0 even when the other flag is 1.
int coupling(int nlnr, int iupdg) {
  if (nlnr == 1 && iupdg == 0) return 1;
  if (nlnr == 0 && iupdg == 1) return 2;
  if (nlnr == 1 && iupdg == 1) return 3;
  return 0;
}

// An element number of a card: within the limit and not given before.
void claim_element(Pass& p, int e, const char* card, std::int16_t mark) {
  check_range(e, 1, MAX_ELEMENTS, card, "ELEMENT NUMBER");
  ensure_elements(p.w, e);
  // The reference is taken after ensure_elements, since growth of the table could move its
  // storage. A mark of 0 means that no card has claimed the number yet.
  std::int16_t& m = p.w.elmark[static_cast<std::size_t>(e)];
  if (m != 0) {
    const std::string l = fio::iwrite("(' ELEMENT NUMBER ',I0,' IS GIVEN TWICE ')", e);
    input_error(100, {" ERROR IN CARD GROUP " + std::string(card) + " ", l});
  }
  m = mark;
}

}  // namespace

void read_beam_cards(Pass& p) {
  Deck& d = p.d;
  SecWrk& t = secwrk();
  prep::WDEBUG(10.0f, 1);
  t.seceqv.fill(0.0f);
  t.secx11.fill(0.0f);
  t.secx12.fill(0.0f);
  // The reset comes before the card count is read, so a deck without beams keeps no section or
  // material counts from an earlier pass.
  d.ibform = d.ibint = d.iselt = d.nbmat = d.nsec = 0;
  d.nbpt = 2;
  fio::lread(U_DECK, d.nbeam_cards);
  if (d.nbeam_cards == 0) return;
  const int ibcpl = coupling(d.nlnr, d.iupdg);
  // p.ncont is still a card count here; element_totals later replaces it by the size of a number
  // range. A sum of 99990 passes and 99991 is refused.
  if (std::max(p.ncont, 0) + d.nbeam_cards >= 99'991) input_error(100, {" Max. total number of elements is limited to 99990 "});
  fio::lread(U_DECK, d.ibform, d.ibint, d.nblt);
  prep::BPOINT(d.ibint, d.nbpt, d.iselt);
  if (d.nbpt > MAX_STATIONS) {
    const std::string l = fio::iwrite("(' BEAM STATIONS = ',I0,' ARE MORE THAN 5 ')", d.nbpt);
    input_error(100, {" ERROR IN CARD GROUP 6.2 ", l});
  }
  const int nblt = d.nblt;
  switch (nblt) {
    case 0:
      prep::BMAT1(d.ibform, ibcpl, d.nbmat, t.bmprop, t.bmprp2);
      BSEC1(d.ibform, d.nsec, d.nbpt);
      break;
    case 1:
      MATDATA(ibcpl, d.nbmat, 1);
      // MATDATA is given no second table, unlike BMAT1 and BMAT4, so bmprp2 is made equal to
      // bmprop once the call is done.
      t.bmprp2 = t.bmprop;
      BSEC2(d.nsec, d.nbpt);
      break;
    case 2: BSEC3(d.ibform, d.nsec, d.nbmat, d.nbpt); break;
    case 3:
      prep::BMAT4(d.ibform, ibcpl, d.nbmat, t.bmprop, t.bmprp2, d.nsec);
      BSEC4(d.ibform, d.nsec, d.nbpt);
      break;
    // Another nblt reads no materials or sections: nbmat and nsec stay 0, the modulus test is
    // skipped and the element cards can name section 1 only.
    default: break;
  }
  // Brings nblt into line with ibform after the switch has used the value from the deck. From here
  // on nblt is 3 exactly when ibform is 0.
  if (d.ibform != 0 && nblt == 3)
    d.nblt = 0;
  else if (d.ibform == 0 && nblt != 3)
    d.nblt = 3;
  // Material 1 divides the bar and part moduli of the beam passes.
  if (d.nbmat >= 1 && t.bmprop[0][0] == 0.0f)
    input_error(100, {" ERROR IN CARD GROUP 6 ", " E OF BEAM MATERIAL 1 MUST NOT BE 0 "});

  d.bmin = 100000;
  d.bmax = 0;
  for (int i = 0; i < d.nbeam_cards; ++i) {
    int nel = 0, v[4];
    fio::lread(U_DECK, nel, fio::arr(v, 4));
    const int e = std::abs(nel);
    // The sign of the card's number is kept in the mark: element 12 is marked 2 and element -12 is
    // marked -2. WRINDX later writes numbers with a negative mark as empty records.
    claim_element(p, e, "6.7", nel > 0 ? 2 : -2);
    check_range(v[0], 1, p.numnp + p.nmid, "6.7", "NODE NUMBER");
    check_range(v[1], 1, p.numnp + p.nmid, "6.7", "NODE NUMBER");
    check_range(v[2], 1, std::max(d.nsec, 1), "6.7", "SECTION NUMBER");
    // Words 1 and 2 are the end nodes and word 3 the section, which is where WRINDX looks for
    // them.
    std::copy_n(v, 4, &ielrec(e, 1));
    d.bmin = std::min(d.bmin, e);
    d.bmax = std::max(d.bmax, e);
  }
}

void read_truss_cards(Pass& p) {
  Deck& d = p.d;
  prep::WDEBUG(11.0f, 1);
  fio::lread(U_DECK, d.ntruss_cards);
  if (d.ntruss_cards == 0) return;
  if (std::max(p.ncont, 0) + std::max(d.nbeam_cards, 0) + d.ntruss_cards >= 99'991)
    input_error(100, {" Max. total number of elements is limited to 99990 "});
  int ntrst = 0;
  fio::lread(U_DECK, ntrst, d.ntnt);
  // Rows that no material card names stay zero, and so do the optional words of a row when its
  // cards leave them out.
  for (auto& r : d.tmat) r.fill(0.0f);
  for (int i = 0; i < d.ntnt; ++i) {
    int matno = 0;
    float me = 0, ms = 0;
    fio::lread(U_DECK, matno, me, ms);
    check_range(matno, 1, MAX_SECTIONS, "7.2", "TRUSS MATERIAL NUMBER");
    auto& r = d.tmat[static_cast<std::size_t>(matno)];
    r[0] = me;
    r[1] = ms;
    fio::lread(U_DECK, fio::arr(r.data() + 2, 6));
    // The number of values to read depends on the case: words 8 to 12 follow only with nlnr or
    // iupdg set, words 13 to 18 only when ms is at least 1. A wrong condition here would take the
    // next card for part of this material.
    if (d.nlnr >= 1 || d.iupdg >= 1) fio::lread(U_DECK, fio::arr(r.data() + 8, 5));
    if (static_cast<int>(ms) >= 1) fio::lread(U_DECK, fio::arr(r.data() + 13, 6));
  }
  d.tmin = 100000;
  d.tmax = 0;
  for (int i = 0; i < d.ntruss_cards; ++i) {
    int nel = 0, v[6];
    fio::lread(U_DECK, nel, fio::arr(v, 6));
    const int e = std::abs(nel);
    claim_element(p, e, "7.3", nel > 0 ? 3 : -3);
    check_range(v[0], 1, p.numnp + p.nmid, "7.3", "NODE NUMBER");
    check_range(v[1], 1, p.numnp + p.nmid, "7.3", "NODE NUMBER");
    check_range(v[2], 1, MAX_SECTIONS, "7.3", "TRUSS MATERIAL NUMBER");
    // The size of the continuum range is not known yet, so this is a coarse check that also admits
    // 0 for no parent. element_totals checks the parents again against the real range.
    check_range(v[4], 0, MAX_ELEMENTS, "7.3", "PARENT ELEMENT");
    check_range(v[5], 0, MAX_ELEMENTS, "7.3", "PARENT ELEMENT");
    std::copy_n(v, 6, &ielrec(e, 1));
    if (v[4] >= 1 || v[5] >= 1) dimens().iembed = 1;
    d.tmin = std::min(d.tmin, e);
    d.tmax = std::max(d.tmax, e);
  }
}

// Turns the lowest and highest numbers of each kind into adjoining ranges. With continuum elements
// up to 50, beams 61 to 70 and trusses 81 to 90, csize is 60, bsize is 81 - 61 = 20 and tsize is
// 10, so a gap goes to the kind below it. Must run after the card groups of all three kinds.
void element_totals(Pass& p) {
  Deck& d = p.d;
  WorkArrays& w = p.w;
  const int nc = p.ncont, nb = d.nbeam_cards, nt = d.ntruss_cards;
  int csize = 0, bsize = 0, tsize = 0;
  if (nc >= 1) csize = nb != 0 ? d.bmin - 1 : (nt == 0 ? d.cmax : d.tmin - 1);
  if (nb >= 1) bsize = nc != 0 ? (nt == 0 ? d.bmax + 1 : d.tmin) - d.bmin : (nt == 0 ? d.bmax : d.tmin - 1);
  if (nt >= 1) tsize = (nc != 0 || nb != 0) ? d.tmax - d.tmin + 1 : d.tmax;
  // Ranges in the wrong order give negative sizes: bmin 61 with tmin 40 makes bsize -21. Clamped
  // to 0, the sizes still add up to a usable total for the checks below.
  csize = std::max(csize, 0);
  bsize = std::max(bsize, 0);
  tsize = std::max(tsize, 0);
  const int total = csize + bsize + tsize;
  ensure_elements(w, total);
  // Each kind keeps to its own range: a number of one kind inside another
  // kind's range would be written as the wrong element.
  for (int e = 1; e <= total; ++e) {
    std::int16_t& m = w.elmark[static_cast<std::size_t>(e)];
    const int kind = e <= csize ? 1 : (e <= csize + bsize ? 2 : 3);
    if (m == 0) {
      // A number inside a range that no card gave gets a negative mark, so it counts as an element
      // that is not present.
      m = static_cast<std::int16_t>(-kind);
    } else if (std::abs(m) != kind) {
      static const char* names[] = {"", "CONTINUUM", "BEAM", "TRUSS"};
      const std::string l =
          fio::iwrite("(' ',A,' ELEMENT ',I0,' LIES IN THE ',A,' RANGE ')", names[std::abs(m)], e, names[kind]);
      input_error(100, {" ERROR IN THE ELEMENT NUMBERS ", l});
    }
  }
  for (int e = total + 1; e < static_cast<int>(w.elmark.size()); ++e)
    if (w.elmark[static_cast<std::size_t>(e)] != 0) {
      const std::string l = fio::iwrite("(' ELEMENT ',I0,' LIES BEYOND THE RANGES 1 TO ',I0,' ')", e, total);
      input_error(100, {" ERROR IN THE ELEMENT NUMBERS ", l});
    }
  // From here ncont, nbeam and ntruss are sizes of number ranges with their gaps, no longer card
  // counts. WRINDX and COMPBW rely on that meaning.
  p.ncont = csize;
  d.nbeam = bsize;
  d.ntruss = tsize;
  p.numel = total;
  // Parent elements of embedded trusses are continuum elements.
  for (int e = csize + bsize + 1; e <= total; ++e)
    for (int k : {5, 6})
      if (w.elmark[static_cast<std::size_t>(e)] > 0) check_range(ielrec(e, k), 1, csize, "7.3", "PARENT ELEMENT", true);
  Dimens& dim = dimens();
  dim.nelem[0] = csize;
  dim.nelem[1] = bsize;
  dim.nelem[2] = tsize;
  if (!p.second() && dim.iquad == 1 && p.nmid >= 1) write_midnode_file(p);
  prep::WDEBUG(14.0f, 1);
  // This test is on the ranges, gaps included, while the earlier ones add up card counts.
  if (total >= 99'991) input_error(100, {" MAX. TOTAL NUMBER OF ELEMENTS IS LIMITED TO 99990 "});
}

void WRINDX(Pass& p) {
  WorkArrays& w = p.w;
  const int ncont = p.ncont, nbeam = p.d.nbeam, numel = p.numel;
  const bool quad = dimens().iquad == 1;
  fio::rewind(prep::U_INDEX);
  if (quad) fio::rewind(prep::U_TAPE91);
  constexpr std::string_view fmt = "(9(1X,I6),I5)";
  for (int e = 1; e <= numel; ++e) {
    std::array<int, 9> v{};
    int nel = e;
    // An absent element still gets a record, with its number negated and nine zeros, so that
    // record e of the index belongs to element e.
    if (w.elmark[static_cast<std::size_t>(e)] < 1) {
      nel = -e;
    } else if (e <= ncont) {
      for (int k = 0; k < 8; ++k) v[static_cast<std::size_t>(k)] = ielrec(e, k + 1);
      v[8] = ielrec(e, 9);
      // With generated mid-side nodes, words 5 to 8 go to TAPE91 and their places in the index are
      // set to 0.
      if (quad) {
        records::write_i5(prep::U_TAPE91, fmt, e, fio::arr(&ielrec(e, 5), 4));
        std::fill(v.begin() + 4, v.begin() + 8, 0);
      }
    } else if (e <= ncont + nbeam) {
      // A two-node element is written as a quadrilateral with the corners I, J, J, I. Its section
      // or material number moves from word 3 to the last field, where continuum elements have
      // their set.
      const int i = ielrec(e, 1), j = ielrec(e, 2);
      v = {i, j, j, i, 0, 0, 0, 0, ielrec(e, 3)};
    } else {
      const int i = ielrec(e, 1), j = ielrec(e, 2);
      v = {i, j, j, i, ielrec(e, 5), ielrec(e, 6), 0, 0, ielrec(e, 3)};
    }
    records::write_i5(prep::U_INDEX, fmt, nel, v);
  }
}

void COMPBW(Pass& p) {
  WorkArrays& w = p.w;
  const int nodes = p.numnp + p.nmid;
  prep::Precnt& pc = prep::precnt();
  // These two flags reach the shared routine through precnt() and not as arguments, so they are
  // set before the call.
  pc.midside = dimens().iquad;
  pc.parent = dimens().iembed;
  // The node tables are indexed from 1 and are only ever enlarged here. Slot 0 is left out of the
  // spans passed below, whose first entry is node 1.
  if (w.ndmap.size() < static_cast<std::size_t>(nodes) + 1) w.ndmap.resize(static_cast<std::size_t>(nodes) + 1, 0);
  if (w.ndmark.size() < static_cast<std::size_t>(nodes) + 1) w.ndmark.resize(static_cast<std::size_t>(nodes) + 1, -1);
  std::vector<std::int16_t> elcode(static_cast<std::size_t>(std::max(p.numel, 0)));
  // The shared routine takes the marks from index 0, so element e goes to place e - 1.
  for (int e = 1; e <= p.numel; ++e) elcode[static_cast<std::size_t>(e - 1)] = w.elmark[static_cast<std::size_t>(e)];
  int ijnte = 0;
  prep::COMPBW(std::span<std::int32_t>(w.ndmap.data() + 1, static_cast<std::size_t>(nodes)), p.ncont, nodes,
               p.numel, ijnte, p.d.nbeam, std::span<std::int8_t>(w.ndmark.data() + 1, static_cast<std::size_t>(nodes)),
               elcode, prep::build_node_graph);
  dimens().ijnte = ijnte;
}

}  // namespace prep2d
