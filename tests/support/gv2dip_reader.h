/*
 * Reads one sequential data file from its first record to its last and gathers the contents in a
 * single Model that a test can inspect. walk_file owns the unit and calls walk, which only goes
 * forward: counts and flags met early are kept in the Model or in locals and size loops that come
 * much later. A read left out, added or moved therefore shifts everything after it. read_material
 * and read_load_block handle blocks whose layout varies, and fail turns a broken rule into an
 * exception. Some records are read only to get past them and leave nothing in the Model.
 */
#pragma once
// A walk through GV2DIP.DAT as the 2D solver reads it: the control records
// in DREAD's order, the nodes (RNODE), the element groups and the material
// blocks by model class (EDATA, READMP), the initial states, the GRUV_JNTE
// list and the boundary-data blocks (RINTS, RINTF, RDJNT, RDISB, RCONF,
// RVELB, RINVEL, READBACC, RTRANB), then the closing record and the end of
// the file. Every count of a control record decides what is read, as in the
// solver; a record that does not parse, a block that ends early, or a value
// the solver's tables cannot hold throws (fio errors or std::runtime_error
// naming the record). Used by the end-to-end tests of the 2D family.
#include <array>
#include <cmath>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/records/gv2dip.h"
#include "runtime/fio/fio.h"

