// Beam and truss records of GV2DIP.DAT (after the continuum elements): the
// 105-word records with their equation words, geometry, and for trusses the
// buckling words and the shape values of embedded ends.
#include "solver/plane/input/line_elements.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "common/records/gv2dip.h"
#include "runtime/fio/fio.h"
#include "solver/core/runctl/fatal.h"
#include "solver/core/structural/elastica.h"
#include "solver/plane/input/reader.h"
#include "solver/plane/runctl/element_record.h"
#include "solver/plane/structural/records.h"
#include "solver/plane/structural/refusals.h"
#include "solver/plane/structural/tables.h"

namespace solver::plane::input {

namespace g2 = records::gv2dip;
using elrec::set_real_word;

namespace {

using Record = std::array<std::int32_t, elrec::NELWRD>;

// One record goes out for each element, placeholders included. EDATA rewinds the unit once and
// then runs continuum, beams and trusses in turn, so the record's place in the file matches the
// element number.
void write_record(const Record& rec) { fio::uwrite(ELEMENT_UNIT, rec); }

std::string element_named(const char* kind, int nel) { return std::string(kind) + " " + std::to_string(nel); }

// Shape values and their derivatives of the host at (r, s), by slot.
void host_shape(const std::int32_t nodes[8], double r, double s, double N[8], double dr[8], double ds[8]) {
  // The slots not set below must read 0: slot 4 and any absent mid-side slot of a triangle, and
  // the absent mid-side slots of a quadrilateral. FIND_NCOORD sums over the same eight slots for
  // both shapes.
  std::fill_n(N, 8, 0.0), std::fill_n(dr, 8, 0.0), std::fill_n(ds, 8, 0.0);
  auto put = [&](int k, double n, double a, double b) { N[k] = n, dr[k] = a, ds[k] = b; };
  if (nodes[3] == 0) {
    // Triangle: L1 = 1 - r - s, L2 = r, L3 = s; sides 1-2, 2-3, 3-1 in slots 5-7.
    const double L[3] = {1 - r - s, r, s};
    const double dLr[3] = {-1, 1, 0}, dLs[3] = {-1, 0, 1};
    // Corner functions of the six-node triangle. They are right as they stand only if all three
    // mid-side nodes exist; the side loop corrects them otherwise.
    for (int i = 0; i < 3; ++i)
      put(i, L[i] * (2 * L[i] - 1), (4 * L[i] - 1) * dLr[i], (4 * L[i] - 1) * dLs[i]);
    for (int side = 0; side < 3; ++side) {
      const int a = side, b = (side + 1) % 3;
      const double n = 4 * L[a] * L[b];
      const double nr = 4 * (dLr[a] * L[b] + L[a] * dLr[b]), ns = 4 * (dLs[a] * L[b] + L[a] * dLs[b]);
      if (nodes[4 + side] != 0) {
        put(4 + side, n, nr, ns);
      } else {
        // A missing mid-side node's function goes half to each corner.
        for (int c : {a, b}) N[c] += 0.5 * n, dr[c] += 0.5 * nr, ds[c] += 0.5 * ns;
      }
    }
    return;
  }
  // Quadrilateral: corners (-1,-1), (1,-1), (1,1), (-1,1); sides 1-2, 2-3, 3-4, 4-1.
  static constexpr double RC[4] = {-1, 1, 1, -1}, SC[4] = {-1, -1, 1, 1};
  // Bilinear corner functions, which stay as they are when the host has no mid-side node. This is
  // the reverse of the triangle branch, which starts from the full quadratic and adds back what is
  // missing.
  for (int i = 0; i < 4; ++i)
    put(i, 0.25 * (1 + r * RC[i]) * (1 + s * SC[i]), 0.25 * RC[i] * (1 + s * SC[i]), 0.25 * SC[i] * (1 + r * RC[i]));
  // One row per side: the mid-side function, its r derivative and its s derivative. Each function
  // is 1 at its own mid-side node and 0 at the corners.
  const double m[4][3] = {{0.5 * (1 - r * r) * (1 - s), -r * (1 - s), -0.5 * (1 - r * r)},
                          {0.5 * (1 + r) * (1 - s * s), 0.5 * (1 - s * s), -s * (1 + r)},
                          {0.5 * (1 - r * r) * (1 + s), -r * (1 + s), 0.5 * (1 - r * r)},
                          {0.5 * (1 - r) * (1 - s * s), -0.5 * (1 - s * s), -s * (1 - r)}};
  for (int side = 0; side < 4; ++side) {
    if (nodes[4 + side] == 0) continue;
    put(4 + side, m[side][0], m[side][1], m[side][2]);
    // The two corners of the side give up half of its function, so that they vanish at the
    // mid-side node. At (0,-1) the function of side 1-2 is 1, and corners 1 and 2 drop from 0.5 to
    // 0.
    for (int c : {side, (side + 1) % 4}) N[c] -= 0.5 * m[side][0], dr[c] -= 0.5 * m[side][1], ds[c] -= 0.5 * m[side][2];
  }
}

}  // namespace

// Length and direction cosines of the line from node i to node j, with the coordinates of i handed
// back as the local origin. Node numbers count from 1. The nodes must not coincide, as the cosines
// divide by the length. From (0,0) to (3,4) the result is len 5, c 0.6, s 0.8.
void NEWCD(const float* X, const float* Y, int i, int j, float& len, float& c, float& s, float& xi, float& yi) {
  const float dx = X[j - 1] - X[i - 1], dy = Y[j - 1] - Y[i - 1];
  len = std::sqrt(dx * dx + dy * dy);
  c = dx / len;
  s = dy / len;
  xi = X[i - 1];
  yi = Y[i - 1];
}

// Inverts the host's mapping by Newton's method: finds the local coordinates whose mapped point is
// (px, py) and returns the shape values there, which tie the embedded end to the host's nodes. The
// number host serves only the messages.
void FIND_NCOORD(const float* X, const float* Y, int host, const std::int32_t nodes[8], float px, float py,
                 float sf[8]) {
  const bool triangle = nodes[3] == 0;
  // The iteration starts at the host's centre: (1/3, 1/3) in a triangle, (0, 0) in a
  // quadrilateral. Here t is the second local coordinate, called s in host_shape.
  double r = triangle ? 1.0 / 3.0 : 0.0, t = triangle ? 1.0 / 3.0 : 0.0;
  double N[8], dr[8], ds[8];
  double residual = 0, extent = 0;
  // All ten passes run; there is no early exit. Where the mapping is linear, as in a three-node
  // triangle, the first correction already lands on the point and the later ones are close to
  // zero.
  for (int pass = 1; pass <= 10; ++pass) {
    host_shape(nodes, r, t, N, dr, ds);
    double x = 0, y = 0, J[2][2] = {};
    double lo[2] = {1e300, 1e300}, hi[2] = {-1e300, -1e300};
    for (int k = 0; k < 8; ++k) {
      if (nodes[k] <= 0) continue;
      const double xk = X[nodes[k] - 1], yk = Y[nodes[k] - 1];
      x += N[k] * xk, y += N[k] * yk;
      // J holds dx/dr and dx/ds in its first row, dy/dr and dy/ds in its second. The update of r
      // and t below multiplies the remaining error by its inverse.
      J[0][0] += dr[k] * xk, J[0][1] += ds[k] * xk, J[1][0] += dr[k] * yk, J[1][1] += ds[k] * yk;
      lo[0] = std::min(lo[0], xk), hi[0] = std::max(hi[0], xk), lo[1] = std::min(lo[1], yk), hi[1] = std::max(hi[1], yk);
    }
    const double det = J[0][0] * J[1][1] - J[0][1] * J[1][0];
    // The division by det needs this test first. The last line of the message carries the pass
    // number, 1 to 10.
    if (std::fabs(det) <= 1.0e-8) {
      std::string text = fio::iwrite("(' ERROR, ZERO JACOBIAN FOR ELEMENT = ',I6)", host);
      text.append(1, '\n').append(fio::liwrite(" DETERMINANT OF JACOBIAN = ", static_cast<float>(det)));
      text.append(1, '\n').append(fio::liwrite(" INTEGRATION POINT NO    = ", pass));
      runctl::fatal(text, false);
    }
    const double ex = px - x, ey = py - y;
    residual = std::sqrt(ex * ex + ey * ey);
    extent = std::max(hi[0] - lo[0], hi[1] - lo[1]);
    r += (J[1][1] * ex - J[0][1] * ey) / det;
    t += (-J[1][0] * ex + J[0][0] * ey) / det;
  }
  // These values belong to the point of the tenth pass before its last correction, the same point
  // at which the residual was measured. Empty slots give 0.
  for (int k = 0; k < 8; ++k) sf[k] = nodes[k] > 0 ? static_cast<float>(N[k]) : 0.0f;
  // The end must have been reached, and reached inside its host.
  const double tol = 1.0e-3;
  // The margin of 0.001 lets an end on the host's edge through despite rounding: in a
  // quadrilateral r = 1.0005 passes and r = 1.002 does not.
  const bool inside = triangle ? (r >= -tol && t >= -tol && r + t <= 1 + tol)
                               : (std::fabs(r) <= 1 + tol && std::fabs(t) <= 1 + tol);
  // The allowed miss scales with the larger side of the box around the host's nodes: 0.0002 for a
  // host 2 wide. Writing the test as a negated <= also catches a residual that is not a number.
  if (!(residual <= 1.0e-4 * std::max(extent, 1.0e-30)) || !inside)
    runctl::fatal(fio::iwrite("(' EMBEDDED TRUSS END NOT FOUND INSIDE ELEMENT = ',I6)", host), false);
}

// Fills the long form of a truss's equation words: 16 per end, eight for x and then eight for y.
// An embedded end takes the equations of its host's nodes, slot by slot as in the shape values; a
// free end uses only the first slot of each eight. The host words must already be in the record.
void TRUSS_NDAT(Gruv2D& s, std::int32_t* rec) {
  namespace tw = elrec::truss;
  // Host slots without a node are skipped below, so their equation words have to be zero
  // beforehand.
  std::fill(rec + tw::LMT - 1, rec + tw::LMT_LAST, 0);
  for (int end = 0; end < 2; ++end) {
    const int x = tw::LMT + 16 * end, y = x + 8;  // first ISX and ISY words of the end
    const int host = rec[(end == 0 ? tw::NELPI : tw::NELPJ) - 1];
    const std::int32_t* slots = rec + (end == 0 ? tw::NODPI : tw::NODPJ) - 1;
    if (host > 0) {
      for (int k = 0; k < 8; ++k)
        if (slots[k] > 0) rec[x - 1 + k] = s.nodcod(slots[k], 1), rec[y - 1 + k] = s.nodcod(slots[k], 2);
    } else {
      const int own = rec[(end == 0 ? tw::I : tw::J) - 1];
      rec[x - 1] = s.nodcod(own, 1), rec[y - 1] = s.nodcod(own, 2);
    }
  }
  if (rec[tw::MS - 1] != 0) {
    const int ni = rec[tw::I - 1], nj = rec[tw::J - 1];
    rec[36 - 1] = s.nodcod(ni, 6), rec[37 - 1] = s.nodcod(ni, 7);
    rec[38 - 1] = s.nodcod(nj, 6), rec[39 - 1] = s.nodcod(nj, 7);
  }
}

// Reads five input records per beam, checks them, completes the element record and widens the
// profile by its six equations. It must run after the continuum elements and before the trusses,
// as input and element file are both sequential.
void read_beams(Gruv2D& s, solver::input::Profile& prof) {
  namespace bw = elrec::beam;
  RUNCTL& r = s.run;
  const char* what = "THE BEAM RECORDS";
  const structural::BeamTables tables = structural::beam_tables(s.beam);
  for (int b = 1; b <= r.NBEAM; ++b) {
    const int e = r.NCONT + b;
    const auto b1 = records::read<g2::BeamHead>(INPUT_UNIT);
    const auto b2 = records::read<g2::BeamLayers>(INPUT_UNIT);
    const auto b3 = records::read<g2::BeamReals>(INPUT_UNIT);
    const auto b4 = records::read<g2::BeamSection>(INPUT_UNIT);
    const auto b5 = records::read<g2::BeamReals>(INPUT_UNIT);
    // The number must match the beam's place in the file; only its sign is free. With NCONT = 10,
    // the third beam must be 13 or -13.
    check(std::abs(b1.nel), e, e, "ELEMENT NUMBER", what);
    Record rec{};
    rec[bw::NEL - 1] = b1.nel;
    const int from_b1[5] = {bw::MSEC, bw::IS1, bw::IS2, bw::NBPT, bw::SECW5};
    for (int k = 0; k < 5; ++k) rec[static_cast<std::size_t>(from_b1[k] - 1)] = b1.secint[static_cast<std::size_t>(k)];
    const int from_b2[8] = {bw::NLTOP, bw::MATTOP, bw::NLMID, bw::MATMID, bw::NLBOT, bw::MATBOT, bw::NBAR, bw::MATBAR};
    for (int k = 0; k < 8; ++k) rec[static_cast<std::size_t>(from_b2[k] - 1)] = b2.secint[static_cast<std::size_t>(k)];
    const int from_b3[8] = {bw::SECW3, bw::YCEN, bw::HTOP, bw::BTOP, bw::HMID, bw::BMID, bw::HBOT, bw::BBOT};
    for (int k = 0; k < 8; ++k) set_real_word(rec.data(), from_b3[k], b3.words[static_cast<std::size_t>(k)]);
    set_real_word(rec.data(), bw::SECW1, static_cast<float>(b4.iv6));
    const float v4[5] = {b4.v9, b4.x8, b4.eqv, b4.x11, b4.x12};
    const int from_b4[5] = {bw::SECW2, bw::SECX8, bw::SECEQV, bw::XORI, bw::YORI};
    for (int k = 0; k < 5; ++k) set_real_word(rec.data(), from_b4[k], v4[k]);
    for (int k = 0; k < 7; ++k) set_real_word(rec.data(), bw::SECB5 + k, b5.words[static_cast<std::size_t>(k)]);
    // The eighth real of the last record is the damping, which is kept by element outside the 105
    // words; placeholders set it too.
    s.ELDAMP[static_cast<std::size_t>(e - 1)] = b5.words[7];
    // A placeholder is recognised only after all five of its records are read, so the next beam
    // starts at the right place. It adds nothing to the profile.
    if (b1.nel < 1) {
      s.ieltp()[e - 1] = -2;
      write_record(rec);
      continue;
    }
    const int ni = b1.i, nj = b1.j;
    check(ni, 1, r.NUMNP, "NODE I", what);
    check(nj, 1, r.NUMNP, "NODE J", what);
    check(rec[bw::MSEC - 1], 1, 50, "SECTION NUMBER", what);
    check(rec[bw::NBPT - 1], 1, 5, "NUMBER OF STATIONS", what);
    check(rec[bw::NBAR - 1], 0, 5, "BAR LAYERS", what);
    for (int w : {bw::MATTOP, bw::MATMID, bw::MATBOT, bw::MATBAR}) check(rec[static_cast<std::size_t>(w - 1)], 0, 50, "BEAM MATERIAL", what);
    const float xi = s.x(ni), xj = s.x(nj);
    if (s.beam.NBLT == 3) {
      // The axisymmetric section: words 40 and 43 by the ring's mean radius.
      if (xi + xj == 0.0f)
        refuse(element_named("BEAM", b1.nel) + ": X(I) + X(J) = 0 IN AN AXISYMMETRIC\n SECTION (NBLT 3) DIVIDES BY ZERO");
      // For HTOP 0.2 and radii 3 and 5, c = 0.5 * 0.2 * 8 = 0.8. AXIF becomes (5 + 6) / 3 / 8 =
      // 0.458; equal radii give 0.5.
      const float c = 0.5f * elrec::real_word(rec.data(), bw::HTOP) * (xi + xj);
      set_real_word(rec.data(), bw::SECW3, elrec::real_word(rec.data(), bw::SECW3) * c);
      set_real_word(rec.data(), bw::SECX8, elrec::real_word(rec.data(), bw::SECX8) * c);
      set_real_word(rec.data(), bw::AXIF, (xj + 2.0f * xi) * 0.33333334f / (xi + xj));
    }
    // The elevation factors are taken at the beam's mid-height.
    set_real_word(rec.data(), bw::YFRX, GET_YFRX(s.load, 0.5f * (s.y(ni) + s.y(nj))));
    set_real_word(rec.data(), bw::YFRY, GET_YFRY(s.load, 0.5f * (s.y(ni) + s.y(nj))));
    // A layer width left at 0 counts as 1. This comes before beam_refusal, which therefore sees
    // the widths the run will use.
    for (int w : {bw::BTOP, bw::BMID, bw::BBOT})
      if (elrec::real_word(rec.data(), w) == 0.0f) set_real_word(rec.data(), w, 1.0f);
    s.ieltp()[e - 1] = 2;
    rec[bw::I - 1] = ni, rec[bw::J - 1] = nj;
    float len = 0, c = 0, sn = 0, x0 = 0, y0 = 0;
    // The check reads the finished record, so the nodes are stored first, and it comes before
    // NEWCD divides by the length.
    const std::string why = structural::beam_refusal(rec.data(), tables, r.ISTYP, r.NUMNP, &s.x(1), &s.y(1), b5.words[7]);
    if (!why.empty()) refuse(why);
    NEWCD(&s.x(1), &s.y(1), ni, nj, len, c, sn, x0, y0);
    set_real_word(rec.data(), bw::BLEN, len);
    set_real_word(rec.data(), bw::COS, c);
    set_real_word(rec.data(), bw::SIN, sn);
    set_real_word(rec.data(), bw::XI, x0);
    set_real_word(rec.data(), bw::YI, y0);
    // Six equation words: codes 1, 2 and 5 of node I, then the same of node J.
    int w = bw::LM;
    for (int n : {ni, nj})
      for (int col : {1, 2, 5}) rec[static_cast<std::size_t>(w++ - 1)] = s.nodcod(n, col);
    write_record(rec);
    prof.widen(&rec[bw::LM - 1], 6);
  }
}

// Reads four records per truss and two host records more for each truss present, then derives
// unstressed length, yield and buckling limits and equation words. Stresses and strains in the
// record count compression as positive.
void read_trusses(Gruv2D& s, solver::input::Profile& prof) {
  namespace tw = elrec::truss;
  RUNCTL& r = s.run;
  const char* what = "THE TRUSS RECORDS";
  for (int t = 1; t <= r.NTRUSS; ++t) {
    const int e = r.NCONT + r.NBEAM + t;
    const auto t1 = records::read<g2::TrussHead>(INPUT_UNIT);
    const auto t2 = records::read<g2::TrussProperties>(INPUT_UNIT);
    const auto t3 = records::read<g2::TrussStrength>(INPUT_UNIT);
    const auto t4 = records::read<g2::TrussSlip>(INPUT_UNIT);
    check(std::abs(t1.nel), e, e, "ELEMENT NUMBER", what);
    Record rec{};
    rec[tw::NEL - 1] = t1.nel, rec[tw::I - 1] = t1.i, rec[tw::J - 1] = t1.j;
    rec[tw::ICPL - 1] = t1.icpl, rec[tw::ME - 1] = t1.me, rec[tw::MS - 1] = t1.ms;
    const float A = t2.a, E = t2.e, strsi = t2.strsi, sigyc = t3.sigyc, sigyt = t3.sigyt, ai = t3.inertia;
    const float ymax = t3.ymax;
    set_real_word(rec.data(), tw::A, A);
    set_real_word(rec.data(), tw::WL, t2.wl);
    set_real_word(rec.data(), tw::RHO, t2.rho);
    set_real_word(rec.data(), tw::E, E);
    set_real_word(rec.data(), tw::STRSI, strsi);
    set_real_word(rec.data(), tw::SIGYC, sigyc);
    set_real_word(rec.data(), tw::SIGYT, sigyt);
    set_real_word(rec.data(), tw::EPSILONF, -t3.epsilonf);
    set_real_word(rec.data(), tw::AI, ai);
    set_real_word(rec.data(), tw::YMAX, ymax);
    const float slip[5] = {t4.kslip, t4.cmax, t4.cres, t4.umax, t4.ures};
    for (int k = 0; k < 5; ++k) set_real_word(rec.data(), tw::KSLIP + k, slip[k]);
    s.ELDAMP[static_cast<std::size_t>(e - 1)] = t2.damp;
    // A placeholder has no host records T5 and T6 in the input, so the loop must leave before they
    // are read.
    if (t1.nel < 1) {
      s.ieltp()[e - 1] = -3;
      write_record(rec);
      continue;
    }
    const int ni = t1.i, nj = t1.j;
    check(ni, 1, r.NUMNP, "NODE I", what);
    check(nj, 1, r.NUMNP, "NODE J", what);
    set_real_word(rec.data(), tw::YFRX, GET_YFRX(s.load, 0.5f * (s.y(ni) + s.y(nj))));
    set_real_word(rec.data(), tw::YFRY, GET_YFRY(s.load, 0.5f * (s.y(ni) + s.y(nj))));
    // Both host records are read for every truss present, embedded or not; host number 0 means
    // that the end hangs on its own node.
    for (int end = 0; end < 2; ++end) {
      const auto tp = records::read<g2::TrussParent>(INPUT_UNIT);
      const char* ends = "THE HOST RECORDS OF AN EMBEDDED TRUSS (T5, T6)";
      check(tp.nelp, 0, r.NCONT, "HOST ELEMENT", ends);
      for (int n : tp.nodes) check(n, 0, r.NUMNP, "NODE NUMBER", ends);
      rec[static_cast<std::size_t>((end == 0 ? tw::NELPI : tw::NELPJ) - 1)] = tp.nelp;
      std::copy(tp.nodes.begin(), tp.nodes.end(), rec.begin() + (end == 0 ? tw::NODPI : tw::NODPJ) - 1);
    }
    // The record as read: hosts, length, prestrain and area before anything
    // is formed from them.
    structural::TRUSDT as_read;
    // The copy is taken here because SIGYC and SIGYT are overwritten further down with the limits
    // the run uses.
    std::memcpy(&as_read, rec.data(), sizeof as_read);
    const std::string why = structural::truss_refusal(as_read, r.NUMNP, &s.x(1), &s.y(1), r.NCONT, s.ieltp());
    if (!why.empty()) refuse(why);
    for (int end = 0; end < 2; ++end) {
      const int host = rec[static_cast<std::size_t>((end == 0 ? tw::NELPI : tw::NELPJ) - 1)];
      if (host < 1) continue;
      float sf[8];
      const int node = end == 0 ? ni : nj;
      FIND_NCOORD(&s.x(1), &s.y(1), host, rec.data() + (end == 0 ? tw::NODPI : tw::NODPJ) - 1, s.x(node), s.y(node),
                  sf);
      for (int k = 0; k < 8; ++k) set_real_word(rec.data(), (end == 0 ? tw::SFI : tw::SFJ) + k, sf[k]);
    }
    // The yield law needs a yield stress, ICPL and a modulus. The last condition also keeps the
    // divisions by E below from meeting zero.
    const int law = ((sigyc != 0 || sigyt != 0) && t1.icpl != 0 && E != 0) ? 1 : 0;
    rec[tw::NLAW - 1] = law;
    const float q = E != 0 ? strsi / E : 0.0f;
    const float dx = s.x(nj) - s.x(ni), dy = s.y(nj) - s.y(ni);
    const float dist = std::sqrt(dx * dx + dy * dy);
    // The nodes stand at the prestrained length, so the unstressed length is shorter under a
    // positive prestrain: E 200000 and STRSI 200 give q = 0.001, and a distance of 10.01 gives L0
    // = 10.
    const float L0 = dist / (1.0f + q);
    set_real_word(rec.data(), tw::EPSI0, q);
    set_real_word(rec.data(), tw::TLEN, L0);
    set_real_word(rec.data(), tw::ABOND, t4.dslip * 3.14156f * L0);
    // Limits of 1e30 in size are out of reach, which switches the matching check off without a
    // separate flag. They stay for a truss without the yield law, and the buckling ones also where
    // SIGYC or AI is 0.
    float epsyc = 1.0e30f, w65 = -1.0e30f, epsyt = -1.0e30f, epscr = 1.0e30f, sigpb = 1.0e30f, epspb = 1.0e30f;
    float w63 = 1.0e30f;
    if (law == 1) {
      w63 = sigyc;
      epsyc = sigyc / E;
      // The tensile limit is stored negative: SIGYT 400 with E 200000 gives -400 and a strain of
      // -0.002.
      w65 = -sigyt;
      epsyt = w65 / E;
      if (sigyc != 0 && ai != 0) {
        // Euler's buckling load, pi squared E I / L0 squared, turned into a strain by A and E. AI
        // 0.0001, L0 10 and A 0.01 give about 0.00099. Without YMAX the post-buckling point stays
        // at 1e30.
        epscr = 9.869605f * E * ai / (L0 * L0) / A / E;
        if (ymax != 0) solver::structural::LPOST(E, sigyc, ai, ymax, A, L0, sigpb, epspb);
      }
    }
    set_real_word(rec.data(), tw::SIGYC, w63);
    set_real_word(rec.data(), tw::EPSYC, epsyc);
    set_real_word(rec.data(), tw::SIGYT, w65);
    set_real_word(rec.data(), tw::EPSYT, epsyt);
    set_real_word(rec.data(), tw::EPSCR, epscr);
    set_real_word(rec.data(), tw::SIGPB, sigpb);
    set_real_word(rec.data(), tw::EPSPB, epspb);
    s.ieltp()[e - 1] = 3;
    // The count must match the form written: 4 words for a plain truss, 32 for the slots of two
    // ends, 36 with the MS words. Too small a count would leave equations out of the profile.
    int words = 4;
    if (t1.me != 0 || t1.ms != 0) {
      TRUSS_NDAT(s, rec.data());
      words = t1.ms != 0 ? 36 : 32;
    } else {
      rec[4 - 1] = s.nodcod(ni, 1), rec[5 - 1] = s.nodcod(ni, 2);
      rec[6 - 1] = s.nodcod(nj, 1), rec[7 - 1] = s.nodcod(nj, 2);
    }
    write_record(rec);
    prof.widen(&rec[tw::LMT - 1], words);
  }
}

}  // namespace solver::plane::input
