// Fortran-style I/O runtime: units, FORMAT texts, list-directed records,
// unformatted sequential and direct-access files.
//
// Every program of the suite does its file and console I/O through this
// header. Files are addressed by unit number as in the card and record
// descriptions; names go through platform::map_path. Output matches the bytes
// gfortran writes for the same FORMAT and values.
//
// Errors are exceptions derived from fio::IoError. A caller that handles an
// END= or ERR= branch catches EndOfFile or DataError; anything uncaught ends
// the program through platform::run_program (message naming file, unit and
// record, status 1 in the program's status file, non-zero exit).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace fio {

// The console is its own unit ("*" in the record descriptions): lines written
// to it go to standard output, reads come from standard input. Units 5 and 6
// are ordinary units; they are not preconnected.
inline constexpr int CONSOLE = -1;

// ---------------------------------------------------------------- errors
class IoError : public std::runtime_error {
 public:
  IoError(const std::string& what, int unit, std::string file, long record)
      : std::runtime_error(what), unit_(unit), file_(std::move(file)), record_(record) {}
  int unit() const { return unit_; }
  const std::string& file() const { return file_; }  // name as the program gave it
  long record() const { return record_; }            // 1-based record number, 0 if none
 private:
  int unit_;
  std::string file_;
  long record_;
};
// END= condition: a read past the last record (or past endfile).
class EndOfFile : public IoError { using IoError::IoError; };
// ERR= condition on input: a value that cannot be read with its edit
// descriptor or as a list-directed item of the target type.
class DataError : public IoError { using IoError::IoError; };
// OPEN failures (missing OLD file, existing NEW file, bad name), operations
// on a unit that is not connected, and misuse such as a formatted write to an
// unformatted unit.
class FileError : public IoError { using IoError::IoError; };
// A FORMAT text that cannot be parsed, or an item whose type does not fit its
// edit descriptor. Always a programming error.
class FormatError : public IoError { using IoError::IoError; };

// ---------------------------------------------------------------- items
// A type-erased reference to one scalar or one contiguous array of the I/O
// list. Character items have a fixed length `len` per element, as CHARACTER*n.
enum class Type : std::uint8_t { Int1, Int2, Int4, Int8, Real4, Real8, Logical4, Char };

struct Item {
  Type type;
  const void* cptr = nullptr;  // for output
  void* ptr = nullptr;         // for input (null for output-only items)
  std::size_t count = 1;       // number of elements
  std::size_t len = 0;         // characters per element (Char only)
  std::string* str = nullptr;  // input into a std::string (Char only), see below
};

// Output items. Any arithmetic scalar, bool (written as a Fortran LOGICAL),
// strings, and arrays (std::span, std::vector, or fio::arr(p, n)).
// Character output of a std::string writes its whole size().
// Input items. References to arithmetic scalars, spans/vectors of them, and
// std::string&: a std::string target behaves as CHARACTER*(s.size()) when it
// is non-empty (it keeps that size; a short field is blank-padded as in
// Fortran); an empty std::string takes the whole field (Aw: w characters,
// A: the rest of the record, list-directed: the item).
template <class T>
struct Arr {
  T* p;
  std::size_t n;
};
template <class T>
Arr<T> arr(T* p, std::size_t n) { return {p, n}; }
template <class T>
Arr<const T> arr(const T* p, std::size_t n) { return {p, n}; }

// Fixed-length character buffer: CHARACTER*len, or an array of `count` of them.
struct Chars {
  char* p;
  std::size_t len;
  std::size_t count = 1;
};

