// Sequential files read through the unit's buffer: every read size from one
// byte past the whole file, so that a buffer edge falls at every position of
// a small file; positioning (backspace, rewind, endfile, a write after a
// read) across the edges; two units on one file; and direct-access records
// gathered and read ahead in the unit's buffers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "runtime/fio/fio.h"
#include "runtime/fio/tests/io_fixture.h"
#include "runtime/fio/unit.h"

namespace fio_test {
namespace {

// Records of several lengths: an empty one, one ending in CR LF, one longer
// than the small read sizes, a list-directed pair split by a comma at the
// end of a record, and a last record without a line end.
const std::string kFile = "1 2 3\n\nabc\r\n  4.5  -6\n" + std::string(40, 'x') + "\n7,\n8\nlast";
const std::vector<std::string> kRecords = {"1 2 3", "", "abc", "  4.5  -6", std::string(40, 'x'), "7,", "8",
                                           "last"};

// Sets the unit read size for one test (0: the default) and puts it back.
struct ReadChunk {
  explicit ReadChunk(std::size_t n) { fio::detail::set_read_chunk_for_tests(n); }
  ~ReadChunk() { fio::detail::set_read_chunk_for_tests(0); }
};

// The read sizes tried: 1 to past the file, then the default.
std::vector<std::size_t> chunks(std::size_t file_size) {
  std::vector<std::size_t> v;
  for (std::size_t n = 1; n <= file_size + 2; ++n) v.push_back(n);
  v.push_back(0);
  return v;
}

using Buffered = TempJob;

TEST_F(Buffered, EveryRecordReadAndReadAgainAtEveryBufferEdge) {
  spit(job() / "EDGE.DAT", kFile);
  const long n = static_cast<long>(kRecords.size());
  for (std::size_t chunk : chunks(kFile.size())) {
    ReadChunk size(chunk);
    SCOPED_TRACE("read size " + std::to_string(chunk));
    fio::open(5, "EDGE.DAT", fio::Status::Old);
    // From every record position: the card reader's step (read a record,
    // step back, read it again), two back and both again, then on to the
    // end of the file and back over it.
    for (long p = 0; p <= n; ++p) {
      SCOPED_TRACE("after record " + std::to_string(p));
      fio::rewind(5);
      for (long k = 0; k < p; ++k) ASSERT_EQ(fio::read_record(5), kRecords[k]);
      if (p > 0) {
        fio::backspace(5);
        EXPECT_EQ(fio::record_number(5), p - 1);
        EXPECT_EQ(fio::read_record(5), kRecords[p - 1]);
      }
      if (p > 1) {
        fio::backspace(5, 2);
        EXPECT_EQ(fio::read_record(5), kRecords[p - 2]);
        EXPECT_EQ(fio::read_record(5), kRecords[p - 1]);
      }
      for (long k = p; k < n; ++k) ASSERT_EQ(fio::read_record(5), kRecords[k]);
      EXPECT_EQ(fio::record_number(5), n);
      try {
        fio::read_record(5);
        ADD_FAILURE() << "no end of file";
      } catch (const fio::EndOfFile& e) {
        EXPECT_STREQ(e.what(), "end of file reading unit 5 (EDGE.DAT), record 9");
      }
      fio::backspace(5, 2);  // over the end of file and the last record
      EXPECT_EQ(fio::read_record(5), "last");
    }
    // Items read through the edges: a list-directed read over two records,
    // formatted fields, and a bad value named with its record.
    fio::rewind(5);
    int a = 0, b = 0, c = 0;
    fio::lread(5, a, b, c);
    EXPECT_EQ(a + b + c, 6);
    char line[4];
    fio::fread(5, "(/,4A1)", fio::Chars{line, 1, 4});
    EXPECT_EQ(std::string(line, 4), "abc ");
    float x = 0;
    fio::fread(5, "(F5.1,I4)", x, a);
    EXPECT_EQ(x, 4.5f);
    EXPECT_EQ(a, -6);
    fio::fread(5, "(A1)");
    fio::lread(5, a, b);
    EXPECT_EQ(a * 10 + b, 78);
    try {
      fio::lread(5, a);
      ADD_FAILURE() << "read 'last' as an integer";
    } catch (const fio::DataError& e) {
      EXPECT_STREQ(e.what(), "bad value 'last' for an integer item reading unit 5 (EDGE.DAT), record 8");
    }
    fio::close(5);
  }
}

TEST_F(Buffered, WritesAfterReadsAndEndfileCutWhereTheReadStopped) {
  std::string all;
  for (int k = 1; k <= 6; ++k) all += "rec " + std::to_string(k) + "\n";
  for (std::size_t chunk : chunks(all.size())) {
    ReadChunk size(chunk);
    SCOPED_TRACE("read size " + std::to_string(chunk));
    for (int p = 0; p <= 6; ++p) {
      SCOPED_TRACE("after record " + std::to_string(p));
      const std::string kept = all.substr(0, 6 * static_cast<std::size_t>(p));
      spit(job() / "CUT.DAT", all);
      fio::open(7, "CUT.DAT", fio::Status::Old);
      for (int k = 0; k < p; ++k) fio::read_record(7);
      fio::write_record(7, "new");  // the write makes its record the last
      fio::backspace(7);
      EXPECT_EQ(fio::read_record(7), "new");
      EXPECT_EQ(fio::record_number(7), p + 1);
      fio::close(7);
      EXPECT_EQ(slurp(job() / "CUT.DAT"), kept + "new\n");

      spit(job() / "CUT.DAT", all);
      fio::open(7, "CUT.DAT", fio::Status::Old);
      for (int k = 0; k < p; ++k) fio::read_record(7);
      fio::endfile(7);
      EXPECT_THROW(fio::read_record(7), fio::EndOfFile);
      fio::rewind(7);
      for (int k = 0; k < p; ++k) fio::read_record(7);
      EXPECT_THROW(fio::read_record(7), fio::EndOfFile);
      fio::close(7);
      EXPECT_EQ(slurp(job() / "CUT.DAT"), kept);
    }
  }
}

TEST_F(Buffered, UnformattedRecordsAcrossEdges) {
  fio::open(20, "U.BIN", fio::Status::Replace, fio::Form::Unformatted);
  for (std::int32_t k = 1; k <= 5; ++k) fio::uwrite(20, std::vector<std::int32_t>(static_cast<std::size_t>(k), k));
  fio::close(20);
  const std::size_t size = 5 * 8 + 4 * 15;
  for (std::size_t chunk : chunks(size)) {
    ReadChunk sz(chunk);
    SCOPED_TRACE("read size " + std::to_string(chunk));
    fio::open(20, "U.BIN", fio::Status::Old, fio::Form::Unformatted);
    for (std::int32_t k = 1; k <= 5; ++k) {
      std::int32_t first = 0, again = 0;
      fio::uread(20, first);
      fio::backspace(20);
      std::vector<std::int32_t> all(static_cast<std::size_t>(k));
      fio::uread(20, all);
      EXPECT_EQ(first, k);
      again = all.back();
      EXPECT_EQ(again, k);
    }
    std::int32_t k = 0;
    EXPECT_THROW(fio::uread(20, k), fio::EndOfFile);
    fio::backspace(20, 3);
    fio::uread(20, k);
    EXPECT_EQ(k, 4);
    fio::close(20);
  }
}

TEST_F(Buffered, TwoUnitsOnOneFileSeeEachOthersRecords) {
  for (std::size_t chunk : {std::size_t{3}, std::size_t{0}}) {
    ReadChunk size(chunk);
    SCOPED_TRACE("read size " + std::to_string(chunk));
    // One unit writes, the other reads what was written so far, also as
    // the first goes on appending.
    fio::open(7, "SHARED.DAT", fio::Status::Replace);
    fio::open(8, "SHARED.DAT", fio::Status::Old);
    fio::write_record(7, "one");
    fio::write_record(7, "two");
    EXPECT_EQ(fio::read_record(8), "one");
    fio::write_record(7, "three");
    EXPECT_EQ(fio::read_record(8), "two");
    EXPECT_EQ(fio::read_record(8), "three");
    EXPECT_THROW(fio::read_record(8), fio::EndOfFile);
    fio::backspace(8);
    fio::lwrite(7, 4);
    int four = 0;
    fio::lread(8, four);
    EXPECT_EQ(four, 4);
    // A rewrite by one unit replaces what the other had read ahead.
    fio::rewind(8);
    EXPECT_EQ(fio::read_record(8), "one");
    fio::rewind(7);
    fio::write_record(7, "ONE");
    fio::write_record(7, "TWO");
    EXPECT_EQ(fio::read_record(8), "TWO");
    EXPECT_THROW(fio::read_record(8), fio::EndOfFile);
    // The reader writes: its record ends the file, after what it read.
    fio::write_record(7, "five");
    fio::rewind(8);
    EXPECT_EQ(fio::read_record(8), "ONE");
    fio::write_record(8, "six");
    fio::close(8);
    fio::close(7);
    EXPECT_EQ(slurp(job() / "SHARED.DAT"), "ONE\nsix\n");
  }
}

// Direct-access records written and read through two units on one file in
// a random order (runs of records in a row, rewrites, holes, reads past the
// end), against a model of the file: every read returns what the last write
// of the record put there, through either unit, zeros in a hole and an
// error past the end; the file holds the model's bytes after the close.
// Read sizes below, at and above the record length put the read-ahead's
// edges inside records.
TEST_F(Buffered, DirectRecordsThroughTwoUnitsReadAsLastWritten) {
  constexpr int kRecl = 12;
  for (std::size_t chunk : {std::size_t{5}, std::size_t{12}, std::size_t{40}, std::size_t{0}}) {
    ReadChunk size(chunk);
    SCOPED_TRACE("read size " + std::to_string(chunk));
    std::mt19937 rng(7);
    std::vector<std::int32_t> model;  // 3 words a record
    fio::open(31, "D.TMP", fio::Status::Replace, fio::Form::Unformatted, fio::Access::Direct, kRecl);
    fio::open(32, "D.TMP", fio::Status::Old, fio::Form::Unformatted, fio::Access::Direct, kRecl);
    long at = 1;
    for (int step = 0; step < 4000; ++step) {
      const int unit = 31 + static_cast<int>(rng() % 2);
      const unsigned what = rng() % 10;
      if (what < 2) at = 1 + static_cast<long>(rng() % 60);  // elsewhere
      const long records = static_cast<long>(model.size() / 3);
      if (what < 6) {
        const std::int32_t v[3] = {static_cast<std::int32_t>(at), step, unit};
        if (what == 5) fio::dwrite(unit, at, v[0], v[1]);  // a short record: the rest is zeros
        else fio::dwrite(unit, at, fio::arr(v, 3));
        if (at > records) model.resize(static_cast<std::size_t>(at) * 3, 0);
        std::memcpy(&model[static_cast<std::size_t>(at - 1) * 3], v, sizeof v);
        if (what == 5) model[static_cast<std::size_t>(at - 1) * 3 + 2] = 0;
      } else {
        std::int32_t got[3] = {-1, -1, -1};
        if (at > records) {
          EXPECT_THROW(fio::dread(unit, at, fio::arr(got, 3)), fio::DataError) << "record " << at;
        } else {
          fio::dread(unit, at, fio::arr(got, 3));
          ASSERT_EQ(std::memcmp(got, &model[static_cast<std::size_t>(at - 1) * 3], sizeof got), 0)
              << "step " << step << ", record " << at << " through unit " << unit;
        }
      }
      ++at;
    }
    fio::close(31);
    fio::close(32);
    const std::string bytes = slurp(job() / "D.TMP");
    ASSERT_EQ(bytes.size(), model.size() * 4);
    EXPECT_EQ(std::memcmp(bytes.data(), model.data(), bytes.size()), 0);
  }
}

// Records longer than the read size and than the pending output the unit
// gathers; a unit of shorter records on the same file reads the first words
// of a record written just before.
TEST_F(Buffered, DirectRecordsLongerThanTheBuffers) {
  ReadChunk size(16);
  const std::size_t words = 70000;  // 280,000 bytes, past the pending output's limit
  fio::open(33, "BIG.TMP", fio::Status::Replace, fio::Form::Unformatted, fio::Access::Direct,
            static_cast<int>(words * 4));
  std::vector<std::int32_t> a(words), b(words), got(words);
  for (std::size_t k = 0; k < words; ++k) a[k] = static_cast<std::int32_t>(k), b[k] = -static_cast<std::int32_t>(k);
  fio::dwrite(33, 1, a);
  fio::dwrite(33, 2, b);
  fio::dread(33, 1, got);
  EXPECT_EQ(got, a);
  fio::dwrite(33, 1, b);
  fio::dread(33, 2, got);
  EXPECT_EQ(got, b);
  fio::open(34, "BIG.TMP", fio::Status::Old, fio::Form::Unformatted, fio::Access::Direct, 8);
  std::int32_t first[2] = {};
  fio::dread(34, 1, fio::arr(first, 2));
  EXPECT_EQ(first[1], -1);
  fio::close(34);
  fio::close(33);
  EXPECT_EQ(std::filesystem::file_size(job() / "BIG.TMP"), 2 * words * 4);
}

// Runs of whole records (dread_records, dwrite_records) mixed with single
// records through two units on one file, against a model of the file: runs
// that start inside the pending output or the read-ahead, end past them or
// cover them whole all read what the last write put there, through either
// unit; a run reaching past the end of the file is refused (DataError), a
// run of part of a record too (DataError reading, IoError writing). Read
// sizes below, at and above the record length and the default put the
// buffers' edges inside and between records; the file holds the model's
// bytes after the close.
TEST_F(Buffered, RunsOfWholeRecordsAcrossTheBuffersReadAsLastWritten) {
  constexpr int kRecl = 8;  // two words a record
  for (std::size_t chunk : {std::size_t{5}, std::size_t{8}, std::size_t{44}, std::size_t{0}}) {
    ReadChunk size(chunk);
    SCOPED_TRACE("read size " + std::to_string(chunk));
    std::mt19937 rng(11);
    std::vector<std::int32_t> model;  // 2 words a record
    fio::open(35, "R.TMP", fio::Status::Replace, fio::Form::Unformatted, fio::Access::Direct, kRecl);
    fio::open(36, "R.TMP", fio::Status::Old, fio::Form::Unformatted, fio::Access::Direct, kRecl);
    long at = 1;
    for (int step = 0; step < 3000; ++step) {
      const int unit = 35 + static_cast<int>(rng() % 2);
      const unsigned what = rng() % 8;
      if (what < 2) at = 1 + static_cast<long>(rng() % 50);  // elsewhere
      const long records = static_cast<long>(model.size() / 2);
      const long n = 1 + static_cast<long>(rng() % 9);  // records in a run
      std::vector<std::int32_t> run(static_cast<std::size_t>(2 * n));
      if (what < 4) {  // a run written, or one record
        const long count = what == 3 ? 1 : n;
        for (long k = 0; k < count; ++k) run[2 * k] = static_cast<std::int32_t>(at + k), run[2 * k + 1] = step;
        if (what == 3) fio::dwrite(unit, at, run[0], run[1]);
        else fio::dwrite_records(unit, at, std::as_bytes(std::span(run)));
        if (at + count - 1 > records) model.resize(static_cast<std::size_t>(at + count - 1) * 2, 0);
        std::copy_n(run.begin(), 2 * count, model.begin() + (at - 1) * 2);
        at += count;
      } else if (at + n - 1 > records) {
        EXPECT_THROW(fio::dread_records(unit, at, std::as_writable_bytes(std::span(run))), fio::DataError)
            << "records " << at << " to " << at + n - 1 << " of " << records;
      } else {
        fio::dread_records(unit, at, std::as_writable_bytes(std::span(run)));
        ASSERT_TRUE(std::equal(run.begin(), run.end(), model.begin() + (at - 1) * 2))
            << "step " << step << ", records " << at << " to " << at + n - 1 << " through unit " << unit;
        at += n;
      }
    }
    std::int32_t odd[3] = {};
    EXPECT_THROW(fio::dread_records(35, 1, std::as_writable_bytes(std::span(odd))), fio::DataError);
    EXPECT_THROW(fio::dwrite_records(35, 1, std::as_bytes(std::span(odd))), fio::IoError);
    fio::close(35);
    fio::close(36);
    const std::string bytes = slurp(job() / "R.TMP");
    ASSERT_EQ(bytes.size(), model.size() * 4);
    EXPECT_EQ(std::memcmp(bytes.data(), model.data(), bytes.size()), 0);
  }
}

}  // namespace
}  // namespace fio_test
