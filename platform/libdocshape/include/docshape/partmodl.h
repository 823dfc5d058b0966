#pragma once
// Sections as parametric chains for the path evaluators: each loop of a
// section as framework curves in kernel units, running along the loop, with
// the output curve each came from and the faces on either side. The
// projected form lays the section's loops onto the faces of a collector.

#include <memory>
#include <vector>

#include "curvefab/curve.h"
#include "docshape/section.h"

namespace PartModl {

// Faces on the left and the right of a curve as it runs along its loop, over
// part of the curve's own domain; 0 where there is none. A face lies on the
// left of a curve that runs the way the face's loop runs over it.
struct FaceSpan {
  double from = 0.0, to = 0.0;
  int left = 0, right = 0;
};

struct SectionCurve {
  std::unique_ptr<csf::IParametricCurve> curve;
  tag_t output = 0;  // the input object the curve came from
  int edge = 0;      // kernel edge, 0 for a curve of no body
  int kind = 0;      // 1: the curve lies on a surface
  bool reversed = false;
  std::vector<FaceSpan> faces;
};

class Loop {
 public:
  int Count() const { return static_cast<int>(m_curves.size()); }
  const SectionCurve& Curve(int i) const { return m_curves[i]; }
  bool IsClosed() const { return m_closed; }
  double DistanceTolerance() const { return m_distance; }  // kernel units
  double AngleTolerance() const { return m_angle; }        // radians

 private:
  friend class Section;
  friend class ProjectedSection;
  std::vector<SectionCurve> m_curves;
  bool m_closed = false;
  double m_distance = 0.0, m_angle = 0.0;
};

class Section {
 public:
  // The section's loops as they are now (evaluated first when it has not
  // been). Raises the kernel code through the curve framework when a member's
  // curve cannot be read.
  explicit Section(Vorn::SC_section* section);
  virtual ~Section();
  Section(const Section&) = delete;
  Section& operator=(const Section&) = delete;

  Vorn::SC_section* GetScSection() const { return m_section; }
  int LoopCount() const { return static_cast<int>(m_loops.size()); }
  const Loop& GetLoop(int i) const { return m_loops[i]; }
  bool HasCurveOnSurface() const;
  // A reference point and direction of the section for framing it: none here.
  virtual bool AskReferencePointAndDirection(csf::Vector3d* point, csf::Vector3d* direction) const;

 protected:
  Vorn::SC_section* m_section;
  std::vector<Loop> m_loops;
};

// The section's loops projected onto the collector's faces: each curve by
// the closest points of the faces to samples along it, as one smooth curve
// lying on the faces (kind 1) with the face under each stretch on both sides.
class ProjectedSection : public Section {
 public:
  ProjectedSection(Vorn::SC_section* section, Vorn::SC_collector* faces);
};

}  // namespace PartModl
