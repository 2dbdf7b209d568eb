// Material property table: one material set of the checked deck to its
// material block on the scratch unit 66 and its lines in ..\STRENGTH.
#include <cmath>
#include <stdexcept>
#include <string>

#include "preprocessor/common/status.h"
#include "preprocessor/mepro3d/deck.h"
#include "preprocessor/mepro3d/materials.h"
#include "preprocessor/mepro3d/mepro_state.h"
#include "runtime/fio/fio.h"

namespace prep3d {

namespace {

using prep::U_DECK;
using prep::U_SOLVER;
using prep::U_STRENGTH;

// Set numbers index the joint-thickness table (1..1000).
void check_set_number(int matno, int icopy) {
  if (matno < 1 || matno > MAX_TJOINT) {
    const std::string l = fio::iwrite("(' MATERIAL SET NO =',I11,' IS OUTSIDE 1 TO 1000 ')", matno);
    input_error(100, {" ERROR IN CARD GROUP 5.3.2.0 ", l});
  }
  if (icopy > MAX_TJOINT) {
    const std::string l = fio::iwrite("(' COPIED SET NO =',I11,' IS OUTSIDE 1 TO 1000 ')", icopy);
    input_error(100, {" ERROR IN CARD GROUP 5.3.2.0 ", l});
  }
}

void read_matrix(SymMatrix3& m, int invert) {
  fio::lread(U_DECK, m);
  if (invert == 1) MINV3(m);
}

// Cards 5.3.2.2 to 5.3.2.3.x: the common values of a full set.
void read_common_cards(CommonWords& c, int invert) {
  fio::lread(U_DECK, c.p);
  // Words 15 and 22 are quotients by the third value.
  if (c.p[2] == 0.0f) {
    const std::string l = fio::iwrite("(' ERROR IN CARD GROUP 5.3.2.2 OF MATERIAL SET',I5)", c.matno);
    input_error(100, {l, " THE THIRD VALUE MUST NOT BE 0 "});
  }
  int itype = 0;
  fio::lread(U_DECK, itype);
  if (itype == 0) {
    // One card stands for all three; its values take the roles of
    // R1, U1, U2, T1, T2, R4, R5 and R6.
    std::array<float, 8> q{};
    fio::lread(U_DECK, q);
    if (q[5] != 0.0f) read_matrix(c.m, invert);
    c.r = {q[0], 0, 0, q[5], q[6], q[7]};
    c.u = {q[1], q[2], 1, 1, 1, 1};
    c.t = {q[3], q[4], 1, 1, 1, 0};
    return;
  }
  fio::lread(U_DECK, c.i1, c.r);
  if (c.r[3] != 0.0f) read_matrix(c.m, invert);
  if (c.i1 == 0) c.r[1] = c.r[2] = 0.0f;
  fio::lread(U_DECK, c.i2, c.u);
  if (c.i2 == 0) c.u[2] = c.u[3] = c.u[4] = c.u[5] = 1.0f;
  fio::lread(U_DECK, c.i3, c.t);
  if (c.i3 == 0) c.t[2] = c.t[3] = c.t[4] = 1.0f;
  // I3 heads a record of nine reals; ten or more characters of it would
  // push that record past the 126 columns the solver input keeps.
  if (c.i3 > 999'999'999 || c.i3 < -99'999'999) {
    const std::string l = fio::iwrite("(' ERROR IN CARD GROUP 5.3.2.3.2-3 OF MATERIAL SET',I5)", c.matno);
    input_error(100, {l, " THE FIRST VALUE HAS MORE THAN NINE DIGITS "});
  }
}

}  // namespace

int model_class(int modelno) { return prep::model_class(modelno, true); }

void PROPTB(int nlnr, int& nonsym, float patm, int invert, int& isand, int& nmatd) {
  const bool pass2 = dimens().passno == 1;
  MaterialShare& share = material_share();

  int matno = 0, icopy = 0;
  fio::lread(U_DECK, matno, icopy);
  check_set_number(matno, icopy);
  if (matno > nmatd) nmatd = matno;

  if (icopy >= 1) {
    share.copies.push_back({matno, icopy});
    write_copy_header(matno, icopy);
    if (pass2) {
      fio::lwrite(U_STRENGTH, "     MATNO = ", matno);
      fio::lwrite(U_STRENGTH, "   MODELNO = ", -icopy);
    }
    return;
  }

  share.tjoint[static_cast<std::size_t>(matno)] = 0.0f;
  std::string title(60, ' ');
  fio::fread(U_DECK, "(A60)", title);
  if (pass2) fio::fwrite(U_STRENGTH, "('* ',A60)", title);

  CommonWords c;
  c.matno = matno;
  c.patm = patm;
  read_common_cards(c, invert);

  int modelno = 0;
  fio::lread(U_DECK, modelno, c.dsrnmax, c.nscmax, c.k0, c.ipcrv, c.extra);
  c.model_class = model_class(modelno);
  if (pass2) {
    fio::lwrite(U_STRENGTH, "     MATNO = ", matno);
    fio::lwrite(U_STRENGTH, "   MODELNO = ", c.model_class);
  }
  write_common_records(c);

  ModelPart part;
  part.matno = matno;
  part.nlnr = nlnr;
  part.strength = pass2 ? 1 : 0;
  if (!write_model_part(modelno, part)) {
    const std::string l = fio::liwrite(" MODELNO = ", modelno, " IS NOT IMPLEMENTED ");
    input_error(100, {l.substr(1)});
  }
  if (part.nonsym == 1) nonsym = 1;
  if (part.isand == 1) isand = 1;
  share.tjoint[static_cast<std::size_t>(matno)] = part.tjoint;
}

void MINV3(SymMatrix3& x) {
  const float m11 = x[0], m22 = x[1], m33 = x[2], m12 = x[3], m13 = x[4], m23 = x[5];
  const float c11 = m22 * m33 - m23 * m23;
  const float c12 = m12 * m33 - m23 * m13;
  const float c13 = m12 * m23 - m13 * m22;
  const float det = m11 * c11 - m12 * c12 + m13 * c13;
  if (std::fabs(det) < 1.0e-20f) {
    const std::string l = fio::liwrite(" ABS(DET) =", std::fabs(det), " IS TOO SMALL in MINV3 ");
    input_error(100, {l.substr(1)});
  }
  x[0] = c11 / det;
  x[1] = (m11 * m33 - m13 * m13) / det;
  x[2] = (m11 * m22 - m12 * m12) / det;
  x[3] = -c12 / det;
  x[4] = c13 / det;
  x[5] = -(m11 * m23 - m12 * m13) / det;
}

void WRMAT(int n, int sw, const MaterialTable& tab) {
  if (sw == 0) return;
  if (n > static_cast<int>(tab.size())) throw std::invalid_argument("WRMAT: more rows than the table holds");
  for (int i = 1; i <= n; ++i)
    fio::fwrite(U_SOLVER, "(I5,7(1X,E11.4),/,5X,4(1X,E11.4))", i, tab[static_cast<std::size_t>(i - 1)]);
}

}  // namespace prep3d
