// Card group 6: beam elements. Count, group value and beam sections from the
// main file, the beam records from the mesh file, the element total and the
// beam entries of the element kind table.
#include <algorithm>
#include <array>
#include <cstdlib>

#include "common/cards/cards.h"
#include "common/cards/deck_record.h"
#include "common/handoff/handoff.h"
#include "common/trace/trace.h"
#include "checker/rgruv3d/deck_record.h"
#include "checker/rgruv3d/groups.h"
#include "checker/rgruv3d/run_flow.h"
#include "runtime/fio/fio.h"

namespace checker3d {

namespace {

using cards::ival;

constexpr std::int8_t KIND_BEAM = 2;

// Section cards 6.4.1 and 6.4.2.
void beam_section() {
  auto v = read_card<7>(U_DECK_IN, "6.4.1", 1, 7);
  if (v[4] == 0.0f) v[4] = 1.0f;
  if (v[5] == 0.0f) v[5] = 1.0f;
  cards::write_checked(U_DECK, 7, "(I5,1X,6(E12.5,1X),I5)", "(I11,1X,6(E12.5,1X),I11)", ival(v[0]),
                fio::arr(v.data() + 1, 6));
  write_reals(read_card<8>(U_DECK_IN, "6.4.2", 6, 8), 8);
}

// Card 6.5: NEL I J K MSEC.
void beam_record(State& s) {
  const auto v = read_card<5>(U_TMESH, "6.5", 5, 5);
  std::array<int, 5> n{};
  for (std::size_t k = 0; k < n.size(); ++k) n[k] = ival(v[k]);
  cards::write_checked(U_DECK, 5, "(1X,I6,1X,19(I5,1X))", "(1X,I11,1X,19(I11,1X))", fio::arr(n.data(), n.size()));
  check_element_number(n[0], "6.5", 65);
  s.pass.elkind[std::abs(n[0])] = KIND_BEAM;
}

}  // namespace

void beam_cards(State& s) {
  const int nbeam = ival(read_card<1>(U_DECK_IN, "6.1", 1, 1)[0]);
  write_int_record({nbeam});
  s.pass.nbeam = nbeam;
  s.pass.keydim.mesh.nbeam = nbeam;
  trace::WDEBUG(12, 1);
  if (nbeam == 0 && s.pass.mesh_nbeam == 0) return;
  // A negative continuum count reads no element and makes no room for beams.
  if (static_cast<long long>(std::max(s.pass.ncont, 0)) + nbeam > MAX_ELEM) {  // no int overflow
    trace::WDEBUG(12.01f, 2);
    handoff::input_error_noloc(
        {fio::liwrite(" Max. total number of elements is limited to 99990 ")}, 61);
  }
  // The beam records are read from the mesh file by this count: another
  // count in the mesh file's head leaves records unread or reads too many.
  if (nbeam != s.pass.mesh_nbeam)
    cards::refuse_value(U_DECK_IN, "6.1",
                        fio::iwrite("(' NBEAM = ',I11,' but the mesh file has ',I11)", nbeam, s.pass.mesh_nbeam), 61);

  write_int_record({ival(read_card<1>(U_DECK_IN, "6.2", 1, 1)[0])});
  s.pass.n63 = ival(read_card<1>(U_DECK_IN, "6.3", 1, 1)[0]);
  write_int_record({s.pass.n63});
  trace::WDEBUG(13, 1);
  for (int k = 0; k < s.pass.n63; ++k) beam_section();
  trace::WDEBUG(14, 1);

  fio::read_record(U_TMESH);
  fio::read_record(U_TMESH);
  for (int k = 0; k < nbeam; ++k) beam_record(s);
}

}  // namespace checker3d
