// The rest of GV2DIP.DAT after the material blocks: the initial states of
// the continuum elements, the GRUV_JNTE node list, the six titled
// boundary-data blocks and the closing record, read by the shared block
// readers (solver/core/input/block_readers.h) into the 2D slices: seven
// code columns, directions 1 to 7, base directions 1 and 2.
#include "common/records/gv2dip.h"
#include "solver/core/input/block_readers.h"
#include "solver/plane/input/reader.h"

namespace solver::plane::input {

namespace g2 = records::gv2dip;
using solver::input::NodeBlock;

void RINTS(Gruv2D& s, int n, float* table) {
  for (int i = 0; i < n; ++i) {
    const auto v = records::read<g2::InitialStress>(INPUT_UNIT).values;
    std::copy(v.begin(), v.end(), table + 4 * i);
  }
}

void RINTF(Gruv2D& s, int n, float* table) {
  for (int i = 0; i < n; ++i) table[i] = records::read<g2::PorePressure>(INPUT_UNIT).value;
}

void RDJNT(Gruv2D& s) { solver::input::read_node_list(gv2dip(s), &s.ELREC[static_cast<std::size_t>(s.ptr.ENODL - 1)]); }

void RDISB(Gruv2D& s) {
  const ARRPTR& p = s.ptr;
  const NodeBlock nb{" SPECIFIED DISPLACEMENT", 892, "F892.TMP", &s.load.DIS, s.ldint(p.L2), s.ldint(p.L3), false,
                     s.wrkr(6), s.wrkr(7), s.wrkr(8), nullptr, true, true};
  solver::input::read_node_block(gv2dip(s), nb);
}

void RCONF(Gruv2D& s) {
  const NodeBlock nb{" CONCENTRATED FORCE", 891, "F891.TMP", &s.load.CNF, s.ldint(s.ptr.L1), nullptr, s.run.ISTYP == 3,
                     s.wrkr(3), s.wrkr(4), s.wrkr(5), &s.load.CNF_IFTYP, false, true};
  solver::input::read_node_block(gv2dip(s), nb);
}

void RVELB(Gruv2D& s) {
  const ARRPTR& p = s.ptr;
  const NodeBlock nb{" SPECIFIED VELOCITY", 893, "F893.TMP", &s.load.VEL, s.ldint(p.L4), s.ldint(p.L5), false,
                     s.wrkr(9), s.wrkr(10), s.wrkr(11), &s.load.VEL_IFTYP, false};
  solver::input::read_node_block(gv2dip(s), nb);
}

void RINVEL(Gruv2D& s) {
  const ARRPTR& p = s.ptr;
  auto at = [](auto& v, std::int64_t start) { return &v[static_cast<std::size_t>(start - 1)]; };
  // V is vector 4 and UI vector 2 of the set.
  solver::input::read_initial_velocities(gv2dip(s), s.run.NINVEL, s.run.NEQ, s.step.DT, s.run.IOPTDB != 0,
                                         at(s.VECS, p.VEC[3]), at(s.VECS, p.VEC[1]), at(s.DVECS, p.DVEC[3]),
                                         at(s.DVECS, p.DVEC[1]));
}

void READBACC(Gruv2D& s) {
  LOADBC& l = s.load;
  solver::input::read_base_accelerations(gv2dip(s), l.NACC, 2, l.ACC, s.wrkr(15), s.wrkr(16), l.LDDIR, l.LDLH, l.AINT,
                                         &l.ACC_IFTYP);
}

void RTRANB(Gruv2D& s) {
  if (s.run.NODVIS > 0) solver::input::read_transmitting_boundary(gv2dip(s), s.run.NODVIS, s.ldint(s.ptr.L6), s.wrkr(12));
}

void read_closing_record(Gruv2D& s) { solver::input::read_end_record(gv2dip(s)); }

}  // namespace solver::plane::input
