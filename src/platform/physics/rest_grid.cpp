/*
 * Files resting boxes into an x and z grid by a counting sort, so that each cell's boxes lie side
 * by side in one array. One walk over the entries finds the spread of the low corners and the
 * largest extents, which give the grid its shape; a second counts boxes per cell and a third
 * places them. A box is filed only under its low corner, so a search must widen its low side by
 * those extents. Between builds an entry can only be killed in place.
 */
#include "platform/physics/rest_grid.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
// Cell shape by the cost of a walk: each column reached costs about a box test, so columns are
// about as wide as sqrt(kColumnArea) boxes' spacing; rows are cheap (a column's reached rows are
// one run), so they are cut fine, kRowsPerBox rows per box.
constexpr float kColumnArea = 1.5f;
constexpr std::size_t kRowsPerBox = 8;

bool usable(const SweepBox& b) {
  return std::isfinite(b.minX) && std::isfinite(b.maxX) && std::isfinite(b.minZ) && std::isfinite(b.maxZ) &&
         std::isfinite(b.minY) && std::isfinite(b.maxY);
}
}  // namespace

void RestGrid::build(const std::vector<SweepEntry>& rest, std::vector<int>& where) {
  where.assign(rest.size(), -1);
  boxes_.clear();
  ids_.clear();
  start_.clear();
  columns_ = rows_ = 1;
  float xBase = 0, xScale = 0, zBase = 0, zScale = 0;
  reachX_ = reachZ_ = 0;
  const float inf = std::numeric_limits<float>::infinity();
  float lowX = inf, highX = -inf, lowZ = inf, highZ = -inf;
  std::size_t n = 0;
  for (const SweepEntry& e : rest) {
    if (e.id < 0 || !usable(e.box)) continue;  // an empty box meets nothing
    lowX = std::min(lowX, e.box.minX);
    highX = std::max(highX, e.box.minX);
    lowZ = std::min(lowZ, e.box.minZ);
    highZ = std::max(highZ, e.box.minZ);
    reachX_ = std::max(reachX_, e.box.maxX - e.box.minX);
    reachZ_ = std::max(reachZ_, e.box.maxZ - e.box.minZ);
    ++n;
  }
  if (n == 0) return;
  const float spanX = highX - lowX, spanZ = highZ - lowZ;
  xBase = lowX;
  zBase = lowZ;
  // With 600 boxes over 40 by 40 units, a column is sqrt(1.5 * 1600 / 600) = 2 units wide, giving
  // 20 columns and a scale of 0.5; the rows come to 8 * 600 / 20 = 240, with a scale of 6.
  if (spanX > 0) {
    const float area = spanX * std::max(spanZ, 1.0f);
    const float width = std::sqrt(kColumnArea * area / static_cast<float>(n));
    const float want = spanX / width;  // not a number when the span is beyond a float's range
    columns_ = want >= 2 ? static_cast<int>(std::min(want, static_cast<float>(kMaxColumns))) : 1;
    xScale = static_cast<float>(columns_) / spanX;
  }
  if (spanZ > 0) {
    const std::size_t rows = kRowsPerBox * n / static_cast<std::size_t>(columns_);
    // Few boxes over many columns can divide down to 0 rows, so one is kept at least.
    rows_ = static_cast<int>(std::clamp<std::size_t>(rows, 1, kMaxRows));
    zScale = static_cast<float>(rows_) / spanZ;
  }
  const float lastColumn = static_cast<float>(columns_ - 1), lastRow = static_cast<float>(rows_ - 1);
  for (int lane = 0; lane < 4; ++lane) {
    const bool z = lane < 2;
    base_[lane] = z ? zBase : xBase;
    scale_[lane] = z ? zScale : xScale;
    last_[lane] = z ? lastRow : lastColumn;
  }
  const std::size_t cells = static_cast<std::size_t>(columns_) * static_cast<std::size_t>(rows_);
  auto cellOf = [this](const SweepBox& b) {
    return static_cast<std::size_t>(columnOf(b.minX)) * static_cast<std::size_t>(rows_) + static_cast<std::size_t>(rowOf(b.minZ));
  };
  // Counts go one slot up, so the running sum turns them into starts: 2, 0 and 3 boxes give 0, 2,
  // 2, 5.
  start_.assign(cells + 1, 0);
  for (const SweepEntry& e : rest)
    if (e.id >= 0 && usable(e.box)) ++start_[cellOf(e.box) + 1];
  for (std::size_t c = 1; c <= cells; ++c) start_[c] += start_[c - 1];
  boxes_.resize(n);
  ids_.resize(n);
  std::vector<int> fill(start_.begin(), start_.end() - 1);
  for (std::size_t i = 0; i < rest.size(); ++i) {
    const SweepEntry& e = rest[i];
    if (e.id < 0 || !usable(e.box)) continue;
    const auto at = static_cast<std::size_t>(fill[cellOf(e.box)]++);
    boxes_[at] = {{e.box.minX, e.box.minY, e.box.minZ, -inf}, {e.box.maxX, e.box.maxY, e.box.maxZ, inf}};
    ids_[at] = e.id;
    where[i] = static_cast<int>(at);
  }
}

// The inverted infinite box fails the overlap test, and keeping its place leaves the offsets in
// start_ valid.
void RestGrid::kill(int at) {
  if (at < 0) return;
  const float inf = std::numeric_limits<float>::infinity();
  boxes_[static_cast<std::size_t>(at)] = {{inf, inf, inf, inf}, {-inf, -inf, -inf, -inf}};
  ids_[static_cast<std::size_t>(at)] = -1;
}

}  // namespace engine
