// The bandwidth step of the pre-processors on a brick mesh of 99,990 nodes
// (30 x 33 x 101, numbered along the short side first): the node graph
// (neighbour lists into BW.TMP) and the renumbering search over it.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "preprocessor/common/bandwidth.h"
#include "preprocessor/common/work_arrays.h"
#include "runtime/fio/fio.h"

namespace {

namespace fs = std::filesystem;

// Regular grid of 8-node bricks: 30 x 33 x 101 = 99,990 nodes and 29 x 32 x 100 = 92,800 elements.
struct BrickMesh {
  int nx = 30, ny = 33, nz = 101;
  int numnp = 0, numel = 0;
  std::vector<std::int32_t> elnode;  // 8 places per element
  std::vector<std::int16_t> elcode;
  std::vector<std::int8_t> nodexc;

  BrickMesh() {
    numnp = nx * ny * nz;
    // One-based node number with i running fastest: a step in i adds 1, in j 30 and in k 990.
    // Opposite corners of a brick therefore differ by up to 1 + 30 + 990 = 1021.
    auto node = [&](int i, int j, int k) { return 1 + i + nx * (j + ny * k); };
    for (int k = 0; k + 1 < nz; ++k)
      for (int j = 0; j + 1 < ny; ++j)
        for (int i = 0; i + 1 < nx; ++i) {
          // The four corners of the lower face in turn, then the four above them in the same
          // order.
          const int base[8] = {node(i, j, k),         node(i + 1, j, k),         node(i + 1, j + 1, k),
                               node(i, j + 1, k),     node(i, j, k + 1),         node(i + 1, j, k + 1),
                               node(i + 1, j + 1, k + 1), node(i, j + 1, k + 1)};
          elnode.insert(elnode.end(), base, base + 8);
          ++numel;
        }
    elcode.assign(static_cast<std::size_t>(numel), 1);
    nodexc.assign(static_cast<std::size_t>(numnp), 1);
  }
};

// A job folder of its own, the console to /dev/null, the bandwidth units open.
struct Job {
  fs::path dir;
  std::FILE* sink;
  // The order matters: the folders must exist before the change of directory, and the units are
  // opened by relative names, so they land in the job folder.
  Job() {
    char tmpl[] = "/tmp/prep_bench_XXXXXX";
    // mkdtemp writes the final name into its argument, so this must be a writable array and not a
    // pointer to a literal.
    dir = mkdtemp(tmpl);
    fs::create_directories(dir / "gruv" / "KV" / "KVDATA");
    fs::create_directories(dir / "job");
    setenv("GRUV_ROOT", (dir / "gruv").c_str(), 1);
    fs::current_path(dir / "job");
    sink = std::fopen("/dev/null", "w");
    fio::set_console_streams(sink, stdin);
    fio::open(6, "GV3DIP.DAT", fio::Status::Unknown);
    fio::open(10, "BW.TMP", fio::Status::Replace, fio::Form::Unformatted, fio::Access::Direct, 800);
  }
  // Undoes the set-up in reverse: units closed before their files are deleted, the console taken
  // off the sink before the sink is closed, and the working directory moved out of the tree before
  // it is removed.
  ~Job() {
    fio::close_all();
    fio::set_console_streams(stdout, stdin);
    std::fclose(sink);
    fs::current_path(dir.parent_path());
    fs::remove_all(dir);
  }
};

struct Graph {
  std::vector<std::int32_t> nbrcnt;
  int maxdif = 0, nsur = 0, nsol = 0;
};

// Needs a live Job, since the neighbour lists go to the bandwidth unit that Job opens. The counts
// and sizes come back in the Graph.
Graph node_graph(BrickMesh& m) {
  Graph g;
  g.nbrcnt.assign(static_cast<std::size_t>(m.numnp), 0);
  prep::build_node_graph(m.numel, m.numnp, m.numel, m.elnode, g.nbrcnt, g.maxdif, g.nsur, g.nsol, 8, 0,
                         m.nodexc, m.elcode);
  return g;
}

void BM_NodeGraph(benchmark::State& state) {
  // Declared first, so the units are open before the graph is built and are closed last.
  Job job;
  BrickMesh mesh;
  for (auto _ : state) {
    Graph g = node_graph(mesh);
    benchmark::DoNotOptimize(g.maxdif);
  }
  state.counters["nodes"] = mesh.numnp;
}
BENCHMARK(BM_NodeGraph)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_RenumberingSearch(benchmark::State& state) {
  Job job;
  BrickMesh mesh;
  // Built before the loop, so the graph is not part of the search time.
  Graph g = node_graph(mesh);
  const auto n = static_cast<std::size_t>(mesh.numnp);
  std::vector<std::int32_t> newnum(n), nqueue(n), ntrynum(n);
  // Sized from the nsur that the graph step returned, so it cannot be allocated before that step:
  // nsur places per node and one more.
  std::vector<std::int32_t> nbrtab(n * static_cast<std::size_t>(g.nsur) + 1);
  int irenum = 0;
  for (auto _ : state) {
    prep::OPTNUM(mesh.numnp, g.nbrcnt, nbrtab, g.maxdif, newnum, nqueue, ntrynum, g.nsur, g.nsol, irenum,
                 mesh.nodexc);
    benchmark::DoNotOptimize(irenum);
  }
  state.counters["maxdif"] = g.maxdif;
  state.counters["irenum"] = irenum;
}
// A single search, reported in wall-clock time. The work arrays are not reset inside the loop, so
// a second iteration would start from what the first left in them.
BENCHMARK(BM_RenumberingSearch)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}  // namespace
