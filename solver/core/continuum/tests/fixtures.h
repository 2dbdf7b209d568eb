// Small elements, elastic material columns and an eigenvalue routine for the
// solid-element tests.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "solver/core/continuum/geometry.h"
#include "solver/core/continuum/pass_context.h"
#include "solver/core/runctl/element_record.h"

namespace ctest {

namespace er = solver::runctl::elrec::cont;
using namespace solver::continuum;

// Natural coordinates of the hexahedron corners, slots 1-8.
inline constexpr int CR[8] = {1, -1, -1, 1, 1, -1, -1, 1};
inline constexpr int CS[8] = {1, 1, -1, -1, 1, 1, -1, -1};
inline constexpr int CT[8] = {1, 1, 1, 1, -1, -1, -1, -1};

// An element record: NEL, node slots (node number = slot), KS, KF, orders,
// NNODE, NDOF and equation numbers 1..NDOF for LMS (and NDOF+1.. for LMF).
inline std::vector<std::int32_t> element_record(const std::vector<int>& slots, int nnode, int intr, int ints,
                                                int intt, int kf = 1, int ks = 0, int nel = 5) {
  std::vector<std::int32_t> rec(solver::runctl::elrec::NELWRD, 0);
  rec[er::NEL - 1] = nel;
  for (int s : slots) rec[er::NODE - 1 + s - 1] = s;
  rec[er::KS - 1] = ks;
  rec[er::KF - 1] = kf;
  rec[er::INTR - 1] = intr;
  rec[er::INTS - 1] = ints;
  rec[er::INTT - 1] = intt;
  rec[er::NNODE - 1] = nnode;
  rec[er::NDOF - 1] = 3 * nnode;
  for (int d = 0; d < 3; ++d)
    for (int a = 0; a < nnode; ++a) {
      const bool used = rec[er::NODE - 1 + a] != 0;
      rec[er::LMS - 1 + d * nnode + a] = used ? d * nnode + a + 1 : 0;
      rec[er::LMF - 1 + d * nnode + a] = used && kf == 0 ? 3 * nnode + d * nnode + a + 1 : 0;
    }
  return rec;
}

// Corner coordinates of a hexahedron: x = A (r, s, t) + distortion of
// corner 7 (moves it inward), scaled.
inline void hexa_corners(CurrentElement& ce, const double A[3][3], double distort) {
  for (int i = 0; i < 8; ++i) {
    const double q[3] = {double(CR[i]), double(CS[i]), double(CT[i])};
    double x[3];
    for (int k = 0; k < 3; ++k) x[k] = A[k][0] * q[0] + A[k][1] * q[1] + A[k][2] * q[2];
    if (i == 6) {
      x[0] += distort;
      x[1] += 0.5 * distort;
      x[2] -= 0.7 * distort;
    }
    ce.XEL[i] = float(x[0]);
    ce.YEL[i] = float(x[1]);
    ce.ZEL[i] = float(x[2]);
  }
}

// Elastic material column (class 1 with bulk modulus K and shear modulus G).
inline std::vector<float> elastic_props(float K, float G) {
  std::vector<float> p(133, 0.0f);
  p[1] = 1.0f;
  p[31] = K;
  p[32] = G;
  return p;
}

// Eigenvalues of a symmetric n x n matrix (column-major, leading dimension
// ld) by cyclic Jacobi rotations, ascending.
inline std::vector<double> eigenvalues(const double* M, int n, int ld) {
  std::vector<double> a(static_cast<std::size_t>(n) * n);
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) a[j * n + i] = M[j * ld + i];
  for (int sweep = 0; sweep < 100; ++sweep) {
    double off = 0;
    for (int j = 0; j < n; ++j)
      for (int i = 0; i < n; ++i)
        if (i != j) off += a[j * n + i] * a[j * n + i];
    if (off < 1e-30) break;
    for (int p = 0; p < n; ++p)
      for (int q = p + 1; q < n; ++q) {
        const double apq = a[q * n + p];
        if (std::fabs(apq) < 1e-300) continue;
        const double theta = (a[q * n + q] - a[p * n + p]) / (2 * apq);
        const double t = (theta >= 0 ? 1 : -1) / (std::fabs(theta) + std::sqrt(theta * theta + 1));
        const double c = 1 / std::sqrt(t * t + 1), s = t * c;
        for (int k = 0; k < n; ++k) {
          const double akp = a[p * n + k], akq = a[q * n + k];
          a[p * n + k] = c * akp - s * akq;
          a[q * n + k] = s * akp + c * akq;
        }
        for (int k = 0; k < n; ++k) {
          const double apk = a[k * n + p], aqk = a[k * n + q];
          a[k * n + p] = c * apk - s * aqk;
          a[k * n + q] = s * apk + c * aqk;
        }
      }
  }
  std::vector<double> ev(n);
  for (int i = 0; i < n; ++i) ev[i] = a[i * n + i];
  std::sort(ev.begin(), ev.end());
  return ev;
}

}  // namespace ctest

