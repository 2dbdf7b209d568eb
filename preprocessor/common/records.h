// Time-step table, element index reader and small record utilities.
#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace prep {

inline constexpr int MAX_TIME_ENTRIES = 100;
inline constexpr int MAX_TIME_LIST = 10000;

// Time-step table of card group 3.1.2 (the driver's arrays). entry[i] is
// entry i+1: value 1, the definition type ITYPE as a real, and the type's two
// parameters; list holds the step values of all type-2 entries in order.
struct TimeStepTable {
  std::array<std::array<float, 4>, MAX_TIME_ENTRIES> entry{};
  std::array<float, MAX_TIME_LIST> list{};
};

// Read the carried value and `nentry` entries from unit 5. An unknown ITYPE,
// more than 100 entries or more than 10,000 list values is an input error
// (stop 100). ltotal = number of list values read.
void RNDT(int nentry, int& carried, TimeStepTable& table, int& ltotal);
// Write the carried value, the entries and the list to unit 6.
void WNDT(int nentry, int carried, const TimeStepTable& table, int ltotal);

// Fill the element node table from INDEX.DAT (unit 9) and, with the mid-side
// node switch, TAPE91.TMP (unit 91). elnode holds NWIDTH places per element,
// column-major: places of element e (1-based) at elnode[(e-1)*nwidth ...].
// With the parent-element switch a truss column is rebuilt from the first
// NPE places of its parent elements. Element numbers outside 1..NUMEL are an
// input error (stop 100).
void RDINDX(int numel, std::span<std::int32_t> elnode, int npe, int ncont, int nbeam, int nwidth);

// One generated element range of a plot request (first, tag, increment,
// count) as element lines of ..\Plot2d.dat on unit 7.
void WRNEL(const std::array<int, 4>& range);

// Beam point code to number of points and point rule.
void BPOINT(int& code, int& points, int& rule);

// target[0..n-1] = source[0..n-1]; n <= 0 does nothing.
void DTCOPY(const std::int32_t* source, std::int32_t* target, int n);

}  // namespace prep
