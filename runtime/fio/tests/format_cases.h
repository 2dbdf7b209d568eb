// FORMAT texts with values and the bytes gfortran writes for them (records
// joined by '\n'). Shared by the table test and the differential test.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/fio/fio.h"

namespace fio_test {

// Carries the cases shared by the table test and the differential test: one value of one of six
// kinds, a FORMAT text with its values, and the bytes expected for them. A Val is built by a short
// helper that sets the kind and the one field belonging to it, so the other fields keep their
// defaults. The kind then decides which field is read back.
struct Val {
  enum Kind { I4, I8, R4, R8, L, S } kind = I4;
  std::int32_t i4 = 0;
  std::int64_t i8 = 0;
  float r4 = 0;
  double r8 = 0;
  bool l = false;
  std::string s;
};
inline Val i(std::int32_t v) { Val x; x.kind = Val::I4; x.i4 = v; return x; }
inline Val i8(std::int64_t v) { Val x; x.kind = Val::I8; x.i8 = v; return x; }
inline Val r(float v) { Val x; x.kind = Val::R4; x.r4 = v; return x; }
inline Val d(double v) { Val x; x.kind = Val::R8; x.r8 = v; return x; }
inline Val l(bool v) { Val x; x.kind = Val::L; x.l = v; return x; }
inline Val s(std::string v) { Val x; x.kind = Val::S; x.s = std::move(v); return x; }

inline std::vector<fio::Item> items_of(const std::vector<Val>& vals) {
  std::vector<fio::Item> out;
  for (const Val& v : vals) {
    // The overload or type seen by out_item comes from the field passed, so a kind paired with the
    // wrong field would be formatted as another Fortran type.
    switch (v.kind) {
      case Val::I4: out.push_back(fio::detail::out_item(v.i4)); break;
      case Val::I8: out.push_back(fio::detail::out_item(v.i8)); break;
      case Val::R4: out.push_back(fio::detail::out_item(v.r4)); break;
      case Val::R8: out.push_back(fio::detail::out_item(v.r8)); break;
      case Val::L: out.push_back(fio::detail::out_item(v.l)); break;
      case Val::S: out.push_back(fio::detail::out_item(v.s)); break;
    }
  }
  return out;
}

struct Case {
  const char* fmt;
  std::vector<Val> vals;
  const char* expect;
};

std::vector<Case> format_cases();
std::vector<Case> list_cases();  // fmt unused

}  // namespace fio_test
