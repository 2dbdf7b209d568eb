// Beam material tables and equivalent layered sections.
#pragma once

#include <array>

namespace prep {

// Beam material table BMATTB / work table BMATWK: 11 rows by 50 columns,
// column-major; bmat[c][r] is row r+1 of column (material) c+1.
using BeamMatTable = std::array<std::array<float, 11>, 50>;

// Material records of a beam group from unit 5 (NBLT 0 and 3). MFORM 1 or 3:
// full records (8, 3, 3 values); 0 or 2: elastic records (2, 2, 2 values).
// Rows 1 to 10 of every column of BMATTB are replaced; row 11 is kept.
void BMAT1(int nbtype, int mform, int& nmat, BeamMatTable& bmatwk, BeamMatTable& bmattb);
void BMAT4(int nbtype, int mform, int& nmat, BeamMatTable& bmatwk, BeamMatTable& bmattb, int& ntns);

// Web and two lumped flanges equivalent to area A and second moment I about
// the centroid (Tt, Tb: distances to the two faces; W divides A and I).
// Input that gives no real flange position is an input error (stop 100).
void EQSECT(float tt, float tb, float w, float a, float i, float& wweb, float& aflg, float& yfl1,
            float& yfl2);
// Widths of three layers (0.2 H, 0.6 H, 0.2 H) with the same area, first and
// second moment; an input error (stop 100) only when the three conditions
// have no unique solution.
void EQSECT2(float tt, float tb, float w, float a, float i, float& wlay1, float& wlay2, float& wlay3);

// Layer counts of the two parts of a two-part section, each at least 2.
void CLAYR(float t1, float t2, int& nlay1, int& nlay2, int nlayr);

}  // namespace prep
