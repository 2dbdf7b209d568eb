#include "solver/px/procedure/temperature.h"

#include <algorithm>
#include <string>

#include "runtime/fio/fio.h"
#include "solver/px/runctl/end_of_run.h"

namespace solver::px {

namespace {

constexpr const char* ELTEMP = "..\\ELTEMP.DAT";

// The line read last, then what is wrong with it.
[[noreturn]] void refuse(const std::string& text) {
  fatal(" ..\\ELTEMP.DAT, LINE " + std::to_string(fio::record_number(ELTEMP_UNIT)) + ":\n" + text);
}

template <class... A>
void read(A&... a) {
  try {
    fio::lread(ELTEMP_UNIT, a...);
  } catch (const fio::IoError& e) {
    fatal(std::string(" THE TEMPERATURE FILE ..\\ELTEMP.DAT CANNOT BE READ:\n ") + e.what());
  }
}

void skip_line() {
  try {
    fio::read_record(ELTEMP_UNIT);
  } catch (const fio::IoError& e) {
    fatal(std::string(" THE TEMPERATURE FILE ..\\ELTEMP.DAT CANNOT BE READ:\n ") + e.what());
  }
}

void read_coefficients(PXTEMP& t) {
  for (;;) {
    std::int32_t k = 0;
    float alpha = 0;
    read(k, alpha);
    if (k == -1) return;
    if (k < 1 || k > 1000)
      refuse(fio::iwrite("(' COEFFICIENT NUMBER ',I11,' IS OUTSIDE 1 TO 1000')", k));
    t.ALPHA[static_cast<std::size_t>(k)] = alpha;
  }
}

// The next block into b; false at the end marker (time -1.0).
bool read_block(PXTEMP& t, TempBlock& b, std::int32_t NUMEL) {
  skip_line();
  float time = 0;
  read(time);
  if (time == -1.0f) return false;
  skip_line();
  const std::int32_t index = ++t.blocks;
  b.time = time;
  b.nel.clear(), b.im.clear(), b.t.clear();
  for (;;) {
    std::int32_t nel = 0, im = 0;
    float ta = 0, tb = 0;
    read(nel, im, ta, tb);
    if (nel == -1) break;
    if (nel < 1 || nel > NUMEL)
      refuse(fio::iwrite("(' ELEMENT ',I11,' OF BLOCK ',I5,' IS OUTSIDE 1 TO ',I8)", nel, index,
                         NUMEL));
    if (index == 1 && (im < 0 || im > 1000))
      refuse(fio::iwrite("(' IM = ',I11,' OF ELEMENT ',I8,' IS OUTSIDE 0 TO 1000')", im, nel));
    b.nel.push_back(nel), b.im.push_back(im), b.t.push_back({ta, tb});
  }
  return true;
}

// A later block: its time rises and it lists the elements of the one before
// (so of the first).
void check_block(const TempBlock& before, const TempBlock& b, std::int32_t index) {
  if (!(b.time > before.time)) refuse(fio::iwrite("(' THE TIME OF TEMPERATURE BLOCK ',I5,' DOES NOT RISE')", index));
  std::vector<std::int32_t> x = before.nel, y = b.nel;
  std::sort(x.begin(), x.end());
  std::sort(y.begin(), y.end());
  if (x != y) refuse(fio::iwrite("(' TEMPERATURE BLOCK ',I5,' LISTS OTHER ELEMENTS THAN THE FIRST')", index));
}

// DTA, DTB hold the current temperatures of the block's elements: they
// become the increments since the previous call, and the current
// temperatures the previous ones of the next call.
void increments(PXTEMP& t, const TempBlock& b) {
  for (const std::int32_t nel : b.nel) {
    const auto e = static_cast<std::size_t>(nel);
    const float ta = t.DTA[e], tb = t.DTB[e];
    t.DTA[e] = ta - t.TAP[e];
    t.DTB[e] = tb - t.TBP[e];
    t.TAP[e] = ta;
    t.TBP[e] = tb;
  }
}

// DTA, DTB = the temperatures of block b.
void temperatures_of(PXTEMP& t, const TempBlock& b) {
  for (std::size_t i = 0; i < b.nel.size(); ++i) {
    const auto e = static_cast<std::size_t>(b.nel[i]);
    t.DTA[e] = b.t[i][0];
    t.DTB[e] = b.t[i][1];
  }
}

}  // namespace

// The 3D solver's TEMPINC streams another file (thermal laws, five values
// per element line); this one two face temperatures per element.
void TEMPINC(PXTEMP& t, float T, float T1ST, std::int32_t NUMEL) {
  if (!t.started || T == T1ST) {
    const auto n = static_cast<std::size_t>(std::max(NUMEL, 0)) + 1;
    t = PXTEMP{};
    t.started = true;
    if (!fio::exists(ELTEMP)) fatal(" THE TEMPERATURE FILE ..\\ELTEMP.DAT IS MISSING");
    if (fio::is_open(ELTEMP_UNIT)) fio::close(ELTEMP_UNIT);
    fio::open(ELTEMP_UNIT, ELTEMP, fio::Status::Old);
    t.ITEMAT.assign(n, 0);
    for (auto* v : {&t.DTA, &t.DTB, &t.DTAO, &t.DTBO, &t.TAP, &t.TBP}) v->assign(n, 0.0f);
    skip_line();
    skip_line();
    read_coefficients(t);
    if (!read_block(t, t.start, NUMEL)) refuse(" THE FILE HOLDS NO TEMPERATURE BLOCK");
    t.start.time = 0.0f;  // the first block is at time 0, whatever it says
    for (std::size_t i = 0; i < t.start.nel.size(); ++i) {
      const auto e = static_cast<std::size_t>(t.start.nel[i]);
      t.ITEMAT[e] = t.start.im[i];
      t.TAP[e] = t.start.t[i][0];
      t.TBP[e] = t.start.t[i][1];
    }
    if (!read_block(t, t.end, NUMEL)) refuse(" THE FILE HOLDS ONLY ONE TEMPERATURE BLOCK");
    check_block(t.start, t.end, 2);
  }
  if (T >= t.TEND) {
    // Past the last block the temperatures are held.
    std::fill(t.DTA.begin(), t.DTA.end(), 0.0f);
    std::fill(t.DTB.begin(), t.DTB.end(), 0.0f);
    return;
  }
  while (!(T >= t.start.time && T <= t.end.time)) {
    std::swap(t.start, t.end);
    TempBlock next;
    if (!read_block(t, next, NUMEL)) {
      // The end marker: the series ends at the start block, whose
      // temperatures hold from now on.
      t.TEND = t.start.time;
      temperatures_of(t, t.start);
      increments(t, t.start);
      return;
    }
    check_block(t.start, next, t.blocks);
    t.end = std::move(next);
  }
  // The start temperatures, interpolated to T toward the end block.
  temperatures_of(t, t.start);
  const float T0 = t.start.time, T1 = t.end.time;
  for (std::size_t i = 0; i < t.end.nel.size(); ++i) {
    const auto e = static_cast<std::size_t>(t.end.nel[i]);
    t.DTA[e] = t.DTA[e] + (T - T0) * (t.end.t[i][0] - t.DTA[e]) / (T1 - T0);
    t.DTB[e] = t.DTB[e] + (T - T0) * (t.end.t[i][1] - t.DTB[e]) / (T1 - T0);
  }
  increments(t, t.end);
}

void TEMPOLD(PXTEMP& t, std::int32_t NUMEL) {
  for (std::size_t i = 1; i <= static_cast<std::size_t>(std::max(NUMEL, 0)) && i < t.DTA.size(); ++i) {
    t.DTAO[i] = t.DTA[i];
    t.DTBO[i] = t.DTB[i];
  }
}

TemperatureTerms TEMPGET(const PXTEMP& t, std::int32_t nel, float ht) {
  const auto e = static_cast<std::size_t>(nel);
  const float a = t.ALPHA[static_cast<std::size_t>(t.ITEMAT[e])];
  TemperatureTerms r;
  r.DTH = (t.DTA[e] + t.DTB[e]) * a * 0.5f;
  r.DKAP = (t.DTA[e] - t.DTB[e]) * a / ht;
  r.DTHO = (t.DTAO[e] + t.DTBO[e]) * a * 0.5f;
  r.DKAPO = (t.DTAO[e] - t.DTBO[e]) * a / ht;
  return r;
}

void TEMPGET(PXTEMP& t) {
  const TemperatureTerms r = TEMPGET(static_cast<const PXTEMP&>(t), t.NELT, t.HT);
  t.DTH = r.DTH, t.DKAP = r.DKAP, t.DTHO = r.DTHO, t.DKAPO = r.DKAPO;
}

}  // namespace solver::px
