/*
 * Builds the motion of a node and prints it as two records, skeleton and pore fluid. node_values
 * looks up an equation number per direction, reads displacement, velocity and acceleration at that
 * number in the solution vectors and adds the base motion to the skeleton part; embedded nodes
 * take theirs from a table instead. The record writers format the result straight to a unit or
 * into a Records buffer. DPRINT and DVAPR choose the nodes and hand the buffered form to
 * ordered_print, which keeps node order.
 */
#include "solver/core/output/displacement.h"

#include <algorithm>
#include <cstdlib>

#include "runtime/fio/fio.h"
#include "solver/core/output/ordered_print.h"

namespace solver::output {

// Starts from the identity so that a node absent from the list keeps its number, then lets the
// first position holding a node win. The list 3, 1, 3 gives user(3) = 1, user(1) = 2 and user(2) =
// 2.
NodeInverse::NodeInverse(std::span<const std::int32_t> list) {
  const std::size_t n = list.size();
  inv_.resize(n);
  for (std::size_t k = 0; k < n; ++k) inv_[k] = static_cast<std::int32_t>(k + 1);
  std::vector<bool> seen(n, false);
  for (std::size_t i = 0; i < n; ++i) {
    const std::int32_t node = list[i];
    if (node < 1 || static_cast<std::size_t>(node) > n) continue;
    const std::size_t k = static_cast<std::size_t>(node - 1);
    if (seen[k]) continue;
    seen[k] = true;
    inv_[k] = static_cast<std::int32_t>(i + 1);
  }
}

void FNODE(std::int32_t& NI, std::int32_t& NJ, const NodeInverse& inv) {
  NI = inv.user(NI);
  NJ = inv.user(NJ);
}

namespace {

float value(const MotionVectors& mv, bool db, int which, std::int32_t e) {
  const std::size_t k = static_cast<std::size_t>(e - 1);
  if (db) {
    const std::span<const double>& v = which == 0 ? mv.UD : which == 1 ? mv.VD : mv.AD;
    return k < v.size() ? static_cast<float>(v[k]) : 0.0f;
  }
  const std::span<const float>& v = which == 0 ? mv.U : which == 1 ? mv.V : mv.A;
  return k < v.size() ? v[k] : 0.0f;
}

// Codes are stored by columns: with NUMNP 10, node 2 in column 3 is at index 2 x 10 + 1 = 21. The
// sign is dropped, and a position past the end counts as no equation.
std::int32_t equation(const NodePrint& np, std::int32_t n, int col) {
  const std::size_t w = static_cast<std::size_t>(col - 1) * static_cast<std::size_t>(np.NUMNP) + static_cast<std::size_t>(n - 1);
  return w < np.NODCOD.size() ? std::abs(np.NODCOD[w]) : 0;
}

}  // namespace

void node_values(const NodePrint& np, const MotionVectors& mv, std::int32_t i, int ndim, float* a, float* f) {
  // The ramp return, directions without an equation and the fluid part of embedded nodes rely on
  // these zeros.
  std::fill_n(a, 3 * ndim, 0.0f);
  std::fill_n(f, 3 * ndim, 0.0f);
  if (np.NRAMP != 0 && np.IGRAV != 0 && np.NCL <= np.NRAMP) return;
  std::int32_t n = i;
  if (np.IRENUM == 1 && i >= 1 && static_cast<std::size_t>(i) <= np.NODE_LIST.size()) n = np.NODE_LIST[static_cast<std::size_t>(i - 1)];
  const bool relative = std::abs(np.NDISB) == 2;
  // Multiplier of the base displacement and velocity. With IPRNT 1 it is 0 for relative motion and
  // 1 otherwise; the base acceleration is not scaled by it but added whole or left out.
  const float fb = static_cast<float>(relative ? np.IPRNT - 1 : np.IPRNT);
  const bool db = np.IOPTDB != 0;
  // The first entry matching n wins. The table holds three directions whatever ndim is, so with
  // ndim 2 the Y velocity goes from motion word 4 to a[3].
  if (np.embedded != nullptr) {
    const EmbeddedNodes& t = *np.embedded;
    for (std::size_t l = 0; l < t.node.size() && l < t.motion.size(); ++l) {
      if (t.node[l] != n) continue;
      for (int d = 0; d < ndim; ++d) {
        a[d] = t.motion[l][static_cast<std::size_t>(d)] + fb * np.base.UB[static_cast<std::size_t>(d)];
        a[ndim + d] = t.motion[l][static_cast<std::size_t>(3 + d)] + fb * np.base.VB[static_cast<std::size_t>(d)];
        a[2 * ndim + d] = t.motion[l][static_cast<std::size_t>(6 + d)] + (relative ? 0.0f : np.base.AB[static_cast<std::size_t>(d)]);
      }
      return;
    }
  }
  for (int d = 0; d < ndim; ++d) {
    const std::int32_t e = equation(np, n, d + 1);
    // A direction without an equation prints 0, without even the base motion.
    if (e <= 0) continue;
    a[d] = value(mv, db, 0, e) + fb * np.base.UB[static_cast<std::size_t>(d)];
    a[ndim + d] = value(mv, db, 1, e) + fb * np.base.VB[static_cast<std::size_t>(d)];
    a[2 * ndim + d] = value(mv, db, 2, e) + (relative ? 0.0f : np.base.AB[static_cast<std::size_t>(d)]);
  }
  for (int d = 0; d < ndim; ++d) {
    const std::int32_t e = equation(np, n, ndim + 1 + d);
    if (e <= 0) continue;
    f[d] = value(mv, db, 0, e);
    f[ndim + d] = value(mv, db, 1, e);
    f[2 * ndim + d] = value(mv, db, 2, e);
  }
}

void node_lines(const NodePrint& np, const MotionVectors& mv, std::int32_t i, std::array<float, 9>& a,
                std::array<float, 9>& f) {
  node_values(np, mv, i, 3, a.data(), f.data());
}

void node_records(Records& out, const NodePrint& np, const MotionVectors& mv, std::int32_t i, int unit,
                  const NodeFormat& f) {
  std::array<float, 9> a{}, w{};
  const std::size_t n = static_cast<std::size_t>(3 * f.ndim);
  node_values(np, mv, i, f.ndim, a.data(), w.data());
  out.f(unit, f.values, i, fio::arr(a.data(), n));
  out.f(unit, f.fluid, fio::arr(w.data(), n));
}

void node_records(const NodePrint& np, const MotionVectors& mv, std::int32_t i, int unit, const NodeFormat& f) {
  std::array<float, 9> a{}, w{};
  const std::size_t n = static_cast<std::size_t>(3 * f.ndim);
  node_values(np, mv, i, f.ndim, a.data(), w.data());
  fio::fwrite(unit, f.values, i, fio::arr(a.data(), n));
  fio::fwrite(unit, f.fluid, fio::arr(w.data(), n));
}

// Nodes in a chunk of the ordered prints (two records of about 120
// characters each).
constexpr std::int32_t NODE_CHUNK = 256;

void DPRINT(const NodePrint& np, const MotionVectors& mv, float time, int unit, int threads) {
  fio::fwrite(unit, "(A1)", std::string(1, '\f'));
  fio::fwrite(unit, "(/,2X,'NODAL DISPLACEMENT/VELOCITY/ACCELERATION RESPONSE',/,2X,'     AT TIME = ',E12.5,/,/,/)", time);
  fio::fwrite(unit,
              "(4X,'NODE',19X,'DISPLACEMENT',25X,'VELOCITY',26X,'ACCELERATION',/,4X,'NUMBER',7X,'UX',10X,'UY',10X,'UZ',"
              "10X,'UX',10X,'UY',10X,'UZ',10X,'UX',10X,'UY',10X,'UZ',/)");
  // The heading goes straight to the unit, so it must be written before this call starts writing
  // node records. Items count from 0, user nodes from 1.
  ordered_print(np.NUMNPU, NODE_CHUNK, threads,
                [&](std::int32_t k, Records& out) { node_records(out, np, mv, k + 1, unit, NODES_3D); });
}

std::vector<std::int32_t> history_chain(std::span<const std::int32_t> list, std::int32_t n) {
  std::vector<std::int32_t> met;
  std::int32_t next = 1;  // the first item the walk has still to meet
  // For 2, 2, 5, 4 with n = 10 the walk meets 2 and 5: the inner loop passes the second 2, and 4
  // ends the walk because next is then 6.
  for (std::size_t k = 0; k < list.size();) {
    const std::int32_t e = list[k];
    if (e < next || e > n) break;
    met.push_back(e);
    next = e + 1;
    while (k < list.size() && list[k] == e) ++k;
  }
  return met;
}

void DVAPR(const NodePrint& np, const MotionVectors& mv, int unit, std::span<const std::int32_t> THND,
           const NodeFormat& f, int threads) {
  const std::vector<std::int32_t> nodes = history_chain(THND, np.NUMNP);
  ordered_print(static_cast<std::int32_t>(nodes.size()), NODE_CHUNK, threads, [&](std::int32_t k, Records& out) {
    node_records(out, np, mv, nodes[static_cast<std::size_t>(k)], unit, f);
  });
}

}  // namespace solver::output
