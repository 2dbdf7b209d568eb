/*
 * Turns the material cards of the deck into head records, parameter records and strength lines.
 * hoek_brown_derived and jwl write a head record with the moduli before the model's own values;
 * joint_law and sand write only their own. ModelPart carries the set's data in and brings flags
 * such as nonsym and tjoint back to the caller. The reads follow the card order of the deck, so
 * they must not be rearranged.
 */
#include "preprocessor/common/material_sets.h"

#include <cmath>

#include "common/cards/cards.h"
#include "preprocessor/common/material_blocks.h"
#include "preprocessor/common/status.h"

namespace prep {

namespace {

// MODELNO in this text is the number that model_class returns, not the one it is given: model 10
// is listed here as 2, model 7 as 5 and model 8 as 7.
constexpr const char* STRENGTH_HEAD[] = {
    " ******************************************************* ",
    " *  REQUIRED STRENGTH PARAMETERS:                      * ",
    " *      Note: Friction angles are in terms of radians  * ",
    " *  For MODELNO =  1 (Elastic)                         * ",
    " *      No data.                                       * ",
    " *  For MODELNO =  2 (Engineering Model)               * ",
    " *      ST, Y, S, VM                                   * ",
    " *  For MODELNO =  3 (Generalized Hoek & Brown Model)  * ",
    " *      A1(n), A2(alpa), A3(beta), A4(kapa),           * ",
    " *      A5(K), A6(Qpv), TENSTR                         * ",
    " *  For MODELNO =  4 (Modified CAM - CLAY Model)       * ",
    " *      M                                              * ",
    " *  For MODELNO =  5 (Advanced Single Hardening Model) * ",
    " *      AK,  AMY, AETA1, APEX, ATMO                    * ",
    " *  For MODELNO =  6 (Advanced Elastoplastic Model)    * ",
    " *      AEY, AMY, AETA1, APEX, ATMO                    * ",
    " *  For MODELNO =  7 (JWL Model)                       * ",
    " *      No data.                                       * ",
    " *  For MODELNO = 11 (Joint Model)                     * ",
    " *      NM, C, PHI, TENSTR                             * ",
    " *  For MODELNO = 12 (Duncan & Chang Hyperbolic Model) * ",
    " *      A1(n), A2(alpa), A3(beta), A4(kapa), A5(K)     * ",
    " *  For MODELNO = 13 (Shell Model)                     * ",
    " *      No data.                                       * ",
    " *  For MODELNO = 14 - 18 (User Defined Models)        * ",
    " *      A1(n), A2(alpa), A3(beta), A4(kapa),           * ",
    " *      A5(K), A6(Qpv), TENSTR                         * ",
    " ******************************************************* ",
};

}  // namespace

std::string material_card_line(std::string_view card, int matno) {
  return fio::iwrite("(' ERROR IN CARD GROUP ',A,' OF MATERIAL SET',I5)", card, matno);
}

void refuse_material(std::string_view card, int matno, std::string_view what) {
  input_error(100, {material_card_line(card, matno), what});
}

Elastic read_elastic(std::string_view card, int matno) {
  float e = 0, nu = 0;
  fio::lread(U_DECK, e, nu);
  // These two values make a divisor in CHMODL zero. Both are exact in a float, so plain equality
  // finds them; close values such as 0.4999 pass.
  if (nu == 0.5f || nu == -1.0f) refuse_material(card, matno, " POISSON RATIO OF 0.5 OR -1 IS NOT ALLOWED ");
  Elastic m;
  CHMODL(e, nu, m.k, m.g);
  return m;
}

Cutoff given_cutoff(float tenstr, float tcut2, float tcut3) {
  // A tensile strength of exactly 0 is replaced by 1.0e-10; other values pass unchanged.
  return Cutoff{1, tcut2, tcut3, tenstr == 0.0f ? 1.0e-10f : tenstr};
}

Cutoff read_cutoff() {
  int itcut = 0;
  fio::lread(U_DECK, itcut);
  Cutoff c;
  if (itcut == 1) {
    const auto v = read_reals<3>();
    c = given_cutoff(v[0], v[1], v[2]);
  }
  // Set last, because given_cutoff fills the flag with 1 and the other path leaves the default:
  // the number read is kept even when it is not 1. In that case no second card is read.
  c.itcut = itcut;
  return c;
}

void head_record(int w1, const Elastic& m, const Cutoff& c) {
  HeadBlock h;
  h.w1 = w1;
  h.w2 = m.k;
  h.w3 = m.g;
  h.w4 = static_cast<float>(c.itcut);
  h.w5 = c.tcut2;
  h.w6 = c.tcut3;
  h.w7 = c.tenstr;
  WRSKEH(h);
}

void strength_line(const char* label, float v) { fio::lwrite(U_STRENGTH, label, v); }

void hoek_brown_derived(int modelno, ModelPart& part) {
  const Elastic m = read_elastic(std::string("5.3.2.4.").append(std::to_string(modelno)).append("-1"), part.matno);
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
    // For phi = 30 and c = 10, s is 0.5, the third value is 3 / 2.5 = 1.2 and the fourth about
    // 20.8 - 1000 = -979.2.
    a = {1.0f, 1000.0f, 6.0f * s / (3.0f - s), 6.0f * v[1] * co / (3.0f - s) - 1000.0f, v[2], BIG, 0, 1.0f};
    cut = given_cutoff(v[3], v[4], v[5]);
  } else {
    const auto v = read_reals<7>();  // b1, b2, b3, a, TENSTR, TCUT2, TCUT3
    const float b1 = v[0], b2 = v[1], b3 = v[2];
    // b1 = 6, b2 = 1 and b3 = 10 give (1 + 1) * 100 = 200 for the second value, 60 for the third
    // and -10 for the fourth.
    a = {0.5f, (b1 * b1 / 36.0f + b2) * b3 * b3, b1 * b3, -(b1 * b3) / 6.0f, v[3], BIG, 0, 1.0f};
    cut = given_cutoff(v[4], v[5], v[6]);
  }
  head_record(part.nlnr, m, cut);
  // The bulk modulus is passed as q, so both tables are constant at m.k.
  WRAABK(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], m.k);
  if (part.strength == 1) WSTREN(a[0], a[1], a[2], a[3], a[4], a[5], cut.tenstr);
}

