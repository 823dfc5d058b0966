#pragma once
// Where the first-generation blend cuts its faces across: a cut is the
// section of the face's surface at one parameter along the blend.

#include <TopoDS_Face.hxx>

#include <vector>

namespace vx::face_blend_split {

// One cut across the face: the parameter (along = 0: u, 1: v) of the section.
struct Cut {
  int along = 0;
  double at = 0.0;
};

// Adds the cuts of the face where an open spine ends beside it: the plane
// through the spine's end across its direction, met by the face's middle
// line along the blend away from the face's ends (pieces longer than the
// tolerance), unless a cut of the same direction lies within the tolerance
// there. Nothing for no spine, a closed one or one without ends.
void AddSpineCuts(const TopoDS_Face& face, int spine, double tolerance, std::vector<Cut>* cuts);

// Adds the cuts of the face where an edge two wall faces of one side share
// crosses the face's contact edge on that side (within the tolerance) away
// from the face's ends: a blend cut to its contact runs has no vertex there.
// The side's wall faces are those of walls (the face's) in sides[k]; a cut
// within the tolerance of one made already is not added.
void AddWallEdgeCuts(const TopoDS_Face& face, const std::vector<int> sides[2], const std::vector<int>& walls,
                     double tolerance, std::vector<Cut>* cuts);

}  // namespace vx::face_blend_split
