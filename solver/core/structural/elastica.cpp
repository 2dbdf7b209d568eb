/*
 * Interpolates a tabulated elastica to give the stress and tangent of a buckled strut, and the
 * point at which its extreme fibre yields. The rows are compiled in as one constant array;
 * ELASTICA copies them into separate columns on first use, while the lookups read the row array
 * directly. EULER enters by shortening, LPOST by combined stress.
 */
#include "solver/core/structural/elastica.h"

namespace solver::structural {

namespace {

struct Row {
  double S, P, D;
  int given;
};
constexpr Row ROWS[ELASTICA_ROWS] = {
#include "solver/core/structural/elastica_table.inc"
};

ElasticaTables build() {
  ElasticaTables t{};
  for (int r = 0; r < ELASTICA_ROWS; ++r) {
    t.S[r] = ROWS[r].S;
    t.P[r] = ROWS[r].P;
    t.D[r] = ROWS[r].D;
    t.GIVEN[r] = ROWS[r].given;
  }
  return t;
}

}  // namespace

const ElasticaTables& ELASTICA() {
  static const ElasticaTables t = build();
  return t;
}

// Returns the 1-based number of the lower row, which is also the 0-based index of the upper one.
// Past the last row it stays at 130, so EULER extrapolates the last segment.
int elastica_interval(double x) {
  for (int r = 1; r <= 130; ++r)
    if (x <= ROWS[r].S) return r;
  return 130;
}

double EULER(double x, double scale, double& sig, double& Et) {
  const int r = elastica_interval(x);
  const Row& a = ROWS[r - 1];
  const Row& b = ROWS[r];
  const double q = (b.P - a.P) / (b.S - a.S);
  const double dp = (x - a.S) * q;
  sig = scale * (a.P + dp);
  Et = scale * q;
  return dp;
}

void LPOST(float E, float SIGYC, float AI, float YMAX, float A, float TLEN, float& SIGPB, float& EPSPB) {
  const double f = static_cast<double>(E) * AI / (static_cast<double>(A) * TLEN * TLEN);
  const double e = static_cast<double>(YMAX) * E / TLEN;
  // Fibre stress at row r (1-based), bending plus axial. The interpolation fraction h is taken on
  // this sum and then applied to both shortening and load.
  auto Y = [&](int r) { return ROWS[r - 1].D * e + ROWS[r - 1].P * f; };
  int r = 130;
  double h = 0.0;
  for (int q = 1; q <= 130; ++q)
    if (SIGYC < Y(q + 1)) {
      r = q;
      h = (SIGYC - Y(q)) / (Y(q + 1) - Y(q));
      break;
    }
  EPSPB = static_cast<float>(ROWS[r - 1].S + (ROWS[r].S - ROWS[r - 1].S) * h);
  SIGPB = static_cast<float>(f * (ROWS[r - 1].P + (ROWS[r].P - ROWS[r - 1].P) * h));
}

}  // namespace solver::structural
