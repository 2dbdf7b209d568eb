// Rotations of element vectors and matrices between a local frame and the
// global axes, for frames of 2 or 3 axes: the thin layers and transmitting
// faces of the solid elements and the thin layers and transmitting sides of
// the plane elements share them.
//
// A frame is `dim` rows of `dim` components, row r at T + r * stride: the
// local axes in global components, so that local = T global. Nodal order
// holds the dim components of node 1, then of node 2, ...; element order all
// first components, then all second ones, ... Index lists are 1-based.
// Sums run in the vector's or matrix's precision, term by term in axis
// order.
#pragma once

#include <cstring>

namespace solver::continuum {

struct FrameView {
  const float* T;
  int stride;
  int dim;
  float at(int row, int col) const { return T[row * stride + col]; }
};

// B(IX(i)) = A(i), i = 1..count.
template <class V>
void scatter_vector(const V* A, V* B, const int* IX, int count) {
  for (int i = 0; i < count; ++i) B[IX[i] - 1] = A[i];
}

// B(IX(i), IX(j)) = A(i, j), i, j = 1..count (leading dimension ld).
template <class V>
void scatter_matrix(const V* A, V* B, const int* IX, int count, int ld) {
  for (int j = 0; j < count; ++j) {
    V* b = B + ld * (IX[j] - 1);
    const V* a = A + ld * j;
    for (int i = 0; i < count; ++i) b[IX[i] - 1] = a[i];
  }
}

// Nodal-order vectors of n nodes, per node: B = T A (global to local), or
// with `transposed` B = T^T A (local to global).
template <class V>
void nodes_rotate(const V* A, V* B, FrameView f, int n, bool transposed) {
  for (int a = 0; a < n; ++a) {
    const V* x = A + f.dim * a;
    V y[3];
    for (int r = 0; r < f.dim; ++r) {
      V s = 0;
      for (int k = 0; k < f.dim; ++k) s += (transposed ? f.at(k, r) : f.at(r, k)) * x[k];
      y[r] = s;
    }
    for (int r = 0; r < f.dim; ++r) B[f.dim * a + r] = y[r];
  }
}
template <class V>
void nodes_to_local(const V* A, V* B, FrameView f, int n) {
  nodes_rotate(A, B, f, n, false);
}
template <class V>
void nodes_to_global(const V* A, V* B, FrameView f, int n) {
  nodes_rotate(A, B, f, n, true);
}

// Nodal-order matrix of n nodes (leading dimension ld): B = Tb^T A Tb, Tb
// block-diagonal with n blocks T, formed as W = A Tb, then Tb^T W; every
// other word of the ld x ld array B becomes 0. A and B may be one array.
template <class V>
void blocks_to_global(const V* A, V* B, int ld, FrameView f, int n) {
  const int m = f.dim * n;
  V W[60 * 60];  // W(i, j) at W[m j + i]
  for (int b = 0; b < n; ++b)
    for (int c = 0; c < f.dim; ++c)
      for (int i = 0; i < m; ++i) {
        V s = 0;
        for (int k = 0; k < f.dim; ++k) s += A[ld * (f.dim * b + k) + i] * f.at(k, c);
        W[m * (f.dim * b + c) + i] = s;
      }
  std::memset(B, 0, sizeof(V) * ld * ld);
  for (int j = 0; j < m; ++j)
    for (int b = 0; b < n; ++b)
      for (int c = 0; c < f.dim; ++c) {
        V s = 0;
        for (int k = 0; k < f.dim; ++k) s += f.at(k, c) * W[m * j + f.dim * b + k];
        B[ld * j + f.dim * b + c] = s;
      }
}

// Element-order vectors of n nodes: to nodal order by IXOM, rotated, back to
// element order by IXMO; to_local true for global to local.
inline void element_vector_transform(const float* A, float* B, const int* IXOM, const int* IXMO, FrameView f, int n,
                                     bool to_local) {
  float w1[60] = {}, w2[60] = {};  // zeroed: the compiler cannot see the scatter fill the first dim n
  scatter_vector(A, w1, IXOM, f.dim * n);
  if (to_local) nodes_to_local(w1, w2, f, n);
  else nodes_to_global(w1, w2, f, n);
  scatter_vector(w2, B, IXMO, f.dim * n);
}

// Element-order matrix K (leading dimension ld) from local to global axes in
// place; W1 and W2 are two ld x ld scratch matrices. Words of K outside the
// dim n block become 0.
inline void element_matrix_to_global(double* K, const int* IXOM, const int* IXMO, FrameView f, int n, int ld,
                                     double* W1, double* W2) {
  const int count = f.dim * n;
  std::memset(W1, 0, sizeof(double) * ld * ld);
  scatter_matrix(K, W1, IXOM, count, ld);
  blocks_to_global(W1, W2, ld, f, n);
  std::memset(K, 0, sizeof(double) * ld * ld);
  scatter_matrix(W2, K, IXMO, count, ld);
}

}  // namespace solver::continuum
