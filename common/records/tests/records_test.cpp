// Record schemas: exact bytes of the writer, and the reader gets back every
// value the writer put in (round trip through a file on a unit).
#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "common/records/eltype.h"
#include "common/records/gv3dip.h"
#include "common/records/keydim.h"
#include "tests/support/temp_job.h"

namespace records::testing {
namespace {

namespace gv = records::gv3dip;

class RecordTest : public gruv::testing::TempJobTest {
 protected:
  // Writes `write_fn` to REC.TMP and returns the file's bytes.
  template <class F>
  std::string written(F&& write_fn) {
    fio::open(20, "REC.TMP", fio::Status::Replace);
    write_fn(20);
    fio::close(20);
    return read(job / "REC.TMP");
  }
  void reopen() { fio::open(20, "REC.TMP", fio::Status::Old); }

  // Writes r, checks the bytes (when given), reads it back into a copy whose
  // vectors have r's sizes, and checks it equals r.
  template <class R>
  void round_trip(const R& r, const std::string& bytes = "") {
    SCOPED_TRACE(std::string(R::name));
    const std::string out = written([&](int u) { records::write(u, r); });
    if (!bytes.empty()) {
      EXPECT_EQ(out, bytes);
    }
    reopen();
    R back = r;
    std::apply([](auto&... v) { (clear(v), ...); }, R::tie(back));
    records::read(20, back);
    EXPECT_TRUE(back == r) << out;
    fio::close(20);
  }
  // Resets a value and keeps its size, so that the read has to fill it.
  template <class T>
  static void clear(T& v) {
    if constexpr (std::is_same_v<T, std::string>) {
      v.clear();
    } else if constexpr (requires { v.begin(); }) {
      for (auto& e : v) e = {};
    } else {
      v = T{};
    }
  }
};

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

TEST_F(RecordTest, KeyDimReadStopsWithTheRecordNamed) {
  write(job / "REC.TMP", " 1 0\n 27 8 0 3\n");
  reopen();
  KeyDim3D k;
  try {
    records::read(20, k);
    FAIL() << "a short KEYDIM.TMP was read";
  } catch (const fio::EndOfFile& e) {
    EXPECT_NE(std::string(e.what()).find("KEYDIM.TMP record 3"), std::string::npos) << e.what();
  }
}

TEST_F(RecordTest, ControlRecordsRoundTrip) {
  round_trip(gv::Precision{0, 1, 1, 2}, "    0     1     1     2\n");
  round_trip(gv::Title{"BLOCK, ON TWO LAYERS / 'QUOTED'" + std::string(29, ' ')},
             "BLOCK, ON TWO LAYERS / 'QUOTED'" + std::string(29, ' ') + "\n");
  round_trip(gv::Analysis{1, 3, 3, 2, 0, 1, 1, 2, 0});
  round_trip(gv::Counts{1, 1, -2, 4, 5, 6, 1, 8});
  round_trip(gv::Sizes{1, 2, 3, 4, 5, 6, 7, 99990});
  round_trip(gv::Blocks{1, 2, 3, 4, 5, 6});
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
  round_trip(gv::Node<double>{99990, {}, 0.1, -0.6875, 123456.789});
  round_trip(gv::CodeChanges{3, 2});
  round_trip(gv::NodeCodes{12, {0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1}});
  round_trip(gv::TiedPair{5, 99990});
  round_trip(gv::Traction{4.0f, 1.0f, 2.0f, 3.0f, 0.5f, 0.25f, 0.0f, -1.0f});
  round_trip(gv::Continuum{3, 1, 0, 0, 2, 2, 2, {1, 2, 3, 4, 5, 6, 7, 8}, {4, 0, 0}, 0.5f});
  round_trip(gv::Continuum{-4, 0, 0, 0, 0, 0, 0, {}, {}, 0.0f});
  round_trip(gv::MidsideNodes{{9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20}});
  round_trip(gv::Beam{9, 1, 2, 3, {1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f, 7.0f, 8.0f}});
  round_trip(gv::BeamSection{{9.0f, 10.0f, 11.0f, 12.0f, 13.0f, 14.0f}},
             "                          0.9000E+01  0.1000E+02  0.1100E+02  0.1200E+02  0.1300E+02  0.1400E+02\n");
  round_trip(gv::Truss{11, 1, 2, 1, 3, 0});
  round_trip(gv::TrussProperties{0.01f, 0.0f, 2.5f, 2.0e8f, 0.0f, 0.02f});
  round_trip(gv::TrussStrength{1.0f, 2.0f, 0.05f, 1.0e-4f, 0.1f});
  round_trip(gv::TrussSlip{1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f});
  round_trip(gv::TrussParent{3, {1, 2, 3, 4, 5, 6, 7, 8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}});
  round_trip(gv::Activity{5, 1, 31000000});
  round_trip(gv::InitialState{{1.0f, -2.0f, 0.5f}});
  round_trip(gv::InitialValue{0.75f});
  round_trip(gv::Renumbering{{3, 1, 2}}, "      3      1      2\n");
  round_trip(ElementKind{-3}, "-3\n");
}

TEST_F(RecordTest, IntegersTooWideForI5WidenTheRecordAndReadBack) {
  // A negative five-digit element number and a six-digit step count take
  // I11 fields; the values keep their order and number.
  round_trip(gv::Truss{-10000, 0, 0, 0, 0, 0},
             "     -10000           0           0           0           0           0\n");
  round_trip(gv::Steps{123456, 0.01f, 1, 10, 1, 0.001f, 1.0f, 0.0f, 1.0f});
  round_trip(gv::Continuum{-99990, 0, 0, 0, 0, 0, 0, {}, {}, 0.0f});
}

}  // namespace
}  // namespace records::testing
