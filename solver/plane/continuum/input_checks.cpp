#include "solver/plane/continuum/input_checks.h"

#include <cmath>

#include "runtime/fio/fio.h"
#include "solver/plane/runctl/element_record.h"

namespace solver::plane::continuum {

namespace cw = solver::plane::elrec::cont;

void load_current_element(const std::int32_t* ELREC, const float* XL, const float* YL, CurrentElement& ce) {
  auto word = [&](int w) { return ELREC[w - 1]; };
  ce.ELREC = ELREC;
  ce.NEL = word(cw::NEL);
  ce.KS = word(cw::KS);
  ce.KF = word(cw::KF);
  ce.INTR = word(cw::INTR);
  ce.INTS = word(cw::INTS);
  ce.MATC = word(cw::MATC);
  ce.NNODE = word(cw::NNODE);
  for (int k = 0; k < 4; ++k) ce.MIDF[k] = word(cw::MIDF + k);
  for (int k = 0; k < 3; ++k) ce.SIDES[k] = word(cw::TBSIDE + k);
  for (int k = 0; k < 8; ++k) {
    ce.NODES[k] = k < ce.NNODE ? word(cw::NODE + k) : 0;
    ce.XL[k] = k < ce.NNODE ? XL[k] : 0.0f;
    ce.YL[k] = k < ce.NNODE ? YL[k] : 0.0f;
  }
  for (int k = 0; k < 16; ++k) {
    ce.LM[k] = k < 2 * ce.NNODE ? word(cw::LMS + k) : 0;
    ce.LMF[k] = k < 2 * ce.NNODE ? word(cw::LMF + k) : 0;
  }
  ce.TBJWL = elrec::real_word(ELREC, cw::TBJWL);
  ce.ELLEN = elrec::real_word(ELREC, cw::ELSIZE);
}

namespace {

std::string element_message(std::int32_t nel, const std::string& what) {
  return fio::iwrite("(' ERROR IN ELEMENT ',I8)", nel) + "\n " + what;
}

}  // namespace

std::string check_plane_element(const std::int32_t* ELREC, const float* XL, const float* YL, int ISTYP, int NINTP,
                                int NSTRES) {
  CurrentElement ce;
  const std::int32_t nel = ELREC[cw::NEL - 1];
  // The element on a line of its own as well: the front end shows 60 characters a line.
  if (ELREC[cw::KS - 1] >= 1)
    return fio::iwrite("(' ERROR IN ELEMENT ',I8)", nel) + "\n" +
           fio::iwrite("(' JOINT ELEMENTS ARE NOT AVAILABLE IN THIS BUILD, ELEMENT = ',I5)", nel);
  const int kf = ELREC[cw::KF - 1];
  if (kf != 0 && kf != 1) return element_message(nel, fio::iwrite("('PORE-FLUID SWITCH KF = ',I6,' MUST BE 0 OR 1')", kf));
  const int r = ELREC[cw::INTR - 1], s = ELREC[cw::INTS - 1];
  if (r < 1 || r > 4 || s < 1 || s > 4)
    return element_message(nel, fio::iwrite("('INTEGRATION ORDERS ',2I6,' MUST BE 1 TO 4')", r, s));
  const int nnode = ELREC[cw::NNODE - 1];
  if (nnode < 3 || nnode > 8) return element_message(nel, fio::iwrite("('NODE COUNT ',I6,' MUST BE 3 TO 8')", nnode));
  load_current_element(ELREC, XL, YL, ce);
  const bool tri = is_triangle(ce.MIDF);
  if (tri && r * s != 4)
    return element_message(nel, fio::iwrite("('TRIANGLE NEEDS INTR x INTS OF 4, NOT ',I3)", r * s));
  if (NSTRES < 26)
    return element_message(nel, fio::iwrite("('STATE RECORDS OF ',I3,' WORDS ARE TOO SHORT (26 NEEDED)')", NSTRES));
  if (NINTP != 1 && NINTP < r * s + 1)
    return element_message(nel, fio::iwrite("('THE STATE HAS ',I3,' POINT RECORDS; THE ELEMENT NEEDS ',I3)", NINTP,
                                            r * s + 1));
  PlaneGeometry g;
  int nn = 0;
  const int typ = ISTYP >= 1 && ISTYP <= 4 ? ISTYP : 2;
  int np = 0;
  try {
    np = TWOD(ce.XL, ce.YL, ce.MIDF, r, s, nel, g, nn, typ, 0, 0);
  } catch (const ElementError& e) {
    return e.what();
  }
  bool negative = false, positive = false;
  for (int p = 0; p < np; ++p) (g.DETJ[p] < 0.0f ? negative : positive) = true;
  int nc = 0;
  try {
    nc = TWODN(ce.XL, ce.YL, ce.MIDF, r, s, nel, g, nn, typ, 0, 0);
  } catch (const ElementError& e) {
    return e.what();
  }
  bool corner_negative = false;
  for (int p = 0; p < nc; ++p) corner_negative = corner_negative || g.DETJ[p] < -1.0e-25f;
  if (negative || (positive && corner_negative))
    return element_message(nel, "JACOBIAN NOT POSITIVE OVER THE ELEMENT (NODES CLOCKWISE OR ELEMENT FOLDED)");
  return {};
}

}  // namespace solver::plane::continuum
