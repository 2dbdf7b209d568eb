/*
 * Builds a table of spring lengths by material number: one common value first, then single entries
 * overwritten in card order, so the last card for a repeated number wins.
 */
#include "common/cards/spring_lengths.h"

#include "common/cards/cards.h"
#include "common/handoff/handoff.h"
#include "runtime/fio/fio.h"

namespace cards {

namespace {
constexpr int U_SPRING = 505;  // ..\Spring.inp
constexpr int U_TT506 = 506;   // TT506.TMP, its comment-free copy
}  // namespace

void READSPRINGLENGTH(SpringLengths& length, int code) {
  length.fill(1.0f);
  if (!fio::exists("..\\Spring.inp")) return;

  fio::open(U_SPRING, "..\\Spring.inp", fio::Status::Old);
  fio::open(U_TT506, "TT506.TMP", fio::Status::Unknown);
  CKCOMT(U_SPRING, U_TT506);
  fio::close(U_SPRING);

  float v[2] = {};
  CKNVAR(U_TT506, "1", 1, 1, v);
  length.fill(v[0]);
  CKNVAR(U_TT506, "2", 1, 1, v);
  const int n = ival(v[0]);
  for (int k = 0; k < n; ++k) {
    CKNVAR(U_TT506, "3", 2, 2, v);
    const int matno = ival(v[0]);
    // The number was truncated by ival, so 1000.9 passes as 1000 while 1001 is refused. The
    // scratch copy is closed and deleted before the error routine is called.
    if (matno < 1 || matno > MAX_SPRING_MATNO) {
      fio::close(U_TT506, true);
      handoff::input_error(
          "3", {fio::iwrite("(\" MATNO = \",I11,\" of Spring.inp is outside 1 to 1000\")", matno)},
          code);
    }
    length[matno] = v[1] == 0.0f ? 1.0f : v[1];
  }
  fio::close(U_TT506, true);
}

}  // namespace cards
