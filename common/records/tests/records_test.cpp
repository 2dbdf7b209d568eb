// Record schemas: exact bytes of the writer, and the reader gets back every
// value the writer put in (round trip through a file on a unit).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <tuple>

#include "common/records/eltype.h"
#include "common/records/gv3dip.h"
#include "common/records/keydim.h"
#include "common/records/side_files.h"
#include "common/records/step_tables.h"
#include "tests/support/temp_job.h"

namespace records::testing {
namespace {

namespace gv = records::gv3dip;
namespace fs = std::filesystem;

// Fixture for the single-schema tests. Unit 20 is always REC.TMP in the job folder: written()
// fills and closes it, reopen() connects it again for reading, and round_trip() joins the two.
class RecordTest : public gruv::testing::TempJobTest {
 protected:
  // Writes `write_fn` to REC.TMP and returns the file's bytes.
  template <class F>
  std::string written(F&& write_fn) {
    // Replace drops the record of the previous call, so a test can run many round trips over the
    // same file.
    fio::open(20, "REC.TMP", fio::Status::Replace);
    write_fn(20);
    // The unit is closed before the file is read, so that the returned string holds everything
    // written to it.
    fio::close(20);
    return read(job / "REC.TMP");
  }
  void reopen() { fio::open(20, "REC.TMP", fio::Status::Old); }

