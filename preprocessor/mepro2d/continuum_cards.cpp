// Card group 5: continuum elements with their material sets, element sides,
// initial values and surface tractions; the joint thickness set-up and the
// node move of the second pass.
#include <algorithm>
#include <cmath>
#include <string>

#include "common/numerics/plane_vector.h"
#include "preprocessor/common/debug_trace.h"
#include "preprocessor/common/material_sets.h"
#include "preprocessor/common/plane_vector.h"
#include "preprocessor/mepro2d/mepro.h"
#include "preprocessor/mepro2d/units.h"
#include "runtime/fio/fio.h"

namespace prep2d {

namespace {

// Local corners A B C D and the mid-side words of A-B, B-C, C-D, D-A of a
// joint whose first face starts at corner KS (record words).
constexpr int kJointOrder[4][8] = {
    {1, 2, 3, 4, 5, 6, 7, 8}, {2, 3, 4, 1, 6, 7, 8, 5}, {3, 4, 1, 2, 7, 8, 5, 6}, {4, 1, 2, 3, 8, 5, 6, 7}};

// Turns the element's node words so that A-B is the face which stays and C-D the face which moves.
// For KS = 2 the corners A, B, C, D are words 2, 3, 4 and 1. Each node to be moved gets a partner
// that it is scaled towards: D goes with A, C with B.
void joint_setup(Pass& p, int e) {
  WorkArrays& w = p.w;
  const int ks = ielrec(e, 10);
  check_range(ks, 1, 4, "5.4", "JOINT KS");
  std::array<int, 8> n{};
  for (int k = 0; k < 8; ++k) n[static_cast<std::size_t>(k)] = ielrec(e, kJointOrder[ks - 1][k]);
  const int a = n[0], b = n[1], c = n[2], dd = n[3], mbc = n[5], mcd = n[6], mda = n[7], mab = n[4];
  for (int v : n) check_range(v, 1, p.numnp, "5.4", "JOINT NODE", true);
  auto& part = w.partner;
  part[static_cast<std::size_t>(dd)] = a;
  part[static_cast<std::size_t>(c)] = b;
  // The mid-side nodes of B-C and D-A take the corner on the fixed face as partner. With the same
  // ratio as C and D they remain midway: a point at half the distance from B is still at half the
  // distance after the scaling.
  if (mbc != 0) part[static_cast<std::size_t>(mbc)] = b;
  if (mcd != 0) part[static_cast<std::size_t>(mcd)] = mab;
  if (mda != 0) part[static_cast<std::size_t>(mda)] = a;
  COMTHIC(p, n, setbook().setthk[static_cast<std::size_t>(ielrec(e, 9))]);
}

}  // namespace

// Finds the ratio of the wanted thickness to the present distance h between the faces and stores
// it for the nodes of the moving side. With thick = 0.1 and h = 0.5 the ratio is 0.2. The nodes
// themselves are moved later by move_joint_nodes.
void COMTHIC(Pass& p, const std::array<int, 8>& abcd, float thick) {
  WorkArrays& w = p.w;
  const auto s = [&](int k) { return static_cast<std::size_t>(abcd[static_cast<std::size_t>(k)]); };
  double r = 0;
  double h = 0;
  if (p.ioptdb != 0) {
    double t[3], u[3];
    numerics::DSVECTOR(t, w.xd[s(0)], w.yd[s(0)], w.xd[s(1)], w.yd[s(1)]);
    // The distance is measured from A to the middle of C-D, so faces that are not parallel give
    // one mean value for the whole joint.
    const double px = (w.xd[s(2)] + w.xd[s(3)]) * 0.5, py = (w.yd[s(2)] + w.yd[s(3)]) * 0.5;
    numerics::DSVECTOR(u, w.xd[s(0)], w.yd[s(0)], px, py);
    // The normal is the A-B direction turned by a quarter. Its sense depends on the corner order,
    // hence the absolute value below.
    const double nrm[2] = {-t[1], t[0]};
    numerics::DSDOT(u, nrm, u[2], h);
    h = std::fabs(h);
    if (h != 0.0) r = static_cast<double>(thick) / h;
  } else {
    // The same steps in single precision on the single precision coordinates; the float constants
    // keep the arithmetic from being widened to double.
    float t[3], u[3];
    prep::SVECTOR(t, w.x[s(0)], w.y[s(0)], w.x[s(1)], w.y[s(1)]);
    const float px = (w.x[s(2)] + w.x[s(3)]) * 0.5f, py = (w.y[s(2)] + w.y[s(3)]) * 0.5f;
    prep::SVECTOR(u, w.x[s(0)], w.y[s(0)], px, py);
    const float nrm[2] = {-t[1], t[0]};
    float hs = 0;
    prep::SDOT(u, nrm, u[2], hs);
    hs = std::fabs(hs);
    h = hs;
    if (hs != 0.0f) r = thick / hs;
  }
  // Faces that meet give no ratio: the joint cannot be brought to its thickness.
  if (h == 0.0) {
    const std::string l = fio::iwrite("(' JOINT FACES ',I0,'-',I0,' AND ',I0,'-',I0,' ARE 0 APART ')", abcd[0],
                                      abcd[1], abcd[3], abcd[2]);
    input_error(100, {" ERROR IN CARD GROUP 5.4 ", l});
  }
  const float rf = static_cast<float>(r);
  // These are C, D and the mid-side nodes of B-C, C-D and D-A. Places 0, 1 and 4 belong to the
  // fixed face A-B and get no ratio.
  for (int k : {2, 3, 5, 6, 7}) {
    const int node = abcd[static_cast<std::size_t>(k)];
    if (node == 0) continue;
    float& slot = w.ratio[static_cast<std::size_t>(node)];
    // A ratio of 0 means not set. A node shared by two joints keeps the ratio of the joint that
    // came first.
    if (slot == 0.0f) slot = rf;
  }
}

// Each node with a partner is placed at partner + ratio * (node - partner): a node at 2.5 with its
// partner at 2.0 and a ratio of 0.2 goes to 2.1. The ratios are not cleared, so a second call
// would scale the distances again. Nodes go by ascending number, so a partner with a lower number
// has already had its own move.
void move_joint_nodes(Pass& p) {
  WorkArrays& w = p.w;
  for (int n = 1; n <= p.numnp; ++n) {
    const auto sn = static_cast<std::size_t>(n);
    const int q = w.partner[sn];
    if (q == 0) continue;
    const auto sq = static_cast<std::size_t>(q);
    if (p.ioptdb != 0) {
      const double r = w.ratio[sn];
      w.xd[sn] = (w.xd[sn] - w.xd[sq]) * r + w.xd[sq];
      w.yd[sn] = (w.yd[sn] - w.yd[sq]) * r + w.yd[sq];
      // The single precision coordinates follow the double ones, so that code reading either pair
      // sees the moved node.
      w.x[sn] = static_cast<float>(w.xd[sn]);
      w.y[sn] = static_cast<float>(w.yd[sn]);
    } else {
      w.x[sn] = (w.x[sn] - w.x[sq]) * w.ratio[sn] + w.x[sq];
      w.y[sn] = (w.y[sn] - w.y[sq]) * w.ratio[sn] + w.y[sq];
    }
  }
}

// Lists the elements by material set, the set number being the index and the elements staying in
// card order. The result reaches only to the highest set in use, so callers must check the index,
// as MEST does.
std::vector<std::vector<int>> sets_of_elements(const Pass& p) {
  std::vector<std::vector<int>> by_set;
  for (std::size_t i = 1; i < p.w.nelord.size(); ++i) {
    const int e = p.w.nelord[i];
    if (e == 0) continue;
    const int m = ielrec(e, 9);
    if (m < 0) continue;
    if (by_set.size() <= static_cast<std::size_t>(m)) by_set.resize(static_cast<std::size_t>(m) + 1);
    by_set[static_cast<std::size_t>(m)].push_back(e);
  }
  return by_set;
}

void MEST(Pass& p, const std::vector<std::vector<int>>& by_set, int m, const std::array<float, 7>& rec) {
  Deck& d = p.d;
  if (m < 0 || static_cast<std::size_t>(m) >= by_set.size()) return;
  for (const int e : by_set[static_cast<std::size_t>(m)]) {
    // Counted even when the list is full, so that read_tractions can compare the true number with
    // the limit and report it.
    ++dimens().numest;
    if (static_cast<int>(d.tractions.size()) < MAX_TRACTIONS)
      d.tractions.push_back({static_cast<float>(e), rec[1], rec[2], rec[3], rec[4], rec[5], rec[6], 0.0f});
  }
}

namespace {

void add_traction(Pass& p, int e, const std::array<float, 7>& rec) {
  ++dimens().numest;
  if (static_cast<int>(p.d.tractions.size()) < MAX_TRACTIONS)
    p.d.tractions.push_back({static_cast<float>(e), rec[1], rec[2], rec[3], rec[4], rec[5], rec[6], 0.0f});
}

void read_tractions(Pass& p) {
  Deck& d = p.d;
  prep::WDEBUG(9.0f, 1);
  int numest = 0, nsmat = 0;
  fio::lread(U_DECK, numest, nsmat);
  std::vector<std::array<float, 7>> recs(static_cast<std::size_t>(std::max(numest, 0)));
  for (auto& r : recs) fio::lread(U_DECK, r);
  // The first pass stops here, but only after reading the records, because the deck must stand at
  // the next card group in both passes.
  if (!p.second()) return;
  dimens().numest = 0;
  d.tractions.clear();
  // The first nm records name material sets, the remaining ones elements. The two groups have
  // separate loops and separate range starts.
  const int nm = std::clamp(nsmat, 0, numest);
  // The elements of every set, found once for all the set records.
  const auto by_set = nm > 0 ? sets_of_elements(p) : std::vector<std::vector<int>>{};
  const int last_set = static_cast<int>(by_set.size()) - 1;  // sets above it have no elements
  int prev = 0;
  for (int i = 0; i < nm; ++i) {
    const auto& r = recs[static_cast<std::size_t>(i)];
    const int k = static_cast<int>(r[0]);
    // The first record has no predecessor from which a range could start, so its sign is ignored.
    if (i == 0) {
      prev = std::abs(k);
      MEST(p, by_set, prev, r);
    } else if (k >= 0) {
      MEST(p, by_set, k, r);
      prev = k;
    } else {
      // A negative number closes a range from the record before: 3 followed by -6 applies this
      // record to sets 4, 5 and 6, while set 3 keeps the values of its own record.
      for (int m = prev + 1, to = std::min(-k, last_set); m <= to; ++m) MEST(p, by_set, m, r);
      prev = -k;
    }
  }
  prev = 0;
  for (int i = nm; i < numest; ++i) {
    const auto& r = recs[static_cast<std::size_t>(i)];
    const int n = static_cast<int>(r[0]);
    if (i == nm) {
      prev = std::abs(n);
      add_traction(p, prev, r);
    } else if (n >= 0) {
      add_traction(p, n, r);
      prev = n;
    } else {
      // Same rule for element numbers: 10 followed by -13 gives elements 11, 12 and 13 the values
      // of this record.
      for (int e = prev + 1; e <= -n; ++e) add_traction(p, e, r);
      prev = -n;
    }
  }
  if (dimens().numest > MAX_TRACTIONS) {
    const std::string l = fio::iwrite("(' NUMEST = ',I5,' is above 3000 ')", dimens().numest);
    input_error(501, {" ERROR IN CARD GROUP 5.7 ", l});
  }
  for (const auto& t : d.tractions) check_range(static_cast<int>(t[0]), 1, MAX_ELEMENTS, "5.7", "ELEMENT NUMBER");
  // Stable, so several tractions on one element keep the order in which they were added, those
  // from set records first.
  std::stable_sort(d.tractions.begin(), d.tractions.end(),
                   [](const auto& a, const auto& b) { return a[0] < b[0]; });
  // Walking backwards leaves the first traction of an element as the final entry. If places 4 and
  // 5 of the list both belong to element 7, its entry ends as 5, which is place 4 counted from 1.
  // This replaces the value taken from the element card.
  for (std::size_t i = d.tractions.size(); i-- > 0;) {
    const int e = static_cast<int>(d.tractions[i][0]);
    ensure_elements(p.w, e);
    p.w.tbjwl[static_cast<std::size_t>(e)] = static_cast<float>(i + 1);
  }
  if (numest >= 1) {
    fio::open(U_ELSUR, "ELSUR.DAT", fio::Status::Unknown);
    fio::fwrite(U_ELSUR, "('   Element Surface Traction   ',/,'   NEL KP KH KD     a0           a1           a2          ')");
    for (const auto& t : d.tractions)
      fio::fwrite(U_ELSUR, "(I6,3(1X,I2),1X,3(1X,E12.5))", static_cast<int>(t[0]), static_cast<int>(t[1]),
                  static_cast<int>(t[2]), static_cast<int>(t[3]), t[4], t[5], t[6]);
    fio::close(U_ELSUR);
  }
}

}  // namespace

// Runs in both passes over the same cards. The first pass builds the mid-side nodes and remembers
// the element cards; the second restores them and sets up the joints. With no continuum elements
// the rest of the group is not read at all.
void read_continuum_cards(Pass& p) {
  Deck& d = p.d;
  WorkArrays& w = p.w;
  Dimens& dim = dimens();
  d.sides.clear();
  d.njoint = 0;
  d.ntnc = 0;
  d.nonsym = 0;
  d.nmatd = 0;
  d.opt52 = {1, 0, 0};
  setbook().copies.clear();
  fio::lread(U_DECK, p.ncont);
  if (p.ncont == 0) return;
  if (p.ncont >= 99'991) input_error(100, {" MAX. CONTINUUM ELEMENTS ARE LIMITED TO 99990"});

  fio::lread(U_DECK, d.opt52);
  d.ntnc = prep::open_strength_file(p.second());
  for (int i = 0; i < d.ntnc; ++i) PROPTB(d.nlnr, d.nonsym, d.patm, 1, dim.isand, d.nmatd);
  auto& book = setbook();
  // Each pair is target set, then source set. Copying after the loop means that the thickness is
  // taken once the whole group of sets has been read.
  for (const auto& c : book.copies)
    book.setthk[static_cast<std::size_t>(c[0])] = book.setthk[static_cast<std::size_t>(c[1])];

  prep::WDEBUG(5.0f, 1);
  const int cards = p.ncont;
  // Maps the card position, counted from 1, to the element number. The initial values further down
  // come in card order and need it.
  w.nelord.assign(static_cast<std::size_t>(cards) + 1, 0);
  int first = 0;
  int ensured = -1;  // the tables hold element numbers up to this one
  // The second pass takes the cards the first one read.
  const bool again = p.second() && w.element_records >= 0 && static_cast<int>(w.element_cards.size()) == cards;
  const long first_record = fio::record_number(U_DECK);
  // The remembered cards replace the reading, so the deck has to be moved past as many records as
  // the first pass used for them.
  if (again) skip_deck_records(w.element_records);
  else w.element_cards.clear();
  for (int i = 1; i <= cards; ++i) {
    int n = 0;
    std::int32_t words[13];
    float tb = 0;
    if (again) {
      const WorkArrays::ElementCard& c = w.element_cards[static_cast<std::size_t>(i - 1)];
      n = c.n;
      std::copy_n(c.words.begin(), 13, words);
      tb = c.tb;
    } else {
      fio::lread(U_DECK, n, fio::arr(words, 13), tb);
      WorkArrays::ElementCard c{n, {}, tb};
      std::copy_n(words, 13, c.words.begin());
      w.element_cards.push_back(c);
    }
    const int e = std::abs(n);
    check_range(e, 1, MAX_ELEMENTS, "5.4", "ELEMENT NUMBER");
    if (e > ensured) {
      ensure_elements(w, e);
      ensured = e;
    }
    // This test needs marks of 0 at the start of each pass; marks left from the first pass would
    // make the same cards look like duplicates.
    if (w.elmark[static_cast<std::size_t>(e)] != 0) {
      const std::string l = fio::iwrite("(' ELEMENT NUMBER ',I0,' IS GIVEN TWICE ')", e);
      input_error(100, {" ERROR IN CARD GROUP 5.4 ", l});
    }
    // The solver's material table has NMATD columns.
    check_range(words[8], 1, std::max(d.nmatd, d.ntnc), "5.4", "MATERIAL SET");
    // With mid-side node generation the deck's M5 to M8 are discarded.
    for (int k = 0; k < (dim.iquad == 1 ? 4 : 8); ++k) check_range(words[k], 1, p.numnp, "5.4", "NODE NUMBER", true);
    std::copy_n(words, 13, &ielrec(e, 1));
    w.tbjwl[static_cast<std::size_t>(e)] = tb;
    w.elmark[static_cast<std::size_t>(e)] = n >= 1 ? 1 : -1;
    w.nelord[static_cast<std::size_t>(i)] = e;
    // Words 12 and 13 are set to 2 whatever the card gave.
    ielrec(e, 12) = 2;
    ielrec(e, 13) = 2;
    d.cmax = std::max(d.cmax, e);
    if (dim.iquad == 1) {
      if (w.midel.size() < static_cast<std::size_t>(e) + 1) w.midel.resize(static_cast<std::size_t>(e) + 1, {0, 0, 0, 0});
      if (!p.second()) {
        for (int k = 5; k <= 8; ++k) ielrec(e, k) = 0;
        // Only elements with word 10 below 1 get generated mid-side nodes; joints keep zeros
        // there. A zero fourth node marks a triangle.
        if (ielrec(e, 10) < 1) {
          if (ielrec(e, 4) != 0)
            QQUAD(p, e, first);
          else
            QTRIANGLE(p, e, first);
          first = 1;
        }
        // Saved for the second pass, which copies the words back from midel instead of generating
        // the nodes a second time.
        std::copy_n(&ielrec(e, 5), 4, w.midel[static_cast<std::size_t>(e)].begin());
      } else {
        std::copy_n(w.midel[static_cast<std::size_t>(e)].begin(), 4, &ielrec(e, 5));
      }
    }
    // A joint needs a positive thickness for its set; without one its nodes stay where the deck
    // puts them.
    if (p.second() && ielrec(e, 10) >= 1 && setbook().setthk[static_cast<std::size_t>(ielrec(e, 9))] > 0.0f) {
      joint_setup(p, e);
      ++d.njoint;
    }
  }
  if (!again) w.element_records = fio::record_number(U_DECK) - first_record;
  d.ntnc = std::max(d.ntnc, 0);
  if (d.nmatd < d.ntnc) d.nmatd = d.ntnc;

  prep::WDEBUG(6.0f, 1);
  int nside = 0;
  fio::lread(U_DECK, nside);
  std::vector<std::array<int, 5>> raw(static_cast<std::size_t>(std::max(nside, 0)));
  for (auto& r : raw) {
    fio::lread(U_DECK, r);
    check_range(r[1], 1, p.numnp, "5.5", "NODE NUMBER", true);
    check_range(r[2], 1, p.numnp, "5.5", "NODE NUMBER", true);
  }
  // The records of key 1 or more by key, those of one key in card order.
  for (const auto& r : raw)
    if (r[0] >= 1) d.sides.push_back(r);
  std::stable_sort(d.sides.begin(), d.sides.end(), [](const auto& a, const auto& b) { return a[0] < b[0]; });

  prep::WDEBUG(7.0f, 1);
  int istr = 0;
  fio::lread(U_DECK, istr);
  d.istr = istr >= 1 ? 1 : 0;
  if (istr >= 1) {
    // Records are addressed by element number, not by card. Ten cards with a highest number of 25
    // need 25 records, and the numbers without a card keep the zeros written first.
    d.ss_records = std::max(cards, d.cmax);
    for (int r = 1; r <= d.ss_records; ++r) fio::dwrite(U_SS, r, 0.0f, 0.0f, 0.0f, 0.0f);
    for (int i = 1; i <= cards; ++i) {
      float v[4];
      fio::lread(U_DECK, fio::arr(v, 4));
      fio::dwrite(U_SS, w.nelord[static_cast<std::size_t>(i)], fio::arr(v, 4));
    }
  }
  prep::WDEBUG(8.0f, 1);
  int ipore = 0;
  fio::lread(U_DECK, ipore);
  d.ipore = ipore >= 1 ? 1 : 0;
  if (ipore >= 1) {
    std::fill(w.elval.begin(), w.elval.end(), 0.0f);
    std::vector<float> v(static_cast<std::size_t>(cards));
    fio::lread(U_DECK, v);
    // Value i belongs to the element of card i, so it is stored through nelord; elements without a
    // card stay at 0.
    for (int i = 1; i <= cards; ++i) w.elval[static_cast<std::size_t>(w.nelord[static_cast<std::size_t>(i)])] = v[static_cast<std::size_t>(i - 1)];
  }
  read_tractions(p);
}

}  // namespace prep2d
