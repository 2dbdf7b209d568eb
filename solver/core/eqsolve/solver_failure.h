// Fatal conditions of the equation and eigen solvers, and the scratch-record
// interfaces through which they keep vectors outside memory.
//
// The numerical routines stay free of I/O: a fatal condition throws
// SolverFailure with the values its message names, and records go through a
// RecordTape (sequential) or RecordFile (direct access). eigen_io.h gives the
// versions on the solver's units that write the messages and end the run.
#pragma once

#include <cstdint>
#include <exception>
#include <span>
#include <vector>

namespace solver {

enum class FailureKind {
  SweepPivot,           // sweeping row pivot below the threshold
  NcTooLarge,           // fewer positive masses than iteration vectors
  JacobiNotPositive,    // reduced matrices not positive definite (index: word II; a, b: A(II), B(II))
  MultiplierGrowth,     // index: column; a: multiplier
  NonPositivePivot,     // index: equation; a: pivot
  NoEigenvalues,        // cluster analysis found no converged estimate
  SecantDiagonal,       // index: equation; a: diagonal
  SecantNoEigenvalues,  // one equation without mass, or no root found
  SecantRigidBody,      // singular stiffness
  SecantLowerBound,     // count: factorisations performed
  SecantTooFewRoots,    // count: roots found; index: roots wanted
  BandetAttempts,       // count: attempts; a: shift
};

struct SolverFailure : std::exception {
  FailureKind kind;
  std::int64_t index = 0;
  std::int32_t count = 0;
  double a = 0.0, b = 0.0;
  bool double_precision = true;
  SolverFailure(FailureKind k, std::int64_t i, std::int32_t n, double x, double y, bool dbl)
      : kind(k), index(i), count(n), a(x), b(y), double_precision(dbl) {}
  const char* what() const noexcept override { return "equation solver failure"; }
};

// Sequential file of records of one precision.
template <class T>
struct RecordTape {
  virtual ~RecordTape() = default;
  virtual void rewind() = 0;
  virtual void write(std::span<const T> rec) = 0;
  virtual void read(std::span<T> rec) = 0;  // next record, first rec.size() words
};

// Direct-access file of records of one precision, numbered from 1.
template <class T>
struct RecordFile {
  virtual ~RecordFile() = default;
  virtual void write(long rec, std::span<const T> data) = 0;
  virtual void read(long rec, std::span<T> data) = 0;
};

// In-memory forms, for callers that keep the records in core and for tests.
template <class T>
struct MemoryTape final : RecordTape<T> {
  std::vector<std::vector<T>> records;
  std::size_t pos = 0;
  void rewind() override { pos = 0; }
  void write(std::span<const T> rec) override {
    records.resize(pos);  // a write after a rewind truncates the rest
    records.emplace_back(rec.begin(), rec.end());
    ++pos;
  }
  void read(std::span<T> rec) override {
    const auto& r = records.at(pos++);
    for (std::size_t i = 0; i < rec.size(); ++i) rec[i] = r.at(i);
  }
};

template <class T>
struct MemoryRecords final : RecordFile<T> {
  std::vector<std::vector<T>> records;
  void write(long rec, std::span<const T> data) override {
    if (records.size() < static_cast<std::size_t>(rec)) records.resize(rec);
    records[rec - 1].assign(data.begin(), data.end());
  }
  void read(long rec, std::span<T> data) override {
    const auto& r = records.at(rec - 1);
    for (std::size_t i = 0; i < data.size(); ++i) data[i] = r.at(i);
  }
};

}  // namespace solver
