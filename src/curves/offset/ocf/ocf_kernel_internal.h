// Private to the offset-in-face kernel units: curve and edge helpers.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <set>
#include "arc_splines/arc_spline_orient.h"
#include "curvefab/diagnostics.h"
#include "curvefab/tolerances.h"
#include "curves/offset/bc_remove_loops.h"
#include "curves/offset/ocf/ModlCurve_FilletCurves.h"
#include "curves/offset/ocf/ocf_internal.h"
#include "docshape/intersect.h"
#include "docshape/section.h"
#include "document/rm.h"
#include "document/update.h"
#include "docutil/bcurve_read.h"
#include "docutil/px.h"
#include "featurebase/diagnostic.h"
#include "foundry/services.h"
#include "ledger/ki.h"
#include "vxplus/vuz.h"
#include "featurebase/references.h"
#include "foundry/error_kit.h"
#include "foundry/errors.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "foundry/vxr.h"
#include "ledger/undo.h"
#include "numerics/scale.h"
#include "numerics/vec3.h"
#include "reckon/entity.h"
#include "vxengine/vx.h"
#include "vxengine/vx_offset_in_face.h"
#include "vxengine/vx_owners.h"
#include "vxengine/vx_surface_lines.h"
#include "vxplus/algorithm_version.h"
#include "vxplus/curve_chains.h"

namespace ocf_kernel_steps {

using ocf::Kernel;

// Catch site of the offset-in-face code: severe codes pass on, others are
// reported and end here.
bool InRanges(int code);
VX_INTERVAL_s IntervalOf(int curve);
Vorn::Math::Vector3 PointOf(int curve, double t, Vorn::Math::Vector3* tangent = nullptr);
// The sheet face a selected face has become (by the sheet faces' origin
// attributes); 0 when none.
std::vector<int> SheetFacesOf(const std::vector<int>& sheet_faces, int selected);
// Faces on both sides of an edge of the sheet: side +1 the face the piece's
// offsets at +1 go into.
void FacesOfEdge(int edge, bool runs_like_string, int faces[2]);
// The product curve of an edge over its interval, reversed when asked; the
// product owns its kernel curve.
tag_t EdgeProduct(int edge, bool reversed, double tolerance);
// The edge of the candidates nearest the point.
int NearestEdge(const std::vector<int>& edges, const Vorn::Math::Vector3& p);
// Whether the kernel curve runs like the reference curve at its middle.
bool RunsLike(int curve, int reference);
// The crossings of two product curves (normalised parameters on each), at
// the tolerance or the kernel's modelling tolerance when that is larger.
std::vector<std::pair<double, double>> Crossings(tag_t c1, tag_t c2, double tolerance);
// Cuts a product curve at the normalised parameter u of its range: keeps
// [start, u] when its end is trimmed, else [u, end]; a cut within 1e-10 of the
// old limit, or one leaving less than 1e-10, changes nothing. The tag stays.
void TrimProduct(tag_t curve, bool trim_end, double u);

}  // namespace ocf_kernel_steps