  // Writes r, checks the bytes (when given), reads it back into a copy whose
  // vectors have r's sizes, and checks it equals r.
  template <class R>
  void round_trip(const R& r, const std::string& bytes = "") {
    // Many round trips share one test body, so a failure needs the schema's name to show which
    // record it came from.
    SCOPED_TRACE(std::string(R::name));
    const std::string out = written([&](int u) { records::write(u, r); });
    // An empty `bytes` skips the comparison of the layout; such a call checks only that the values
    // survive writing and reading.
    if (!bytes.empty()) {
      EXPECT_EQ(out, bytes);
    }
    reopen();
    R back = r;
    // R::tie gives references to the fields, and the fold clears them one by one. After it, a
    // nonzero field of r can match only if the read filled it; a field that is zero in r cannot
    // reveal a skipped read.
    std::apply([](auto&... v) { (clear(v), ...); }, R::tie(back));
    records::read(20, back);
    // The comparison is exact for reals too, so test values must survive the decimals of their
    // format: -3.0625 comes back whole from -0.30625E+01.
    EXPECT_TRUE(back == r) << out;
    fio::close(20);
  }
  // Resets a value and keeps its size, so that the read has to fill it.
  template <class T>
  static void clear(T& v) {
    // Strings have begin() as well, so they must be caught first. They are emptied and, unlike the
    // other containers, do not keep their length.
    if constexpr (std::is_same_v<T, std::string>) {
      v.clear();
    } else if constexpr (requires { v.begin(); }) {
      // Only the elements are reset. A vector's size tells the read how many values to expect, so
      // it has to stay.
      for (auto& e : v) e = {};
    } else {
      v = T{};
    }
  }
};

// Each member group of the key dimensions is one line, with every integer right-aligned in 12
// columns.
TEST_F(RecordTest, KeyDimIsSevenListDirectedRecords) {
  KeyDim3D k;
  k.precision = {1, 1};
  k.mesh = {27, 8, 2, 3};
  k.sides = {4, 1, 12};
  k.loads = {5, 6, 7, 8, 9};
  k.histories = {10, 11, 12, 13};
  k.transmitting = {14, 15};
  k.output = {-2, 3, 500};
  const std::string out = written([&](int u) { records::write(u, k); });
  EXPECT_EQ(out,
            "           1           1\n"
            "          27           8           2           3\n"
            "           4           1          12\n"
            "           5           6           7           8           9\n"
            "          10          11          12          13\n"
            "          14          15\n"
            "          -2           3         500\n");
  reopen();
  KeyDim3D back;
  records::read(20, back);
  EXPECT_EQ(back, k);
}

// Only the first two of the seven records exist. Their loose spacing also shows that the read does
// not depend on the writer's 12-column fields.
TEST_F(RecordTest, ShortKeyDimEndsAtTheMissingRecord) {
  write(job / "REC.TMP", " 1 0\n 27 8 0 3\n");
  reopen();
  KeyDim3D k;
  // The exception is caught by hand because its record number is checked as well as its type.
  try {
    records::read(20, k);
    FAIL() << "a short KEYDIM.TMP was read";
  } catch (const fio::EndOfFile& e) {
    EXPECT_EQ(e.record(), 3);  // the runtime's end of file, at the third record
  }
}

TEST_F(RecordTest, ControlRecordsRoundTrip) {
  round_trip(gv::Precision{0, 1, 1, 2}, "    0     1     1     2\n");
  // Comma, slash and quotes have a meaning in list-directed input, so the title must be read as
  // plain characters. The text is 31 characters plus 29 blanks, 60 in all, and the trailing blanks
  // must come back too.
  round_trip(gv::Title{"BLOCK, ON TWO LAYERS / 'QUOTED'" + std::string(29, ' ')},
             "BLOCK, ON TWO LAYERS / 'QUOTED'" + std::string(29, ' ') + "\n");
  round_trip(gv::Analysis{1, 3, 3, 2, 0, 1, 1, 2, 0});
  round_trip(gv::Counts{1, 1, -2, 4, 5, 6, 1, 8});
  round_trip(gv::Sizes{1, 2, 3, 4, 5, 6, 7, 99990});
  round_trip(gv::Blocks{1, 2, 3, 4, 5, 6});
  // The integer takes five columns; each real takes a blank and 12 columns with five decimals.
  round_trip(gv::HalfSpace{-1, 12.5f, 0.25f, -3.0625f, 1.0e6f},
             "   -1  0.12500E+02  0.25000E+00 -0.30625E+01  0.10000E+07\n");
  round_trip(gv::Gravity{1, 0.0f, -9.81f, 0.0f, 1, 0, 2});
  round_trip(gv::ElevationFactor{{1.0f, 0.5f, 0.25f, 2.0f, -10.0f, 10.0f}});
  round_trip(gv::Stage{1, 3, 2, 0.01f});
  round_trip(gv::StageIntegration{1.0f, 0.25f, 0.5f, 0.0f, 0.0f, 1.5f, 3.0f, 0.05f, 4});
  round_trip(gv::Steps{100, 0.01f, 101, 10, 1, 0.001f, 1.0f, 101.3f, 1.0f});
  round_trip(gv::ModelSizes{27, 8, 2, 2, 30, 133, 0, 0, 1});
  round_trip(gv::DisplacementCount{3, 1, 2, 0.0f, 1.0f});
  round_trip(gv::HistoryCount{3, 1, 2, 1, 0.5f, 0, 0.0f, 1.0f},
             "    3     1     2     1  0.50000E+00     0  0.00000E+00  0.10000E+01\n");
  round_trip(gv::TimeCount{7});
  // Six times to a line (1X and E13.6: 14 columns each), the seventh on a line of its own.
  round_trip(gv::OutputTimes{{0.5f, 1.0f, 1.5f, 2.0f, 2.5f, 3.0f, 3.5f}},
             "  0.500000E+00  0.100000E+01  0.150000E+01  0.200000E+01  0.250000E+01  0.300000E+01\n"
             "  0.350000E+01\n");
  round_trip(gv::HistoryLists{2, 0, 5});
  round_trip(gv::NumberList{{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 99990}});
  round_trip(gv::Integration{1.0f, 0.25f, 0.5f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0});
}

TEST_F(RecordTest, NodeAndElementRecordsRoundTrip) {
  round_trip(gv::Marker{"GRUV_NODE"}, "GRUV_NODE\n");
  round_trip(gv::Node<float>{7, {1, 1, 1, 0, 0, 0, 1, 1, 1, 1, 1, 1}, 0.5f, -1.25f, 10.0f},
             "     7  1  1  1  0  0  0  1  1  1  1  1  1  0.5000000E+00 -0.1250000E+01  0.1000000E+02\n");
  // The template argument selects the precision. 0.1 and 123456.789 have no exact float value, so
  // they come back equal only if the double form writes enough digits.
  round_trip(gv::Node<double>{99990, {}, 0.1, -0.6875, 123456.789});
  round_trip(gv::CodeChanges{3, 2});
  round_trip(gv::NodeCodes{12, {0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1}});
  round_trip(gv::TiedPair{5, 99990});
  round_trip(gv::Traction{4.0f, 1.0f, 2.0f, 3.0f, 0.5f, 0.25f, 0.0f, -1.0f});
  round_trip(gv::Continuum{3, 1, 0, 0, 2, 2, 2, {1, 2, 3, 4, 5, 6, 7, 8}, {4, 0, 0}, 0.5f});
  // Element numbers may be negative; the sign must survive, and the frame deck test below takes
  // the magnitude before it compares numbers.
  round_trip(gv::Continuum{-4, 0, 0, 0, 0, 0, 0, {}, {}, 0.0f});
  round_trip(gv::MidsideNodes{{9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20}});
  round_trip(gv::Beam{9, 1, 2, 3, {1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f, 7.0f, 8.0f}});
  // The line starts with a wide blank lead that the reader has to skip before the first of the six
  // values.
  round_trip(gv::BeamSection{{9.0f, 10.0f, 11.0f, 12.0f, 13.0f, 14.0f}},
             "                          0.9000E+01  0.1000E+02  0.1100E+02  0.1200E+02  0.1300E+02  0.1400E+02\n");
  round_trip(gv::Truss{11, 1, 2, 1, 3, 0});
  round_trip(gv::TrussProperties{0.01f, 0.0f, 2.5f, 2.0e8f, 0.0f, 0.02f});
  round_trip(gv::TrussStrength{1.0f, 2.0f, 0.05f, 1.0e-4f, 0.1f});
  round_trip(gv::TrussSlip{1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f});
  round_trip(gv::TrussParent{3, {1, 2, 3, 4, 5, 6, 7, 8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}});
  // The last value has eight digits, more than a five-column field can hold, and must come back
  // whole.
  round_trip(gv::Activity{5, 1, 31000000});
  round_trip(gv::InitialState{{1.0f, -2.0f, 0.5f}});
  round_trip(gv::InitialValue{0.75f});
  round_trip(gv::Renumbering{{3, 1, 2}}, "      3      1      2\n");
  round_trip(ElementKind{-3}, "-3\n");
}

TEST_F(RecordTest, LoadBlockRecordsRoundTrip) {
  // The title has one leading blank and the line has two: the writer adds one in front of the
  // text, and the reader must take off just that one.
  round_trip(gv::BlockTitle{" SPECIFIED DISPLACEMENT "}, "  SPECIFIED DISPLACEMENT \n");
  round_trip(gv::LoadRecord{7, 1, 1, 0.5f}, "    7     1     1  0.50000E+00\n");
  round_trip(gv::NodeValue{8, 2, 0.3f});
  round_trip(gv::BaseAcceleration{1, 2, -9.81f});
  round_trip(gv::HistoryValues{{0.0f, 0.5f, 1.5f, 2.0f, 2.5f, 3.0f, 3.5f, 4.0f}});
  round_trip(gv::HistoryFunction{4, {1.0f, 0.5f, 0.0f, 0.0f, 2.0f}});
  round_trip(gv::EndOfLoad{" END OF LOAD NO : ", 12}, "  END OF LOAD NO :           12\n");
  round_trip(gv::EndRecord{0}, "           0\n");
}

// Five columns hold -9999 to 99999, because the sign takes a column: -10000 needs six. In the wide
// form the first integer takes 11 columns and each later one a blank and 11.
TEST_F(RecordTest, IntegersTooWideForI5WidenTheRecordAndReadBack) {
  // A negative five-digit element number and a six-digit step count take
  // I11 fields; the values keep their order and number.
  round_trip(gv::Truss{-10000, 0, 0, 0, 0, 0},
             "     -10000           0           0           0           0           0\n");
  round_trip(gv::Steps{123456, 0.01f, 1, 10, 1, 0.001f, 1.0f, 0.0f, 1.0f});
  round_trip(gv::Continuum{-99990, 0, 0, 0, 0, 0, 0, {}, {}, 0.0f});
}

// Values passed as an array view count like single values: one six-digit
// node number among them widens the whole record; values that fit leave
// the FORMAT as given.
TEST_F(RecordTest, ArrayValuesTooWideForI5WidenTheRecord) {
  // 99999 and -9999 are the widest values that still fit I5, so `fit` sits right at the limit;
  // 100002 needs a sixth column.
  const int fit[3] = {99999, -9999, 7}, wide[3] = {100002, 2, 3};
  EXPECT_EQ(written([&](int u) { records::write_i5(u, "(4(I5,1X))", 1, fio::arr(fit, 3)); }),
            "    1 99999 -9999     7\n");
  // The single value 1 before the array is widened too, so the columns of the record stay uniform.
  EXPECT_EQ(written([&](int u) { records::write_i5(u, "(4(I5,1X))", 1, fio::arr(wide, 3)); }),
            "          1      100002           2           3\n");
  const float reals[2] = {1.0e6f, -2.0f};  // reals never widen
  EXPECT_EQ(written([&](int u) { records::write_i5(u, "(I5,2F10.1)", 1, fio::arr(reals, 2)); }),
            "    1 1000000.0      -2.0\n");
}

TEST_F(RecordTest, SideFileAndTableRecordsRoundTrip) {
  // The fields are not uniform: the first nine values take seven columns each, then 12 takes five
  // and -1 takes three.
  round_trip(IndexRecord{3, {1, 2, 3, 4, 5, 6, 7, 8, 12, -1}},
             "      3      1      2      3      4      5      6      7      8   12 -1\n");
  // Thirteen values: twelve on the first line, the last on a second.
  round_trip(Tape91Record{4, {9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20}},
             "      4      9     10     11     12     13     14     15     16     17     18     19\n"
             "     20\n");
  round_trip(TableCount{10000});
  round_trip(TimeStepRow{{0.0f, 2.0f, 0.01f, 0.02f}});
  round_trip(TimeStepList{{0.01f, 0.02f, 0.03f}});
  round_trip(Range{{1.0f, 10.0f}});
  round_trip(ReformationRange{{1.0f, 10.0f, 2.0f}});
}

TEST_F(RecordTest, DirectAccessRecordsByNumber) {
  fio::open(21, "SS.TMP", fio::Status::Unknown, fio::Form::Unformatted, fio::Access::Direct, SS_RECL);
  // Record 3 is written before record 1, so the test depends on the record number and not on the
  // order of writing.
  records::write(21, 3, SsRecord{{1.5f, -2.0f, 0.25f}});
  records::write(21, 1, SsRecord{});
  // r1 starts with nines because a default record is expected: a read that did nothing would
  // otherwise pass.
  SsRecord r1{{9.0f, 9.0f, 9.0f}}, r3;
  records::read(21, 3, r3);
  records::read(21, 1, r1);
  EXPECT_EQ(r3, (SsRecord{{1.5f, -2.0f, 0.25f}}));
  EXPECT_EQ(r1, SsRecord{});
  // The highest record number sets the size: record 2 is never written, yet its place counts.
  EXPECT_EQ(fs::file_size(job / "SS.TMP"), 3u * SS_RECL);
  SsRecord r9;
  EXPECT_THROW(records::read(21, 9, r9), fio::DataError);  // past the end of the file
}

// The pre-processor's solver input for the frame deck, read with the schemas
// in the order and under the conditions of the file (from the first record
// to the last element record, and from the renumbering list to the end
// record; the material blocks between, copied as padded scratch lines, are
// walked in tests/material_blocks_test.cpp), and written again
// with them: the copies are the file's bytes, and every count the control
// records give is met.
class SolverInputContract : public RecordTest {
 protected:
  // Moves one record from unit 20 to unit 21 and returns it, so its counts can steer the walk.
  // Nothing is compared here; a layout error shows in the byte comparison after the walk. Any
  // vector in `r` must already have its final size.
  template <class R>
  R pass(R r = R{}) {
    records::read(20, r);
    records::write(21, r);
    return r;
  }
  // For records whose length stands in an earlier record. The vector must be the first tied field,
  // since that is the one resized before the read.
  template <class R>
  R pass_sized(std::size_t n) {
    R r;
    std::get<0>(R::tie(r)).resize(n);
    return pass(r);
  }
};

TEST_F(SolverInputContract, FrameDeckReadsAndWritesBackRecordForRecord) {
  const fs::path source = fs::path(GRUV_SOURCE_DIR) / "samples/3d/decks/prep/frame/GV3DIP.DAT";
  // The units open files by bare name in the job folder, so the deck is copied there first and the
  // sample itself is only read.
  write(job / "IN.DAT", read(source));
  fio::open(20, "IN.DAT", fio::Status::Old);
  fio::open(21, "OUT.DAT", fio::Status::Replace);

  const auto precision = pass<gv::Precision>();
  pass<gv::Title>();
  pass<gv::Title>();
  pass<gv::Analysis>();
  const auto counts = pass<gv::Counts>();
  const auto sizes = pass<gv::Sizes>();
  const auto blocks = pass<gv::Blocks>();
  pass<gv::HalfSpace>();
  if (counts.nramp != 0) {
    const auto g = pass<gv::Gravity>();
    // Each of the three numbers that is at least 1 brings its own factor record: 1, 0, 2 would
    // give two.
    for (int lh : {g.lhgx, g.lhgy, g.lhgz})
      if (lh >= 1) pass<gv::ElevationFactor>();
  }
  if (counts.nswcl >= 1) {
    pass<gv::Stage>();
    pass<gv::StageIntegration>();
  }
  pass<gv::Steps>();
  // The number of rows comes from `sizes`, not from the count record in front of them. A second
  // count record gives the length of the step list, which has no line when that count is zero.
  if (sizes.ndttab != 0) {
    pass<TableCount>();
    for (int i = 0; i < sizes.ndttab; ++i) pass<TimeStepRow>();
    const int n = pass<TableCount>().n;
    if (n > 0) pass_sized<TimeStepList>(static_cast<std::size_t>(n));
  }
  // The count record is read in the loop's initialiser, so it is passed even when no range follows
  // it.
  if (sizes.irange != 0)
    for (int i = 0, n = pass<TableCount>().n; i < n; ++i) pass<Range>();
  if (sizes.krange != 0)
    for (int i = 0, n = pass<TableCount>().n; i < n; ++i) pass<ReformationRange>();
  const auto model = pass<gv::ModelSizes>();
  // These keep their defaults when a block is absent; the walk over the load blocks relies on that
  // to skip it.
  gv::DisplacementCount dis;
  gv::HistoryCount cnf, vel, acc;
  if (blocks.ndisb >= 1) dis = pass<gv::DisplacementCount>();
  if (blocks.nconf >= 1) cnf = pass<gv::HistoryCount>();
  if (blocks.nvelb >= 1) vel = pass<gv::HistoryCount>();
  if (blocks.naccb >= 1) acc = pass<gv::HistoryCount>();
  const int ntime = pass<gv::TimeCount>().ntime;
  if (ntime >= 1) pass_sized<gv::OutputTimes>(static_cast<std::size_t>(ntime));
  const auto lists = pass<gv::HistoryLists>();
  if (lists.nthel >= 1) pass_sized<gv::NumberList>(static_cast<std::size_t>(lists.nthel));
  if (lists.nthnd >= 1) pass_sized<gv::NumberList>(static_cast<std::size_t>(lists.nthnd));
  pass<gv::Integration>();

  // The node loop below reads the float form, so a double precision deck must stop the test here.
  ASSERT_EQ(precision.ioptdb, 0);  // the frame deck is single precision
  EXPECT_EQ(pass<gv::Marker>().text, "GRUV_NODE");
  for (int n = 1; n <= model.numnp; ++n) EXPECT_EQ(pass<gv::Node<float>>().n, n);
  const auto changes = pass<gv::CodeChanges>();
  for (int i = 0; i < changes.nchg; ++i) pass<gv::NodeCodes>();
  for (int i = 0; i < model.npair; ++i) pass<gv::TiedPair>();
  for (int i = 0; i < sizes.numest; ++i) pass<gv::Traction>();

  // When numnpu is below numnp, each continuum element is followed by a midside node record.
  const bool midside = sizes.numnpu < model.numnp;
  if (model.ncont >= 1) {
    EXPECT_EQ(pass<gv::Marker>().text, "GRUV_ELEM");
    for (int e = 1; e <= model.ncont; ++e) {
      EXPECT_EQ(std::abs(pass<gv::Continuum>().nel), e);
      if (midside) pass<gv::MidsideNodes>();
    }
  }
  // Numbers run on through the groups: with 8 continuum elements and 2 beams, the beams are 9 and
  // 10 and the first truss is 11. The beams have no marker record of their own.
  for (int e = model.ncont + 1; e <= model.ncont + sizes.nbeam; ++e) {
    EXPECT_EQ(std::abs(pass<gv::Beam>().nel), e);
    pass<gv::BeamSection>();
  }
  if (counts.ntruss >= 1) {
    EXPECT_EQ(pass<gv::Marker>().text, "GRUV_ELEM");
    for (int t = 1; t <= counts.ntruss; ++t) {
      const auto truss = pass<gv::Truss>();
      EXPECT_EQ(std::abs(truss.nel), model.ncont + sizes.nbeam + t);
      pass<gv::TrussProperties>();
      pass<gv::TrussStrength>();
      pass<gv::TrussSlip>();
      // The sign of the number decides the layout: a positive truss has two parent records, a
      // negative one has none.
      if (truss.nel > 0) {
        pass<gv::TrussParent>();
        pass<gv::TrussParent>();
      }
    }
  }
  for (int i = 0; i < counts.nact; ++i) pass<gv::Activity>();
  fio::close(20);
  fio::close(21);

  // The copy is the file up to the material blocks, byte for byte.
  const std::string copy = read(job / "OUT.DAT"), original = read(source);
  // The copy must be strictly shorter, because the material blocks and the tail still follow in
  // the original.
  ASSERT_LT(copy.size(), original.size());
  EXPECT_EQ(original.substr(0, copy.size()), copy);

  // From the renumbering list after the material blocks to the end record.
  const std::size_t jnte = original.find("\nGRUV_JNTE\n");
  ASSERT_NE(jnte, std::string::npos);
  const std::string tail = original.substr(jnte + 1);
  write(job / "IN.DAT", tail);
  fio::open(20, "IN.DAT", fio::Status::Old);
  fio::open(21, "OUT.DAT", fio::Status::Replace);
  EXPECT_EQ(pass<gv::Marker>().text, "GRUV_JNTE");
  pass_sized<gv::Renumbering>(static_cast<std::size_t>(model.numnp));
  // Walks the histories of one load block. A function history is one record. Otherwise a list of
  // numsp values is read, with an extra list before it in each history for displacements or itlist
  // 2, or in the first history only for itlist 1. With three histories, itlist 0, 1 and 2 give 3,
  // 4 and 6 lists. Each history ends with a record that carries its number.
  const auto histories = [&](int numlh, int numsp, int ifunc, int itlist, bool dis_block) {
    for (int l = 1; l <= numlh; ++l) {
      if (ifunc != 0 && !dis_block) {
        pass<gv::HistoryFunction>();
      } else {
        if (dis_block || (itlist == 1 && l == 1) || itlist == 2)
          pass_sized<gv::HistoryValues>(static_cast<std::size_t>(numsp));
        pass_sized<gv::HistoryValues>(static_cast<std::size_t>(numsp));
      }
      EXPECT_EQ(pass<gv::EndOfLoad>().number, l);
    }
  };
  const auto title = [&](const char* expected) { EXPECT_EQ(pass<gv::BlockTitle>().title, expected); };
  if (blocks.ndisb >= 1) {
    title(" SPECIFIED DISPLACEMENT ");
    for (int i = 0; i < blocks.ndisb; ++i) pass<gv::LoadRecord>();
    // The last argument alone selects the displacement layout, so the two zeros before it have no
    // effect.
    histories(dis.numlh, dis.numsp, 0, 0, true);
  }
  // The array order is the file order. Base acceleration is not in it because the initial
  // velocities come between, and its records have another schema.
  const std::pair<const gv::HistoryCount*, const char*> force_blocks[] = {
      {&cnf, " CONCENTRATED FORCE "}, {&vel, " SPECIFIED VELOCITY "}};
  for (const auto& [h, name] : force_blocks) {
    if (h->count < 1) continue;
    title(name);
    for (int i = 0; i < h->count; ++i) pass<gv::LoadRecord>();
    histories(h->numlh, h->numsp, h->ifunc, h->itlist, false);
  }
  if (counts.nivel >= 1) {
    title(" INITIAL VELOCITY ");
    for (int i = 0; i < counts.nivel; ++i) pass<gv::NodeValue>();
  }
  if (blocks.naccb >= 1) {
    title(" SPECIFIED BASE ACCELERATION ");
    for (int i = 0; i < blocks.naccb; ++i) pass<gv::BaseAcceleration>();
    histories(acc.numlh, acc.numsp, acc.ifunc, acc.itlist, false);
  }
  if (counts.nodvis >= 1) {
    title(" TRANSMITTING BOUNDARY ");
    for (int i = 0; i < counts.nodvis; ++i) pass<gv::NodeValue>();
  }
  EXPECT_EQ(pass<gv::EndRecord>().zero, 0);
  EXPECT_THROW(fio::read_record(20), fio::EndOfFile);  // nothing after the end record
  fio::close(21);
  EXPECT_EQ(read(job / "OUT.DAT"), tail);
  // The frame deck has every kind of section this test walks through.
  EXPECT_NE(counts.nramp, 0);
  // These checks keep the walk honest: a count of zero would skip its branch or loop above without
  // any failure.
  EXPECT_GE(counts.nswcl, 1);
  EXPECT_GE(sizes.numest, 1);
  EXPECT_GE(changes.nchg, 1);
  EXPECT_GE(sizes.nbeam, 1);
  EXPECT_GE(counts.ntruss, 1);
  EXPECT_GE(counts.nact, 1);
  EXPECT_GE(blocks.ndisb, 1);
  EXPECT_GE(vel.count, 1);
  EXPECT_GE(counts.nivel, 1);
  EXPECT_GE(counts.nodvis, 1);
}

}  // namespace
}  // namespace records::testing
