// Principal-stress tension cut-off, in double precision.
#pragma once

#include <cstdint>

namespace solver::material {

// Principal values in descending order and unit directions DIR[k*3 + i]
// (component i of direction k). ANALYTICSOLUTION returns false, leaving the
// directions unusable, when the state is degenerate for its closed form
// (T or a direction row below 1.0E-20, or a repeated pair of values, whose
// adjugate rows vanish); three equal values give the axes. EIGENSOLUTION
// (Jacobi rotations)
// throws MaterialFailure "EigenSolution: No convergence." after 50 sweeps.
bool ANALYTICSOLUTION(const double* STRESS, double* PVAL, double* DIR);
void EIGENSOLUTION(const double* STRESS, double* PVAL, double* DIR);

// Limits the principal stresses of STRESS (six values, tension positive) to
// TSTR, rebuilding the stresses from the cut values and the directions; with
// MATFLG 1 and something cut, D (6 x 6 by columns) is the elastic matrix of E
// and NU with the terms of cut directions divided by RCUTN (normal) and RCUTS
// (shear). PVAL (3), OUTV (9, written when IOUT is not 0) and DIR (9) are
// work areas. ICUT: number of cut values. IPSDIR: principal-direction option.
void TNSCUT(double* STRESS, double E, double NU, double TSTR, std::int32_t MATFLG, double RCUTN, double RCUTS,
            std::int32_t IOUT, double* D, double* PVAL, double* OUTV, double* DIR, std::int32_t& ICUT,
            std::int32_t IPSDIR);

}  // namespace solver::material
