// Card groups 1 to 7 of the checked deck: control cards, nodes, continuum
// elements with their surface tractions, beams and trusses, and the
// element numbering that every later output relies on.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "preprocessor/common/debug_trace.h"
#include "preprocessor/common/ranges.h"
#include "common/records/record.h"
#include "preprocessor/common/records.h"
#include "preprocessor/common/status.h"
#include "preprocessor/mepropx/midside_nodes.h"
#include "preprocessor/mepropx/state.h"
#include "runtime/fio/fio.h"

namespace preppx {

namespace {

// Reads card groups 1 to 7 into State, in deck order and in both passes. Each function begins
// where the one before stopped, so a branch that skips work must still read its cards. Nodes come
// first, because element cards are checked against the highest node number. Element cards fill the
// node slots and the kind of each number: 1 continuum, 2 beam, 3 truss, negative when inactive. At
// the end number_elements turns the card counts into number blocks, on which the later steps
// depend. Faulty input ends the run with a message.
std::string line(std::string_view text, int v, std::string_view tail = "") {
  std::string l = fio::liwrite(text, v);
  if (!tail.empty()) l = fio::liwrite(text, v, tail);
  return l.substr(1);
}

// Set numbers become table indices as m - 1, so this check has to come before the set's row is
// used.
void check_set(int m, std::string_view what) {
  if (m < 1 || m > MAX_SETS) input_error(100, prep::BANNER, {line(std::string(" ") + std::string(what) + " =", m, "IS OUTSIDE 1 TO 50")});
}

// The range is checked before the tables grow, so a wild number cannot enlarge them. The kind is
// set by continuum, beam and truss cards alike, so a number used by two card groups is refused as
// well.
void check_element_number(State& s, int e, std::string_view card) {
  if (e < 1 || e > s.element_bound())
    input_error(100, prep::BANNER, {" ERROR IN CARD " + std::string(card) + " ",
                                    line(" ELEMENT NUMBER", e, s.tunnel() ? "IS OUTSIDE 1 TO 999999" : "IS OUTSIDE 1 TO 99990")});
  ensure_element(s, e);
  if (s.ieltyp[static_cast<std::size_t>(e)] != 0)
    input_error(100, prep::BANNER, {" ERROR IN CARD " + std::string(card) + " ", line(" ELEMENT NUMBER", e, "IS GIVEN TWICE")});
}

// With zero_ok a 0 passes as an empty slot, such as the fourth corner of a triangle.
void check_node_number(const State& s, int n, std::string_view card, bool zero_ok) {
  if ((n == 0 && zero_ok) || (n >= 1 && n <= s.numnp)) return;
  input_error(100, prep::BANNER,
              {" ERROR IN CARD " + std::string(card) + " ", fio::liwrite(" NODE NUMBER", n, "IS OUTSIDE 1 TO", s.numnp).substr(1)});
}

// A negative element count would make the number blocks meaningless.
void refuse_negative(int n, std::string_view card, std::string_view what) {
  if (n < 0) input_error(100, prep::BANNER, {" ERROR IN CARD " + std::string(card) + " ", line(what, n, "IS NEGATIVE")});
}

}  // namespace

void read_control_cards(State& s) {
  fio::lread(U_DECK, s.ibatch);
  // The title gets its full 60 columns before the read with the A60 format.
  s.title.assign(60, ' ');
  fio::fread(U_DECK, "(A60)", s.title);
  fio::lread(U_DECK, s.nmage, s.nstep, s.nprnt, s.iquad, s.dsrnmax);
  fio::lread(U_DECK, s.maxcycl, s.nfdrift, s.niter, s.mnewrp, s.toler, s.r6);
  fio::lread(U_DECK, s.irange, s.ntemp);
  s.nrange = 0;
  // The range cards are read only when IRANGE is not 0; otherwise the range count stays 0.
  if (s.irange != 0) prep::RRANGE(s.nrange, s.ranges);
  // A count of 0 or less becomes one iteration, and a tolerance of 0 or less becomes 0.001.
  if (s.niter < 1) s.niter = 1;
  if (s.toler <= 0.0f) s.toler = 0.001f;
}

void read_nodes(State& s) {
  prep::WDEBUG(4.0f, 1);
  int count = 0;
  fio::lread(U_DECK, count);
  // Outside the tunnel products an IQUAD other than 0 or 1 is refused whatever the count. With
  // generated mid-side nodes the limit is a third of 99990, which leaves room for two generated
  // nodes per node given on a card.
  if (!s.tunnel() && (s.iquad != 0 && s.iquad != 1 ? true : count > (s.iquad == 1 ? 33330 : MAX_NODES))) {
    prep::WDEBUG(4.01f, 2);
    fio::lwrite(U_SOLVER, prep::BANNER_SHORT);
    if (s.iquad == 0 || s.iquad == 1) {
      fio::lwrite(U_SOLVER, s.iquad == 1 ? " MAX. NUMBER OF NODES IS LIMITED TO 33330" : " MAX. NUMBER OF NODES IS LIMITED TO 99990");
      prep::fail_input(2, 401);
    }
    // Only the banner was written: only that line goes to the front end.
    prep::fail_input(1, 401);
  }
  int highest = 0;
  for (int i = 0; i < count; ++i) {
    int n = 0, c[5] = {};
    float x = 0, y = 0;
    fio::lread(U_DECK, n, fio::arr(c, 5), x, y);
    if (n < 1 || n > s.node_bound())
      input_error(100, prep::BANNER,
                  {" ERROR IN CARD 4.2 ", line(" NODE NUMBER", n, s.tunnel() ? "IS OUTSIDE 1 TO 999999" : "IS OUTSIDE 1 TO 99990")});
    // Node cards may come in any order and with gaps, so the tables grow as numbers appear.
    ensure_node(s, n);
    int sum = 0;
    for (int k = 0; k < 5; ++k) {
      if (c[k] < -128 || c[k] > 127)
        input_error(100, prep::BANNER, {" ERROR IN CARD 4.2 ", line(" NODE CODE", c[k], "IS OUTSIDE -128 TO 127")});
      s.code[static_cast<std::size_t>(n)][static_cast<std::size_t>(k)] = static_cast<std::int8_t>(c[k]);
      sum += c[k];
    }
    s.x[static_cast<std::size_t>(n)] = x;
    s.y[static_cast<std::size_t>(n)] = y;
    // A code sum of 5, as five codes of 1 give, sets the flag to -1; any other sum sets it to 1.
    // This is done in pass 1 only, because renumber_nodes stores its own result in these flags and
    // pass 2 must keep it.
    if (!s.second) s.nodflg[static_cast<std::size_t>(n)] = sum == 5 ? -1 : 1;
    highest = std::max(highest, n);
  }
  // NUMNP is the highest number, not the number of cards: cards for nodes 1, 2 and 10 give 10, and
  // nodes 3 to 9 keep their default codes of 1.
  s.numnp = highest;
  ensure_node(s, s.ntot());
  // The flags left by renumber_nodes decide here: a node whose flag is still negative gets five
  // codes of 1, whatever its card said.
  if (s.second)
    for (int n = 1; n <= s.numnp; ++n)
      if (s.nodflg[static_cast<std::size_t>(n)] < 0) s.code[static_cast<std::size_t>(n)].fill(1);
}

void read_continuum(State& s) {
  s.nthin = 0;
  s.nctype = s.nsptc = s.iedof = s.nkotype = 0;
  s.ywater = 0.0f;
  s.nmat = 0;
  s.cont_order.clear();
  s.tractions.clear();
  fio::lread(U_DECK, s.ncont_card);
  refuse_negative(s.ncont_card, "5.1", " NCONT =");
  // For now this is the number of cards; number_elements replaces it with the size of the
  // continuum block, gaps included.
  s.ncont = s.ncont_card;
  if (s.ncont_card == 0) return;
  prep::WDEBUG(5.0f, 1);
  if (s.product != 7 && s.product != 8 && s.ncont_card > MAX_ELEMENTS) {
    prep::WDEBUG(5.01f, 2);
    input_error(100, prep::BANNER, {" Max. total number of elements is limited to 99990 "});
  }
  fio::lread(U_DECK, s.nctype, s.nsptc, s.iedof);
  fio::lread(U_DECK, s.nkotype, s.ywater);
  MATDATA(s, 0, s.cmat);
  prep::WDEBUG(5.02f, 2);
  for (int i = 0; i < s.ncont_card; ++i) {
    int nel = 0;
    std::array<std::int32_t, 9> w{};
    float thic = 0, den = 0;
    fio::lread(U_DECK, nel, fio::arr(w.data(), 9), thic, den);
    // The sign of the number on the card tells active from inactive; the element's place in the
    // tables is the absolute value.
    const int e = std::abs(nel);
    // With mid-side node generation the card's mid-side numbers are dropped
    // in both passes; pass 1 generates them, pass 2 reads them back.
    if (s.iquad == 1) std::fill(w.begin() + 4, w.begin() + 8, 0);
    check_element_number(s, e, "5.4");
    // The first three corners are required, while the fourth corner and the mid-side places may be
    // 0.
    for (int k = 0; k < 3; ++k) check_node_number(s, w[static_cast<std::size_t>(k)], "5.4", false);
    for (int k = 3; k < 8; ++k) check_node_number(s, w[static_cast<std::size_t>(k)], "5.4", true);
    // A triangle (no fourth corner) has its mid-side nodes in places 5 to 7.
    if (w[3] == 0 && w[7] != 0)
      input_error(100, prep::BANNER, {" ERROR IN CARD 5.4 ", line(" TRIANGLE", e, "HAS A NODE IN PLACE 8")});
    check_set(w[8], "MATC");
    s.ielnod[static_cast<std::size_t>(e)] = w;
    s.thden[static_cast<std::size_t>(e)] = {thic, den};
    s.ieltyp[static_cast<std::size_t>(e)] = static_cast<std::int16_t>(nel > 0 ? 1 : -1);
    // Deck order is kept for the traction rows given per set, which are expanded in this order.
    s.cont_order.push_back(e);
    // Elements with a negative DEN get no generated nodes; pass 2 looks at them as possible thin
    // elements instead.
    if (!s.second && s.iquad == 1 && den >= 0.0f) {
      const int search = i == 0 ? 0 : 1;
      if (w[3] != 0) QQUAD(s, e, search);
      else QTRIANGLE(s, e, search);
    }
    // Needs the node coordinates and the element's stored slots and DEN, so it comes after the row
    // is filled.
    if (s.second && den < 0.0f) thin_element(s, e);
  }
  prep::WDEBUG(5.03f, 2);
  int numest = 0, per_set = 0;
  fio::lread(U_DECK, numest, per_set);
  s.numest = numest;
  if (numest < 1) {
    s.numest = 0;
    return;
  }
  // NUMEST counts both sorts of row: 10 with 4 rows per set leaves 6 rows per element.
  const int n_el = numest - per_set;
  if (!s.second) {
    std::array<float, 7> r{};
    // Pass 1 has no use for the rows but must read past them, or the beam cards would be read from
    // the wrong place.
    for (int i = 0; i < std::max(per_set, 0) + std::max(n_el, 0); ++i) fio::lread(U_DECK, fio::arr(r.data(), 7));
    return;
  }
  // Expansion: at most 3000 rows are stored; the count goes on for the message.
  long long count = 0;
  auto add = [&](float e, const std::array<float, 7>& r) {
    ++count;
    if (count > MAX_TRACTIONS) return;
    Traction t;
    t.w[0] = e;
    for (int k = 1; k < 7; ++k) t.w[static_cast<std::size_t>(k)] = r[static_cast<std::size_t>(k)];
    s.tractions.push_back(t);
  };
  // Gives the row to each continuum element of set m, in the order of the element cards.
  auto mest = [&](int m, const std::array<float, 7>& r) {
    for (int e : s.cont_order)
      if (s.ielnod[static_cast<std::size_t>(e)][8] == m) add(static_cast<float>(e), r);
  };
  int prev = 0;
  for (int i = 0; i < per_set; ++i) {
    std::array<float, 7> r{};
    fio::lread(U_DECK, fio::arr(r.data(), 7));
    const int k = static_cast<int>(r[0]);
    // A negative number closes a range that starts after the previous row's set: rows 2 and -5
    // give the second row's values to sets 3, 4 and 5. The first row has no predecessor, so its
    // sign is ignored.
    if (i > 0 && k < 0)
      for (int m = prev + 1; m <= -k; ++m) mest(m, r);
    else
      mest(std::abs(k), r);
    prev = std::abs(k);
  }
  prev = 0;
  for (int i = 0; i < n_el; ++i) {
    std::array<float, 7> r{};
    fio::lread(U_DECK, fio::arr(r.data(), 7));
    const int e = static_cast<int>(r[0]);
    // The same rule for element numbers: rows 10 and -13 give the second row's values to elements
    // 11, 12 and 13.
    if (i == 0) add(std::fabs(r[0]), r);
    else if (e < 0)
      for (int k = prev + 1; k <= -e; ++k) add(static_cast<float>(k), r);
    else
      add(static_cast<float>(e), r);
    prev = std::abs(e);
  }
  // Beyond the limit the stored list is incomplete, so the run ends here, before the rows are
  // checked and sorted. The count is capped to fit the integer that is printed.
  if (count > MAX_TRACTIONS) {
    fio::lwrite(U_SOLVER, prep::BANNER);
    fio::lwrite(U_SOLVER, " ERROR IN CARD GROUP 5.5 ");
    records::write_i5(U_SOLVER, "(' NUMEST = ',I5,' is above 3000 ')", static_cast<int>(std::min<long long>(count, 2147483647)));
    prep::fail_input(3, 501);
  }
  // From here on NUMEST is the number of expanded rows, not the number of cards.
  s.numest = static_cast<int>(count);
  // Each row names a continuum element and one of its four sides; the solver
  // applies at most four rows per element.
  std::vector<int> per_element;
  for (const Traction& t : s.tractions) {
    const int e = static_cast<int>(t.w[0]), side = static_cast<int>(t.w[1]);
    // Inactive continuum elements are accepted. The numbering has not run yet, so a gap still has
    // kind 0, and a range that crosses it is refused.
    const bool cont = e >= 1 && e < static_cast<int>(s.ieltyp.size()) && std::abs(s.ieltyp[static_cast<std::size_t>(e)]) == 1;
    if (!cont)
      input_error(100, prep::BANNER, {" ERROR IN CARD GROUP 5.5 ", line(" ELEMENT", e, "IS NO CONTINUUM ELEMENT")});
    if (side < 1 || side > 4)
      input_error(100, prep::BANNER, {" ERROR IN CARD GROUP 5.5 ", line(" SIDE KP =", side, "IS OUTSIDE 1 TO 4")});
    if (per_element.size() <= static_cast<std::size_t>(e)) per_element.resize(static_cast<std::size_t>(e) + 1, 0);
    if (++per_element[static_cast<std::size_t>(e)] > 4)
      input_error(100, prep::BANNER, {" ERROR IN CARD GROUP 5.5 ", line(" ELEMENT", e, "HAS MORE THAN 4 TRACTION ROWS")});
  }
  // Stable sort by element number: rows of one element keep their order.
  std::stable_sort(s.tractions.begin(), s.tractions.end(),
                   [](const Traction& a, const Traction& b) { return static_cast<int>(a.w[0]) < static_cast<int>(b.w[0]); });
  // Stores the place, counted from 1, of each element's first row in the sorted list: rows for
  // elements 4, 4 and 7 give 1 for element 4 and 3 for element 7. An element without rows keeps 0.
  for (std::size_t g = 0; g < s.tractions.size(); ++g) {
    const int e = static_cast<int>(s.tractions[g].w[0]);
    if (g == 0 || e != static_cast<int>(s.tractions[g - 1].w[0]))
      s.first_traction[static_cast<std::size_t>(e)] = static_cast<float>(g + 1);
  }
  fio::open(U_SIDE, "ELSUR.DAT", fio::Status::Unknown);
  fio::fwrite(U_SIDE, "('   Element Surface Traction   ',/,'   NEL KP KH KD     a0           a1           a2          ')");
  for (const Traction& t : s.tractions) {
    const int iw[4] = {static_cast<int>(t.w[0]), static_cast<int>(t.w[1]), static_cast<int>(t.w[2]), static_cast<int>(t.w[3])};
    // The narrow record holds six columns for the element and two for each code. If one value does
    // not fit, the row is written with 11 columns each, enough for any 32-bit integer.
    const bool fit = iw[0] >= -99999 && iw[0] <= 999999 && std::all_of(iw + 1, iw + 4, [](int v) { return v >= -9 && v <= 99; });
    fio::fwrite(U_SIDE, fit ? "(I6,3(1X,I2),1X,3(1X,E12.5))" : "(I11,3(1X,I11),1X,3(1X,E12.5))", iw[0], iw[1], iw[2], iw[3],
                t.w[4], t.w[5], t.w[6]);
  }
  fio::close(U_SIDE);
}

void read_beams_trusses(State& s) {
  prep::WDEBUG(6.0f, 1);
  s.nbtype = s.nsptb = s.nblt = s.nbmat = s.nsec = s.station = 0;
  s.npt = 2;
  s.sec = Sections{};
  fio::lread(U_DECK, s.nbeam_card);
  refuse_negative(s.nbeam_card, "6.1", " NBEAM =");
  const bool tunnel = s.product == 7 || s.product == 8;
  if (s.nbeam_card != 0) {
    prep::WDEBUG(6.01f, 2);
    // The limit is tested on the card counts before the cards are read; number_elements tests it
    // again with the gaps included.
    if (!tunnel && s.ncont_card + s.nbeam_card > MAX_ELEMENTS) {
      prep::WDEBUG(6.02f, 2);
      input_error(100, prep::BANNER_SHORT, {" Max. total number of elements is limited to 99990 "});
    }
    fio::lread(U_DECK, s.nbtype, s.nsptb, s.nblt);
    prep::BPOINT(s.nsptb, s.npt, s.station);
    prep::WDEBUG(6.03f, 2);
    // NBLT selects the reader for the material and section cards that follow. An unlisted value
    // reads none.
    switch (s.nblt) {
      case 0:
        prep::WDEBUG(6.04f, 2);
        prep::BMAT1(s.nbtype, s.nmage, s.nbmat, s.bmat1, s.bmat2);
        BSEC1(s);
        break;
      case 1:
        prep::WDEBUG(6.05f, 2);
        // A negative result counts as no materials.
        s.nbmat = std::max(MATDATA(s, 1, s.bmat1), 0);
        s.bmat2 = s.bmat1;
        BSEC2(s);
        break;
      case 2:
        prep::WDEBUG(6.06f, 2);
        BSEC3(s);
        break;
      case 3:
        prep::WDEBUG(6.07f, 2);
        prep::BMAT4(s.nbtype, s.nmage, s.nbmat, s.bmat1, s.bmat2, s.nsec);
        BSEC4(s);
        break;
      default:
        break;
    }
    // NBLT is changed only after the switch has used the card's value: NBTYPE 0 makes it 3, and
    // with any other NBTYPE a 3 becomes 0.
    if (s.nbtype == 0) s.nblt = 3;
    else if (s.nblt == 3) s.nblt = 0;
    prep::WDEBUG(6.08f, 2);
    for (int i = 0; i < s.nbeam_card; ++i) {
      int nel = 0, i1 = 0, j1 = 0, msec = 0, nodek = 0;
      fio::lread(U_DECK, nel, i1, j1, msec, nodek);
      const int e = std::abs(nel);
      check_element_number(s, e, "6.5");
      check_node_number(s, i1, "6.5", false);
      check_node_number(s, j1, "6.5", false);
      check_set(msec, "MSEC");
      // The index relies on check_set just above, which keeps MSEC within the table.
      if (s.sec.unlined[static_cast<std::size_t>(msec - 1)])
        input_error(100, prep::BANNER,
                    {" ERROR IN CARD 6.5 ",
                     fio::iwrite("(' BEAM ',I6,' USES SECTION ',I2,' OF NSTYPE 1 (NO LINING)')", e, msec)});
      // A beam keeps its section number in the third slot, where write_index looks for it, and not
      // in the ninth like the set of a continuum element.
      s.ielnod[static_cast<std::size_t>(e)] = {i1, j1, msec, nodek, 0, 0, 0, 0, 0};
      s.ieltyp[static_cast<std::size_t>(e)] = static_cast<std::int16_t>(nel > 0 ? 2 : -2);
    }
  }
  s.ntnt = 0;
  fio::lread(U_DECK, s.ntruss_card);
  refuse_negative(s.ntruss_card, "7.1", " NTRUSS =");
  // Without trusses the group ends with its count card, so nothing more may be read.
  if (s.ntruss_card == 0) return;
  prep::WDEBUG(7.0f, 1);
  if (!tunnel && s.ncont_card + s.nbeam_card + s.ntruss_card > MAX_ELEMENTS) {
    prep::WDEBUG(7.01f, 2);
    input_error(100, prep::BANNER_SHORT, {" Max. total number of elements is limited to 99990 "});
  }
  int ntrst = 0;
  fio::lread(U_DECK, ntrst);
  fio::lread(U_DECK, s.ntnt);
  prep::WDEBUG(7.02f, 2);
  for (int i = 0; i < s.ntnt; ++i) {
    int m = 0;
    float me = 0, ms = 0;
    fio::lread(U_DECK, m, me, ms);
    check_set(m, "MATNO");
    auto& row = s.tmat[static_cast<std::size_t>(m - 1)];
    // ME and MS come first on the cards but are stored in places 9 and 10, between the values of
    // the cards that follow: 0 to 3, 4 to 8 and 11 to 16.
    row[9] = me;
    row[10] = ms;
    fio::lread(U_DECK, fio::arr(row.data(), 4));
    // The checker writes card 7.4.3 whenever NMAGE is not 0 and card 7.4.4
    // whenever MS is not 0: read them by the same rule.
    if (s.nmage != 0) fio::lread(U_DECK, fio::arr(row.data() + 4, 5));
    if (ms != 0.0f) fio::lread(U_DECK, fio::arr(row.data() + 11, 6));
  }
  prep::WDEBUG(7.03f, 2);
  for (int i = 0; i < s.ntruss_card; ++i) {
    int nel = 0, i1 = 0, j1 = 0, matt = 0, nodek = 0, npi = 0, npj = 0;
    fio::lread(U_DECK, nel, i1, j1, matt, nodek, npi, npj);
    const int e = std::abs(nel);
    check_element_number(s, e, "7.5");
    check_node_number(s, i1, "7.5", false);
    check_node_number(s, j1, "7.5", false);
    check_set(matt, "MATT");
    // The fifth and sixth slots hold the parent elements of the two ends, 0 for none;
    // number_elements checks them once the continuum block is known.
    s.ielnod[static_cast<std::size_t>(e)] = {i1, j1, matt, nodek, npi, npj, 0, 0, 0};
    s.ieltyp[static_cast<std::size_t>(e)] = static_cast<std::int16_t>(nel > 0 ? 3 : -3);
    // One parent is enough to set the flag that renumber_nodes passes on.
    if (npi >= 1 || npj >= 1) s.iembed = 1;
  }
}

void number_elements(State& s) {
  prep::WDEBUG(7.04f, 2);
  const int top = static_cast<int>(s.ieltyp.size()) - 1;
  int cmax = 0, bmin = 0, bmax = 0, tmin = 0, tmax = 0;
  // Finds the highest continuum number and the lowest and highest beam and truss numbers; inactive
  // elements count too.
  for (int e = 1; e <= top; ++e) {
    const int k = std::abs(s.ieltyp[static_cast<std::size_t>(e)]);
    if (k == 1) cmax = e;
    if (k == 2) { if (bmin == 0) bmin = e; bmax = e; }
    if (k == 3) { if (tmin == 0) tmin = e; tmax = e; }
  }
  const int c = s.ncont_card, b = s.nbeam_card, t = s.ntruss_card;
  // Each block reaches up to the start of the next kind, so gaps belong to the block before them.
  // Continuum cards 1 to 100, beams 111 to 120 and trusses 121 to 130 give NCONT 110, NBEAM 121 -
  // 111 = 10 and NTRUSS 10.
  const int nc = c == 0 ? 0 : b != 0 ? bmin - 1 : t == 0 ? cmax : tmin - 1;
  const int nb = b == 0 ? 0 : c != 0 ? (t == 0 ? bmax + 1 : tmin) - bmin : t == 0 ? bmax : tmin - 1;
  const int nt = t <= 0 ? 0 : (c != 0 || b != 0) ? tmax - tmin + 1 : tmax;
  // The kinds must lie in their blocks: continuum 1..nc, beams after them,
  // trusses last. Overlapping blocks would give elements the wrong kind.
  for (int e = 1; e <= top; ++e) {
    const int k = std::abs(s.ieltyp[static_cast<std::size_t>(e)]);
    if (k == 0) continue;
    // In that example element 105 would have to be continuum and element 115 a beam; a number
    // beyond the last block fits no kind.
    const int want = e <= nc ? 1 : e <= nc + nb ? 2 : e <= nc + nb + nt ? 3 : 0;
    if (k != want)
      input_error(100, prep::BANNER, {" ERROR IN THE ELEMENT NUMBERING ",
                                      fio::iwrite("(' ELEMENT',I7,' LIES OUTSIDE THE BLOCK OF ITS KIND')", e)});
  }
  s.ncont = nc;
  s.nbeam = nb;
  s.ntruss = nt;
  ensure_element(s, s.numel());
  for (int e = 1; e <= s.numel(); ++e) {
    auto& k = s.ieltyp[static_cast<std::size_t>(e)];
    // A gap becomes an inactive element of its block, so the outputs print it as -NEL with zeros.
    if (k == 0) k = static_cast<std::int16_t>(e <= nc ? -1 : e <= nc + nb ? -2 : -3);
  }
  prep::WDEBUG(8.0f, 1);
  // Written only now because the file has a row for each number of the continuum block, whose size
  // has just been set.
  if (!s.second && s.iquad == 1 && s.nmid >= 1) write_midnode_file(s);
  prep::WDEBUG(8.03f, 2);
  // Gaps count against the limit here, so a deck with few cards but high numbers can still be
  // refused.
  if (static_cast<long long>(nc) + nb + nt > MAX_ELEMENTS) {
    prep::WDEBUG(8.04f, 2);
    input_error(100, prep::BANNER, {" MAX. TOTAL NUMBER OF ELEMENTS IS LIMITED TO 99990 "});
  }
  // Embedded-truss parents must be continuum elements.
  for (int e = nc + nb + 1; e <= s.numel(); ++e) {
    // Parents of inactive trusses are not checked.
    if (s.ieltyp[static_cast<std::size_t>(e)] < 1) continue;
    for (int k = 4; k <= 5; ++k) {
      const int p = s.ielnod[static_cast<std::size_t>(e)][static_cast<std::size_t>(k)];
      // 0 means the end has no parent; any other number must lie in the continuum block, 1 to
      // NCONT.
      if (p != 0 && (p < 1 || p > nc))
        input_error(100, prep::BANNER, {" ERROR IN CARD 7.5 ", line(" PARENT ELEMENT", p, "IS NOT A CONTINUUM ELEMENT")});
    }
  }
}

}  // namespace preppx
