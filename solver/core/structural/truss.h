// Truss elements: the element record TRUSDT, the state record TRSTAT, the
// axial law (MODLT, TMODEL, BUCKLE) and the element matrices of the
// embedded and slip forms.
//
// A truss has 6 (two-node), 120 (embedded) or 126 (slip) degrees of freedom.
// Embedded and slip forms: positions 1-20 x of the 20 nodes of parent NELPI,
// 21-40 y, 41-60 z; 61-120 the same for parent NELPJ; 121-123 the slip of
// node I, 124-126 of node J. An end without parent has its own node at the
// first position of each of its blocks. Every element array has leading
// dimension 126.
//
// The axial law counts compression positive, in every form.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "solver/core/runctl/element_record.h"

namespace solver::structural {

inline constexpr int NTD = 126;  // leading dimension of the truss arrays

// The 244-word truss record, word for word as the element reader writes it.
struct TRUSDT {
  std::int32_t NEL, I, J;
  std::int32_t LMT[126];
  float SFI[20], SFJ[20];
  float DCOS[3];
  std::int32_t NELPI, NELPJ, IEMB, MS;
  float E, SIGYC, EPSYC, SIGYT, EPSYT, EPSCR, EPSILONF, SIGPB, EPSPB, EPSI0, STRSI, AI, TLEN, A, YMAX, WL, RHO;
  std::int32_t ME;
  float Kslip, Cmax, Cres, Umax, Ures, ABOND;
  std::int32_t NLAW;
  float YFR[3];
  std::int32_t NODPI[20], NODPJ[20];
};
static_assert(sizeof(TRUSDT) == 4 * runctl::elrec::NELWRD);
static_assert(offsetof(TRUSDT, LMT) == 4 * (runctl::elrec::truss::LMT - 1));
static_assert(offsetof(TRUSDT, SFI) == 4 * (runctl::elrec::truss::SFI - 1));
static_assert(offsetof(TRUSDT, DCOS) == 4 * (runctl::elrec::truss::DCOS - 1));
static_assert(offsetof(TRUSDT, MS) == 4 * (runctl::elrec::truss::MS - 1));
static_assert(offsetof(TRUSDT, E) == 4 * (runctl::elrec::truss::E - 1));
static_assert(offsetof(TRUSDT, RHO) == 4 * (runctl::elrec::truss::RHO - 1));
static_assert(offsetof(TRUSDT, ME) == 4 * (runctl::elrec::truss::ME - 1));
static_assert(offsetof(TRUSDT, ABOND) == 4 * (runctl::elrec::truss::ABOND - 1));
static_assert(offsetof(TRUSDT, NLAW) == 4 * (runctl::elrec::truss::NLAW - 1));
static_assert(offsetof(TRUSDT, YFR) == 4 * (runctl::elrec::truss::YFR - 1));
static_assert(offsetof(TRUSDT, NODPJ) == 4 * (runctl::elrec::truss::NODPJ - 1));

// Copy `words` words of a record (WRID3 with flag 0); the rest of the block
// keeps its words.
void restore_truss(const std::int32_t* rec, int words, TRUSDT& t);

// Degrees of freedom: 6, 120 or 126.
inline int truss_size(const TRUSDT& t) { return t.MS != 0 ? 126 : (t.IEMB != 0 ? 120 : 6); }

// The 12-word state record. Words 1 and 2 are integers held by their bit
// pattern in the REAL state array.
struct TRSTAT {
  std::int32_t NEL, ISTATE;
  float SIGT, EPST, EPSOF, TBOND, USLIP, USLIPP, KSLIPT, W10, W11, TLENR;
};
static_assert(sizeof(TRSTAT) == 48);

// The law block, double precision.
struct TLAW {
  int element = 0, state = 0;
  double sig = 0, eps = 0, eo = 0, E = 0, SC = 0, eyc = 0, ST = 0, eyt = 0, ecr = 0, ef = 0, spb = 0, epb = 0;
  double I = 0, Lb = 0, A = 0;
};

void TMODEL(TLAW& L, double de, double& Et, int NLAW);

// The axial law on a truss record and state of either family (their words
// E, SIGYC, EPSYC, SIGYT, EPSYT, EPSCR, EPSILONF, SIGPB, EPSPB, AI, A, NLAW
// and ISTATE, SIGT, EPST, EPSOF): fills TLAW, runs TMODEL with the strut
// length Lb and copies state, stress, strain and offset back. E = 0 only
// adds the increment to the strain (state 0, tangent 0).
template <class Record, class State>
void axial_law(const Record& t, State& s, double de, double& Et, double Lb) {
  if (t.E == 0.0f) {
    s.ISTATE = 0;
    s.EPST = static_cast<float>(s.EPST + de);
    Et = 0.0;
    return;
  }
  TLAW L;
  L.element = t.NEL, L.state = s.ISTATE;
  L.sig = s.SIGT, L.eps = s.EPST, L.eo = s.EPSOF, L.E = t.E;
  L.SC = t.SIGYC, L.eyc = t.EPSYC, L.ST = t.SIGYT, L.eyt = t.EPSYT, L.ecr = t.EPSCR, L.ef = t.EPSILONF;
  L.spb = t.SIGPB, L.epb = t.EPSPB, L.I = t.AI, L.Lb = Lb, L.A = t.A;
  TMODEL(L, de, Et, t.NLAW);
  s.ISTATE = L.state;
  s.SIGT = static_cast<float>(L.sig);
  s.EPST = static_cast<float>(L.eps);
  s.EPSOF = static_cast<float>(L.eo);
}

// The axial law of one element (the strut length TLEN for ME below 2, else
// the reference length of the state).
void MODLT(const TRUSDT& t, TRSTAT& s, double de, double& Et, int ME);

// The bond law of a slip truss of either family, law type `type` (1: the
// bond stress from the accumulated slip USLIP; 2 and more: from the slip
// increment, softened after the peak by Kslip / 10**type from type 3 on):
// TBOND, KSLIPT and USLIPP of the state; Kslip of the record is raised to
// 1.0E-20 or more.
template <class Record, class State>
void bond_law(Record& t, State& s, float dslip, int type) {
  const float ks = std::max(t.Kslip, 1.0e-20f);
  t.Kslip = ks;
  if (type == 1) {
    if (t.Cmax / ks > std::fabs(s.USLIP)) {
      s.TBOND = ks * s.USLIP;
      s.KSLIPT = ks;
    } else {
      s.TBOND = s.USLIP > 0 ? t.Cmax : -t.Cmax;
      s.KSLIPT = 0.0f;
    }
    return;
  }
  const float tr = ks * dslip + s.TBOND;
  if (t.Cmax > std::fabs(tr)) {
    s.TBOND = tr;
    s.KSLIPT = ks;
    return;
  }
  const float told = s.TBOND;
  const float tnew = tr > 0 ? t.Cmax : (tr < 0 ? -t.Cmax : 0.0f);
  // A real power, so that no type overflows.
  s.KSLIPT = type < 3 ? 0.0f : static_cast<float>(ks / std::pow(10.0, type));
  s.USLIPP += std::fabs(dslip - (tnew - told) / ks);
  s.TBOND = tnew;
}

// Dense steps of the truss passes of both families on arrays of leading
// dimension LD (126 in 3D, 36 in 2D), over the n x n block.
template <int LD>
void block_matvec(const float* A, const float* x, float* y, int n) {
  std::fill(y, y + n, 0.0f);
  for (int j = 0; j < n; ++j) {
    const float xj = x[j];
    if (xj == 0.0f) continue;
    const float* col = A + static_cast<std::ptrdiff_t>(j) * LD;
    for (int i = 0; i < n; ++i) y[i] += col[i] * xj;
  }
}

template <int LD>
void block_clear(float* A, int n) {
  for (int j = 0; j < n; ++j) std::fill(A + static_cast<std::ptrdiff_t>(j) * LD, A + j * LD + n, 0.0f);
}

// The two-node block [k, -k; -k, k] with k = c d d^T + g I over ND
// directions, formed in double precision and stored single.
template <int LD, int ND>
void end_pair_block(float* K, const double* d, double c, double g) {
  for (int j = 0; j < ND; ++j)
    for (int i = 0; i < ND; ++i) {
      const auto v = static_cast<float>(c * d[i] * d[j] + (i == j ? g : 0.0));
      K[j * LD + i] = K[(j + ND) * LD + i + ND] = v;
      K[(j + ND) * LD + i] = K[j * LD + i + ND] = -v;
    }
}

// The inertia and damping terms of a truss in the Newmark-Wilson scheme
// (NSYM 0 or 1): c holds c0..c5, c9, c10, c11; M the mass, K the tangent,
// C the dashpot of a plain truss (dashpot set, coefficient eta); ae, be the
// Rayleigh pair of a positive damping value (rayleigh set). R gets the
// inertia and damping loads, K becomes the effective matrix; W1, W2, MA, MV
// are work vectors.
template <int LD>
void implicit_truss_terms(const float* c, float ae, float be, bool rayleigh, bool dashpot, float eta, const float* M,
                          const float* C, const float* V, const float* AC, float* K, float* R, float* W1, float* W2,
                          float* MA, float* MV, int n) {
  for (int k = 0; k < n; ++k) {
    W1[k] = (c[2] - ae * c[8] / c[0]) * AC[k] + (c[1] - ae * c[7] / c[0]) * V[k];
    W2[k] = c[5] * AC[k] + c[4] * V[k];
  }
  block_matvec<LD>(M, W1, MA, n);
  if (rayleigh) {
    if (be != 0.0f) {
      block_matvec<LD>(K, W2, MV, n);
      for (int k = 0; k < n; ++k) R[k] += MA[k] + be * c[3] * MV[k];
    } else {
      for (int k = 0; k < n; ++k) R[k] += MA[k];
    }
    const float fm = ae * c[6] / c[0] + 1, fk = be * c[6] + 1;
    for (int j = 0; j < n; ++j)
      for (int i = 0; i < n; ++i) K[j * LD + i] = fm * M[j * LD + i] + fk * K[j * LD + i];
    return;
  }
  if (dashpot && eta != 0.0f) {
    block_matvec<LD>(C, W2, MV, n);
    for (int k = 0; k < n; ++k) R[k] += MA[k] + c[3] * MV[k];
  } else {
    for (int k = 0; k < n; ++k) R[k] += MA[k];
  }
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) K[j * LD + i] += M[j * LD + i] + (dashpot ? c[3] * C[j * LD + i] : 0.0f);
}

