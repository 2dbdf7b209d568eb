/*
 * Holds formatted records per unit until they are written, and lends each thread one reusable set
 * of such buffers. The busy flag marks that set as taken from a PrintBuffers' construction to its
 * destruction.
 */
#include "solver/core/output/ordered_print.h"

namespace solver::output {

void Records::write() {
  for (Buf& b : bufs_) {
    fio::write_records(b.unit, b.text, b.records);
    b.text.clear();
    b.records = 0;
  }
}

void Records::clear() {
  for (Buf& b : bufs_) {
    b.text.clear();
    b.records = 0;
  }
}

void Records::reserve_like(const Records& model) {
  for (const Buf& m : model.bufs_) {
    std::string& t = buf(m.unit).text;
    const std::size_t need = m.text.size() + m.text.size() / 2;
    if (t.capacity() < need) t.reserve(need);
  }
}

bool Records::empty() const {
  for (const Buf& b : bufs_)
    if (b.records != 0) return false;
  return true;
}

namespace {

struct Pool {
  std::vector<Records> bufs;
  bool busy = false;
};

Pool& pool() {
  thread_local Pool p;
  return p;
}

}  // namespace

// busy is read before it is set: a print nested in another finds it true and fills own_, leaving
// the outer print's records untouched.
PrintBuffers::PrintBuffers(std::size_t count) : kept_(!pool().busy) {
  if (kept_) {
    Pool& p = pool();
    p.busy = true;
    if (p.bufs.size() < count) p.bufs.resize(count);
    bufs_ = &p.bufs;
  } else {
    own_.resize(count);
    bufs_ = &own_;
  }
  for (std::size_t k = 0; k < count; ++k) (*bufs_)[k].clear();
}

PrintBuffers::~PrintBuffers() {
  if (kept_) pool().busy = false;
}

}  // namespace solver::output
