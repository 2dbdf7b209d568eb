// Node and element sections of the solver input, with ELTYPE.DAT and
// NewBcode.Tmp; with quadratic elements the mid-side nodes come back from
// MidNode.dat.
#include <algorithm>
#include <array>
#include <string>

#include "preprocessor/common/debug_trace.h"
#include "preprocessor/mepro3d/deck.h"
#include "preprocessor/mepro3d/midside_nodes.h"
#include "preprocessor/mepro3d/solver_records.h"
#include "runtime/fio/fio.h"

namespace prep3d {

namespace {

void write_node(const Pass& p, int number, int slot) {
  const auto s = static_cast<std::size_t>(slot);
  auto codes = fio::arr(&p.w.nodcod[(s - 1) * 12], 12);
  if (p.ioptdb == 0)
    fio::fwrite(6, "(I6,12I3,1X,3(E14.7,1X),2I6)", number, codes, p.w.x[s], p.w.y[s], p.w.z[s]);
  else
    fio::fwrite(6, "(I6,12I3,1X,3(E20.13,1X),2I6)", number, codes, p.w.xd[s], p.w.yd[s], p.w.zd[s]);
}

// Slot of every new number (new numbers 1..n; 0 where none maps to it).
std::vector<int> old_of_new(const Pass& p, int n) {
  std::vector<int> old(static_cast<std::size_t>(n) + 1, 0);
  for (int j = 1; j <= n; ++j) {
    const int k = p.w.newnum[static_cast<std::size_t>(j)];
    if (k >= 1 && k <= n) old[static_cast<std::size_t>(k)] = j;
  }
  return old;
}

// NewBcode.Tmp: the node count, then every node slot with its own number
// and its 12 codes.
void write_code_table(Pass& p, int n) {
  fio::open(92, "NewBcode.Tmp", fio::Status::Unknown);
  write_i5(92, "(20(I5,1X))", n);
  for (int j = 1; j <= n; ++j) fio::fwrite(92, "(I6,12I3)", j, fio::arr(&nodcod(p.w, j, 1), 12));
  fio::close(92);
}

}  // namespace

void write_node_section(Pass& p) {
  read_midnode_file(p);
  const Deck& d = p.d;
  const int n = p.numnp + p.nummp;
  const bool midside = dimens().iquad == 1 && p.nummp >= 1;
  prep::WDEBUG(34.0f, 1);
  fio::fwrite(6, "(1A)", "GRUV_NODE");
  if (d.irenum == 1) {
    const std::vector<int> old = old_of_new(p, n);
    for (int k = 1; k <= n; ++k)
      if (old[static_cast<std::size_t>(k)] != 0) write_node(p, k, old[static_cast<std::size_t>(k)]);
  } else {
    for (int j = 1; j <= n; ++j) write_node(p, j, j);
  }
  prep::WDEBUG(35.0f, 1);

  if (d.nchg != 0 && midside) {
    // The changes go into the code table, the mid-side nodes follow their
    // edge ends, and every node is written with its codes.
    fio::rewind(69);
    for (int i = 0; i < d.nchg; ++i) {
      int node = 0;
      std::int8_t c[12];
      fio::lread(69, node, fio::arr(c, 12));
      std::copy_n(c, 12, &nodcod(p.w, node, 1));
    }
    fio::close(69, true);
    for (int m = 1; m <= p.nummp; ++m) {
      const auto [a, b] = p.w.midwrk[static_cast<std::size_t>(m - 1)];
      for (int k = 1; k <= 12; ++k)
        nodcod(p.w, p.numnp + m, k) = (nodcod(p.w, a, k) != 0 && nodcod(p.w, b, k) != 0) ? 1 : 0;
    }
    write_i5(6, "(20(I5,1X))", n, d.nchcyc);
    write_code_table(p, n);
    const std::vector<int> old = d.irenum == 1 ? old_of_new(p, n) : std::vector<int>{};
    for (int k = 1; k <= n; ++k) {
      const int j = d.irenum == 1 ? old[static_cast<std::size_t>(k)] : k;
      if (j != 0) fio::fwrite(6, "(I6,12I3)", k, fio::arr(&nodcod(p.w, j, 1), 12));
    }
  } else {
    write_i5(6, "(20(I5,1X))", d.nchg, d.nchcyc);
  }
  if (d.nchg != 0 && !midside) {
    // The full code table before the change, for the front end.
    write_code_table(p, n);
    prep::WDEBUG(36.01f, 2);
    fio::rewind(69);
    for (int i = 0; i < d.nchg; ++i) {
      int node = 0;
      int c[12];
      fio::lread(69, node, fio::arr(c, 12));
      fio::fwrite(6, "(I6,12I3)", through_newnum(p, node), fio::arr(c, 12));
    }
    fio::close(69, true);
    prep::WDEBUG(36.02f, 2);
  }
  for (int i = 1; i <= d.npair; ++i)
    write_i5(6, "(20(I5,1X))", through_newnum(p, p.w.npair1[static_cast<std::size_t>(i)]),
             through_newnum(p, p.w.npair2[static_cast<std::size_t>(i)]));
  if (dimens().numest >= 1)
    for (const auto& r : d.tractions) fio::fwrite(6, "(10(E12.5,1X))", r);
  prep::WDEBUG(37.0f, 1);
}

void write_element_sections(Pass& p) {
  const Deck& d = p.d;
  WorkArrays& w = p.w;
  const int ncont = p.ncont, nbeam = d.nbeam, ntruss = d.ntruss;
  const bool midside = dimens().iquad == 1 && p.nummp >= 1;
  auto kind = [&](int e) { return w.nelknd[static_cast<std::size_t>(e)]; };
  prep::WDEBUG(38.0f, 1);
  if (ncont >= 1) {
    // First three transmitting-boundary element words of every element.
    std::vector<std::array<int, 4>> tb(static_cast<std::size_t>(ncont) + 1, std::array<int, 4>{});
    for (int i = 0; i < d.nvisel; ++i) {
      const int e = w.kvisel[2 * static_cast<std::size_t>(i)];
      if (e < 1 || e > ncont) continue;
      auto& t = tb[static_cast<std::size_t>(e)];
      if (t[3] < 3) t[static_cast<std::size_t>(t[3]++)] = w.kvisel[2 * static_cast<std::size_t>(i) + 1];
    }
    fio::fwrite(6, "(1A)", "GRUV_ELEM");
    for (int e = 1; e <= ncont; ++e) {
      if (kind(e) > 0) {
        fio::fwrite(37, "(I2)", 1);
        std::array<int, 18> v{};
        v[0] = e;
        for (int k = 0; k < 6; ++k) v[static_cast<std::size_t>(1 + k)] = ielcon(w, e, 9 + k);
        for (int k = 0; k < 8; ++k) v[static_cast<std::size_t>(7 + k)] = through_newnum(p, ielcon(w, e, 1 + k));
        const auto& t = tb[static_cast<std::size_t>(e)];
        v[15] = t[0], v[16] = t[1], v[17] = t[2];
        write_i5(6, "(18(I5,1X),4(E12.5,1X))", v, w.tbjwl[static_cast<std::size_t>(e)]);
      } else {
        fio::fwrite(37, "(I2)", -1);
        std::array<int, 18> v{};
        v[0] = -e;
        write_i5(6, "(18(I5,1X),4(E12.5,1X))", v, 0.0f);
      }
      if (midside) {
        std::array<int, 12> m{};
        if (kind(e) > 0)
          for (int k = 0; k < 12; ++k) m[static_cast<std::size_t>(k)] = through_newnum(p, midel(w, e, k + 1));
        write_i5(6, "(20(I5,1X))", m);
      }
    }
  }
  prep::WDEBUG(39.0f, 1);
  for (int e = ncont + 1; e <= ncont + nbeam; ++e) {
    if (kind(e) > 0) {
      fio::fwrite(37, "(I2)", 2);
      const auto& s = d.sect[static_cast<std::size_t>(ielcon(w, e, 4))];
      write_i5(6, "(1X,4(I5,1X),8(E11.4,1X))", e, through_newnum(p, ielcon(w, e, 1)),
               through_newnum(p, ielcon(w, e, 2)), through_newnum(p, ielcon(w, e, 3)), fio::arr(s.data(), 8));
      fio::fwrite(6, "(1X,24X,6(E11.4,1X))", fio::arr(s.data() + 8, 6));
    } else {
      fio::fwrite(37, "(I2)", -2);
      const float z[8] = {};
      write_i5(6, "(1X,4(I5,1X),8(E11.4,1X))", -e, 0, 0, 0, fio::arr(z, 8));
      fio::fwrite(6, "(1X,24X,6(E11.4,1X))", fio::arr(z, 6));
    }
  }
  prep::WDEBUG(40.0f, 1);
  if (ntruss >= 1) fio::fwrite(6, "(1A)", "GRUV_ELEM");
  for (int e = ncont + nbeam + 1; e <= ncont + nbeam + ntruss; ++e) {
    if (kind(e) > 0) {
      fio::fwrite(37, "(I2)", 3);
      const auto& t = d.tmat[static_cast<std::size_t>(ielcon(w, e, 3))];
      write_i5(6, "(20(I5,1X))", e, through_newnum(p, ielcon(w, e, 1)), through_newnum(p, ielcon(w, e, 2)),
               d.itropt, static_cast<int>(t[10]), static_cast<int>(t[11]));
      fio::fwrite(6, "(10(E12.5,1X))", t[0], t[1], t[2], t[3], t[4], t[18]);
      fio::fwrite(6, "(10(E12.5,1X))", fio::arr(t.data() + 5, 5));
      fio::fwrite(6, "(10(E12.5,1X))", fio::arr(t.data() + 12, 6));
      const auto t_index = static_cast<std::size_t>(e - ncont - nbeam - 1);
      for (int half = 0; half < 2; ++half) {
        const int parent = ielcon(w, e, 5 + half);
        std::array<int, 21> r{};
        r[0] = parent;
        if (parent >= 1) {
          for (int k = 0; k < 8; ++k) r[static_cast<std::size_t>(1 + k)] = through_newnum(p, ielcon(w, parent, 1 + k));
          if (midside && t_index < d.mid_parents.size())
            for (int k = 0; k < 12; ++k)
              r[static_cast<std::size_t>(9 + k)] =
                  through_newnum(p, d.mid_parents[t_index][static_cast<std::size_t>(12 * half + k)]);
        }
        fio::fwrite(6, "(10(1X,I6))", r);
      }
    } else {
      fio::fwrite(37, "(I2)", -3);
      write_i5(6, "(20(I5,1X))", -e, 0, 0, 0, 0, 0);
      const float z[6] = {};
      fio::fwrite(6, "(10(E12.5,1X))", fio::arr(z, 6));
      fio::fwrite(6, "(10(E12.5,1X))", fio::arr(z, 5));
      fio::fwrite(6, "(10(E12.5,1X))", fio::arr(z, 6));
    }
  }
  for (int k = 0; k < d.nact; ++k)
    write_i5(6, "(20(I5,1X))", w.acnel[static_cast<std::size_t>(k)], w.acnac[static_cast<std::size_t>(k)],
             w.acndac[static_cast<std::size_t>(k)]);
  prep::WDEBUG(41.0f, 1);

  if (ncont >= 1) {
    // Every line of the material scratch file (no line is dropped).
    fio::rewind(66);
    copy_records(66, 6);
    // Initial element values, only those the solver reads (by the option code).
    if (d.inistr == 1 || d.inistr == 2)
      for (int e = 1; e <= ncont; ++e) {
        float v[3] = {0, 0, 0};
        if (e <= d.ss_records) fio::dread(67, e, fio::arr(v, 3));
        fio::fwrite(6, "(10(E12.5,1X))", fio::arr(v, 3));
      }
    if (d.inistr == 1 || d.inistr == 3)
      for (int e = 1; e <= ncont; ++e)
        fio::fwrite(6, "(10(E12.5,1X))", e < static_cast<int>(w.elval.size()) ? w.elval[static_cast<std::size_t>(e)] : 0.0f);
  }
  if (d.irenum == 1) {
    fio::fwrite(6, "(1A)", "GRUV_JNTE");
    fio::fwrite(6, "(10(1X,I6))", fio::arr(w.newnum.data() + 1, static_cast<std::size_t>(p.numnp + p.nummp)));
  }
  prep::WDEBUG(42.0f, 1);
}

}  // namespace prep3d
