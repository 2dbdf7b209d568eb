// Load cards of card group 9 (second pass), the load-history side files and
// the load blocks of the solver input.
#include <algorithm>
#include <span>
#include <string>

#include "common/records/gv2dip.h"
#include "preprocessor/common/debug_trace.h"
#include "preprocessor/common/load_history.h"
#include "preprocessor/mepro2d/mepro.h"
#include "preprocessor/mepro2d/units.h"
#include "runtime/fio/fio.h"

namespace prep2d {

namespace g2 = records::gv2dip;

namespace {

// Replaces the records and values of the block, one value per record at the same index. A negative
// count is treated as 0. The history parts of the block are left alone.
void read_records(Pass& p, LoadBlock& b, int n, const char* card) {
  b.recs.assign(static_cast<std::size_t>(std::max(n, 0)), {0, 0, 0});
  b.values.assign(b.recs.size(), 0.0f);
  for (std::size_t i = 0; i < b.recs.size(); ++i) {
    fio::lread(U_DECK, b.recs[i], b.values[i]);
    check_range(b.recs[i][0], 1, p.numnp, card, "NODE NUMBER");
    check_range(b.recs[i][1], 1, 7, card, "DIRECTION IDOF");
  }
}

// The history head and the histories of 9.2, 9.3 and 9.5 (after the records).
// `buffer` is the time buffer of the run: times not given by a history are
// those read last.
void read_histories(LoadBlock& b, std::vector<float>& buffer) {
  fio::lread(U_DECK, b.ifn, b.nh);
  b.nh = std::max(b.nh, 0);
  // Histories given as functions have no head with a point count and time step, so the reading
  // ends here and the point lists get no entries.
  if (b.ifn != 0) {
    for (int h = 0; h < b.nh; ++h) {
      std::pair<int, std::array<float, 5>> f{};
      fio::lread(U_DECK, f.first, f.second);
      b.functions.push_back(f);
    }
    return;
  }
  fio::lread(U_DECK, b.np, b.it, b.dt, b.ts, b.tf);
  const auto np = static_cast<std::size_t>(std::max(b.np, 0));
  for (int h = 1; h <= b.nh; ++h) {
    std::vector<float> t;
    // Mode 1 reads one time list, before the first history; mode 2 reads one before each. With 3
    // histories of 5 points, mode 1 takes 5 times and 15 values, mode 2 takes 15 of each, and
    // other modes take the 15 values alone.
    if ((b.it == 1 && h == 1) || b.it == 2) {
      t.resize(np);
      fio::lread(U_DECK, t);
      buffer = t;
    }
    std::vector<float> v(np);
    fio::lread(U_DECK, v);
    // An empty time list is stored too, which keeps times and points at the same index. node_block
    // takes an empty list as a sign to write no times.
    b.times.push_back(std::move(t));
    b.points.push_back(std::move(v));
  }
}

// Clears the history part only. The records and their values stay, so a caller that wants an empty
// block must clear them as well.
void reset_head(LoadBlock& b) {
  b.nh = b.np = b.it = b.ifn = 0;
  b.dt = b.ts = 0.0f;
  b.tf = 1.0f;
  b.times.clear();
  b.points.clear();
  b.functions.clear();
}

}  // namespace

// Reads 9.1 to 9.6 strictly in deck order, since a count at the head of each part decides how many
// cards follow. Only 9.5 depends on an earlier part, because its converted form takes the place of
// 9.3.
void read_load_cards(Pass& p) {
  Deck& d = p.d;
  std::vector<float> buffer;
  prep::WDEBUG(20.0f, 1);
  // 9.1
  int n = 0;
  fio::lread(U_DECK, n);
  d.dis.nh = d.dis.np = 0;
  read_records(p, d.dis, n, "9.1");
  // Displacement histories have a simpler form than the others: no functions and no time mode, and
  // each history has its own times before its values.
  if (n >= 1) {
    fio::lread(U_DECK, d.dis.nh, d.dis.np, d.dis.ts, d.dis.tf);
    const auto np = static_cast<std::size_t>(std::max(d.dis.np, 0));
    for (int h = 0; h < d.dis.nh; ++h) {
      std::vector<float> t(np), v(np);
      fio::lread(U_DECK, t);
      fio::lread(U_DECK, v);
      d.dis.times.push_back(std::move(t));
      d.dis.points.push_back(std::move(v));
    }
  }
  // 9.2 and 9.3
  prep::WDEBUG(21.0f, 1);
  for (auto [b, card] : {std::pair{&d.cnf, "9.2"}, std::pair{&d.vel, "9.3"}}) {
    reset_head(*b);
    fio::lread(U_DECK, n);
    read_records(p, *b, n, card);
    if (n >= 1) read_histories(*b, buffer);
  }
  // 9.4
  prep::WDEBUG(22.0f, 1);
  fio::lread(U_DECK, n);
  d.ivl.assign(static_cast<std::size_t>(std::max(n, 0)), {0, 0});
  d.ivl_values.assign(d.ivl.size(), 0.0f);
  for (std::size_t i = 0; i < d.ivl.size(); ++i) {
    fio::lread(U_DECK, d.ivl[i], d.ivl_values[i]);
    check_range(d.ivl[i][0], 1, p.numnp, "9.4", "NODE NUMBER");
    check_range(d.ivl[i][1], 1, 7, "9.4", "DIRECTION IDOF");
  }
  // 9.5
  prep::WDEBUG(23.0f, 1);
  reset_head(d.acc);
  int nacc = 0;
  fio::lread(U_DECK, nacc, d.ielhps, d.eyb, d.hsrho, d.hsvp, d.hsvs);
  d.convert = 0;
  nacc = std::max(nacc, 0);
  if (nacc != 0) {
    float sw = 0;
    // Looks ahead at the first number of the first record, which serves as the switch, and steps
    // back so that the same card can be read again as a full record.
    fio::lread(U_DECK, sw);
    fio::backspace(U_DECK);
    // A negative switch leaves the base acceleration as it is.
    d.convert = static_cast<int>(sw) >= 1 ? 1 : 0;
    d.acc.recs.assign(static_cast<std::size_t>(nacc), {0, 0, 0});
    d.acc.values.assign(d.acc.recs.size(), 0.0f);
    for (std::size_t i = 0; i < d.acc.recs.size(); ++i) fio::lread(U_DECK, d.acc.recs[i], d.acc.values[i]);
    read_histories(d.acc, buffer);
    if (d.convert == 1) {
      if (!d.vel.recs.empty()) {
        input_error(100, {" ERROR IN CARD GROUP 9.5 ", " A CONVERTED BASE ACCELERATION NEEDS AN EMPTY 9.3 "});
      }
      // Converted, each record is a prescribed velocity: its first value (on
      // the first record also the switch) is the node that the velocity
      // block and the solver's equation look-up take, so it must name a node
      // as a 9.3 record does.
      for (const auto& r : d.acc.recs) {
        check_range(r[0], 1, p.numnp, "9.5", "NODE NUMBER");
        check_range(r[1], 1, 7, "9.5", "DIRECTION IDOF");
      }
      // The trapezoidal rule steps by DTACC (time mode 0) or by the history's
      // times (modes 1 and 2); another mode has no times to step by.
      check_range(d.acc.it, 0, 2, "9.5", "ITACC");
      // Function types 1 to 3 become 4 to 6 when the record turns into a velocity; other types
      // keep their number.
      for (auto& f : d.acc.functions)
        if (f.first >= 1 && f.first <= 3) f.first += 3;
      std::vector<float> last;
      for (std::size_t h = 0; h < d.acc.points.size(); ++h) {
        // In time mode 1 only the first history has times, so the later ones use the list found
        // last.
        if (!d.acc.times[h].empty()) last = d.acc.times[h];
        const std::vector<float>& a = d.acc.points[h];
        // The first velocity is 0, so the integration starts from rest whatever the first
        // acceleration is.
        std::vector<float> v(a.size(), 0.0f);
        for (std::size_t k = 1; k < a.size(); ++k) {
          const float step = d.acc.it == 0 ? d.acc.dt : (k < last.size() ? last[k] - last[k - 1] : 0.0f);
          // Adds the area under the acceleration between two points. Accelerations 0, 2, 4 with a
          // step of 0.5 give velocities 0, 0.5 and 0.5 + (2 + 4) * 0.5 * 0.5 = 2.
          v[k] = v[k - 1] + (a[k - 1] + a[k]) * 0.5f * step;
        }
        d.acc.points[h] = std::move(v);
      }
    }
  }
  // The count is kept apart because a conversion empties the acceleration records, while the
  // listing in write_load_blocks still needs it.
  d.nacc_saved = nacc;
  if (d.convert == 1) {
    d.vel = d.acc;  // records (NODE, IDOF, LHNO, AINT) and the converted histories
    // reset_head leaves records and values in place, so both are cleared here too. Otherwise
    // write_load_blocks would write the same load as a velocity and again as an acceleration.
    reset_head(d.acc);
    d.acc.recs.clear();
    d.acc.values.clear();
  }
  // 9.6
  prep::WDEBUG(24.0f, 1);
  int nodvis = 0, ntb2 = 0;
  fio::lread(U_DECK, nodvis, ntb2);
  d.vis.assign(static_cast<std::size_t>(std::max(nodvis, 0)), {0, 0});
  d.vis_values.assign(d.vis.size(), 0.0f);
  for (std::size_t i = 0; i < d.vis.size(); ++i) {
    fio::lread(U_DECK, d.vis[i], d.vis_values[i]);
    check_range(d.vis[i][0], 1, p.numnp, "9.6", "NODE NUMBER");
    check_range(d.vis[i][1], 1, 7, "9.6", "DIRECTION IDOF");
  }
  d.tb2.assign(static_cast<std::size_t>(std::max(ntb2, 0)), {0, 0});
  for (auto& t : d.tb2) fio::lread(U_DECK, t);
}

namespace {

// Puts the three integers of each record one after another, record by record: {5, 1, 2} and {8, 2,
// 1} become 5, 1, 2, 8, 2, 1.
std::vector<int> flat(const std::vector<std::array<int, 3>>& recs) {
  std::vector<int> v;
  for (const auto& r : recs) v.insert(v.end(), r.begin(), r.end());
  return v;
}

void end_of_load(int h) { fio::lwrite(U_SOLVER, " END OF LOAD NO : ", h); }

void history_list(const std::vector<float>& v) { records::write(U_SOLVER, g2::HistoryValues{v}); }

// Records (node through the renumbering) and histories of 9.1 to 9.3.
void node_block(const Pass& p, const char* title, const LoadBlock& b, bool displacement) {
  fio::lwrite(U_SOLVER, title);
  for (std::size_t i = 0; i < b.recs.size(); ++i)
    records::write(U_SOLVER, g2::LoadRecord{renumbered(p, b.recs[i][0]), b.recs[i][1], b.recs[i][2], b.values[i]});
  // The displacement block has no function form in the deck, so it goes on to the point lists
  // whatever ifn holds.
  if (b.ifn != 0 && !displacement) {
    for (std::size_t h = 0; h < b.functions.size(); ++h) {
      records::write(U_SOLVER, g2::HistoryFunction{b.functions[h].first, b.functions[h].second});
      end_of_load(static_cast<int>(h + 1));
    }
    return;
  }
  for (std::size_t h = 0; h < b.points.size(); ++h) {
    // Displacement histories have their own times, which are written even when empty. The other
    // blocks write times only where the deck gave them for that history.
    if (displacement || !b.times[h].empty()) history_list(b.times[h]);
    history_list(b.points[h]);
    end_of_load(static_cast<int>(h + 1));
  }
}

}  // namespace

// Writes each load twice: the LOAD_ routines get the node numbers of the deck, the solver blocks
// the renumbered ones, so the renumbering must be complete. The routines are called for empty
// loads too, while a solver block appears only when it has records.
void write_load_blocks(Pass& p) {
  const Deck& d = p.d;
  prep::WDEBUG(40.0f, 1);
  prep::LOAD_DIS(static_cast<int>(d.dis.recs.size()), flat(d.dis.recs), d.dis.values);
  if (!d.dis.recs.empty()) node_block(p, " SPECIFIED DISPLACEMENT ", d.dis, true);
  prep::LOAD_CNF(static_cast<int>(d.cnf.recs.size()), flat(d.cnf.recs), d.cnf.values, prep::Family::TwoD);
  if (!d.cnf.recs.empty()) node_block(p, " CONCENTRATED FORCE ", d.cnf, false);
  if (d.convert == 1) {
    // A converted acceleration is not listed as a velocity, since its records go to LOAD_ACC
    // below, but the solver still gets it as a velocity block.
    prep::LOAD_VEL(0, {}, {});
  } else {
    prep::LOAD_VEL(static_cast<int>(d.vel.recs.size()), flat(d.vel.recs), d.vel.values);
  }
  if (!d.vel.recs.empty()) node_block(p, " SPECIFIED VELOCITY ", d.vel, false);
  std::vector<int> pairs;
  for (const auto& r : d.ivl) pairs.insert(pairs.end(), r.begin(), r.end());
  prep::LOAD_IVL(static_cast<int>(d.ivl.size()), pairs, d.ivl_values);
  if (!d.ivl.empty()) {
    fio::lwrite(U_SOLVER, " INITIAL VELOCITY ");
    for (std::size_t i = 0; i < d.ivl.size(); ++i)
      records::write(U_SOLVER, g2::NodeValue{renumbered(p, d.ivl[i][0]), d.ivl[i][1], d.ivl_values[i]});
  }
  // LACC.dat lists the base-acceleration records whether or not they became
  // a prescribed velocity.
  const LoadBlock& accsrc = d.convert == 1 ? d.vel : d.acc;
  prep::LOAD_ACC(d.nacc_saved, flat(accsrc.recs), accsrc.values);
  // Skipped after a conversion, which has emptied these records. The first word of a record is not
  // written, because a base acceleration belongs to no single node.
  if (!d.acc.recs.empty()) {
    fio::lwrite(U_SOLVER, " SPECIFIED BASE ACCELERATION ");
    for (std::size_t i = 0; i < d.acc.recs.size(); ++i)
      records::write(U_SOLVER, g2::BaseAcceleration{d.acc.recs[i][1], d.acc.recs[i][2], d.acc.values[i]});
    if (d.acc.ifn != 0) {
      for (std::size_t h = 0; h < d.acc.functions.size(); ++h) {
        records::write(U_SOLVER, g2::HistoryFunction{d.acc.functions[h].first, d.acc.functions[h].second});
        end_of_load(static_cast<int>(h + 1));
      }
    } else {
      for (std::size_t h = 0; h < d.acc.points.size(); ++h) {
        if (!d.acc.times[h].empty()) history_list(d.acc.times[h]);
        history_list(d.acc.points[h]);
        end_of_load(static_cast<int>(h + 1));
      }
    }
  }
  if (!d.vis.empty()) {
    fio::lwrite(U_SOLVER, " TRANSMITTING BOUNDARY ");
    for (std::size_t i = 0; i < d.vis.size(); ++i)
      records::write(U_SOLVER, g2::NodeValue{renumbered(p, d.vis[i][0]), d.vis[i][1], d.vis_values[i]});
  }
  // A single 0 closes the load blocks, also when none was written.
  fio::lwrite(U_SOLVER, 0);
}

}  // namespace prep2d
