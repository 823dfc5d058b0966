#pragma once
// Shared by the skinning sources: section chains as wires, the nearest point
// of a sheet, and the sweep that places a section frame by frame.

#include <BRep_Tool.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Shape.hxx>
#include <TopoDS_Wire.hxx>
#include <gp_Pnt2d.hxx>
#include <gp_Vec.hxx>

#include "vxengine/vx_skin.h"

namespace vx {

// The chain as one wire, running as the section runs (VX_ERROR_bad_value
// for an empty chain or a bad standard form).
TopoDS_Wire wire_of(const VX_SKIN_section_s& s);

// The sheet's surface at the point nearest to p within its faces: the
// normal (as the face is oriented) and the derivatives there; distance
// below 0 when no face gave a point.
struct SheetPoint {
  double distance = -1.0;
  TopoDS_Face face;
  gp_Pnt2d uv;
  gp_Vec normal, su, sv, suu, suv, svv;
};
SheetPoint nearest_on_sheet(const TopoDS_Shape& sheet, const gp_Pnt& p);

// The inputs of a sweep by frames besides its options.
struct SweepFrameInputs {
  TopoDS_Wire section, guide;
  TopoDS_Wire spine;           // null: the guide's own tangent
  TopoDS_Wire orient_curve;    // VX_SWEEP_orient_curve_c
  TopoDS_Wire scale_curve;     // VX_SWEEP_scale_curve_c
  TopoDS_Shape support;        // VX_SWEEP_orient_face_c
};
// One section moved along the guide station by station in the frame the
// options ask, scaled as they ask, and lofted through the stations. first
// and last receive the end wires (for the caps).
TopoDS_Shape sweep_by_frames(const SweepFrameInputs& in, const VX_BODY_make_swept_o_s& options, TopoDS_Shape* first,
                             TopoDS_Shape* last);

}  // namespace vx
