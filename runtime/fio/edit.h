// Editing of single values: the output forms of I, F, E, ES, EN, D, G, L and
// the conversions of input fields. Output appends to a std::string.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "runtime/fio/format.h"

namespace fio::detail {

struct EditMode {
  int scale = 0;            // kP
  bool plus = false;        // SP
  bool blank_zero = false;  // BZ (input)
};

// Output fields. Each appends exactly the field (w characters for a fixed
// width; the minimal form for I0, F0.d, A without width).
void edit_int(std::string& out, std::int64_t v, const Edit& ed, const EditMode& m);
void edit_real(std::string& out, double v, const Edit& ed, const EditMode& m);
void edit_logical(std::string& out, bool v, const Edit& ed);
void edit_chars(std::string& out, std::string_view s, const Edit& ed);

// The usual fields written straight into their ed.w columns at f (Iw, and
// Gw of an integer; Ew.d, Dw.d, ESw.d and Fw.d of the common magnitudes;
// Aw):
// false where the field needs the general form above.
bool edit_int_fast(char* f, std::int64_t v, const Edit& ed, const EditMode& m);
bool edit_real_fast(char* f, double v, const Edit& ed, const EditMode& m);
bool edit_chars_fast(char* f, std::string_view s, const Edit& ed);

// For tests: false makes the output edits take their general paths only,
// the reference the fast paths of the usual fields are compared with.
void set_fast_edits_for_tests(bool on);

// List-directed output forms (gfortran's layout without the separator).
void list_int(std::string& out, std::int64_t v, int kind_bytes);
void list_real(std::string& out, double v, bool single);

// Input conversions of one field. Return nullopt when the text is not a
// value of the kind. Blanks are ignored unless blank_zero.
std::optional<std::int64_t> read_int(std::string_view field, bool blank_zero);
// Real field under Fw.d/Ew.d/...: without a decimal point the last d digits
// are the fraction; without an exponent the scale factor applies.
std::optional<double> read_real(std::string_view field, int d, int scale, bool blank_zero, bool single);
std::optional<bool> read_logical(std::string_view field);

// A list-directed numeric token (no blanks inside).
std::optional<std::int64_t> parse_int_token(std::string_view tok);
std::optional<double> parse_real_token(std::string_view tok, bool single);

}  // namespace fio::detail