namespace gv2dip_walk {

namespace g2 = records::gv2dip;

// Holds a node of either precision: walk reads the float or the double form and stores both here,
// so users of the Model need not know which one the file had.
struct NodeRow {
  int n = 0;
  std::array<int, 7> codes{};
  double x = 0, y = 0;
};

struct LoadBlockRead {
  int count = 0, histories = 0;
  std::vector<g2::LoadRecord> records;
  // values gets one entry per tabulated history, but times can have fewer: three histories sharing
  // one time row give one entry in times and three in values. Check the head's it before pairing
  // them by index.
  std::vector<std::vector<float>> times, values;  // per history
  std::vector<int> function_types;
};

struct Model {
  g2::Precision a1;
  std::string title1, title2;
  g2::Analysis a4;
  g2::Counts a5;
  g2::Sizes a6;
  g2::Blocks a7;
  g2::HalfSpace a8;
  g2::BeamOptions a9;
  g2::Steps a16;
  g2::ModelSizes a20;
  // The position does not tell which head it is: with only ivelb set, heads[0] is the one read for
  // ivelb.
  std::vector<g2::HistoryHead> heads;  // A22 to A24 as present
  std::vector<float> times;
  std::vector<int> thel, thnd;
  g2::Integration a30;
  std::vector<NodeRow> nodes;
  g2::CodeChanges changes;
  std::vector<g2::NodeCodes> change_records;
  std::vector<g2::TiedPair> ties;
  std::vector<g2::Traction> tractions;
  std::vector<g2::Continuum> continuum;
  std::vector<int> beams, trusses;  // element numbers as read (negative placeholders)
  std::vector<std::array<g2::TrussParent, 2>> truss_hosts;  // per truss; zeros without T5 and T6
  std::vector<g2::Side> sides;
  std::vector<g2::Activity> activity;
  // Keyed by set number. A set given as a copy has no entry here, only a pair in copies (set, then
  // source), so a lookup must follow that pair.
  std::map<int, std::array<float, 134>> props;  // PROPS column per set, [w] for word w
  std::vector<std::array<int, 2>> copies;
  std::vector<std::array<float, 4>> stresses;
  std::vector<float> pores;
  std::vector<int> jnte;
  LoadBlockRead dis, cnf, vel, acc;
  std::vector<g2::NodeValue> ivl, vis;
  long records_read = 0;
};

// Never returns, so code after a failed check may rely on the checked range.
inline void fail(const std::string& what) { throw std::runtime_error("GV2DIP.DAT: " + what); }

// A count of zero or less reads nothing and gives an empty vector. Each call is a read of its own,
// which is why read_material keeps neighbouring words in separate calls.
inline std::vector<float> values(int unit, int n) {
  std::vector<float> v(static_cast<std::size_t>(std::max(n, 0)));
  if (n > 0) fio::lread(unit, v);
  return v;
}

// READMP: one block, by model class, into its PROPS column.
inline void read_material(int unit, Model& m) {
  g2::MaterialHead h;
  records::read(unit, h);
  if (h.matno < 1 || h.matno > m.a20.nmatd) fail("material set " + std::to_string(h.matno) + " outside 1 to NMATD");
  // A copy consists of its head alone. Reading on would take the next block's head for this set's
  // words.
  if (h.icopy >= 1) {
    if (h.icopy > m.a20.nmatd) fail("copied set outside 1 to NMATD");
    m.copies.push_back({h.matno, h.icopy});
    return;
  }
  // Words that the class does not read stay 0. Index 0 is unused, so word numbers serve directly
  // as indices.
  std::array<float, 134> w{};
  // put scatters the values of one read over the listed words, in list order; run fills
  // consecutive words.
  auto put = [&](std::initializer_list<int> words) {
    const auto v = values(unit, static_cast<int>(words.size()));
    std::size_t i = 0;
    for (int k : words) w[static_cast<std::size_t>(k)] = v[i++];
  };
  auto run = [&](int first, int n) {
    const auto v = values(unit, n);
    for (int i = 0; i < n; ++i) w[static_cast<std::size_t>(first + i)] = v[static_cast<std::size_t>(i)];
  };
  // These reads are common to all classes and must come first, because word 2 selects the class
  // below.
  put({1, 2, 3, 4, 29, 30, 131, 132, 133});
  run(5, 6);
  run(123, 7);
  run(11, 10);
  run(21, 7);
  const int cls = static_cast<int>(w[2]);
  // Each table is a count followed by rows of three, row i going to words a + i, b + i and c + i.
  // With a, b, c = 41, 51, 71 and a count of 2, the rows land in 42, 52, 72 and 43, 53, 73. The
  // limit of 10 keeps the columns apart: the third ends at word 81, just before the second count
  // in word 82.
  auto tables = [&](int n1word, int n2word, int a, int b, int c, int d, int e, int f) {
    run(n1word, 1);
    const int n1 = static_cast<int>(w[static_cast<std::size_t>(n1word)]);
    if (n1 < 0 || n1 > 10) fail("table N1 outside 0 to 10");
    for (int i = 1; i <= n1; ++i) put({a + i, b + i, c + i});
    run(n2word, 1);
    const int n2 = static_cast<int>(w[static_cast<std::size_t>(n2word)]);
    if (n2 < 0 || n2 > 10) fail("table N2 outside 0 to 10");
    for (int i = 1; i <= n2; ++i) put({d + i, e + i, f + i});
  };
  switch (cls) {
    case 1: run(31, 7); break;
    case 2:
      run(31, 1);
      run(33, 4);
      // Words 32 and 37 to 40 are in the file only when word 31 is 2, so word 31 has to be read
      // ahead of them.
      if (w[31] == 2.0f) {
        run(32, 1);
        run(37, 4);
      }
      tables(41, 82, 41, 51, 71, 102, 92, 112);
      break;
    case 3: {
      run(31, 7);
      run(41, 8);
      run(49, 2);
      run(51, 1);
      // Here the columns are packed, so the second table's place depends on n1. With n1 = 3 the
      // pairs go to 52/55, 53/56 and 54/57, and the second count to word 58; with n2 = 2 its pairs
      // go to 59/61 and 60/62. The bound of 35 puts that count at word 122 at the latest, clear of
      // the common words from 123 on.
      const int n1 = static_cast<int>(w[51]);
      if (n1 < 0 || n1 > 35) fail("class-3 table N1");
      for (int i = 1; i <= n1; ++i) put({51 + i, 51 + n1 + i});
      run(52 + 2 * n1, 1);
      const int n2 = static_cast<int>(w[static_cast<std::size_t>(52 + 2 * n1)]);
      if (n2 < 0 || 52 + 2 * n1 + 2 * n2 > 122) fail("class-3 tables beyond word 122");
      for (int i = 1; i <= n2; ++i) put({52 + 2 * n1 + i, 52 + 2 * n1 + n2 + i});
      break;
    }
    case 4: run(31, 7); run(38, 7); run(45, 7); break;
    case 5: {
      run(31, 5); run(36, 2); run(38, 3); run(41, 1);
      const int n = static_cast<int>(w[41]);
      // Five rows fill words 42 to 56 at most, so the reads from word 57 on do not overwrite them.
      if (n < 0 || n > 5) fail("class-5 table N");
      for (int i = 1; i <= n; ++i) put({41 + i, 46 + i, 51 + i});
      run(57, 3); run(60, 3); run(63, 2); run(65, 4);
      break;
    }
    case 7: run(31, 7); run(41, 6); run(47, 3); break;
    case 11: run(31, 7); run(41, 8); break;
    case 12: run(31, 6); tables(41, 82, 41, 51, 71, 102, 92, 112); break;
    case 14: case 15: case 16: case 17: case 18:
      // Sixty reads of one value each, not one read of sixty.
      for (int k = 41; k <= 100; ++k) run(k, 1);
      break;
    case 21:
      run(31, 7);
      if (static_cast<int>(w[35]) == 0) { run(38, 6); run(44, 6); run(50, 7); }
      break;
    // The length of an unknown class's block is not known either, so it cannot be skipped to reach
    // the next one.
    default: fail("material class " + std::to_string(cls) + " is not read by the solver");
  }
  m.props[h.matno] = w;
}

inline void read_histories(int unit, LoadBlockRead& b, const g2::HistoryHead& h, bool displacement) {
  for (int j = 1; j <= h.nh; ++j) {
    // A function history is six numbers, of which only the first, its type, is kept. Otherwise a
    // time row precedes the values for each displacement history and for it = 2, for the first
    // history alone when it = 1, and for none with other values of it.
    if (!displacement && h.ifn != 0) {
      const auto v = values(unit, 6);
      b.function_types.push_back(static_cast<int>(v[0]));
    } else {
      if (displacement || h.it == 2 || (h.it == 1 && j == 1)) b.times.push_back(values(unit, h.np));
      b.values.push_back(values(unit, h.np));
    }
    // Both forms end with this line; its number shows at once when a history was read with the
    // wrong length.
    g2::EndOfLoad e;
    records::read(unit, e);
    if (e.number != j) fail("END OF LOAD line " + std::to_string(e.number) + " where " + std::to_string(j) + " belongs");
  }
}

inline void read_load_block(int unit, LoadBlockRead& b, const g2::HistoryHead& h, bool displacement) {
  g2::BlockTitle t;
  records::read(unit, t);
  b.count = h.n;
  b.histories = h.nh;
  for (int i = 0; i < h.n; ++i) b.records.push_back(records::read<g2::LoadRecord>(unit));
  read_histories(unit, b, h, displacement);
}

// Reads the whole file on `unit` (opened by the caller) to its end.
inline Model walk(int unit) {
  Model m;
  records::read(unit, m.a1);
  // The assignment yields the member itself, already 49 blanks long, so the read fills title1
  // directly.
  fio::fread(unit, "(A49)", m.title1 = std::string(49, ' '));
  fio::fread(unit, "(A49)", m.title2 = std::string(49, ' '));
  records::read(unit, m.a4);
  records::read(unit, m.a5);
  records::read(unit, m.a6);
  records::read(unit, m.a7);
  records::read(unit, m.a8);
  if (m.a6.nbeam > 0) {
    records::read(unit, m.a9);
    // Two tables, nbs1 rows and then nbs2 rows; only the row number is checked.
    for (int t = 0; t < 2; ++t)
      for (int i = 0; i < (t == 0 ? m.a9.nbs1 : m.a9.nbs2); ++i) {
        const auto r = records::read<g2::BeamMaterial>(unit);
        if (r.row < 1 || r.row > 50) fail("beam material row outside 1 to 50");
      }
    if (m.a9.nbpg > 50) fail("more than 50 bar-layer sections");
    for (int g = 0; g < m.a9.nbpg; ++g) {
      const auto n = records::read<g2::BarCount>(unit);
      if (n.n < 0 || n.n > 5) fail("more than 5 bar-layer pairs in a section");
      for (int k = 0; k < n.n; ++k) records::read<g2::BarPair>(unit);
    }
  }
  if (m.a5.nramp != 0) {
    const auto bf = records::read<g2::BodyForce>(unit);
    if (bf.nra > 0) records::read<g2::Variation>(unit);
    if (bf.nrb > 0) records::read<g2::Variation>(unit);
  }
  if (m.a5.iswcyc != 0) {
    records::read<g2::StageSwitch>(unit);
    records::read<g2::Integration>(unit);
  }
  records::read(unit, m.a16);
  if (m.a6.ntstep != 0) {
    values(unit, 1);
    for (int i = 0; i < m.a6.ntstep; ++i) values(unit, 4);
    const int n = static_cast<int>(values(unit, 1)[0]);
    if (n > 0) values(unit, n);
  }
  if (m.a6.irngop > 0) {
    const int n = static_cast<int>(values(unit, 1)[0]);
    if (n > 100) fail("more than 100 iteration ranges");
    for (int i = 0; i < n; ++i) values(unit, 2);
  }
  if (m.a6.krngop > 0) {
    const int n = static_cast<int>(values(unit, 1)[0]);
    if (n > 100) fail("more than 100 re-formation ranges");
    for (int i = 0; i < n; ++i) values(unit, 3);
  }
  records::read(unit, m.a20);
  // The columns in props have room for words 1 to 133, so another length would not fit them.
  if (m.a20.npropl != g2::NPROPL) fail("NPROPL is not 133");
  // These heads are read here, but their blocks come only after the initial states, so they stay
  // in locals until then.
  g2::DisplacementHead dh;
  g2::HistoryHead ch, vh, ah;
  if (m.a7.idisb > 0) records::read(unit, dh);
  if (m.a7.iconf > 0) m.heads.push_back(ch = records::read<g2::HistoryHead>(unit));
  if (m.a7.ivelb > 0) m.heads.push_back(vh = records::read<g2::HistoryHead>(unit));
  if (m.a7.ibacc > 0) m.heads.push_back(ah = records::read<g2::HistoryHead>(unit));
  const int nprt = records::read<g2::Count>(unit).n;
  if (nprt > 1000) fail("more than 1000 print times");
  if (nprt > 0) {
    g2::OutputTimes t;
    // The record carries no count, so the list must have its length before the read.
    t.times.resize(static_cast<std::size_t>(nprt));
    records::read(unit, t);
    m.times = t.times;
  }
  const auto hl = records::read<g2::HistoryLists>(unit);
  for (auto [n, list] : {std::pair{hl.nthel, &m.thel}, std::pair{hl.nthnd, &m.thnd}})
    if (n > 0) {
      g2::NumberList l;
      l.numbers.resize(static_cast<std::size_t>(n));
      records::read(unit, l);
      *list = l.numbers;
    }
  records::read(unit, m.a30);

  // RNODE
  records::read<g2::Marker>(unit);
  for (int i = 0; i < m.a20.numnp; ++i) {
    NodeRow r;
    if (m.a1.ioptdb != 0) {
      const auto nd = records::read<g2::Node<double>>(unit);
      r = {nd.n, nd.codes, nd.x, nd.y};
    } else {
      const auto nd = records::read<g2::Node<float>>(unit);
      r = {nd.n, nd.codes, nd.x, nd.y};
    }
    if (r.n < 1 || r.n > m.a20.numnp) fail("node number " + std::to_string(r.n) + " outside 1 to NUMNP");
    // Nodes keep the order of the file; find one by its n, not by its index.
    m.nodes.push_back(r);
  }
  records::read(unit, m.changes);
  for (int i = 0; i < m.changes.nchg; ++i) m.change_records.push_back(records::read<g2::NodeCodes>(unit));
  for (int i = 0; i < m.a20.ntie; ++i) m.ties.push_back(records::read<g2::TiedPair>(unit));

  // EDATA
  const int numel = m.a20.ncont + m.a6.nbeam + m.a5.ntruss;
  for (int i = 0; i < m.a6.numest; ++i) m.tractions.push_back(records::read<g2::Traction>(unit));
  if (m.a20.ncont != 0) {
    records::read<g2::Marker>(unit);
    for (int n = 1; n <= m.a20.ncont; ++n) {
      const auto c = records::read<g2::Continuum>(unit);
      // The number must match the position in either sign. A negative one is a placeholder, and
      // its nodes are not checked.
      if (std::abs(c.nel) != n) fail("continuum record " + std::to_string(c.nel) + " where " + std::to_string(n) + " belongs");
      if (c.nel > 0)
        for (int v : c.nodes)
          if (v < 0 || v > m.a20.numnp) fail("element node outside 0 to NUMNP");
      m.continuum.push_back(c);
    }
  }
  for (int e = 0; e < m.a6.nbeam; ++e) {
    const auto b = records::read<g2::BeamHead>(unit);
    records::read<g2::BeamLayers>(unit);
    records::read<g2::BeamReals>(unit);
    records::read<g2::BeamSection>(unit);
    records::read<g2::BeamReals>(unit);
    m.beams.push_back(b.nel);
  }
  for (int e = 0; e < m.a5.ntruss; ++e) {
    const auto t = records::read<g2::TrussHead>(unit);
    records::read<g2::TrussProperties>(unit);
    records::read<g2::TrussStrength>(unit);
    records::read<g2::TrussSlip>(unit);
    std::array<g2::TrussParent, 2> hosts{};
    // Only a positive truss number is followed by the two host records. Zeros are stored
    // otherwise, so truss_hosts stays in step with trusses.
    if (t.nel > 0) {
      hosts[0] = records::read<g2::TrussParent>(unit);
      hosts[1] = records::read<g2::TrussParent>(unit);
    }
    m.trusses.push_back(t.nel);
    m.truss_hosts.push_back(hosts);
  }
  for (int i = 0; i < m.a20.nside; ++i) m.sides.push_back(records::read<g2::Side>(unit));
  for (int i = 0; i < m.a5.nact; ++i) {
    const auto a = records::read<g2::Activity>(unit);
    if (a.nel < 1 || a.nel > numel) fail("activity element outside 1 to NUMEL");
    m.activity.push_back(a);
  }
  if (m.a20.ncont != 0) {
    for (int b = 0; b < m.a20.ntnc; ++b) read_material(unit, m);
    if (m.copies.size() > 500) fail("more than 500 copied sets");
  }
  // Initial states, renumbering list, boundary data.
  if (m.a20.ncont > 0 && (m.a4.istrin == 1 || m.a4.istrin == 2))
    for (int n = 0; n < m.a20.ncont; ++n) m.stresses.push_back(records::read<g2::InitialStress>(unit).values);
  // istrin 1 brings all stresses and then all pore pressures, 2 the stresses alone, 3 or more the
  // pore pressures alone.
  if (m.a20.ncont > 0 && (m.a4.istrin == 1 || m.a4.istrin >= 3))
    for (int n = 0; n < m.a20.ncont; ++n) m.pores.push_back(records::read<g2::PorePressure>(unit).value);
  if (m.a5.ijnte == 1) {
    records::read<g2::Marker>(unit);
    g2::NumberList l;
    l.numbers.resize(static_cast<std::size_t>(m.a20.numnp));
    records::read(unit, l);
    m.jnte = l.numbers;
  }
  // The displacement head is repacked to share the reader. Its three zeros have no effect, since
  // the final true bypasses the tests of ifn and it.
  if (m.a7.idisb > 0) read_load_block(unit, m.dis, {dh.ndisb, dh.nhdis, dh.npdis, 0, 0, 0, dh.tsdis, dh.tfdis}, true);
  if (m.a7.iconf > 0) read_load_block(unit, m.cnf, ch, false);
  if (m.a7.ivelb > 0) read_load_block(unit, m.vel, vh, false);
  if (m.a5.ninvel != 0) {
    records::read<g2::BlockTitle>(unit);
    for (int i = 0; i < m.a5.ninvel; ++i) m.ivl.push_back(records::read<g2::NodeValue>(unit));
  }
  if (m.a6.nacc != 0) {
    records::read<g2::BlockTitle>(unit);
    m.acc.count = ah.n;
    for (int i = 0; i < ah.n; ++i) {
      // These records have their own type, so they are converted here and read_histories is called
      // directly instead of read_load_block.
      const auto b = records::read<g2::BaseAcceleration>(unit);
      m.acc.records.push_back({0, b.idof, b.lhno, b.value});
    }
    read_histories(unit, m.acc, ah, false);
  }
  if (m.a5.nodvis != 0) {
    records::read<g2::BlockTitle>(unit);
    for (int i = 0; i < m.a5.nodvis; ++i) m.vis.push_back(records::read<g2::NodeValue>(unit));
  }
  if (records::read<g2::EndRecord>(unit).zero != 0) fail("the closing record is not 0");
  // Reaching the end of the file is the success case. The error thrown by fail is not an EndOfFile
  // and passes through the handler.
  try {
    const std::string extra = fio::read_record(unit);
    fail("a record after the closing record: " + extra);
  } catch (const fio::EndOfFile&) {
  }
  return m;
}

// Opens `path` on a free unit, walks it and closes it.
inline Model walk_file(const std::string& path, int unit = 905) {
  // Opened outside the try, since a failed open leaves nothing to close. After that the unit is
  // closed on both paths, and a failure keeps its original exception type.
  fio::open(unit, path, fio::Status::Old);
  try {
    Model m = walk(unit);
    fio::close(unit);
    return m;
  } catch (...) {
    fio::close(unit);
    throw;
  }
}

}  // namespace gv2dip_walk
