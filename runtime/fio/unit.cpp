/*
 * Keeps the table of connected units and moves their bytes between file and memory. A unit with a
 * file is idle, reading or writing, and base_ plus the read cursor or the pending length gives its
 * position. State changes go through to_idle, which writes pending output or gives up the
 * read-ahead. Units that open() finds on one file synchronise: the others' output is flushed
 * before a transfer, and their read buffers are dropped after the file changes. The console uses
 * stdio streams instead. Failures are thrown as exceptions carrying unit, name and record.
 */
#include "runtime/fio/unit.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>

#include "runtime/platform/paths.h"

namespace fio {
namespace detail {
namespace {

constexpr std::size_t kChunk = 1 << 18;       // read size
std::size_t g_read_chunk = 0;                  // tests: another read size
// Longest formatted record read: a file without line ends (a device, a
// binary file given as a deck) is refused instead of filling memory.
constexpr std::size_t kMaxRecord = std::size_t{1} << 20;

// A threshold, not a hard limit: sequential records are appended whole before end_write compares
// sizes, so wbuf_ can exceed it.
constexpr std::size_t kWriteBuf = 1 << 18;    // pending output before a write

// `last` caches the latest unit found in the map and points into `units`, so close() must reset it
// when it erases an entry. The console lives outside the map and has no descriptor.
struct Table {
  std::map<int, std::unique_ptr<Unit>> units;
  Unit console;
  Unit* last = nullptr;
  int last_no = 0;
  Table() {
    console.number = CONSOLE;
    console.name = "console";
    console.console = true;
    console.out = stdout;
    console.in = stdin;
  }
};

Table& table() {
  static Table t;
  return t;
}

std::string errno_text() { return std::strerror(errno); }

}  // namespace

// Releases the descriptor without writing pending output; close_file has to run first for that. It
// leaves fd at -1, so the number is not closed twice.
Unit::~Unit() {
  if (fd >= 0) ::close(fd);
}

std::string Unit::where(long rec) const {
  std::string s = console ? std::string("the console") : "unit " + std::to_string(number) + " (" + name + ")";
  if (rec > 0) s += ", record " + std::to_string(rec);
  return s;
}

void Unit::fail_end(const char* doing) {
  // Further next_record calls now return false, and the next backspace clears this state without
  // moving. The record was not counted yet, hence record + 1.
  after_end_ = true;
  throw EndOfFile(std::string("end of file ") + doing + " " + where(record + 1), number, name, record + 1);
}
void Unit::fail_data(const std::string& why) {
  throw DataError(why + " reading " + where(record), number, name, record);
}
void Unit::fail_long_record() {
  throw DataError("record longer than " + std::to_string(kMaxRecord) + " characters reading " + where(record + 1),
                  number, name, record + 1);
}
void Unit::fail_file(const std::string& why) {
  throw FileError(why + " on " + where(record), number, name, record);
}

void RecordSource::end() {
  if (u) u->fail_end("reading");
  throw EndOfFile("end of an internal record", 0, "", 0);
}
void RecordSource::bad(const std::string& raw) {
  // The bad value is quoted from the record: a NUL or another control byte
  // is shown as \xHH, so the message is neither cut short nor garbled.
  std::string why;
  // A tab becomes \x09, one hex digit per nibble. Bytes from 0x80 up pass unchanged, so UTF-8 text
  // stays readable.
  for (const char c : raw) {
    const auto b = static_cast<unsigned char>(c);
    if (b >= 0x20 && b != 0x7f) {
      why.push_back(c);
      continue;
    }
    static constexpr char hex[] = "0123456789ABCDEF";
    why += "\\x";
    why.push_back(hex[b >> 4]);
    why.push_back(hex[b & 15]);
  }
  if (u) u->fail_data(why);
  throw DataError(why + " in an internal record", 0, "", 0);
}

void throw_format_error(const std::string& what, Unit* u) {
  if (u) throw FormatError(what + " on " + u->where(u->record), u->number, u->name, u->record);
  throw FormatError(what + " in an internal record", 0, "", 0);
}

// While reading, this is the offset of the cursor, not of the read-ahead: base_ 1000 and rpos_ 80
// give 1080 however much is buffered.
std::int64_t Unit::position() const {
  switch (mode_) {
    case Mode::Read: return base_ + static_cast<std::int64_t>(rpos_);
    case Mode::Write: return base_ + static_cast<std::int64_t>(wbuf_.size());
    default: return pos_;
  }
}

// Units on one file: before a unit reads, the others' pending output is
// written, and a write drops the others' read buffers, so that each unit
// reads what the program wrote through any of them. Unshared units (the
// rule) pay one test.
void Unit::sync_before_read() {
  // Flushing another unit can, through after_change, drop this unit's read buffer and make it
  // idle. Callers therefore sync before they enter read mode or use buffer positions.
  if (!shared) return;
  for (auto& [no, u] : table().units)
    if (u.get() != this && u->shared && u->dev == dev && u->ino == ino) u->flush();
}

void Unit::after_change() {
  // Units in Write mode are passed over: their buffer holds output the file does not have yet, and
  // to_idle would write it from inside this call.
  if (!shared) return;
  for (auto& [no, u] : table().units)
    if (u.get() != this && u->shared && u->dev == dev && u->ino == ino && u->mode_ == Mode::Read) u->to_idle();
}

void Unit::write_out(const char* p, std::size_t n) { pwrite_at(base_, p, n); }

void Unit::to_idle() {
  if (mode_ == Mode::Write) {
    // The unit is idle with an empty wbuf_ before write_out runs, so after a failed write a later
    // close does not try the same bytes again. base_ moves last because write_out takes its offset
    // from it.
    const std::size_t n = wbuf_.size();
    mode_ = Mode::Idle;
    pos_ = base_ + static_cast<std::int64_t>(n);
    std::string pending;
    pending.swap(wbuf_);
    write_out(pending.data(), n);
    pending.clear();
    wbuf_.swap(pending);  // keeps the capacity
    base_ = pos_;
  } else if (mode_ == Mode::Read) {
    // The position falls back to the cursor, so unconsumed read-ahead is fetched again later. The
    // buffer memory is kept.
    pos_ = base_ + static_cast<std::int64_t>(rpos_);
    rlen_ = 0;
    rpos_ = 0;
    mode_ = Mode::Idle;
  }
}

void Unit::to_read() {
  if (mode_ == Mode::Read) return;
  to_idle();
  base_ = pos_;
  rpos_ = 0;
  rlen_ = 0;
  mode_ = Mode::Read;
}

// Room for `want` more bytes after the read buffer's rlen_ bytes.
void Unit::make_room(std::size_t want) {
  if (rcap_ - rlen_ >= want) return;
  const std::size_t chunk = g_read_chunk ? g_read_chunk : kChunk;
  // The first buffer is a chunk plus a quarter, 327680 bytes by default, so a full read still fits
  // behind a carried-over partial record of up to 64 KiB.
  std::size_t cap = rcap_ ? 2 * rcap_ : chunk + chunk / 4;
  if (cap < rlen_ + want) cap = rlen_ + want;
  auto grown = std::make_unique_for_overwrite<char[]>(cap);
  if (rlen_) std::memcpy(grown.get(), rbuf_.get(), rlen_);
  rbuf_ = std::move(grown);
  rcap_ = cap;
}

// Reads at least `need` more bytes (one read of the chunk size or more) at
// the end of the buffer; false at end of file. What was read before the
// current record goes, except the byte before it (the previous record's line
// end), so that a backspace over the record finds its start in the buffer.
bool Unit::fill(std::size_t need) {
  // With rpos_ 500 and rlen_ 800, 499 bytes go: rpos_ becomes 1, rlen_ 301, and base_ rises by
  // 499, so the cursor keeps its file offset. Callers must reload pointers and indexes into the
  // buffer afterwards.
  if (rpos_ > 1) {
    const std::size_t drop = rpos_ - 1;
    std::memmove(rbuf_.get(), rbuf_.get() + drop, rlen_ - drop);
    rlen_ -= drop;
    rpos_ -= drop;
    base_ += static_cast<std::int64_t>(drop);
  }
  const std::size_t chunk = g_read_chunk ? g_read_chunk : kChunk;
  const std::size_t want = need > chunk ? need : chunk;
  make_room(want);
  for (;;) {
    ssize_t k = ::pread(fd, rbuf_.get() + rlen_, want, base_ + static_cast<std::int64_t>(rlen_));
    if (k < 0 && errno == EINTR) continue;
    if (k < 0) fail_file("cannot read (" + errno_text() + ")");
    // pread may deliver less than asked for, so callers loop until they have enough; 0 means end
    // of file.
    rlen_ += static_cast<std::size_t>(k);
    return k > 0;
  }
}

bool Unit::next_record(std::string_view& rec) {
  if (console) {
    // A prompt still in the output buffer must appear before the program waits for input.
    if (out) std::fflush(out);
    line_.clear();
    int c;
    bool any = false;
    while ((c = std::getc(in)) != EOF) {
      any = true;
      if (c == '\n') break;
      if (line_.size() >= kMaxRecord) fail_long_record();
      line_.push_back(static_cast<char>(c));
    }
    // An empty line is a record, and so is a last line without a newline; end of file means that
    // not one character came.
    if (!any) return false;
    if (!line_.empty() && line_.back() == '\r') line_.pop_back();
    ++record;
    rec = line_;
    return true;
  }
  if (after_end_) return false;
  sync_before_read();
  to_read();
  std::size_t scan = rpos_;
  for (;;) {
    // Reloaded on each pass, because fill() may move the data or replace the buffer.
    const char* b = rbuf_.get();
    const void* nl = scan < rlen_ ? std::memchr(b + scan, '\n', rlen_ - scan) : nullptr;
    if (nl) {
      const std::size_t e = static_cast<std::size_t>(static_cast<const char*>(nl) - b);
      rec = std::string_view(b + rpos_, e - rpos_);
      rpos_ = e + 1;
      break;
    }
    // These bytes were searched without finding a line end. fill() shifts rpos_, so their count,
    // not an index, is kept, and the scan resumes behind them.
    const std::size_t done = rlen_ - rpos_;
    if (done > kMaxRecord) fail_long_record();
    if (!fill(0)) {
      if (rpos_ >= rlen_) return false;  // no partial last record
      rec = std::string_view(rbuf_.get() + rpos_, rlen_ - rpos_);
      rpos_ = rlen_;
      break;
    }
    scan = rpos_ + done;
  }
  if (!rec.empty() && rec.back() == '\r') rec.remove_suffix(1);
  ++record;
  return true;
}

std::string& Unit::begin_write() {
  if (console) {
    wbuf_.clear();
    return wbuf_;
  }
  // The file is cut on the switch into Write mode; later records append to wbuf_. After reading,
  // the cut is at the cursor: a write after record 2 of 5 drops records 3 to 5.
  if (mode_ != Mode::Write) {
    sync_before_read();
    const std::int64_t p = position();
    to_idle();
    // A sequential write makes its record the last one of the file.
    struct stat st {};
    if (::fstat(fd, &st) == 0 && st.st_size > p) {
      if (::ftruncate(fd, p) != 0) fail_file("cannot truncate (" + errno_text() + ")");
      after_change();
    }
    base_ = p;
    wbuf_.clear();
    mode_ = Mode::Write;
  }
  after_end_ = false;
  return wbuf_;
}

void Unit::end_write() {
  if (console) {
    if (out) {
      std::fwrite(wbuf_.data(), 1, wbuf_.size(), out);
      std::fflush(out);
    }
    wbuf_.clear();
    return;
  }
  if (wbuf_.size() >= kWriteBuf) flush();
}

void Unit::flush() {
  if (console) {
    if (out) std::fflush(out);
    return;
  }
  if (mode_ == Mode::Write && !wbuf_.empty()) {
    // The unit stays in Write mode with base_ moved on, so the next record continues without
    // another truncation. If the write throws, wbuf_ is kept.
    write_out(wbuf_.data(), wbuf_.size());
    base_ += static_cast<std::int64_t>(wbuf_.size());
    wbuf_.clear();
  }
}

bool Unit::read_bytes(void* dst, std::size_t n) {
  sync_before_read();
  to_read();
  // One fill() may bring too little, so the shortfall is worked out anew. On false the cursor's
  // file offset has not moved.
  while (rlen_ - rpos_ < n)
    if (!fill(n - (rlen_ - rpos_))) return false;
  std::memcpy(dst, rbuf_.get() + rpos_, n);
  rpos_ += n;
  return true;
}

void Unit::skip_bytes(std::size_t n) {
  sync_before_read();
  to_read();
  // Skips through the buffer piece by piece, so a long stretch needs no room of its own: 1000
  // bytes with 300 buffered leave 700 for the next pass.
  while (rlen_ - rpos_ < n) {
    n -= rlen_ - rpos_;
    rpos_ = rlen_;
    if (!fill(0)) return;
  }
  rpos_ += n;
}

void Unit::pwrite_at(std::int64_t offset, const void* src, std::size_t n) {
  const char* p = static_cast<const char*>(src);
  while (n > 0) {
    // pwrite may take part of the data, so pointer, count and offset advance together until
    // nothing is left.
    ssize_t k = ::pwrite(fd, p, n, offset);
    if (k < 0) {
      if (errno == EINTR) continue;
      fail_file("cannot write (" + errno_text() + ")");
    }
    p += k;
    n -= static_cast<std::size_t>(k);
    offset += k;
  }
  after_change();
}

char* Unit::direct_slot(std::int64_t offset, std::size_t n) {
  sync_before_read();
  // With 80-byte records pending at 0 and 80, offset 80 is rewritten in place, 160 extends the
  // buffer, and 400 writes it out and starts a new one there. The pointer returned holds until the
  // next operation on the unit.
  if (mode_ == Mode::Write) {
    const std::int64_t end = base_ + static_cast<std::int64_t>(wbuf_.size());
    if (offset >= base_ && offset + static_cast<std::int64_t>(n) <= end)  // a pending record written again
      return wbuf_.data() + (offset - base_);
    if (offset == end && (wbuf_.empty() || wbuf_.size() + n <= kWriteBuf)) {  // the next record
      wbuf_.resize(wbuf_.size() + n);
      return wbuf_.data() + (offset - base_);
    }
  }
  to_idle();
  base_ = offset;
  wbuf_.resize(n);
  mode_ = Mode::Write;
  return wbuf_.data();
}

void Unit::direct_write(std::int64_t offset, const void* src, std::size_t n) {
  if (n < kWriteBuf) {
    std::memcpy(direct_slot(offset, n), src, n);
    return;
  }
  sync_before_read();  // the other units' pending output is older
  // This unit's pending output is older than the block and must reach the file first, or it would
  // later overwrite the new bytes where they overlap.
  to_idle();
  next_read_ = -1;
  pwrite_at(offset, src, n);
}

std::size_t Unit::direct_read(std::int64_t offset, void* dst, std::size_t n) {
  sync_before_read();
  const std::int64_t stop = offset + static_cast<std::int64_t>(n);
  const char* from = nullptr;
  // A range wholly inside the live buffer is copied from it, unwritten output included. A partial
  // overlap takes the last branch, where to_idle writes the pending bytes before the file is read.
  if (mode_ == Mode::Write && offset >= base_ && stop <= base_ + static_cast<std::int64_t>(wbuf_.size())) {
    from = wbuf_.data() + (offset - base_);
  } else if (mode_ == Mode::Read && offset >= base_ && stop <= base_ + static_cast<std::int64_t>(rlen_)) {
    from = rbuf_.get() + (offset - base_);
  } else {
    // Records read in a row double the read-ahead up to the chunk size;
    // a read elsewhere takes its record only.
    const std::size_t chunk = g_read_chunk ? g_read_chunk : kChunk;
    // For 100-byte records from offset 0, the first read asks for 100 bytes and the second for
    // 200, which also covers the third record; the fourth asks for 400.
    ahead_ = offset == next_read_ ? std::min(std::max(2 * ahead_, n), chunk) : n;
    to_idle();
    next_read_ = stop;
    // A block of chunk size or more gains nothing from the buffer and goes straight to dst.
    if (n >= chunk) return read_at(offset, dst, n);
    rlen_ = 0;
    make_room(ahead_);
    mode_ = Mode::Read;
    base_ = offset;
    rpos_ = 0;
    rlen_ = read_at(offset, rbuf_.get(), ahead_);
    if (rlen_ < n) {  // past the end of the file
      std::memcpy(dst, rbuf_.get(), rlen_);
      return rlen_;
    }
    from = rbuf_.get();
  }
  std::memcpy(dst, from, n);
  next_read_ = stop;
  return n;
}

// Repeats short reads, so a count below n means the file ended. Callers write pending output
// first, since no buffer is consulted here.
std::size_t Unit::read_at(std::int64_t offset, void* dst, std::size_t n) {
  char* p = static_cast<char*>(dst);
  std::size_t got = 0;
  while (got < n) {
    ssize_t k = ::pread(fd, p + got, n - got, offset + static_cast<std::int64_t>(got));
    if (k < 0) {
      if (errno == EINTR) continue;
      fail_file("cannot read (" + errno_text() + ")");
    }
    if (k == 0) break;
    got += static_cast<std::size_t>(k);
  }
  return got;
}

// A record left open by a write ending in a backslash edit gets its line end
// before the unit is positioned or closed.
void Unit::end_open_record() {
  if (!record_open) return;
  // The line end joins the pending output, so rewind, endfile and close_file call this before
  // their to_idle, which writes it.
  begin_write().push_back('\n');
  record_open = false;
}

void Unit::rewind() {
  if (console) return;
  end_open_record();
  to_idle();
  pos_ = 0;
  record = 0;
  after_end_ = false;
}

// One record back while reading, when the record's start is in the buffer
// (the usual case: a card read twice); false leaves the unit as it was.
bool Unit::backspace_in_buffer() {
  if (mode_ != Mode::Read) return false;
  const char* b = rbuf_.get();
  if (form == Form::Unformatted) {
    if (rpos_ < 8) return false;
    std::int32_t len = 0;
    // The trailing marker just before the cursor gives the length: 12 means a step of 20 bytes,
    // both markers included. If the record starts before the buffer, backspace() turns to the
    // file.
    std::memcpy(&len, b + rpos_ - 4, 4);
    if (len < 0 || static_cast<std::size_t>(len) + 8 > rpos_) return false;
    rpos_ -= static_cast<std::size_t>(len) + 8;
    return true;
  }
  std::size_t e = rpos_;
  // Leaves out the record's own line end, so that the search finds the one before it. For
  // "ab\ncd\n" with the cursor at 6, it covers 5 bytes, finds index 2 and moves the cursor to 3.
  if (e > 0 && b[e - 1] == '\n') --e;
  if (const void* nl = e ? ::memrchr(b, '\n', e) : nullptr) {
    rpos_ = static_cast<std::size_t>(static_cast<const char*>(nl) - b) + 1;
    return true;
  }
  // Without an earlier line end the record begins at the buffer's start only if that is the start
  // of the file.
  if (base_ != 0) return false;
  rpos_ = 0;
  return true;
}

bool Unit::backspace_formatted() {
  std::int64_t e = pos_;
  char c = 0;
  if (read_at(e - 1, &c, 1) == 1 && c == '\n') --e;
  char chunk[4096];
  // Searches backwards in blocks of up to 4096 bytes, so a longer record takes several passes.
  // Reaching offset 0 means it is the first record.
  while (e > 0) {
    const std::int64_t start = e > static_cast<std::int64_t>(sizeof chunk) ? e - static_cast<std::int64_t>(sizeof chunk) : 0;
    const std::size_t len = static_cast<std::size_t>(e - start);
    if (read_at(start, chunk, len) != len) return false;
    for (std::size_t i = len; i-- > 0;) {
      if (chunk[i] == '\n') {
        pos_ = start + static_cast<std::int64_t>(i) + 1;
        return true;
      }
    }
    e = start;
  }
  pos_ = 0;
  return true;
}

bool Unit::backspace_unformatted() {
  if (pos_ < 8) return false;
  std::int32_t len = 0;
  if (read_at(pos_ - 4, &len, 4) != 4 || len < 0 || len + 8 > pos_) return false;
  pos_ -= len + 8;
  return true;
}

void Unit::backspace(int n) {
  if (console) return;
  end_open_record();
  sync_before_read();
  for (int i = 0; i < n; ++i) {
    if (after_end_) {  // step back over the end of file first
      after_end_ = false;
      continue;
    }
    // Stepping back at the start of the file is no error, so n may exceed the records there are.
    if (position() == 0) break;
    if (!backspace_in_buffer()) {
      // The file searches below start from pos_ and read the file itself, so the position must be
      // settled and pending output written first.
      to_idle();
      const bool ok = form == Form::Unformatted ? backspace_unformatted() : backspace_formatted();
      if (!ok) fail_file("cannot step back a record");
    }
    if (record > 0) --record;
  }
}

void Unit::endfile() {
  if (console) return;
  end_open_record();
  sync_before_read();
  to_idle();
  // After to_idle pos_ is the cursor, so records not yet read are cut off too.
  if (::ftruncate(fd, pos_) != 0) fail_file("cannot truncate (" + errno_text() + ")");
  after_change();
  after_end_ = true;
}

void Unit::close_file(bool delete_file) {
  if (console) {
    flush();
    return;
  }
  end_open_record();
  // If this write throws, fd is still set and the destructor closes it. A scratch unit has an
  // empty path, its name being removed at open, so the unlink below passes it by.
  to_idle();
  ::close(fd);
  fd = -1;
  if ((delete_file || scratch) && !path.empty()) ::unlink(path.c_str());
}

void set_read_chunk_for_tests(std::size_t bytes) { g_read_chunk = bytes; }

Unit* find_unit(int unit) {
  Table& t = table();
  if (unit == CONSOLE) return &t.console;
  // Failed lookups are not cached, so a number opened later is found.
  if (t.last && t.last_no == unit) return t.last;
  auto it = t.units.find(unit);
  if (it == t.units.end()) return nullptr;
  t.last = it->second.get();
  t.last_no = unit;
  return t.last;
}

Unit& get_unit(int unit, const char* doing) {
  Unit* u = find_unit(unit);
  if (!u)
    throw FileError(std::string(doing) + " unit " + std::to_string(unit) + ", which is not connected", unit, "", 0);
  return *u;
}

}  // namespace detail

using detail::Unit;

void open(int unit, std::string_view file, Status status, Form form, Access access, int recl) {
  if (unit == CONSOLE) throw FileError("the console unit cannot be opened", unit, std::string(file), 0);
  // The old connection goes first; if the new one then fails, the unit is left unconnected.
  close(unit);
  auto u = std::make_unique<Unit>();
  u->number = unit;
  // Names often come from fixed-length fields: messages show them without
  // their trailing blanks (the name mapping drops them too).
  std::string_view shown = file;
  while (!shown.empty() && shown.back() == ' ') shown.remove_suffix(1);
  u->name = std::string(shown);
  u->form = form;
  u->access = access;
  u->recl = recl;
  auto fail = [&](const std::string& why) -> void {
    throw FileError("cannot open unit " + std::to_string(unit) + " (" + u->name + "): " + why, unit, u->name, 0);
  };
  if (access == Access::Direct && recl <= 0) fail("direct access needs a record length");
  if (status == Status::Scratch) {
    std::string tmpl = (std::filesystem::temp_directory_path() / "gruv_scratch_XXXXXX").string();
    int fd = ::mkstemp(tmpl.data());
    if (fd < 0) fail("cannot create a scratch file (" + detail::errno_text() + ")");
    ::unlink(tmpl.c_str());  // gone even if the program is killed
    u->fd = fd;
    u->scratch = true;
    if (u->name.empty()) u->name = "scratch";
  } else {
    std::filesystem::path p;
    try {
      p = platform::map_path(file);
    } catch (const std::exception& e) {
      fail(e.what());
    }
    u->path = p.string();
    int flags = O_RDWR | O_CLOEXEC;
    switch (status) {
      case Status::Old: break;
      case Status::New: flags |= O_CREAT | O_EXCL; break;
      case Status::Replace: flags |= O_CREAT | O_TRUNC; break;
      default: flags |= O_CREAT; break;
    }
    int fd = ::open(u->path.c_str(), flags, 0666);
    // Saved at once, since later calls may overwrite errno.
    int err = errno;
    // Old and Unknown fall back to read-only, and a write to such a unit fails later. New and
    // Replace do not, as they have to create or empty the file.
    if (fd < 0 && (err == EACCES || err == EROFS) && (status == Status::Old || status == Status::Unknown)) {
      fd = ::open(u->path.c_str(), O_RDONLY | O_CLOEXEC);
      // A file that cannot be created (a read-only folder) is reported with
      // the first failure, not as a missing file.
      if (fd < 0 && errno != ENOENT) err = errno;
    }
    if (fd < 0) {
      if (err == ENOENT && status == Status::Old) fail("file not found (" + u->path + ")");
      if (err == EEXIST) fail("file exists already (" + u->path + ")");
      if ((err == EACCES || err == EROFS) && status != Status::Old && !std::filesystem::exists(u->path))
        fail("cannot create " + u->path + ": permission denied");
      fail(std::string(std::strerror(err)) + " (" + u->path + ")");
    }
    struct stat st {};
    // u->fd is not set yet, so the destructor would not close this descriptor; it is closed by
    // hand before fail() throws.
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
      ::close(fd);
      fail("is a folder (" + u->path + ")");
    }
    u->fd = fd;
  }
  // Device and inode identify the file whatever name it was opened by, so links are matched too.
  // The new unit is not in the table yet and cannot match itself.
  struct stat id {};
  if (::fstat(u->fd, &id) == 0) {
    u->dev = id.st_dev;
    u->ino = id.st_ino;
    for (auto& [no, other] : detail::table().units)
      if (other->dev == u->dev && other->ino == u->ino) other->shared = u->shared = true;
  }
  detail::table().units[unit] = std::move(u);
}

