// The rest of GV3DIP.DAT after the material blocks: initial element data,
// the GRUV_JNTE node list, the boundary-data blocks and the end record.
#include <string>

#include "common/records/gv3dip.h"
#include "runtime/fio/fio.h"
#include "solver/core/input/reader.h"

namespace solver::input {

namespace gv3dip = records::gv3dip;

namespace {

std::string read_title(std::string_view marker, std::string_view where) {
  const std::string t = records::read<gv3dip::BlockTitle>(INPUT_UNIT).title;
  check_marker(t, marker, where);
  return t;
}

// The line after history lh: " END OF LOAD NO : " and the history's number.
void end_of_history(int lh, std::string_view where) {
  const std::string line = fio::read_record(INPUT_UNIT);
  check_marker(line, "END OF LOAD NO", where);
  const auto colon = line.find(':');
  std::int32_t number = -1;
  try {
    fio::liread(std::string_view(line).substr(colon + 1), number);
  } catch (const fio::IoError&) {
    number = -1;
  }
  if (number != lh)
    input_error(" GV3DIP.DAT IS OUT OF STEP: END OF LOAD NO : " + std::to_string(lh) + " EXPECTED\n IN " +
                std::string(where));
}

std::vector<float> history_values(int n) {
  gv3dip::HistoryValues h;
  h.values.assign(static_cast<std::size_t>(std::max(n, 0)), 0.0f);
  if (n > 0) records::read(INPUT_UNIT, h);
  return h.values;
}

// History table entry (history lh 1..NUMLH, point k 1..NUMSP); rows 0..NUMLH.
float& hist(std::vector<float>& w, std::int32_t start, const runctl::BlockCount& b, int lh, int k) {
  return w[static_cast<std::size_t>(start - 1 + (k - 1) * (b.NUMLH + 1) + lh)];
}

struct NodeBlock {
  const char* title;
  int scratch_unit;
  const char* scratch_name;
  runctl::BlockCount* count;
  std::int32_t words1, words2;  // LDINT slices (words2 0: three words per record in words1)
  std::int32_t values, t1, t2;  // WRKR slices
  std::vector<std::int32_t>* iftyp;
};

void read_histories(Gruv3D& s, const runctl::BlockCount& b, std::int32_t t1, std::int32_t t2, bool displacement,
                    std::vector<std::int32_t>* iftyp, std::string_view where) {
  std::vector<float>& w = s.WRKR;
  if (iftyp != nullptr) iftyp->assign(static_cast<std::size_t>(b.NUMLH) + 1, 0);
  std::vector<float> times(static_cast<std::size_t>(b.NUMSP), 0.0f);
  for (int lh = 1; lh <= b.NUMLH; ++lh) {
    if (displacement) {
      times = history_values(b.NUMSP);
      for (int k = 1; k <= b.NUMSP; ++k) hist(w, t1, b, lh, k) = times[static_cast<std::size_t>(k - 1)] * b.TSCALE;
      const std::vector<float> v = history_values(b.NUMSP);
      for (int k = 1; k <= b.NUMSP; ++k) hist(w, t2, b, lh, k) = v[static_cast<std::size_t>(k - 1)];
    } else if (b.IFUNC != 0) {
      const auto f = records::read<gv3dip::HistoryFunction>(INPUT_UNIT);
      (*iftyp)[static_cast<std::size_t>(lh)] = f.kind;
      for (int k = 1; k <= 5; ++k) hist(w, t2, b, lh, k) = f.params[static_cast<std::size_t>(k - 1)];
    } else {
      if ((b.ITLIST == 1 && lh == 1) || b.ITLIST == 2) {
        times = history_values(b.NUMSP);
        for (float& t : times) t *= b.TSCALE;
      } else if (b.ITLIST == 0) {
        for (int k = 1; k <= b.NUMSP; ++k) times[static_cast<std::size_t>(k - 1)] = static_cast<float>(k - 1) * b.HDT;
      } else if (b.ITLIST != 1) {
        std::fill(times.begin(), times.end(), 0.0f);
      }
      for (int k = 1; k <= b.NUMSP; ++k) hist(w, t1, b, lh, k) = times[static_cast<std::size_t>(k - 1)];
      const std::vector<float> v = history_values(b.NUMSP);
      for (int k = 1; k <= b.NUMSP; ++k) hist(w, t2, b, lh, k) = v[static_cast<std::size_t>(k - 1)];
    }
    end_of_history(lh, where);
  }
}

void node_block(Gruv3D& s, const NodeBlock& nb, bool displacement) {
  const runctl::BlockCount& b = *nb.count;
  const std::string where = std::string("THE BLOCK") + nb.title;
  const std::int64_t table = static_cast<std::int64_t>(b.NUMLH + 1) * b.NUMSP;
  std::fill_n(&s.WRKR[static_cast<std::size_t>(nb.values - 1)], b.NUM, 0.0f);
  std::fill_n(&s.WRKR[static_cast<std::size_t>(nb.t1 - 1)], table, 0.0f);
  std::fill_n(&s.WRKR[static_cast<std::size_t>(nb.t2 - 1)], table, 0.0f);
  read_title(nb.title + 1, where);
  fio::open(nb.scratch_unit, nb.scratch_name, fio::Status::Unknown);
  for (int i = 1; i <= b.NUM; ++i) {
    const auto lr = records::read<gv3dip::LoadRecord>(INPUT_UNIT);
    const std::int32_t node = lr.node, idof = lr.idof, lhno = lr.lhno;
    const float value = lr.value;
    check_index(node, 1, s.run.NUMNP, "NODE NUMBER", where);
    check_index(idof, 1, 12, "IDOF", where);
    check_index(lhno, 0, b.NUMLH, "LOAD HISTORY NUMBER", where);
    fio::lwrite(nb.scratch_unit, node, idof);
    const std::int32_t eq = s.nodcod(node, idof);
    if (nb.words2 == 0) {
      std::int32_t* w3 = &s.LDINT[static_cast<std::size_t>(nb.words1 - 1 + 3 * (i - 1))];
      w3[0] = eq, w3[1] = lhno, w3[2] = 0;
    } else {
      s.LDINT[static_cast<std::size_t>(nb.words1 - 1 + i - 1)] = eq;
      s.LDINT[static_cast<std::size_t>(nb.words2 - 1 + i - 1)] = lhno;
    }
    s.WRKR[static_cast<std::size_t>(nb.values - 1 + i - 1)] = value;
  }
  read_histories(s, b, nb.t1, nb.t2, displacement, nb.iftyp, where);
}

}  // namespace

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

void RDJNT(Gruv3D& s) {
  check_marker(records::read<records::gv3dip::Marker>(INPUT_UNIT).text, "GRUV_JNTE", "THE NODE LIST OF THE RENUMBERING");
  std::int32_t* list = &s.ELREC[static_cast<std::size_t>(s.ptr.ENODL - 1)];
  records::gv3dip::Renumbering rn;
  rn.newnum.assign(static_cast<std::size_t>(s.run.NUMNP), 0);
  records::read(INPUT_UNIT, rn);
  std::copy(rn.newnum.begin(), rn.newnum.end(), list);
  for (int i = 0; i < s.run.NUMNP; ++i) check_index(list[i], 1, s.run.NUMNP, "NODE NUMBER", "THE GRUV_JNTE LIST");
}

void RDISB(Gruv3D& s) {
  const auto& p = s.ptr;
  node_block(s, {" SPECIFIED DISPLACEMENT", 892, "F892.TMP", &s.load.DIS, p.DISW1, p.DISW2, p.DISV, p.DIST1, p.DIST2, nullptr},
             true);
}

void RCONF(Gruv3D& s) {
  const auto& p = s.ptr;
  node_block(s, {" CONCENTRATED FORCE", 891, "F891.TMP", &s.load.CNF, p.CNFW, 0, p.CNFV, p.CNFT1, p.CNFT2, &s.load.CNF_IFTYP},
             false);
}

void RVELB(Gruv3D& s) {
  const auto& p = s.ptr;
  node_block(s, {" SPECIFIED VELOCITY", 893, "F893.TMP", &s.load.VEL, p.VELW1, p.VELW2, p.VELV, p.VELT1, p.VELT2,
                 &s.load.VEL_IFTYP},
             false);
}

void RINVEL(Gruv3D& s) {
  const std::size_t neq = static_cast<std::size_t>(std::max(s.run.NEQ, 0));
  const bool dbl = s.run.IOPTDB != 0;
  s.VEL0.assign(dbl ? 0 : neq, 0.0f);
  s.DINC0.assign(dbl ? 0 : neq, 0.0f);
  s.DVEL0.assign(dbl ? neq : 0, 0.0);
  s.DDINC0.assign(dbl ? neq : 0, 0.0);
  if (s.run.NIVEL <= 0) return;
  read_title("INITIAL VELOCITY", "THE INITIAL VELOCITIES");
  for (int i = 0; i < s.run.NIVEL; ++i) {
    const auto nv = records::read<gv3dip::NodeValue>(INPUT_UNIT);
    const std::int32_t node = nv.node, idof = nv.idof;
    const float vel = nv.value;
    check_index(node, 1, s.run.NUMNP, "NODE NUMBER", "THE INITIAL VELOCITIES");
    check_index(idof, 1, 12, "IDOF", "THE INITIAL VELOCITIES");
    const int e = s.nodcod(node, idof);
    if (e <= 0) continue;
    if (dbl) {
      s.DVEL0[static_cast<std::size_t>(e - 1)] = vel;
      s.DDINC0[static_cast<std::size_t>(e - 1)] = static_cast<double>(s.step.DT) * vel;
    } else {
      s.VEL0[static_cast<std::size_t>(e - 1)] = vel;
      s.DINC0[static_cast<std::size_t>(e - 1)] = s.step.DT * vel;
    }
  }
}

void READBACC(Gruv3D& s) {
  runctl::LOADBC& l = s.load;
  const auto& p = s.ptr;
  const std::int64_t table = l.NBACC != 0 ? static_cast<std::int64_t>(l.ACC.NUMLH + 1) * l.ACC.NUMSP : 0;
  std::fill_n(&s.WRKR[static_cast<std::size_t>(p.ACCT1 - 1)], table, 0.0f);
  std::fill_n(&s.WRKR[static_cast<std::size_t>(p.ACCT2 - 1)], table, 0.0f);
  l.LDDIR.assign(static_cast<std::size_t>(std::max(l.NBACC, 0)), 0);
  l.LDLH.assign(l.LDDIR.size(), 0);
  l.AINT.assign(l.LDDIR.size(), 0.0f);
  if (l.NBACC <= 0) return;
  const char* where = "THE BASE ACCELERATIONS";
  read_title("SPECIFIED BASE ACCELERATION", where);
  for (int i = 0; i < l.NBACC; ++i) {
    const auto ba = records::read<gv3dip::BaseAcceleration>(INPUT_UNIT);
    l.LDDIR[static_cast<std::size_t>(i)] = ba.idof, l.LDLH[static_cast<std::size_t>(i)] = ba.lhno;
    l.AINT[static_cast<std::size_t>(i)] = ba.value;
    check_index(l.LDDIR[static_cast<std::size_t>(i)], 1, 12, "IDOF", where);
    check_index(l.LDLH[static_cast<std::size_t>(i)], 0, l.ACC.NUMLH, "LOAD HISTORY NUMBER", where);
  }
  read_histories(s, l.ACC, p.ACCT1, p.ACCT2, false, &l.ACC_IFTYP, where);
}

void RTRANB(Gruv3D& s) {
  const char* where = "THE TRANSMITTING BOUNDARY";
  read_title("TRANSMITTING BOUNDARY", where);
  fio::open(894, "F894.TMP", fio::Status::Unknown);
  for (int i = 0; i < s.run.NODVIS; ++i) {
    const auto nv = records::read<gv3dip::NodeValue>(INPUT_UNIT);
    const std::int32_t node = nv.node, idof = nv.idof;
    const float v = nv.value;
    check_index(node, 1, s.run.NUMNP, "NODE NUMBER", where);
    check_index(idof, 1, 12, "IDOF", where);
    fio::lwrite(894, node, idof);
    s.LDINT[static_cast<std::size_t>(s.ptr.VISW - 1 + i)] = s.nodcod(node, idof);
    s.WRKR[static_cast<std::size_t>(s.ptr.VISV - 1 + i)] = v;
  }
}

void read_end_record(Gruv3D&) {
  std::int32_t end = -1;
  try {
    end = records::read<gv3dip::EndRecord>(INPUT_UNIT).zero;
  } catch (const fio::IoError&) {
    end = -1;
  }
  if (end != 0) input_error(" GV3DIP.DAT IS OUT OF STEP: THE END RECORD 0 IS MISSING\n AFTER THE LAST BOUNDARY-DATA BLOCK");
}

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
