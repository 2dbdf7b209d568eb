/*
 * Copies the parameter cards of a material from the deck to the material scratch file, one routine
 * per model, and on request writes labelled strength values as well. Each reader keeps strictly to
 * the deck order, because every list-directed read starts a new record and one read too few or too
 * many would shift all that follow. Counts and option values read on the way decide how many
 * further lines belong to the block. WRSKEH and WRAABK instead write records from values the
 * caller supplies.
 */
#include "preprocessor/common/material_blocks.h"

#include <cstdlib>
#include <string>

#include "common/records/material_blocks.h"
#include "preprocessor/common/status.h"
#include "runtime/fio/fio.h"

namespace prep {

namespace {

namespace mat = records::material;

constexpr const char* GEN_LABELS[7] = {"    n (A1) = ", " alpa (A2) = ", " beta (A3) = ", " kapa (A4) = ",
                                       "    K (A5) = ", "  Qpv (A6) = ", "    T      = "};

// Text lines of the deck passed on as they stand (their first 72 columns).
void copy_lines(int n) {
  for (int i = 0; i < n; ++i) records::write(U_MATERIAL, records::read<mat::CardLine>(U_DECK));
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

// A count, then that many rows of three reals (Row: the class's row record).
template <class Row>
void counted_triples() {
  int n = 0;
  fio::lread(U_DECK, n);
  // The count goes out ahead of its rows, so that a reader of the file knows how many follow.
  records::write(U_MATERIAL, mat::RowCount<>{n});
  for (int i = 0; i < n; ++i) {
    Row row;
    fio::lread(U_DECK, row.values);
    records::write(U_MATERIAL, row);
  }
}

// First record of models 6 and 7: two integers, a real, two integers. The
// blanks between the fields keep a five-digit value or a negative real from
// fusing with its neighbour when the solver reads the record list-directed.
void switches_record() {
  mat::ModelSwitches<> r;
  fio::lread(U_DECK, r.i1, r.i2, r.r3, r.i4, r.i5);
  records::write(U_MATERIAL, r);
}

}  // namespace

void CHMODL(float e, float nu, float& k, float& g) {
  // E = 300 and nu = 0.25 give K = 300 / 1.5 = 200 and G = 300 / 2.5 = 120. nu = 0.5 or -1 would
  // make a divisor zero.
  k = e / (3.0f * (1.0f - 2.0f * nu));
  g = e / (2.0f * (1.0f + nu));
}

void WRSKEH(const HeadBlock& h) {
  records::write(U_MATERIAL, mat::SevenValues{static_cast<float>(h.w1), h.w2, h.w3, h.w4, h.w5, h.w6, h.w7});
}

void WRAABK(float a1, float a2, float a3, float a4, float a5, float a6, float p7, float p8, float q) {
  records::write(U_MATERIAL, mat::StrengthConstants{{a1, a2, a3, a4, a5, a6, p7, p8}});
  records::write(U_MATERIAL, mat::TableFlags<>{0, 0});
  // Two points with the same q at -1.0e32 and 1.0e32 make each table constant over that range.
  // Each table takes three records, which with the two above makes eight.
  for (int table = 0; table < 2; ++table) {
    records::write(U_MATERIAL, mat::RowCount<>{2});
    records::write(U_MATERIAL, mat::TablePoint{-1.0e32f, q});
    records::write(U_MATERIAL, mat::TablePoint{1.0e32f, q});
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
  for (int i = 0; i < mat::USER_PARAMETERS; ++i) {
    mat::UserParameter p;
    fio::lread(U_DECK, p.upar);
    records::write(U_MATERIAL, p);
  }
  if (strength_switch == 1) W_USER_STREN();
}

void RWMDL12(int strength_switch) {
  mat::HyperbolicParameters p;
  fio::lread(U_DECK, p.values);
  records::write(U_MATERIAL, p);
  // Puts the first five values under the first five labels, n to K; Qpv and T get no record here.
  if (strength_switch == 1)
    for (std::size_t i = 0; i < 5; ++i) strength(GEN_LABELS[i], p.values[i]);
  counted_triples<mat::HyperbolicRow>();
  counted_triples<mat::HyperbolicRow>();
}

void RWMDL10(int strength_switch) {
  mat::EngineeringType type;
  fio::lread(U_DECK, type.type);
  records::write(U_MATERIAL, type);
  mat::EngineeringStrength st;
  fio::lread(U_DECK, st.st, st.y, st.s, st.vm);
  records::write(U_MATERIAL, st);
  if (strength_switch == 1) {
    strength("       ST  = ", st.st);
    strength("        Y  = ", st.y);
    strength("        S  = ", st.s);
    strength("       VM  = ", st.vm);
  }
  // Only type 2 has these two records; reading them for another type would take the first table's
  // count as data. The exact comparison works because 2 is exact in a float.
  if (type.type == 2.0f) {
    mat::EngineeringExtra extra;
    mat::EngineeringSecond second;
    fio::lread(U_DECK, extra.value);
    fio::lread(U_DECK, second.values);
    records::write(U_MATERIAL, extra);
    records::write(U_MATERIAL, second);
  }
  counted_triples<mat::EngineeringRow>();
  counted_triples<mat::EngineeringRow>();
}

void RWMDL7(int strength_switch) {
  switches_record();
  mat::SingleHardeningAtmosphere at;
  fio::lread(U_DECK, at.apex, at.atmo);
  records::write(U_MATERIAL, at);
  copy_lines(1);
  int n = 0;
  fio::lread(U_DECK, n);
  records::write(U_MATERIAL, mat::SingleHardeningCount{static_cast<float>(n)});
  for (int i = 0; i < n; ++i) {
    mat::SingleHardeningRow row;
    fio::lread(U_DECK, row.values);
    records::write(U_MATERIAL, row);
  }
  mat::SingleHardeningModuli m;
  fio::lread(U_DECK, m.ak, m.amy, m.aeta1);
  records::write(U_MATERIAL, m);
  // apex and atmo come from an earlier record and are held until the moduli are read, so that the
  // five strength values go out together.
  if (strength_switch == 1) strength_five("       AK  = ", m.ak, m.amy, m.aeta1, at.apex, at.atmo);
  copy_lines(3);
}

void RWMDL6(int strength_switch) {
  switches_record();
  mat::ElastoPlasticAtmosphere at;
  fio::lread(U_DECK, at.apex, at.atmo);
  records::write(U_MATERIAL, at);
  copy_lines(2);
  mat::ElastoPlasticCount count;
  fio::lread(U_DECK, count.value, count.n);
  records::write(U_MATERIAL, count);
  int n = static_cast<int>(count.n);
  copy_lines(n);
  mat::ElastoPlasticModuli m;
  fio::lread(U_DECK, m.aey, m.amy, m.aeta1);
  records::write(U_MATERIAL, m);
  if (strength_switch == 1) strength_five("      AEY  = ", m.aey, m.amy, m.aeta1, at.apex, at.atmo);
  mat::ElastoPlasticOption first;
  fio::lread(U_DECK, first.option);
  records::write(U_MATERIAL, first);
  // Option 1 is followed by 4 lines, 2 or -2 by one; with another value n is still the count read
  // above.
  int k = static_cast<int>(first.option);
  if (k == 1)
    n = 4;
  else if (std::abs(k) == 2)
    n = 1;
  copy_lines(n);
  mat::ElastoPlasticOption second;
  fio::lread(U_DECK, second.option);
  records::write(U_MATERIAL, second);
  // Here 1 means 2 lines and 2 means one; another value leaves n as it stood after the first
  // option.
  k = static_cast<int>(second.option);
  if (k == 1)
    n = 2;
  else if (k == 2)
    n = 1;
  copy_lines(n);
  copy_lines(3);
}

}  // namespace prep
