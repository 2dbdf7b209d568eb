// Load, boundary and output card groups 9 and 10, and the load blocks at the
// end of the solver input.
#include <algorithm>
#include <string>

#include "common/records/gv3dip.h"
#include "preprocessor/common/debug_trace.h"
#include "preprocessor/common/load_history.h"
#include "preprocessor/common/ranges.h"
#include "preprocessor/mepro3d/deck.h"
#include "preprocessor/mepro3d/solver_records.h"
#include "preprocessor/mepro3d/units.h"
#include "runtime/fio/fio.h"

namespace prep3d {

namespace {

namespace gv = records::gv3dip;

// The 1X before each number keeps a blank between neighbours, so the list-directed reads that
// bring the histories back can tell the values apart. A list longer than five values runs on over
// further records.
constexpr const char* HIST_FMT = "(5(1X,E14.7))";
constexpr const char* FUNC_FMT = "(I5,1X,5(E12.5,1X))";

// NODE IDOF LHNO and the value of n records (card order).
void read_records(Pass& p, int n, std::vector<std::int32_t>& k, std::vector<float>& v, std::string_view card) {
  // A negative count is taken as 0, so both arrays end up empty and the loop reads no card.
  k.assign(3 * static_cast<std::size_t>(std::max(n, 0)), 0);
  v.assign(static_cast<std::size_t>(std::max(n, 0)), 0.0f);
  for (int i = 0; i < n; ++i) {
    auto* r = &k[3 * static_cast<std::size_t>(i)];
    fio::lread(U_DECK, r[0], r[1], r[2], v[static_cast<std::size_t>(i)]);
    check_node(r[0], p.numnp, card);
  }
}

// n reals of one list read, then written to the history unit.
void copy_list(Pass& p, int n, int unit, std::vector<float>& buf) {
  buf.assign(static_cast<std::size_t>(std::max(n, 0)), 0.0f);
  // A length below 1 takes no card from the deck and puts no record on the unit. read_back skips
  // its read under the same test, which keeps writer and reader in step.
  if (n >= 1) fio::lread(U_DECK, buf);
  if (n >= 1) fio::fwrite(unit, HIST_FMT, buf);
  (void)p;
}

// Histories of a force-type block (cards x.3.1, x.3.5, x.3.2 and the lists).
void read_histories(Pass& p, HistoryBlock& h, int unit, bool to_velocity, bool integrate) {
  // A nonzero ifunc means numlh function cards, each a kind with five parameters. Zero means lists
  // of numsp values, introduced by one more card.
  fio::lread(U_DECK, h.ifunc, h.numlh);
  if (h.ifunc != 0) {
    for (int l = 0; l < h.numlh; ++l) {
      int kind = 0;
      float par[5];
      fio::lread(U_DECK, kind, fio::arr(par, 5));
      // Function kinds 1 to 3 move to 4 to 6 when accelerations are turned into velocities, so
      // kind 2 is stored as 5. Other kinds pass unchanged.
      if (to_velocity && kind >= 1 && kind <= 3) kind += 3;
      fio::fwrite(unit, FUNC_FMT, kind, fio::arr(par, 5));
    }
    return;
  }
  fio::lread(U_DECK, h.numsp, h.itlist, h.hdt, h.f1, h.f2);
  std::vector<float>& t = p.w.htime;
  std::vector<float>& a = p.w.hvalue;
  for (int l = 1; l <= h.numlh; ++l) {
    // With itlist 1 a single time list precedes the first history and stays in t for the later
    // ones. With 2 each history brings its own, and with 0 there is none and hdt is the step.
    if ((h.itlist == 1 && l == 1) || h.itlist == 2) copy_list(p, h.numsp, unit, t);
    a.assign(static_cast<std::size_t>(std::max(h.numsp, 0)), 0.0f);
    if (h.numsp >= 1) fio::lread(U_DECK, a);
    // Integrates by the trapezoidal rule from a zero start: with itlist 0 and hdt 0.5, the values
    // 0, 2, 4 become 0, 0.5, 2. The sums go to a separate v because step i still needs the
    // original a[i - 1].
    if (integrate && h.numsp >= 1) {
      std::vector<float> v(a.size(), 0.0f);
      for (std::size_t i = 1; i < a.size(); ++i) {
        const float dd = h.itlist == 0 ? h.hdt : (i < t.size() ? t[i] - t[i - 1] : 0.0f);
        v[i] = v[i - 1] + (a[i - 1] + a[i]) * dd * 0.5f;
      }
      a = v;
    }
    if (h.numsp >= 1) fio::fwrite(unit, HIST_FMT, a);
  }
}

// Follows the card order: count, records, then histories, which are parked on the block's own unit
// until write_histories fetches them. A zero count ends the block at its first card. On return k
// holds three integers and v one value per record.
void read_force_block(Pass& p, HistoryBlock& h, std::vector<std::int32_t>& k, std::vector<float>& v,
                      int unit, std::string_view card) {
  h = HistoryBlock{};
  fio::lread(U_DECK, h.count);
  if (h.count == 0) return;
  if (h.count < 0) {
    // A negative count has no load records, but the checker still wrote the
    // block's history cards after it: they are read past, so the deck stays
    // in step, and the block keeps no history.
    const int count = h.count;
    fio::rewind(unit);
    read_histories(p, h, unit, false, false);
    // The count stays negative, which makes write_load_blocks pass over the block.
    h = HistoryBlock{};
    h.count = count;
    k.clear();
    v.clear();
    return;
  }
  read_records(p, h.count, k, v, card);
  // Puts the first history at the start of the unit, where write_histories begins after its own
  // rewind.
  fio::rewind(unit);
  read_histories(p, h, unit, false, false);
}

// Back from the history unit: n values read list-directed.
std::vector<float> read_back(int unit, int n) {
  std::vector<float> v(static_cast<std::size_t>(std::max(n, 0)));
  if (n >= 1) fio::lread(unit, v);
  return v;
}

// Replays the unit in the order the reading side filled it and closes each history with its
// number. dis selects the layout of specified displacements, where a time list precedes the values
// of every history whatever itlist holds.
void write_histories(const HistoryBlock& h, int unit, bool dis) {
  fio::rewind(unit);
  for (int l = 1; l <= h.numlh; ++l) {
    if (h.ifunc != 0 && !dis) {
      int kind = 0;
      float par[5];
      fio::lread(unit, kind, fio::arr(par, 5));
      records::write(U_SOLVER, gv::HistoryFunction{kind, {par[0], par[1], par[2], par[3], par[4]}});
    } else {
      // For the other blocks this test must stay equal to the one in read_histories. With two
      // histories, itlist 1 replays times, values, values, and itlist 2 replays times, values,
      // times, values. A mismatch would take times for values.
      if (dis || (h.itlist == 1 && l == 1) || h.itlist == 2)
        records::write(U_SOLVER, gv::HistoryValues{read_back(unit, h.numsp)});
      records::write(U_SOLVER, gv::HistoryValues{read_back(unit, h.numsp)});
    }
    records::write(U_SOLVER, gv::EndOfLoad{" END OF LOAD NO : ", l});
  }
}

// per is the number of integers a record has in k, and the node is the first of them. Without
// with_node that word is left out. Node numbers go through through_newnum on output, so k keeps
// the numbers of the deck.
void write_node_records(const Pass& p, int n, const std::vector<std::int32_t>& k, const std::vector<float>& v,
                        int per, bool with_node) {
  for (int i = 0; i < n; ++i) {
    const auto* r = &k[static_cast<std::size_t>(per) * static_cast<std::size_t>(i)];
    const float val = v[static_cast<std::size_t>(i)];
    if (!with_node)
      records::write(U_SOLVER, gv::BaseAcceleration{r[1], r[2], val});
    else if (per == 3)
      records::write(U_SOLVER, gv::LoadRecord{through_newnum(p, r[0]), r[1], r[2], val});
    else
      records::write(U_SOLVER, gv::NodeValue{through_newnum(p, r[0]), r[1], val});
  }
}

}  // namespace

// The deck is read sequentially, so the groups must be taken in card order, and a card read too
// many or too few shifts all that follow. write_load_blocks later depends on the counts, arrays
// and history units filled here.
void read_load_cards(Pass& p) {
  Deck& d = p.d;
  WorkArrays& w = p.w;
  fio::lread(U_DECK, d.nramp);
  prep::WDEBUG(19.0f, 1);
  if (d.nramp != 0) {
    fio::lread(U_DECK, d.igrav, d.gx, d.gy, d.gz, d.lhgx, d.lhgy, d.lhgz);
    const int lh[3] = {d.lhgx, d.lhgy, d.lhgz};
    // One more card of six values follows for each direction whose number is 1 or more: 0, 2, 1
    // reads two cards, into efac[1] and efac[2].
    for (int i = 0; i < 3; ++i)
      if (lh[i] >= 1) fio::lread(U_DECK, fio::arr(d.efac[static_cast<std::size_t>(i)].data(), 6));
  }
  // Specified displacements.
  d.dis = HistoryBlock{};
  fio::lread(U_DECK, d.dis.count);
  if (d.dis.count >= 1) {
    read_records(p, d.dis.count, w.kdis, w.vdis, "9.1.4");
    // This block has no function or time-list switch. Each history is a time list followed by a
    // value list, the layout write_histories replays when dis is true.
    fio::lread(U_DECK, d.dis.numlh, d.dis.numsp, d.dis.f1, d.dis.f2);
    fio::rewind(U_HIST_DIS);
    for (int l = 0; l < d.dis.numlh; ++l) {
      copy_list(p, d.dis.numsp, U_HIST_DIS, w.htime);
      copy_list(p, d.dis.numsp, U_HIST_DIS, w.hvalue);
    }
  }
  prep::WDEBUG(20.0f, 1);
  read_force_block(p, d.cnf, w.kcnf, w.vcnf, U_HIST_CNF, "9.2.2");
  prep::WDEBUG(21.0f, 1);
  read_force_block(p, d.vel, w.kvel, w.vvel, U_HIST_VEL, "9.3.2");
  prep::WDEBUG(22.0f, 1);
  fio::lread(U_DECK, d.nivel);
  w.kivl.assign(2 * static_cast<std::size_t>(std::max(d.nivel, 0)), 0);
  w.vivl.assign(static_cast<std::size_t>(std::max(d.nivel, 0)), 0.0f);
  for (int i = 0; i < d.nivel; ++i) {
    fio::lread(U_DECK, w.kivl[2 * static_cast<std::size_t>(i)], w.kivl[2 * static_cast<std::size_t>(i) + 1],
               w.vivl[static_cast<std::size_t>(i)]);
    check_node(w.kivl[2 * static_cast<std::size_t>(i)], p.numnp, "9.4.2");
  }
  prep::WDEBUG(23.0f, 1);

  // Base accelerations; given at a node they become specified velocities.
  d.acc = HistoryBlock{};
  d.acc_turned = 0;
  fio::lread(U_DECK, d.acc.count, d.ielhps, d.eyb, d.hspv1, d.hspv2, d.hspv3);
  if (d.acc.count != 0) {
    int node0 = 0, i2 = 0, i3 = 0;
    float v4 = 0;
    // Looks ahead at the first record, because its node decides which unit takes the histories.
    // The backspace lets the loop below read the same record again as record 0.
    fio::lread(U_DECK, node0, i2, i3, v4);
    fio::backspace(U_DECK);
    const bool to_vel = node0 != 0;
    const int unit = to_vel ? U_HIST_VEL : U_HIST_ACC;
    w.kacc.assign(3 * static_cast<std::size_t>(std::max(d.acc.count, 0)), 0);
    w.vacc.assign(static_cast<std::size_t>(std::max(d.acc.count, 0)), 0.0f);
    for (int i = 0; i < d.acc.count; ++i) {
      auto* r = &w.kacc[3 * static_cast<std::size_t>(i)];
      fio::lread(U_DECK, r[0], r[1], r[2], w.vacc[static_cast<std::size_t>(i)]);
      if (node0 >= 1) check_node(r[0], p.numnp, "9.5.2");
    }
    fio::rewind(unit);
    // For a node of 1 or more, function kinds are shifted and listed values integrated, so the
    // unit holds velocity histories.
    read_histories(p, d.acc, unit, to_vel, node0 >= 1);
    if (node0 >= 1) {
      // The block is copied to vel before its count is cleared, or the velocities would have count
      // 0. It replaces the block read from group 9.3, and acc_turned keeps the count for LOAD_ACC.
      d.acc_turned = d.acc.count;
      d.vel = d.acc;
      w.kvel = w.kacc;
      w.vvel = w.vacc;
      d.acc.count = 0;
    }
  }
  // Taken after the conversion, so accelerations turned into velocities are not written a second
  // time as base accelerations.
  d.nbacc = d.acc.count;
  prep::WDEBUG(24.0f, 1);
  prep::WDEBUG(24.01f, 2);

  fio::lread(U_DECK, d.nodvis, d.nvisel);
  w.kvis.assign(2 * static_cast<std::size_t>(std::max(d.nodvis, 0)), 0);
  w.vvis.assign(static_cast<std::size_t>(std::max(d.nodvis, 0)), 0.0f);
  for (int i = 0; i < d.nodvis; ++i) {
    fio::lread(U_DECK, w.kvis[2 * static_cast<std::size_t>(i)], w.kvis[2 * static_cast<std::size_t>(i) + 1],
               w.vvis[static_cast<std::size_t>(i)]);
    check_node(w.kvis[2 * static_cast<std::size_t>(i)], p.numnp, "9.6");
  }
  w.kvisel.assign(2 * static_cast<std::size_t>(std::max(d.nvisel, 0)), 0);
  for (int i = 0; i < d.nvisel; ++i)
    fio::lread(U_DECK, w.kvisel[2 * static_cast<std::size_t>(i)], w.kvisel[2 * static_cast<std::size_t>(i) + 1]);
  prep::WDEBUG(24.02f, 2);
  prep::WDEBUG(25.0f, 1);
}

void read_output_cards(Pass& p) {
  Deck& d = p.d;
  WorkArrays& w = p.w;
  fio::lread(U_DECK, d.nthint);
  // Reads a count and, if it is at least 1, the list itself. loutwk is resized to the list at hand
  // because both lists share it as the work array of SORTI.
  auto read_ints = [&](int& n, std::vector<std::int32_t>& list) {
    fio::lread(U_DECK, n);
    list.assign(static_cast<std::size_t>(std::max(n, 0)), 0);
    if (n >= 1) {
      fio::lread(U_DECK, list);
      w.loutwk.assign(list.size(), 0);
      prep::SORTI(list.data(), w.loutwk.data(), n);
    }
  };
  read_ints(d.nthel, w.lelout);
  read_ints(d.nthnd, w.lndout);
  fio::lread(U_DECK, d.ntime);
  w.tmout.assign(static_cast<std::size_t>(std::max(d.ntime, 0)), 0.0f);
  w.tmsort.assign(w.tmout.size(), 0.0f);
  if (d.ntime >= 1) {
    fio::lread(U_DECK, w.tmout);
    prep::SORTR(w.tmout.data(), w.tmsort.data(), d.ntime);
  }
}

// Needs read_output_cards first. The file holds the count, then one time per line in the order
// SORTR left them; a count of 0 gives the first line alone.
void write_time_list(Pass& p) {
  fio::open(U_TIMELIST, "TimeList.Dat", fio::Status::Unknown);
  write_i5(U_TIMELIST, "(I5)", p.d.ntime);
  for (int i = 0; i < p.d.ntime; ++i) fio::fwrite(U_TIMELIST, "(1X,E12.5)", p.w.tmout[static_cast<std::size_t>(i)]);
  fio::close(U_TIMELIST);
}

void write_load_blocks(Pass& p) {
  Deck& d = p.d;
  WorkArrays& w = p.w;
  auto vals = [](const std::vector<float>& v) { return std::span<const float>(v); };
  auto ints = [](const std::vector<std::int32_t>& v) { return std::span<const int>(v); };

  // A block with load histories: title, records, histories.
  auto block = [&](const HistoryBlock& h, const char* title, const std::vector<std::int32_t>& k,
                   const std::vector<float>& v, int unit, bool dis, float checkpoint) {
    // A count of 0 or below writes no title, records or histories, but the checkpoint is still
    // traced.
    if (h.count >= 1) {
      records::write(U_SOLVER, gv::BlockTitle{title});
      write_node_records(p, h.count, k, v, 3, true);
      write_histories(h, unit, dis);
    }
    prep::WDEBUG(checkpoint, 1);
  };
  prep::LOAD_DIS(d.dis.count, ints(w.kdis), vals(w.vdis));
  block(d.dis, " SPECIFIED DISPLACEMENT ", w.kdis, w.vdis, U_HIST_DIS, true, 43.0f);
  prep::LOAD_CNF(d.cnf.count, ints(w.kcnf), vals(w.vcnf), prep::Family::ThreeD);
  block(d.cnf, " CONCENTRATED FORCE ", w.kcnf, w.vcnf, U_HIST_CNF, false, 44.0f);
  prep::LOAD_VEL(d.vel.count, ints(w.kvel), vals(w.vvel));
  block(d.vel, " SPECIFIED VELOCITY ", w.kvel, w.vvel, U_HIST_VEL, false, 45.0f);
  prep::LOAD_IVL(d.nivel, ints(w.kivl), vals(w.vivl));
  if (d.nivel >= 1) {
    records::write(U_SOLVER, gv::BlockTitle{" INITIAL VELOCITY "});
    write_node_records(p, d.nivel, w.kivl, w.vivl, 2, true);
  }
  prep::WDEBUG(46.0f, 1);
  prep::LOAD_ACC(d.acc_turned, ints(w.kacc), vals(w.vacc));
  if (d.nbacc >= 1) {
    records::write(U_SOLVER, gv::BlockTitle{" SPECIFIED BASE ACCELERATION "});
    // Base accelerations keep three integers per record in kacc, yet the node word is dropped from
    // the output.
    write_node_records(p, d.nbacc, w.kacc, w.vacc, 3, false);
    write_histories(d.acc, U_HIST_ACC, false);
  }
  prep::WDEBUG(47.0f, 1);
  if (d.nodvis >= 1) {
    records::write(U_SOLVER, gv::BlockTitle{" TRANSMITTING BOUNDARY "});
    write_node_records(p, d.nodvis, w.kvis, w.vvis, 2, true);
  }
  prep::WDEBUG(48.0f, 1);
  // Written even when no block was, so the load section has its closing record in either case.
  records::write(U_SOLVER, gv::EndRecord{0});
}

}  // namespace prep3d
