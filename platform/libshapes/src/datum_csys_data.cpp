// What datum planes and axes keep as components of a datum coordinate
// system: scaling with the view's zoom, the component mark and the display
// scale (0 stored means the default 1).

#include "geom.h"
#include "shapes/daxis.h"
#include "shapes/dplane.h"

namespace Vorn {

// Storage for the attribute ids of the datum coordinate system members only; the other ids of
// DAXIS are defined beside the class in daxis.cpp.
OM::AttributeId DAXIS::displayScaleFactorAttId, DAXIS::scalingWithZoomAttId, DAXIS::isDatumCsysAxisAttId;
OM::AttributeId DPLANE::displayScaleFactorAttId, DPLANE::scalingWithZoomAttId, DPLANE::isDatumCsysPlaneAttId;

}  // namespace Vorn

using Vorn::DAXIS;
using Vorn::DPLANE;
using Vorn::Shapes::Find;

extern "C" {

// Same checks and codes as DAXIS_set_end_points: null, non-finite or coincident ends are refused
// and the axis keeps its old ones.
int DAXIS__set_end_points(tag_t axis, const double start[3], const double end[3]) {
  return DAXIS_set_end_points(axis, start, end);
}

// The scale is stored as given, so a 0 is accepted and reads back as 1, while 2.5 reads back as
// 2.5.
int DAXIS_set_datum_csys_data(tag_t axis, logical scaling_with_zoom, logical is_datum_csys_axis, double scale) {
  DAXIS* a = Find<DAXIS>(axis);
  if (!a) return SHAPES_ERR_not_daxis;
  OM_set_logical(a, DAXIS::scalingWithZoomAttId, scaling_with_zoom);
  OM_set_logical(a, DAXIS::isDatumCsysAxisAttId, is_datum_csys_axis);
  OM_set_real(a, DAXIS::displayScaleFactorAttId, scale);
  return 0;
}

// A tag that is not a datum axis answers false, just like an axis without the mark.
logical DAXIS_is_datum_csys_axis(tag_t axis) {
  const DAXIS* a = Find<DAXIS>(axis);
  return a && a->isDatumCsysAxis;
}

logical DAXIS_ask_scaling_with_zoom(tag_t axis) {
  const DAXIS* a = Find<DAXIS>(axis);
  return a && a->scalingWithZoom;
}

// The default 1 also covers a tag that is no datum axis, so the result cannot serve as a type
// test.
double DAXIS_ask_display_scale_factor(tag_t axis) {
  const DAXIS* a = Find<DAXIS>(axis);
  return a && a->displayScaleFactor != 0.0 ? a->displayScaleFactor : 1.0;
}

// Plane counterpart of DAXIS_set_datum_csys_data; a wrong tag gives SHAPES_ERR_not_dplane before
// anything is written.
int DPLANE_set_datum_csys_data(tag_t plane, logical scaling_with_zoom, logical is_datum_csys_plane, double scale) {
  DPLANE* p = Find<DPLANE>(plane);
  if (!p) return SHAPES_ERR_not_dplane;
  OM_set_logical(p, DPLANE::scalingWithZoomAttId, scaling_with_zoom);
  OM_set_logical(p, DPLANE::isDatumCsysPlaneAttId, is_datum_csys_plane);
  OM_set_real(p, DPLANE::displayScaleFactorAttId, scale);
  return 0;
}

logical DPLANE_is_datum_csys_plane(tag_t plane) {
  const DPLANE* p = Find<DPLANE>(plane);
  return p && p->isDatumCsysPlane;
}

logical DPLANE_ask_scaling_with_zoom(tag_t plane) {
  const DPLANE* p = Find<DPLANE>(plane);
  return p && p->scalingWithZoom;
}

// Falls back to 1 both for a stored 0 and for a tag that is not a datum plane.
double DPLANE_ask_display_scale_factor(tag_t plane) {
  const DPLANE* p = Find<DPLANE>(plane);
  return p && p->displayScaleFactor != 0.0 ? p->displayScaleFactor : 1.0;
}

}  // extern "C"
