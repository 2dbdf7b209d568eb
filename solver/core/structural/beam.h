// Beam elements: the record BEAMDT, the state BMSTAT, the member axes and
// stiffness, the release condensation and the end forces, transforms and
// masses. Local DOF order: x, y, z translations and rotations at node I
// (1-6), the same at node J (7-12). Matrices are column-major, leading
// dimension 12 (3 x 3 ones 3); all element arithmetic in single precision.
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "solver/core/runctl/element_record.h"

namespace solver::structural {

// The element record as a beam uses it (244 words).
struct BEAMDT {
  std::int32_t NEL, I, J, K;
  std::int32_t LM[12];
  float AREA, WLEN, DENS, EMOD, GMOD, TORJ, AIY, AIZ;
  float KBEAM, NEFUN, ISHEAR, SHRY, SHRZ;  // codes held as REAL
  float BLEN;
  float YFR[3];
  float SPRK[6];
  std::int32_t rest[205];
};
static_assert(sizeof(BEAMDT) == 4 * runctl::elrec::NELWRD);
static_assert(offsetof(BEAMDT, LM) == 4 * (runctl::elrec::beam::LM - 1));
static_assert(offsetof(BEAMDT, AREA) == 4 * (runctl::elrec::beam::AREA - 1));
static_assert(offsetof(BEAMDT, KBEAM) == 4 * (runctl::elrec::beam::KBEAM - 1));
static_assert(offsetof(BEAMDT, BLEN) == 4 * (runctl::elrec::beam::BLEN - 1));
static_assert(offsetof(BEAMDT, SPRK) == 4 * (runctl::elrec::beam::SPRK - 1));

// The 27-word state: word 1 NEL, FS(1..12) at words 3-14, L at word 15.
inline constexpr int BMSTAT_WORDS = 27;
struct BMSTAT {
  float w[BMSTAT_WORDS];
  float* FS() { return w + 2; }
  float& L() { return w[14]; }
};

// A beam kernel that cannot go on (a zero pivot); the pass ends the run
// through the fatal path with its text.
struct BeamError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

inline int beam_code(float v) { return static_cast<int>(v); }  // truncation toward zero
// The codes that release end rotations (1, -1, 2) or pass the release
// handling with nothing released (other |KBEAM| <= 10 but 0 and 3).
inline bool release_code(int kbeam) { return kbeam != 0 && kbeam != 3 && kbeam >= -10 && kbeam <= 10; }

// Length and member axes: T has the member x, y, z axes as columns, TT is
// its transpose.
void BMCTRANS(const BEAMDT& b, const float* X, const float* Y, const float* Z, float& L, float* T, float* TT);
// Local stiffness with the modulus E = EMOD x EFAC.
void BMSTIF(const BEAMDT& b, float EFAC, float* K, float L);
// KG = That K That^T, That four diagonal copies of T.
void BMKTRANS(const float* K, float* KG, float* W, const float* T, const float* TT);
// Release order: LORD the DOFs kept (ascending) then released (ascending),
// IPOS(k) the place of DOF k in LORD, NFIRST the place of the first released
// one (13 when none). Every code fills all three (0 gives the identity).
void COBMDOF(int* IPOS, int* LORD, int KBEAM, int& NFIRST);

// Reorder K by IPOS; ICOND 0 hands out the coupling rows BKC (8 x 12,
// leading dimension 8) of the released DOFs; ICOND 1 condenses them out and
// returns KC with zero rows and columns there. Codes 0, 3 and |KBEAM| > 10
// return KC = K.
void BMSCELSTF(float* KC, const float* K, float* BKW, float* BKC, int KBEAM, int NFIRST, int ICOND, const int* IPOS);
// Condense the last NC rows and columns of the N x N matrix S (ld 12).
// Throws BeamError on a zero pivot.
void BMSTATCO(float* S, int N, int NC);
// Solve A x = B (A N x N, ld 8) without pivoting; B is replaced by x.
// Throws BeamError on a zero pivot.
void BMINVER(float* A, float* B, int N);
// Replace the released components of DUL by the values that make the
// released end forces K DUL zero.
void release_recovery(const float* K, float* DUL, int KBEAM, int NFIRST, const int* IPOS);

// Force increment F by element code and FS += F; for the plain-beam codes
// and an element with temperature terms (temp true) the previous steps'
// thermal terms follow.
void BMFORCE(const BEAMDT& b, const float* DUL, const float* K, float* FS, float* F, float L, float EFAC, bool temp,
             float THSTR2, float THGRD2);
// DST = M applied to each three-component block of SRC.
void BMLGTRANS(const float* SRC, float* DST, const float* M);
void BMGLTRANS(const float* SRC, float* DST, const float* M);
// Lumped masses; the rotary mass about global axis d takes the squared
// direction cosines of the member axes.
void BLMASS(const BEAMDT& b, float* MV, float L, const float* TT);
void BMCROSS(const float* P, const float* Q, float* OUT);
void BMVECTOR(float* OUT, float X1, float Y1, float Z1, float X2, float Y2, float Z2);
void BCORD(float C, float S, float X, float Y, float X0, float Y0, float& XO, float& YO, float& XF, float& YF);

// The check the element reader makes of every beam record it fills: an
// empty text when the beam is sound, else the refusal. nnode is the number
// of nodes, X, Y, Z by node number, damp the section's damping value.
std::string beam_refusal(const BEAMDT& b, int nnode, const float* X, const float* Y, const float* Z, float damp);

}  // namespace solver::structural
