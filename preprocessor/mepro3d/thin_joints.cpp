// Thin joints: prescribed joint thickness (pass 2).
#include "preprocessor/mepro3d/thin_joints.h"

#include <cmath>
#include <string>

#include "common/numerics/vector_utils.h"
#include "runtime/fio/fio.h"

namespace prep3d {

namespace {

// Thins joint elements to a prescribed thickness in two stages. thin_joint_of puts a joint's eight
// nodes in face order and records, for the second-face nodes, a partner in thnode and a scale
// factor in thwork. move_thin_joint_nodes then applies both arrays to the coordinates. It has to
// run after the joints are recorded, because the factors are measured on unmoved nodes.
constexpr std::array<std::array<int, 8>, 6> FACE_WORDS = {{
    {5, 6, 2, 1, 8, 7, 3, 4},
    {6, 7, 3, 2, 5, 8, 4, 1},
    {7, 8, 4, 3, 6, 5, 1, 2},
    {8, 5, 1, 4, 7, 6, 2, 3},
    {1, 2, 3, 4, 5, 6, 7, 8},
    {6, 5, 8, 7, 2, 1, 4, 3},
}};

// The factor in precision T from the coordinate vectors of that precision.
template <class T>
bool factor_of(const std::array<int, 8>& n, const std::vector<T>& x, const std::vector<T>& y,
               const std::vector<T>& z, float tjoint, T& factor) {
  auto p = [&](int k) {
    const auto s = static_cast<std::size_t>(n[static_cast<std::size_t>(k - 1)]);
    return std::array<T, 3>{x[s], y[s], z[s]};
  };
  const auto p2 = p(2), p3 = p(3), p4 = p(4), p5 = p(5), p6 = p(6), p7 = p(7), p8 = p(8);
  T a[4], b[4], nn[4];
  numerics::direction3(a, p3[0], p3[1], p3[2], p4[0], p4[1], p4[2]);
  numerics::direction3(b, p3[0], p3[1], p3[2], p2[0], p2[1], p2[2]);
  T c[3];
  // The plane passes through N3, so the centroid of N5 to N8 is taken relative to N3; its
  // component along the normal nn is the distance h.
  for (std::size_t i = 0; i < 3; ++i) c[i] = (p5[i] + p6[i] + p7[i] + p8[i]) * T(0.25) - p3[i];
  numerics::cross3(a, b, nn);
  const T h = std::fabs(numerics::dot3(nn, c, T(1)));
  // The negated comparison also rejects a NaN distance. With tjoint 0.1 and h 0.5 the factor is
  // 0.2; an h so small that the quotient overflows fails at isfinite.
  if (a[3] == T(0) || b[3] == T(0) || nn[3] == T(0) || !(h > T(0))) return false;
  factor = static_cast<T>(tjoint) / h;
  return std::isfinite(factor);
}

}  // namespace

const std::array<int, 8>& joint_face_words(int ks) { return FACE_WORDS[static_cast<std::size_t>(ks - 1)]; }

bool COMTHIC(const std::array<int, 8>& n, const WorkArrays& w, int ioptdb, float tjoint,
             std::vector<float>& thwork) {
  float factor = 0;
  if (ioptdb != 0) {
    double f = 0;
    if (!factor_of(n, w.xd, w.yd, w.zd, tjoint, f)) return false;
    factor = static_cast<float>(f);
  } else if (!factor_of(n, w.x, w.y, w.z, tjoint, factor)) {
    return false;
  }
  for (std::size_t k = 4; k < 8; ++k) {
    float& t = thwork[static_cast<std::size_t>(n[k])];
    // Zero stands for no factor yet, so the first joint to reach a shared node decides its factor.
    if (t == 0.0f) t = factor;
  }
  return true;
}

void thin_joint_of(Pass& p, int nel, float tjoint) {
  WorkArrays& w = p.w;
  const auto& words = joint_face_words(ielcon(w, nel, 10));
  std::array<int, 8> n{};
  for (std::size_t k = 0; k < 8; ++k) n[k] = ielcon(w, nel, words[k]);
  ensure_nodes(w, p.numnp, p.ioptdb != 0);
  for (std::size_t k = 0; k < 4; ++k) w.thnode[static_cast<std::size_t>(n[k + 4])] = n[k];
  if (!COMTHIC(n, w, p.ioptdb, tjoint, w.thwork)) {
    const std::string l = fio::liwrite(" THIN JOINT", nel, "HAS ZERO THICKNESS");
    input_error(100, {" ERROR IN CARD 5.4 ", l.substr(1)});
  }
}

void move_thin_joint_nodes(Pass& p) {
  WorkArrays& w = p.w;
  const bool dbl = p.ioptdb != 0;
  for (int i = 1; i <= p.numnp; ++i) {
    const auto s = static_cast<std::size_t>(i);
    const int m = w.thnode[s];
    // A partner below 1 marks a node without a recorded partner; it stays where it is.
    if (m < 1) continue;
    const auto t = static_cast<std::size_t>(m);
    const float r = w.thwork[s];
    if (dbl) {
      const double rd = r;
      // A factor of 0.2 keeps a fifth of the offset: 1.5 with its partner at 1.0 becomes 1.1.
      w.xd[s] = rd * (w.xd[s] - w.xd[t]) + w.xd[t];
      w.yd[s] = rd * (w.yd[s] - w.yd[t]) + w.yd[t];
      w.zd[s] = rd * (w.zd[s] - w.zd[t]) + w.zd[t];
      // The single-precision coordinates are refreshed from the moved doubles so that both sets
      // agree.
      w.x[s] = static_cast<float>(w.xd[s]);
      w.y[s] = static_cast<float>(w.yd[s]);
      w.z[s] = static_cast<float>(w.zd[s]);
    } else {
      w.x[s] = r * (w.x[s] - w.x[t]) + w.x[t];
      w.y[s] = r * (w.y[s] - w.y[t]) + w.y[t];
      w.z[s] = r * (w.z[s] - w.z[t]) + w.z[t];
    }
  }
}

}  // namespace prep3d
