// In-core active-column (skyline) factorisation and solution: the entry
// points by their run-control names, over the skyline view of skyline.h.
//
// Storage and addresses as in skyline_assembly.h: a points at word 1, maxa at
// MAXA(1) (1-based diagonal addresses, 64-bit). The symmetric kernels factorise
// A = L D L^T in place (d(j) on the diagonal word, l(j,i) = u(i,j)/d(i) in the
// word of (i,j)); the non-symmetric kernels factorise A = L U (U in the first
// profile, the strict lower part of the unit L in the second). kfac and kred
// are logical switches (-1 true, 0 false; any odd value is true); with both
// set one call factorises and solves. There is no pivot test: a zero pivot
// leaves its multipliers unscaled and its solution component undivided.
#pragma once

#include <cstdint>

#include "solver/core/eqsolve/skyline.h"

namespace solver {

void ACT(float* a, float* v, std::int32_t neq, const std::int64_t* maxa, std::int32_t kfac, std::int32_t kred);
void DBACT(double* a, double* v, std::int32_t neq, const std::int64_t* maxa, std::int32_t kfac,
           std::int32_t kred);
void UACT(float* u, float* l, float* v, std::int32_t neq, const std::int64_t* maxa, std::int32_t kfac,
          std::int32_t kred);
void DBUACT(double* u, double* l, double* v, std::int32_t neq, const std::int64_t* maxa, std::int32_t kfac,
            std::int32_t kred);

// Factorise by NSYM: 0 ACT, 1 UACT on the two profiles (the second from word
// nad+1), any other value nothing.
void MATTRI(float* a, const std::int64_t* maxa, std::int32_t neq, std::int64_t nad, std::int32_t nsym);
void DBMATTRI(double* a, const std::int64_t* maxa, std::int32_t neq, std::int64_t nad, std::int32_t nsym);
// Solve with the factors: V = R first; NSYM 2: V(n) = R(n)/A(n); 0: ACT
// reduction; 1: UACT reduction; any other value leaves V = R.
void MATSOL(const float* a, const float* r, float* v, const std::int64_t* maxa, std::int32_t neq,
            std::int64_t nad, std::int32_t nsym);
void DBMATSOL(const double* a, const double* r, double* v, const std::int64_t* maxa, std::int32_t neq,
              std::int64_t nad, std::int32_t nsym);

// The symmetric factorisation of ACT and DBACT (KFAC alone) with the kernel
// copy of a given instruction set: 0 baseline, 1 AVX2 with FMA, 2 AVX-512, or
// the best this processor has when it lacks the one asked for, on `threads`
// threads (0: the suite's setting). The kernels take simd::isa() by
// themselves; this lets tests reach every copy and thread count.
void factor_symmetric_with(float* a, std::int32_t neq, const std::int64_t* maxa, int isa, int threads = 0);
void factor_symmetric_with(double* a, std::int32_t neq, const std::int64_t* maxa, int isa, int threads = 0);

}  // namespace solver