namespace detail {
template <class T>
constexpr Type type_of() {
  using U = std::remove_cv_t<T>;
  if constexpr (std::is_same_v<U, bool>) return Type::Logical4;
  else if constexpr (std::is_integral_v<U> && sizeof(U) == 1) return Type::Int1;
  else if constexpr (std::is_integral_v<U> && sizeof(U) == 2) return Type::Int2;
  else if constexpr (std::is_integral_v<U> && sizeof(U) == 4) return Type::Int4;
  else if constexpr (std::is_integral_v<U> && sizeof(U) == 8) return Type::Int8;
  else if constexpr (std::is_same_v<U, float>) return Type::Real4;
  else if constexpr (std::is_same_v<U, double>) return Type::Real8;
  else static_assert(sizeof(U) == 0, "unsupported I/O item type");
}

template <class T>
Item out_item(const T& v) {
  using U = std::remove_cvref_t<T>;
  if constexpr (std::is_same_v<U, Item>) {
    return v;
  } else if constexpr (std::is_arithmetic_v<U>) {
    return Item{type_of<U>(), &v, nullptr, 1, 0, nullptr};
  } else if constexpr (std::is_same_v<U, std::string> || std::is_same_v<U, std::string_view>) {
    return Item{Type::Char, v.data(), nullptr, 1, v.size(), nullptr};
  } else if constexpr (std::is_same_v<U, const char*> || std::is_same_v<U, char*>) {
    return Item{Type::Char, v, nullptr, 1, std::char_traits<char>::length(v), nullptr};
  } else if constexpr (std::is_array_v<U> && std::is_same_v<std::remove_extent_t<U>, char>) {
    return Item{Type::Char, v, nullptr, 1, std::char_traits<char>::length(v), nullptr};
  } else if constexpr (std::is_same_v<U, Chars>) {
    return Item{Type::Char, v.p, nullptr, v.count, v.len, nullptr};
  } else if constexpr (requires { v.p; v.n; }) {  // Arr<T>
    using E = std::remove_cv_t<std::remove_pointer_t<decltype(v.p)>>;
    if constexpr (std::is_same_v<E, std::string>) {
      static_assert(sizeof(E) == 0, "write arrays of strings element by element");
    } else {
      return Item{type_of<E>(), v.p, nullptr, v.n, 0, nullptr};
    }
  } else if constexpr (requires { v.data(); v.size(); }) {  // span, vector
    using E = std::remove_cv_t<std::remove_pointer_t<decltype(v.data())>>;
    return Item{type_of<E>(), v.data(), nullptr, v.size(), 0, nullptr};
  } else {
    static_assert(sizeof(U) == 0, "unsupported output item");
  }
}

template <class T>
Item in_item(T& v) {
  using U = std::remove_cv_t<T>;
  if constexpr (std::is_same_v<U, Item>) {
    return v;
  } else if constexpr (std::is_arithmetic_v<U>) {
    return Item{type_of<U>(), &v, &v, 1, 0, nullptr};
  } else if constexpr (std::is_same_v<U, std::string>) {
    return Item{Type::Char, v.data(), v.data(), 1, v.size(), &v};
  } else if constexpr (std::is_same_v<U, Chars>) {
    return Item{Type::Char, v.p, v.p, v.count, v.len, nullptr};
  } else if constexpr (requires { v.p; v.n; }) {  // Arr<T>
    using E = std::remove_pointer_t<decltype(v.p)>;
    return Item{type_of<E>(), v.p, v.p, v.n, 0, nullptr};
  } else if constexpr (requires { v.data(); v.size(); }) {  // span, vector
    using E = std::remove_pointer_t<decltype(v.data())>;
    return Item{type_of<E>(), v.data(), v.data(), v.size(), 0, nullptr};
  } else {
    static_assert(sizeof(U) == 0, "unsupported input item");
  }
}
}  // namespace detail

// ---------------------------------------------------------------- units
enum class Status { Old, New, Unknown, Replace, Scratch };
enum class Form { Formatted, Unformatted };
enum class Access { Sequential, Direct };

// OPEN. `file` is the name as the program gives it (Windows form allowed:
// "..\\STRENGTH", "C:\\GRUV\\KV\\KVDATA\\MANUAL.DAT"); it is mapped by
// platform::map_path. A unit already connected is closed first. `recl` is the
// record length in bytes for direct access. Scratch files take no name.
// Throws FileError (missing OLD file, existing NEW file).
void open(int unit, std::string_view file, Status status = Status::Unknown,
          Form form = Form::Formatted, Access access = Access::Sequential, int recl = 0);
