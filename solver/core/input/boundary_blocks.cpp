// The rest of a solver input after the material blocks: initial element
// data, the GRUV_JNTE node list, the boundary-data blocks and the end
// record. The block readers take an InputContext, so both families read
// their blocks through them; the 3D entry points below bind them to
// GV3DIP.DAT and the 3D slices.
#include <algorithm>
#include <string>

#include "common/records/gv3dip.h"
#include "runtime/fio/fio.h"
#include "solver/core/input/block_readers.h"
#include "solver/core/input/reader.h"

namespace solver::input {

namespace gv3dip = records::gv3dip;

namespace {

void read_title(const InputContext& in, std::string_view marker, std::string_view where) {
  in.marker(records::read<gv3dip::BlockTitle>(in.unit).title, marker, where);
}

// The line after history lh: " END OF LOAD NO : " and the history's number.
void end_of_history(const InputContext& in, int lh, std::string_view where) {
  const std::string line = fio::read_record(in.unit);
  in.marker(line, "END OF LOAD NO", where);
  // Without a colon, find returns npos and npos + 1 wraps to 0, so liread is handed the whole
  // line.
  const auto colon = line.find(':');
  std::int32_t number = -1;
  try {
    fio::liread(std::string_view(line).substr(colon + 1), number);
  } catch (const fio::IoError&) {
    // A number that cannot be read becomes -1. Histories count from 1, so -1 matches none of them
    // and an unreadable line ends in the same message as a wrong number.
    number = -1;
  }
  if (number != lh)
    input_error(" " + std::string(in.file) + " IS OUT OF STEP: END OF LOAD NO : " + std::to_string(lh) +
                " EXPECTED\n IN " + std::string(where));
}

std::vector<float> history_values(int unit, int n) {
  gv3dip::HistoryValues h;
  h.values.assign(static_cast<std::size_t>(std::max(n, 0)), 0.0f);
  if (n > 0) records::read(unit, h);
  return h.values;
}

// History table entry (history lh 1..NUMLH, point k 1..NUMSP); rows 0..NUMLH.
float& hist(float* table, const runctl::BlockCount& b, int lh, int k) {
  // With NUMLH = 3 a column has four rows, so point 4 of history 2 is word (4 - 1) * 4 + 2 = 14.
  // lh = 0 lands on the spare row.
  return table[static_cast<std::size_t>(k - 1) * static_cast<std::size_t>(b.NUMLH + 1) + static_cast<std::size_t>(lh)];
}

// Directions 4 to 12 exist where the codes give them; a damping pre-run
// holds the fluid directions (4 to 6) of every node.
InputContext gv3dip_context(Gruv3D& s) {
  // Bit idof - 1 of the last value stands for direction idof: 0xFF8 sets bits 3 to 11, directions
  // 4 to 12, and 0xFC0 sets bits 6 to 11, directions 7 to 12. In a pre-run, read_node_block
  // therefore lets a load on a held fluid direction pass.
  const bool prerun = s.run.RUNNO == 1 && s.damp.RDAMP > 0;
  return {"GV3DIP.DAT", INPUT_UNIT, 12, s.run.NUMNP, &s.NODINT[static_cast<std::size_t>(s.ptr.NODCOD - 1)],
          prerun ? 0xFC0U : 0xFF8U};
}

// The starts in s.ptr count from 1; start - 1 turns them into C++ indices, so a start has to be at
// least 1.
float* wrkr(Gruv3D& s, std::int32_t start) { return &s.WRKR[static_cast<std::size_t>(start - 1)]; }
std::int32_t* ldint(Gruv3D& s, std::int32_t start) { return &s.LDINT[static_cast<std::size_t>(start - 1)]; }

}  // namespace

void read_histories(const InputContext& in, const runctl::BlockCount& b, float* t1, float* t2, bool displacement,
                    std::vector<std::int32_t>* iftyp, std::string_view where) {
  if (iftyp != nullptr) iftyp->assign(static_cast<std::size_t>(b.NUMLH) + 1, 0);
  // Declared outside the loop because ITLIST 1 reads times for history 1 only: the later histories
  // match none of the branches below that change the vector, and they store the same, already
  // scaled, times.
  std::vector<float> times(static_cast<std::size_t>(b.NUMSP), 0.0f);
  for (int lh = 1; lh <= b.NUMLH; ++lh) {
    // A displacement block takes this branch whatever ITLIST and IFUNC hold: each history brings
    // its own times and then its own values, so the two reads must stay in this order.
    if (displacement) {
      times = history_values(in.unit, b.NUMSP);
      for (int k = 1; k <= b.NUMSP; ++k) hist(t1, b, lh, k) = times[static_cast<std::size_t>(k - 1)] * b.TSCALE;
      const std::vector<float> v = history_values(in.unit, b.NUMSP);
      for (int k = 1; k <= b.NUMSP; ++k) hist(t2, b, lh, k) = v[static_cast<std::size_t>(k - 1)];
    } else if (b.IFUNC != 0) {
      const auto f = records::read<gv3dip::HistoryFunction>(in.unit);
      if (iftyp != nullptr) (*iftyp)[static_cast<std::size_t>(lh)] = f.kind;
      // The five parameters fill a table of five points (a block without
      // records may keep fewer).
      for (int k = 1; k <= std::min(5, b.NUMSP); ++k) hist(t2, b, lh, k) = f.params[static_cast<std::size_t>(k - 1)];
    } else {
      if ((b.ITLIST == 1 && lh == 1) || b.ITLIST == 2) {
        times = history_values(in.unit, b.NUMSP);
        for (float& t : times) t *= b.TSCALE;
      } else if (b.ITLIST == 0) {
        // Generated times start at 0 and are not scaled by TSCALE: HDT = 0.5 gives 0, 0.5 and 1.0
        // for points 1 to 3.
        for (int k = 1; k <= b.NUMSP; ++k) times[static_cast<std::size_t>(k - 1)] = static_cast<float>(k - 1) * b.HDT;
      } else if (b.ITLIST != 1) {
        std::fill(times.begin(), times.end(), 0.0f);
      }
      for (int k = 1; k <= b.NUMSP; ++k) hist(t1, b, lh, k) = times[static_cast<std::size_t>(k - 1)];
      const std::vector<float> v = history_values(in.unit, b.NUMSP);
      for (int k = 1; k <= b.NUMSP; ++k) hist(t2, b, lh, k) = v[static_cast<std::size_t>(k - 1)];
    }
    // The closing line is checked inside the loop, so a file out of step is noticed at this
    // history, before the next one is read.
    end_of_history(in, lh, where);
  }
}

void read_node_block(const InputContext& in, const NodeBlock& nb) {
  const runctl::BlockCount& b = *nb.count;
  const std::string where = std::string("THE BLOCK") + std::string(nb.title);
  std::fill_n(nb.values, b.NUM, 0.0f);
  std::fill_n(nb.t1, runctl::table_words(b), 0.0f);
  std::fill_n(nb.t2, runctl::table_words(b), 0.0f);
  // The title starts with a blank that joins it to the words before it in messages; substr(1)
  // drops it for the marker test, so a title must not be empty.
  read_title(in, nb.title.substr(1), where);
  fio::open(nb.scratch_unit, nb.scratch_name, fio::Status::Unknown);
  for (int i = 1; i <= b.NUM; ++i) {
    const auto lr = records::read<gv3dip::LoadRecord>(in.unit);
    const std::int32_t node = lr.node, idof = lr.idof, lhno = lr.lhno;
    // Both numbers are checked before in.code uses them to find the equation, and idof also before
    // it sets the shift below. History number 0 passes too: it points at row 0, which
    // read_histories never writes.
    in.check(node, 1, in.numnp, "NODE NUMBER", where);
    in.check(idof, 1, in.ncodes, "IDOF", where);
    in.check(lhno, 0, b.NUMLH, "LOAD HISTORY NUMBER", where);
    fio::lwrite(nb.scratch_unit, node, idof);
    const std::int32_t eq = in.code(node, idof);
    // Only an equation number of exactly 0 is tested; a negative one is stored as it is. Where
    // needs_equation is set and the mask is 0xFC0, IDOF 5 (bit 4, clear) passes and IDOF 7 (bit 6,
    // set) is refused.
    if (eq == 0 && nb.needs_equation && (in.lost_if_held >> (idof - 1) & 1U) != 0)
      input_error(" " + std::string(in.file) + ":" + std::string(nb.title) + " RECORD " + std::to_string(i) +
                  ":\n NODE " + std::to_string(node) + " HAS NO FREEDOM IDOF " + std::to_string(idof) +
                  " (NO EQUATION),\n THE LOAD WOULD BE LOST");
    if (nb.lh == nullptr) {
      // Record i owns words 3 (i - 1) to 3 (i - 1) + 2: record 2 fills words 3, 4 and 5. In this
      // layout eq needs 3 NUM words, against NUM in the other.
      std::int32_t* w3 = nb.eq + 3 * (i - 1);
      w3[0] = eq, w3[1] = lhno, w3[2] = nb.node_in_third ? node : 0;
    } else {
      nb.eq[i - 1] = eq;
      nb.lh[i - 1] = lhno;
    }
    nb.values[i - 1] = lr.value;
  }
  read_histories(in, b, nb.t1, nb.t2, nb.displacement, nb.iftyp, where);
}

void read_initial_velocities(const InputContext& in, int n, int neq, float dt, bool dbl, float* v, float* ui,
                             double* dv, double* dui) {
  // Only the pair of the chosen precision is written; RINVEL leaves the other two vectors empty,
  // so their pointers must not be used.
  if (dbl) {
    std::fill_n(dv, std::max(neq, 0), 0.0);
    std::fill_n(dui, std::max(neq, 0), 0.0);
  } else {
    std::fill_n(v, std::max(neq, 0), 0.0f);
    std::fill_n(ui, std::max(neq, 0), 0.0f);
  }
  if (n <= 0) return;
  read_title(in, "INITIAL VELOCITY", "THE INITIAL VELOCITIES");
  for (int i = 0; i < n; ++i) {
    const auto nv = records::read<gv3dip::NodeValue>(in.unit);
    const std::int32_t node = nv.node, idof = nv.idof;
    const float vel = nv.value;
    in.check(node, 1, in.numnp, "NODE NUMBER", "THE INITIAL VELOCITIES");
    in.check(idof, 1, in.ncodes, "IDOF", "THE INITIAL VELOCITIES");
    const int e = in.code(node, idof);
    // A direction without a positive equation has no word in the vectors, and e - 1 would fall in
    // front of them; its velocity is read and dropped.
    if (e <= 0) continue;
    if (dbl) {
      dv[e - 1] = vel;
      dui[e - 1] = static_cast<double>(dt) * vel;
    } else {
      v[e - 1] = vel;
      ui[e - 1] = dt * vel;
    }
  }
}

void read_base_accelerations(const InputContext& in, int nacc, int ndir, const runctl::BlockCount& acc, float* t1,
                             float* t2, std::vector<std::int32_t>& dir, std::vector<std::int32_t>& lh,
                             std::vector<float>& aint, std::vector<std::int32_t>* iftyp) {
  const std::int64_t table = nacc != 0 ? runctl::table_words(acc) : 0;
  std::fill_n(t1, table, 0.0f);
  std::fill_n(t2, table, 0.0f);
  dir.assign(static_cast<std::size_t>(std::max(nacc, 0)), 0);
  lh.assign(dir.size(), 0);
  aint.assign(dir.size(), 0.0f);
  if (nacc <= 0) return;
  const char* where = "THE BASE ACCELERATIONS";
  read_title(in, "SPECIFIED BASE ACCELERATION", where);
  for (std::size_t i = 0; i < dir.size(); ++i) {
    const auto ba = records::read<gv3dip::BaseAcceleration>(in.unit);
    dir[i] = ba.idof, lh[i] = ba.lhno, aint[i] = ba.value;
    in.check(dir[i], 1, ndir, "IDOF", where);
    in.check(lh[i], 0, acc.NUMLH, "LOAD HISTORY NUMBER", where);
  }
  read_histories(in, acc, t1, t2, false, iftyp, where);
}

void read_transmitting_boundary(const InputContext& in, int n, std::int32_t* eq, float* values) {
  const char* where = "THE TRANSMITTING BOUNDARY";
  read_title(in, "TRANSMITTING BOUNDARY", where);
  fio::open(894, "F894.TMP", fio::Status::Unknown);
  for (int i = 0; i < n; ++i) {
    const auto nv = records::read<gv3dip::NodeValue>(in.unit);
    const std::int32_t node = nv.node, idof = nv.idof;
    in.check(node, 1, in.numnp, "NODE NUMBER", where);
    in.check(idof, 1, in.ncodes, "IDOF", where);
    fio::lwrite(894, node, idof);
    eq[i] = in.code(node, idof);
    values[i] = nv.value;
  }
}

void read_node_list(const InputContext& in, std::int32_t* list) {
  in.marker(records::read<gv3dip::Marker>(in.unit).text, "GRUV_JNTE", "THE NODE LIST OF THE RENUMBERING");
  gv3dip::Renumbering rn;
  rn.newnum.assign(static_cast<std::size_t>(in.numnp), 0);
  records::read(in.unit, rn);
  std::copy(rn.newnum.begin(), rn.newnum.end(), list);
  for (int i = 0; i < in.numnp; ++i) in.check(list[i], 1, in.numnp, "NODE NUMBER", "THE GRUV_JNTE LIST");
}

void read_end_record(const InputContext& in) {
  std::int32_t end = -1;
  try {
    // -1 stands for a record that cannot be read, so a file that ends too early gives the same
    // message as one with another number here.
    end = records::read<gv3dip::EndRecord>(in.unit).zero;
  } catch (const fio::IoError&) {
    end = -1;
  }
  if (end != 0)
    input_error(" " + std::string(in.file) +
                " IS OUT OF STEP: THE END RECORD 0 IS MISSING\n AFTER THE LAST BOUNDARY-DATA BLOCK");
}

// Six words per entry: entry i starts at word 6 i. The zeros go in after the copy, so words 3 to 5
// end as 0 whatever the record holds.
void RINTS(Gruv3D& s, int n, float* slots) {
  for (int i = 0; i < n; ++i) {
    float* p = slots + 6 * i;
    const auto v = records::read<records::gv3dip::InitialState>(INPUT_UNIT).values;
    std::copy(v.begin(), v.end(), p);
    p[3] = p[4] = p[5] = 0;
  }
}

void RINTF(Gruv3D& s, int n, float* words) {
  for (int i = 0; i < n; ++i) words[i] = records::read<records::gv3dip::InitialValue>(INPUT_UNIT).elval;
}

void RDJNT(Gruv3D& s) { read_node_list(gv3dip_context(s), &s.ELREC[static_cast<std::size_t>(s.ptr.ENODL - 1)]); }

void RDISB(Gruv3D& s) {
  const auto& p = s.ptr;
  NodeBlock nb{" SPECIFIED DISPLACEMENT", 892, "F892.TMP", &s.load.DIS, ldint(s, p.DISW1), ldint(s, p.DISW2), false,
               wrkr(s, p.DISV), wrkr(s, p.DIST1), wrkr(s, p.DIST2), nullptr, true, true};
  read_node_block(gv3dip_context(s), nb);
}

void RCONF(Gruv3D& s) {
  const auto& p = s.ptr;
  // A null lh selects the three-word layout in CNFW; node_in_third is false, so the third word of
  // each record is 0.
  NodeBlock nb{" CONCENTRATED FORCE", 891, "F891.TMP", &s.load.CNF, ldint(s, p.CNFW), nullptr, false,
               wrkr(s, p.CNFV), wrkr(s, p.CNFT1), wrkr(s, p.CNFT2), &s.load.CNF_IFTYP, false, true};
  read_node_block(gv3dip_context(s), nb);
}

void RVELB(Gruv3D& s) {
  const auto& p = s.ptr;
  // needs_equation is left at its default of false, so a velocity on a direction without an
  // equation is stored with equation 0 and not refused.
  NodeBlock nb{" SPECIFIED VELOCITY", 893, "F893.TMP", &s.load.VEL, ldint(s, p.VELW1), ldint(s, p.VELW2), false,
               wrkr(s, p.VELV), wrkr(s, p.VELT1), wrkr(s, p.VELT2), &s.load.VEL_IFTYP, false};
  read_node_block(gv3dip_context(s), nb);
}

void RINVEL(Gruv3D& s) {
  const std::size_t neq = static_cast<std::size_t>(std::max(s.run.NEQ, 0));
  const bool dbl = s.run.IOPTDB != 0;
  // Assigning length 0 empties the pair of the other precision, so nothing from an earlier call
  // stays in it.
  s.VEL0.assign(dbl ? 0 : neq, 0.0f);
  s.DINC0.assign(dbl ? 0 : neq, 0.0f);
  s.DVEL0.assign(dbl ? neq : 0, 0.0);
  s.DDINC0.assign(dbl ? neq : 0, 0.0);
  read_initial_velocities(gv3dip_context(s), s.run.NIVEL, s.run.NEQ, s.step.DT, dbl, s.VEL0.data(), s.DINC0.data(),
                          s.DVEL0.data(), s.DDINC0.data());
}

void READBACC(Gruv3D& s) {
  runctl::LOADBC& l = s.load;
  read_base_accelerations(gv3dip_context(s), l.NBACC, 12, l.ACC, wrkr(s, s.ptr.ACCT1), wrkr(s, s.ptr.ACCT2), l.LDDIR,
                          l.LDLH, l.AINT, &l.ACC_IFTYP);
}

void RTRANB(Gruv3D& s) {
  read_transmitting_boundary(gv3dip_context(s), s.run.NODVIS, ldint(s, s.ptr.VISW), wrkr(s, s.ptr.VISV));
}

void read_end_record(Gruv3D& s) { read_end_record(gv3dip_context(s)); }

void IDATA(const std::int32_t* v, int n) {
  for (int i = 0; i < n; ++i) fio::fwrite(66, "(' I = ',I5,' IDATA = ',I10)", i + 1, v[i]);
}
void RDATA(const float* v, int n) {
  for (int i = 0; i < n; ++i) fio::lwrite(66, " I = ", i + 1, " RDATA = ", v[i]);
}
void WDATA(const double* v, int n) {
  for (int i = 0; i < n; ++i) fio::lwrite(66, " I = ", i + 1, " WDATA = ", v[i]);
}

}  // namespace solver::input
