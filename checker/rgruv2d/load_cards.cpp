// Card groups 9.1 to 9.5: specified displacements, concentrated forces,
// specified velocities, initial velocities and base accelerations with their
// load histories; the acceleration histories may come from the earthquake
// record files.
#include <algorithm>
#include <string>
#include <vector>

#include "checker/rgruv2d/groups.h"
#include "checker/rgruv2d/run_flow.h"
#include "common/cards/cards.h"
#include "common/cards/deck_record.h"
#include "common/cards/list_reader.h"
#include "common/handoff/handoff.h"
#include "common/trace/trace.h"
#include "runtime/fio/fio.h"

namespace checker2d {

namespace {

using cards::ival;

constexpr int kEarthquakeFiles = 6;

struct Card {
  float v[6] = {};
};

Card card(const char* id, int nmin, int nmax, Card preset = {}) {
  cards::CKNVAR(U_DECK_IN, id, nmin, nmax, preset.v);
  return preset;
}

int count_card(const char* id, const char* name, int code, bool refuse_negative) {
  const Card c = card(id, 1, 1);
  const int n = ival(c.v[0]);
  write_int_record({n});
  // The pre-processor reads a negative count apart from the checker.
  if (refuse_negative) cards::check_not_negative(0, id, name, n, code);
  return n;
}

// A concentrated force acts on a freedom of its node: one of the node cards'
// nodes, a direction 1 to 7, and for the fluid, rotation and slip
// directions (3 to 7) a free code, one a boundary-code record changes
// (which gives it an equation from the change step) or that of a tied node
// (which takes its master's equations); on a held one the load would be
// lost without a word. With mid-side nodes generated (card 2.1 value 4 = 1)
// a node above those of the node cards is a generated one.
void check_force(const State& s, int node, int idof) {
  const PassState& p = s.pass;
  if (p.kopt3 == 1) {
    int last = 0;
    for (int n = TABLE_SIZE; n >= 1 && last == 0; --n)
      if (p.node_given[static_cast<std::size_t>(n)]) last = n;
    if (node > last) return;
  }
  const bool given = node >= 1 && node <= TABLE_SIZE && p.node_given[static_cast<std::size_t>(node)];
  bool held = given && idof > 2 && idof <= 7 &&
              p.node_codes[static_cast<std::size_t>(node)][static_cast<std::size_t>(idof - 1)] != 0;
  for (const auto& [n, k] : p.freed_later)
    if (n == node && k == idof - 1) held = false;
  for (const int t : p.tied_nodes)
    if (t == node) held = false;
  cards::check_force_freedom(U_DECK_IN, "9.2.2", node, idof, 7, given, held, 922);
}

// Load entries NODE IDOF LHNO and the load value; the forces (9.2.2) are
// checked against the node codes when S is given. A history number below 0
// names no history (stop CODE).
void load_entries(const char* id, int n, int code, const State* s = nullptr) {
  for (int i = 0; i < n; ++i) {
    const Card c = card(id, 4, 4);
    cards::write_checked(U_DECK, 4, "(3(I5,1X),E12.5)", "(3(I11,1X),E12.5)", ival(c.v[0]), ival(c.v[1]),
                         ival(c.v[2]), c.v[3]);
    cards::check_not_negative(U_DECK_IN, id, "LHNO", ival(c.v[2]), code);
    if (s != nullptr) check_force(*s, ival(c.v[0]), ival(c.v[1]));
  }
}

void write_history(const std::vector<float>& line) { fio::fwrite(U_DECK, "(5(E14.7,1X))", line); }

// A history line of N values from the card source; a line of TIMES must
// increase from point to point.
void deck_line(int n, const char* id, const char* name, int code, bool times = false) {
  const std::vector<float> line = cards::read_value_list(U_DECK_IN, U_DECK_IN, n, id, name, code);
  write_history(line);
  if (times) cards::check_times_increase(U_DECK_IN, id, "TIME", line, code);
}

// The surface tractions of card group 5.7 take their load history from the
// force histories of group 9.2: a history number past them (NUMLH tables,
// or at most 50 analytic functions) names none.
void check_traction_histories(const State& s, int numlh, bool analytic) {
  const int limit = analytic ? std::min(numlh, 50) : numlh;
  for (const auto& t : s.pass.traction_histories)
    if (t.kh > limit)
      cards::refuse_value_at(
          t.where, "5.7.2.1",
          fio::iwrite("(' KH = ',I11,' is past the ',I0,' force histories (9.2) ')", t.kh, limit), 5721);
}

// A history line from an earthquake record file: three heading lines, then
// N values.
void file_line(const std::string& name, int n, const char* id, int code) {
  constexpr int U_ACC = 501;
  fio::open(U_ACC, name, fio::Status::Old);
  const std::vector<float> line = cards::read_value_list(U_ACC, U_DECK_IN, n, id, "NPTACC", code, 3);
  fio::close(U_ACC);
  write_history(line);
}

// Two integers and NREAL reals "(2(I5,1X),4(E12.5,1X))".
void table_card(const Card& c, int nreal) {
  cards::write_checked(U_DECK, 2 + nreal, "(2(I5,1X),4(E12.5,1X))", "(2(I11,1X),4(E12.5,1X))", ival(c.v[0]),
                       ival(c.v[1]), fio::arr(c.v + 2, static_cast<std::size_t>(nreal)));
}

// The history block of groups 9.2, 9.3 and 9.5 after their load entries.
// Returns the point count of the table form (KEEP when the one-card form).
int histories(const State& s, const std::string& g, int keep) {
  const std::string id1 = g + ".1", id5 = g + ".5", id2 = g + ".2";
  const int code = std::stoi(g.substr(0, 1) + g.substr(2, 1));  // 92, 93, 95
  const Card h = card(id1.c_str(), 2, 2);
  const int lhtype = ival(h.v[0]), numlh = ival(h.v[1]);
  write_int_record({lhtype, numlh});
  if (g == "9.2.3") check_traction_histories(s, numlh, lhtype != 0);
  if (lhtype != 0) {
    const bool forces = g == "9.2.3";
    // Groups 9.3 and 9.5 carry a single one-card history, which the
    // pre-processor reads as NUMLH records: any other form is refused.
    if (!forces && (lhtype != 1 || numlh != 1))
      handoff::input_error(id1, {fio::iwrite("(\" LHTYPE = \",I11,\" NUMLH = \",I11,\" : only one history card "
                                             "(LHTYPE 1, NUMLH 1) is allowed \")",
                                             lhtype, numlh)},
                           code);
    const int ncards = forces ? numlh : 1;
    for (int i = 0; i < ncards; ++i) {
      Card p;
      p.v[5] = 0;
      const Card c = card(id5.c_str(), 5, 6, p);
      cards::write_checked(U_DECK, 6, "(I5,1X,6(E12.5,1X),I5)", "(I11,1X,6(E12.5,1X),I5)", ival(c.v[0]),
                           fio::arr(c.v + 1, 5));
    }
    return keep;
  }
  const bool acc = g == "9.5.3";
  Card p;
  p.v[3] = 0;
  p.v[4] = 1.0f;
  p.v[5] = 0;
  const Card t = card(id2.c_str(), 3, acc ? 6 : 5, p);
  const int npt = ival(t.v[0]), itimop = ival(t.v[1]);
  const bool from_files = acc && ival(t.v[5]) == 1;
  table_card(t, 3);  // IACCFL is not written
  // Time lines: 0 none (steps of DT), 1 one for all, 2 one per history; the
  // solver has no times for any other option.
  if (itimop < 0 || itimop > 2)
    handoff::input_error(id2, {fio::iwrite("(\" ITIMOP = \",I11,\" is not 0, 1 or 2 \")", itimop)}, code);
  if (from_files && numlh > kEarthquakeFiles)
    handoff::input_error(id1, {fio::iwrite("(\" NUMLH = \",I11,\" : at most 6 earthquake records \")", numlh)}, code);
  const std::string folder = s.run.run_mode == 1 ? "" : "..\\";
  for (int i = 1; i <= numlh; ++i) {
    if ((itimop == 1 && i == 1) || itimop == 2) {
      if (from_files) file_line(folder + "Acc_Time_" + std::to_string(i) + ".dat", npt, id2.c_str(), code);
      else deck_line(npt, id2.c_str(), "NPT", code, true);
    }
    if (from_files) file_line(folder + "Acc_History_" + std::to_string(i) + ".dat", npt, id2.c_str(), code);
    else deck_line(npt, id2.c_str(), "NPT", code);
  }
  return npt;
}

}  // namespace

void load_cards(State& s) {
  PassState& p = s.pass;
  records::KeyDim2D& k = p.keydim;

  trace::WDEBUG(31, 1);
  const int n911 = count_card("9.1.1", "N911", 911, false);
  cards::refuse_explicit_ramp(U_DECK_IN, "9.1.1", n911, p.ianal, p.iswcyc, p.stage_anal, 911);
  if (n911 != 0) {
    Card pr;
    pr.v[3] = pr.v[4] = 0;
    const Card c = card("9.1.2", 3, 5, pr);
    cards::write_checked(U_DECK, 5, "(I5,1X,2(E12.5,1X),2(I5,1X))", "(I11,1X,2(E12.5,1X),2(I11,1X))",
                         ival(c.v[0]), c.v[1], c.v[2], ival(c.v[3]), ival(c.v[4]));
    if (ival(c.v[3]) > 0) fio::fwrite(U_DECK, "(10(E12.5,1X))", fio::arr(card("9.1.2.1", 6, 6).v, 6));
    if (ival(c.v[4]) > 0) fio::fwrite(U_DECK, "(10(E12.5,1X))", fio::arr(card("9.1.2.2", 6, 6).v, 6));
  }
  trace::WDEBUG(32, 1);
  if (p.verno >= 5.0f) {
    k.loads.ndis = count_card("9.1.3", "NDIS", 913, true);
    if (k.loads.ndis > 0) {
      load_entries("9.1.4", k.loads.ndis, 914);
      const Card c = card("9.1.5.1", 4, 4);
      const int numlh = ival(c.v[0]);
      k.histories.nptdis = ival(c.v[1]);
      table_card(c, 2);
      for (int i = 0; i < numlh; ++i) {
        deck_line(k.histories.nptdis, "9.1.5.1", "NPTDIS", 9151, true);
        deck_line(k.histories.nptdis, "9.1.5.1", "NPTDIS", 9151);
      }
    }
  } else {
    k.loads.ndis = 0;
    write_int_record({0});
  }

  trace::WDEBUG(33, 1);
  k.loads.ncnf = count_card("9.2.1", "NCNF", 921, true);
  if (k.loads.ncnf != 0) {
    load_entries("9.2.2", k.loads.ncnf, 922, &s);
    k.histories.nptcnf = histories(s, "9.2.3", k.histories.nptcnf);
  } else {
    check_traction_histories(s, 0, false);
  }

  trace::WDEBUG(34, 1);
  k.loads.nvel = count_card("9.3.1", "NVEL", 931, true);
  if (k.loads.nvel != 0) {
    load_entries("9.3.2", k.loads.nvel, 932);
    k.histories.nptvel = histories(s, "9.3.3", k.histories.nptvel);
  }

  trace::WDEBUG(35, 1);
  k.loads.nivl = count_card("9.4.1", "NIVL", 941, true);
  for (int i = 0; i < k.loads.nivl; ++i) {
    const Card c = card("9.4.2", 3, 3);
    cards::write_checked(U_DECK, 3, "(2(I5,1X),4(E12.5,1X))", "(2(I11,1X),4(E12.5,1X))", ival(c.v[0]),
                         ival(c.v[1]), c.v[2]);
  }

  Card c = card("9.5.1", 1, 6);
  k.loads.nacc = ival(c.v[0]);
  if (p.grav1 > 0) c.v[3] /= p.grav1;
  cards::write_checked(U_DECK, 6, "(2(I5,1X),4(E12.5,1X))", "(2(I11,1X),4(E12.5,1X))", k.loads.nacc,
                       ival(c.v[1]), fio::arr(c.v + 2, 4));
  cards::check_not_negative(0, "9.5.1", "NACC", k.loads.nacc, 951);
  if (k.loads.nacc != 0) {
    load_entries("9.5.2", k.loads.nacc, 952);
    if (k.loads.nacc > 0 && k.loads.nvel > 0)
      handoff::input_error("9.5.1", {fio::liwrite(" NOT ALLOWED TO SPECIFY BOTH VELOCITY & ACCELERATION")}, 951);
    k.histories.nptacc = histories(s, "9.5.3", k.histories.nptacc);
  }
}

}  // namespace checker2d
