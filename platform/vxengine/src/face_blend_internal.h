#pragma once
// What the face blend's modules share: the walls of a side, the faults of a
// blend being worked out, and the blend surface's box with its contact ends.

#include <utility>
#include <vector>

#include "kernel.h"

namespace vx::fblend {

struct Side {
  std::vector<int> faces;
  std::vector<TopoDS_Shape> sections;  // section edges with the blend face
};

// A fault found while the blend is worked out: nothing is changed.
struct Fault {
  int token;
  std::vector<int> entities;
};

// The box of the blend surface; for each side, the ends (dir, end) that are
// its contact lines.
struct CutBox {
  double box[4];
  std::vector<std::pair<int, int>> contacts[2];
  bool check_whole = false;  // the sewn result is checked as a whole
};

// The ball rolled between walls of which one at least is curved (planes,
// cylinders and B-surfaces): the circular pipe about the line where the walls
// offset by the radius meet, through its feet on both walls.
Handle(Geom_Surface) CurvedRollingBall(Side sides[2], const bool reversed[2], double radius, double tolerance,
                                       CutBox* cut);

}  // namespace vx::fblend
