/*
 * Turns the numeric unit codes of UNIT.DAT into fixed-width label text held in one block for the
 * whole program. READ_UNIT reads the title and five codes, looks each code up in its own table and
 * copies the plain and bracketed forms into the block. Stress and moment labels have no code of
 * their own: they come from a combined table indexed by force and length. Callers reach the result
 * through unitlb(), so READ_UNIT has to run before the labels hold anything but blanks.
 */
#include "preprocessor/common/unit_labels.h"

#include <array>

#include "preprocessor/common/units.h"
#include "runtime/fio/fio.h"

namespace prep {

namespace {

// Both forms are padded to the widths of their UnitLb fields, so copying them keeps the fixed
// width: " KN" fills 3 characters and "(KN) " fills 5.
struct Pair {
  const char* plain;
  const char* bracketed;
};
constexpr std::array<Pair, 7> FORCE = {{{"  N", "(N)  "},
                                        {" KN", "(KN) "},
                                        {" MN", "(MN) "},
                                        {" Kg", "(Kg) "},
                                        {"ton", "(ton)"},
                                        {" lb", "(lb) "},
                                        {"Kip", "(Kip)"}}};
constexpr std::array<Pair, 4> LENGTH = {{{"cm", "(cm)"}, {" m", "(m) "}, {"in", "(in)"}, {"ft", "(ft)"}}};
constexpr std::array<Pair, 4> TIME = {{{"  s", "(sec)"}, {"min", "(min)"}, {" hr", "(hr) "}, {"day", "(day)"}}};
constexpr std::array<Pair, 4> ENERGY = {
    {{"Joule", "(Joule)"}, {"  erg", "(erg)  "}, {"lb-in", "(lb-in)"}, {"  Btu", "(Btu)  "}}};
constexpr std::array<Pair, 4> TEMP = {{{"o C", "(o C)"}, {"o F", "(o F)"}, {"o R", "(o R)"}, {"  K", "(K)  "}}};

struct Derived {
  const char *ul_stress, *ul_moment, *ub_stress, *ub_moment;
};
// Row (length code - 1) * 7 + (force code - 1).
constexpr std::array<Derived, 28> DERIVED = {{
    {"  N/cm2", "  N-cm", "(N/cm2)  ", "(N-cm)  "},  {" KN/cm2", " KN-cm", "(KN/cm2) ", "(KN-cm) "},
    {" MN/cm2", " MN-cm", "(MN/cm2) ", "(MN-cm) "},  {" Kg/cm2", " Kg-cm", "(Kg/cm2) ", "(Kg-cm) "},
    {"ton/cm2", "ton-cm", "(ton/cm2)", "(ton-cm)"},  {" lb/cm2", " lb-cm", "(lb/cm2) ", "(lb-cm) "},
    {"Kip/cm2", "Kip-cm", "(Kip/cm2)", "(Kip-cm)"},  {"Pa     ", "  N-m ", "(Pa)     ", "(N-m)   "},
    {"KPa    ", " KN-m ", "(KPa)    ", "(KN-m)  "},  {"MPa    ", " MN-m ", "(MPa)    ", "(MN-m)  "},
    {" Kg/m2 ", " Kg-m ", "(Kg/m2)  ", "(Kg-m)  "},  {"ton/m2 ", "ton-m ", "(ton/m2) ", "(ton-m) "},
    {" lb/m2 ", " lb-m ", "(lb/m2)  ", "(lb-m)  "},  {"Kip/m2 ", "Kip-m ", "(Kip/m2) ", "(Kip-m) "},
    {"  N/in2", "  N-in", "(N/in2)  ", "(N-in)  "},  {" KN/in2", " KN-in", "(KN/in2) ", "(KN-in) "},
    {" MN/in2", " MN-in", "(MN/in2) ", "(MN-in) "},  {" Kg/in2", " Kg-in", "(Kg/in2) ", "(Kg-in) "},
    {"ton/in2", "ton-in", "(ton/in2)", "(ton-in)"},  {"psi    ", " lb-in", "(psi)    ", "(lb-in) "},
    {"Ksi    ", "Kip-in", "(Ksi)    ", "(Kip-in)"},  {"  N/ft2", "  N-ft", "(N/ft2)  ", "(N-ft)  "},
    {" KN/ft2", " KN-ft", "(KN/ft2) ", "(KN-ft) "},  {" MN/ft2", " MN-ft", "(MN/ft2) ", "(MN-ft) "},
    {" Kg/ft2", " Kg-ft", "(Kg/ft2) ", "(Kg-ft) "},  {"ton/ft2", "ton-ft", "(ton/ft2)", "(ton-ft)"},
    {"psf    ", " lb-ft", "(psf)    ", "(lb-ft) "},  {"Ksf    ", "Kip-ft", "(Ksf)    ", "(Kip-ft)"},
}};

// The table row a code selects: only a whole number in 1..n does.
template <std::size_t N>
const Pair* pick(const std::array<Pair, N>& table, float code) {
  // The exact comparison is sound because small whole numbers have exact float values; 1.5 or 8 in
  // a table of seven finds no row.
  for (std::size_t i = 0; i < N; ++i)
    if (code == static_cast<float>(i + 1)) return &table[i];
  return nullptr;
}
}  // namespace

UnitLb& unitlb() {
  // Built on the first call and shared by later ones, so labels set by one read are still there at
  // the next.
  static UnitLb block;
  return block;
}

void READ_UNIT() {
  UnitLb& u = unitlb();
  fio::open(U_UNIT, "C:\\GRUV\\KV\\KVDATA\\UNIT.DAT", fio::Status::Old);
  std::string skip(1, ' ');
  for (int i = 0; i < 4; ++i) fio::fread(U_UNIT, "(A1)", skip);
  fio::fread(U_UNIT, "(A80)", u.unit_title);
  for (int i = 0; i < 10; ++i) fio::fread(U_UNIT, "(A1)", skip);
  // Codes are read as floats so that a fraction reaches pick() unrounded and is refused there. The
  // starting zeros match no row either.
  float force = 0, length = 0, time = 0, energy = 0, temp = 0;
  fio::lread(U_UNIT, force, length, time, energy, temp);
  fio::close(U_UNIT);

  auto set = [](const Pair* p, std::string& plain, std::string& bracketed) {
    // Leaving both strings alone is what keeps the earlier label for a code out of range.
    if (p == nullptr) return;
    plain = p->plain;
    bracketed = p->bracketed;
  };
  const Pair* f = pick(FORCE, force);
  const Pair* l = pick(LENGTH, length);
  set(f, u.ul_force, u.ub_force);
  set(l, u.ul_length, u.ub_length);
  set(pick(TIME, time), u.ul_time, u.ub_time);
  set(pick(ENERGY, energy), u.ul_energy, u.ub_energy);
  set(pick(TEMP, temp), u.ul_temp, u.ub_temp);
  // Stress and moment need both codes; if either is out of range, these four labels keep their
  // earlier text.
  if (f != nullptr && l != nullptr) {
    // The pointer offsets are the codes less one. Force 6 and length 3 give 2 * 7 + 5 = 19, the
    // psi row. A new force unit changes the row length 7 and needs a row for each length.
    const Derived& d = DERIVED[static_cast<std::size_t>((l - LENGTH.data()) * 7 + (f - FORCE.data()))];
    u.ul_stress = d.ul_stress;
    u.ul_moment = d.ul_moment;
    u.ub_stress = d.ub_stress;
    u.ub_moment = d.ub_moment;
  }
}

}  // namespace prep
