// State of the PX pre-processor MeproPXi: what the driver MEPRO reads in its
// two passes of the checked deck and keeps for the solver input.
//
// Node and element arrays are indexed by number (element [n] belongs to
// number n, [0] unused) and grow to the highest number the deck uses, so a
// gap in the numbering never writes past an array.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "preprocessor/common/beam_section.h"
#include "preprocessor/common/edge_table.h"
#include "preprocessor/common/ranges.h"
#include "preprocessor/common/units.h"

namespace preppx {

inline constexpr int U_SETUP = 7;      // Mepro\Mepro_PX.dat, then KEYDIM.TMP
inline constexpr int U_PROGRAM = 78;   // PROGRAM.DAT
inline constexpr int U_SIDE = 8;       // ELSUR.DAT, ACDAC.DAT, TimeList.Dat
// MESSAGE.TMP, GVPXIP.DAT (U_SOLVER), ELTYPE.DAT, PLTXYI.DAT, MidNode.dat:
// the driver units every pre-processor shares.
using namespace prep::mepro_units;

inline constexpr int MAX_SETS = 50;        // material sets and sections
inline constexpr int MAX_TRACTIONS = 3000; // stored surface-traction rows
inline constexpr int MAX_NODES = 99990;     // node numbers (product codes other than 7 and 8)
inline constexpr int MAX_ELEMENTS = 99990;  // element numbers (likewise)
// Product codes 7 and 8: node and element numbers up to 999,999, as the
// checker takes them. Generated mid-side nodes stay within it under every
// code, so the six-column node fields of the outputs hold every node.
inline constexpr int MAX_NUMBER_TUNNEL = 999999;

using MatTable = prep::BeamMatTable;  // 50 rows of 11 words

struct Traction {
  std::array<float, 8> w{};  // element, KP, KH, KD, PN, P1, P2, 0
};

struct Sections {
  std::array<std::array<int, 13>, MAX_SETS> irow{};
  std::array<std::array<float, 18>, MAX_SETS> rrow{};
  std::array<std::array<float, 100>, MAX_SETS> layer{};
  std::array<float, MAX_SETS> flag{}, oox{}, ooy{};
  // Form-0 sections of type 1 (an unlined part): empty rows that no beam
  // may use.
  std::array<bool, MAX_SETS> unlined{};
};

struct Load {
  int node = 0, idof = 0, lhno = 0;
  float cint = 0.0f;
};

struct ChangeHistory {
  int mchno = 0;
  std::vector<std::array<float, 3>> rows;
};

struct Activity {
  int nel = 0, nac = 0, ndac = 0, mch = 0;
};

struct State {
  // Set-up.
  int idmal = 0;
  int product = 1;
  bool second = false;  // pass flag
  int irenum = 0;       // renumbering flag of COMPBW
  // KEYDIM.TMP values used for sizes and the control records.
  int hmax = 0, pmax = 1;
  int numlh_kd = 0, numsp_kd = 0;

  // Control cards.
  int ibatch = 0;
  std::string title;
  int nmage = 0, nstep = 0, nprnt = 0, iquad = 0;
  float dsrnmax = 0.0f;
  int maxcycl = 0, nfdrift = 0, niter = 0, mnewrp = 0;
  float toler = 0.0f, r6 = 0.0f;
  int irange = 0, ntemp = 0, nrange = 0;
  prep::PairTable ranges{};

  // Nodes.
  int numnp = 0;
  std::vector<std::array<std::int8_t, 5>> code;  // [n]
  std::vector<float> x, y;
  std::vector<std::int8_t> nodflg;  // kept from pass 1
  std::vector<std::int32_t> nodord; // new number of node n (COMPBW)

  // Mid-side nodes (IQUAD 1): generated node NUMNP + k belongs to edge k;
  // NMID is their count from pass 1, checked against MidNode.dat in pass 2.
  int nmid = 0;
  prep::EdgeTable edges;
  // Thin elements (pass 2): per node the partner it moves towards (0 none)
  // and its move factor (0 not set); NTHIN the thin elements met.
  std::vector<std::int32_t> partner;
  std::vector<float> movef;
  int nthin = 0;

