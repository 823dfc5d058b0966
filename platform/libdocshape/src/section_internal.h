#pragma once
// What the section code shares: the geometry of an input's curves, made into
// framework curves, and the section's part factors.

#include <memory>
#include <vector>

#include "curvefab/curve.h"
#include "docshape/section.h"
#include "reckon/curve.h"
#include "vxengine/vx_types.h"

namespace docshape {

// One curve of an input in kernel units, along the input's own direction:
// an edge's kernel curve, a line entity's segment, or the evaluator record of
// another curve entity.
struct MemberGeometry {
  int edge = 0;   // kernel edge, 0 for a curve entity
  int curve = 0;  // kernel curve of the edge
  VX_INTERVAL_s interval{0.0, 1.0};
  bool sense = true;       // the input's direction runs with the kernel curve
  bool along_edge = true;  // the input's direction runs with the edge
  csf::Vector3d start, end;
  tag_t entity = 0;  // an arc, conic or spline entity
  std::shared_ptr<const OZ_CURVE_struct_s> record;  // its curve in part units
  double record_scale = 1.0;                        // part to kernel lengths of the record
};

// Part-to-kernel length factor of the part that holds the object (1 outside parts).
double PartToKernel(const OM_object_t* object);
// A curve entity a section takes: a line, arc, conic or spline.
bool IsCurveEntity(tag_t tag);
// The curves of an input object; false when it resolves to none.
bool ResolveInput(tag_t input, double part_to_kernel, std::vector<MemberGeometry>* curves);
// The member as a framework curve, run along the loop (reversed when asked).
std::unique_ptr<csf::IParametricCurve> MakeCurve(const MemberGeometry& member, bool reversed);
// Member i of a loop resolved again; false when it no longer resolves.
bool ResolveMember(const Vorn::SC_loop* loop, int i, double part_to_kernel, MemberGeometry* member);
Vorn::SC_section* OwningSection(const Vorn::SC_loop* loop);
// What a collector holds: its inputs, then each rule's objects (only face
// rules' when faces_only), appended each once; 0 or DOCSHAPE_ERR_input_gone
// when a rule input selects nothing.
int CollectorObjects(const Vorn::SC_collector* collector, bool faces_only, std::vector<tag_t>* objects);

}  // namespace docshape
