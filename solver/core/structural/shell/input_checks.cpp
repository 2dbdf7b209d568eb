/*
 * Screens shell input for sections and facets with unusable values, and stores the element's local
 * axes for printing. Both element routines read their geometry through corners, which also decides
 * between triangle and quadrilateral. The element check tests the state layout, then the corner
 * distances, then the local frame, and last the areas and Jacobians that need that frame; the
 * first failure ends it. The distance, area and Jacobian limits are relative to the element's own
 * size.
 */
#include "solver/core/structural/shell/input_checks.h"

#include <cmath>

#include "runtime/fio/fio.h"
#include "solver/core/material/props.h"
#include "solver/core/runctl/element_record.h"
#include "solver/core/structural/shell/face_areas.h"
#include "solver/core/structural/shell/frame.h"

namespace solver::shell {

namespace er = solver::runctl::elrec::cont;
using solver::runctl::elrec::real_word;
using solver::runctl::elrec::set_real_word;
using props::word;
namespace sh = props::shell;

namespace {

std::string element_message(std::int32_t nel, const std::string& what) {
  return fio::iwrite("(' ERROR IN ELEMENT ',I8)", nel) + "\n " + what;
}

std::string set_message(std::int32_t matno, const std::string& what) {
  return fio::iwrite("(' ERROR IN MATERIAL SET ',I5)", matno) + "\n " + what;
}

struct Corners {
  double X[4], Y[4], Z[4];
  std::int32_t nshape;
};

Corners corners(const std::int32_t* ELREC) {
  Corners c;
  // An empty fourth node slot makes the element a triangle. Direct indexing takes one off the
  // 1-based word number, while real_word is given the word number itself.
  c.nshape = ELREC[er::NODE - 1 + 3] == 0 ? TRIANGLE : QUADRILATERAL;
  for (int i = 0; i < 4; ++i) {
    c.X[i] = real_word(ELREC, er::XEL + i);
    c.Y[i] = real_word(ELREC, er::YEL + i);
    c.Z[i] = real_word(ELREC, er::ZEL + i);
  }
  // Must follow the copy loop, which would otherwise overwrite the marker with the record's words
  // for corner 4.
  if (c.nshape == TRIANGLE) c.X[3] = c.Y[3] = ABSENT;
  return c;
}

}  // namespace

std::string check_shell_set(const float* PROPS, std::int32_t MATNO) {
  const float E = word(PROPS, sh::E), nu = word(PROPS, sh::NU), t = word(PROPS, sh::THICK);
  // The section words 31-56 are those of a shell set: another class's words
  // there would be read as modulus, thickness and bars.
  const std::int32_t cls = static_cast<std::int32_t>(word(PROPS, props::MODEL_CLASS));
  if (cls != 13)
    return set_message(MATNO, fio::iwrite("('SHELL ELEMENTS NEED A SHELL SET (MODEL 13), NOT MODEL ',I5)", cls));
  // The tests on thickness, modulus, Poisson's ratio and bar option are negated comparisons, so a
  // NaN, for which every ordered comparison is false, is reported too.
  if (!(t > 0.0f)) return set_message(MATNO, fio::iwrite("('SHELL THICKNESS ',1PE12.4,' MUST BE POSITIVE')", t));
  if (!(E > 0.0f))
    return set_message(MATNO, fio::iwrite("('SHELL YOUNG''S MODULUS ',1PE12.4,' MUST BE POSITIVE')", E));
  if (!(std::abs(nu) < 1.0f))
    return set_message(MATNO, fio::iwrite("('SHELL POISSON''S RATIO ',1PE12.4,' MUST LIE BETWEEN -1 AND 1')", nu));
  const float irbar = word(PROPS, sh::IRBAR);
  // Truncation toward zero explains the open limits: -0.5 becomes 0 and 2.9 becomes 2, while -1
  // and 3 are refused.
  if (!(irbar > -1.0f && irbar < 3.0f))  // the pass takes its integer part
    return set_message(MATNO, fio::iwrite("('SHELL BAR OPTION ',1PE12.4,' MUST BE 0, 1 OR 2')", irbar));
  if (static_cast<int>(word(PROPS, sh::NBAR1)) < 0 || static_cast<int>(word(PROPS, sh::NBAR2)) < 0)
    return set_message(MATNO, fio::iwrite("('SHELL BAR COUNTS ',2(1PE12.4),' MUST NOT BE NEGATIVE')",
                                          word(PROPS, sh::NBAR1), word(PROPS, sh::NBAR2)));
  return {};
}

std::string check_shell_element(const std::int32_t* ELREC, int NGPS, int NEXTRA, int NSTRES) {
  const std::int32_t nel = ELREC[er::NEL - 1];
  if (NGPS < 9 || NGPS + NEXTRA < 16 || NSTRES < 26)
    return element_message(nel, fio::iwrite("('STATE LAYOUT ',I3,' POINT AND ',I3,' EXTRA SLOTS OF ',I3,"
                                            "' WORDS IS TOO SMALL FOR A SHELL')",
                                            NGPS, NEXTRA, NSTRES));
  const Corners c = corners(ELREC);
  const int n = c.nshape == TRIANGLE ? 3 : 4;
  // The largest corner distance sets the tolerance: at a scale of 2, corners no more than 2e-6
  // apart count as coincident. If all corners share one point the scale is 0, and the strict
  // comparison below still reports the pair.
  double scale = 0;
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < i; ++j) {
      const double d = std::hypot(c.X[i] - c.X[j], c.Y[i] - c.Y[j], c.Z[i] - c.Z[j]);
      scale = std::max(scale, d);
    }
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < i; ++j) {
      const double d = std::hypot(c.X[i] - c.X[j], c.Y[i] - c.Y[j], c.Z[i] - c.Z[j]);
      if (!(d > 1e-6 * scale))
        return element_message(nel, fio::iwrite("('CORNERS ',I1,' AND ',I1,' OF THE SHELL COINCIDE')", j + 1, i + 1));
    }
  double TSH[20] = {0}, XL[4], YL[4];
  DBCTRANS(c.X, c.Y, c.Z, TSH, XL, YL, c.nshape);
  // The frame's normal: the cross product of the sides from corner 3 has no
  // length when corners 2, 3 and 4 (a triangle: 1, 2, 3) are collinear.
  if (!(TSH[11] > 1e-6) || !std::isfinite(TSH[11]))
    return element_message(nel, "THE CORNERS OF THE SHELL ARE COLLINEAR");
  double a[4];
  DBAREA1234(XL, YL, a[0], a[1], a[2], a[3], c.nshape);
  const double area = a[0] + a[1] + a[2] + a[3];
  for (int i = 0; i < n; ++i)
    if (!(a[i] > 1e-6 * area))
      return element_message(nel, fio::iwrite("('THE AREA OF SHELL CORNER ',I1,' IS NOT POSITIVE')", i + 1));
  if (c.nshape == QUADRILATERAL) {
    // The determinant of a bilinear map is linear in R and S, so positive values at the four
    // corners mean positive values throughout the element.
    static constexpr double R[4] = {1, -1, -1, 1}, S[4] = {1, 1, -1, -1};
    for (int i = 0; i < 4; ++i) {
      double H[6], DET, XJI[4], XG, YG, PX[6], PY[6];
      SHELSH(R[i], S[i], H, DET, XJI, XL, YL, XG, YG, PX, PY, 0, QUADRILATERAL);
      if (!(DET > 1e-6 * area))
        return element_message(nel, fio::iwrite("('THE JACOBIAN AT SHELL CORNER ',I1,' IS NOT POSITIVE')", i + 1));
    }
  }
  return {};
}

void set_shell_frame_words(std::int32_t* ELREC) {
  const Corners c = corners(ELREC);
  float X[4], Y[4], Z[4], TSH[20] = {0}, XL[4], YL[4];
  for (int i = 0; i < 4; ++i) {
    X[i] = static_cast<float>(c.X[i]);
    Y[i] = static_cast<float>(c.Y[i]);
    Z[i] = static_cast<float>(c.Z[i]);
  }
  SCTRANS(X, Y, Z, TSH, XL, YL, c.nshape);
  // Packs three components per axis and leaves out the length in row 4 of each TSH column:
  // component 3 of axis 2 goes from TSH[6] to word FRAME + 5.
  for (int col = 0; col < 3; ++col)
    for (int r = 0; r < 3; ++r) set_real_word(ELREC, er::FRAME + 3 * col + r, TSH[4 * col + r]);
}

}  // namespace solver::shell
