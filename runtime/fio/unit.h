// Connections: one Unit per connected unit number, holding the file, its
// buffer and the record position. Formatted, unformatted and direct
// transfers all go through this layer.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/fio/fio.h"

namespace fio::detail {

class Unit {
 public:
  int number = 0;
  std::string name;  // as the program gave it
  std::string path;  // host path
  Form form = Form::Formatted;
  Access access = Access::Sequential;
  int recl = 0;
  bool scratch = false;
  bool console = false;

  long record = 0;  // records before the current position

  ~Unit();

  // Formatted sequential input: the next record without its line end (and
  // without a CR before it). The view stays valid until the next operation
  // on the unit. Returns false at end of file.
  bool next_record(std::string_view& rec);
  // Formatted sequential output: the buffer records are appended to; call
  // end_write() after appending whole records.
  std::string& begin_write();
  void end_write();
  bool record_open = false;  // last record written without its line end

  // Raw bytes for unformatted sequential records.
  bool read_bytes(void* dst, std::size_t n);  // false at end of file
  void skip_bytes(std::size_t n);

  // Direct access through the unit's buffers: record writes at adjacent
  // offsets gather in the pending output, and reads of records in a row
  // are served from a read-ahead that grows while they stay in a row.
  // direct_slot returns the n bytes at `offset` to fill, part of the
  // pending output; direct_read returns the bytes read (fewer past the
  // end of the file). Either unit of a shared file reads what the other
  // wrote: each transfer first writes the other units' pending output.
  char* direct_slot(std::int64_t offset, std::size_t n);
  std::size_t direct_read(std::int64_t offset, void* dst, std::size_t n);
  // n bytes of whole records at `offset`: gathered in the pending output
  // when they fit, else written at once after the pending output (the
  // unit's read-ahead dropped).
  void direct_write(std::int64_t offset, const void* src, std::size_t n);

  void pwrite_at(std::int64_t offset, const void* src, std::size_t n);

  void flush();
  void rewind();
  void backspace(int n);
  void endfile();
  void close_file(bool delete_file);

  int fd = -1;
  std::FILE* out = nullptr;  // console
  std::FILE* in = nullptr;   // console

  // The file's identity; `shared` when another unit has the same file
  // connected, so that each sees what the other wrote.
  dev_t dev = 0;
  ino_t ino = 0;
  bool shared = false;

  [[noreturn]] void fail_end(const char* doing);
  [[noreturn]] void fail_data(const std::string& why);
  [[noreturn]] void fail_file(const std::string& why);
  [[noreturn]] void fail_long_record();  // a record past the length limit
  std::string where(long rec) const;

  // Scratch bytes for one unformatted or direct transfer, kept between them.
  std::vector<char>& scratch_bytes(std::size_t n) {
    if (scratch_.size() < n) scratch_.resize(n);
    return scratch_;
  }

 private:
  enum class Mode { Idle, Read, Write };
  std::int64_t position() const;
  void to_idle();
  void to_read();
  void make_room(std::size_t want);
  bool fill(std::size_t need);
  void write_out(const char* p, std::size_t n);
  bool backspace_formatted();
  bool backspace_unformatted();
  bool backspace_in_buffer();
  std::size_t read_at(std::int64_t offset, void* dst, std::size_t n);  // no buffer, no sync
  void end_open_record();
  void sync_before_read();  // shared file: the other units' pending output goes out first
  void after_change();      // shared file: the other units' read buffers are dropped

  Mode mode_ = Mode::Idle;
  std::int64_t pos_ = 0;   // idle position
  std::int64_t base_ = 0;  // file offset of rbuf_[0] (reading) or wbuf_[0] (writing)
  // Read buffer: file bytes [base_, base_ + rlen_), cursor at rpos_.
  std::unique_ptr<char[]> rbuf_;
  std::size_t rcap_ = 0, rlen_ = 0, rpos_ = 0;
  std::string wbuf_;       // pending output
  std::string line_;       // console line
  std::vector<char> scratch_;
  bool after_end_ = false; // positioned after the end of file (END= taken or endfile)
  std::int64_t next_read_ = -1;  // direct access: the offset after the last record read
  std::size_t ahead_ = 0;        // direct access: bytes the next read-ahead asks for
};

// Bytes a sequential unit asks for with one read (0: the default, 256 KiB).
// For tests only: a small size puts buffer edges inside short files.
void set_read_chunk_for_tests(std::size_t bytes);

// The unit table. find() returns null for an unconnected unit; get() throws
// FileError naming the operation.
Unit* find_unit(int unit);
Unit& get_unit(int unit, const char* doing);

// Supplies the records of one read statement: a unit's records, or one
// internal record.
struct RecordSource {
  Unit* u = nullptr;
  std::string_view internal;
  bool used = false;

  bool next(std::string_view& rec) {
    if (u) return u->next_record(rec);
    if (used) return false;
    used = true;
    rec = internal;
    return true;
  }
  [[noreturn]] void end();
  [[noreturn]] void bad(const std::string& why);
};

[[noreturn]] void throw_format_error(const std::string& what, Unit* u);

}  // namespace fio::detail
