/*
 * Turns a temperature history into per-element strain increments, with TEMPDATA as the state
 * shared by all steps. TEMPINC moves a two-block window along the file and writes the current
 * temperatures, their increments and the directions. TEMPGET reads these for one element, applies
 * its law column and stores the result in THEPS. TEMPOLD shifts the current values into the P
 * arrays, so it has to run before the next TEMPINC overwrites them.
 */
#include "solver/core/procedure/temperature_loads.h"

#include <algorithm>
#include <cmath>

#include "common/numerics/vector_utils.h"
#include "runtime/fio/fio.h"
#include "solver/core/runctl/fatal.h"

namespace solver::procedure {

namespace {

[[noreturn]] void refuse(const std::string& text) { runctl::fatal(text + "\n IN THE TEMPERATURE FILE ..\\ELTEMP.DAT", false); }

void read_laws(TEMPDATA& t) {
  for (;;) {
    float num = 0, code = 0, T0 = 0, c = 0;
    float extra[4] = {0, 0, 0, 0}, d[4] = {0, 0, 0, 0};
    fio::lread(ELTEMP_UNIT, num, code);
    fio::lread(ELTEMP_UNIT, T0, c);
    fio::lread(ELTEMP_UNIT, fio::arr(extra, 4));
    const auto m = static_cast<std::int32_t>(code);
    if (m == 1) fio::lread(ELTEMP_UNIT, d[0]);
    else if (m == 2) fio::lread(ELTEMP_UNIT, d[0], d[1]);
    else if (m == 3) fio::lread(ELTEMP_UNIT, fio::arr(d, 4));
    const auto law = static_cast<std::int32_t>(num);
    // The end marker is tested after three reads, so the -1 line must be followed by the other two
    // inputs of a law.
    if (law == -1) return;
    if (law < 1 || law > 200) refuse(fio::iwrite("(' THERMAL LAW NUMBER ',I8,' IS OUTSIDE 1 TO 200')", law));
    if (m == 2 && d[1] == 0.0f) refuse(fio::iwrite("(' THERMAL LAW ',I5,' OF CODE 2 HAS A ZERO BAND WIDTH')", law));
    if (m == 3 && (d[1] == 0.0f || d[2] == 0.0f || d[3] == 0.0f))
      refuse(fio::iwrite("(' THERMAL LAW ',I5,' OF CODE 3 HAS A ZERO DIVISOR K, G OR H')", law));
    // Column `law` starts at law * 20, and col[k] is what tprop(k + 1, law) returns. Codes 1, 2
    // and 3 fill separate words, and the rest stay zero.
    float* col = &t.TPROP[static_cast<std::size_t>(law * 20)];
    std::fill_n(col, 20, 0.0f);
    col[0] = static_cast<float>(m), col[2] = T0, col[3] = c;
    for (int k = 0; k < 4; ++k) col[4 + k] = extra[k];
    if (m == 1) col[1] = d[0];
    if (m == 2) col[8] = d[0], col[9] = d[1];
    if (m == 3)
      for (int k = 0; k < 4; ++k) col[10 + k] = d[k];
  }
}

// The next block; false at the end of the series (time -1).
bool read_block(TempBlock& b, std::int32_t NUMEL, std::int32_t index) {
  fio::read_record(ELTEMP_UNIT);
  float time = 0;
  fio::lread(ELTEMP_UNIT, time);
  // The end marker leaves b untouched, so the caller's block keeps its old contents.
  if (time == -1.0f) return false;
  fio::read_record(ELTEMP_UNIT);
  b.time = time;
  b.nel.clear(), b.law.clear(), b.v.clear();
  for (;;) {
    std::int32_t nel = 0, law = 0;
    std::array<float, 5> v{};
    fio::lread(ELTEMP_UNIT, nel, law, fio::arr(v.data(), 5));
    if (nel == -1) break;
    if (nel < 1 || nel > NUMEL)
      refuse(fio::iwrite("(' ELEMENT NUMBER ',I8,' OF TIME BLOCK ',I5,' IS OUTSIDE 1 TO ',I8)", nel, index, NUMEL));
    // Law 0 is accepted: it selects the zero column of TPROP, and TEMPGET then gives no strain.
    if (law < 0 || law > 200)
      refuse(fio::iwrite("(' THERMAL LAW NUMBER ',I8,' OF ELEMENT ',I8,' IS OUTSIDE 0 TO 200')", law, nel));
    b.nel.push_back(nel), b.law.push_back(law), b.v.push_back(v);
  }
  return true;
}

void check_next(const TempBlock& a, const TempBlock& b, std::int32_t index, bool first) {
  if (!first && !(b.time > a.time))
    refuse(fio::iwrite("(' THE TIME OF BLOCK ',I5,' DOES NOT INCREASE')", index));
  // The lists must match in order too, because interpolation and increments pair the blocks by
  // line position.
  if (b.nel != a.nel) refuse(fio::iwrite("(' TIME BLOCK ',I5,' LISTS OTHER ELEMENTS THAN THE FIRST')", index));
}

// Current element values v and the increments against the previous call.
void set_current(TEMPDATA& t, const std::vector<std::array<float, 5>>& cur) {
  for (std::size_t i = 0; i < cur.size(); ++i) {
    // cur and prev go by line position, the result arrays by element number. Elements that are not
    // listed keep their zeros.
    const std::size_t n = static_cast<std::size_t>(t.A.nel[i] - 1);
    t.TEM1[n] = cur[i][0];
    t.DTEM1[n] = cur[i][0] - t.prev[i][0];
    t.DTEM2[n] = cur[i][1] - t.prev[i][1];
    for (int d = 0; d < 3; ++d) t.TDIR[3 * n + static_cast<std::size_t>(d)] = cur[i][static_cast<std::size_t>(2 + d)];
  }
  t.prev = cur;
}

}  // namespace

void TEMPINC(TEMPDATA& t, float TIME, float DT, std::int32_t NUMEL) {
  (void)DT;
  const std::size_t n = static_cast<std::size_t>(std::max(NUMEL, 0));
  if (!t.started) {
    t.started = true;
    if (!fio::exists("..\\ELTEMP.DAT")) runctl::fatal(" THE TEMPERATURE FILE ..\\ELTEMP.DAT IS MISSING", false);
    fio::open(ELTEMP_UNIT, "..\\ELTEMP.DAT", fio::Status::Old);
    // Word 0 is the caller's switch and has to survive the resizing of ITEMP.
    const std::int32_t sw = t.ITEMP.empty() ? 0 : t.ITEMP[0];
    t.ITEMP.assign(n + 1, 0);
    t.ITEMP[0] = sw;
    t.TPROP.assign(20 * 201, 0.0f);
    for (auto* v : {&t.DTEM1, &t.DTEM2, &t.DTEM1P, &t.DTEM2P, &t.TEM1, &t.TEM1P}) v->assign(n, 0.0f);
    t.TDIR.assign(3 * n, 0.0f);
    t.THEPS.assign(6 * n, 0.0f), t.THEPSP.assign(6 * n, 0.0f);
    for (int k = 0; k < 7; ++k) fio::read_record(ELTEMP_UNIT);
    read_laws(t);
    t.TNEXT = 1.0E30f;
    if (!read_block(t.A, NUMEL, 1)) refuse(" THE FILE HOLDS NO TIME BLOCK");
    t.A.time = 0;  // the first block is at time 0
    // The laws are taken from the first block; those of later blocks are range-checked but not
    // applied.
    for (std::size_t i = 0; i < t.A.nel.size(); ++i) t.ITEMP[static_cast<std::size_t>(t.A.nel[i])] = t.A.law[i];
    // The first call's increments are therefore measured from the values at time 0.
    t.prev = t.A.v;
    if (!read_block(t.B, NUMEL, 2)) refuse(" THE FILE HOLDS ONLY ONE TIME BLOCK");
    check_next(t.A, t.B, 2, false);
    t.blocks = 2;
  }
  if (TIME >= t.TNEXT) {
    // Past the last block: the temperatures are held.
    std::fill(t.DTEM1.begin(), t.DTEM1.end(), 0.0f);
    // TEM1 and TDIR keep the last block's values.
    std::fill(t.DTEM2.begin(), t.DTEM2.end(), 0.0f);
    return;
  }
  // The file is read forwards, so a time before block A cannot be reached again; TIME must not
  // fall back behind it.
  while (!(TIME >= t.A.time && TIME <= t.B.time)) {
    std::swap(t.A, t.B);
    if (!read_block(t.B, NUMEL, t.blocks + 1)) {
      // The series ends at block A: its values are the last temperatures.
      t.TNEXT = t.A.time;
      // This call still carries the remaining change up to the last block. With 20 at time 0 and
      // 100 at time 10, calls at 8 and 12 give 84 and then 100, an increment of 16; later calls
      // give 0.
      set_current(t, t.A.v);
      return;
    }
    ++t.blocks;
    check_next(t.A, t.B, t.blocks, false);
  }
  std::vector<std::array<float, 5>> cur(t.A.v.size());
  // check_next has ensured B.time > A.time, so the divisor is positive.
  const float f = (TIME - t.A.time) / (t.B.time - t.A.time);
  for (std::size_t i = 0; i < cur.size(); ++i)
    for (std::size_t k = 0; k < 5; ++k) cur[i][k] = t.A.v[i][k] + (t.B.v[i][k] - t.A.v[i][k]) * f;
  set_current(t, cur);
}

void TEMPOLD(TEMPDATA& t, std::int32_t NUMEL) {
  // The size test makes this a no-op before the first TEMPINC has sized the arrays.
  for (std::size_t n = 0; n < static_cast<std::size_t>(std::max(NUMEL, 0)) && n < t.DTEM1.size(); ++n) {
    t.DTEM1P[n] = t.DTEM1[n], t.DTEM2P[n] = t.DTEM2[n], t.TEM1P[n] = t.TEM1[n];
    for (std::size_t k = 0; k < 6; ++k) t.THEPSP[6 * n + k] = t.THEPS[6 * n + k];
  }
}

// Repeated calls in a cycle with the same X and DT give the same result, since THEPS is
// overwritten, not summed. TDEPTH must be non-zero for law code 1, which divides by it.
void TEMPGET(TEMPDATA& t, TEMPCM& c, float X, float DT) {
  const std::size_t n = static_cast<std::size_t>(c.NELT - 1);
  for (std::size_t k = 0; k < 6; ++k) c.THEPSO[k] = t.THEPSP[6 * n + k];
  c.THEPSV.fill(0.0f);
  c.THSTR1 = c.THSTR2 = c.THGRD1 = c.THGRD2 = 0.0f;
  const std::int32_t L = t.ITEMP[n + 1];
  const auto m = static_cast<std::int32_t>(t.tprop(1, L));
  if (m == 0) return;
  c.TCUR1 = t.TEM1[n], c.TPRV1 = t.TEM1P[n];
  if (m == 1) {
    const float a = t.tprop(2, L);
    // The mean of the two increments gives the strain, their difference over the depth the
    // gradient. With a = 1e-5, increments 30 and 10 and depth 2, these are 2e-4 and 1e-4.
    c.THSTR1 = 0.5f * a * (t.DTEM1[n] + t.DTEM2[n]);
    c.THGRD1 = a * (t.DTEM1[n] - t.DTEM2[n]) / c.TDEPTH;
    c.THSTR2 = 0.5f * a * (t.DTEM1P[n] + t.DTEM2P[n]);
    c.THGRD2 = a * (t.DTEM1P[n] - t.DTEM2P[n]) / c.TDEPTH;
    c.THEPSV = {c.THSTR1, c.THSTR1, c.THSTR1, 0, 0, 0};
  } else if (m == 2 || m == 3) {
    const float T = t.TEM1[n], Tp = t.TEM1P[n], T0 = t.tprop(3, L), cv = t.tprop(4, L);
    const float d[3] = {t.TDIR[3 * n], t.TDIR[3 * n + 1], t.TDIR[3 * n + 2]};
    const float len = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    float tv = 0;
    // Codes 2 and 3 act while the element cools below T0, and need a direction of usable length.
    bool strain = !(len <= 1.0E-10f) && !(T >= T0) && !(Tp <= T);
    if (m == 2) {
      const float s = t.tprop(9, L), w = t.tprop(10, L);
      strain = strain && !(Tp <= T0 - w);
      // The strain s is spread evenly over the band from T0 - w to T0, and the step gets the part
      // it crosses. With T0 = 800, w = 100 and s = 0.05, cooling from 820 to 760 crosses 40 and
      // gives 0.02.
      if (strain) tv = s / w * std::max(0.0f, std::min(Tp, T0) - std::max(T, T0 - w));
    } else if (strain) {
      const float r = t.tprop(11, L), k = t.tprop(12, L), g = t.tprop(13, L), h = t.tprop(14, L);
      const float q = (T - T0) / k;
      // A rate times DT: q * q * exp(1 - q * q) peaks at 1 where T = T0 - k. Unlike code 2, the
      // length of the direction vector scales the result.
      tv = r * len / g * std::exp(1.0f - q * q) * std::exp(-X / h) * q * q * DT;
    }
    if (strain) {
      const float nv[3] = {d[0] / len, d[1] / len, d[2] / len};
      // The axis least aligned with nv keeps the cross product well away from zero.
      int ax = 0;
      for (int i = 1; i < 3; ++i)
        if (std::fabs(nv[i]) < std::fabs(nv[ax])) ax = i;
      const float e[3] = {ax == 0 ? 1.0f : 0.0f, ax == 1 ? 1.0f : 0.0f, ax == 2 ? 1.0f : 0.0f};
      float p[4], u[4];
      numerics::SCROSS(nv, e, p);
      numerics::SCROSS(p, nv, u);
      // cv is the share along nv, and each transverse direction gets half the rest: tv = 0.02 and
      // cv = 0.5 give 0.01 along and 0.005 across.
      const float a = 0.5f * (1.0f - cv);
      auto comp = [&](int i, int j) { return tv * (a * (p[i] * p[j] + u[i] * u[j]) + cv * nv[i] * nv[j]); };
      // The shear terms are doubled to engineering strains, in the order xy, yz, zx.
      c.THEPSV = {comp(0, 0), comp(1, 1), comp(2, 2), 2.0f * comp(0, 1), 2.0f * comp(1, 2), 2.0f * comp(2, 0)};
    }
  }
  // TEMPOLD copies this to THEPSP, which comes back as THEPSO in the next cycle.
  for (std::size_t k = 0; k < 6; ++k) t.THEPS[6 * n + k] = c.THEPSV[k];
}

}  // namespace solver::procedure