// CLOSE, keeping the file or deleting it. Closing a unit that is not
// connected does nothing. Scratch files are always deleted.
void close(int unit, bool delete_file = false);
void close_all();  // flush and close every unit (program end, stop, fatal path)
void flush(int unit);
void rewind(int unit);
void backspace(int unit, int n = 1);  // also on a unit being written
void endfile(int unit);                // truncate after the current record
bool exists(std::string_view file);    // INQUIRE(FILE=..., EXIST=...)
bool is_open(int unit);
std::string file_name(int unit);       // the mapped path of a connected unit
// Records before the current position of a connected unit (after a read:
// the number of the record just read); 0 for a unit not connected.
long record_number(int unit);

// ---------------------------------------------------------------- FORMAT
// Formatted sequential write of one or more records. `fmt` is the FORMAT text
// with its parentheses, exactly as in the record descriptions, e.g.
// "(' Card Group No: ',A11,' requires ',I5,' data entry',/)".
void fwrite_items(int unit, std::string_view fmt, std::span<const Item> items);
template <class... A>
void fwrite(int unit, std::string_view fmt, const A&... a) {
  const Item items[] = {detail::out_item(a)..., Item{Type::Int4}};
  fwrite_items(unit, fmt, std::span<const Item>(items, sizeof...(A)));
}

// Formatted sequential read. Short records are padded with blanks; a CR
// before the line end is dropped. Throws EndOfFile / DataError.
void fread_items(int unit, std::string_view fmt, std::span<const Item> items);
template <class... A>
void fread(int unit, std::string_view fmt, A&&... a) {
  const Item items[] = {detail::in_item(a)..., Item{Type::Int4}};
  fread_items(unit, fmt, std::span<const Item>(items, sizeof...(A)));
}

// List-directed write (WRITE(u,*)): gfortran's layout, one leading blank.
void lwrite_items(int unit, std::span<const Item> items);
template <class... A>
void lwrite(int unit, const A&... a) {
  const Item items[] = {detail::out_item(a)..., Item{Type::Int4}};
  lwrite_items(unit, std::span<const Item>(items, sizeof...(A)));
}

// List-directed read (READ(u,*)): starts at a new record, takes as many
// records as its items need, skips the rest of the last one. Zero items still
// consume one record. Supports r*c, r*, '/', empty items between commas.
void lread_items(int unit, std::span<const Item> items);
template <class... A>
void lread(int unit, A&&... a) {
  const Item items[] = {detail::in_item(a)..., Item{Type::Int4}};
  lread_items(unit, std::span<const Item>(items, sizeof...(A)));
}

// Internal write: the records a FORMAT produces, joined by '\n' (one record
// gives no '\n'). iwrite_fixed pads or cuts the first record to `len`
// characters, as a write into CHARACTER*len.
std::string iwrite_items(std::string_view fmt, std::span<const Item> items);
template <class... A>
std::string iwrite(std::string_view fmt, const A&... a) {
  const Item items[] = {detail::out_item(a)..., Item{Type::Int4}};
  return iwrite_items(fmt, std::span<const Item>(items, sizeof...(A)));
}
std::string iwrite_fixed_items(std::size_t len, std::string_view fmt, std::span<const Item> items);
template <class... A>
std::string iwrite_fixed(std::size_t len, std::string_view fmt, const A&... a) {
  const Item items[] = {detail::out_item(a)..., Item{Type::Int4}};
  return iwrite_fixed_items(len, fmt, std::span<const Item>(items, sizeof...(A)));
}
// A FORMAT text with each run-time width '^' (as in A^) replaced by `width`:
// fwrite(u, with_width("(' NEL = ',I5,2X,A^)", w), nel, text).
std::string with_width(std::string_view fmt, int width);
// List-directed internal write of one record (with its leading blank).
std::string liwrite_items(std::span<const Item> items);
template <class... A>
std::string liwrite(const A&... a) {
  const Item items[] = {detail::out_item(a)..., Item{Type::Int4}};
  return liwrite_items(std::span<const Item>(items, sizeof...(A)));
}

