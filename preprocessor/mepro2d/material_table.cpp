// Material property table: one material set of the checked deck to its
// material block on the scratch unit 66 and its lines in ..\STRENGTH.
//
// The solver reads every record after the head list-directed, so only the
// order and the number of values bind: an integer too wide for its I5 field
// widens the record's I5 fields, and an F field too narrow for its value
// becomes an E field, so no value turns into asterisks or fuses with its
// neighbour.
#include <array>
#include <cmath>
#include <initializer_list>
#include <string>
#include <string_view>

#include "common/cards/cards.h"
#include "common/records/record.h"
#include "preprocessor/common/material_blocks.h"
#include "preprocessor/common/material_sets.h"
#include "preprocessor/mepro2d/mepro.h"
#include "preprocessor/mepro2d/units.h"
#include "runtime/fio/fio.h"

namespace prep2d {

namespace {

using prep::BIG;
using prep::Cutoff;
using prep::Elastic;
using prep::head_record;
using prep::LN10;
using prep::R8;
using prep::read_cutoff;
using prep::read_elastic;
using prep::read_reals;
using prep::strength_line;
using Part = prep::ModelPart;

[[noreturn]] void refuse(std::string_view card, int matno, std::string_view what) {
  prep::refuse_material(card, matno, what);
}

// An Fw.d field, or E12.5 when the value would not fit it.
std::string fixed(std::string_view desc, float v) {
  std::string f(1, '(');
  f.append(desc);
  f.push_back(')');
  return fio::iwrite(f, v).find('*') == std::string::npos ? std::string(desc) : "E12.5";
}

// Model 5: the constants and both tables as given. The solver keeps the two
// tables in words 51 to 122, so together they hold at most 35 points.
void hoek_brown_general(Part& part) {
  const Elastic m = read_elastic("5.3.2.4.5-1", part.matno);
  const Cutoff cut = read_cutoff();
  head_record(part.nlnr, m, cut);
  const auto a = read_reals<8>();
  fio::fwrite(U_MATERIAL, R8, a);
  // The 2D block has the strength line before its tables (the 3D one after
  // them), and widens an overlong table flag by the I5 rule.
  if (part.strength == 1) prep::WSTREN(a[0], a[1], a[2], a[3], a[4], a[5], cut.tenstr);
  if (a[6] != 0.0f || a[7] != 1.0f) part.nonsym = 1;
  int j1 = 0, j2 = 0;
  fio::lread(U_DECK, j1, j2);
  records::write_i5(U_MATERIAL, "(5I5)", j1, j2);
  int used = 0;
  for (const char* card : {"5.3.2.4.5-6", "5.3.2.4.5-8"}) {
    int n = 0;
    fio::lread(U_DECK, n);
    if (n < 0 || n > 35 - used)
      refuse(card, part.matno, fio::iwrite("(' TABLE OF',I11,' POINTS: BOTH TABLES HOLD 0 TO 35 ')", n));
    used += n;
    records::write_i5(U_MATERIAL, "(5I5)", n);
    for (int i = 0; i < n; ++i) fio::fwrite(U_MATERIAL, R8, read_reals<2>());
  }
}

// Model 9 (modified Cam-clay): moduli from the compression slopes.
void cam_clay(Part& part) {
  auto u = read_reals<7>();  // p, e, nu, cc, cs, M, g
  const float p = u[0], e = u[1], cc = u[3], cs = u[4], mm = u[5], g = u[6];
  float nu = u[2];
  const char* card = "5.3.2.4.9-1";
  if (cs == 0.0f) refuse(card, part.matno, " THE FIFTH VALUE (CS) MUST NOT BE 0 ");
  const float lambda = cc / LN10, kappa = cs / LN10;
  Elastic m;
  m.k = (e + 1.0f) * p / kappa;
  if (g > 0.0f) {
    if (p == 0.0f) refuse(card, part.matno, " THE FIRST VALUE (P) MUST NOT BE 0 WITH G ABOVE 0 ");
    m.g = g / p;
    nu = 0.0f;
  } else {
    if (nu == -1.0f || nu == 0.5f) refuse(card, part.matno, " POISSON RATIO OF 0.5 OR -1 IS NOT ALLOWED ");
    m.g = 1.5f * m.k * (1.0f - 2.0f * nu) / (1.0f + nu);
  }
  if (part.strength == 1) strength_line("         M = ", mm);
  const Cutoff cut = read_cutoff();
  head_record(part.nlnr, m, cut);
  int l = 0;
  fio::lread(U_DECK, l);
  fio::fwrite(U_MATERIAL, R8, p, nu, static_cast<float>(l), e, lambda, kappa, mm);
  l = std::abs(l);
  std::array<float, 7> h{};
  if (l == 1 || l == 3) {
    const auto v = read_reals<3>();
    h[0] = v[0];
    h[1] = v[1] / LN10;
    h[6] = v[2];
  }
  if (l == 2 || l == 3) {
    const auto v = read_reals<4>();
    std::copy(v.begin(), v.end(), h.begin() + 2);
  }
  fio::fwrite(U_MATERIAL, R8, h);
}

bool model_part(int modelno, Part& part) {
  switch (modelno) {
    case 1: head_record(0, read_elastic("5.3.2.4.1", part.matno)); break;
    case 2: case 3: case 4: prep::hoek_brown_derived(modelno, part); break;
    case 5: hoek_brown_general(part); break;
    case 6: prep::RWMDL6(part.strength); part.nonsym = 1; break;
    case 7: prep::RWMDL7(part.strength); part.nonsym = 1; break;
    case 8: prep::jwl(part); break;
    case 9: cam_clay(part); break;
    case 10: prep::RWMDL10(part.strength); break;
    case 11: prep::joint_law(part); break;
    case 12: prep::RWMDL12(part.strength); break;
    case 14: case 15: case 16: case 17: case 18: prep::RWMDL_USER(part.strength); break;
    case 21: prep::sand(part); break;
    default: return false;
  }
  return true;
}

}  // namespace

// The 2D table has no shell model (13).
int model_class(int modelno) { return prep::model_class(modelno, false); }

void MINV2(std::array<float, 6>& t) {
  const float t1 = t[0], t2 = t[1], t4 = t[3];
  const float det = t1 * t2 - t4 * t4;
  if (std::fabs(det) < 1.0e-20f) {
    const std::string l = fio::liwrite(" ABS(DET) =", std::fabs(det), " IS TOO SMALL in MINV2 ");
    input_error(100, {l.substr(1)});
  }
  t[0] = t2 / det;
  t[1] = t1 / det;
  t[3] = -t4 / det;
  t[2] = t[4] = t[5] = 0.0f;
}

void PROPTB(int nlnr, int& nonsym, float patm, int invert, int& isand, int& nmatd) {
  const bool pass2 = dimens().ipass == 1;
  SetBook& book = setbook();
  int matno = 0, icopy = 0;
  fio::lread(U_DECK, matno, icopy);
  check_range(matno, 1, MAX_SETS, "5.3.2.0", "MATERIAL SET NO");
  if (matno > nmatd) nmatd = matno;

  if (icopy >= 1) {
    check_range(icopy, 1, MAX_SETS, "5.3.2.0", "COPIED SET NO");
    if (static_cast<int>(book.copies.size()) >= MAX_COPIES)
      input_error(100, {" ERROR IN CARD GROUP 5.3.2.0 ", " MORE THAN 500 COPIED MATERIAL SETS "});
    book.copies.push_back({matno, icopy});
    fio::fwrite(U_MATERIAL, "(' MATERIAL NO = ',I5,1X,I5)", matno, icopy);
    if (pass2) {
      fio::lwrite(U_STRENGTH, "     MATNO = ", matno);
      fio::lwrite(U_STRENGTH, "   MODELNO = ", -icopy);
    }
    return;
  }

  std::array<float, 6> tensor{1, 1, 1, 0, 0, 0};
  book.setthk[static_cast<std::size_t>(matno)] = 0.0f;
  std::string title(60, ' ');
  fio::fread(U_DECK, "(A60)", title);
  if (pass2) fio::fwrite(U_STRENGTH, "('* ',A60)", title);
  const auto pv = read_reals<6>();  // P1 .. P6
  // Words 15 and 22 are quotients by P3.
  if (pv[2] == 0.0f) refuse("5.3.2.2", matno, " THE THIRD VALUE (P3) MUST NOT BE 0 ");
  int s = 0;
  fio::lread(U_DECK, s);
  int j1 = 0, j2 = 0, j3 = 0;
  float b[9] = {};  // b[1] .. b[8]
  std::array<float, 2> e12{};
  std::array<float, 4> f{1, 1, 1, 1};
  std::array<float, 3> g{1, 1, 1};
  auto tensor_record = [&] {
    fio::lread(U_DECK, tensor);
    if (invert == 1) MINV2(tensor);
  };
  if (s == 0) {
    const auto v = read_reals<8>();
    for (int k = 0; k < 8; ++k) b[k + 1] = v[static_cast<std::size_t>(k)];
    if (b[6] != 0.0f) tensor_record();
  } else {
    float v[6];
    fio::lread(U_DECK, j1, fio::arr(v, 6));  // B1 E1 E2 B6 B7 B8
    b[1] = v[0];
    e12 = {v[1], v[2]};
    b[6] = v[3];
    b[7] = v[4];
    b[8] = v[5];
    if (b[6] != 0.0f) tensor_record();
    if (j1 == 0) e12 = {0, 0};
    fio::lread(U_DECK, j2, b[2], b[3], f);
    if (j2 == 0) f = {1, 1, 1, 1};
    float unused = 0;
    fio::lread(U_DECK, j3, b[4], b[5], g, unused);
    if (j3 == 0) g = {1, 1, 1};
  }
  int modelno = 0;
  float d1 = 0, d2 = 0, d3 = 0, d4 = 0, d5 = 0;
  fio::lread(U_DECK, modelno, d1, d2, d3, d4, d5);
  const int cls = model_class(modelno);
  if (pass2) {
    fio::lwrite(U_STRENGTH, "     MATNO = ", matno);
    fio::lwrite(U_STRENGTH, "   MODELNO = ", cls);
  }
  fio::fwrite(U_MATERIAL, "(' MATERIAL NO = ',I5,1X,I5)", matno, 0);
  const float p1 = pv[0], p2 = pv[1], p3 = pv[2], p4 = pv[3], p5 = pv[4], p6 = pv[5];
  const std::string c1 = "(I5,1X,I5,1X,E12.5,1X," + fixed("F10.0", d2) + ",1X," + fixed("F10.0", p6) + ",1X," +
                         fixed("F10.4", p5) + ",1X," + fixed("F10.4", d3) + ",1X," + fixed("F10.0", d4) + ",1X," +
                         fixed("F10.0", d5) + ")";
  records::write_i5(U_MATERIAL, c1, 1, cls, d1, d2, p6, p5, d3, d4, d5);
  records::write_i5(U_MATERIAL, "(2I5,8(1X,E12.5))", static_cast<int>(b[8]), j1, b[1], e12[0], e12[1], b[7]);
  fio::fwrite(U_MATERIAL, "(7(1X,E12.5))", b[6], tensor);
  records::write_i5(U_MATERIAL, "(I5,9(1X,E12.5))", j3, p1, g[0], b[5] * p2, b[5] * p2 / p3, b[4], g[2], g[1], patm, p4);
  records::write_i5(U_MATERIAL, "(I5,9(1X,E12.5))", j2, p2 * b[3] / p3, b[2], f);

  Part part;
  part.matno = matno;
  part.nlnr = nlnr;
  part.strength = pass2 ? 1 : 0;
  if (!model_part(modelno, part)) {
    const std::string l = fio::liwrite(" MODELNO = ", modelno, " IS NOT IMPLEMENTED ");
    input_error(100, {l.substr(1)});
  }
  if (part.nonsym == 1) nonsym = 1;
  if (part.isand == 1) isand = 1;
  book.setthk[static_cast<std::size_t>(matno)] = part.tjoint;
}

}  // namespace prep2d