  // Elements.
  int ncont = 0, nbeam = 0, ntruss = 0;  // renumbered counts after the numbering
  int ncont_card = 0, nbeam_card = 0, ntruss_card = 0;
  std::vector<std::array<std::int32_t, 9>> ielnod;  // [e]
  std::vector<std::int16_t> ieltyp;                 // [e]
  std::vector<std::array<float, 2>> thden;          // [e]: THIC, DEN
  std::vector<int> cont_order;                      // continuum element numbers in reading order
  std::vector<float> first_traction;                // [e]
  int nctype = 0, nsptc = 0, iedof = 0, nkotype = 0;
  float ywater = 0.0f;
  int iembed = 0;

  // Materials.
  MatTable cmat{};
  std::array<float, MAX_SETS> gammaw{};
  std::array<std::array<float, 8>, MAX_SETS> model5{};
  std::array<float, MAX_SETS> signed5{};
  int nmat = 0;
  int nbtype = 0, nsptb = 0, nblt = 0, station = 0, npt = 2, nbmat = 0, nsec = 0;
  MatTable bmat1{}, bmat2{};
  Sections sec;
  int ntnt = 0;
  std::array<std::array<float, 18>, MAX_SETS> tmat{};

  // Tractions.
  int numest = 0;
  std::vector<Traction> tractions;

  // Activity, histories, loads, lists.
  int nfad = 0, kstep = 1;
  int nfad_card = 0;  // the count of card 8.1 before the expansion
  std::vector<Activity> activity;
  int nfdl = 0, ifrxv = 0, ifryv = 0;
  float frx = 0.0f, fry = 0.0f;
  std::array<float, 6> frxv{}, fryv{};
  int nummch = 0;
  std::vector<ChangeHistory> histories;
  int nload = 0, numlh = 0, numsp = 0;
  std::vector<Load> loads;
  std::vector<float> step;                 // STEP(s)
  std::vector<std::vector<float>> factor;  // factor[h-1][s-1]
  std::vector<std::int32_t> hpel, hpmt, times;

  bool tunnel() const { return product == 7 || product == 8; }
  // The highest node and element number the deck may use.
  int node_bound() const { return tunnel() ? MAX_NUMBER_TUNNEL : MAX_NODES; }
  int element_bound() const { return tunnel() ? MAX_NUMBER_TUNNEL : MAX_ELEMENTS; }

  int numel() const { return ncont + nbeam + ntruss; }
  int ntot() const { return numnp + nmid; }  // node slots: the user's and the generated nodes
  int nint() const { return nsptc != 0 ? 1 : 2; }
};

State& state();

// Input-error exit: the banner and the lines on GVPXIP.DAT, the lines handed
// to the front end, status 1, stop with `code`.
[[noreturn]] void input_error(int code, std::string_view banner, std::initializer_list<std::string> lines);

// Node and element arrays reach number n.
void ensure_node(State& s, int n);
void ensure_element(State& s, int e);

// The groups of the deck, in the driver's order.
void read_control_cards(State& s);
void read_nodes(State& s);
void read_continuum(State& s);
void read_beams_trusses(State& s);
void number_elements(State& s);
void write_index(State& s);
void renumber_nodes(State& s);
void read_activity(State& s);
void read_group9(State& s, int nfad_card);
void read_loads_lists(State& s);
void write_solver_input(State& s);
void write_plot_requests(State& s);
// The lines after card group 11 (group 12, the x-y plot requests) into
// PLTXYI.DAT, every one, checked against the layout the checker writes.
void copy_xy_requests(State& s);

// Material sets and sections.
// Returns the set count of the first record.
int MATDATA(State& s, int kind, MatTable& table);
void WRMAT(State& s);
void BSEC1(State& s);
void BSEC2(State& s);
void BSEC3(State& s);
void BSEC4(State& s);

}  // namespace preppx
