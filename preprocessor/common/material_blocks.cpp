#include "preprocessor/common/material_blocks.h"

#include <cstdlib>
#include <string>

#include "preprocessor/common/status.h"
#include "runtime/fio/fio.h"

namespace prep {

namespace {

constexpr const char* GEN_LABELS[7] = {"    n (A1) = ", " alpa (A2) = ", " beta (A3) = ", " kapa (A4) = ",
                                       "    K (A5) = ", "  Qpv (A6) = ", "    T      = "};

// Text lines of the deck passed on as they stand (their first 72 columns).
void copy_lines(int n) {
  std::string line(72, ' ');
  for (int i = 0; i < n; ++i) {
    fio::fread(U_DECK, "(A72)", line);
    fio::fwrite(U_MATERIAL, "(A72)", line);
  }
}

void strength(const char* label, float value) { fio::lwrite(U_STRENGTH, label, value); }

// The five strength records of the models 6 and 7: three model values, APEX, ATMO.
void strength_five(const char* first, float v1, float amy, float aeta1, float apex, float atmo) {
  strength(first, v1);
  strength("      AMY  = ", amy);
  strength("    AETA1  = ", aeta1);
  strength("     APEX  = ", apex);
  strength("     ATMO  = ", atmo);
}

// A count, then that many records of three reals, each written with `fmt`.
void counted_triples(std::string_view fmt) {
  int n = 0;
  fio::lread(U_DECK, n);
  fio::fwrite(U_MATERIAL, "(I5)", n);
  for (int i = 0; i < n; ++i) {
    float v[3];
    fio::lread(U_DECK, fio::arr(v, 3));
    fio::fwrite(U_MATERIAL, fmt, fio::arr(v, 3));
  }
}

// First record of models 6 and 7: two integers, a real, two integers. The
// blanks between the fields keep a five-digit value or a negative real from
// fusing with its neighbour when the solver reads the record list-directed.
void switches_record() {
  int i1 = 0, i2 = 0, i4 = 0, i5 = 0;
  float r3 = 0;
  fio::lread(U_DECK, i1, i2, r3, i4, i5);
  fio::fwrite(U_MATERIAL, "(I5,1X,I5,1X,E11.4,1X,I5,1X,I5)", i1, i2, r3, i4, i5);
}

}  // namespace

void CHMODL(float e, float nu, float& k, float& g) {
  k = e / (3.0f * (1.0f - 2.0f * nu));
  g = e / (2.0f * (1.0f + nu));
}

void WRSKEH(const HeadBlock& h) {
  fio::fwrite(U_MATERIAL, "(7(1X,E12.5))", static_cast<float>(h.w1), h.w2, h.w3, h.w4, h.w5, h.w6, h.w7);
}

void WRAABK(float a1, float a2, float a3, float a4, float a5, float a6, float p7, float p8, float q) {
  constexpr std::string_view R8 = "(8(1X,E12.5))";
  fio::fwrite(U_MATERIAL, R8, a1, a2, a3, a4, a5, a6, p7, p8);
  fio::fwrite(U_MATERIAL, "(2I5)", 0, 0);
  for (int table = 0; table < 2; ++table) {
    fio::fwrite(U_MATERIAL, "(2I5)", 2);
    fio::fwrite(U_MATERIAL, R8, -1.0e32f, q);
    fio::fwrite(U_MATERIAL, R8, 1.0e32f, q);
  }
}

void WSTREN(float a1, float a2, float a3, float a4, float a5, float a6, float t) {
  const float v[7] = {a1, a2, a3, a4, a5, a6, t};
  for (int i = 0; i < 7; ++i) strength(GEN_LABELS[i], v[i]);
}

void W_USER_STREN() {
  for (const char* label : GEN_LABELS) strength(label, 0.0f);
}

void RWMDL_USER(int strength_switch) {
  for (int i = 0; i < 60; ++i) {
    float v = 0;
    fio::lread(U_DECK, v);
    fio::fwrite(U_MATERIAL, "(1X,E12.5)", v);
  }
  if (strength_switch == 1) W_USER_STREN();
}

void RWMDL12(int strength_switch) {
  float v[6];
  fio::lread(U_DECK, fio::arr(v, 6));
  fio::fwrite(U_MATERIAL, "(6(1X,E12.5))", fio::arr(v, 6));
  if (strength_switch == 1)
    for (int i = 0; i < 5; ++i) strength(GEN_LABELS[i], v[i]);
  counted_triples("(6(1X,E12.5))");
  counted_triples("(6(1X,E12.5))");
}

void RWMDL10(int strength_switch) {
  constexpr std::string_view R5 = "(5(1X,E12.5))";
  float sw = 0;
  fio::lread(U_DECK, sw);
  fio::fwrite(U_MATERIAL, R5, sw);
  float v[4];
  fio::lread(U_DECK, fio::arr(v, 4));
  fio::fwrite(U_MATERIAL, R5, fio::arr(v, 4));
  if (strength_switch == 1) {
    strength("       ST  = ", v[0]);
    strength("        Y  = ", v[1]);
    strength("        S  = ", v[2]);
    strength("       VM  = ", v[3]);
  }
  if (sw == 2.0f) {
    float one = 0;
    fio::lread(U_DECK, one);
    fio::lread(U_DECK, fio::arr(v, 4));
    fio::fwrite(U_MATERIAL, R5, one);
    fio::fwrite(U_MATERIAL, R5, fio::arr(v, 4));
  }
  counted_triples(R5);
  counted_triples(R5);
}

void RWMDL7(int strength_switch) {
  constexpr std::string_view R5 = "(5(1X,E12.4))";
  switches_record();
  float apex = 0, atmo = 0;
  fio::lread(U_DECK, apex, atmo);
  fio::fwrite(U_MATERIAL, R5, apex, atmo);
  copy_lines(1);
  int n = 0;
  fio::lread(U_DECK, n);
  fio::fwrite(U_MATERIAL, R5, static_cast<float>(n));
  for (int i = 0; i < n; ++i) {
    float v[3];
    fio::lread(U_DECK, fio::arr(v, 3));
    fio::fwrite(U_MATERIAL, R5, fio::arr(v, 3));
  }
  float ak = 0, amy = 0, aeta1 = 0;
  fio::lread(U_DECK, ak, amy, aeta1);
  fio::fwrite(U_MATERIAL, R5, ak, amy, aeta1);
  if (strength_switch == 1) strength_five("       AK  = ", ak, amy, aeta1, apex, atmo);
  copy_lines(3);
}

void RWMDL6(int strength_switch) {
  constexpr std::string_view R3 = "(3(1X,E12.4))";
  switches_record();
  float apex = 0, atmo = 0;
  fio::lread(U_DECK, apex, atmo);
  fio::fwrite(U_MATERIAL, R3, apex, atmo);
  copy_lines(2);
  float two[2];
  fio::lread(U_DECK, fio::arr(two, 2));
  fio::fwrite(U_MATERIAL, R3, fio::arr(two, 2));
  int n = static_cast<int>(two[1]);
  copy_lines(n);
  float aey = 0, amy = 0, aeta1 = 0;
  fio::lread(U_DECK, aey, amy, aeta1);
  fio::fwrite(U_MATERIAL, R3, aey, amy, aeta1);
  if (strength_switch == 1) strength_five("      AEY  = ", aey, amy, aeta1, apex, atmo);
  float c = 0;
  fio::lread(U_DECK, c);
  fio::fwrite(U_MATERIAL, R3, c);
  int k = static_cast<int>(c);
  if (k == 1)
    n = 4;
  else if (std::abs(k) == 2)
    n = 1;
  copy_lines(n);
  float d = 0;
  fio::lread(U_DECK, d);
  fio::fwrite(U_MATERIAL, R3, d);
  k = static_cast<int>(d);
  if (k == 1)
    n = 2;
  else if (k == 2)
    n = 1;
  copy_lines(n);
  copy_lines(3);
}

}  // namespace prep
