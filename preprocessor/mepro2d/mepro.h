#pragma once
// The 2D pre-processor Mepro2Di: run state, card values of one pass over the
// checked deck MESSAGE.TMP (unit 5), and the card-group readers and writers
// of the driver MEPRO.
//
// Indexing: every per-node and per-element vector is 1-based, [0] unused
// (node n at [n], element e at [e]). IDCODE (7 codes per node) and IELREC (13
// words per element) are the shared work arrays prep::allocatable_a().bcode
// and .eltab, which the shared COMPBW releases when IDMAL is 0; the main
// program sizes them again for pass 2. The vectors grow when the deck names
// a number beyond the KEYDIM.TMP counts (up to the model limits), so no
// card can index past them.
#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "common/records/keydim2d.h"
#include "preprocessor/common/edge_table.h"
#include "preprocessor/common/ranges.h"
#include "preprocessor/common/records.h"
#include "preprocessor/common/run_control.h"
#include "preprocessor/common/status.h"
#include "preprocessor/common/work_arrays.h"

namespace prep2d {

inline constexpr int MAX_NODES = 99'990;       // IQUAD = 0
inline constexpr int MAX_NODES_QUAD = 33'330;  // IQUAD = 1
inline constexpr int MAX_ELEMENTS = 99'990;
inline constexpr int MAX_TRACTIONS = 3000;
inline constexpr int MAX_SETS = 1000;      // material set numbers (SETTHK)
inline constexpr int MAX_COPIES = 500;     // copied sets (MATCPY)
inline constexpr int MAX_SECTIONS = 50;    // beam sections, beam and truss materials
inline constexpr int MAX_SOLVER_BARS = 5;  // bar-layer pairs per section the solver holds
inline constexpr int MAX_STATIONS = 5;     // beam stations the solver holds

// Dimension block of the run (the 2D words of PRECNT).
struct Dimens {
  std::int64_t idmal = 0;
  int iquad = 0;   // mid-side node switch (card 2.1 value 4)
  int ipass = 0;   // 0 first pass, 1 second pass
  int ijnte = 0;   // renumbering flag left by the first pass
  int numest = 0;  // surface-traction records generated
  int isand = 0;   // a material set of MODELNO 21
  int iembed = 0;  // a truss names a parent element
  int nelem[3] = {0, 0, 0};  // element counts for MACT: continuum, beams, trusses
};
Dimens& dimens();

// Set bookkeeping of PROPTB: joint thickness per set number and the copy
// list (copied set, source set) in card order.
struct SetBook {
  std::array<float, MAX_SETS + 1> setthk{};
  std::vector<std::array<int, 2>> copies;
};
SetBook& setbook();

// Beam-section work tables SECWRK; row s (1-based) is [s - 1].
struct SecWrk {
  std::array<std::array<float, 11>, MAX_SECTIONS> bmprop{}, bmprp2{};
  std::array<std::array<int, 13>, MAX_SECTIONS> secint{};
  std::array<std::array<float, 18>, MAX_SECTIONS> secrea{};
  std::array<std::array<std::array<float, 2>, 50>, MAX_SECTIONS> secbar{};
  std::array<float, MAX_SECTIONS> seceqv{}, secx8{}, secx11{}, secx12{};
};
SecWrk& secwrk();

struct WorkArrays {
  std::vector<std::int8_t> ndmark;   // per node slot: 1 in use, -1 not
  std::vector<std::int16_t> elmark;  // per element: 1/2/3 by a card, negative placeholder
  std::vector<std::int32_t> ndmap;   // per node slot: new number
  std::vector<std::int32_t> tie_a, tie_b;  // tied-node pairs [i], 32-bit
  std::vector<float> tbjwl;          // per element
  std::vector<float> elval;          // per element: card 5.6.4 values
  std::vector<std::int32_t> nelord;  // [i]: element of the i-th 5.4 card
  std::vector<float> x, y, ratio;    // per node slot
  std::vector<double> xd, yd;        // per node slot when IOPTDB is not 0
  std::vector<std::int32_t> partner; // per node slot: joint near-face partner
  // Mid-side nodes: edge k holds the end nodes of generated node NUMNP + k.
  // Kept out of the reallocated arrays, so the second pass still has them
  // with IDMAL 0.
  prep::EdgeTable edges;
  // M5 to M8 of every continuum element as the first pass made them.
  std::vector<std::array<std::int32_t, 4>> midel;
  // The node (4.3) and element (5.4) cards as the first pass read them, and
  // the deck records they took: the second pass steps over those records and
  // takes the values from here instead of reading them again.
  struct NodeCard {
    int n;
    std::array<std::int8_t, 7> codes;
    double xd, yd;
    float xs, ys;
  };
  struct ElementCard {
    int n;
    std::array<std::int32_t, 13> words;
    float tb;
  };
  std::vector<NodeCard> node_cards;
  std::vector<ElementCard> element_cards;
  long node_records = -1, element_records = -1;  // -1: not read yet
};

// Steps over `records` records of the deck (unit 5) without reading values.
void skip_deck_records(long records);

void ensure_nodes(WorkArrays& w, int n, bool dbl);
void ensure_elements(WorkArrays& w, int n);

inline std::int8_t& idcode(int n, int k) {
  return prep::allocatable_a().bcode[static_cast<std::size_t>(n - 1) * 7 + static_cast<std::size_t>(k - 1)];
}
inline std::int32_t& ielrec(int e, int word) {
  return prep::allocatable_a().eltab[static_cast<std::size_t>(e - 1) * 13 + static_cast<std::size_t>(word - 1)];
}

// One load block with its histories (groups 9.1, 9.2, 9.3, 9.5).
struct LoadBlock {
  std::vector<std::array<int, 3>> recs;  // NODE IDOF LHNO (9.5: node value, IDOF, LHNO)
  std::vector<float> values;
  int nh = 0, np = 0, it = 0, ifn = 0;
  float dt = 0, ts = 0, tf = 1.0f;
  // Histories in card order: a table history is its times (empty when it
  // carries none) and its values; an analytic one its type and parameters.
  std::vector<std::vector<float>> times, points;
  std::vector<std::pair<int, std::array<float, 5>>> functions;
};

// Card 1.1, the titles and the step tables are the shared run-control head.
struct Deck : prep::RunControlHead {
  // Run control (cards 2.1 to 3.3.2)
  int kanal = 0, nlnr = 0, iupdg = 0, iquad_card = 0, itemp = 0, iprsw = 0, ieigm = 0;
  int nstep = 0, ndt = 0, itmax = 0, kconv = 0, nrg1 = 0, nrg2 = 0;
  float dt = 0, toler = 0, relaxf = 0;
  std::array<float, 8> dyn{1.0f, 0.25f, 0.5f, 0, 0, 0, 0, 0};
  int nmodes = 0;
  int nstg = 0, kanal_stage = 0;
  float dt_stage = 0;
  std::array<float, 8> stage{};
  int nmodes_stage = 0;
  // Nodes (card group 4)
  float cscale = 1.0f, patm = 0;
  int numnp0 = 0, nchg = 0, kchg = 0, ntie = 0;
  // Continuum elements (card group 5)
  std::array<int, 3> opt52{1, 0, 0};
  int ntnc = 0, nmatd = 0, nonsym = 0, njoint = 0, cmax = 0;
  std::vector<std::array<int, 5>> sides;
  int istr = 0, ipore = 0;  // switches of cards 5.6.1 and 5.6.3, as 0 or 1
  int ss_records = 0;       // highest SS.TMP record written
  std::vector<std::array<float, 8>> tractions;  // sorted, pass 2
  // Beams and trusses (card groups 6 and 7)
  int ibform = 0, ibint = 0, nblt = 0, nbpt = 2, iselt = 0, nbmat = 0, nsec = 0;
  int nbeam_cards = 0, ntruss_cards = 0, ntnt = 0;
  std::array<std::array<float, 19>, MAX_SECTIONS + 1> tmat{};  // [m][w-1]
  int bmin = 100000, bmax = 0, tmin = 100000, tmax = 0;
  int nbeam = 0, ntruss = 0;  // range sizes
  // Activity (card group 8) and the body-force records
  std::vector<std::array<int, 3>> act;
  int nacrec = 0;
  int nramp = 0, ireset = 0, nra = 0, nrb = 0;
  float bf1 = 0, bf2 = 0;
  std::array<float, 6> var1{}, var2{};
  // Loads (card group 9)
  LoadBlock dis, cnf, vel, acc;
  std::vector<std::array<int, 2>> ivl;
  std::vector<float> ivl_values;
  int ielhps = 0, convert = 0, nacc_saved = 0;
  float eyb = 0, hsrho = 0, hsvp = 0, hsvs = 0;
  std::vector<std::array<int, 2>> vis;
  std::vector<float> vis_values;
  std::vector<std::array<int, 2>> tb2;  // element, side
  // Output lists (card group 10)
  int ithint = 0;
  std::vector<std::int32_t> thel, thnd;
  std::vector<float> times;
};

struct Pass {
  WorkArrays& w;
  Deck d;
  int& ioptdb;
  int& numnp;
  int& numel;
  int& ncont;
  int& nmid;
  bool second() const { return dimens().ipass == 1; }
};

// The input-error path (preprocessor/common/status.h).
using prep::input_error;
// A number of a card within lo..hi (0 too when `zero_ok`); anything else is an
// input error naming the card and what the number is. The test is inline: it
// runs for every number of every node and element card.
[[noreturn]] void range_error(int v, int lo, int hi, std::string_view card, std::string_view what);
inline void check_range(int v, int lo, int hi, std::string_view card, std::string_view what, bool zero_ok = false) {
  if ((v == 0 && zero_ok) || (v >= lo && v <= hi)) return;
  range_error(v, lo, hi, card, what);
}
// A real value that a formula divides by must not be 0.
void check_divisor(float v, std::string_view card, std::string_view what);

// Main program pieces.
using KeyDim = records::KeyDim2D;
void run_mepro2d();
void MEPRO(WorkArrays& w, int& ioptdb, int& numnp, int& numel, int& ncont, int& nmid);

// Card groups, both passes unless marked.
void read_run_control(Pass& p);
void read_node_cards(Pass& p);
void read_continuum_cards(Pass& p);
void read_beam_cards(Pass& p);
void read_truss_cards(Pass& p);
void element_totals(Pass& p);
void read_activity_cards(Pass& p);  // second pass
void read_load_cards(Pass& p);      // second pass
void read_output_cards(Pass& p);    // second pass

// Mid-side nodes (first pass).
void QQUAD(Pass& p, int e, int first);
void QTRIANGLE(Pass& p, int e, int first);
void UPDATE_NODE(Pass& p, int a, int b, std::int32_t& word, int first);
void UPDATE_ID(int a, int b, int m, WorkArrays& w);
void write_midnode_file(Pass& p);

// Material sets (Part of card group 5.3).
void PROPTB(int nlnr, int& nonsym, float patm, int invert, int& isand, int& nmatd);
// In-plane inverse of T1 T2 T3 T4 T5 T6 (11, 22, 33, 12 and the out-of-plane
// shears): |det| below 1e-20 is an input error.
void MINV2(std::array<float, 6>& t);
int model_class(int modelno);

// Beam sections and materials.
void BSEC1(int ibform, int& nsec, int nbpt);
void BSEC2(int& nsec, int nbpt);
void BSEC3(int ibform, int& nsec, int& nmat, int nbpt);
void BSEC4(int ibform, int nsec, int nbpt);
void MATDATA(int ibcpl, int& nmat, int header);
void WRMAT(int nmat, int nsec, int nbeam);

// Joint thickness and surface tractions.
void COMTHIC(Pass& p, const std::array<int, 8>& abcd, float thick);
// The tractions of material set M for every element of the set in card
// order; BY_SET[m] lists those elements (sets_of_elements).
void MEST(Pass& p, const std::vector<std::vector<int>>& by_set, int m, const std::array<float, 7>& rec);
std::vector<std::vector<int>> sets_of_elements(const Pass& p);
void move_joint_nodes(Pass& p);

// End of the first pass.
void WRINDX(Pass& p);
void COMPBW(Pass& p);

// Element activity expansion: entries for every element of `kind` (1
// continuum, 2 beam, 3 truss) whose selection word equals `key`.
void MACT(int kind, int key, int nac, int ndac, Pass& p);

// Second-pass writers.
void write_time_list(Pass& p);
void WMESH(int iflag, Pass& p);
void write_solver_input(Pass& p);
void write_load_blocks(Pass& p);
void WPLTFL(Pass& p);
void write_plot_xy_file(Pass& p);

// A node number as the solver input writes it.
inline int renumbered(const Pass& p, int n) {
  return (dimens().ijnte == 1 && n > 0) ? p.w.ndmap[static_cast<std::size_t>(n)] : n;
}

}  // namespace prep2d
