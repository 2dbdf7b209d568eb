#include "solver/plane/continuum/input_checks.h"

#include <cmath>

#include "runtime/fio/fio.h"
#include "solver/core/material/props.h"
#include "solver/plane/continuum/joint_geometry.h"
#include "solver/plane/continuum/thin_layer.h"
#include "solver/plane/runctl/element_record.h"

namespace solver::plane::continuum {

namespace cw = solver::plane::elrec::cont;
using props::word;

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

// The Jacobian over the points and corners of a continuum element or a
// thin layer: it must be positive at every point and not negative at a
// corner (nodes clockwise, or a folded element).
std::string jacobian_refusal(const CurrentElement& ce, int r, int s, int ISTYP) {
  PlaneGeometry g;
  int nn = 0;
  const int typ = ISTYP >= 1 && ISTYP <= 4 ? ISTYP : 2;
  int np = 0;
  try {
    np = TWOD(ce.XL, ce.YL, ce.MIDF, r, s, ce.NEL, g, nn, typ, 0, 0);
  } catch (const ElementError& e) {
    return e.what();
  }
  bool negative = false, positive = false;
  for (int p = 0; p < np; ++p) (g.DETJ[p] < 0.0f ? negative : positive) = true;
  int nc = 0;
  try {
    nc = TWODN(ce.XL, ce.YL, ce.MIDF, r, s, ce.NEL, g, nn, typ, 0, 0);
  } catch (const ElementError& e) {
    return e.what();
  }
  bool corner_negative = false;
  for (int p = 0; p < nc; ++p) corner_negative = corner_negative || g.DETJ[p] < -1.0e-25f;
  if (negative || (positive && corner_negative))
    return element_message(ce.NEL, "JACOBIAN NOT POSITIVE OVER THE ELEMENT (NODES CLOCKWISE OR ELEMENT FOLDED)");
  return {};
}

}  // namespace

std::string check_plane_element(const std::int32_t* ELREC, const float* XL, const float* YL, int ISTYP, int NPTREC,
                                int NSTRES) {
  CurrentElement ce;
  const std::int32_t nel = ELREC[cw::NEL - 1];
  const int ks = ELREC[cw::KS - 1];
  // The joint kinds are the four sides a joint's local order can start at.
  if (ks > 4) return element_message(nel, fio::iwrite("('JOINT KIND KS = ',I6,' MUST BE 1 TO 4')", ks));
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
  // One record serves a one-point element (its point is the centre).
  if (!(NPTREC == 1 && r * s == 1) && NPTREC < r * s + 1)
    return element_message(nel, fio::iwrite("('THE STATE HAS ',I3,' POINT RECORDS; THE ELEMENT NEEDS ',I3)", NPTREC,
                                            r * s + 1));
  // A joint's geometry depends on its set (check_plane_joint).
  if (ks >= 1) return {};
  // A spherically symmetric element has radial stiffness only (no shear,
  // the v freedoms free of stiffness): a quadrilateral's u field has
  // zero-energy modes unless 2 x 2 points hold it, 3 x 3 with mid-side
  // nodes (u = (s^2 - 1/3)(a + b r) vanishes with its radial derivative at
  // the 2 x 2 points). The pre-processor gives every element orders 2 and 2.
  if (ISTYP == 4 && !tri) {
    const int need = ce.NNODE > 4 ? 3 : 2;
    if (r < need || s < need)
      return element_message(nel, fio::iwrite("('SPHERICAL ANALYSIS: ORDERS ',2I2,' LEAVE ZERO-ENERGY MODES')", r, s) +
                                      "\n " +
                                      fio::iwrite("('(A QUADRILATERAL OF ',I1,' NODES NEEDS ',I1,' AND ',I1,')')",
                                                  ce.NNODE, need, need));
  }
  return jacobian_refusal(ce, r, s, ISTYP);
}

std::string check_plane_joint(const std::int32_t* ELREC, const float* XL, const float* YL, const float* PROPS,
                              int ISTYP) {
  CurrentElement ce;
  load_current_element(ELREC, XL, YL, ce);
  const std::int32_t nel = ce.NEL;
  const bool tri = is_triangle(ce.MIDF);
  if (word(PROPS, props::joint::NM) == 4.0f) {
    if (tri && ce.KS == 4) return element_message(nel, "THIN-LAYER TRIANGLE HAS NO SIDE 4 (KS = 4)");
    LayerFrame f;
    if (!TCTRANS(ce.XL, ce.YL, f.ROT, ce.KS, f.XLOC, f.YLOC, ce.NNODE, f.IPO, f.IPM, ce.MIDF))
      return element_message(nel, fio::iwrite("('THIN-LAYER SIDE KS = ',I2,' HAS NO LENGTH')", ce.KS));
    // The layer's radius is its local x: only a side along +x keeps it.
    if ((ISTYP == 3 || ISTYP == 4) && !(f.ROT[0] > 0.0f && f.ROT[1] == 0.0f))
      return element_message(
          nel, fio::iwrite("('AXISYMMETRIC THIN-LAYER SIDE KS = ',I2,' MUST RUN ALONG +X')", ce.KS));
    return jacobian_refusal(ce, ce.INTR, ce.INTS, ISTYP);
  }
  // Forms J, PJ and CJ read four corners in their eight-word lists.
  if (tri || ce.NNODE != 4)
    return element_message(nel, "A JOINT OF FORM J, PJ OR CJ NEEDS FOUR CORNERS AND NO MID-SIDE NODES");
  if (!(word(PROPS, props::joint::TJ) > 0.0f))
    return element_message(nel, fio::iwrite("('JOINT THICKNESS (WORD 34) ',1PE12.4,' MUST BE POSITIVE')",
                                            word(PROPS, props::joint::TJ)));
  if (joint_form(PROPS) != FORM_J) {
    // The struts: local nodes 2-3 and 1-4.
    const int ends[2][2] = {{joint_node(ce.KS, 2), joint_node(ce.KS, 3)}, {joint_node(ce.KS, 1), joint_node(ce.KS, 4)}};
    for (const auto& e : ends) {
      const float dx = ce.XL[e[1] - 1] - ce.XL[e[0] - 1], dy = ce.YL[e[1] - 1] - ce.YL[e[0] - 1];
      if (!(dx * dx + dy * dy > 0.0f))
        return element_message(nel, fio::iwrite("('JOINT STRUT OF NODES ',I2,' AND ',I2,' HAS NO LENGTH')", e[0], e[1]));
    }
  }
  // The pore water is integrated over the quadrilateral.
  if (ce.KF == 0 && !jacobian_defined(ce.XL, ce.YL, ce.MIDF, ce.INTR, ce.INTS))
    return element_message(nel, "JOINT WITH PORE FLUID HAS NO AREA (ZERO JACOBIAN)");
  return {};
}

std::string check_plane_joint_set_use(const std::int32_t* ELREC, const float* PROPS) {
  if (ELREC[cw::KS - 1] >= 1 || static_cast<int>(word(PROPS, props::MODEL_CLASS)) != 11) return {};
  return element_message(ELREC[cw::NEL - 1], fio::iwrite("('MATERIAL SET ',I5,' IS A JOINT SET (CLASS 11): KS MUST BE 1 TO 4')",
                                                         ELREC[cw::MATC - 1]));
}

}  // namespace solver::plane::continuum