namespace ctest {

// An n x n x n mesh of unit-size 8-slot bricks (nodes numbered x fastest,
// bottom face z = 0 held, 3 skeleton equations per free node) with the
// skyline profile of its equations. Slot order: corners 1-4 on the top face
// at (x, y) = (+,+), (-,+), (-,-), (+,-), corners 5-8 below them.
struct BrickMesh {
  int n = 0, neq = 0;
  solver::EQNDAT eq;
  std::vector<std::vector<std::int32_t>> recs;
  std::vector<CurrentElement> elements;

  BrickMesh(int n_, int intr, double h = 1.0, double shear = 0.0) : n(n_) {
    const int np = n + 1;
    auto eqn = [&](int i, int j, int k, int d) { return k == 0 ? 0 : 3 * ((i + np * (j + np * k)) - np * np) + d + 1; };
    neq = 3 * np * np * n;
    const int ox[8] = {1, 0, 0, 1, 1, 0, 0, 1}, oy[8] = {1, 1, 0, 0, 1, 1, 0, 0}, oz[8] = {1, 1, 1, 1, 0, 0, 0, 0};
    std::vector<int> tops(neq);
    for (int j = 1; j <= neq; ++j) tops[j - 1] = j;
    for (int ez = 0; ez < n; ++ez)
      for (int ey = 0; ey < n; ++ey)
        for (int ex = 0; ex < n; ++ex) {
          auto rec = element_record({1, 2, 3, 4, 5, 6, 7, 8}, 8, intr, intr, intr, 1, 0,
                                    1 + ex + n * (ey + n * ez));
          CurrentElement ce;
          int lo = neq + 1;
          for (int a = 0; a < 8; ++a) {
            const int i = ex + ox[a], j = ey + oy[a], k = ez + oz[a];
            for (int d = 0; d < 3; ++d) {
              const int e = eqn(i, j, k, d);
              rec[er::LMS - 1 + 8 * d + a] = e;
              if (e > 0) lo = std::min(lo, e);
            }
            ce.XEL[a] = float(h * i + shear * k);
            ce.YEL[a] = float(h * j);
            ce.ZEL[a] = float(h * k);
          }
          for (int q = 0; q < 24; ++q) {
            const int e = rec[er::LMS - 1 + q];
            if (e > 0) tops[e - 1] = std::min(tops[e - 1], lo);
          }
          recs.push_back(std::move(rec));
          elements.push_back(ce);
        }
    std::int64_t addr = 0;
    for (int j = 1; j <= neq; ++j) {
      addr += j - tops[j - 1] + 1;
      eq.MAXA.push_back(addr);
    }
    eq.NAD = addr;
    for (std::size_t e = 0; e < elements.size(); ++e) elements[e].ELREC = recs[e].data();
  }
};

}  // namespace ctest
