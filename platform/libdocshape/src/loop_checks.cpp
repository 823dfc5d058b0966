// Continuity of a section loop at its joints: position gaps and tangent
// turns measured on the members as they run along the loop.

#include <cmath>
#include <vector>

#include "foundry/memory.h"
#include "section_internal.h"

namespace Vorn {

namespace {

// Measures how well neighbouring members of a section loop meet. Joint resolves two members in
// kernel units and evaluates the end of one and the start of the next, each in its running
// direction. The two SC_loop methods compare the gap and the angle between tangents with their
// tolerances: one collects the offending inputs, the other stops at the first bad joint.
struct JointEnds {
  csf::Vector3d end, end_tangent, start, start_tangent;
};

// The end of member i and the start of member i + 1 (mod n); false when a
// member no longer resolves.
bool Joint(const SC_loop* loop, int i, double scale, JointEnds* j) {
  const int n = loop->Count();
  docshape::MemberGeometry a, b;
  if (!docshape::ResolveMember(loop, i, scale, &a) || !docshape::ResolveMember(loop, (i + 1) % n, scale, &b))
    return false;
  const auto ca = docshape::MakeCurve(a, loop->IsReversed(i));
  const auto cb = docshape::MakeCurve(b, loop->IsReversed((i + 1) % n));
  csf::Vector3d e[2];
  // Each curve is evaluated from inside its own interval, so the tangent is the one-sided one at
  // the joint.
  ca->Evaluate(ca->GetInterval().Right(), 1, csf::CONTINUITY_SIDE_BELOW, e);
  j->end = e[0];
  j->end_tangent = e[1];
  cb->Evaluate(cb->GetInterval().Left(), 1, csf::CONTINUITY_SIDE_ABOVE, e);
  j->start = e[0];
  j->start_tangent = e[1];
  return true;
}

double Scale(const SC_loop* loop) { return docshape::PartToKernel(docshape::OwningSection(loop)); }

}  // namespace

int SC_loop::find_discontinuities(double distance_tol, double angle_tol, bool g1, bool g0, int* count,
                                  tag_t** entities) {
  *count = 0;
  if (entities) *entities = nullptr;
  const int n = Count();
  const double scale = Scale(this), gap = distance_tol * scale, turn = angle_tol * M_PI / 180.0;
  std::vector<tag_t> found;
  // A closed loop has n joints, the last leading from member n - 1 back to member 0; an open one
  // has n - 1.
  for (int i = 0; i < (IsClosed() ? n : n - 1); ++i) {
    JointEnds j;
    if (!Joint(this, i, scale, &j)) return DOCSHAPE_ERR_input_gone;
    const bool apart = (j.start - j.end).Length() > gap;
    // Tangents are compared only where the positions meet, so a gap is not reported as a turn as
    // well.
    const bool turned = !apart && j.end_tangent.angleFrom(j.start_tangent) > turn;
    if ((g0 && apart) || (g1 && turned)) found.push_back(Input((i + 1) % n));
  }
  if (!found.empty() && entities) {
    *entities = static_cast<tag_t*>(SM_alloc(found.size() * sizeof(tag_t)));
    for (size_t k = 0; k < found.size(); ++k) (*entities)[k] = found[k];
  }
  *count = static_cast<int>(found.size());
  return 0;
}

bool SC_loop::CheckInternalG1Continuity(double angle_tol) {
  SC_section* section = docshape::OwningSection(this);
  const double scale = Scale(this), turn = angle_tol * M_PI / 180.0;
  // Without an owning section the allowed gap is 0.
  const double gap = (section ? section->distance : 0.0) * scale;
  // Only joints between consecutive members are tested, not the closing one.
  for (int i = 0; i + 1 < Count(); ++i) {
    JointEnds j;
    if (!Joint(this, i, scale, &j)) return false;
    if ((j.start - j.end).Length() > gap || j.end_tangent.angleFrom(j.start_tangent) > turn) return false;
  }
  return true;
}

}  // namespace Vorn
