#pragma once
// The resting boxes of the broadphase by cells of (x, z): columns of their lowest x, each cut in
// rows of their lowest z, the cells of a column one after another. A moving box walks, in each
// column it can reach, the one run of cells from the lowest z that can reach it to its own highest
// z: a few boxes near it, tested straight from the grid's own copy (no look-up per candidate).
#include <algorithm>
#include <cstddef>
#include <limits>
#include <vector>

#include "platform/physics/sweep_box.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace engine {

class RestGrid {
 public:
  static constexpr int kMaxColumns = 1024;
  static constexpr int kMaxRows = 1 << 20;

  // Made again from the resting entries (in any order); `where` gets each entry's place in the
  // grid, or -1 for an entry that is gone or empty (it meets nothing).
  void build(const std::vector<SweepEntry>& rest, std::vector<int>& where);
  // The entry at `at` left: nothing meets it any more.
  void kill(int at);

  // Calls fn(id) for every live resting box that overlaps `a` (touching counts).
  template <class Fn>
  void forEachOverlap(const SweepBox& a, Fn&& fn) const {
    if (ids_.empty()) return;
#if defined(__SSE2__)
    // The four cell indices at once: rows from the lowest z that can reach `a` to its highest z,
    // columns likewise in x (the same arithmetic as rowOf and columnOf).
    const __m128 at = _mm_mul_ps(_mm_sub_ps(_mm_setr_ps(a.minZ - reachZ_, a.maxZ, a.minX - reachX_, a.maxX), _mm_load_ps(base_)),
                                 _mm_load_ps(scale_));
    alignas(16) int index[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(index),
                    _mm_cvttps_epi32(_mm_min_ps(_mm_max_ps(at, _mm_setzero_ps()), _mm_load_ps(last_))));
    const int r0 = index[0], r1 = index[1], c0 = index[2], c1 = index[3];
    if (r0 > r1) return;
    // The query as two rows of four; its fourth lane meets every box's.
    const __m128 qLo = _mm_setr_ps(a.minX, a.minY, a.minZ, 0), qHi = _mm_setr_ps(a.maxX, a.maxY, a.maxZ, 0);
#else
    const int r0 = rowOf(a.minZ - reachZ_), r1 = rowOf(a.maxZ);
    const int c0 = columnOf(a.minX - reachX_), c1 = columnOf(a.maxX);
    if (r0 > r1) return;
    const Cell q{{a.minX, a.minY, a.minZ, 0}, {a.maxX, a.maxY, a.maxZ, 0}};
#endif
    // Plain pointers: `fn` stores pairs, which the compiler would otherwise take to change ours.
    const Cell* const boxes = boxes_.data();
    const int* const ids = ids_.data();
    const int* const start = start_.data();
    const auto rows = static_cast<std::size_t>(rows_);
    for (int c = c0; c <= c1; ++c) {
      const std::size_t row = static_cast<std::size_t>(c) * rows;
      const Cell* const end = boxes + start[row + static_cast<std::size_t>(r1) + 1];
      for (const Cell* e = boxes + start[row + static_cast<std::size_t>(r0)]; e != end; ++e) {
#if defined(__SSE2__)
        const __m128 m = _mm_and_ps(_mm_cmple_ps(qLo, _mm_load_ps(e->hi)), _mm_cmple_ps(_mm_load_ps(e->lo), qHi));
        if (_mm_movemask_ps(m) != 15) continue;
#else
        if (!((q.lo[0] <= e->hi[0]) & (e->lo[0] <= q.hi[0]) & (q.lo[1] <= e->hi[1]) & (e->lo[1] <= q.hi[1]) &
              (q.lo[2] <= e->hi[2]) & (e->lo[2] <= q.hi[2])))
          continue;
#endif
        const int id = ids[e - boxes];
        if (id >= 0) fn(id);
      }
    }
  }

 private:
  // One box as two rows of four: lowest and highest x, y, z, then a lane that meets any finite one.
  struct alignas(16) Cell {
    float lo[4];
    float hi[4];
  };
  int columnOf(float x) const { return clampIndex((x - base_[2]) * scale_[2], last_[2]); }
  int rowOf(float z) const { return clampIndex((z - base_[0]) * scale_[0], last_[0]); }
  // Below 0 (or not a number) to 0, above `last` to it; without branches.
  static int clampIndex(float at, float last) { return static_cast<int>(std::min(std::max(0.0f, at), last)); }

  std::vector<Cell> boxes_;   // by cell (column by column, rows in order)
  std::vector<int> ids_;      // beside boxes_; -1: gone
  std::vector<int> start_;    // columns_ * rows_ + 1 offsets into boxes_
  int columns_ = 1;
  int rows_ = 1;
  // Cell index of a coordinate: (v - base) * scale, clamped to [0, last]; lanes for z, z, x, x.
  alignas(16) float base_[4] = {};
  alignas(16) float scale_[4] = {};
  alignas(16) float last_[4] = {};
  float reachX_ = 0;          // no box in the grid is wider along x (its lowest x is this far back at most)
  float reachZ_ = 0;          // nor longer along z
};

}  // namespace engine
