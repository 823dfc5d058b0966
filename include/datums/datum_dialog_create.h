#pragma once
// Relative datums from the inputs of the relative datum dialog: the method
// chosen by the kinds of the first two picked references, one creation
// function per method, the point a pick designates on an edge and the
// erasing of the dialog's direction arrows.
//
// Reference kinds (the caller's codes; negative values read as 0): 0 none,
// 1 point on a linear edge, 2 linear edge, 3 planar face or datum plane,
// 4 datum axis, 5 cylindrical, conical or revolved face, 6 spherical face,
// 7 toroidal face, 8 curve given by tag. The method table is the caller's:
// nine rows of nine method codes, row the kind of reference 1, column the
// kind of reference 2.
//
// Every creation function sets its failure code to 0, fills a temporary
// parameter object of its method, hands it to the feature core's
// ui_create_feature and deletes it. Failure codes: the code of
// EXP_create_system_exp for an expression text that does not read (nothing
// is created), the code of ui_create_feature, or 670314 when the parameter
// class is not registered.

#include "brenfold_export.h"
#include "datums/datum_errors.h"
#include "foundry/types.h"
#include "foundry/ustring.h"

namespace Vorn {
class CM_reference;
class FACE_REFERENCE;
class FEATURE_RECORD;
}  // namespace Vorn

// Point selectors of a point reference (Get_point).
enum DATUM_point_selector_e {
  DATUM_POINT_mid = 2,
  DATUM_POINT_start = 3,
  DATUM_POINT_end = 4,
  DATUM_POINT_none = 44,
};

// Datum axis from the dialog. Nothing at all happens when inquire_only is
// set. Otherwise the kinds are clamped to 0 in place and the table gives the
// method: 1 along an edge, 2 axis of a cylindrical face, 3 through two
// points, 4 intersection of two planes, 5 on a curve (curve: the tag of
// reference 2 when reference 1 is present, else tags[0]; point method
// values[1]; frenet type 7 also takes the perpendicular reference, the tag of
// reference 3 when present, else tags[2]). Codes: 670437 for any other
// method, a kind above 8, or no table, references or values; the creation's
// code.
BRENFOLD_API void ui_create_relative_daxis(Vorn::FEATURE_RECORD* record, Vorn::CM_reference* references[3],
                                           int kinds[2], unsigned int tags[3], int values[3], int frenet_type,
                                           const Vorn::UString& parameter, int (*table)[9], int inquire_only,
                                           int* failure);

// Datum plane from the dialog. The kinds are clamped to 0 in place and
// *method_found is set to 1; with inquire_only set nothing more happens.
// Method 0 creates nothing, sets *method_found to 0 and leaves *failure as
// it was; method 103 with an option outside 1 to 6 creates nothing and
// leaves *failure as it was. Where two methods compete (3 axis and cylinder,
// 6 edge and cylinder, 101 edge and plane, 102 axis and plane) the validity
// check of the first decides, and the fallback is checked in turn; the last
// check's code stays when neither applies. starts/ends: the six direction
// arrows on screen, erased by the tangent methods; may be null. Null tags
// and surface classes read as zeros.
// Codes: 670437 for an unknown method; 670437 with *method_found 0 for a
// kind above 8 or no table, references or values; 670178 for an on-curve
// plane whose curve reference cannot be snapshot; the checks' and the
// creation's codes.
BRENFOLD_API void ui_create_relative_dplane(Vorn::FEATURE_RECORD* record, Vorn::CM_reference* references[3],
                                            int kinds[2], unsigned int tags[3], int values[3],
                                            int surface_classes[2], int option, int (*table)[9], int inquire_only,
                                            const Vorn::UString& angle, const Vorn::UString& offset,
                                            int frenet_type, const Vorn::UString& parameter, double* starts,
                                            double* ends, int* method_found, int* failure);
