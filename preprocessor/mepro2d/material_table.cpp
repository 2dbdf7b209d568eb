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
#include "preprocessor/mepro2d/mepro.h"
#include "preprocessor/mepro2d/units.h"
#include "runtime/fio/fio.h"

namespace prep2d {

namespace {

constexpr float PI_APPROX = 3.1416f;  // degrees to radians
constexpr float LN10 = 2.3026f;       // decimal to natural logarithm slopes
constexpr float BIG = 1.0e32f;
constexpr std::string_view R8 = "(8(1X,E12.5))";

template <std::size_t N>
std::array<float, N> read_reals() {
  std::array<float, N> v{};
  fio::lread(U_DECK, v);
  return v;
}

std::string card_line(std::string_view card, int matno) {
  return fio::iwrite("(' ERROR IN CARD GROUP ',A,' OF MATERIAL SET',I5)", card, matno);
}

[[noreturn]] void refuse(std::string_view card, int matno, std::string_view what) {
  input_error(100, {card_line(card, matno), what});
}

// An Fw.d field, or E12.5 when the value would not fit it.
std::string fixed(std::string_view desc, float v) {
  std::string f(1, '(');
  f.append(desc);
  f.push_back(')');
  return fio::iwrite(f, v).find('*') == std::string::npos ? std::string(desc) : "E12.5";
}

struct Elastic {
  float k = 0, g = 0;
};
// E and nu of an elastic pair with the moduli; nu of 0.5 or -1 would divide
// by zero.
Elastic read_elastic(std::string_view card, int matno) {
  float e = 0, nu = 0;
  fio::lread(U_DECK, e, nu);
  if (nu == 0.5f || nu == -1.0f) refuse(card, matno, " POISSON RATIO OF 0.5 OR -1 IS NOT ALLOWED ");
  Elastic m;
  prep::CHMODL(e, nu, m.k, m.g);
  return m;
}

struct Cutoff {
  int ts = 0;
  float c2 = 1000.0f, c3 = 100.0f, t = BIG;
};
float tensile(float t) { return t == 0.0f ? 1.0e-10f : t; }
// The switch card and, when it is 1, the card T, C2, C3.
Cutoff read_cutoff() {
  Cutoff c;
  fio::lread(U_DECK, c.ts);
  if (c.ts == 1) {
    const auto v = read_reals<3>();
    c.t = tensile(v[0]);
    c.c2 = v[1];
    c.c3 = v[2];
  }
  return c;
}

void elastic_record(int w31, const Elastic& m, const Cutoff& c = {}) {
  prep::HeadBlock h;
  h.w1 = w31;
  h.w2 = m.k;
  h.w3 = m.g;
  h.w4 = static_cast<float>(c.ts);
  h.w5 = c.c2;
  h.w6 = c.c3;
  h.w7 = c.t;
  prep::WRSKEH(h);
}

void strength_line(const char* label, float v) { fio::lwrite(U_STRENGTH, label, v); }

struct Part {
  int matno = 0, nlnr = 0, strength = 0, nonsym = 0, isand = 0;
  float setthk = 0;
};

// Models 2 to 4: the class-3 block from their own few values.
void hoek_brown_derived(int modelno, Part& part) {
  const Elastic m = read_elastic("5.3.2.4." + std::to_string(modelno) + "-1", part.matno);
  std::array<float, 8> a{};
  Cutoff cut;
  int w31 = part.nlnr;
  if (modelno == 2) {
    float c = 0;
    fio::lread(U_DECK, c);
    a = {0, 0, 0, c, 1.0f, BIG, 0, 1.0f};
  } else if (modelno == 3) {
    const auto v = read_reals<6>();  // phi, c, A5, T, C2, C3
    const float phi = v[0] * PI_APPROX / 180.0f;
    const float s = std::sin(phi), co = std::cos(phi);
    a = {1.0f, 1000.0f, 6.0f * s / (3.0f - s), 6.0f * v[1] * co / (3.0f - s) - 1000.0f, v[2], BIG, 0, 1.0f};
    cut = Cutoff{1, v[4], v[5], tensile(v[3])};
  } else {
    const auto v = read_reals<7>();  // a, b, c, A5, T, C2, C3
    const float aa = v[0], b = v[1], c = v[2];
    a = {0.5f, (aa * aa / 36.0f + b) * c * c, c * aa, -c * aa / 6.0f, v[3], BIG, 0, 1.0f};
    cut = Cutoff{1, v[5], v[6], tensile(v[4])};
  }
  elastic_record(w31, m, cut);
  prep::WRAABK(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], m.k);
  if (part.strength == 1) prep::WSTREN(a[0], a[1], a[2], a[3], a[4], a[5], cut.t);
}

// Model 5: the constants and both tables as given. The solver keeps the two
// tables in words 51 to 122, so together they hold at most 35 points.
void hoek_brown_general(Part& part) {
  const Elastic m = read_elastic("5.3.2.4.5-1", part.matno);
  Cutoff cut = read_cutoff();
  if (cut.ts != 1) cut = Cutoff{cut.ts};
  elastic_record(part.nlnr, m, cut);
  const auto a = read_reals<8>();
  fio::fwrite(U_MATERIAL, R8, a);
  if (part.strength == 1) prep::WSTREN(a[0], a[1], a[2], a[3], a[4], a[5], cut.t);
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
  Cutoff cut = read_cutoff();
  if (cut.ts != 1) cut = Cutoff{cut.ts};
  elastic_record(part.nlnr, m, cut);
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

void jwl(Part& part) {
  const Elastic m = read_elastic("5.3.2.4.8-1", part.matno);
  elastic_record(part.nlnr, m);
  fio::fwrite(U_MATERIAL, R8, read_reals<6>());
  fio::fwrite(U_MATERIAL, R8, read_reals<3>());
}

// Model 11 (joint law): NM decides the cards; what is not read keeps its
// default (C 0, phi 0, w -1, the table 0).
void joint_law(Part& part) {
  float nm = 0;
  fio::lread(U_DECK, nm);
  const auto j = read_reals<4>();  // a, b, t, d
  const int nmi = cards::ival(nm);
  float c = 0, phi = 0, wq = -1.0f;
  std::array<float, 8> jv{};
  if (nmi > 0) {
    fio::lread(U_DECK, c, phi, wq);
    phi = phi * PI_APPROX / 180.0f;
    if (nmi > 3) {
      jv[6] = j[3];
      fio::lread(U_DECK, jv[7]);
    } else {
      for (int k = 0; k < 4; ++k) fio::lread(U_DECK, jv[static_cast<std::size_t>(k)], jv[static_cast<std::size_t>(k + 4)]);
    }
  }
  part.setthk = j[2];
  fio::fwrite(U_MATERIAL, R8, nm, j[0], j[1], std::fabs(j[2]), wq, c, phi);
  fio::fwrite(U_MATERIAL, R8, jv);
  if (part.strength == 1) {
    strength_line("   NM      = ", nm);
    strength_line("   C       = ", c);
    strength_line("   PHI     = ", phi);
    strength_line("   TENSTR  = ", jv[7]);
  }
}

void sand(Part& part) {
  part.nonsym = 1;
  part.isand = 1;
  const auto a = read_reals<7>();
  fio::fwrite(U_MATERIAL, R8, a);
  if (cards::ival(a[4]) != 0) return;
  fio::fwrite(U_MATERIAL, R8, read_reals<6>());
  fio::fwrite(U_MATERIAL, R8, read_reals<6>());
  fio::fwrite(U_MATERIAL, R8, read_reals<7>());
}

bool model_part(int modelno, Part& part) {
  switch (modelno) {
    case 1: elastic_record(0, read_elastic("5.3.2.4.1", part.matno)); break;
    case 2: case 3: case 4: hoek_brown_derived(modelno, part); break;
    case 5: hoek_brown_general(part); break;
    case 6: prep::RWMDL6(part.strength); part.nonsym = 1; break;
    case 7: prep::RWMDL7(part.strength); part.nonsym = 1; break;
    case 8: jwl(part); break;
    case 9: cam_clay(part); break;
    case 10: prep::RWMDL10(part.strength); break;
    case 11: joint_law(part); break;
    case 12: prep::RWMDL12(part.strength); break;
    case 14: case 15: case 16: case 17: case 18: prep::RWMDL_USER(part.strength); break;
    case 21: sand(part); break;
    default: return false;
  }
  return true;
}

}  // namespace

int model_class(int modelno) {
  switch (modelno) {
    case 1: return 1;
    case 2: case 3: case 4: case 5: return 3;
    case 6: return 6;
    case 7: return 5;
    case 8: return 7;
    case 9: return 4;
    case 10: return 2;
    case 11: case 12: case 14: case 15: case 16: case 17: case 18: case 21: return modelno;
    default: return 0;
  }
}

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
  book.setthk[static_cast<std::size_t>(matno)] = part.setthk;
}

}  // namespace prep2d
