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
#include "preprocessor/common/material_sets.h"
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

using prep::BIG;
using prep::Cutoff;
using prep::Elastic;
using prep::head_record;
using prep::LN10;
using prep::read_cutoff;
using prep::read_elastic;
using prep::read_reals;
using prep::strength_line;

std::string card_line(std::string_view card, int matno) { return prep::material_card_line(card, matno); }

// ------------------------------------------------------------ class 3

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
  // The 3D block has the strength line after its tables (the 2D one before
  // them), and widens an overlong table flag field by field.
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

// ------------------------------------------------------------ classes 7, 13, 21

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
    case 2: case 3: case 4: prep::hoek_brown_derived(modelno, part); break;
    case 5: hoek_brown_general(part); break;
    case 6:
      prep::RWMDL6(strength);
      part.nonsym = 1;
      break;
    case 7:
      prep::RWMDL7(strength);
      part.nonsym = 1;
      break;
    case 8: prep::jwl(part); break;
    case 9: cam_clay(part); break;
    case 10: prep::RWMDL10(strength); break;
    case 11: prep::joint_law(part); break;
    case 12: prep::RWMDL12(strength); break;
    case 13: shell(part); break;
    case 14: case 15: case 16: case 17: case 18: prep::RWMDL_USER(strength); break;
    case 21: prep::sand(part); break;
    default: return false;
  }
  return true;
}

}  // namespace prep3d
