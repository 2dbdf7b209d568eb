#pragma once
// Material property table of the 3D pre-processor: the reader of one material
// set of the checked deck and the writer of its material block.
//
// PROPTB reads one set from unit 5 (MESSAGE.TMP, list-directed), writes its
// block to the material scratch file (unit 66) and, in pass 2
// (dimens().passno == 1), its lines to the strength summary ..\STRENGTH
// (unit 33). The caller opens all three units. It also fills
// material_share(): tjoint[MATNO] (0 for a full set, the joint thickness of a
// joint-law set) and the copy list (copying set, copied set) in card order;
// the caller clears the copy list before the first set.
//
// Input errors (a model number that is not implemented, a singular matrix, a
// set number outside 1..1000, values that would divide by zero) write their
// message lines to unit 6 and end the run with status 1 and stop code 100.
#include <array>

namespace prep3d {

// Words of a set's symmetric 3 x 3 matrix: M11, M22, M33, M12, M13, M23.
using SymMatrix3 = std::array<float, 6>;

// One material set (card 5.3.2.0 and what follows it).
//   nlnr   in      non-linearity switch of card 2.1
//   nonsym in/out  set to 1 by a set that needs a non-symmetric matrix
//   patm   in      second value of card 4.2
//   invert in      1: invert the set's matrix with MINV3 before writing it
//   isand  in/out  set to 1 by a set of model 21
//   nmatd  in/out  highest material set number met so far
void PROPTB(int nlnr, int& nonsym, float patm, int invert, int& isand, int& nmatd);

// Inverse of a symmetric 3 x 3 matrix in place, in single precision; an
// absolute determinant below 1e-20 is an input error (stop 100).
void MINV3(SymMatrix3& x);

// Table of up to 50 rows of eleven reals; row i (1-based) is tab[i - 1].
using MaterialTable = std::array<std::array<float, 11>, 50>;
// Writes rows 1..n to unit 6 when sw is not 0. n above 50 is a programming
// error (std::invalid_argument).
void WRMAT(int n, int sw, const MaterialTable& tab);

}  // namespace prep3d
