#pragma once
// GL draw calls and the triangles they drew, counted by the painters and summed per frame (the F3
// readout and the drawing benchmark show them).
namespace engine {

struct DrawCount {
  int calls = 0;
  int triangles = 0;

  void add(int drawnTriangles) {
    ++calls;
    triangles += drawnTriangles;
  }
  DrawCount& operator+=(const DrawCount& o) {
    calls += o.calls;
    triangles += o.triangles;
    return *this;
  }
};

}  // namespace engine