// The inertia and damping loads of an explicit step (NSYM 2): R += f2 Mv dU
// - be K V, with the lumped mass Mv (already over dt^2) and f2 = 1 - ae
// dt / 2; W is a work vector.
template <int LD>
void explicit_truss_terms(const float* K, const float* Mv, const float* DU, const float* V, float f2, float be,
                          float* R, float* W, int n) {
  if (be != 0.0f) block_matvec<LD>(K, V, W, n);
  for (int k = 0; k < n; ++k) R[k] += f2 * Mv[k] * DU[k] - (be != 0.0f ? be * W[k] : 0.0f);
}

// Post-buckling branch at the total strain eps (states 0, 1, 2, 5, 6; the
// others change only at the collapse limit, and Et only then).
void BUCKLE(TLAW& L, double eps, double& Et);

// Strain row B(126) and slip vector SV(6) of the embedded and slip forms,
// from DCOS and TLEN (tension positive: elongation per length = B . u).
void TRUSS_BMATRIX(const TRUSDT& t, float* B, float* SV);
// K(i, j) = A TLEN Et B(i) B(j) over the n x n block (leading dimension 126),
// plus ABOND KSLIPT SV SV^T on the slip block when MS is non-zero.
void TRUSS_STIF(const TRUSDT& t, const float* B, double Et, const float* SV, float KSLIPT, float* K, int n);
// Adds the consistent mass (factor q) to M (126 x 126).
void TRUSS_MASSMC(const TRUSDT& t, float* M, float q);
// Lumped masses (factor q), every one of the 126 words assigned.
void TRUSS_MASSML(const TRUSDT& t, float* Mv, float q);

// Weight of parent node j (0-based) at an end: the parent's shape value, or
// 1 at the first position for an end that is a node of its own.
inline float end_weight(const TRUSDT& t, int end, int j) {
  const bool parent = (end == 0 ? t.NELPI : t.NELPJ) > 0;
  if (!parent) return j == 0 ? 1.0f : 0.0f;
  return end == 0 ? t.SFI[j] : t.SFJ[j];
}

}  // namespace solver::structural
