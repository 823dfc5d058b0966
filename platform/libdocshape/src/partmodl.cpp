// Sections as framework curves for the path evaluators, their projection
// onto faces, and the framework's tolerances.

#include <cmath>
#include <utility>

#include "curvefab/tolerances.h"
#include "docshape/partmodl.h"
#include "foundry/errors.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "numerics/scale.h"
#include "section_internal.h"
#include "vxengine/vx.h"
#include "vxengine/vx_owners.h"

namespace PartModl {

namespace {

// Faces on each side of an edge run along (with) the loop.
FaceSpan EdgeFaces(int edge, bool with_edge, const csf::Interval& domain) {
  // The span covers the curve's whole domain from the start, so a failed fin query still returns
  // usable bounds, with the faces left unset.
  FaceSpan span;
  span.from = domain.Left();
  span.to = domain.Right();
  int n = 0;
  Vorn::KernelArray<int> fins;
  if (Vorn::Error::KernelCode([&] { return VX_EDGE_ask_fins(edge, &n, fins.out()); }) != 0) return span;
  for (int i = 0; i < n; ++i) {
    int face = 0;
    logical positive = true;
    // A fin whose face or sense can't be read, or that has no face, is passed over; its side of
    // the span stays unset.
    if (Vorn::Error::KernelCode([&] { return VX_FIN_ask_face(fins[i], &face); }) != 0 ||
        Vorn::Error::KernelCode([&] { return VX_FIN_is_positive(fins[i], &positive); }) != 0 || !face)
      continue;
    (positive == with_edge ? span.left : span.right) = face;
  }
  return span;
}

}  // namespace

Section::Section(Vorn::SC_section* section) : m_section(section) {
  if (!section) return;
  int n = 0;
  Vorn::PoolArray<Vorn::SC_loop*> loops;
  SC_section_ask_loops(section, &n, loops.out());
  // Curves and distances are held in kernel lengths, so one scale serves the loop distance and the
  // members' geometry.
  const double scale = docshape::PartToKernel(section);
  for (int l = 0; l < n; ++l) {
    Loop loop;
    loop.m_closed = loops[l]->IsClosed();
    loop.m_distance = section->distance * scale;
    // The section keeps its angle in degrees; the loop holds radians.
    loop.m_angle = section->angle * M_PI / 180.0;
    for (int i = 0; i < loops[l]->Count(); ++i) {
      docshape::MemberGeometry m;
      // A member that does not resolve is left out and the rest of the loop is still built.
      if (!docshape::ResolveMember(loops[l], i, scale, &m)) continue;
      SectionCurve c;
      c.reversed = loops[l]->IsReversed(i);
      c.curve = docshape::MakeCurve(m, c.reversed);
      c.output = loops[l]->Input(i);
      c.edge = m.edge;
      if (m.edge) {
        c.kind = 1;
        // The two flags cancel: a member lying along its edge but reversed in the loop runs
        // against the edge, and one lying against it but reversed runs with it. The curve must
        // already be made here, because the span takes its interval.
        c.faces.push_back(EdgeFaces(m.edge, m.along_edge != c.reversed, c.curve->GetInterval()));
      }
      loop.m_curves.push_back(std::move(c));
    }
    // A loop with no resolved member is dropped, so the stored loops have at least one curve.
    if (loop.Count() > 0) m_loops.push_back(std::move(loop));
  }
}

Section::~Section() = default;

bool Section::HasCurveOnSurface() const {
  for (const Loop& loop : m_loops)
    for (const SectionCurve& c : loop.m_curves)
      if (c.kind == 1) return true;
  return false;
}

// Offers no reference: the two outputs are left untouched and the caller must go by the false
// return.
bool Section::AskReferencePointAndDirection(csf::Vector3d*, csf::Vector3d*) const { return false; }

// The base constructor first builds the loops unprojected; this body then replaces them with their
// images on the collector's faces. Without a collector or faces the section ends up with no loops.
ProjectedSection::ProjectedSection(Vorn::SC_section* section, Vorn::SC_collector* collector) : Section(section) {
  int n_faces = 0;
  int* faces = nullptr;
  if (collector) SC_collector_ask_faces(collector, &n_faces, &faces);
  std::vector<Loop> projected;
  constexpr int kSamples = 24;  // per curve
  for (const Loop& loop : m_loops) {
    Loop out;
    out.m_distance = loop.m_distance;
    out.m_angle = loop.m_angle;
    for (const SectionCurve& c : loop.m_curves) {
      if (n_faces == 0) break;
      const csf::Interval d = c.curve->GetInterval();
      std::vector<csf::Vector3d> points;
      std::vector<int> under;
      for (int k = 0; k <= kSamples; ++k) {
        // Both ends are sampled, so a curve gives up to 25 points. On an interval from 0 to 12
        // they lie 0.5 apart.
        const csf::Vector3d p = c.curve->Point(d.Left() + d.Length() * k / kSamples);
        const VX_VECTOR_s v{p.x, p.y, p.z};
        int result = 0;
        VX_range_1_r_s range{};
        // The image is the nearest point on the set of faces, not a projection along a direction.
        // A sample with no nearest point is skipped.
        if (Vorn::Error::KernelCode([&] { return VX_TOPOL_range_array_vector(n_faces, faces, &v, nullptr, &result, &range); }) != 0 ||
            result != VX_range_result_found_c)
          continue;
        const csf::Vector3d q(range.end.vector.x, range.end.vector.y, range.end.vector.z);
        // Neighbouring samples can land on the same point, such as a face corner. Dropping the
        // repeat avoids a stretch of zero length, and keeps points and faces paired by index.
        if (!points.empty() && (q - points.back()).Length() <= 1e-12) continue;
        points.push_back(q);
        under.push_back(range.end.entity);
      }
      if (points.size() < 2) continue;
      std::vector<csf::Vector3d> tangents(points.size());
      for (size_t k = 0; k < points.size(); ++k)
        tangents[k] = points[std::min(k + 1, points.size() - 1)] - points[k == 0 ? 0 : k - 1];
      SectionCurve p;
      auto curve = std::make_unique<csf::HermiteCurve>(points, tangents);
      const csf::Interval pd = curve->GetInterval();
      // The face under each stretch between samples, merged where it stays.
      double s = 0.0;
      for (size_t k = 0; k + 1 < points.size(); ++k) {
        const double next = s + (points[k + 1] - points[k]).Length();
        // A stretch takes the face under its first sample, on both sides because the curve lies
        // within the face. Four points 1 apart over faces A, A, B, B give A from 0 to 2 and B from
        // 2 to 3.
        if (!p.faces.empty() && p.faces.back().left == under[k]) p.faces.back().to = next;
        else p.faces.push_back({s, next, under[k], under[k]});
        s = next;
      }
      // Two points make at least one stretch, so there is a last span; it is set to end exactly
      // where the curve's interval does.
      p.faces.back().to = pd.Right();
      p.curve = std::move(curve);
      p.output = c.output;
      p.kind = 1;
      out.m_curves.push_back(std::move(p));
    }
    if (out.Count() == 0) continue;
    // Projection can pull the ends of a closed loop apart, so it stays closed only if they still
    // meet within the loop's distance, or 1e-9 if that is larger.
    out.m_closed = loop.m_closed && (out.m_curves.back().curve->Point(out.m_curves.back().curve->GetInterval().Right()) -
                                     out.m_curves.front().curve->Point(0.0))
                                            .Length() <= std::max(loop.m_distance, 1e-9);
    projected.push_back(std::move(out));
  }
  SM_free(faces);
  m_loops = std::move(projected);
}

}  // namespace PartModl

// Hands the session's tolerances to the framework: the distance scaled by pxsfac[0], the angle
// turned from degrees to radians, so 0.5 degrees becomes about 0.0087.
extern "C" void CSF_init_tolerances(void) {
  const double distance = TOLER_ask_distance_tol() * pxsfac[0];
  csf::Tolerances::setMsTol(distance);
  csf::Tolerances::setShapeMsTol(distance);
  csf::Tolerances::setShapeAngTol(TOLER_ask_angular_tol() * M_PI / 180.0);
}
