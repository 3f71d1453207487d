/*
 * Tracks boxes by id and reports the overlapping pairs in which at least one box is moving. Each
 * id has a record whose state names the list it sits in and whose pos is its index there, so every
 * step that shifts a list must write pos again. Adding or moving a box puts it in the moving list;
 * findPairs sorts that list and tests it against itself, the grid and the wide boxes; settle then
 * ends the pass and hands quiet boxes to the resting array or the wide list.
 */
#include "platform/physics/z_sweep.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <limits>

namespace engine {

namespace {
// Promotions to the resting array are batched: merging costs a pass over the whole array.
constexpr std::size_t kRestBatch = 32;
constexpr int kRestWaitPasses = 30;

float extentOf(const ZSweep::Box& b) { return b.maxZ - b.minZ; }
}  // namespace

// An id already present is treated as a move. The record is looked up only after the resize, which
// may relocate the records. The new entry lands behind movingSorted_, which marks it as a newcomer
// for the next sort.
void ZSweep::add(int id, const Bounds& b) {
  assert(id >= 0 && "ids are non-negative");
  if (static_cast<std::size_t>(id) >= records_.size()) records_.resize(static_cast<std::size_t>(id) + 1);
  Record& r = record(id);
  if (r.state != State::Absent) {
    move(id, b);
    return;
  }
  r = Record{};
  r.box = Box::of(b);
  r.state = State::Moving;
  r.moved = true;
  r.pos = static_cast<int>(moving_.size());
  moving_.push_back({r.box, id});
  ++count_;
}

// Takes the cases the inline move leaves: an unknown id is added, and a resting or wide box
// returns to the moving list. The old list is left before state and pos change, because leaving
// reads both.
void ZSweep::moveOther(int id, const Bounds& b) {
  if (!contains(id)) return add(id, b);
  Record& r = record(id);
  r.box = Box::of(b);
  r.moved = true;
  r.quiet = 0;
  leaveCurrentList(id);
  r.state = State::Moving;
  r.pos = static_cast<int>(moving_.size());
  moving_.push_back({r.box, id});
}

void ZSweep::remove(int id) {
  if (!contains(id)) return;
  leaveCurrentList(id);
  record(id) = Record{};
  --count_;
}

// Takes the box out of its list but leaves its state for the caller to set. The moving and resting
// lists keep a hole so that their order and the other boxes' positions hold; the wide list has no
// order, so its last id fills the gap.
void ZSweep::leaveCurrentList(int id) {
  Record& r = record(id);
  auto pos = static_cast<std::size_t>(r.pos);
  switch (r.state) {
    case State::Moving:
      moving_[pos].id = -1;
      ++movingHoles_;
      break;
    case State::Resting:
      rest_[pos].id = -1;
      grid_.kill(restGridPos_[pos]);
      ++restDead_;
      break;
    case State::Wide: {
      wideIndexed_ = false;
      int last = wide_.back();
      wide_[pos] = last;
      // When the box is itself the last one, this writes its own pos, which the end of the method
      // resets to -1.
      record(last).pos = static_cast<int>(pos);
      wide_.pop_back();
      break;
    }
    case State::Absent:
      break;
  }
  r.pos = -1;
}

std::vector<ZSweep::Entry>::const_iterator ZSweep::lowerBound(float minZ) const {
  if (rest_.empty() || !(minZ > restBase_)) return rest_.begin();
  float at = (minZ - restBase_) * restScale_;
  auto last = restBuckets_.size() - 1;
  auto k = at < static_cast<float>(last) ? static_cast<std::size_t>(at) : last;
  auto it = rest_.begin() + restBuckets_[k];
  while (it != rest_.end() && it->box.minZ < minZ) ++it;
  return it;
}

void ZSweep::indexRest() {
  restBuckets_.clear();
  restScale_ = 0;
  if (rest_.empty()) return;
  restBase_ = rest_.front().box.minZ;
  // The last finite start: empty boxes (starting at infinity) sort behind everything.
  auto lastFinite = std::find_if(rest_.rbegin(), rest_.rend(), [](const Entry& e) { return std::isfinite(e.box.minZ); });
  float span = lastFinite == rest_.rend() ? 0.0f : lastFinite->box.minZ - restBase_;
  // Without a finite base and a positive span there is no usable scale, so a single bucket sends
  // each search to the front of the array.
  if (!std::isfinite(restBase_) || !(span > 0)) {
    restBuckets_.assign(1, 0);
    return;
  }
  // About one bucket per box: 100 boxes over 50 units give a scale of 2, so each bucket is half a
  // unit wide.
  std::size_t count = std::min<std::size_t>(rest_.size(), std::size_t{1} << 20);
  restScale_ = static_cast<float>(count) / span;
  restBuckets_.resize(count + 1);
  // Bucket starts only rise, so i never steps back and the whole index takes one walk over rest_.
  std::size_t i = 0;
  for (std::size_t k = 0; k <= count; ++k) {
    float start = restBase_ + static_cast<float>(k) / restScale_;
    while (i < rest_.size() && rest_[i].box.minZ < start) ++i;
    restBuckets_[k] = static_cast<int>(i);
  }
}

void ZSweep::sortMoving() {
  // Holes closed, newcomers merged or many boxes shifted (a box that wrapped round): every place
  // is written again at the end; otherwise only the places of the few boxes the sort shifts.
  bool renumber = movingHoles_ > 0 || movingSorted_ < moving_.size();
  // Position writes are limited to an eighth of the list: with 80 boxes the first 10 are made one
  // by one, and the eleventh switches to renumbering everything at the end.
  std::size_t shiftsLeft = moving_.size() / 8;
  auto placed = [&](std::size_t at) {
    if (renumber) return;
    if (shiftsLeft-- == 0) {
      renumber = true;
      return;
    }
    record(moving_[at].id).pos = static_cast<int>(at);
  };
  if (movingHoles_ > 0) {
    std::size_t write = 0;
    // Counts the survivors of the sorted part, so the border to the newcomers stays right once
    // holes close: 5 sorted entries with one hole among them leave 4.
    std::size_t sortedKept = 0;
    for (std::size_t read = 0; read < moving_.size(); ++read) {
      if (moving_[read].id < 0) continue;
      if (read < movingSorted_) ++sortedKept;
      moving_[write++] = moving_[read];
    }
    moving_.resize(write);
    movingSorted_ = sortedKept;
    movingHoles_ = 0;
  }
  // Insertion sort of the part sorted last pass: boxes move a little per frame.
  for (std::size_t i = 1; i < movingSorted_; ++i) {
    if (!(moving_[i].box.minZ < moving_[i - 1].box.minZ)) continue;
    const Entry e = moving_[i];
    std::size_t j = i;
    while (j > 0 && moving_[j - 1].box.minZ > e.box.minZ) {
      moving_[j] = moving_[j - 1];
      placed(j);
      --j;
    }
    moving_[j] = e;
    placed(j);
  }
  // Newcomers: sorted on their own, then merged in.
  auto mid = moving_.begin() + static_cast<std::ptrdiff_t>(movingSorted_);
  if (mid != moving_.end()) {
    auto less = [](const Entry& a, const Entry& b) { return a.box.minZ < b.box.minZ; };
    std::sort(mid, moving_.end(), less);
    std::inplace_merge(moving_.begin(), mid, moving_.end(), less);
  }
  movingSorted_ = moving_.size();
  if (renumber)
    for (std::size_t i = 0; i < moving_.size(); ++i) record(moving_[i].id).pos = static_cast<int>(i);
}

// Appends to out without clearing it. A moving pair is found only from the box earlier in the
// order, and resting boxes are not tested against each other, so no pair comes twice.
void ZSweep::findPairs(std::vector<std::pair<int, int>>& out) {
  sortMoving();
  if (!wideIndexed_) indexWide();
  const std::vector<Entry>& sweep = moving_;  // sorted, no holes
  const std::size_t n = sweep.size();
  for (std::size_t i = 0; i < n; ++i) {
    const Box& a = sweep[i].box;
    // Moving against moving: the later boxes in order that start before this one ends.
    for (std::size_t j = i + 1; j < n && sweep[j].box.minZ <= a.maxZ; ++j)
      if (a.overlapsXY(sweep[j].box)) out.emplace_back(sweep[i].id, sweep[j].id);
    // Moving against resting: the boxes of the grid's cells within reach. The order of the pairs
    // does not matter: the contact pass sorts them by the pair's serials before it calls anything.
    grid_.forEachOverlap(a, [&](int id) { out.emplace_back(sweep[i].id, id); });
    // Moving against wide: the wide boxes of the cells this box meets, each pair in the first cell
    // both meet.
    if (wideScale_ > 0) {
      // If the moving box meets cells 3 to 6 and a wide box starts in cell 4, they share several
      // cells but the pair is reported in cell 4 alone.
      const int first = wideCellOf(a.minZ), last = wideCellOf(a.maxZ);
      for (int c = first; c <= last; ++c)
        for (int k = wideCellStart_[static_cast<std::size_t>(c)]; k < wideCellStart_[static_cast<std::size_t>(c) + 1]; ++k) {
          const WideCellEntry& w = wideCellEntries_[static_cast<std::size_t>(k)];
          if (c == std::max(first, w.firstCell) && a.overlaps(record(w.id).box)) out.emplace_back(sweep[i].id, w.id);
        }
    }
    for (int w : wideEverywhere_)
      if (a.overlaps(record(w).box)) out.emplace_back(sweep[i].id, w);
  }
}

// Clamps to the first and last cell. The limits are tested before the cast, since converting a
// float beyond int's range is undefined; a value that is not a number goes to cell 0.
int ZSweep::wideCellOf(float z) const {
  const float at = (z - wideBase_) * wideScale_;
  const int cells = static_cast<int>(wideCellStart_.size()) - 1;
  if (!(at >= 0)) return 0;
  return at >= static_cast<float>(cells - 1) ? cells - 1 : static_cast<int>(at);
}

void ZSweep::indexWide() {
  wideIndexed_ = true;
  wideCellEntries_.clear();
  wideCellStart_.clear();
  wideEverywhere_.clear();
  wideScale_ = 0;
  float low = std::numeric_limits<float>::infinity(), high = -low;
  std::size_t finite = 0;
  for (int id : wide_) {
    const Box& b = record(id).box;
    if (std::isfinite(b.minZ) && std::isfinite(b.maxZ)) {
      low = std::min(low, b.minZ);
      high = std::max(high, b.maxZ);
      ++finite;
    } else {
      wideEverywhere_.push_back(id);
    }
  }
  // A few wide boxes are walked as they are.
  if (finite < 4 || !(high > low)) {
    // wideScale_ is still 0 here, so findPairs skips the cells and tests these boxes one by one.
    for (int id : wide_)
      if (std::isfinite(record(id).box.minZ) && std::isfinite(record(id).box.maxZ)) wideEverywhere_.push_back(id);
    return;
  }
  const float span = high - low;
  // A span of 100 gives 100 / 16 = 6.25, hence 7 cells.
  const int cells = std::clamp(static_cast<int>(span / kWideExtent) + 1, 1, kMaxWideCells);
  wideBase_ = low;
  wideScale_ = static_cast<float>(cells) / span;
  wideCellStart_.assign(static_cast<std::size_t>(cells) + 1, 0);
  for (int id : wide_) {
    const Box& b = record(id).box;
    if (!std::isfinite(b.minZ) || !std::isfinite(b.maxZ)) continue;
    // A box is counted in each cell it meets, so the entries can outnumber the wide boxes.
    for (int c = wideCellOf(b.minZ), last = wideCellOf(b.maxZ); c <= last; ++c) ++wideCellStart_[static_cast<std::size_t>(c) + 1];
  }
  for (std::size_t c = 1; c < wideCellStart_.size(); ++c) wideCellStart_[c] += wideCellStart_[c - 1];
  wideCellEntries_.resize(static_cast<std::size_t>(wideCellStart_.back()));
  std::vector<int> fill(wideCellStart_.begin(), wideCellStart_.end() - 1);
  for (int id : wide_) {
    const Box& b = record(id).box;
    if (!std::isfinite(b.minZ) || !std::isfinite(b.maxZ)) continue;
    const int first = wideCellOf(b.minZ);
    for (int c = first, last = wideCellOf(b.maxZ); c <= last; ++c)
      wideCellEntries_[static_cast<std::size_t>(fill[static_cast<std::size_t>(c)]++)] = {id, first};
  }
}

// A move resets the quiet count at the next settle, and the four settles after that bring it to
// kRestPasses. Boxes whose batch is put off stay in the moving list and are gathered afresh each
// pass, so one that moves meanwhile drops out.
void ZSweep::settle() {
  settling_.clear();
  for (const Entry& m : moving_) {
    const int id = m.id;
    if (id < 0) continue;
    Record& r = record(id);
    if (r.moved)
      r.quiet = 0;
    else
      ++r.quiet;
    r.moved = false;
    if (r.quiet >= kRestPasses) settling_.push_back(id);
  }
  ++passesSinceRest_;
  // Below 128 resting entries any batch goes at once. Above that a sixteenth of the array is
  // enough, so 320 entries take a batch of 20, while 3200 take one of 32 by the kRestBatch rule.
  bool cheap = rest_.size() < 4 * kRestBatch || settling_.size() * 16 >= rest_.size();
  if (!settling_.empty() && (cheap || settling_.size() >= kRestBatch || passesSinceRest_ >= kRestWaitPasses)) {
    restBatch(settling_);
    passesSinceRest_ = 0;
  } else if (restDead_ > 64 && restDead_ * 4 > rest_.size()) {
    std::vector<int> none;
    restBatch(none);
  }
}

void ZSweep::restBatch(std::vector<int>& ids) {
  std::vector<Entry> incoming;
  incoming.reserve(ids.size());
  for (int id : ids) {
    Record& r = record(id);
    leaveCurrentList(id);
    r.quiet = 0;
    // Wide boxes stay out of rest_ and the grid, where one long box would raise the reach of every
    // search.
    if (extentOf(r.box) > kWideExtent) {
      r.state = State::Wide;
      r.pos = static_cast<int>(wide_.size());
      wide_.push_back(id);
      wideIndexed_ = false;
      continue;
    }
    r.state = State::Resting;
    incoming.push_back({r.box, id});
  }
  rebuildRest(std::move(incoming));
}

// Merges the sorted newcomers with the live entries in one walk, so the array never needs a full
// sort. Positions, the largest extent, the buckets and the grid all depend on the new indices or
// contents and are made again here.
void ZSweep::rebuildRest(std::vector<Entry> incoming) {
  auto less = [](const Entry& a, const Entry& b) { return a.box.minZ < b.box.minZ; };
  std::sort(incoming.begin(), incoming.end(), less);
  std::vector<Entry> merged;
  merged.reserve(rest_.size() - restDead_ + incoming.size());
  auto in = incoming.begin();
  for (const Entry& e : rest_) {
    if (e.id < 0) continue;
    while (in != incoming.end() && less(*in, e)) merged.push_back(*in++);
    merged.push_back(e);
  }
  merged.insert(merged.end(), in, incoming.end());
  rest_.swap(merged);
  restDead_ = 0;
  restMaxExtent_ = 0;
  for (std::size_t i = 0; i < rest_.size(); ++i) {
    record(rest_[i].id).pos = static_cast<int>(i);
    restMaxExtent_ = std::max(restMaxExtent_, extentOf(rest_[i].box));
  }
  indexRest();
  // Comes after the swap because restGridPos_ is indexed like rest_.
  grid_.build(rest_, restGridPos_);
}

}  // namespace engine
