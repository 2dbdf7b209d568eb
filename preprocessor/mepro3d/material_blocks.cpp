// Material blocks of the solver input: the common records of a set and the
// model records of each model class, written to the material scratch unit 66
// while the model cards are read from unit 5.
//
// The records are those of common/records/material_blocks.h, which also
// widens a value too wide for its field.
#include <array>
#include <cmath>
#include <string>
#include <string_view>

#include "common/cards/cards.h"
#include "common/records/material_blocks.h"
#include "preprocessor/common/material_blocks.h"
#include "preprocessor/common/status.h"
#include "preprocessor/mepro3d/deck.h"
#include "preprocessor/mepro3d/materials.h"
#include "runtime/fio/fio.h"

namespace prep3d {

namespace {

using prep::U_DECK;
using prep::U_MATERIAL;
using prep::U_STRENGTH;
namespace mat = records::material;

constexpr float PI_APPROX = 3.1416f;  // degrees to radians
constexpr float LN10 = 2.3026f;       // decimal to natural logarithm slopes
constexpr float BIG = 1.0e32f;

template <std::size_t N>
std::array<float, N> read_reals() {
  std::array<float, N> v{};
  fio::lread(U_DECK, v);
  return v;
}

std::string card_line(std::string_view card, int matno) {
  return fio::iwrite("(' ERROR IN CARD GROUP ',A,' OF MATERIAL SET',I5)", card, matno);
}

// E and nu of an elastic pair, with the moduli; nu of 0.5 or -1 would divide
// by zero.
struct Elastic {
  float k = 0, g = 0;
};
Elastic read_elastic(std::string_view card, int matno) {
  float e = 0, nu = 0;
  fio::lread(U_DECK, e, nu);
  if (nu == 0.5f || nu == -1.0f)
    input_error(100, {card_line(card, matno), " POISSON RATIO OF 0.5 OR -1 IS NOT ALLOWED "});
  Elastic m;
  prep::CHMODL(e, nu, m.k, m.g);
  return m;
}

// Tension cut-off values of the seven-value record.
struct Cutoff {
  int itcut = 0;
  float tcut2 = 1000.0f, tcut3 = 100.0f, tenstr = BIG;
};
// A cut-off given on a card (TENSTR, TCUT2, TCUT3); a tensile strength of 0
// stands for a very small one.
Cutoff given_cutoff(float tenstr, float tcut2, float tcut3) {
  return Cutoff{1, tcut2, tcut3, tenstr == 0.0f ? 1.0e-10f : tenstr};
}
// The switch card and, when it is 1, the card of the three values.
Cutoff read_cutoff() {
  int itcut = 0;
  fio::lread(U_DECK, itcut);
  Cutoff c;
  if (itcut == 1) {
    const auto v = read_reals<3>();
    c = given_cutoff(v[0], v[1], v[2]);
  }
  c.itcut = itcut;
  return c;
}

// The seven-value record: NLNR, K, G and the cut-off.
void head_record(int nlnr, const Elastic& m, const Cutoff& t = {}) {
  prep::HeadBlock h;
  h.w1 = nlnr;
  h.w2 = m.k;
  h.w3 = m.g;
  h.w4 = static_cast<float>(t.itcut);
  h.w5 = t.tcut2;
  h.w6 = t.tcut3;
  h.w7 = t.tenstr;
  prep::WRSKEH(h);
}

void strength_line(const char* label, float v) { fio::lwrite(U_STRENGTH, label, v); }

// ------------------------------------------------------------ class 3

// Models 2 to 4: elastic pair, derived constants, the fixed tables at K.
void hoek_brown_derived(int modelno, ModelPart& part) {
  const Elastic m = read_elastic(mat::join({"5.3.2.4.", std::to_string(modelno), "-1"}), part.matno);
  std::array<float, 8> a{};
  Cutoff cut;
  if (modelno == 2) {
    float c = 0;
    fio::lread(U_DECK, c);
    a = {0, 0, 0, c, 1.0f, BIG, 0, 1.0f};
  } else if (modelno == 3) {
    const auto v = read_reals<6>();  // phi, c, a, TENSTR, TCUT2, TCUT3
    const float phi = v[0] * PI_APPROX / 180.0f;
    const float s = std::sin(phi), co = std::cos(phi);
    a = {1.0f, 1000.0f, 6.0f * s / (3.0f - s), 6.0f * v[1] * co / (3.0f - s) - 1000.0f, v[2], BIG, 0, 1.0f};
    cut = given_cutoff(v[3], v[4], v[5]);
  } else {
    const auto v = read_reals<7>();  // b1, b2, b3, a, TENSTR, TCUT2, TCUT3
    const float b1 = v[0], b2 = v[1], b3 = v[2];
    a = {0.5f, (b1 * b1 / 36.0f + b2) * b3 * b3, b1 * b3, -(b1 * b3) / 6.0f, v[3], BIG, 0, 1.0f};
    cut = given_cutoff(v[4], v[5], v[6]);
  }
  head_record(part.nlnr, m, cut);
  prep::WRAABK(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], m.k);
  if (part.strength == 1) prep::WSTREN(a[0], a[1], a[2], a[3], a[4], a[5], cut.tenstr);
}

// Model 5: the constants and both tables as given. The solver keeps the two
// tables in words 51 to 122, so together they hold at most 35 points.
void hoek_brown_general(ModelPart& part) {
  const Elastic m = read_elastic("5.3.2.4.5-1", part.matno);
  const Cutoff cut = read_cutoff();
  head_record(part.nlnr, m, cut);
  const auto a = read_reals<8>();
  records::write(U_MATERIAL, mat::StrengthConstants{a});
  if (a[6] != 0.0f || a[7] != 1.0f) part.nonsym = 1;
  mat::TableFlags<> flags;
  fio::lread(U_DECK, flags.j1, flags.j2);
  records::write(U_MATERIAL, flags);
  int used = 0;  // points of both tables so far
  for (const char* card : {"5.3.2.4.5-6", "5.3.2.4.5-8"}) {
    int n = 0;
    fio::lread(U_DECK, n);
    if (n < 0 || n > 35 - used) {
      const std::string l = fio::iwrite("(' TABLE OF',I11,' POINTS: BOTH TABLES HOLD 0 TO 35 ')", n);
      input_error(100, {card_line(card, part.matno), l});
    }
    used += n;
    records::write(U_MATERIAL, mat::RowCount<>{n});
    for (int i = 0; i < n; ++i) {
      const auto xy = read_reals<2>();
      records::write(U_MATERIAL, mat::TablePoint{xy[0], xy[1]});
    }
  }
  if (part.strength == 1) prep::WSTREN(a[0], a[1], a[2], a[3], a[4], a[5], cut.tenstr);
}

// ------------------------------------------------------------ class 4

// Model 9 (modified Cam-clay): moduli from the compression slopes.
void cam_clay(ModelPart& part) {
  auto u = read_reals<7>();
  const auto refuse = [&](const char* what) { input_error(100, {card_line("5.3.2.4.9-1", part.matno), what}); };
  if (u[4] == 0.0f) refuse(" THE FIFTH VALUE MUST NOT BE 0 ");
  const float k = u[4] / LN10;
  Elastic m;
  m.k = (1.0f + u[1]) * u[0] / k;
  if (u[6] > 0.0f) {
    if (u[0] == 0.0f) refuse(" THE FIRST VALUE MUST NOT BE 0 ");
    m.g = u[6] / u[0];
    u[2] = 0.0f;
  } else {
    if (u[2] == -1.0f) refuse(" THE THIRD VALUE MUST NOT BE -1 ");
    m.g = (1.0f - 2.0f * u[2]) * 1.5f * m.k / (1.0f + u[2]);
  }
  const Cutoff cut = read_cutoff();
  int creep = 0;
  fio::lread(U_DECK, creep);
  std::array<float, 3> w{};
  std::array<float, 4> z{};
  const int kind = creep < 0 ? -creep : creep;
  if (kind == 1 || kind == 3) fio::lread(U_DECK, w);
  if (kind == 2 || kind == 3) fio::lread(U_DECK, z);
  head_record(part.nlnr, m, cut);
  records::write(U_MATERIAL,
                 mat::CamClayParameters{u[0], u[2], static_cast<float>(creep), u[1], u[3] / LN10, u[4] / LN10, u[5]});
  records::write(U_MATERIAL, mat::CamClayCreep{w[0], w[1] / LN10, z, w[2]});
  if (part.strength == 1) strength_line("         M = ", u[5]);
}

// ------------------------------------------------------------ classes 7, 11, 13, 21

// Model 8 (JWL): elastic pair, six values, three values.
void jwl(ModelPart& part) {
  const Elastic m = read_elastic("5.3.2.4.8-1", part.matno);
  head_record(part.nlnr, m);
  records::write(U_MATERIAL, mat::JwlParameters{read_reals<6>()});
  records::write(U_MATERIAL, mat::JwlBurn{read_reals<3>()});
}

// Model 11 (joint law). NM chooses the cards; what is not read keeps its
// default (C 0, PHI 0, Q -1, the curve points 0).
void joint_law(ModelPart& part) {
  float nm = 0;
  fio::lread(U_DECK, nm);
  const auto j = read_reals<4>();
  const int n = cards::ival(nm);
  float c = 0, phi = 0, q = -1.0f;
  std::array<float, 4> x{}, y{};
  if (n >= 1) {
    fio::lread(U_DECK, c, phi, q);
    if (n <= 3) {
      for (int k = 0; k < 4; ++k) fio::lread(U_DECK, x[static_cast<std::size_t>(k)], y[static_cast<std::size_t>(k)]);
    } else {
      fio::lread(U_DECK, y[3]);
      y[2] = j[3];
    }
  }
  phi = phi * PI_APPROX / 180.0f;
  records::write(U_MATERIAL, mat::JointLaw{nm, j[0], j[1], std::fabs(j[2]), q, c, phi});
  records::write(U_MATERIAL, mat::JointCurve{x, y});
  part.tjoint = j[2];
  if (part.strength == 1) {
    strength_line("   NM      = ", nm);
    strength_line("   C       = ", c);
    strength_line("   PHI     = ", phi);
    strength_line("   TENSTR  = ", y[3]);
  }
}

// Model 13 (shell): ten values, and eleven more when the tenth is 1 or more.
void shell(ModelPart&) {
  const auto v = read_reals<10>();
  records::write(U_MATERIAL, mat::ShellFirst{{v[0], v[1], v[2], v[3], v[4]}, 0.0f, BIG});
  records::write(U_MATERIAL, mat::ShellSecond{{v[5], v[6], v[7], v[8], v[9]}});
  if (v[9] < 1.0f) return;
  const auto w = read_reals<11>();
  records::write(U_MATERIAL, mat::ShellLayers<>{w[0], cards::ival(w[1]), cards::ival(w[2])});
  for (std::size_t k = 3; k < 11; k += 2) records::write(U_MATERIAL, mat::ShellPair{w[k], w[k + 1]});
}

// Model 21 (sand): seven values, and three more cards when the integer part
// of the fifth is 0.
void sand(ModelPart& part) {
  const auto a = read_reals<7>();
  records::write(U_MATERIAL, mat::SandA{a});
  if (cards::ival(a[4]) == 0) {
    records::write(U_MATERIAL, mat::SandB{read_reals<6>()});
    records::write(U_MATERIAL, mat::SandC{read_reals<6>()});
    records::write(U_MATERIAL, mat::SandD{read_reals<7>()});
  }
  part.nonsym = 1;
  part.isand = 1;
}

}  // namespace