// The same with C texts (null reads as empty).
BRENFOLD_API void ui_create_relative_dplane(Vorn::FEATURE_RECORD* record, Vorn::CM_reference* references[3],
                                            int kinds[2], unsigned int tags[3], int values[3],
                                            int surface_classes[2], int option, int (*table)[9], int inquire_only,
                                            char* angle, char* offset, int frenet_type, char* parameter,
                                            double* starts, double* ends, int* method_found, int* failure);

// Datum axes by method (feature type 49, subtype in brackets).
// [1] along an edge: which_end = values[0], edge_ref = references[0].
BRENFOLD_API void ui_create_edg_daxis(short dir_type, int values[3], Vorn::CM_reference** references, int* failure);
// [3] axis of the cylindrical face references[0].
BRENFOLD_API void ui_create_cyl_daxis(short dir_type, Vorn::CM_reference** references, int* failure);
// [2] through the points values[0] of references[0] and values[1] of references[1].
BRENFOLD_API void ui_create_2po_daxis(short dir_type, int values[3], Vorn::CM_reference** references, int* failure);
// [4] where the faces references[0] and references[1] meet.
BRENFOLD_API void ui_create_2pl_daxis(short dir_type, Vorn::CM_reference** references, int* failure);
// [5] on a curve at the position the parameter text gives (percentage of arc
// length); the angle text only when not empty, the perpendicular reference
// only when not 0.
BRENFOLD_API void ui_create_frenet_daxis(unsigned int curve, const Vorn::UString& parameter, short point_method,
                                         short frenet_type, const Vorn::UString& angle, unsigned int perpendicular,
                                         int* failure);
// [6] an axis of the coordinate system of a datum plane.
BRENFOLD_API void ui_create_coord_daxis(Vorn::FACE_REFERENCE* plane, int axis, int* failure);

// Datum planes by method (feature type / subtype in brackets). References
// are slots of the dispatcher's reference array; values and options are
// passed by address.
BRENFOLD_API void ui_create_edg_edg_dplane(short dir_type, Vorn::CM_reference** references, int* failure);  // [47/1]
BRENFOLD_API void ui_create_par_poi_dplane(short dir_type, int* what_point, Vorn::CM_reference** point,
                                           Vorn::CM_reference** plane, int* failure);  // [48/1]
BRENFOLD_API void ui_create_axi_cyl_dplane(short dir_type, Vorn::CM_reference** axis, Vorn::CM_reference** face,
                                           int* failure);  // [58/1]
// direction: tag of the axis or edge the plane is normal to, 0 for none.
BRENFOLD_API void ui_create_cyl_dplane(short dir_type, Vorn::CM_reference** face, unsigned int direction,
                                       int* failure);  // [50/1]
BRENFOLD_API void ui_create_axi_axi_dplane(short dir_type, Vorn::CM_reference** references, int* failure);  // [56/1]
BRENFOLD_API void ui_create_edg_axi_dplane(short dir_type, Vorn::CM_reference** edge, Vorn::CM_reference** axis,
                                           int* failure);  // [57/1]
BRENFOLD_API void ui_create_edg_cyl_dplane(short dir_type, Vorn::CM_reference** face, Vorn::CM_reference** edge,
                                           int* failure);  // [68/1]
BRENFOLD_API void ui_create_cyl_cyl_dplane(short dir_type, Vorn::CM_reference** references, int* failure);  // [64/1]
BRENFOLD_API void ui_create_edg_par_dplane(short dir_type, Vorn::CM_reference** edge, Vorn::CM_reference** plane,
                                           int* failure);  // [71/1]
BRENFOLD_API void ui_create_cen_dplane(short dir_type, Vorn::CM_reference** references, int* failure);  // [43/3]
BRENFOLD_API void ui_create_axi_poi_dplane(short dir_type, Vorn::CM_reference** axis, Vorn::CM_reference** point,
                                           int* what_point, int* failure);  // [59/1]
