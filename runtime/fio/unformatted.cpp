// Unformatted sequential records (gfortran's 4-byte length markers) and
// direct-access records of a fixed length.
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "runtime/fio/items.h"
#include "runtime/fio/unit.h"

namespace fio {
namespace detail {
namespace {

// put_items and get_items advance by these same amounts, so element_bytes must give 4 for
// Type::Logical4, or buffers sized from this sum would not match the copy.
std::size_t total_bytes(std::span<const Item> items) {
  std::size_t n = 0;
  for (const Item& it : items) n += element_bytes(it) * elements(it);
  return n;
}

// Appends the external bytes of the items (bit patterns kept; a logical is a
// 4-byte 0 or 1).
void put_items(char* dst, std::span<const Item> items) {
  for (const Item& it : items) {
    const std::size_t n = elements(it);
    if (it.type == Type::Logical4) {
      for (std::size_t i = 0; i < n; ++i) {
        const std::int32_t v = get_logical(it, i) ? 1 : 0;
        std::memcpy(dst, &v, 4);
        dst += 4;
      }
    } else {
      const std::size_t b = element_bytes(it) * n;
      // Zero bytes are skipped because memcpy requires valid pointers even for length 0, which an
      // empty item need not have.
      if (b) std::memcpy(dst, it.str ? it.str->data() : static_cast<const char*>(it.cptr), b);
      dst += b;
    }
  }
}

// Reverse of put_items; src must hold total_bytes(items) bytes. Strings are overwritten in place
// and keep their length.
void get_items(const char* src, std::span<const Item> items) {
  for (const Item& it : items) {
    const std::size_t n = elements(it);
    if (it.type == Type::Logical4) {
      for (std::size_t i = 0; i < n; ++i) {
        std::int32_t v;
        std::memcpy(&v, src, 4);
        set_logical(it, i, v != 0);
        src += 4;
      }
    } else {
      const std::size_t b = element_bytes(it) * n;
      if (b) std::memcpy(it.str ? it.str->data() : static_cast<char*>(it.ptr), src, b);
      src += b;
    }
  }
}

Unit& unformatted_unit(int unit, const char* doing, Access access) {
  Unit& u = get_unit(unit, doing);
  if (u.form != Form::Unformatted) u.fail_file("unformatted transfer on a formatted file");
  if (u.access != access)
    u.fail_file(access == Access::Direct ? "direct-access transfer on a sequential file"
                                         : "sequential transfer on a direct-access file");
  return u;
}

}  // namespace
}  // namespace detail

using detail::Unit;

void uwrite_items(int unit, std::span<const Item> items) {
  Unit& u = detail::unformatted_unit(unit, "write to", Access::Sequential);
  const std::size_t n = detail::total_bytes(items);
  // Checked before begin_write, which may cut the file off at the current position: a refused
  // record leaves the file as it was.
  if (n > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
    u.fail_file("unformatted record too long");
  const std::int32_t marker = static_cast<std::int32_t>(n);
  std::string& out = u.begin_write();
  const std::size_t at = out.size();
  // Eight bytes cover both markers. With `at` = 20 and a 12-byte payload, the markers go to 20 and
  // 36, the data to 24, and the buffer ends up 40 bytes long.
  out.resize(at + n + 8);
  std::memcpy(out.data() + at, &marker, 4);
  detail::put_items(out.data() + at + 4, items);
  std::memcpy(out.data() + at + 4 + n, &marker, 4);
  // Counted before end_write, so that a failing flush names this record.
  ++u.record;
  u.end_write();
}

void uread_items(int unit, std::span<const Item> items) {
  Unit& u = detail::unformatted_unit(unit, "read from", Access::Sequential);
  std::int32_t marker = 0;
  if (!u.read_bytes(&marker, 4)) u.fail_end("reading");
  // fail_end reports record + 1 and fail_data reports record, so with the increment here both name
  // the record being read.
  ++u.record;
  if (marker < 0) u.fail_data("bad record length marker");
  const std::size_t len = static_cast<std::size_t>(marker);
  const std::size_t need = detail::total_bytes(items);
  // Asking for less than the record holds is allowed: 8 bytes of items from a 20-byte record skip
  // the other 12, and an empty list skips the whole record.
  if (need > len)
    u.fail_data("the items need " + std::to_string(need) + " bytes, the record holds " + std::to_string(len));
  std::vector<char>& data = u.scratch_bytes(need);
  if (!u.read_bytes(data.data(), need)) u.fail_data("record cut short by the end of the file");
  u.skip_bytes(len - need);
  std::int32_t tail = 0;
  // Checked before get_items, so a damaged record leaves the items unchanged. skip_bytes stops
  // quietly at the end of the file; a record cut short there fails here.
  if (!u.read_bytes(&tail, 4) || tail != marker) u.fail_data("record length markers do not match");
  detail::get_items(data.data(), items);
}

namespace detail {
namespace {
// The unit of a direct-access transfer of `n` bytes to or from record `rec`
// (`whole`: of whole records from it).
Unit& direct_unit(int unit, long rec, std::size_t n, bool writing, bool whole = false) {
  Unit& u = unformatted_unit(unit, writing ? "write to" : "read from", Access::Direct);
  // Set before the checks so that their messages carry the requested number. open() refuses recl
  // <= 0 for direct access, so the remainder below has a valid divisor.
  u.record = rec;
  std::string why;
  if (rec < 1) why = "record number " + std::to_string(rec) + " is not positive";
  else if (whole && n % static_cast<std::size_t>(u.recl) != 0)
    why = std::to_string(n) + " bytes are not whole records of " + std::to_string(u.recl);
  else if (!whole && n > static_cast<std::size_t>(u.recl))
    why = "the items need " + std::to_string(n) + " bytes, a record holds " + std::to_string(u.recl);
  if (!why.empty()) {
    // Both calls throw: a bad request gives FileError when writing and DataError when reading.
    if (writing) u.fail_file(why);
    u.fail_data(why);
  }
  return u;
}
}  // namespace
}  // namespace detail

void dwrite_items(int unit, long rec, std::span<const Item> items) {
  const std::size_t n = detail::total_bytes(items);
  Unit& u = detail::direct_unit(unit, rec, n, true);
  const auto recl = static_cast<std::size_t>(u.recl);
  // Record 3 of length 80 starts at byte 160. The cast makes the product 64-bit.
  char* slot = u.direct_slot(static_cast<std::int64_t>(rec - 1) * u.recl, recl);
  detail::put_items(slot, items);
  // The slot may hold an earlier pending version of this record, so the tail is cleared.
  // direct_unit has checked n <= recl, which keeps the length from wrapping.
  std::memset(slot + n, 0, recl - n);
}

void dread_items(int unit, long rec, std::span<const Item> items) {
  const std::size_t n = detail::total_bytes(items);
  Unit& u = detail::direct_unit(unit, rec, n, false);
  std::vector<char>& data = u.scratch_bytes(n);
  // Requests the n bytes needed rather than recl, so a short last record still serves items that
  // fit into it.
  if (u.direct_read(static_cast<std::int64_t>(rec - 1) * u.recl, data.data(), n) != n)
    u.fail_data("record past the end of the file");
  detail::get_items(data.data(), items);
}

// Reads straight into the caller's memory; if the file ends early, `data` is already partly filled
// when the error is thrown.
void dread_records(int unit, long rec, std::span<std::byte> data) {
  Unit& u = detail::direct_unit(unit, rec, data.size(), false, true);
  if (u.direct_read(static_cast<std::int64_t>(rec - 1) * u.recl, data.data(), data.size()) != data.size())
    u.fail_data("record past the end of the file");
}

void dwrite_records(int unit, long rec, std::span<const std::byte> data) {
  Unit& u = detail::direct_unit(unit, rec, data.size(), true, true);
  u.direct_write(static_cast<std::int64_t>(rec - 1) * u.recl, data.data(), data.size());
}

}  // namespace fio
