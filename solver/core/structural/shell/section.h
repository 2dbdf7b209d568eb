// Section rigidities, stress resultants at a point, the point accumulation
// of B^T D B and the static condensation of the shell's in-plane and bending
// matrices. All matrices are by columns; 3 x 3 section matrices D(r, s) at
// D[3 (s-1) + (r-1)].
#pragma once

#include <cstdint>
#include <stdexcept>

#include "solver/core/material/props.h"

namespace solver::shell {

// A zero (or non-finite) pivot in an elimination: the element's matrix is
// singular. The element pass turns it into the run's fatal stop.
class PivotError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Shell material words (1-based PROPS words): the names of props::shell.
inline constexpr int W_E = props::shell::E, W_NU = props::shell::NU, W_THICK = props::shell::THICK,
                     W_FMEMB = props::shell::FMEMB, W_FBEND = props::shell::FBEND;

// Rigidities of the section: P the plane-stress matrix of E f and nu,
// DMEM = FMEMB P (a stress per strain: the thickness enters the membrane
// integration weight once), DBND = FBEND t^3/12 P. RBFAC (membrane x,
// bending x, membrane y, bending y) scale the direct terms (1 unless bars
// are smeared into the section).
void SELASTIC(const float* PROPS, double f, const double* RBFAC, double* DBND, double* DMEM);

// Membrane stresses at a point: EPSM(1..3) = BMPT UM less the mean thermal
// strain thstr on the direct terms, SIGM = DMEM EPSM(1..3).
void SFORIN(const double* BMPT, const double* DMEM, const double* UM, double* SIGM,
            std::int32_t nic, double thstr, double* EPSM);
// Moments at a point: EPSM(5..7) = BBPT UB less the thermal curvature thgrd
// on the direct terms, SMOM = DBND EPSM(5..7).
void SFORBD(const double* BBPT, const double* DBND, const double* UB, double* SMOM, double thgrd,
            double* EPSM);

// C = S A B with A (M x N) and C sharing the leading dimension LDA, B (N x L)
// with LDB.
void SMMULT(const double* A, std::int32_t LDA, std::int32_t M, std::int32_t N, const double* B,
            std::int32_t LDB, std::int32_t L, double S, double* C);

// Nodal forces of the element's 24 local values into state columns 6-9
// (leading dimension nsrow), sign reversed.
void SHELNDF(const double* F24, float* SHSTAT, std::int32_t nsrow);

// K += FAC B^T D B over the first n columns of B (n = 8 + 2 nic in-plane,
// 12 bending); K is 12 x 12 and stays symmetric.
void SHELISTF(const double* B, const double* D, double FAC, double* K, std::int32_t nic);
void SHELBSTF(const double* B, const double* D, double FAC, double* K);

// In-place inverse of the N x N matrix A (leading dimension N, N <= 16) by
// elimination with row exchanges; a singular matrix throws PivotError.
void MATINV(double* A, std::int32_t N);

// Condenses the last NC rows and columns of the N x N matrix S (leading
// dimension 12) into the leading block by elimination from the bottom; a
// zero pivot throws PivotError.
void SLSTATCO(double* S, std::int32_t N, std::int32_t NC);

// The fixed in-plane order: u 1-4, v 1-4, then the four modes.
inline constexpr std::int32_t IORDM[12] = {1, 2, 3, 4, 9, 10, 5, 6, 7, 8, 11, 12};

// Released bending freedoms of the four edge flags IREL (non-zero =
// released): LREL the kept then the released freedom numbers, IORDB(k) the
// position of freedom k, NKEEP 13 - released count.
void CONBDOF(std::int32_t* IORDB, std::int32_t* LREL, const std::int32_t* IREL,
             std::int32_t& NKEEP, std::int32_t nshape);

// In-plane matrix SK12 to the 8 x 8 SK8 over u 1-4, v 1-4 (ICOND non-zero:
// the modes condensed out), or (ICOND 0) the four coupling rows of the modes
// into SKC (8 x 12, leading dimension 8). SKW is 12 x 12 work.
void IPSCELSTF(double* SK8, const double* SK12, double* SKW, double* SKC, std::int32_t nic,
               std::int32_t ICOND);
// Bending matrix SK12 to SKB with the released freedoms condensed out and
// their rows and columns zero (ICOND non-zero), or their coupling rows into
// SKC (ICOND 0). NRELF 0 copies.
void BDSCELSTF(double* SKB, const double* SK12, double* SKW, double* SKC, std::int32_t NRELF,
               std::int32_t NKEEP, std::int32_t ICOND, const std::int32_t* IORDB);

}  // namespace solver::shell
