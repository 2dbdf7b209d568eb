/*
 * Moves thin-layer vectors and matrices between grouped and interleaved order and between local
 * and global axes. The per-node rotations work on interleaved data, so grouped input is reordered
 * with IXI first and put back with IXO afterwards; TGOLO, TLOGO and TKLOGO take both lists for
 * that round trip.
 */
#include "solver/plane/transforms/layer.h"

#include "solver/core/continuum/frame_transforms.h"

namespace solver::plane {

namespace {

namespace sc = solver::continuum;
// 8 nodes with 2 freedoms each.
constexpr int LD = 16;

// The rows (c, s) and (-s, c) of the rotation record: local = T global.
sc::FrameView frame(const float* R) { return {R, 3, 2}; }

}  // namespace

// The list alone sets the direction. With N = 4 and IXI, grouped entry 5, the y of node 1, goes to
// position 2.
void TOMTRANS(const float* S, float* D, const int* IX, int N) { sc::scatter_vector(S, D, IX, 2 * N); }
void TMOTRANS(const float* S, float* D, const int* IX, int N) { TOMTRANS(S, D, IX, N); }

void TKOMTRANS(const double* S, double* D, const int* IX, int N) { sc::scatter_matrix(S, D, IX, 2 * N, LD); }
void TKMOTRANS(const double* S, double* D, const int* IX, int N) { TKOMTRANS(S, D, IX, N); }

void TGLTRANS(const float* S, float* D, const float* R, int N) { sc::nodes_to_local(S, D, frame(R), N); }
void TLGTRANS(const float* S, float* D, const float* R, int N) { sc::nodes_to_global(S, D, frame(R), N); }

void TKLGTRANS(const double* S, double* D, const float* R, int N) { sc::blocks_to_global(S, D, LD, frame(R), N); }

void TGOLO(const float* V, float* W, const int* IXI, const int* IXO, const float* R, int N) {
  sc::element_vector_transform(V, W, IXI, IXO, frame(R), N, true);
}

void TLOGO(const float* V, float* W, const int* IXI, const int* IXO, const float* R, int N) {
  sc::element_vector_transform(V, W, IXI, IXO, frame(R), N, false);
}

void TKLOGO(double* K, const int* IXI, const int* IXO, const float* R, int N) {
  double W1[LD * LD], W2[LD * LD];
  sc::element_matrix_to_global(K, IXI, IXO, frame(R), N, LD, W1, W2);
}

}  // namespace solver::plane