void write_copy_header(int matno, int icopy) { records::write(U_MATERIAL, mat::Header{matno, icopy}); }

void write_common_records(const CommonWords& c) {
  const auto& p = c.p;
  const auto& r = c.r;
  const auto& u = c.u;
  const auto& t = c.t;
  write_copy_header(c.matno, 0);
  records::write(U_MATERIAL, mat::CommonC2<>{1, c.model_class, c.dsrnmax, c.nscmax, p[5], p[4], c.k0, c.ipcrv, c.extra});
  records::write(U_MATERIAL, mat::CommonC3<>{cards::ival(r[5]), c.i1, r[0], r[1], r[2], r[4]});
  records::write(U_MATERIAL, mat::CommonC4{r[3], c.m});
  const float p2 = p[1], p3 = p[2];
  records::write(U_MATERIAL,
                 mat::CommonC5<>{c.i3, p[0], t[2], p2 * t[1], p2 * t[1] / p3, t[0], t[4], t[3], c.patm, p[3]});
  records::write(U_MATERIAL, mat::CommonC6<>{c.i2, p2 * u[1] / p3, u[0], {u[2], u[3], u[4], u[5]}});
}

bool write_model_part(int modelno, ModelPart& part) {
  const int strength = part.strength;
  switch (modelno) {
    case 1: head_record(0, read_elastic("5.3.2.4.1", part.matno)); break;
    case 2: case 3: case 4: hoek_brown_derived(modelno, part); break;
    case 5: hoek_brown_general(part); break;
    case 6:
      prep::RWMDL6(strength);
      part.nonsym = 1;
      break;
    case 7:
      prep::RWMDL7(strength);
      part.nonsym = 1;
      break;
    case 8: jwl(part); break;
    case 9: cam_clay(part); break;
    case 10: prep::RWMDL10(strength); break;
    case 11: joint_law(part); break;
    case 12: prep::RWMDL12(strength); break;
    case 13: shell(part); break;
    case 14: case 15: case 16: case 17: case 18: prep::RWMDL_USER(strength); break;
    case 21: sand(part); break;
    default: return false;
  }
  return true;
}

}  // namespace prep3d