BRENFOLD_API void ui_create_edg_poi_dplane(short dir_type, Vorn::CM_reference** edge, int* what_point,
                                           Vorn::CM_reference** point, int* failure);  // [69/1]
BRENFOLD_API void ui_create_tan_poi_dplane(short dir_type, Vorn::CM_reference** face, int* what_point,
                                           Vorn::CM_reference** point, int* which_plane, int* failure);  // [53/1]
BRENFOLD_API void ui_create_tan_tan_dplane(short dir_type, int surface_classes[2], Vorn::CM_reference** references,
                                           int* which_plane, int* failure);  // [52/1]
BRENFOLD_API void ui_create_3po_dplane(short dir_type, int values[3], Vorn::CM_reference** references,
                                       int* failure);  // [43/2]
BRENFOLD_API void ui_create_edg_ang_dplane(short dir_type, Vorn::CM_reference** edge, Vorn::CM_reference** plane,
                                           const Vorn::UString& angle, int* failure);  // [51/1]
BRENFOLD_API void ui_create_edg_nor_dplane(short dir_type, Vorn::CM_reference** edge, Vorn::CM_reference** plane,
                                           int* failure);  // [70/1]
BRENFOLD_API void ui_create_axi_ang_dplane(short dir_type, Vorn::CM_reference** axis, Vorn::CM_reference** plane,
                                           const Vorn::UString& angle, int* failure);  // [62/1]
BRENFOLD_API void ui_create_axi_nor_dplane(short dir_type, Vorn::CM_reference** axis, Vorn::CM_reference** plane,
                                           int* failure);  // [60/1]
// which_plane 1 or 2: the tangent candidate.
BRENFOLD_API void ui_create_tan_par_dplane(short dir_type, Vorn::CM_reference** face, Vorn::CM_reference** plane,
                                           int* which_plane, int* failure);  // [54/1]
BRENFOLD_API void ui_create_tan_nor_dplane(short dir_type, Vorn::CM_reference** face, Vorn::CM_reference** plane,
                                           int* which_plane, int* failure);  // [55/1]
BRENFOLD_API void ui_create_cyl_ang_dplane(short dir_type, Vorn::CM_reference** face, Vorn::CM_reference** plane,
                                           const Vorn::UString& angle, int* failure);  // [63/1]
BRENFOLD_API void ui_create_frenet_dplane(unsigned int curve, const Vorn::UString& parameter, int point_method,
                                          int frenet_type, int* failure);  // [83/1]
BRENFOLD_API void ui_create_off_dplane(short dir_type, Vorn::CM_reference** plane, const Vorn::UString& offset,
                                       int* failure);  // [43/1]

extern "C" {

// The point of an edge a pick designates. edge is the modeller's edge, kernel_edge
// the same edge in the kernel, pick the pick position (x and y on the screen
// of the work view, see map02). Open, closed and laminar edges offer end
// points; lines also a mid point. Requests (mid_point, end_point): (0, 1) the
// end nearer the pick along the edge's screen image; (1, 0) the mid point;
// (1, 1) the mid point when the pick falls in the middle 30 % of a line,
// else the nearer end, selector 44 and the pick for an edge without ends; any
// other request the pick, selector untouched. The point is in part units.
// *failure: 0; 670297 end or mid point asked of an edge without one (the end
// request leaves the point unwritten, the mid request gives the pick);
// 670050 the temporary curve of a curved edge cannot be made (nothing
// written).
BRENFOLD_API void Get_point(unsigned int edge, int mid_point, int end_point, unsigned int kernel_edge,
                            double pick[3], double point[3], int* selector, int* failure);

// Erases the temporary arrows i < count except keep, from starts[3i] to
// ends[3i], and zeroes both points of each erased arrow. Null arrays: nothing.
BRENFOLD_API void erase_vectors(int count, double* starts, double* ends, int keep);

}  // extern "C"
