// Geometry helpers of the tunnel mesh generator: graded point rows, circular
// arcs, the ring and transition zone around one arc, block copies into a
// grid, layer boundaries on transition rows, element runs and node lists.
//
// Arrays count from 1 and are stored by columns, as in the grid
// descriptions: element (i, j) of an array with leading dimension LD is
// word (j - 1) * LD + (i - 1). Coordinates are single precision; arc radii,
// ring radii and the x positions of arc points are double precision.
#pragma once

#include <array>
#include <cstdint>

namespace tunnel {

// A column-major 1-based array of LD rows by NC columns.
template <class T, int LD, int NC>
struct Grid {
  static constexpr int ld = LD;
  static constexpr int ncols = NC;
  std::array<T, static_cast<std::size_t>(LD) * NC> v{};
  T& operator()(int i, int j) { return v[static_cast<std::size_t>(j - 1) * LD + static_cast<std::size_t>(i - 1)]; }
  const T& operator()(int i, int j) const {
    return v[static_cast<std::size_t>(j - 1) * LD + static_cast<std::size_t>(i - 1)];
  }
  T* data() { return v.data(); }
  const T* data() const { return v.data(); }
};

// Capacities of the generator's fixed tables.
inline constexpr int kBlock = 50;   // block arrays 50 x 50, arc and level lists 50
inline constexpr int kGrid = 100;   // near zone and global grid 100 x 100
inline constexpr int kLnode = 100;  // tunnel boundary node list

using Block = Grid<float, kBlock, kBlock>;
using GridXY = Grid<float, kGrid, kGrid>;

// Round half away from zero (Fortran NINT of a REAL).
int32_t NINT(float x);

// QINTP: N + 1 graded points between X2 and X3 (IDIR 1, from X2) or from X3
// to X2 (IDIR 2); the interval next to X2 is 2 (X2 - X1) and the intervals
// grow linearly. Any other IDIR leaves XOUT unchanged. N must lie in 2..49.
void QINTP(float X1, float X2, float X3, int N, int IDIR, float* XOUT);

// RANGLE: radius R and half-angle THETA of a circular arc of half chord W
// and rise H; H >= W is lowered to W (a half circle).
void RANGLE(float W, float& H, double& R, float& THETA);

// ASMBLOC: copy rows 1..NI, columns 1..NJ of block (XB, YB) (leading
// dimension LDB) into the grid (XG, YG) (leading dimension LDG) at (IOFF, JOFF).
void ASMBLOC(float* XG, float* YG, const float* XB, const float* YB, int LDG, int LDB, int IOFF, int JOFF,
             int NI, int NJ);

// GETENO: N pairs (NSTART + (i - 1) NINC, -KVAL) into LIST(1..2, 1..N).
void GETENO(int32_t (*LIST)[2], int NSTART, int KVAL, int NINC, int N);

// BMDOF: IFLAG = 0 when NODE is one of LIST(1..N); unchanged otherwise.
void BMDOF(int NODE, int& IFLAG, const int32_t* LIST, int N);

// REMESH: move transition rows of the grid onto soil layer boundaries.
// Rows RTOP1..RTOP2 lie above the crown rings, RBOT1..RBOT2 below the
// invert rings. Row 1 (the ground surface) is never moved: a boundary whose
// nearer row is row 1 goes to row 2.
void REMESH(GridXY& YC, int NRABOV, int NRBELO, int NCOL, int RTOP1, int RTOP2, int RBOT1, int RBOT2, float YSURF,
            const float* THK, int NLAYER);

// The ring-spacing rule of the near zone: J ring element rows with
// innermost spacing S0 in the distance D. c is the grading factor (1/3, or
// 0.5 for the uniform fallback); band the ring thickness, sout the outermost
// spacing, ds the growth of the spacing from one ring to the next.
struct RingSpacing {
  float s0, c, band, sout, ds;
};
RingSpacing ring_spacing(int J, float S0, float D);

// The three-way transition rule: from twice the outermost spacing sw and the
// gap to the zone edge, the number of element rows (1, 2 by the midpoint, or
// graded by QINTP).
struct Transition {
  int count;
  bool graded;
};
Transition transition_rule(float sw, float gap);

// Result of the arc zone builder A21, with the arc data it leaves behind.
struct ArcZone {
  int N = 0;          // divisions (made even when IFLAT is 0)
  int LT = 0;         // transition element rows
  double R = 0;       // arc radius
  float THETA = 0;    // half-angle
  float DT = 0;       // angle step THETA / N
  float HA = 0;       // rise as RANGLE left it
  RingSpacing ring{};
  std::array<double, kBlock> RR{};  // ring radii, 1 outermost .. J + 1 = R
  std::array<float, kBlock> ANG{};  // angles of the arc points
  std::array<double, kBlock> XA{};  // x of the arc points
  Block ring_x, ring_y;             // J + 1 rows by NP columns
  Block tran_x, tran_y;             // LT + 1 rows by NP columns
  int ring_rows = 0, ring_cols = 0, tran_rows = 0, tran_cols = 0;
};

// A21: ring zone and transition zone around one arc, in the arc's frame
// (chord on y = 0 with half chord WA, apex at (0, HA), zone edge y = EDGE).
// LT_FIXED > 0 imposes the transition row count (the wall side takes the
// crown side's count so that the grid has one column count). Returns false,
// with nothing written to the blocks, when a count would pass the block and
// list capacities (50).
bool A21(float WA, float HA, float EDGE, int N, int J, float S0, int IFLAT, ArcZone& z, int LT_FIXED = 0);

}  // namespace tunnel
