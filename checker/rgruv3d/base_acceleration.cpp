// Card group 9.5: base accelerations with their load histories. Table lists
// come from the main file or, with IACCF = 1, from the earthquake record
// files Acc_Time_n.dat and Acc_History_n.dat (n = 1..6), whose numbers are
// copied into the deck so that the pre-processor never reads those files.
#include <array>
#include <string>
#include <vector>

#include "checker/rgruv3d/units.h"
#include "common/cards/cards.h"
#include "common/cards/list_reader.h"
#include "common/cards/deck_record.h"
#include "common/handoff/handoff.h"
#include "checker/rgruv3d/deck_record.h"
#include "checker/rgruv3d/groups.h"
#include "runtime/fio/fio.h"

namespace checker3d {

namespace {
constexpr int CODE_ACC = 951;  // card 9.5.1
}  // namespace

std::vector<float> earthquake_list(const State& s, bool times, int h, int nptlh) {
  // Run mode 1 keeps the files in the job folder, any other mode in its parent.
  const std::string file = std::string(s.run.run_mode == 1 ? "" : "..\\") +
                           (times ? "Acc_Time_" : "Acc_History_") + std::to_string(h) + ".dat";
  const int unit = times ? U_ACC_TIME : U_ACC_HISTORY;
  fio::open(unit, file, fio::Status::Old);
  // Three header lines of any content, then the numbers; the rest is not read.
  std::vector<float> list = cards::read_value_list(unit, U_DECK_IN, nptlh, "9.5.3.2", "NPTLH", 9532, 3);
  fio::close(unit);
  return list;
}

void base_acceleration_cards(State& s) {
  const auto a = read_card(U_DECK_IN, "9.5.1", 1, 6);
  const int numacc = cards::ival(a[0]);
  const float v4 = s.pass.grav > 0 ? a[3] / s.pass.grav : a[3];
  cards::write_checked(U_DECK, 6, "(2(I5,1X),4(E12.5,1X))", "(2(I11,1X),4(E12.5,1X))", numacc, cards::ival(a[1]),
                a[2], v4, a[4], a[5]);
  s.pass.keydim.loads.nacc = numacc;
  if (numacc == 0) return;

  for (int i = 0; i < numacc; ++i) {
    const auto r = read_card(U_DECK_IN, "9.5.2", 4, 4);
    cards::write_checked(U_DECK, 4, "(3(I5,1X),E12.5)", "(3(I11,1X),E12.5)", cards::ival(r[0]),
                  cards::ival(r[1]), cards::ival(r[2]), r[3]);
  }
  if (s.pass.numvel > 0 && numacc > 0) {
    handoff::input_error(
        "9.5.1", {fio::liwrite(" NOT ALLOWED TO SPECIFY BOTH VELOCITY & ACCELERATION")}, CODE_ACC);
  }
  s.pass.keydim.histories.macc = load_histories(s, "9.5");
}

}  // namespace checker3d
