// The element loop of a 2D pass: every element in element order with its
// work area, activity and update switch, its pass by kind, the mass pass of
// dynamic continuum elements, its states from the old half to the new, and
// in the first pass of a cycle the element history records.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "runtime/fio/fio.h"
#include "solver/core/material/material.h"
#include "solver/core/material/props.h"
#include "solver/core/procedure/activity.h"
#include "solver/core/procedure/records.h"
#include "solver/core/runctl/fatal.h"
#include "solver/core/runctl/trace.h"
#include "solver/plane/procedure/run.h"
#include "solver/plane/runctl/element_record.h"

namespace solver::plane {

namespace {

namespace cw = elrec::cont;

// The per-element trace: with the detail switch and an element chosen, the
// driver's lines through DEB_EL (itype 0 text, 1 value); with tracing on and
// no element chosen, a console line per beam and truss (level 1 or more) and
// per continuum element (level 2 or more).
struct Trace {
  runctl::TIMDBG& d;
  std::int32_t NCL;
  void el(const char* label, int nel, float value = 0, int itype = 0) const {
    if (d.DBGLEV != 0 && d.DBGDET == 1 && d.DBGNEL >= 1)
      runctl::DEB_EL(d, label, value, static_cast<int>(std::strlen(label)), itype, nel);
  }
  void console(const char* label, int nel, int level) const {
    if (d.DBGLEV >= level && d.DBGNEL < 1) fio::lwrite(fio::CONSOLE, " NCL = ", NCL, label, nel);
  }
};

// The skew rows of a pass: for each element the row it takes (-1: none), as
// a cursor walked over the continuum elements in element order finds them:
// the cursor passes over rows of earlier elements (a table out of order or
// with a repeated element blocks no later row) and takes the first row of
// the element.
void skew_rows(const Run& r, std::vector<std::int32_t>& row) {
  const SolveSlices& z = r.z;
  const std::size_t n = static_cast<std::size_t>(std::max(r.s.run.NSIDE, 0));
  row.assign(static_cast<std::size_t>(std::max(z.NUMEL, 0)), -1);
  std::size_t cursor = 0;
  for (int IEL = 1; IEL <= z.NUMEL && cursor < n; ++IEL) {
    const std::int32_t code = z.IELTP[static_cast<std::size_t>(IEL - 1)];
    if (std::abs(code) != 1 || code < 1) continue;
    while (cursor < n && r.z.SKEW_INT[8 * cursor] < IEL) ++cursor;
    if (cursor >= n || r.z.SKEW_INT[8 * cursor] != IEL) continue;
    row[static_cast<std::size_t>(IEL - 1)] = static_cast<std::int32_t>(cursor++);
  }
}

void skew_row(const Run& r, ElementCall& c, std::int32_t row) {
  if (row < 0) return;
  const std::size_t k0 = static_cast<std::size_t>(row);
  c.ISKEW = 1;
  for (int k = 0; k < 4; ++k) c.ISK[static_cast<std::size_t>(k)] = r.z.SKEW_INT[8 * k0 + 1 + static_cast<std::size_t>(k)];
  c.CSK = r.z.SKEW_REAL[2 * k0], c.SSK = r.z.SKEW_REAL[2 * k0 + 1];
}

// What one element of the loop works in besides its own states: the step
// state (its K0 words and element number are the element's), the copy of
// its record and its states in the passes' layout. One per thread.
// The state blocks of a continuum element in the first pass of the run.
void initial_states(Run& r, ElementCall& c, const float* props, const Trace& tr) {
  const SolveSlices& z = r.z;
  const std::int32_t IEL = c.NEL;
  const std::size_t ie = static_cast<std::size_t>(IEL - 1);
  const int nstres = z.NSTRES;
  r.ICONS[ie] = static_cast<std::int32_t>(props::word(props, props::MASS_OPTION));
  r.DAMPF[ie] = props::word(props, props::DAMPING);
  auto block = [&](int b) { return c.state.data() + static_cast<std::size_t>((b - 1) * nstres); };
  auto word = [&](int b, int w) -> float* { return w <= nstres ? block(b) + (w - 1) : nullptr; };
  auto set = [&](int b, int w, float v) {
    if (float* p = word(b, w)) *p = v;
  };
  const std::int32_t istrin = r.s.run.ISTRIN;
  if (c.KS >= 1 && c.KS <= 6 && props::word(props, props::joint::NM) == 2.0f) {
    for (int w : {1, 2, 3, 4, 5, 6, 7, 21, 22, 23, 24}) set(1, w, 0.0f);
    r.passes.ELVOL(c, 1);
    set(1, 17, props::word(props, props::POROSITY));
  } else {
    for (int b = 1; b <= z.NPTREC + 4 && b <= z.NPTREC + z.NXSTR; ++b) {
      for (int w = 1; w <= 7; ++w) set(b, w, 0.0f);
      set(b, 30, 10.0f);
      set(b, 17, props::word(props, props::POROSITY));
      if ((istrin == 1 || istrin == 2) && c.INISTR != nullptr)
        for (int w = 1; w <= 4; ++w) set(b, w, c.INISTR[w - 1]);
      tr.el("BF ELVOL in SOLVE: MATNO = ", IEL, static_cast<float>(c.MATNO), 1);
      r.passes.ELVOL(c, b);
      if (istrin == 1 || istrin == 3) set(b, 7, c.PORE);
    }
  }
  tr.el("AF ELVOL in SOLVE: MATNO = ", IEL, static_cast<float>(c.MATNO), 1);
}

// A continuum or interface element.
void continuum(Run& r, ElementCall& c, std::int32_t code, const Trace& tr, std::int32_t skew, Lane& lane) {
  Gruv2D& s = r.s;
  SolveSlices& z = r.z;
  const std::int32_t IEL = c.NEL;
  const std::size_t ie = static_cast<std::size_t>(IEL - 1);
  std::vector<std::int32_t>& rec = lane.rec;
  std::copy_n(&z.ELREC[ie * static_cast<std::size_t>(z.NELWRD)], z.NELWRD, rec.begin());
  c.rec = rec;
  tr.console(" CONT  NUM = ", IEL, 2);
  const float* props = nullptr;
  if (code >= 1) {
    c.shape = rec[cw::MIDF + 3 - 1] == -1 ? 2 : 1;
    c.MATNO = rec[cw::MATC - 1], c.KS = rec[cw::KS - 1], c.KF = rec[cw::KF - 1], c.NNODE = rec[cw::NNODE - 1];
    for (int k = 0; k < 8; ++k) {
      const int node = rec[static_cast<std::size_t>(cw::NODE - 1 + k)];
      if (node < 1) continue;
      const std::size_t n = static_cast<std::size_t>(node - 1);
      const std::size_t kk = static_cast<std::size_t>(k);
      if (s.run.IOPTDB == 1) c.XLD[kk] = z.XD[n], c.YLD[kk] = z.YD[n];
      else c.XLD[kk] = z.X[n], c.YLD[kk] = z.Y[n];
      c.XL[kk] = static_cast<float>(c.XLD[kk]), c.YL[kk] = static_cast<float>(c.YLD[kk]);
    }
    skew_row(r, c, skew);
    tr.el("AF SKEW B in SOLVE: IELTP = ", IEL, 1.0f, 1);
    props = &z.PROPS[static_cast<std::size_t>(c.MATNO - 1) * static_cast<std::size_t>(z.NPROPL)];
    if (!z.INI_STRESS.empty()) c.INISTR = &z.INI_STRESS[4 * ie];
    if (!z.INI_PORE.empty()) c.PORE = z.INI_PORE[ie];
  }
  // The states from the old half, in the passes' layout (with the point
  // records kept beside ELSTAT); in the first pass of the run (where that
  // half is still 0) set up. A removed element runs no routine and carries
  // its states over.
  const runctl::PointRecords pr = point_records(z);
  c.state = std::span<float>(lane.state.data(), static_cast<std::size_t>(pr.run_words()));
  pr.gather(r.elstat(r.IOLD, IEL), r.points(r.IOLD, IEL), c.state.data());
  if (r.ISTART == 0 && code >= 1) initial_states(r, c, props, tr);
  tr.el("AF WREAD  in SOLVE: IELTP = ", IEL, 1.0f, 1);
  if (code >= 1 && c.IACT != 3) {
    c.IUPD = procedure::iupd_rule(c.IACT, r.ISTART == 0);
    STEPST& st = *lane.st;
    st.NEL = IEL;
    procedure::set_k0_words(st, props, r.eigen_pass, s.load.NRAMP, r.NCL);
    if (r.eigen_pass) {
      r.passes.KSTIFMODE(c);
      r.passes.LMASSMODE(c);
    } else {
      tr.el("AF RKOABS in SOLVE: IELTP = ", IEL, 1.0f, 1);
      const bool ep = c.NSYM == 2;
      const bool joint = c.KS >= 1;
      (ep ? (joint ? r.passes.joint_EPKSTIF : r.passes.EPKSTIF) : (joint ? r.passes.joint_TPKSTIF : r.passes.TPKSTIF))(c);
      tr.el(ep ? "AF EPKSTIF in SOLVE: " : "AF TPKSTIF in SOLVE: ", IEL);
      if (c.IACT != 1 && c.IANAL != 1 && !(c.KS >= 1 && c.KS <= 4)) {
        (ep ? r.passes.EPMASS : (s.run.IMASS < 2 ? r.passes.TPMASS : r.passes.DBTPMASS))(c);
        tr.el("AF EPMASS in SOLVE: ", IEL);
      }
    }
  }
  pr.scatter(c.state.data(), r.elstat(r.INEW, IEL), r.points(r.INEW, IEL));
}

}  // namespace

void Run::prepare_lanes() {
  const std::size_t n = static_cast<std::size_t>(loop.threads()) + 1;
  const std::size_t words = static_cast<std::size_t>(point_records(z).run_words());
  while (lanes.size() < n) lanes.push_back(std::make_unique<Lane>());
  for (std::size_t k = 0; k < n; ++k) {
    Lane& l = *lanes[k];
    l.rec.resize(static_cast<std::size_t>(std::max(z.NELWRD, 0)));
    if (k == 0) {
      l.state = z.ELSTATE_WORK;
    } else {
      l.own.resize(words);
      l.state = l.own;
    }
  }
}

void element_loop(Run& r) {
  Gruv2D& s = r.s;
  SolveSlices& z = r.z;
  const LOADBC& lb = s.load;
  const runctl::TIMDBG& d = s.dbg;
  const Trace tr{s.dbg, r.NCL};
  const bool release = r.MBFLAG == 1;
  // Element histories of the cycle before, in the first pass after a
  // history step; the list is walked in order, a repeated entry written once.
  const bool ehist = r.ITER == 1 && r.NCL >= 2 && !r.prerun && r.IHISOF == 0 && !(r.IRAMPN == 1 && r.NCL <= lb.NRAMP);
  std::size_t khel = 0;
  bool label = false;
  auto dead_of = [&](int IEL) -> std::int32_t {
    const std::size_t ie = static_cast<std::size_t>(IEL - 1);
    const std::int32_t before = r.NCL - 1;
    return s.run.NACT >= 1 && !(z.NAC[ie] <= before && before < z.NDAC[ie]) ? 1 : 0;
  };
  // held: a beam's record formatted by its pass on a thread (null: the
  // pass table's BSTRSP writes it).
  auto history = [&](int IEL, std::int32_t kind, const ElementCall::HeldRecords* held = nullptr) {
    if (!ehist || khel >= lb.THEL.size() || lb.THEL[khel] != IEL) return;
    const std::int32_t dead = dead_of(IEL);
    if (!label) fio::lwrite(THSTR, r.TM - s.step.DT - r.TRAMP), label = true;
    if (kind == 2 && held != nullptr) fio::write_records(THSTR, held->text, held->records);
    else if (kind == 2) r.passes.BSTRSP(IEL, THSTR, dead);
    else r.printers.element_history(IEL, r.INEW, dead);
    if (kind == 1) tr.el("AF CSTRSP in SOLVE: ", IEL);
    while (khel < lb.THEL.size() && lb.THEL[khel] == IEL) ++khel;
  };
  std::vector<std::int32_t>& skew = r.skew_row;
  skew_rows(r, skew);
  auto activity = [&](int IEL) {
    const std::size_t ie = static_cast<std::size_t>(IEL - 1);
    return procedure::ADFLG(s.run.NACT, r.NCL, z.NAC[ie], z.NDAC[ie], r.ITER);
  };
  // Element IEL's pass in lane `lane` (its log: null on one thread; a
  // beam's held records: null, its history units themselves).
  auto element = [&](int IEL, Lane& lane, solver::continuum::AssemblyLog* log, const std::int32_t* beam_in = nullptr,
                     std::int32_t* beam_out = nullptr, ElementCall::HeldRecords* beam_history = nullptr) {
    const std::size_t ie = static_cast<std::size_t>(IEL - 1);
    const std::int32_t code = z.IELTP[ie];
    const std::int32_t kind = std::abs(code);
    lane.st->NEL = IEL;
    ElementCall c(s, z, *lane.st);
    c.run = &r;
    c.log = log;
    c.beam_in = beam_in, c.beam_out = beam_out, c.beam_history = beam_history;
    c.NEL = IEL;
    c.IACT = activity(IEL);
    c.IFORM = r.IFORM, c.ISTART = r.ISTART, c.IANAL = s.run.IANAL, c.NSYM = s.run.NSYM;
    c.IOLD = r.IOLD, c.INEW = r.INEW;
    c.sys = r.sys;
    c.ICONS = r.ICONS, c.DAMPF = r.DAMPF;
    tr.el("AF Do 500 in SOLVE: IELTP = ", IEL, static_cast<float>(kind), 1);
    // The first pass of the change cycle: every element takes its record
    // from before the change, in element order.
    if (release) {
      fio::uread(procedure::OLD_ELEMENT_UNIT, r.prev);
      c.release = true, c.PREV = r.prev.data();
    }
    if (kind == 1) {
      continuum(r, c, code, tr, skew[ie], lane);
    } else if (kind == 2 || kind == 3) {
      const bool beam = kind == 2;
      tr.console(beam ? " BEAN  NUM = " : " TRUS  NUM = ", IEL, 1);
      if (r.eigen_pass) {
        (beam ? r.passes.BEAMMODE : r.passes.TRUSMODE)(c);
      } else {
        tr.el(beam ? "BF BELPC in SOLVE: " : "BF TELPC in SOLVE: ", IEL);
        (beam ? r.passes.BELPC : r.passes.TELPC)(c);
        tr.el(beam ? "AF BELPC in SOLVE: " : "AF TELPC in SOLVE: ", IEL);
      }
    }
  };
  auto beam = [&](int IEL) { return std::abs(z.IELTP[static_cast<std::size_t>(IEL - 1)]) == 2; };
  // The material set of continuum element IEL (null without one).
  auto props_of = [&](int IEL) -> const float* {
    const std::size_t ie = static_cast<std::size_t>(IEL - 1);
    const std::int32_t matno = z.ELREC[ie * static_cast<std::size_t>(z.NELWRD) + cw::MATC - 1];
    return matno < 1 ? nullptr : &z.PROPS[static_cast<std::size_t>(matno - 1) * static_cast<std::size_t>(z.NPROPL)];
  };
  // One thread: every element in turn on the run's step state.
  r.prepare_lanes();
  Lane& own = r.lane(0);
  own.st = &r.st;
  // The element trace and the console lines per element keep the pass in
  // element order, and so does the change cycle, whose records come from a
  // unit in element order.
  const bool traced = (d.DBGLEV != 0 && d.DBGDET == 1 && d.DBGNEL >= 1) || (d.DBGLEV >= 1 && d.DBGNEL < 1) ||
                      (s.BUILD32 && d.DBGLEV != 0);
  // Modified Cam-clay (class 4) and the sand model (class 21) write words of
  // their set's column when they initialise a point, and the points after it
  // read them: a pass that initialises such points keeps element order.
  auto writes_sets = [&] {
    for (int IEL = 1; IEL <= z.NUMEL; ++IEL) {
      const std::size_t ie = static_cast<std::size_t>(IEL - 1);
      if (z.IELTP[ie] != 1 || (r.ISTART != 0 && activity(IEL) != 2)) continue;
      const float* props = props_of(IEL);
      if (props != nullptr && solver::material::writes_set_at_setup(props)) return true;
    }
    return false;
  };
  const bool threaded = r.loop.threads() > 1 && !traced && !release && !writes_sets();
  if (!threaded) {
    for (int IEL = 1; IEL <= z.NUMEL; ++IEL) {
      const std::int32_t kind = std::abs(z.IELTP[static_cast<std::size_t>(IEL - 1)]);
      element(IEL, own, nullptr);
      if (kind >= 1 && kind <= 3) history(IEL, kind);
    }
    return;
  }
  // The elements on the loop's threads, in runs of at most kBeams beams:
  // each thread on a copy of the step state, the additions replayed in
  // element order; the K0 words the pass leaves, the element number, the
  // beams' history records (read from IOLD before the run, written to INEW
  // after each beam) and the element histories follow here in element
  // order. The beams on the history list of the pass format their records
  // on the threads.
  constexpr int kBeams = 256;
  const bool reads = r.ISTART != 0 && !r.eigen_pass, writes = !r.eigen_pass;
  std::vector<bool> listed;
  if (ehist) {
    listed.assign(static_cast<std::size_t>(z.NUMEL), false);
    std::size_t k = 0;
    for (int IEL = 1; IEL <= z.NUMEL && k < lb.THEL.size(); ++IEL) {
      const std::int32_t kind = std::abs(z.IELTP[static_cast<std::size_t>(IEL - 1)]);
      if (kind < 1 || kind > 3 || lb.THEL[k] != IEL) continue;
      listed[static_cast<std::size_t>(IEL - 1)] = true;
      while (k < lb.THEL.size() && lb.THEL[k] == IEL) ++k;
    }
  }
  std::vector<std::vector<std::int32_t>>& held = r.beam_records;
  std::vector<ElementCall::HeldRecords> texts;
  std::vector<std::int32_t> slot;
  for (int first = 1; first <= z.NUMEL;) {
    int last = first - 1, beams = 0;
    while (last < z.NUMEL && (beams < kBeams || !beam(last + 1))) beams += beam(++last) ? 1 : 0;
    const int count = last - first + 1;
    slot.assign(static_cast<std::size_t>(count), -1);
    if (held.size() < 2 * static_cast<std::size_t>(beams)) held.resize(2 * static_cast<std::size_t>(beams));
    texts.assign(static_cast<std::size_t>(beams), {});
    for (int i = 0, b = 0; i < count; ++i) {
      if (!beam(first + i)) continue;
      const std::size_t k = static_cast<std::size_t>(b);
      held[2 * k].resize(static_cast<std::size_t>(BEAM_STATE_WORDS));
      held[2 * k + 1].resize(static_cast<std::size_t>(BEAM_STATE_WORDS));
      if (reads) fio::uread(r.IOLD, held[2 * k]);
      if (ehist && listed[static_cast<std::size_t>(first + i - 1)]) texts[k].dead = dead_of(first + i);
      slot[static_cast<std::size_t>(i)] = b++;
    }
    for (int t = 0; t < r.loop.threads(); ++t) {
      Lane& l = r.lane(t + 1);
      l.copy = r.st;
      l.st = &l.copy;
    }
    try {
      r.loop.run(
          count,
          [&](int i, solver::continuum::AssemblyLog* log, int t) {
            const std::int32_t b = slot[static_cast<std::size_t>(i)];
            if (b < 0) {
              element(first + i, r.lane(t + 1), log);
              return;
            }
            const std::size_t k = static_cast<std::size_t>(b);
            const bool hist = ehist && listed[static_cast<std::size_t>(first + i - 1)];
            element(first + i, r.lane(t + 1), log, reads ? held[2 * k].data() : nullptr,
                    writes ? held[2 * k + 1].data() : nullptr, hist ? &texts[k] : nullptr);
          },
          [&](int i, bool failed) {
            const int el = first + i;
            r.st.NEL = el;
            if (failed) return;
            const std::size_t ie = static_cast<std::size_t>(el - 1);
            if (z.IELTP[ie] == 1 && activity(el) != 3)
              procedure::set_k0_words(r.st, props_of(el), r.eigen_pass, lb.NRAMP, r.NCL);
            const std::int32_t k = std::abs(z.IELTP[ie]);
            const std::int32_t b = slot[static_cast<std::size_t>(i)];
            if (b >= 0 && writes) fio::uwrite(r.INEW, held[2 * static_cast<std::size_t>(b) + 1]);
            if (k >= 1 && k <= 3) history(el, k, b >= 0 ? &texts[static_cast<std::size_t>(b)] : nullptr);
          });
    } catch (const runctl::DeferredFatal& f) {
      runctl::fatal(f.text, f.trace);
    }
    first = last + 1;
  }
}

}  // namespace solver::plane
