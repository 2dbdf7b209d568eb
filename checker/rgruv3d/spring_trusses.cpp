#include "checker/rgruv3d/spring_trusses.h"

#include "checker/rgruv3d/units.h"
#include "common/cards/cards.h"
#include "common/handoff/handoff.h"
#include "runtime/fio/fio.h"

namespace checker3d {

namespace {


}  // namespace

void READSPRINGLENGTH(std::array<float, MAX_SPRING_MATNO + 1>& length) {
  length.fill(1.0f);
  if (!fio::exists("..\\Spring.inp")) return;

  fio::open(U_SPRING, "..\\Spring.inp", fio::Status::Old);
  fio::open(U_TT506, "TT506.TMP", fio::Status::Unknown);
  cards::CKCOMT(U_SPRING, U_TT506);
  fio::close(U_SPRING);

  float v[2] = {};
  cards::CKNVAR(U_TT506, "1", 1, 1, v);
  length.fill(v[0]);
  cards::CKNVAR(U_TT506, "2", 1, 1, v);
  const int n = cards::ival(v[0]);
  for (int k = 0; k < n; ++k) {
    cards::CKNVAR(U_TT506, "3", 2, 2, v);
    const int matno = cards::ival(v[0]);
    if (matno < 1 || matno > MAX_SPRING_MATNO)
      handoff::input_error(
          "3", {fio::iwrite("(\" MATNO = \",I11,\" of Spring.inp is outside 1 to 1000\")", matno)},
          75);
    length[matno] = v[1] == 0.0f ? 1.0f : v[1];
  }
  fio::close(U_TT506, true);
}

void SPRINGCOORDINATE(State& s, EmbGeo& g, int l) {
  TrussRow& r = s.pass.trtab[l - 1];
  // The axis and the base node need one negative and one positive end.
  if (!((r.i > 0 && r.j < 0) || (r.i < 0 && r.j > 0)))
    generation_error(
        fio::iwrite("(\" NEL = \",I6,\" spring needs one end node above 0 \")", r.nel));
  if (r.matt > MAX_SPRING_MATNO)
    generation_error(fio::iwrite("(\" MATT = \",I11,\" of a spring is above 1000 \")", r.matt));
  // Any other axis would put the new node on the base node: a truss of zero length.
  const long long named_axis = r.j < 0 ? -static_cast<long long>(r.j) : -static_cast<long long>(r.i);
  if (named_axis < 1 || named_axis > 3)
    generation_error(fio::iwrite("(\" NEL = \",I6,\" spring axis \",I11,\" is not 1, 2 or 3 \")", r.nel,
                                 static_cast<int>(named_axis > 2147483647LL ? 2147483647LL : named_axis)));
  const int base = r.i > 0 ? r.i : r.j;
  check_generator_node(base);
  check_node_limit(g.newest_node() + 1);

  ++g.nodeb_add;
  const int n = g.newest_node();
  float sl = 1.0f;
  if (r.matt >= 1) {
    sl = s.run.spring_length[r.matt];
    s.run.spring_flag[r.matt] = r.matt;
  }
  // The negative end names the axis (as a 64-bit value: its negation must not overflow).
  long long axis = 0;
  if (r.j < 0) {
    axis = -static_cast<long long>(r.j);
    r.j = n;
  } else {
    axis = -static_cast<long long>(r.i);
    r.i = n;
    sl = -sl;  // the truss runs from the new node to the base node
  }

  Vec3 p = g.xyz[base];
  p[axis - 1] += sl;
  g.xyz[n] = p;
  g.codes[n].fill(1);
}

void spring_generation(State& s, EmbGeo& g) {
  s.pass.ispring = 0;
  for (int l = 1; l <= s.pass.ntruss; ++l) {
    const TrussRow& r = s.pass.trtab[l - 1];
    if (r.i >= 0 && r.j >= 0) continue;
    ++s.pass.ispring;
    s.run.nsprpass = s.pass.ispring;
    if (s.pass.ispring == 1) READSPRINGLENGTH(s.run.spring_length);
    SPRINGCOORDINATE(s, g, l);
  }
}

}  // namespace checker3d
