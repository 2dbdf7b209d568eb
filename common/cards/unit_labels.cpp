/*
 * Turns five numeric unit codes into fixed-width label texts. The codes are read from the data
 * file into floats, checked by exact comparison and used as indexes into the tables below. Stress,
 * moment, velocity and acceleration each depend on two codes and are set only when both are valid.
 */
#include "common/cards/unit_labels.h"

#include "runtime/fio/fio.h"

namespace cards {

namespace {

// 1..n when code is exactly that whole number, else 0.
int code_of(float code, int n) {
  // The result counts from 1, so 0 is free to mean no match: with n = 4, both 2.5 and 5 give 0.
  // Callers test for 0 before they subtract 1 for the table index.
  for (int k = 1; k <= n; ++k)
    if (code == static_cast<float>(k)) return k;
  return 0;
}

constexpr const char* kForce[7] = {"(N)  ", "(KN) ", "(MN) ", "(Kg) ", "(ton)", "(lb) ", "(Kip)"};
constexpr const char* kLength[4] = {"cm  ", " m  ", "in  ", "ft  "};
constexpr const char* kTime[4] = {"(sec)", "(min)", "(hr) ", "(day)"};
constexpr const char* kEnergy[4] = {"(Joule)", "(erg)  ", "(lb-in)", "(Btu)  "};
constexpr const char* kTemp[4] = {"(o C)", "(o F)", "(o R)", "(K)  "};

// [length][force]
constexpr const char* kStress[4][7] = {
    {"(N/cm2)  ", "(KN/cm2) ", "(MN/cm2) ", "(Kg/cm2) ", "(ton/cm2)", "(lb/cm2) ", "(Kip/cm2)"},
    {"(Pa)     ", "(KPa)    ", "(MPa)    ", "(Kg/m2)  ", "(ton/m2) ", "(lb/m2)  ", "(Kip/m2) "},
    {"(N/in2)  ", "(KN/in2) ", "(MN/in2) ", "(Kg/in2) ", "(ton/in2)", "(psi)    ", "(Ksi)    "},
    {"(N/ft2)  ", "(KN/ft2) ", "(MN/ft2) ", "(Kg/ft2) ", "(ton/ft2)", "(psf)    ", "(Ksf)    "}};
constexpr const char* kMoment[4][7] = {
    {"(N-cm)  ", "(KN-cm) ", "(MN-cm) ", "(Kg-cm) ", "(ton-cm)", "(lb-cm) ", "(Kip-cm)"},
    {"(N-m)   ", "(KN-m)  ", "(MN-m)  ", "(Kg-m)  ", "(ton-m) ", "(lb-m)  ", "(Kip-m) "},
    {"(N-in)  ", "(KN-in) ", "(MN-in) ", "(Kg-in) ", "(ton-in)", "(lb-in) ", "(Kip-in)"},
    {"(N-ft)  ", "(KN-ft) ", "(MN-ft) ", "(Kg-ft) ", "(ton-ft)", "(lb-ft) ", "(Kip-ft)"}};

// Velocity and acceleration: the length name and the time name in brackets.
constexpr const char* kLenName[4] = {"cm", "m", "in", "ft"};
// Bare names without padding, because the blanks in kLength and the brackets in kTime would end up
// inside the combined label.
constexpr const char* kTimeName[4] = {"sec", "min", "hr", "day"};

std::string padded(std::string text, std::size_t width) {
  text.resize(width, ' ');
  return text;
}

}  // namespace

void READ_UNIT(UnitLabels& u, int unit) {
  fio::open(unit, "C:\\GRUV\\KV\\KVDATA\\UNIT.DAT", fio::Status::Old);
  std::string skip(1, ' ');
  // A read of one column still uses up the whole record, so each turn passes over one line.
  for (int i = 0; i < 4; ++i) fio::fread(unit, "(A1)", skip);
  std::string title(80, ' ');
  fio::fread(unit, "(A80)", title);
  for (int i = 0; i < 10; ++i) fio::fread(unit, "(A1)", skip);
  float code[5] = {};
  fio::lread(unit, fio::arr(code, 5));
  fio::close(unit);

  u.unit_title = title;
  const int force = code_of(code[0], 7), length = code_of(code[1], 4), time = code_of(code[2], 4),
            energy = code_of(code[3], 4), temp = code_of(code[4], 4);
  if (force) u.ub_force = kForce[force - 1];
  if (length) u.ul_length = kLength[length - 1];
  if (time) u.ub_time = kTime[time - 1];
  if (energy) u.ub_energy = kEnergy[energy - 1];
  if (temp) u.ub_temp = kTemp[temp - 1];
  // Length code 2 and time code 1 give "(m/sec)  " and "(m/sec2) ", both filled up to 9 columns.
  if (length && time) {
    const std::string name = std::string(kLenName[length - 1]) + "/" + kTimeName[time - 1];
    u.ub_veloc = padded("(" + name + ")", 9);
    u.ub_accel = padded("(" + name + "2)", 9);
  }
  // Length code 2 with force code 2 picks "(KPa)    " and "(KN-m)  ".
  if (length && force) {
    u.ub_stress = kStress[length - 1][force - 1];
    u.ub_moment = kMoment[length - 1][force - 1];
  }
}

}  // namespace cards
