// Card group 9.6: the transmitting boundary, written to the deck as the two
// lists with their counts after the sides found on the boundary lines
// (NOSVIS 1 to 4, TBOS) are appended to the listed ones.
#include <vector>

#include "checker/rgruv2d/boundary_lines.h"
#include "checker/rgruv2d/groups.h"
#include "checker/rgruv2d/run_flow.h"
#include "common/cards/cards.h"
#include "common/cards/deck_record.h"
#include "common/handoff/handoff.h"
#include "common/trace/trace.h"
#include "runtime/fio/fio.h"

namespace checker2d {

using cards::ival;

namespace {
constexpr int kMaxList = 99990;  // entries of either list
}

void transmitting_boundary_cards(State& s) {
  records::KeyDim2D::Transmitting& t = s.pass.keydim.transmitting;
  trace::WDEBUG(36, 1);
  float v[3] = {0, 0, 0};
  cards::CKNVAR(U_DECK_IN, "9.6.1", 1, 3, v);
  t.ntrn2 = ival(v[0]);
  t.ntrn3 = ival(v[1]);
  const int nosvis = ival(v[2]);
  if (nosvis > 4) handoff::input_error("9.6.1", {fio::liwrite(" Maximum NOSVIS is limited to 4 ")}, 961);
  // Negative counts would reach KEYDIM.TMP and size the pre-processor's
  // lists; counts beyond the lists are refused too.
  for (const auto& [name, n] : {std::pair{"NTRN2", t.ntrn2}, std::pair{"NTRN3", t.ntrn3}})
    if (n < 0 || n > kMaxList)
      handoff::input_error("9.6.1", {fio::iwrite("(1X,A,' = ',I11,' is outside 0 to 99990 ')", name, n)}, 961);

  std::vector<std::vector<float>> list2;
  std::vector<cards::SidePair> list3;
  for (int i = 0; i < t.ntrn2; ++i) {
    cards::CKNVAR(U_DECK_IN, "9.6.2", 3, 3, v);
    list2.push_back({v[0], v[1], v[2]});
  }
  for (int i = 0; i < t.ntrn3; ++i) {
    cards::CKNVAR(U_DECK_IN, "9.6.3", 2, 2, v);
    list3.push_back({ival(v[0]), ival(v[1])});
  }
  std::vector<BoundaryLine> lines;
  for (int i = 0; i < nosvis; ++i) {
    cards::CKNVAR(U_DECK_IN, "9.6.4", 2, 2, v);
    const BoundaryLine line{ival(v[0]), v[1]};
    // Other types name no coordinate to measure the distance in.
    if (line.type < 1 || line.type > 4)
      handoff::input_error("9.6.4", {fio::iwrite("(\" TYPE = \",I11,\" is outside 1 to 4 \")", line.type)}, 961);
    lines.push_back(line);
  }
  if (nosvis > 0) TBOS(lines, t.ntrn3, list3, cards::header_names().mesh);
  write_int_record({t.ntrn2, t.ntrn3});
  for (const auto& e : list2)
    cards::write_checked(U_DECK, 3, "(2(I5,1X),4(E12.5,1X))", "(2(I11,1X),4(E12.5,1X))", ival(e[0]), ival(e[1]),
                         e[2]);
  for (const cards::SidePair& e : list3)
    cards::write_checked(U_DECK, 2, "(2(I5,1X),4(E12.5,1X))", "(2(I11,1X),4(E12.5,1X))", e.nel, e.face);
}

}  // namespace checker2d
