// The first-generation blend sheets: runs of accelerated faces along each
// chain of segments, sewn where the miters between them were built, and
// the faces' origination from their walls.

#include "faceblend/legacy/afb_sheet_body.h"

#include <algorithm>
#include <vector>

#include "faceblend/legacy/afb_segment.h"
#include "featurebase/references.h"
#include "foundry/error_kit.h"
#include "foundry/om.h"
#include "ledger/undo.h"
#include "vxengine/vx.h"
#include "vxengine/vx_owners.h"

namespace Vorn::ModlSurface {

namespace ModlSurface_AFBSheetBody {

// Yields 0 for a null face and for a failed query alike, so callers have one value to test for "no
// body".
int BodyOfFace(int face) {
  int body = 0;
  return face && VX_FACE_ask_body(face, &body) == 0 ? body : 0;
}

}  // namespace ModlSurface_AFBSheetBody

using namespace ModlSurface_AFBSheetBody;

// Gathers the faces of consecutive segments into a run and closes the run where the next face
// cannot be sewn on. With faces A, B, C and an uneven miter at the end of B, the runs are {A, B}
// and {C}. The bodies are appended to m_blendBodies.
int AFBSheetBody::Create(AFBSegmentManager& manager, double tolerance) {
  const int n = manager.GetNumberOfSegments();
  std::vector<AFBSegment*> all;
  manager.GetAllSegments(all);
  std::vector<AFBSegment*> visited;
  std::vector<int> run;
  int count = 0;
  AFBSegment* s = manager.GetFirstSegment();
  while (count < n && s) {
    visited.push_back(s);
    ++count;
    if (s->GetAcceleratedFace()) run.push_back(s->GetAcceleratedFace());
    AFBSegment* next = manager.GetNextSegment(s);
    const AFB_miter_type flag = s->GetEndMiterFlag();
    // A segment without a face also closes the run gathered before it. The count test closes the
    // last run when a ring of segments still offers a next one.
    const bool ends = !next || !s->GetAcceleratedFace() || flag == AFB_miter_uneven ||
                      (flag == AFB_miter_even && !s->GetEndAcceleratedMiterEdge()) || count >= n;
    if (ends && !run.empty()) {
      int body = 0;
      Error::report_and_continue(__FILE__, __LINE__, [&] { body = CreateOneBlendBody(run, tolerance); });
      if (body) {
        m_blendBodies.push_back(body);
      } else {
        // The run did not become one body, so each face is passed alone; a single face skips
        // sewing and yields the body it already has.
        for (int face : run) {
          int own = 0;
          Error::report_and_continue(__FILE__, __LINE__, [&] { own = CreateOneBlendBody({face}, tolerance); });
          if (own) m_blendBodies.push_back(own);
        }
      }
      run.clear();
    }
    // With no next segment the run has just been closed, so the walk can restart at the first
    // unvisited segment of another chain. If none is left, s stays null and the loop ends.
    s = next;
    if (!s)
      for (AFBSegment* candidate : all)
        if (std::find(visited.begin(), visited.end(), candidate) == visited.end()) {
          s = candidate;
          break;
        }
  }
  return 0;
}

int AFBSheetBody::CreateOneBlendBody(const std::vector<int>& faces, double tolerance) const {
  if (faces.empty()) return 0;
  if (faces.size() == 1) return BodyOfFace(faces[0]);
  int result = 0;
  // A raised sewing error ends here: the faces then stay bodies of their own.
  Error::report_and_continue(__FILE__, __LINE__, [&] {
    UndoMark<UNDO_WB_invisible> mark("AFB sew bodies");
    if (!mark.is_set()) return;
    std::vector<int> bodies;
    // Several faces may lie on one body, so each body is listed once for the sewing call.
    for (int face : faces)
      if (const int body = BodyOfFace(face); body && std::find(bodies.begin(), bodies.end(), body) == bodies.end())
        bodies.push_back(body);
    // A tolerance of 0.01 gives the widths 0.01, 0.02 and 0.05.
    const double widths[3] = {tolerance, 2 * tolerance, 5 * tolerance};
    VX_BODY_sew_bodies_o_s options = VX_BODY_sew_bodies_o_m;
    options.sew_type = 18073;
    options.n_incremental_widths = 3;
    options.incremental_widths = widths;
    int n_sewn = 0, n_unsewn = 0, n_problems = 0;
    KernelArray<int> sewn, unsewn;
    KernelArray<VX_TOPOL_array_s> problems;
    const int code = VX_BODY_sew_bodies(int(bodies.size()), bodies.data(), tolerance, &options, &n_sewn, sewn.out(),
                                        &n_unsewn, unsewn.out(), &n_problems, problems.out());
    // Each problem entry carries its own array, which must be freed before the outer array is
    // released at the end of the scope.
    for (int i = 0; i < n_problems && problems.get(); ++i) VX_MEMORY_free(problems.get()[i].topols);
    // A partial sew counts as failure: result stays 0 and Create falls back to separate bodies.
    if (code == 0 && n_sewn == 1 && n_unsewn == 0 && sewn.get()) {
      result = sewn.get()[0];
      mark.keep();
    }
  });
  return result;
}

void AFBSheetBody::CreateFaceOriginationData(AFBSegmentManager& manager, std::vector<std::pair<int, int>> pairs,
                                             AFBBlendFaceOrigination& records) const {
  records.clear();
  // With the pair (12, 7), wall 12 is traced back to 7, while a wall not listed as a copy stands
  // for itself.
  const auto original = [&](int wall) {
    for (const auto& [copy, from] : pairs)
      if (copy == wall) return from;
    return wall;
  };
  const auto reference = [](int wall) -> unsigned {
    FACE_REFERENCE* fref = wall ? FREF_find_fref_of_face(wall) : nullptr;
    return fref ? unsigned(OM_ask_object_tag(fref)) : 0u;
  };
  AFBSegment* s = manager.GetFirstSegment();
  for (int i = 0; i < manager.GetNumberOfSegments() && s; ++i, s = manager.GetNextSegment(s)) {
    const int face = s->GetAcceleratedFace();
    if (!face) continue;
    const unsigned left = reference(original(s->GetLeftWallFace()));
    const unsigned right = reference(original(s->GetRightWallFace()));
    // Both walls must have a reference; a face with one missing gets no record at all.
    if (left && right) records.emplace_back(face, std::vector<unsigned>{left, right});
  }
}

}  // namespace Vorn::ModlSurface
