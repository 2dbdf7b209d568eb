// Element part of GV3DIP.DAT: surface tractions, continuum-type elements,
// beams, trusses and the activity records; the element records go to
// F3.TMP, the skyline profile and the bandwidth follow from their equation
// words. The material blocks are read at the end.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "common/records/gv3dip.h"
#include "runtime/fio/fio.h"
#include "solver/core/continuum/geometry.h"
#include "solver/core/continuum/input_checks.h"
#include "solver/core/input/element_geometry.h"
#include "solver/core/input/reader.h"
#include "solver/core/input/skyline_profile.h"
#include "solver/core/input/truss_record.h"
#include "solver/core/runctl/element_record.h"
#include "solver/core/runctl/fatal.h"
#include "solver/core/runctl/trace.h"
#include "solver/core/structural/beam.h"
#include "solver/core/structural/shell/input_checks.h"

namespace solver::input {

namespace elrec = runctl::elrec;
namespace gv3dip = records::gv3dip;

namespace {

using Record = std::array<std::int32_t, elrec::NELWRD>;

void write_record(const Record& rec) { fio::uwrite(ELEMENT_UNIT, rec); }

// Mirrored node order of a solid: old positions in new order (0 = none).
constexpr int HEX_C[8] = {1, 4, 3, 2, 5, 8, 7, 6};
constexpr int HEX_M[12] = {4, 3, 2, 1, 8, 7, 6, 5, 9, 12, 11, 10};
constexpr int WED_C[8] = {1, 3, 2, 0, 5, 7, 6, 0};
constexpr int WED_M[12] = {3, 2, 1, 0, 7, 6, 5, 0, 9, 11, 10, 0};
constexpr int TET_C[8] = {1, 3, 2, 0, 5, 0, 0, 0};
constexpr int TET_M[12] = {3, 2, 1, 0, 5, 7, 6, 0, 0, 0, 0, 0};

// Corner positions of the shell kinds 11..16 (the brick faces 1..6).
constexpr int SHELL_FACE[6][4] = {{5, 6, 2, 1}, {6, 7, 3, 2}, {7, 8, 4, 3}, {8, 5, 1, 4}, {1, 2, 3, 4}, {6, 5, 8, 7}};

const char* const CONTINUUM_RECORDS = "THE CONTINUUM ELEMENT RECORDS";

// A refusal of the solid-element checks: their lines after the record named.
void refuse(std::string_view what, const std::string& lines) {
  if (!lines.empty()) input_error(" GV3DIP.DAT: " + std::string(what) + "\n" + lines);
}

Record with_slots(const Record& rec, const std::int32_t slots[20]) {
  Record r = rec;
  for (int k = 0; k < 20; ++k) r[static_cast<std::size_t>(elrec::cont::NODE - 1 + k)] = slots[k];
  return r;
}

float solid_volume(Gruv3D& s, const std::int32_t slots[20], int intr, int ints, int intt, const Record& rec,
                   continuum::ElementGeometry& g) {
  float xe[20] = {}, ye[20] = {}, ze[20] = {};
  for (int k = 0; k < 20; ++k)
    if (slots[k] > 0) xe[k] = s.x(slots[k]), ye[k] = s.y(slots[k]), ze[k] = s.z(slots[k]);
  Record r = with_slots(rec, slots);
  const int shape = continuum::shape_code(slots);
  const int iquad = s.run.IMIDND;
  const int ninc = (shape == continuum::HEXAHEDRON && iquad == 0) ? 3 : 0;
  int npt = 0;
  try {
    npt = continuum::THREED(xe, ye, ze, intr, ints, intt, r.data(), g, ninc, shape, iquad);
  } catch (const continuum::ZeroJacobian& e) {
    runctl::fatal(e.what(), false);
  }
  float v = 0, size = 0;
  for (int p = 0; p < npt; ++p) v += g.WDETJ[p], size += std::fabs(g.WDETJ[p]);
  // Shares of both signs that cancel to a rounding residue leave no volume:
  // such an element counts as not positive.
  return v > 1.0e-4f * size ? v : std::min(v, 0.0f);
}

void mirror(std::int32_t slots[20], int shape) {
  const int* c = shape == continuum::WEDGE ? WED_C : shape == continuum::TETRAHEDRON ? TET_C : HEX_C;
  const int* m = shape == continuum::WEDGE ? WED_M : shape == continuum::TETRAHEDRON ? TET_M : HEX_M;
  std::int32_t old[20];
  std::copy_n(slots, 20, old);
  for (int k = 0; k < 8; ++k) slots[k] = c[k] != 0 ? old[c[k] - 1] : 0;
  for (int k = 0; k < 12; ++k) slots[8 + k] = m[k] != 0 ? old[8 + m[k] - 1] : 0;
}

void body_factors(Gruv3D& s, float y, float f[3]) {
  GET_YFRX(s.load, y, f[0]);
  GET_YFRY(s.load, y, f[1]);
  GET_YFRZ(s.load, y, f[2]);
}

// What the element checks need after the element loop: the solid with the
// largest point count so far (in reading order, each one needing more than
// every solid before it) and the sets that elements with pore fluid use.
struct SolidChecks {
  struct Need {
    int slots;  // point slots the element needs (centre and points)
    int shape;
    Record rec;
  };
  std::vector<Need> needs;
  std::vector<bool> pore_fluid_set;  // 1-based set numbers
  std::vector<bool> transmitting_fluid_set;  // of the elements with pore fluid on a transmitting boundary
  std::vector<bool> gravity_set;     // sets that carry a body-force factor under gravity
  std::vector<bool> shell_set;       // sets that shells use
  std::vector<bool> continuum_set;   // sets that solids and joints use
  std::vector<Record> joints;        // joint records, checked with their set
};

void read_continuum(Gruv3D& s, Profile& prof, bool& any_shell, SolidChecks& checks) {
  runctl::RUNCTL& r = s.run;
  check_marker(records::read<gv3dip::Marker>(INPUT_UNIT).text, "GRUV_ELEM", "THE CONTINUUM ELEMENT RECORDS");
  s.eq.NPTMAX = 1;
  r.NPTREC = 1;
  continuum::ElementGeometry g;
  const char* what = "THE CONTINUUM ELEMENT RECORDS";
  const bool eigen_pass = r.IANAL == 5 || (r.RUNNO == 1 && s.damp.RDAMP > 0);
  for (int e = 1; e <= r.NCONT; ++e) {
    const auto er = records::read<gv3dip::Continuum>(INPUT_UNIT);
    const std::int32_t v[18] = {er.nel,      er.matc,     er.ks,       er.kf,       er.intr,     er.ints,
                                er.intt,     er.nodes[0], er.nodes[1], er.nodes[2], er.nodes[3], er.nodes[4],
                                er.nodes[5], er.nodes[6], er.nodes[7], er.tb[0],    er.tb[1],    er.tb[2]};
    const float tbjwl = er.tbjwl;
    std::int32_t mid[12] = {};
    if (r.IMIDND == 1) {
      const auto m = records::read<gv3dip::MidsideNodes>(INPUT_UNIT);
      std::copy(m.nodes.begin(), m.nodes.end(), mid);
    }
    const int nel = v[0];
    check_index(std::abs(nel), e, e, "ELEMENT NUMBER", what);
    Record rec{};
    rec[0] = nel;
    if (nel < 1) {
      s.elsts()[e - 1] = -1;
      write_record(rec);
      continue;
    }
    int matc = v[1], ks = v[2], kf = v[3], intr = v[4], ints = v[5], intt = v[6];
    check_index(matc, 1, r.NMATD, "MATERIAL SET", what);
    check_index(intr, 1, 4, "INTEGRATION ORDER", what);
    check_index(ints, 1, 4, "INTEGRATION ORDER", what);
    check_index(intt, 1, 4, "INTEGRATION ORDER", what);
    std::int32_t slots[20] = {};
    for (int k = 0; k < 8; ++k) slots[k] = v[7 + k];
    for (int k = 0; k < 12; ++k) slots[8 + k] = mid[k];
    for (int k = 0; k < 20; ++k) check_index(slots[k], 0, r.NUMNP, "NODE NUMBER", what);
    for (int k = 0; k < 3; ++k) check_index(v[15 + k], 0, 6, "TRANSMITTING FACE", what);
    float ysum = 0;
    int ny = 0;
    for (int k = 0; k < 8; ++k)
      if (slots[k] > 0) ysum += s.y(slots[k]), ++ny;
    if (ny == 0) input_error(" GV3DIP.DAT: ELEMENT " + std::to_string(nel) + " HAS NO NODE");
    float yfr[3];
    body_factors(s, ysum / static_cast<float>(ny), yfr);
    s.elsts()[e - 1] = 1;
    if (r.IACTW != 0) s.eq.NPTMAX = std::max(s.eq.NPTMAX, intr * ints * intt);
    // The points the element passes drive, whatever the switch.
    r.NPTREC = std::max(r.NPTREC, intr * ints * intt);
    // A flat four-node element is a shell of kind 15.
    if (slots[4] == 0 && slots[5] == 0 && slots[6] == 0 && slots[7] == 0) ks = 15, kf = 1;
    // Kinds with an element routine: solids (below 1), joints 1-6, shells 11-16.
    if ((ks >= 7 && ks <= 10) || ks > 16)
      input_error(" GV3DIP.DAT: ELEMENT " + std::to_string(nel) + " OF KIND KS = " + std::to_string(ks) +
                  ":\n NO ELEMENT ROUTINE TAKES THIS KIND (SOLIDS BELOW 1,\n JOINTS 1 TO 6, SHELLS 11 TO 16)");
    rec[elrec::cont::MATC - 1] = matc;
    rec[elrec::cont::KS - 1] = ks;
    rec[elrec::cont::KF - 1] = kf;
    rec[elrec::cont::INTR - 1] = intr, rec[elrec::cont::INTS - 1] = ints, rec[elrec::cont::INTT - 1] = intt;
    for (int k = 0; k < 3; ++k) rec[static_cast<std::size_t>(elrec::cont::TBFACE - 1 + k)] = v[15 + k];
    elrec::set_real_word(rec.data(), elrec::cont::TBJWL, tbjwl);
    for (int k = 0; k < 3; ++k) elrec::set_real_word(rec.data(), elrec::cont::YFR + k, yfr[k]);
    // Under gravity the residual of a solid, and of a joint with pore fluid,
    // takes its body-force factor from the set's words 14 and 15. An eigen
    // pass forms no residual; the second run of a damping pre-run reads the
    // file again and is checked then.
    if (s.load.NRAMP != 0 && !eigen_pass && ks < 7 && (ks < 1 || kf == 0))
      checks.gravity_set[static_cast<std::size_t>(matc)] = true;
    float size = 1.0f;
    if (ks < 1) {
      // The point slots are known after the last element: checked here with
      // one slot (always enough), the largest need after the loop.
      const int shape = continuum::shape_code(slots);
      const Record checked = with_slots(rec, slots);
      refuse(CONTINUUM_RECORDS,
             continuum::check_solid_element(checked.data(), shape, r.IMIDND, 1, r.NSTBAS, r.NPTEL));
      const int need = continuum::point_count(shape, intr, ints, intt) + 1;
      r.NPTREC = std::max(r.NPTREC, need - 1);
      if (checks.needs.empty() || need > checks.needs.back().slots) checks.needs.push_back({need, shape, checked});
      if (kf == 0) checks.pore_fluid_set[static_cast<std::size_t>(matc)] = true;
      if (kf == 0 && ks != -1 && v[15] > 0) checks.transmitting_fluid_set[static_cast<std::size_t>(matc)] = true;
      float vol = solid_volume(s, slots, intr, ints, intt, rec, g);
      if (!(vol > 0)) {
        mirror(slots, shape);
        vol = solid_volume(s, slots, intr, ints, intt, rec, g);
        if (!(vol > 0)) runctl::fatal(fio::iwrite("(' NEGATIVE VOLUME IN ELEMENT NO : ',I6)", nel), false);
      }
      refuse(CONTINUUM_RECORDS, continuum::check_jacobian_signs(checked.data(), g));
      size = std::cbrt(vol);
    }
    elrec::set_real_word(rec.data(), elrec::cont::ELSIZE, size);
    if (ks < 11 || ks > 16) {
      const int nnode = r.IMIDND == 1 ? 20 : 8;
      rec[elrec::cont::NNODE - 1] = nnode;
      rec[elrec::cont::NDOF - 1] = 3 * nnode;
      for (int k = 0; k < 20; ++k) rec[static_cast<std::size_t>(elrec::cont::NODE - 1 + k)] = slots[k];
      for (int k = 0; k < nnode; ++k) {
        const int n = slots[k];
        if (n <= 0) continue;
        for (int d = 0; d < 3; ++d) {
          rec[static_cast<std::size_t>(elrec::cont::LMS - 1 + d * nnode + k)] = s.nodcod(n, 1 + d);
          rec[static_cast<std::size_t>(elrec::cont::LMF - 1 + d * nnode + k)] = s.nodcod(n, 4 + d);
        }
        elrec::set_real_word(rec.data(), elrec::cont::XEL + k, s.x(n));
        elrec::set_real_word(rec.data(), elrec::cont::YEL + k, s.y(n));
        elrec::set_real_word(rec.data(), elrec::cont::ZEL + k, s.z(n));
      }
      if (ks >= 1 && ks <= 6) checks.joints.push_back(rec);
      checks.continuum_set[static_cast<std::size_t>(matc)] = true;
      write_record(rec);
      prof.widen(&rec[elrec::cont::LMS - 1], elrec::cont::LMF_LAST - elrec::cont::LMS + 1);
    } else {
      any_shell = true;
      ++r.NSHELL;
      rec[elrec::cont::KF - 1] = 1;  // shells are dry: no fluid freedoms, no coupled terms
      rec[elrec::cont::NNODE - 1] = 8;
      rec[elrec::cont::NDOF - 1] = 24;
      const int* face = SHELL_FACE[ks - 11];
      int w = elrec::cont::SHELL_LM;
      float p[4][3] = {};
      for (int k = 0; k < 4; ++k) {
        const int n = slots[face[k] - 1];
        rec[static_cast<std::size_t>(elrec::cont::NODE - 1 + k)] = n;
        if (n < 1) continue;
        for (int c : {1, 2, 3, 7, 8, 9}) rec[static_cast<std::size_t>(w++ - 1)] = s.nodcod(n, c);
        p[k][0] = s.x(n), p[k][1] = s.y(n), p[k][2] = s.z(n);
        elrec::set_real_word(rec.data(), elrec::cont::XEL + k, p[k][0]);
        elrec::set_real_word(rec.data(), elrec::cont::YEL + k, p[k][1]);
        elrec::set_real_word(rec.data(), elrec::cont::ZEL + k, p[k][2]);
      }
      // The run's shells have nine point slots (EDATA); the frame words are
      // the shell pass's own local frame.
      refuse(CONTINUUM_RECORDS, shell::check_shell_element(rec.data(), 9, r.NSTBAS, r.NPTEL));
      shell::set_shell_frame_words(rec.data());
      checks.shell_set[static_cast<std::size_t>(matc)] = true;
      write_record(rec);
      prof.widen(&rec[elrec::cont::SHELL_LM - 1], 24);
    }
  }
}

void read_beams(Gruv3D& s, Profile& prof) {
  runctl::RUNCTL& r = s.run;
  const char* what = "THE BEAM RECORDS";
  for (int b = 1; b <= r.NBEAM; ++b) {
    const int e = r.NCONT + b;
    const auto br = records::read<gv3dip::Beam>(INPUT_UNIT);
    const std::int32_t nel = br.nel, ni = br.i, nj = br.j, nk = br.k;
    float sec[8];
    std::copy(br.sect.begin(), br.sect.end(), sec);
    // The second record: the five option words and the damping ratio.
    const auto bs = records::read<gv3dip::BeamSection>(INPUT_UNIT);
    float opt[5];
    std::copy_n(bs.sect.begin(), 5, opt);
    const float damp = bs.sect[5];
    check_index(std::abs(nel), e, e, "ELEMENT NUMBER", what);
    s.ELDAMP[static_cast<std::size_t>(e - 1)] = damp;
    Record rec{};
    rec[0] = nel;
    if (nel < 1) {
      s.elsts()[e - 1] = -2;
      write_record(rec);
      continue;
    }
    check_index(ni, 1, r.NUMNP, "NODE I", what);
    check_index(nj, 1, r.NUMNP, "NODE J", what);
    check_index(std::abs(nk), 0, r.NUMNP, "NODE K", what);
    namespace bw = elrec::beam;
    // Codes are whole numbers truncated toward zero where they are used.
    if (static_cast<int>(opt[0]) == 3) {
      for (int k = 0; k < 6; ++k) elrec::set_real_word(rec.data(), bw::SPRK + k, sec[k] == 0.0f ? 1.0e15f : sec[k]);
      const float link[8] = {1.0f, 0.0f, 0.0f, 100.0f, 0.01f, 0.01f, 0.0833333f, 0.0833333f};
      std::copy_n(link, 8, sec);
    }
    float yfr[3];
    body_factors(s, (s.y(ni) + s.y(nj)) * 0.5f, yfr);
    const float dx = s.x(nj) - s.x(ni), dy = s.y(nj) - s.y(ni), dz = s.z(nj) - s.z(ni);
    s.elsts()[e - 1] = 2;
    rec[bw::I - 1] = ni, rec[bw::J - 1] = nj, rec[bw::K - 1] = nk;
    int w = bw::LM;
    for (int n : {ni, nj})
      for (int c : {1, 2, 3, 7, 8, 9}) rec[static_cast<std::size_t>(w++ - 1)] = s.nodcod(n, c);
    for (int k = 0; k < 8; ++k) elrec::set_real_word(rec.data(), bw::AREA + k, sec[k]);
    for (int k = 0; k < 5; ++k) elrec::set_real_word(rec.data(), bw::KBEAM + k, opt[k]);
    elrec::set_real_word(rec.data(), bw::BLEN, std::sqrt(dx * dx + dy * dy + dz * dz));
    for (int k = 0; k < 3; ++k) elrec::set_real_word(rec.data(), bw::YFR + k, yfr[k]);
    const float c[6] = {s.x(ni), s.y(ni), s.z(ni), s.x(nj), s.y(nj), s.z(nj)};
    for (int k = 0; k < 6; ++k) elrec::set_real_word(rec.data(), bw::XI + k, c[k]);
    structural::BEAMDT bd;
    std::memcpy(&bd, rec.data(), sizeof bd);
    const std::string refusal = structural::beam_refusal(bd, r.NUMNP, &s.x(1), &s.y(1), &s.z(1), damp);
    if (!refusal.empty()) {
      // The message lines hold 60 characters: the beam on one, the reason on the next.
      const std::string who = " GV3DIP.DAT: BEAM " + std::to_string(nel);
      std::string why = refusal.substr(std::min(refusal.size(), who.size()));
      why.erase(0, why.find_first_not_of(": "));
      input_error(who + "\n " + why);
    }
    write_record(rec);
    prof.widen(&rec[bw::LM - 1], 12);
  }
}

void read_trusses(Gruv3D& s, Profile& prof) {
  runctl::RUNCTL& r = s.run;
  check_marker(records::read<gv3dip::Marker>(INPUT_UNIT).text, "GRUV_ELEM", "THE TRUSS RECORDS");
  const char* what = "THE TRUSS RECORDS";
  for (int t = 1; t <= r.NTRUSS; ++t) {
    const int e = r.NCONT + r.NBEAM + t;
    TrussInput in;
    // Word 4 of the first record is the set's option word ME, word 5 the
    // card's material kind, word 6 MS.
    const auto t1 = records::read<gv3dip::Truss>(INPUT_UNIT);
    in.nel = t1.nel, in.ni = t1.i, in.nj = t1.j, in.me = t1.itropt, in.kind = t1.me, in.ms = t1.ms;
    const auto t2 = records::read<gv3dip::TrussProperties>(INPUT_UNIT);
    const float a2[6] = {t2.a, t2.wl, t2.rho, t2.e, t2.strsi, t2.damp};
    const auto t3 = records::read<gv3dip::TrussStrength>(INPUT_UNIT);
    const float a3[5] = {t3.sigyc, t3.sigyt, t3.epsilonf, t3.inertia, t3.ymax};
    const auto t4 = records::read<gv3dip::TrussSlip>(INPUT_UNIT);
    const float a4[6] = {t4.kslip, t4.cmax, t4.cres, t4.umax, t4.ures, t4.dslip};
    std::copy_n(a2, 6, in.a2), std::copy_n(a3, 5, in.a3), std::copy_n(a4, 6, in.a4);
    check_index(std::abs(in.nel), e, e, "ELEMENT NUMBER", what);
    s.ELDAMP[static_cast<std::size_t>(e - 1)] = in.a2[5];
    Record rec{};
    rec[0] = in.nel;
    if (in.nel < 1) {
      s.elsts()[e - 1] = -3;
      write_record(rec);
      continue;
    }
    check_index(in.ni, 1, r.NUMNP, "NODE I", what);
    check_index(in.nj, 1, r.NUMNP, "NODE J", what);
    for (int end = 0; end < 2; ++end) {
      const auto tp = records::read<gv3dip::TrussParent>(INPUT_UNIT);
      std::int32_t pr[21];
      pr[0] = tp.nelp;
      std::copy(tp.nodes.begin(), tp.nodes.end(), pr + 1);
      check_index(pr[0], 0, r.NCONT, "PARENT ELEMENT", "THE EMBEDDED TRUSS END RECORDS");
      if (pr[0] >= 1 && s.elsts()[pr[0] - 1] != 1)
        input_error(" GV3DIP.DAT: PARENT ELEMENT " + std::to_string(pr[0]) + " OF TRUSS " + std::to_string(in.nel) +
                    " IS NOT A PRESENT CONTINUUM ELEMENT");
      for (int k = 1; k <= 20; ++k) check_index(pr[k], 0, r.NUMNP, "NODE NUMBER", "THE EMBEDDED TRUSS END RECORDS");
      in.parent[end] = pr[0];
      std::copy_n(pr + 1, 20, in.pnodes[end]);
    }
    float yfr[3];
    body_factors(s, (s.y(in.ni) + s.y(in.nj)) * 0.5f, yfr);
    TrussGeometry geo{};
    geo.xi = {s.x(in.ni), s.y(in.ni), s.z(in.ni)};
    geo.xj = {s.x(in.nj), s.y(in.nj), s.z(in.nj)};
    for (int end = 0; end < 2; ++end)
      if (in.parent[end] >= 1) {
        const auto& p = end == 0 ? geo.xi : geo.xj;
        FIND_NCOORD(&s.NODREA[static_cast<std::size_t>(s.ptr.X - 1)], &s.NODREA[static_cast<std::size_t>(s.ptr.Y - 1)],
                    &s.NODREA[static_cast<std::size_t>(s.ptr.Z - 1)], in.parent[end], in.pnodes[end], p[0], p[1], p[2],
                    r.IMIDND == 1, geo.sf[end]);
      }
    fill_truss_record(in, geo, yfr, rec.data());
    TRUSS_NDAT(s, rec.data());
    s.elsts()[e - 1] = 3;
    write_record(rec);
    prof.widen(&rec[elrec::truss::LMT - 1], elrec::truss::LMT_LAST - elrec::truss::LMT + 1);
  }
}

}  // namespace

void TRUSS_NDAT(Gruv3D& s, std::int32_t* rec) {
  namespace tw = elrec::truss;
  std::fill(rec + tw::LMT - 1, rec + tw::LMT_LAST, 0);
  const int ni = rec[tw::I - 1], nj = rec[tw::J - 1];
  // A node number below 1 (an end tied to nothing) has no equations.
  const auto code = [&s](int node, int col) { return node >= 1 ? s.nodcod(node, col) : 0; };
  if (rec[tw::IEMB - 1] == 0 && rec[tw::MS - 1] == 0) {
    for (int d = 0; d < 3; ++d) {
      rec[tw::LMT - 1 + d] = code(ni, 1 + d);
      rec[tw::LMT - 1 + 3 + d] = code(nj, 1 + d);
    }
    return;
  }
  for (int end = 0; end < 2; ++end) {
    const int base = tw::LMT + 60 * end;  // first word of the end's x block
    const int parent = rec[(end == 0 ? tw::NELPI : tw::NELPJ) - 1];
    const int own = end == 0 ? ni : nj;
    const std::int32_t* host = rec + (end == 0 ? tw::NODPI : tw::NODPJ) - 1;
    for (int d = 0; d < 3; ++d) {
      if (parent != 0) {
        for (int k = 0; k < 20; ++k)
          if (host[k] >= 1) rec[base - 1 + 20 * d + k] = s.nodcod(host[k], 1 + d);
      } else {
        rec[base - 1 + 20 * d] = code(own, 1 + d);
      }
    }
  }
  if (rec[tw::MS - 1] != 0)
    for (int d = 0; d < 3; ++d) {
      rec[tw::LMT - 1 + 120 + d] = code(ni, 10 + d);
      rec[tw::LMT - 1 + 123 + d] = code(nj, 10 + d);
    }
}

void EDATA(Gruv3D& s) {
  runctl::RUNCTL& r = s.run;
  Profile prof(r.NEQ);
  s.eq.NAD = 1;
  s.ELDAMP.assign(static_cast<std::size_t>(std::max(r.NUMEL, 1)), 0.0f);
  fio::rewind(ELEMENT_UNIT);
  r.NSHELL = 0;
  s.TRACT.assign(static_cast<std::size_t>(r.NUMEST), {});
  // The element, face, history and load type of a row are REALs that the
  // element routine takes as whole numbers; a history is one of the force
  // block's.
  const runctl::BlockCount& cnf = s.load.CNF;
  const long long histories = cnf.IFUNC != 0 ? std::min(cnf.NUMLH, 50) : cnf.NUMLH;
  for (int k = 1; k <= r.NUMEST; ++k) {
    const auto tr = records::read<gv3dip::Traction>(INPUT_UNIT);
    s.TRACT[static_cast<std::size_t>(k - 1)] = {tr.nel, tr.kp, tr.kh, tr.kd, tr.a0, tr.a1, tr.a2, tr.a3};
    const std::string what = "SURFACE-TRACTION ROW " + std::to_string(k);
    check_whole_in("GV3DIP.DAT", tr.nel, 1, r.NCONT, "ELEMENT NUMBER", what);
    for (auto [v, name] : {std::pair{tr.kp, "FACE KP"}, {tr.kd, "LOAD TYPE KD"}})
      check_whole_in("GV3DIP.DAT", v, -2147483647LL - 1, 2147483647LL, name, what);
    check_traction_history("GV3DIP.DAT", k, tr.kh, histories);
  }
  bool any_shell = false;
  SolidChecks checks;
  checks.pore_fluid_set.assign(static_cast<std::size_t>(std::max(r.NMATD, 0)) + 1, false);
  checks.gravity_set = checks.pore_fluid_set;
  checks.shell_set = checks.pore_fluid_set;
  checks.continuum_set = checks.pore_fluid_set;
  checks.transmitting_fluid_set = checks.pore_fluid_set;
  if (r.NCONT > 0) read_continuum(s, prof, any_shell, checks);
  if (r.NBEAM > 0) read_beams(s, prof);
  if (r.NTRUSS > 0) read_trusses(s, prof);
  prof.diagonal_addresses(r.NEQ, s.eq.MAXA, s.eq.NAD);
  if (r.IACTW == 1) ++s.eq.NPTMAX;
  if (any_shell) s.eq.NPTMAX = 9;
  s.NPTMAX_SHELL = any_shell ? 1 : 0;
  // Without point slots in the states (IACTW 0) the passes keep them beside
  // (none where every element has one point: its point is the centre);
  // otherwise, and with shells, the states' layout is the passes'.
  r.NPTREC = r.IACTW == 0 && !any_shell ? (r.NPTREC > 1 ? r.NPTREC + 1 : 1) : s.eq.NPTMAX;
  r.MBAND = prof.mband + 1;
  report_bandwidth(s.dbg, r.MBAND);
  // Activity windows.
  for (int e = 1; e <= r.NUMEL; ++e) {
    s.act_first()[e - 1] = s.elsts()[e - 1] < 1 ? 31000000 : 0;
    s.act_last()[e - 1] = 32000000;
  }
  for (int i = 0; i < r.NACT; ++i) {
    const auto ac = records::read<gv3dip::Activity>(INPUT_UNIT);
    const int e = ac.nel, first = ac.nac, last = ac.ndac;
    check_index(e, 1, r.NUMEL, "ELEMENT NUMBER", "THE ELEMENT ACTIVITY RECORDS");
    s.act_first()[e - 1] = first;
    s.act_last()[e - 1] = last;
  }
  if (r.NACT != 0) r.NACT = 1;
  // The state layout of every solid: the first whose points need more slots
  // than the passes' layout has.
  const int ngps = r.NPTREC;
  for (const auto& n : checks.needs)
    if (ngps != 1 && n.slots > ngps) {
      refuse(CONTINUUM_RECORDS,
             continuum::check_solid_element(n.rec.data(), n.shape, r.IMIDND, ngps, r.NSTBAS, r.NPTEL));
      break;
    }
  if (r.NCONT > 0) READMP(s, INPUT_UNIT);
  for (int m = 1; m <= r.NMATD; ++m)
    if (checks.pore_fluid_set[static_cast<std::size_t>(m)])
      refuse("THE MATERIAL BLOCKS", continuum::check_pore_fluid_set(s.props(m), m,
                                                                   checks.transmitting_fluid_set[static_cast<std::size_t>(m)]));
  for (int m = 1; m <= r.NMATD; ++m)
    if (checks.gravity_set[static_cast<std::size_t>(m)])
      refuse("THE MATERIAL BLOCKS", continuum::check_gravity_set(s.props(m), m));
  // The shell section (class 13) is integrated by the shell pass alone: a
  // solid or joint on such a set has no material routine.
  for (int m = 1; r.NCONT > 0 && m <= r.NMATD; ++m)
    if (checks.continuum_set[static_cast<std::size_t>(m)] && static_cast<int>(s.props(m)[1]) == 13 &&
        s.UNBUILT_CLASS == 0)
      s.UNBUILT_CLASS = 13;
  for (int m = 1; r.NCONT > 0 && m <= r.NMATD; ++m) {
    if (checks.shell_set[static_cast<std::size_t>(m)]) refuse("THE MATERIAL BLOCKS", shell::check_shell_set(s.props(m), m));
    if (static_cast<int>(s.props(m)[1]) == 11) {
      refuse("THE MATERIAL BLOCKS", continuum::check_joint_set(s.props(m), m));
      // An eigen analysis takes the elastic tangent, which is symmetric.
      if (r.IANAL != 5) refuse("THE MATERIAL BLOCKS", continuum::check_joint_symmetry(s.props(m), m, r.NSYM));
    }
  }
  for (const Record& j : checks.joints) {
    const int m = j[elrec::cont::MATC - 1];
    refuse(CONTINUUM_RECORDS, continuum::check_joint_element(j.data(), s.props(m), r.NPTREC, r.NSTBAS, r.NPTEL));
  }
}

}  // namespace solver::input