void jwl(ModelPart& part) {
  const Elastic m = read_elastic("5.3.2.4.8-1", part.matno);
  head_record(part.nlnr, m);
  fio::fwrite(U_MATERIAL, R8, read_reals<6>());
  fio::fwrite(U_MATERIAL, R8, read_reals<3>());
}

JointLawCards joint_law(ModelPart& part) {
  float nm = 0;
  fio::lread(U_DECK, nm);
  const auto j = read_reals<4>();  // a, b, t, d
  JointLawCards r;
  r.nm = cards::ival(nm);
  float c = 0, phi = 0;
  std::array<float, 4> x{}, y{};
  if (r.nm >= 1) {
    fio::lread(U_DECK, c, phi, r.q);
    // Up to 3, four x-y pairs follow. Above 3 only y[3] is read, y[2] is the fourth value of the
    // earlier card and the rest stay 0.
    if (r.nm <= 3) {
      for (std::size_t k = 0; k < 4; ++k) fio::lread(U_DECK, x[k], y[k]);
    } else {
      fio::lread(U_DECK, y[3]);
      y[2] = j[3];
    }
  }
  phi = phi * PI_APPROX / 180.0f;
  // The record takes the third value without its sign; part.tjoint below keeps the sign. With nm
  // below 1, c, phi and the x and y values go out as zeros.
  fio::fwrite(U_MATERIAL, R8, nm, j[0], j[1], std::fabs(j[2]), r.q, c, phi);
  fio::fwrite(U_MATERIAL, R8, x, y);
  part.tjoint = j[2];
  // The coupled slip law (flow ratio 0 or more) has a non-symmetric tangent
  // unless the flow is associated (ratio 1): such a set asks for the
  // non-symmetric matrix, as the non-associated Hoek-Brown sets do.
  if (r.nm >= 1 && r.q >= 0.0f && r.q != 1.0f) part.nonsym = 1;
  if (part.strength == 1) {
    strength_line("   NM      = ", nm);
    strength_line("   C       = ", c);
    strength_line("   PHI     = ", phi);
    strength_line("   TENSTR  = ", y[3]);
  }
  return r;
}

void sand(ModelPart& part) {
  part.nonsym = 1;
  part.isand = 1;
  const auto a = read_reals<7>();
  fio::fwrite(U_MATERIAL, R8, a);
  // The fifth value decides whether more cards follow: 0 means three more records of 6, 6 and 7
  // reals, otherwise the block is this one record.
  if (cards::ival(a[4]) != 0) return;
  fio::fwrite(U_MATERIAL, R8, read_reals<6>());
  fio::fwrite(U_MATERIAL, R8, read_reals<6>());
  fio::fwrite(U_MATERIAL, R8, read_reals<7>());
}

int model_class(int modelno, bool shell) {
  switch (modelno) {
    case 1: return 1;
    case 2: case 3: case 4: case 5: return 3;
    case 6: return 6;
    case 7: return 5;
    case 8: return 7;
    case 9: return 4;
    case 10: return 2;
    // Model 13 counts only with shell set; otherwise it gets 0, like an unknown number.
    case 13: return shell ? 13 : 0;
    case 11: case 12: case 14: case 15: case 16: case 17: case 18: case 21: return modelno;
    default: return 0;
  }
}

int open_strength_file(bool second) {
  fio::open(U_STRENGTH, "..\\STRENGTH", fio::Status::Unknown);
  if (second) {
    fio::write_record(U_STRENGTH, std::string(57, ' '));
    for (const char* l : STRENGTH_HEAD) fio::write_record(U_STRENGTH, l);
    fio::write_record(U_STRENGTH, std::string(57, ' '));
  }
  int ntnc = 0;
  // Read whether or not second is set, so the deck moves on in both cases.
  fio::lread(U_DECK, ntnc);
  if (second) fio::lwrite(U_STRENGTH, "      NTNC = ", ntnc);
  return ntnc;
}

}  // namespace prep
