#pragma once
// The contact pass's broadphase: boxes kept in order of their lowest z (the track axis).
// Boxes that stopped moving rest in one sorted array that survives between passes (and in a grid
// of (x, z) cells made from it); boxes that move (or moved in the last few passes) sit in a short
// list that is re-sorted by insertion each pass (it is nearly sorted already) and swept against
// itself and against the resting boxes of the cells they reach. A pass therefore costs about the
// number of moving boxes times the boxes near each, not the number of all boxes. Resting boxes
// much longer than usual along z are kept apart so they do not widen every search, in cells of z
// that a moving box looks in for its own range.
#include <cstddef>
#include <utility>
#include <vector>

#include "platform/physics/bounds.h"
#include "platform/physics/rest_grid.h"
#include "platform/physics/sweep_box.h"

namespace engine {

class ZSweep {
 public:
  using Box = SweepBox;

  static constexpr int kRestPasses = 4;        // passes without a move before a box rests
  static constexpr float kWideExtent = 16.0f;  // world units along z
  static constexpr int kMaxWideCells = 4096;   // cells of z for the wide boxes, at most

  // `id`s are small non-negative numbers chosen by the owner; a new box counts as moving.
  void add(int id, const Bounds& b);
  // New bounds for a box; it counts as moving from now on.
  void move(int id, const Bounds& b) {
    if (isMoving(id)) {  // the usual case, kept inline: a box that moved last pass too
      Record& r = record(id);
      r.box = Box::of(b);
      r.moved = true;
      r.quiet = 0;
      moving_[static_cast<std::size_t>(r.pos)].box = r.box;
      return;
    }
    moveOther(id, b);
  }
  void remove(int id);
  // (A negative id turns into a huge index: one bounds test covers both ends.)
  bool contains(int id) const { return static_cast<std::size_t>(id) < records_.size() && records_[static_cast<std::size_t>(id)].state != State::Absent; }
  bool isMoving(int id) const { return static_cast<std::size_t>(id) < records_.size() && records_[static_cast<std::size_t>(id)].state == State::Moving; }
  std::size_t size() const { return count_; }

  // Appends every pair of overlapping boxes of which at least one is moving, each pair once.
  void findPairs(std::vector<std::pair<int, int>>& out);
  // Ends a pass: boxes that did not move for kRestPasses passes go (in batches) to the resting array.
  void settle();

  // Calls fn(id) for every box whose z range meets [zMin, zMax] (callers test the rest).
  template <class Fn>
  void forEachInZRange(float zMin, float zMax, Fn&& fn) const {
    auto first = lowerBound(zMin - restMaxExtent_);
    for (auto it = first; it != rest_.end() && it->box.minZ <= zMax; ++it)
      if (it->id >= 0 && it->box.maxZ >= zMin) fn(it->id);
    for (int id : wide_) {
      const Box& b = records_[static_cast<std::size_t>(id)].box;
      if (b.minZ <= zMax && b.maxZ >= zMin) fn(id);
    }
    for (const Entry& m : moving_)
      if (m.id >= 0 && m.box.minZ <= zMax && m.box.maxZ >= zMin) fn(m.id);
  }

 private:
  enum class State : unsigned char { Absent, Moving, Resting, Wide };
  struct Record {
    Box box{};
    State state = State::Absent;
    bool moved = false;  // since the last settle
    int quiet = 0;       // passes in a row without a move
    int pos = -1;        // index in moving_, rest_ or wide_
  };
  using Entry = SweepEntry;  // in rest_, id -1: left the array (its place is kept so the order holds)

  Record& record(int id) { return records_[static_cast<std::size_t>(id)]; }
  std::vector<Entry>::const_iterator lowerBound(float minZ) const;
  void indexRest();
  void moveOther(int id, const Bounds& b);
  void leaveCurrentList(int id);
  void sortMoving();
  void restBatch(std::vector<int>& ids);
  void rebuildRest(std::vector<Entry> incoming);

  std::vector<Record> records_;
  std::size_t count_ = 0;
  // The moving boxes (copies of their records' boxes, kept in step), in the order of the last
  // pass's sort, newcomers behind; id -1 marks a hole left by a box that went away.
  std::vector<Entry> moving_;
  std::size_t movingSorted_ = 0;     // leading part of moving_ that was sorted by the last pass
  std::size_t movingHoles_ = 0;
  std::vector<Entry> rest_;          // sorted by minZ
  std::size_t restDead_ = 0;
  float restMaxExtent_ = 0;          // no live entry of rest_ is longer along z (may overestimate)
  // Where to start looking in rest_: bucket k holds the first index whose minZ is at least
  // restBase_ + k / restScale_. Buckets are as wide as the resting boxes are dense.
  std::vector<int> restBuckets_;
  float restBase_ = 0;
  float restScale_ = 0;
  // The resting boxes again by cells of x and z, for the moving boxes' searches.
  RestGrid grid_;
  std::vector<int> restGridPos_;     // per rest_ entry: its place in grid_ (-1: none)
  std::vector<int> wide_;            // resting ids longer than kWideExtent
  // The wide boxes by cells of z (each in every cell its z range meets, with the first of them),
  // so a moving box meets only those of its own cells; made again after wide_ changes. Wide boxes
  // without finite z bounds are met by every box (wideEverywhere_).
  struct WideCellEntry {
    int id;
    int firstCell;
  };
  void indexWide();
  int wideCellOf(float z) const;
  bool wideIndexed_ = false;
  std::vector<WideCellEntry> wideCellEntries_;
  std::vector<int> wideCellStart_;   // cells + 1 offsets into wideCellEntries_
  std::vector<int> wideEverywhere_;
  float wideBase_ = 0;
  float wideScale_ = 0;              // cells per world unit
  std::vector<int> settling_;        // scratch: ids ready to rest
  int passesSinceRest_ = 0;
};

}  // namespace engine
