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

// The axial law of one element: fills TLAW from the record and the state,
// runs TMODEL and copies state, stress, strain and offset back.
void MODLT(const TRUSDT& t, TRSTAT& s, double de, double& Et, int ME);
void TMODEL(TLAW& L, double de, double& Et, int NLAW);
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