// Internal writes appended to `out`, each record ended by '\n' (a last
// record left open by '$' is ended too): the records of a FORMAT (returns
// how many) and one list-directed record. With write_records, records
// formatted on several threads are written to a unit in their order.
long iwrite_append_items(std::string& out, std::string_view fmt, std::span<const Item> items);
template <class... A>
long iwrite_append(std::string& out, std::string_view fmt, const A&... a) {
  const Item items[] = {detail::out_item(a)..., Item{Type::Int4}};
  return iwrite_append_items(out, fmt, std::span<const Item>(items, sizeof...(A)));
}
void liwrite_append_items(std::string& out, std::span<const Item> items);
template <class... A>
void liwrite_append(std::string& out, const A&... a) {
  const Item items[] = {detail::out_item(a)..., Item{Type::Int4}};
  liwrite_append_items(out, std::span<const Item>(items, sizeof...(A)));
}

// Internal reads from a string holding one record.
void iread_items(std::string_view record, std::string_view fmt, std::span<const Item> items);
template <class... A>
void iread(std::string_view record, std::string_view fmt, A&&... a) {
  const Item items[] = {detail::in_item(a)..., Item{Type::Int4}};
  iread_items(record, fmt, std::span<const Item>(items, sizeof...(A)));
}
void liread_items(std::string_view record, std::span<const Item> items);
template <class... A>
void liread(std::string_view record, A&&... a) {
  const Item items[] = {detail::in_item(a)..., Item{Type::Int4}};
  liread_items(record, std::span<const Item>(items, sizeof...(A)));
}

// Read one whole record as text (no editing); throws EndOfFile.
std::string read_record(int unit);
// Write one record of raw text (equivalent to "(A)").
void write_record(int unit, std::string_view text);
// Write `records` whole records held as text, each ended by '\n' (as the
// internal appends give them).
void write_records(int unit, std::string_view text, long records);

// ---------------------------------------------------------------- unformatted
// Sequential unformatted: one record per call, with gfortran's 4-byte length
// markers; bit patterns are kept. A read takes the items from the start of
// the record and skips the rest; reading more than the record holds is a
// DataError.
void uwrite_items(int unit, std::span<const Item> items);
template <class... A>
void uwrite(int unit, const A&... a) {
  const Item items[] = {detail::out_item(a)..., Item{Type::Int4}};
  uwrite_items(unit, std::span<const Item>(items, sizeof...(A)));
}
void uread_items(int unit, std::span<const Item> items);
template <class... A>
void uread(int unit, A&&... a) {
  const Item items[] = {detail::in_item(a)..., Item{Type::Int4}};
  uread_items(unit, std::span<const Item>(items, sizeof...(A)));
}

// Direct access: record `rec` (1-based) of `recl` bytes. A write shorter than
// the record is padded with zero bytes; reading a record past the end of the
// file, or more bytes than recl, is a DataError.
void dwrite_items(int unit, long rec, std::span<const Item> items);
template <class... A>
void dwrite(int unit, long rec, const A&... a) {
  const Item items[] = {detail::out_item(a)..., Item{Type::Int4}};
  dwrite_items(unit, rec, std::span<const Item>(items, sizeof...(A)));
}
void dread_items(int unit, long rec, std::span<const Item> items);
template <class... A>
void dread(int unit, long rec, A&&... a) {
  const Item items[] = {detail::in_item(a)..., Item{Type::Int4}};
  dread_items(unit, rec, std::span<const Item>(items, sizeof...(A)));
}

// Direct access by whole records: the records rec, rec + 1, ... that `data`
// fills (a whole number of records), through the unit's buffers as single
// records go (a run longer than them in one transfer). Reading a record past
// the end of the file is a DataError.
void dread_records(int unit, long rec, std::span<std::byte> data);
void dwrite_records(int unit, long rec, std::span<const std::byte> data);

// ---------------------------------------------------------------- console
// Standard output of the console unit can be redirected for tests.
void set_console_streams(std::FILE* out, std::FILE* in);

}  // namespace fio
