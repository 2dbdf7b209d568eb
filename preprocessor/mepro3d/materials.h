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
// Input errors write their message lines to unit 6 and end the run with
// status 1 and stop code 100: a model number that is not implemented, a
// singular matrix, a set number outside 1..1000, a value that would divide by
// zero (gravity value 0, Poisson ratio 0.5 or -1, the Cam-clay divisors),
// model-5 tables beyond the 35 points the solver holds, and a flag too wide
// for its record.
#include <array>

#include "preprocessor/common/material_sets.h"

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

// The solver's model class of a user model number; 0 for a number that is
// not implemented (anything but 1 to 18 and 21).
int model_class(int modelno);

// ---------------------------------------------------------------------------
// Records of a material block on unit 66 (the reader takes them
// list-directed; the PROPS word of each value is named beside it).

// Common words of a full set, as the records C2 to C6 carry them.
struct CommonWords {
  int matno = 0;
  int model_class = 0;  // word 2
  // Card 5.3.2.4 values 2 to 6: words 3, 4, 131, 132, 133.
  float dsrnmax = 0, nscmax = 0, k0 = 0, ipcrv = 0, extra = 0;
  std::array<float, 6> p{};  // card 5.3.2.2: P1..P6
  int i1 = 0, i2 = 0, i3 = 0;
  std::array<float, 6> r{};  // R1..R6
  std::array<float, 6> u{};  // U1..U6
  std::array<float, 6> t{};  // T1..T6
  SymMatrix3 m{1, 1, 1, 0, 0, 0};  // words 124 to 129
  float patm = 0;                  // word 19
};

// Header record of a copy set: " MATERIAL NO = " MATNO ICOPY.
void write_copy_header(int matno, int icopy);
// Records C1 (header with ICOPY 0) to C6 of a full set.
void write_common_records(const CommonWords& c);

// What the model part of a full set needs besides the deck
// (preprocessor/common/material_sets.h).
using ModelPart = prep::ModelPart;
// Reads the model cards of MODELNO from unit 5 and writes the model records
// of its class. Returns false, having read nothing, for a model number that
// is not implemented.
bool write_model_part(int modelno, ModelPart& part);

}  // namespace prep3d
