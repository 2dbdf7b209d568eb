// Shared pieces of the advanced-model tests: parameter columns, the entries
// as material-point callables, and console capture of the path lines.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "runtime/fio/fio.h"
#include "solver/core/advanced/cap_model.h"
#include "solver/core/advanced/single_hardening.h"
#include "tests/support/material_point.h"
#include "tests/support/temp_job.h"

namespace adv_test {

using gruv::testing::MaterialPoint;
using gruv::testing::Vec6;

// A sand-like class-5 set in kPa: apex 0, pa 100, one hardening segment.
inline std::vector<float> class5_props() {
  std::vector<float> p(133, 0.0f);
  auto w = [&](int k, float v) { p[k - 1] = v; };
  w(1, 1);
  w(2, 5);
  w(31, 1);      // NSUBMN
  w(32, 100);    // NSUBMX
  w(33, 0.0f);   // DEPSUB
  w(34, 0);      // NOSCAL
  w(35, 0);      // NODRFT
  w(36, 0.0f);   // APEX
  w(37, 100.0f); // ATMO
  w(38, 500.0f); // AKE
  w(39, 0.5f);   // ANE
  w(40, 0.25f);  // ANU
  w(41, 1);      // NHSEG
  w(42, 2e-4f);  // ACH(1)
  w(47, 1.5f);   // APH(1)
  w(52, 1e30f);  // WLIM(1)
  w(57, 0.8f);   // AK
  w(58, 0.0f);   // AMY
  w(59, 0.6f);   // AETA1
  w(60, 0.01f);  // APSI1
  w(61, -3.0f);  // APSI2
  w(62, 2.0f);   // AMUP
  w(63, 0.75f);  // AHYLD
  w(64, 0.8f);   // AALFA
  w(65, 0.0f);   // ARLOW
  w(66, 0.4f);   // ARED0
  w(67, 0.1f);   // ARED1
  w(68, 100.0f); // APC0
  return p;
}

// A class-6 set in kPa: apex 0, pa 100, one collapse segment, constant
// potential ratio (option 2) and the power law of the peak work (option 2).
inline std::vector<float> class6_props() {
  std::vector<float> p(133, 0.0f);
  auto w = [&](int k, float v) { p[k - 1] = v; };
  w(1, 1);
  w(2, 6);
  w(31, 1);       // NSUBMN
  w(32, 100);     // NSUBMX
  w(33, 0.0f);    // DEPSUB
  w(36, 0.0f);    // APEX
  w(37, 100.0f);  // ATMO
  w(38, 500.0f);  // AKE
  w(39, 0.5f);    // ANE
  w(40, 0.25f);   // ANU
  w(41, 1.0f);    // ACAP
  w(42, 1);       // NHSEG
  w(43, 1e-3f);   // ACH(1)
  w(47, 1.2f);    // APH(1)
  w(51, 1e30f);   // WLIM(1)
  w(55, 0.3f);    // AEY
  w(56, 0.5f);    // AMY
  w(57, 0.5f);    // AETA1
  w(58, 2);       // IOPT1
  w(59, 0.0f);    // ETA2A
  w(60, 0.0f);    // ETA2B
  w(61, 1.0f);    // ETA2C
  w(62, 2);       // IOPT2
  w(63, 0.005f);  // AWPKC
  w(64, 1.0f);    // AWPKE
  w(65, 2.0f);    // AQINV
  w(66, 0.0f);    // ARLOW
  w(67, 0.4f);    // ARED0
  w(68, 0.1f);    // ARED1
  w(93, 0.2f);    // AFR1
  w(94, 0.6f);    // AFR2
  w(95, 1000.0f); // EKMIN
  w(96, 0);       // ITMEM
  return p;
}

inline gruv::testing::MaterialEntry entry5() {
  return [](float* s, const float* d, float* D, int iupd, int, const float* props, int n, float*, int nstres) {
    solver::advanced::MTPK5(s, d, D, iupd, props, n, 1.0f, 1.0f, nstres);
  };
}

inline gruv::testing::MaterialEntry entry6() {
  return [](float* s, const float* d, float* D, int iupd, int iform, const float* props, int n, float*,
            int nstres) { solver::advanced::MTPK6(s, d, D, iupd, iform, props, n, 1.0f, 1.0f, nstres); };
}

// Isotropic compression stress of mean p (solver convention).
inline Vec6 iso(float p) { return {-p, -p, -p, 0, 0, 0}; }

// Tests that drive an entry run in a temporary job folder: a fatal stop
// leaves its files there.
class PointTest : public gruv::testing::TempJobTest {};

// Collects what the console receives while alive.
class ConsoleCapture {
 public:
  ConsoleCapture() : f_(std::tmpfile()) { fio::set_console_streams(f_, nullptr); }
  ~ConsoleCapture() {
    fio::set_console_streams(nullptr, nullptr);
    std::fclose(f_);
  }
  std::string text() {
    std::fflush(f_);
    std::rewind(f_);
    std::string s;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f_)) > 0) s.append(buf, n);
    std::fseek(f_, 0, SEEK_END);
    return s;
  }
  // The path codes of the " NPATH = " lines so far.
  std::vector<int> paths() {
    std::vector<int> v;
    const std::string s = text();
    size_t pos = 0;
    while ((pos = s.find("NPATH =", pos)) != std::string::npos) {
      pos += 7;
      v.push_back(std::stoi(s.substr(pos)));
    }
    return v;
  }

 private:
  std::FILE* f_;
};

}  // namespace adv_test
