// Element part of GV2DIP.DAT: surface tractions, continuum and interface
// elements, beams and trusses (line_elements.cpp), element sides and the
// activity records; the element records go to F3.TMP, the skyline profile
// and the bandwidth follow from their equation words. The material blocks
// are read at the end.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <exception>
#include <string>
#include <vector>

#include "common/records/gv2dip.h"
#include "runtime/fio/fio.h"
#include "solver/core/continuum/input_checks.h"
#include "solver/core/eqsolve/thread_pool.h"
#include "solver/core/input/element_geometry.h"
#include "solver/core/input/skyline_profile.h"
#include "solver/core/runctl/fatal.h"
#include "solver/plane/continuum/input_checks.h"
#include "solver/plane/input/line_elements.h"
#include "solver/plane/input/reader.h"
#include "solver/plane/runctl/element_record.h"

namespace solver::plane::input {

namespace g2 = records::gv2dip;
using elrec::set_real_word;

namespace {

using Record = std::array<std::int32_t, elrec::NELWRD>;

const char* const CONTINUUM = "THE CONTINUUM ELEMENT RECORDS";

// The signed area of corners 1-4 (c[3] 0: a triangle of corners 1-3).
float signed_area(Gruv2D& s, const std::int32_t c[4]) {
  const float x1 = s.x(c[0]), y1 = s.y(c[0]), x2 = s.x(c[1]), y2 = s.y(c[1]), x3 = s.x(c[2]), y3 = s.y(c[2]);
  if (c[3] == 0) return 0.5f * ((x1 - x3) * (y2 - y3) - (x2 - x3) * (y1 - y3));
  const float x4 = s.x(c[3]), y4 = s.y(c[3]);
  return 0.5f * ((x3 - x1) * (y4 - y2) - (x4 - x2) * (y3 - y1));
}

// The other node order: a quadrilateral 1 4 3 2 with the mid-side nodes of
// sides 4 3 2 1, a triangle 1 3 2 with those of sides 3 2 1.
void reverse(std::int32_t n[8]) {
  if (n[3] == 0) {
    std::swap(n[1], n[2]);
    std::swap(n[4], n[6]);
  } else {
    std::swap(n[1], n[3]);
    std::swap(n[4], n[7]);
    std::swap(n[5], n[6]);
  }
}

void read_continuum(Gruv2D& s, solver::input::Profile& prof, std::vector<Record>& records_out) {
  namespace cw = elrec::cont;
  RUNCTL& r = s.run;
  check_marker(records::read<g2::Marker>(INPUT_UNIT).text, "GRUV_ELEM", CONTINUUM);
  s.eq.NPTMAX = 1;
  r.NPTREC = 1;
  records_out.assign(static_cast<std::size_t>(r.NCONT), Record{});
  for (int e = 1; e <= r.NCONT; ++e) {
    const auto cr = records::read<g2::Continuum>(INPUT_UNIT);
    check(std::abs(cr.nel), e, e, "ELEMENT NUMBER", CONTINUUM);
    Record& rec = records_out[static_cast<std::size_t>(e - 1)];
    rec[cw::NEL - 1] = cr.nel;
    const int words[5] = {cw::MATC, cw::KS, cw::KF, cw::INTR, cw::INTS};
    for (int k = 0; k < 5; ++k) rec[static_cast<std::size_t>(words[k] - 1)] = cr.words[static_cast<std::size_t>(k)];
    std::int32_t n[8];
    std::copy(cr.nodes.begin(), cr.nodes.end(), n);
    std::copy_n(n, 8, rec.begin() + cw::NODE - 1);
    std::copy(cr.sides.begin(), cr.sides.end(), rec.begin() + cw::TBSIDE - 1);
    set_real_word(rec.data(), cw::TBJWL, cr.tbjwl);
    if (cr.nel < 1) {
      // A placeholder prints its integration orders' points as blank lines:
      // the pre-processor writes 0, a rule's order at most.
      check(cr.words[3], 0, 4, "INTEGRATION ORDER INTR OF A PLACEHOLDER", CONTINUUM);
      check(cr.words[4], 0, 4, "INTEGRATION ORDER INTS OF A PLACEHOLDER", CONTINUUM);
      s.ieltp()[e - 1] = -1;
      fio::uwrite(ELEMENT_UNIT, rec);
      continue;
    }
    const int matc = cr.words[0], ks = cr.words[1], intr = cr.words[3], ints = cr.words[4];
    check(matc, 1, r.NMATD, "MATERIAL SET", CONTINUUM);
    check(intr, 1, 4, "INTEGRATION ORDER INTR", CONTINUUM);
    check(ints, 1, 4, "INTEGRATION ORDER INTS", CONTINUUM);
    for (int k = 0; k < 3; ++k) check(n[k], 1, r.NUMNP, "CORNER NODE", CONTINUUM);
    for (int k = 3; k < 8; ++k) check(n[k], 0, r.NUMNP, "NODE NUMBER", CONTINUUM);
    for (int v : cr.sides) check(v, 0, 4, "TRANSMITTING-BOUNDARY SIDE", CONTINUUM);
    const bool triangle = n[3] == 0;
    float ysum = 0;
    int ny = 0;
    for (int k = 0; k < 4; ++k)
      if (n[k] > 0) ysum += s.y(n[k]), ++ny;
    const float ymean = ny > 0 ? ysum / static_cast<float>(ny) : 0.0f;
    set_real_word(rec.data(), cw::YFRX, GET_YFRX(s.load, ymean));
    set_real_word(rec.data(), cw::YFRY, GET_YFRY(s.load, ymean));
    s.ieltp()[e - 1] = 1;
    if (r.INTSW != 0) s.eq.NPTMAX = std::max(s.eq.NPTMAX, intr * ints);
    float size = 1.0f;
    if (ks < 1) {
      if (r.ISTYP == 4) {
        size = std::fabs(s.x(n[0]) - s.x(n[2]));
      } else {
        float a = signed_area(s, n);
        if (!(a > 0)) {
          reverse(n);
          a = signed_area(s, n);
          if (!(a > 0)) {
            set_real_word(rec.data(), cw::ELSIZE, 1.0f);
            runctl::fatal(fio::iwrite("(' NEGATIVE VOLUME IN ELEMENT NO : ',I6)", cr.nel), false);
          }
        }
        size = std::sqrt(a);
      }
    }
    set_real_word(rec.data(), cw::ELSIZE, size);
    // Corners, then the mid-side nodes present, packed; the slots behind
    // the packed nodes keep what they held.
    const int corners = triangle ? 3 : 4;
    std::copy_n(n, 8, rec.begin() + cw::NODE - 1);
    int nn = corners;
    for (int side = 0; side < corners; ++side) {
      const bool present = n[4 + side] != 0;
      rec[static_cast<std::size_t>(cw::MIDF - 1 + side)] = present ? 1 : 0;
      if (present) rec[static_cast<std::size_t>(cw::NODE - 1 + nn++)] = n[4 + side];
    }
    if (triangle) {
      rec[cw::MIDF - 1 + 3] = -1;
      rec[cw::INTR - 1] = rec[cw::INTS - 1] = 2;
    }
    // The points the element passes drive (a triangle's 2 x 2 whatever was
    // read); the run keeps their records whatever the switch.
    r.NPTREC = std::max({r.NPTREC, intr * ints, rec[cw::INTR - 1] * rec[cw::INTS - 1]});
    rec[cw::NNODE - 1] = nn;
    rec[cw::NDOF - 1] = 2 * nn;
    std::vector<std::int32_t> eqs;
    for (int k = 1; k <= nn; ++k) {
      const int node = rec[static_cast<std::size_t>(cw::NODE - 1 + k - 1)];
      const int col[4] = {cw::LMS + k - 1, cw::LMS + nn + k - 1, cw::LMF + k - 1, cw::LMF + nn + k - 1};
      for (int c = 0; c < 4; ++c) {
        rec[static_cast<std::size_t>(col[c] - 1)] = s.nodcod(node, c + 1);
        eqs.push_back(rec[static_cast<std::size_t>(col[c] - 1)]);
      }
    }
    fio::uwrite(ELEMENT_UNIT, rec);
    prof.widen(eqs.data(), static_cast<int>(eqs.size()));
  }
}

// Skew table rows: element, the side's corner positions and mid-side
// position, L, the two nodes and the side's mid-side node; the direction
// cosine and sine of NA to NB.
void read_sides(Gruv2D& s, const std::vector<Record>& cont) {
  namespace cw = elrec::cont;
  RUNCTL& r = s.run;
  const char* what = "THE ELEMENT-SIDE RECORDS";
  static constexpr int CORNER[4][2] = {{2, 1}, {3, 2}, {3, 4}, {4, 1}};
  for (int p = 1; p <= r.NSIDE; ++p) {
    const auto sd = records::read<g2::Side>(INPUT_UNIT).values;
    const int nel = sd[0], na = sd[1], nb = sd[2], k = sd[3], l5 = sd[4];
    check(nel, 1, r.NCONT, "ELEMENT NUMBER", what);
    if (s.ieltp()[nel - 1] != 1) refuse("ELEMENT " + std::to_string(nel) + " OF AN ELEMENT SIDE IS NOT PRESENT");
    check(na, 1, r.NUMNP, "NODE NA", what);
    check(nb, 1, r.NUMNP, "NODE NB", what);
    const Record& rec = cont[static_cast<std::size_t>(nel - 1)];
    const bool triangle = rec[cw::MIDF - 1 + 3] == -1;
    check(k, 1, triangle ? 3 : 4, "SIDE NUMBER K", what);
    const float dx = s.x(nb) - s.x(na), dy = s.y(nb) - s.y(na);
    const float d = std::sqrt(dx * dx + dy * dy);
    if (!(d > 0)) refuse("THE NODES " + std::to_string(na) + " AND " + std::to_string(nb) + " OF AN ELEMENT SIDE COINCIDE");
    std::int32_t* row = s.skew_int(p);
    row[0] = nel, row[5] = na, row[6] = nb;
    row[1] = CORNER[k - 1][0], row[2] = CORNER[k - 1][1];
    // Side K's mid-side node stands at place ASKNX of the packed list.
    row[3] = solver::input::ASKNX(&rec[cw::MIDF - 1], k);
    if (row[3] != 0) row[7] = rec[static_cast<std::size_t>(cw::NODE - 1 + row[3] - 1)];
    row[4] = l5;
    float* dir = s.skew_real(p);
    dir[0] = dx / d, dir[1] = dy / d;
  }
}

// The surface-traction rows (NEL KP KH KD a0 a1 a2 0): the REALs that stand
// for the element, its side, the load history and the load type are checked
// before the element routine converts them. A history is one of the force
// block's (0 or less: constant), which must then have its table.
void read_tractions(Gruv2D& s) {
  const RUNCTL& r = s.run;
  const BlockCount& h = s.load.CNF;
  const long long histories = h.IFUNC != 0 ? std::min(h.NUMLH, 50) : h.NUMLH;
  s.TRACT.assign(static_cast<std::size_t>(r.NUMEST), {});
  for (int k = 1; k <= r.NUMEST; ++k) {
    auto& t = s.TRACT[static_cast<std::size_t>(k - 1)];
    t = records::read<g2::Traction>(INPUT_UNIT).row;
    const std::string what = "SURFACE-TRACTION ROW " + std::to_string(k);
    solver::input::check_whole_in("GV2DIP.DAT", t[0], 1, r.NCONT, "ELEMENT NUMBER", what);
    solver::input::check_whole_in("GV2DIP.DAT", t[1], 1, 4, "SIDE KP", what);
    solver::input::check_whole_in("GV2DIP.DAT", t[3], 0, 7, "LOAD TYPE KD", what);
    solver::input::check_traction_history("GV2DIP.DAT", k, t[2], histories);
  }
}

// A refusal of the element or set checks: their lines after the records named.
void refuse_lines(std::string_view what, const std::string& lines) {
  if (!lines.empty()) solver::input::input_error(" GV2DIP.DAT: " + std::string(what) + "\n" + lines);
}

// The coordinates of an element's packed nodes.
void coordinates(Gruv2D& s, const Record& rec, float* X, float* Y) {
  namespace cw = elrec::cont;
  const int nn = std::clamp(rec[cw::NNODE - 1], 0, 8);
  for (int k = 0; k < nn; ++k) {
    const int node = rec[static_cast<std::size_t>(cw::NODE - 1 + k)];
    X[k] = s.x(node), Y[k] = s.y(node);
  }
}

// Every continuum element the element passes will meet, with the point
// records of the passes; the sets of the elements with pore fluid, and under
// gravity every set of a continuum element.
// The element checks (geometry, Jacobian) on the solver's threads, each on
// its own range of elements; the refusal of the lowest element stops the run.
void check_continuum(Gruv2D& s, const std::vector<Record>& cont) {
  const int n = static_cast<int>(cont.size());
  const int threads = std::max(1, std::min(solver::kernel_threads(), n / 256));
  std::vector<std::string> refusal(static_cast<std::size_t>(threads));
  std::vector<std::exception_ptr> error(static_cast<std::size_t>(threads));
  auto range = [&](int t) {
    const std::size_t k = static_cast<std::size_t>(t);
    try {
      for (int e = n * t / threads; e < n * (t + 1) / threads; ++e) {
        if (s.ieltp()[e] != 1) continue;
        const Record& rec = cont[static_cast<std::size_t>(e)];
        float X[8] = {}, Y[8] = {};
        coordinates(s, rec, X, Y);
        refusal[k] = continuum::check_plane_element(rec.data(), X, Y, s.run.ISTYP, s.run.NPTREC, s.run.NSTRES);
        if (!refusal[k].empty()) return;
      }
    } catch (...) {
      error[k] = std::current_exception();
    }
  };
  solver::parallel_run(threads, range);
  for (std::size_t k = 0; k < refusal.size(); ++k) {
    if (error[k]) std::rethrow_exception(error[k]);
    refuse_lines(CONTINUUM, refusal[k]);
  }
}
void check_sets(Gruv2D& s, const std::vector<Record>& cont) {
  namespace cw = elrec::cont;
  std::vector<char> wet(static_cast<std::size_t>(s.run.NMATD) + 1, 0), used = wet, joint = wet, transmitting = wet;
  for (std::size_t e = 0; e < cont.size(); ++e)
    if (s.ieltp()[e] == 1) {
      const Record& rec = cont[e];
      const int m = rec[cw::MATC - 1], ks = rec[cw::KS - 1];
      used[static_cast<std::size_t>(m)] = 1;
      if (ks >= 1) joint[static_cast<std::size_t>(m)] = 1;
      if (rec[cw::KF - 1] != 0) continue;
      wet[static_cast<std::size_t>(m)] = 1;
      // The sides of the transmitting boundary (joints and kind -1 have none).
      if (rec[cw::TBSIDE - 1] > 0 && !(ks >= 1 && ks <= 6) && ks != -1) transmitting[static_cast<std::size_t>(m)] = 1;
    }
  for (int m = 1; m <= s.run.NMATD; ++m) {
    if (wet[static_cast<std::size_t>(m)])
      refuse_lines("THE MATERIAL BLOCKS", solver::continuum::check_pore_fluid_set(
                                              s.props(m), m, transmitting[static_cast<std::size_t>(m)] != 0));
    if (used[static_cast<std::size_t>(m)] && s.load.NRAMP != 0)
      refuse_lines("THE MATERIAL BLOCKS", solver::continuum::check_gravity_set(s.props(m), m));
    // The joint routines read words 31 and 41-48 of their sets whatever
    // the class.
    if (joint[static_cast<std::size_t>(m)] || static_cast<int>(s.props(m)[1]) == 11) {
      refuse_lines("THE MATERIAL BLOCKS", solver::continuum::check_joint_set(s.props(m), m));
      // A slip tangent without the associated flow is not symmetric: stored
      // symmetric it gives wrong shear stresses, as in 3D (an eigen
      // analysis takes the elastic tangent, which is symmetric).
      if (s.run.IANAL != 5)
        refuse_lines("THE MATERIAL BLOCKS", solver::continuum::check_joint_symmetry(s.props(m), m, s.run.NSYM));
    }
  }
  // The joints with their sets; no continuum element on a joint set.
  for (std::size_t e = 0; e < cont.size(); ++e) {
    if (s.ieltp()[e] != 1) continue;
    const Record& rec = cont[e];
    const float* props = s.props(rec[cw::MATC - 1]);
    refuse_lines(CONTINUUM, continuum::check_plane_joint_set_use(rec.data(), props));
    if (rec[cw::KS - 1] < 1) continue;
    float X[8] = {}, Y[8] = {};
    coordinates(s, rec, X, Y);
    refuse_lines(CONTINUUM, continuum::check_plane_joint(rec.data(), X, Y, props, s.run.ISTYP));
  }
}

}  // namespace

float GET_YFRX(const LOADBC& l, float y) { return solver::input::elevation_factor(l.EFAC[0], y); }
float GET_YFRY(const LOADBC& l, float y) { return solver::input::elevation_factor(l.EFAC[1], y); }

void GET_FR_XY(const LOADBC& l, float p, float q, float& out1, float& out2) {
  out1 = l.NRA > 0 ? l.BFA + l.FA * p : l.BFA;
  out2 = l.NRB > 0 ? l.BFC + l.FC * q : l.BFC;
}

void EDATA(Gruv2D& s, const MaterialEntry& entry) {
  RUNCTL& r = s.run;
  solver::input::Profile prof(r.NEQ);
  s.eq.NAD = 1;
  r.MBAND = 0;
  s.ELDAMP.assign(static_cast<std::size_t>(std::max(r.NUMEL, 1)), 0.0f);
  fio::rewind(ELEMENT_UNIT);
  read_tractions(s);
  if (r.NCONT == 0 && r.NSIDE > 0) refuse("ELEMENT-SIDE RECORDS (NSIDE) WITHOUT CONTINUUM ELEMENTS");
  std::vector<Record> cont;
  if (r.NCONT > 0) read_continuum(s, prof, cont);
  read_beams(s, prof);
  read_trusses(s, prof);
  prof.diagonal_addresses(r.NEQ, s.eq.MAXA, s.eq.NAD);
  if (r.INTSW == 1) ++s.eq.NPTMAX;
  // Without point records in the states (INTSW 0) the passes keep them
  // beside (none where every element has one point: its point is the
  // centre); otherwise the states' layout is the passes'.
  r.NPTREC = r.INTSW == 0 ? (r.NPTREC > 1 ? r.NPTREC + 1 : 1) : s.eq.NPTMAX;
  r.MBAND = prof.mband + 1;
  if (s.BUILD32)
    fio::lwrite(fio::CONSOLE, " EDATA:       MBAND = ", r.MBAND);
  else
    solver::input::report_bandwidth(s.dbg, r.MBAND);
  if (r.NCONT > 0 && r.NSIDE > 0) read_sides(s, cont);
  fio::rewind(ELEMENT_UNIT);
  for (int e = 1; e <= r.NUMEL; ++e) {
    s.nac()[e - 1] = s.ieltp()[e - 1] < 1 ? 31000000 : 0;
    s.ndac()[e - 1] = 32000000;
  }
  for (int i = 0; i < r.NACT; ++i) {
    const auto ac = records::read<g2::Activity>(INPUT_UNIT);
    check(ac.nel, 1, r.NUMEL, "ELEMENT NUMBER", "THE ELEMENT ACTIVITY RECORDS");
    s.nac()[ac.nel - 1] = ac.nac;
    s.ndac()[ac.nel - 1] = ac.ndac;
  }
  if (r.NACT != 0) r.NACT = 1;
  if (r.NCONT > 0) check_continuum(s, cont);
  if (r.NCONT > 0) READMP(s, entry, INPUT_UNIT);
  if (r.NCONT > 0) check_sets(s, cont);
}

}  // namespace solver::plane::input
