// The checkers' form of the checkpoint trace: level and pass limit read
// list-directed, listing replaced, closed at the pass limit.
#include "common/cards/tests/card_fixture.h"

namespace cards::testing {
namespace {

TEST_F(CardTest, CheckpointTrace) {
  const char* control = "C:\\GRUV\\KV\\KVDATA\\DEBUG\\Rgruv_3D.dat";
  auto run = [&](const std::string& values) {
    write(kvdata / "DEBUG" / "Rgruv_3D.dat", values + "\n");
    OPEN_DEBUG_FILE(control, "Rgruv_3D.deb");
    WDEBUG(1, 1);
    WDEBUG(19.01f, 2);
    WDEBUG(19.03f, 2);
    WDEBUG(19.05f, 2);
    WDEBUG(20, 1);
    close_debug();
    fio::close(804);
    return read(job / "Rgruv_3D.deb");
  };
  const std::string start = ld("Start Debugging ... ");
  EXPECT_EQ(run("1 100"), start + " Pass   1.\n Pass  20.\n" + ld("Pass  End "));
  EXPECT_EQ(run("2, 19.03"), start + " Pass   1.\n Pass  19.01\n Pass  19.03\n");
  write(job / "Rgruv_3D.deb", "old listing\n");
  EXPECT_EQ(run("0 100"), "old listing\n");
  fs::remove(job / "Rgruv_3D.deb");
  run("0 100");
  EXPECT_FALSE(fs::exists(job / "Rgruv_3D.deb"));

  // Without a control file the trace is off.
  fs::remove(kvdata / "DEBUG" / "Rgruv_3D.dat");
  OPEN_DEBUG_FILE(control, "Rgruv_3D.deb");
  EXPECT_EQ(predbg().level, 0);
  WDEBUG(1, 1);
  EXPECT_FALSE(fs::exists(job / "Rgruv_3D.deb"));
}

}  // namespace
}  // namespace cards::testing
