// The 2D joint element and the thin layer: the joint's node order and
// reorderings, the strains and weights of its forms, the element routine
// against its own residual for every kind and form, the pore water of a
// wet joint without tractions, and the thin layer against the continuum
// element in its side's frame (along x, and turned by 90 degrees).
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numeric>
#include <vector>

#include "solver/plane/continuum/joint_element.h"
#include "solver/plane/continuum/joint_geometry.h"
#include "solver/plane/continuum/tests/pass_fixture.h"
#include "solver/plane/continuum/thin_layer.h"

using namespace ptest;

namespace {

constexpr float L = 2.0f, T = 0.1f;  // the joint's length and thickness

// A joint whose local nodes 1-4 sit at P[0..3] for its kind KS (element
// node joint_node(KS, i) at P[i - 1]); equations 2k-1, 2k of element node k.
CurrentElement joint(int KS, const std::array<std::array<float, 2>, 4>& P) {
  CurrentElement e;
  e.NEL = 7;
  e.KS = KS;
  e.KF = 1;
  e.INTR = e.INTS = 2;
  e.NNODE = 4;
  for (int i = 1; i <= 4; ++i) {
    const int n = joint_node(KS, i) - 1;
    e.XL[n] = P[i - 1][0];
    e.YL[n] = P[i - 1][1];
  }
  for (int k = 0; k < 4; ++k) e.LM[k] = 2 * k + 1, e.LM[4 + k] = 2 * k + 2;
  return e;
}
// The band (0, 0), (L, 0), (L, t), (0, t) in local order.
const std::array<std::array<float, 2>, 4> BAND = {{{0, 0}, {L, 0}, {L, T}, {0, T}}};

// A class-11 set: NM, kn, ks, t, psi, C, PHI; a straight curve of slope kn
// through the origin, tensile strength 1e6.
std::vector<float> joint_set(float NM, float psi = 0.0f) {
  std::vector<float> P(133, 0.0f);
  P[1] = 11.0f;
  P[30] = NM, P[31] = 1000.0f, P[32] = 300.0f, P[33] = T, P[34] = psi, P[35] = 1.0e6f, P[36] = 0.5f;
  const float x[4] = {-1, 0, 1, 2};
  for (int k = 0; k < 4; ++k) P[40 + k] = x[k], P[44 + k] = 1000.0f * x[k];
  P[47] = 1.0e6f;
  return P;
}

TEST(PlaneJointGeometry, NodeOrderAndReordering) {
  // KS 2: element nodes 2, 3, 4, 1 are local 1-4.
  float V[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  JREFORM_V(V, 2, 2);
  EXPECT_EQ(std::vector<float>(V, V + 8), (std::vector<float>{2, 3, 4, 1, 6, 7, 8, 5}));
  JREFORM_V(V, 2, 0);
  EXPECT_EQ(std::vector<float>(V, V + 8), (std::vector<float>{1, 2, 3, 4, 5, 6, 7, 8}));
  JREFORM_V(V, 3, 1);  // any other flag leaves it
  EXPECT_EQ(V[0], 1.0f);
  // The matrix turns as the vectors do: S_e u_e = local-to-element(S_l
  // element-to-local(u_e)), for every kind.
  for (int KS = 1; KS <= 4; ++KS) {
    SCOPED_TRACE("KS " + std::to_string(KS));
    double S[256] = {};
    for (int b = 0; b < 8; ++b)
      for (int a = 0; a < 8; ++a) S[16 * b + a] = 1 + a + 10 * b;  // unsymmetric on purpose
    const float u[8] = {0.3f, -1, 2, 0.5f, 4, -3, 1.5f, 7};
    float ul[8];
    std::copy(u, u + 8, ul);
    JREFORM_V(ul, KS, 2);
    float f[8] = {};
    for (int a = 0; a < 8; ++a)
      for (int b = 0; b < 8; ++b) f[a] += static_cast<float>(S[16 * b + a]) * ul[b];
    JREFORM_V(f, KS, 0);
    JREFORM_M(S, KS, 1);
    for (int a = 0; a < 8; ++a) {
      double g = 0;
      for (int b = 0; b < 8; ++b) g += S[16 * b + a] * u[b];
      EXPECT_NEAR(g, f[a], 1e-4) << a;
    }
  }
}

// Form J on the band: the upper face lifted by v gives +v/t normal, shifted
// by +u along x +u/t tangential; numbered the other way round (local 1 at
// (L, 0)) both signs turn. One point weighs L t, two points as much.
TEST(PlaneJointGeometry, FormJStrainsAndWeights) {
  const float v = 1e-3f, u = 2e-3f;
  for (bool reversed : {false, true}) {
    SCOPED_TRACE(reversed ? "reversed" : "along x");
    const std::array<std::array<float, 2>, 4> P =
        reversed ? std::array<std::array<float, 2>, 4>{{{L, 0}, {0, 0}, {0, T}, {L, T}}} : BAND;
    const CurrentElement e = joint(1, P);
    float B[64], H[32], D[4], R[4], W[4];
    JTWOD(e.XL, e.YL, 1, e, T, B, H, D, R, W, 2);
    EXPECT_FLOAT_EQ(W[0], L * T);
    EXPECT_FLOAT_EQ(H[0], 0.5f);
    const float sign = reversed ? -1.0f : 1.0f;
    // Local nodes 3 and 4 are the upper face.
    float lift[8] = {0, 0, 0, 0, 0, 0, v, v}, shift[8] = {0, 0, u, u, 0, 0, 0, 0}, eps[4];
    JELSTN(B, lift, eps, 2);
    EXPECT_NEAR(eps[1], sign * v / T, 1e-6f);
    EXPECT_NEAR(eps[3], 0.0f, 1e-7f);
    JELSTN(B, shift, eps, 2);
    EXPECT_NEAR(eps[1], 0.0f, 1e-7f);
    EXPECT_NEAR(eps[3], sign * u / T, 1e-6f);
    JELSTN(B, shift, eps, 4);  // spherical: no tangential strain
    EXPECT_EQ(eps[3], 0.0f);
    JTWOD(e.XL, e.YL, 2, e, T, B, H, D, R, W, 2);
    EXPECT_FLOAT_EQ(W[0] + W[1], L * T);
  }
  // Coincident nodes 1 and 2: the routine's own stop.
  const CurrentElement e = joint(1, {{{1, 1}, {1, 1}, {0, T}, {L, T}}});
  float B[64], H[32], D[4], R[4], W[4];
  try {
    CJTWOD(e.XL, e.YL, 2, e, T, B, H, D, R, W, 2);
    FAIL() << "no stop";
  } catch (const ZeroJacobian& z) {
    EXPECT_NE(std::string(z.what()).find(" ERROR ZERO JACOBIAN IN CJTWOD FOR ELEMENT =     7"), std::string::npos)
        << z.what();
  }
}

// Form CJ in an axisymmetric run: strut 2-3 (row 1) takes the weight of the
// Gauss point nearer local node 1, strut 1-4 the other.
TEST(PlaneJointGeometry, StrutWeightsSwapped) {
  const CurrentElement e = joint(1, {{{3, 0}, {1, 0}, {1, T}, {3, T}}});
  float B[64], H[32], D[4], R[4], W[4];
  CJTWOD(e.XL, e.YL, 2, e, T, B, H, D, R, W, 3);
  ASSERT_GT(R[1], R[0]);  // point 2 lies nearer local node 1 (x = 3)
  const float Dm[16] = {1, 0, 0, 0, 0, 2, 0, 0};
  double S[256] = {};
  CJELSTF(B, Dm, W, 4, 8, S);
  // Strut 2-3 stretched by d (local node 3 up, x of local 2 = 1): energy
  // (d / t)^2 D11 W2; strut 1-4 likewise with D22 W1.
  const float d = 0.01f;
  for (int strut = 0; strut < 2; ++strut) {
    float U[8] = {};
    U[strut == 0 ? 6 : 7] = -d;  // y of local node 3, or 4
    double energy = 0;
    for (int a = 0; a < 8; ++a)
      for (int b = 0; b < 8; ++b) energy += U[a] * S[16 * b + a] * U[b];
    const double expected = (d / T) * (d / T) * (strut == 0 ? 1.0 * W[1] : 2.0 * W[0]);
    EXPECT_NEAR(energy, expected, 1e-6 * expected) << "strut " << strut + 1;
  }
}

// The joint routine and its residual on one elastic increment from rest:
// the internal forces are the matrix times the increments (R = -K u) for
// the three forms and every kind; the matrix is symmetric and takes no
// force from a translation; the upper face shifted by dx takes ks dx / t
// over the length in form J.
TEST(PlaneJointElement, ResidualIsTheMatrixTimesTheIncrement) {
  struct Form {
    const char* what;
    float NM, psi;
  };
  for (const Form& f : {Form{"J, linear", 0, -1}, Form{"J, joint law", 1, 0}, Form{"PJ", 2, 0}, Form{"CJ", 3, -1}})
    for (int KS = 1; KS <= 4; ++KS) {
      SCOPED_TRACE(std::string(f.what) + ", KS " + std::to_string(KS));
      const std::vector<float> P = joint_set(f.NM, f.psi);
      const CurrentElement e = joint(KS, BAND);
      StepWords st;
      st.IOPTDB = 1;
      st.DT = 1.0f;
      auto w = std::make_unique<ElementWork>();
      std::vector<float> state(10 * 30, 0.0f);
      Buffers b;
      // Local node i moves by d[i]; element node joint_node(KS, i) carries it.
      const float d[4][2] = {{1e-4f, -2e-4f}, {-3e-4f, 1e-4f}, {2e-4f, 3e-4f}, {-1e-4f, 4e-4f}};
      std::vector<double> V(8, 0.0);
      for (int i = 1; i <= 4; ++i) {
        const int n = joint_node(KS, i) - 1;
        V[e.LM[n] - 1] = d[i - 1][0], V[e.LM[4 + n] - 1] = d[i - 1][1];
      }
      JELSDK(2, 0, 1, 8, nullptr, V.data(), state.data(), P.data(), b.DMATC, b.ESTIF, b.DEPSC, 0, 0, 0, 0, 5, 0, 0,
             30, b.DESTIF, st, e, *w);
      EXPECT_EQ(state[10], f.NM == 2 ? 1.0f : f.NM == 3 ? 2.0f : 0.0f);  // word 11: JFORM
      float R[16], Rf[16];
      JTPELRLV(state.data(), 1, 2, nullptr, 0, R, Rf, 5, 0, 0, 0, 0, 30, T, st, e, *w);
      double u[8];  // element order: x of the four nodes, then y
      for (int c = 0; c < 8; ++c) u[c] = V[e.LM[c] - 1];
      double scale = 0;
      for (int a = 0; a < 8; ++a) scale = std::max(scale, std::fabs(static_cast<double>(R[a])));
      ASSERT_GT(scale, 1e-3);
      for (int a = 0; a < 8; ++a) {
        double Ku = 0, rigid = 0;
        for (int c = 0; c < 8; ++c) {
          Ku += b.DESTIF[16 * c + a] * u[c];
          rigid += b.DESTIF[16 * c + a] * (c < 4 ? 1.0 : 0.0);
          EXPECT_NEAR(b.DESTIF[16 * c + a], b.DESTIF[16 * a + c], 1e-6 * b.DESTIF[0] + 1e-9);
        }
        EXPECT_NEAR(R[a], -Ku, 1e-5 * scale) << a;
        EXPECT_NEAR(rigid, 0.0, 1e-6 * std::fabs(b.DESTIF[0]) + 1e-9) << a;
        EXPECT_EQ(b.ESTIF[16 * a + a], static_cast<float>(b.DESTIF[16 * a + a]));
      }
    }
  // Form J, the upper face (local 3, 4) shifted by dx: ks dx / t L / 2 on
  // each of its nodes, against the motion; the lower face the reverse.
  const std::vector<float> P = joint_set(0, -1);
  const CurrentElement e = joint(1, BAND);
  StepWords st;
  st.IOPTDB = 1;
  auto w = std::make_unique<ElementWork>();
  std::vector<float> state(10 * 30, 0.0f);
  Buffers b;
  const double dx = 1e-4;
  std::vector<double> V(8, 0.0);
  V[e.LM[2] - 1] = V[e.LM[3] - 1] = dx;
  JELSDK(2, 0, 1, 8, nullptr, V.data(), state.data(), P.data(), b.DMATC, b.ESTIF, b.DEPSC, 0, 0, 0, 0, 5, 0, 0, 30,
         b.DESTIF, st, e, *w);
  float R[16], Rf[16];
  JTPELRLV(state.data(), 1, 2, nullptr, 0, R, Rf, 5, 0, 0, 0, 0, 30, T, st, e, *w);
  const double f = 300.0 * dx / T * L / 2;
  for (int n : {0, 1}) EXPECT_NEAR(R[n], f, 1e-6 * f);
  for (int n : {2, 3}) EXPECT_NEAR(R[n], -f, 1e-6 * f);
  for (int n = 4; n < 8; ++n) EXPECT_NEAR(R[n], 0.0, 1e-6 * f);
  EXPECT_NEAR(state[30 + 3], 300.0 * dx / T, 1e-3);  // the shear at point 1
}

// A wet joint: its own vector carries the tractions, the pore water's none
// (the joint's loads are taken once).
TEST(PlaneJointElement, PoreWaterTakesNoTractions) {
  CurrentElement e = joint(1, BAND);
  e.KF = 0;
  for (int k = 0; k < 8; ++k) e.LMF[k] = 9 + k;
  StepWords st;
  st.IOPTDB = 1;
  auto w = std::make_unique<ElementWork>();
  std::vector<float> state(10 * 30, 0.0f);
  const std::vector<float> T8 = {7, 1, 0, 0, 3.0f, 0, 0, 0};  // pressure 3 on side 1
  st.TRAC = T8.data();
  st.NUMEST = 1;
  e.TBJWL = 1.0f;
  w->joint.JFORM = FORM_J;
  float R[16], Rf[16];
  JTPELRLV(state.data(), 1, 2, nullptr, 0, R, Rf, 5, 0, 0, 0, 0, 30, T, st, e, *w);
  EXPECT_NEAR(std::fabs(R[4]) + std::fabs(R[5]), 3.0f * L, 1e-5f);  // p L over nodes 1 and 2
  WTPELRLV(state.data(), 1, 2, nullptr, 0, R, Rf, 5, 0, 0, 0, 0, 30, st, e, *w);
  for (int k = 0; k < 8; ++k) EXPECT_EQ(R[k], 0.0f) << k;
  // The pore pressure alone pushes the faces apart.
  for (int f = 1; f <= 5; ++f) state[30 * (f - 1) + 6] = -2.0f, state[30 * (f - 1) + 1] = 50.0f;
  WTPELRLV(state.data(), 1, 2, nullptr, 0, R, Rf, 5, 0, 0, 0, 0, 30, st, e, *w);
  float net_y = 0;
  for (int k = 4; k < 8; ++k) net_y += R[k];
  EXPECT_NEAR(net_y, 0.0f, 1e-5f);
  EXPECT_NEAR(R[4 + 0], -R[4 + 3], 1e-5f);
  EXPECT_NEAR(std::fabs(R[4]), 2.0f * L / 2, 1e-4f);
}

// ---------------------------------------------------------------- layer

// A 2 x 1 quadrilateral, nodes 1 (0, 0), 2 (2, 0), 3 (2, 1), 4 (0, 1), or
// turned by 90 degrees about the origin.
CurrentElement layer_element(bool turned) {
  CurrentElement e = make_element(false, {});
  const float x[4] = {0, 2, 2, 0}, y[4] = {0, 0, 1, 1};
  for (int k = 0; k < 4; ++k) {
    e.XL[k] = turned ? -y[k] : x[k];
    e.YL[k] = turned ? x[k] : y[k];
  }
  return e;
}

struct Layer {
  StepWords st;
  std::unique_ptr<ElementWork> w = std::make_unique<ElementWork>();
  std::vector<float> state = std::vector<float>(10 * 30, 0.0f);
  Buffers b;
  float R[16] = {}, Rf[16] = {};
  Layer() {
    st.IOPTDB = 1;
    st.DT = 1.0f;
  }
};

// The thin layer along x is the continuum element; turned by 90 degrees its
// matrix turns node block by node block (T^T K T with T = [[c, s], [-s,
// c]]), its stresses stay those of the side's frame and its residual turns
// with it.
TEST(PlaneThinLayer, ContinuumElementInItsSidesFrame) {
  std::vector<float> P = elastic_props(1000.0f, 600.0f);
  P[30] = 4.0f;  // word 31: a thin layer
  // A field in the side's frame: u' = (1e-3 x' + 2e-3 y', -5e-4 y').
  const CurrentElement flat = layer_element(false), turned = layer_element(true);
  auto increments = [&](const CurrentElement& e, bool rotate) {
    std::vector<double> V(8, 0.0);
    for (int k = 0; k < 4; ++k) {
      const double xl = flat.XL[k], yl = flat.YL[k];
      const double ux = 1e-3 * xl + 2e-3 * yl, uy = -5e-4 * yl;
      // Global = T^T local with c 0, s 1 for the turned element.
      V[e.LM[k] - 1] = rotate ? -uy : ux;
      V[e.LM[4 + k] - 1] = rotate ? ux : uy;
    }
    return V;
  };
  Layer c, a, t;  // continuum, layer along x, layer turned
  const auto V0 = increments(flat, false), V1 = increments(turned, true);
  CurrentElement la = flat, lt = turned;
  la.KS = lt.KS = 1;
  ELSDK(2, 0, 1, 0, nullptr, V0.data(), c.state.data(), P.data(), c.b.DMATC, c.b.ESTIF, c.b.DEPSC, 0, 0, 0, 0, 5, 0,
        0, 30, c.b.DESTIF, c.st, flat, *c.w);
  TELSDK(2, 0, 1, 0, nullptr, V0.data(), a.state.data(), P.data(), a.b.DMATC, a.b.ESTIF, a.b.DEPSC, 0, 0, 0, 0, 5, 0,
         0, 30, a.b.DESTIF, a.st, la, *a.w);
  TELSDK(2, 0, 1, 0, nullptr, V1.data(), t.state.data(), P.data(), t.b.DMATC, t.b.ESTIF, t.b.DEPSC, 0, 0, 0, 0, 5, 0,
         0, 30, t.b.DESTIF, t.st, lt, *t.w);
  const double k0 = std::fabs(c.b.DESTIF[0]);
  for (int i = 0; i < 256; ++i) EXPECT_NEAR(a.b.DESTIF[i], c.b.DESTIF[i], 1e-9 * k0) << i;
  // Node block (p, q) of the turned matrix: T^T K_pq T.
  for (int p = 0; p < 4; ++p)
    for (int q = 0; q < 4; ++q) {
      auto K = [&](const double* S, int i, int j) {  // component i of node p, j of node q
        return S[16 * (q + 4 * j) + (p + 4 * i)];
      };
      const double kxx = K(c.b.DESTIF, 0, 0), kxy = K(c.b.DESTIF, 0, 1), kyx = K(c.b.DESTIF, 1, 0),
                   kyy = K(c.b.DESTIF, 1, 1);
      // T = [[0, 1], [-1, 0]]: T^T K T = [[kyy, -kyx], [-kxy, kxx]].
      EXPECT_NEAR(K(t.b.DESTIF, 0, 0), kyy, 1e-6 * k0);
      EXPECT_NEAR(K(t.b.DESTIF, 0, 1), -kyx, 1e-6 * k0);
      EXPECT_NEAR(K(t.b.DESTIF, 1, 0), -kxy, 1e-6 * k0);
      EXPECT_NEAR(K(t.b.DESTIF, 1, 1), kxx, 1e-6 * k0);
    }
  // The stresses of every record are those of the continuum element.
  ASSERT_GT(std::fabs(c.state[30]), 0.1f);
  for (int i = 0; i < 10 * 30; ++i) {
    EXPECT_NEAR(a.state[i], c.state[i], 1e-5f * (1 + std::fabs(c.state[i]))) << i;
    EXPECT_NEAR(t.state[i], c.state[i], 1e-5f * (1 + std::fabs(c.state[i]))) << i;
  }
  // The residual of those stresses, turned to global axes.
  TPELRLV(c.state.data(), 1, 2, nullptr, 0, c.R, c.Rf, 5, 0, 0, 0, 0, 30, c.st, flat, *c.w);
  TTPELRLV(t.state.data(), 1, 2, nullptr, 0, t.R, t.Rf, 5, 0, 0, 0, 0, 30, t.st, lt, *t.w);
  for (int k = 0; k < 4; ++k) {
    EXPECT_NEAR(t.R[k], -c.R[4 + k], 1e-4f) << k;
    EXPECT_NEAR(t.R[4 + k], c.R[k], 1e-4f) << k;
  }
}

// The same layer turned about the origin by a general angle a (the side
// frame's x' along (cos a, sin a)) under the same field in its frame: every
// record's stresses are those of the layer along x, its matrix is R K R^T
// node block by node block and its residual R r (R the rotation by a).
TEST(PlaneThinLayer, TurnedByAnyAngleIsTheSameLayer) {
  std::vector<float> P = elastic_props(1000.0f, 600.0f);
  P[30] = 4.0f;
  const CurrentElement flat = layer_element(false);
  for (double deg : {30.0, 135.0, 200.0, 290.0}) {
    SCOPED_TRACE(deg);
    const double a = deg * std::acos(-1.0) / 180, c = std::cos(a), sn = std::sin(a);
    CurrentElement turned = flat;
    for (int k = 0; k < 4; ++k) {
      turned.XL[k] = static_cast<float>(c * flat.XL[k] - sn * flat.YL[k]);
      turned.YL[k] = static_cast<float>(sn * flat.XL[k] + c * flat.YL[k]);
    }
    CurrentElement la = flat, lt = turned;
    la.KS = lt.KS = 1;
    std::vector<double> V0(8, 0.0), V1(8, 0.0);
    for (int k = 0; k < 4; ++k) {
      const double xl = flat.XL[k], yl = flat.YL[k];
      const double ux = 1e-3 * xl + 2e-3 * yl, uy = -5e-4 * yl;
      V0[flat.LM[k] - 1] = ux, V0[flat.LM[4 + k] - 1] = uy;
      V1[turned.LM[k] - 1] = c * ux - sn * uy, V1[turned.LM[4 + k] - 1] = sn * ux + c * uy;
    }
    Layer f, t;
    TELSDK(2, 0, 1, 0, nullptr, V0.data(), f.state.data(), P.data(), f.b.DMATC, f.b.ESTIF, f.b.DEPSC, 0, 0, 0, 0, 5, 0,
           0, 30, f.b.DESTIF, f.st, la, *f.w);
    TELSDK(2, 0, 1, 0, nullptr, V1.data(), t.state.data(), P.data(), t.b.DMATC, t.b.ESTIF, t.b.DEPSC, 0, 0, 0, 0, 5, 0,
           0, 30, t.b.DESTIF, t.st, lt, *t.w);
    ASSERT_GT(std::fabs(f.state[30]), 0.1f);
    for (int i = 0; i < 10 * 30; ++i) EXPECT_NEAR(t.state[i], f.state[i], 1e-4f * (1 + std::fabs(f.state[i]))) << i;
    const double k0 = std::fabs(f.b.DESTIF[0]);
    for (int p = 0; p < 4; ++p)
      for (int q = 0; q < 4; ++q) {
        auto K = [&](const double* S, int i, int j) { return S[16 * (q + 4 * j) + (p + 4 * i)]; };
        const double R[2][2] = {{c, -sn}, {sn, c}};
        for (int i = 0; i < 2; ++i)
          for (int j = 0; j < 2; ++j) {
            double want = 0;
            for (int m = 0; m < 2; ++m)
              for (int n = 0; n < 2; ++n) want += R[i][m] * K(f.b.DESTIF, m, n) * R[j][n];
            EXPECT_NEAR(K(t.b.DESTIF, i, j), want, 1e-5 * k0) << p << q << i << j;
          }
      }
    TTPELRLV(f.state.data(), 1, 2, nullptr, 0, f.R, f.Rf, 5, 0, 0, 0, 0, 30, f.st, la, *f.w);
    TTPELRLV(t.state.data(), 1, 2, nullptr, 0, t.R, t.Rf, 5, 0, 0, 0, 0, 30, t.st, lt, *t.w);
    for (int k = 0; k < 4; ++k) {
      EXPECT_NEAR(t.R[k], c * f.R[k] - sn * f.R[4 + k], 1e-4f) << k;
      EXPECT_NEAR(t.R[4 + k], sn * f.R[k] + c * f.R[4 + k], 1e-4f) << k;
    }
  }
}

// The 32-bit builds' trace line: once before each point's material call
// when the counter word is 0 and the control word 16, with the cycle.
std::vector<int> traced;
void record_trace(const void*, int NCL) { traced.push_back(NCL); }

TEST(PlaneThinLayer, TraceLineOfTheThirtyTwoBitBuilds) {
  std::vector<float> P = elastic_props(1000.0f, 600.0f);
  P[30] = 4.0f;
  CurrentElement e = layer_element(false);
  e.KS = 1;
  const std::vector<double> V(8, 0.0);
  struct Case {
    int counter, control;
    std::size_t lines;
  };
  // The centre, four points and four corners.
  for (const Case& c : {Case{0, 16, 9}, Case{1, 16, 0}, Case{0, 15, 0}}) {
    Layer l;
    l.st.layer_trace = record_trace;
    l.st.trace_counter = c.counter;
    l.st.trace_control = c.control;
    l.st.NCL = 12;
    traced.clear();
    TELSDK(2, 0, 1, 0, nullptr, V.data(), l.state.data(), P.data(), l.b.DMATC, l.b.ESTIF, l.b.DEPSC, 0, 0, 0, 0, 5, 0,
           0, 30, l.b.DESTIF, l.st, e, *l.w);
    EXPECT_EQ(traced.size(), c.lines) << c.counter << " " << c.control;
    for (int n : traced) EXPECT_EQ(n, 12);
  }
}

// The side table: KS 4 of a quadrilateral runs 4 -> 1; a triangle's KS 1
// runs 2 -> 1 and it has no KS 4.
TEST(PlaneThinLayer, SidePairs) {
  const CurrentElement q = layer_element(false);
  float ROT[5], X[8], Y[8];
  int IPO[16], IPM[16];
  ASSERT_TRUE(TCTRANS(q.XL, q.YL, ROT, 4, X, Y, 4, IPO, IPM, q.MIDF));
  EXPECT_FLOAT_EQ(ROT[0], 0.0f);
  EXPECT_FLOAT_EQ(ROT[1], -1.0f);
  EXPECT_FLOAT_EQ(ROT[2], 1.0f);
  EXPECT_EQ(IPO[4], 2);  // y of node 1 is pair word 2
  EXPECT_EQ(IPM[1], 5);
  CurrentElement tri = make_element(true, {});
  ASSERT_TRUE(TCTRANS(tri.XL, tri.YL, ROT, 1, X, Y, 3, IPO, IPM, tri.MIDF));
  const float dx = tri.XL[0] - tri.XL[1], dy = tri.YL[0] - tri.YL[1];
  EXPECT_FLOAT_EQ(ROT[2], std::hypot(dx, dy));
  EXPECT_FLOAT_EQ(ROT[0], dx / ROT[2]);
  EXPECT_FALSE(TCTRANS(tri.XL, tri.YL, ROT, 4, X, Y, 3, IPO, IPM, tri.MIDF));
}

}  // namespace