void close(int unit, bool delete_file) {
  if (unit == CONSOLE) {
    detail::table().console.flush();
    return;
  }
  auto& t = detail::table();
  auto it = t.units.find(unit);
  if (it == t.units.end()) return;
  // Taken out of the table before close_file, which may throw: the number is free either way, and
  // the loop in close_all depends on that to end.
  std::unique_ptr<Unit> u = std::move(it->second);
  t.units.erase(it);
  t.last = nullptr;
  u->close_file(delete_file);
}

void close_all() {
  auto& t = detail::table();
  while (!t.units.empty()) {
    const int n = t.units.begin()->first;
    try {
      close(n);
    } catch (const IoError&) {
      // keep closing the others; the unit is gone either way
    }
  }
  t.console.flush();
}

void flush(int unit) { detail::get_unit(unit, "flush").flush(); }
void rewind(int unit) { detail::get_unit(unit, "rewind").rewind(); }
void backspace(int unit, int n) { detail::get_unit(unit, "backspace").backspace(n); }
void endfile(int unit) { detail::get_unit(unit, "endfile").endfile(); }

bool exists(std::string_view file) {
  try {
    std::error_code ec;
    return std::filesystem::exists(platform::map_path(file), ec);
  } catch (const std::exception&) {
    return false;
  }
}

bool is_open(int unit) { return detail::find_unit(unit) != nullptr; }

// Empty for an unconnected unit, and also for the console and scratch units, whose path is not
// set.
std::string file_name(int unit) {
  Unit* u = detail::find_unit(unit);
  return u ? u->path : std::string();
}

long record_number(int unit) {
  Unit* u = detail::find_unit(unit);
  return u ? u->record : 0;
}

void set_console_streams(std::FILE* out, std::FILE* in) {
  auto& c = detail::table().console;
  // Buffered output belongs to the old stream, so it is flushed before the switch. A null argument
  // selects the standard stream.
  c.flush();
  c.out = out ? out : stdout;
  c.in = in ? in : stdin;
  c.record = 0;
}

}  // namespace fio
