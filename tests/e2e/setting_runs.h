// Runs of one job under several values of an environment setting, with
// every file each run leaves, for the tests that results do not depend on
// the setting (GRUV_THREADS, GRUV_ISA). The checker and the pre-processor
// run once; each solver run starts from the same job folder.
#pragma once

#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/frame_block.h"
#include "tests/e2e/harness.h"

namespace e2e {

class SettingRunsTest : public JobTest {
 protected:
  using Tree = std::map<std::string, std::string>;  // relative path -> bytes

  Tree snapshot() const {
    Tree t;
    for (const auto& e : fs::recursive_directory_iterator(parent))
      if (e.is_regular_file()) t[fs::relative(e.path(), parent).generic_string()] = read_file(e.path());
    return t;
  }
  void restore(const Tree& t) {
    for (const auto& e : fs::directory_iterator(parent)) fs::remove_all(e.path());
    for (const auto& [name, bytes] : t) write_file(parent / name, bytes);
  }
  // The family's ("3d", "2d" or "px") checker and pre-processor, then its
  // solver once per value of `setting` ("" leaves it unset); the files after
  // each solver run, with its exit status and console.
  std::vector<Tree> runs(const std::string& family, const std::string& header, const std::string& setting,
                         const std::vector<std::string>& values) {
    const bool plane = family == "2d", px = family == "px";
    set_manual(0);
    write_tfname("..\\" + header);
    EXPECT_EQ(run(px ? "RgruvPX" : plane ? "Rgruv2D" : "Rgruv3D").exit_status, 0) << header;
    EXPECT_EQ(run(px ? "MeproPXi" : plane ? "Mepro2Di" : "Mepro3Di").exit_status, 0) << header;
    const Tree before = snapshot();
    std::vector<Tree> out;
    for (const std::string& v : values) {
      restore(before);
      if (v.empty()) unsetenv(setting.c_str());
      else setenv(setting.c_str(), v.c_str(), 1);
      const RunResult r = run(px ? "GruvPXx" : plane ? "Gruv2Di" : "Gruv3Di");
      unsetenv(setting.c_str());
      out.push_back(snapshot());
      out.back()["(exit status)"] = std::to_string(r.exit_status);
      out.back()["(console)"] = without_clock(r.out);
    }
    return out;
  }
  // The console lines but the progress lines' elapsed wall time.
  static std::string without_clock(const std::string& text) {
    std::istringstream in(text);
    std::string out;
    for (std::string l; std::getline(in, l);)
      if (l.find("ELAPSED TIME") == std::string::npos) out.append(l).append("\n");
    return out;
  }
  void expect_same(const std::vector<Tree>& t, const std::string& setting, const std::vector<std::string>& values,
                   const std::string& what) {
    for (std::size_t k = 1; k < t.size(); ++k) {
      EXPECT_EQ(t[k].size(), t[0].size()) << what << " " << setting << "=" << values[k];
      for (const auto& [name, bytes] : t[0]) {
        const auto it = t[k].find(name);
        ASSERT_NE(it, t[k].end()) << what << ": " << name << " missing with " << setting << "=" << values[k];
        EXPECT_TRUE(it->second == bytes) << what << ": " << name << " differs with " << setting << "=" << values[k];
      }
    }
  }
  // A deck's files (not its notes, scripts or expected files) into the
  // parent folder.
  void copy_deck(const fs::path& dir) {
    for (const auto& e : fs::directory_iterator(dir)) {
      const std::string ext = e.path().extension().string();
      if (!e.is_regular_file() || ext == ".md" || ext == ".py") continue;
      write_parent(e.path().filename().string(), read_file(e.path()));
    }
  }
  // An n x n x n block of unit bricks on a fixed base under gravity and a
  // load on the top corner (the 3D sample job's main file, resized): linear
  // elastic, or with its upper half the nonlinear engineering model.
  void write_block(int n, bool nonlinear_top) {
    const int numnp = (n + 1) * (n + 1) * (n + 1), nel = n * n * n;
    std::ostringstream mes;
    mes << "brick block on a fixed base\n   NUMNP   NCONT   NBEAM  NTRUSS\n"
        << "  " << numnp << "  " << nel << "  0  0\n"
        << "Node records: NODE ISX ISY ISZ IFX IFY IFZ IRX IRY IRZ X Y Z\n-----\n";
    grid_nodes(mes, n, [](int k) { return k == 0 ? "1 1 1  1 1 1  1 1 1" : "0 0 0  1 1 1  1 1 1"; });
    mes << "Continuum elements: NEL I1 .. I8 MATC KS KF INTR INTS INTT TBJWL\n-----\n";
    bricks(mes, n, nonlinear_top);
    write_parent("BLOCK.MES", mes.str());
    const fs::path sample = fs::path(GRUV_SOURCE_DIR) / "samples" / "3d";
    std::string man = read_file(sample / "BLOCK.MAN");
    auto swap = [&](const std::string& from, const std::string& to) {
      const auto at = man.find(from);
      ASSERT_NE(at, std::string::npos) << from;
      man.replace(at, from.size(), to);
    };
    swap("NUMNP\n27\n", "NUMNP\n" + std::to_string(numnp) + "\n");
    swap("NCONT\n8\n", "NCONT\n" + std::to_string(nel) + "\n");
    swap("\n27 3 1 -10.0\n", std::string("\n").append(std::to_string(numnp)).append(" 3 1 -10.0\n"));
    write_parent("BLOCK.MAN", man);
    for (const char* f : {"BLOCK.INP", "BLOCK.POS"}) write_parent(f, read_file(sample / f));
  }
};

}  // namespace e2e
