#include "solver/core/structural/elastica.h"

#include <cmath>

namespace solver::structural {

namespace {

// Complete elliptic integrals of the first and second kind (modulus k) by
// the arithmetic-geometric mean.
void elliptic(double k, double& K, double& E) {
  double a = 1.0, b = std::sqrt(1.0 - k * k), c = k;
  double sum = 0.5 * c * c, pow2 = 0.5;
  for (int i = 0; i < 40 && c != 0.0; ++i) {
    const double an = 0.5 * (a + b);
    c = 0.5 * (a - b);
    b = std::sqrt(a * b);
    a = an;
    pow2 *= 2.0;
    sum += pow2 * c * c;
  }
  K = 3.14159265358979323846 / (2.0 * a);
  E = K * (1.0 - sum);
}

struct Stated {
  int r;
  double S, P, D;
};
constexpr Stated STATED[] = {
    {1, 0.0, 9.86960440109, 0.0},
    {2, 7.69730867863E-05, 9.86998426447, 0.0548314947785},
    {3, 3.07877676341E-04, 9.87112397932, 0.109665145049},
    {11, 7.68521533367E-03, 9.90769387357, 0.548671363216},
    {51, 0.184959423377, 10.8886324941, 2.78910539079},
    {101, 0.657960415170, 15.0683867268, 5.94726569481},
    {130, 0.990898083502, 21.2632653534, 8.32402208318},
    {131, 1.00254402887, 21.5854481679, 8.42143773945},
};

ElasticaTables build() {
  ElasticaTables t{};
  double s[ELASTICA_ROWS], p[ELASTICA_ROWS], d[ELASTICA_ROWS];
  for (int r = 1; r <= ELASTICA_ROWS; ++r) {
    const double alpha = (r - 1) * 0.017547;
    const double k = std::sin(0.5 * alpha);
    double K = 0, E = 0;
    elliptic(k, K, E);
    s[r - 1] = 2.0 * (1.0 - E / K);
    p[r - 1] = 4.0 * K * K;
    d[r - 1] = 4.0 * k * K;
  }
  // Ratios stated / computed at the stated rows (row 1 of S and D, where
  // both are 0, takes the ratio of row 2).
  constexpr int n = sizeof STATED / sizeof STATED[0];
  double rs[n], rp[n], rd[n];
  for (int i = 0; i < n; ++i) {
    const int r = STATED[i].r;
    rs[i] = r == 1 ? STATED[1].S / s[1] : STATED[i].S / s[r - 1];
    rp[i] = STATED[i].P / p[r - 1];
    rd[i] = r == 1 ? STATED[1].D / d[1] : STATED[i].D / d[r - 1];
  }
  int i = 0;
  for (int r = 1; r <= ELASTICA_ROWS; ++r) {
    while (i + 1 < n - 1 && r > STATED[i + 1].r) ++i;
    const double w = static_cast<double>(r - STATED[i].r) / (STATED[i + 1].r - STATED[i].r);
    t.S[r - 1] = s[r - 1] * (rs[i] + w * (rs[i + 1] - rs[i]));
    t.P[r - 1] = p[r - 1] * (rp[i] + w * (rp[i + 1] - rp[i]));
    t.D[r - 1] = d[r - 1] * (rd[i] + w * (rd[i + 1] - rd[i]));
  }
  for (const auto& st : STATED) {
    t.S[st.r - 1] = st.S;
    t.P[st.r - 1] = st.P;
    t.D[st.r - 1] = st.D;
  }
  return t;
}

}  // namespace

const ElasticaTables& ELASTICA() {
  static const ElasticaTables t = build();
  return t;
}

void LPOST(float E, float SIGYC, float AI, float YMAX, float A, float TLEN, float& SIGPB, float& EPSPB) {
  const ElasticaTables& t = ELASTICA();
  const double f = static_cast<double>(E) * AI / (static_cast<double>(A) * TLEN * TLEN);
  const double e = static_cast<double>(YMAX) * E / TLEN;
  auto Y = [&](int r) { return t.D[r - 1] * e + t.P[r - 1] * f; };
  int r = 130;
  double h = 0.0;
  for (int q = 1; q <= 130; ++q)
    if (SIGYC < Y(q + 1)) {
      r = q;
      h = (SIGYC - Y(q)) / (Y(q + 1) - Y(q));
      break;
    }
  EPSPB = static_cast<float>(t.S[r - 1] + (t.S[r] - t.S[r - 1]) * h);
  SIGPB = static_cast<float>(f * (t.P[r - 1] + (t.P[r] - t.P[r - 1]) * h));
}

}  // namespace solver::structural
