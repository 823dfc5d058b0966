// Projection toward a point, toward a line and at an angle to a vector: the
// curve is swept into a temporary sheet holding every projection ray, the
// sheet is cut with the target face and each cut curve is refitted into a
// model curve of the caller's set.

#include <cmath>
#include <memory>
#include <vector>

#include "curves/fit/curve_fitter_factories.h"
#include "curves/projected/cproj_kernel_lists.h"
#include "curves/projected/cproj_project.h"
#include "curves/projected/cproj_swept.h"
#include "curves/fit/vx_curve_fitter.h"
#include "docutil/px.h"
#include "docutil/ruled_sheet.h"
#include "docshape/skin_engines.h"
#include "docutil/curve_entity.h"
#include "document/es.h"
#include "document/rm.h"
#include "document/update.h"
#include "featureapp/optimize_curve_data.h"
#include "foundry/errors.h"
#include "foundry/holders.h"
#include "ledger/ki.h"
#include "numerics/layouts.h"
#include "numerics/scale.h"
#include "numerics/vec3.h"
#include "reckon/bcurve_ops.h"
#include "reckon/crvfit_points.h"
#include "reckon/curve.h"
#include "reckon/entity.h"
#include "reckon/map_on_surface.h"
#include "reckon/ruled_surface.h"
#include "vxengine/vx.h"
#include "vxengine/vx_owners.h"

namespace {

// The three projections differ in how they get their sheet: a sheet builder for a point, a loft
// between two fitted boundary curves for a line, and a ruled sheet between two shifted copies of
// the curve for an angle. All end in one shared cut that adds to the caller's set and increments
// the count, so the entry points zero the count first. Model curves are in part units, while
// kernel boxes and cut tolerances are in kernel units; pxsfac[0] converts to the kernel and
// pxsfac[1] back. Failed kernel calls and failed boundary fits raise, whereas geometry that yields
// no sheet returns quietly with a count of 0.
constexpr int kCprojSweptKernelBase = 820000;
constexpr int kCprojSweptFailed = 1800000;  // "Project toward line failed"

// Runs a kernel call and raises its failure.
template <class Call>
void cproj_swept_kernel(Call&& call) {
  const int code = Vorn::Error::KernelCode(std::forward<Call>(call));
  // Adding the base keeps the kernel's own number readable: kernel code 1014 is raised as 821014.
  if (code != 0) ERROR_raise(__FILE__, __LINE__, kCprojSweptKernelBase + code, "kernel error %d", code);
}

// The kernel curve a model curve names (0 for a line entity or none).
tag_t cproj_swept_kernel_tag_of(tag_t curve) {
  Vorn::RM_entity* entity = RM_ask_entity_of_tag(curve, 0);
  return entity ? OM_ask_tag(entity, Vorn::RM_entity::kernelTagAttId) : 0;
}

// The common tail: the target face cut with every face of the sheet, in face
// order and then in cut order; each cut curve refitted (toward a point with
// the face-face fit) and added to the set.
void cproj_swept_cut_and_fit(int sheet, int target, bool face_face_fit, double tolerance, Vorn::OM::Set* set,
                             int* count) {
  int n_faces = 0;
  Vorn::KernelArray<int> faces;
  cproj_swept_kernel([&] { return VX_BODY_ask_faces(sheet, &n_faces, faces.out()); });
  const std::unique_ptr<Vorn::ModlCurve::VxCurveFitter> fitter(
      Vorn::ModlCurve::ProjectCurveFitterFactory::GetFactory()->BuildCurveFitter());
  const double kv_tolerance = tolerance * pxsfac[0];
  OptimizeCurveDataHolder* optimiser = OptimizeCurveDataHolder::GetInstance();
  for (int f = 0; f < n_faces; ++f) {
    const int face = faces.get()[f];
    CprojKernelLists lists;
    int n_curves = 0, list = 0;
    cproj_swept_kernel([&] { return PX_int_face_and_face(target, face, 0, nullptr, &n_curves, &list); });
    // Recorded before the curves are read out, since those reads can raise.
    lists.lists.push_back(list);
    Vorn::ScratchEntities cut;
    for (int j = 1; j <= n_curves; ++j) {
      int curve = 0;
      // Kernel list positions start at 1, hence the loop from 1 to n_curves inclusive.
      cproj_swept_kernel([&] { return KI_gttgli(list, j, 1, &curve); });
      cut.add(curve);
    }
    std::vector<int> kept;
    for (int curve : std::vector<int>(cut.entities())) {
      const int made = face_face_fit ? fitter->ApproximateFaceFaceInsersectCurve(curve, target, face, kv_tolerance)
                                     : fitter->ApproximateCurve(curve, kv_tolerance);
      // A curve the fitter declines adds nothing to the set, and as it is not in kept it is
      // deleted below.
      if (!made) continue;
      // A spline entity may take the cut curve itself as its kernel curve.
      if (cproj_swept_kernel_tag_of(static_cast<tag_t>(made)) == static_cast<tag_t>(curve)) kept.push_back(curve);
      if (optimiser) optimiser->GetOptimizeCurveData()->InsertCurve(static_cast<tag_t>(made), 0);
      OM_insert_into_tag_set(set, static_cast<tag_t>(made));
      ++*count;
    }
    // Ownership leaves the holder here, so each curve must be dealt with by hand: those in kept
    // now belong to a model curve and deleting them would pull the geometry from under it; the
    // rest are scratch.
    for (int curve : cut.release()) {
      bool named = false;
      for (int k : kept) named = named || k == curve;
      if (!named) Vorn::DeleteScratchEntity(curve);
    }
  }
}

// Extents of the sweep along the vector that reach over the face's box from
// every curve point (kernel units, in lengths of the vector): the nearest and
// the farthest. Status 1 when the box lies ahead of the curve with some
// depth, else 0.
int cproj_swept_extents(const OZ_CURVE_struct_s* curve, const double vector[3], const double box[6], double* e1,
                        double* e2) {
  const double vv = Vorn::Math::dot(vector, vector);
  double limits[2];
  if (!(vv > 0.0) || evcrvp(curve, limits) != 0) return 0;
  // Five percent of the box diagonal, so that the sheet overshoots the face instead of ending
  // exactly at its box.
  const double margin = 0.05 * std::sqrt((box[3] - box[0]) * (box[3] - box[0]) +
                                         (box[4] - box[1]) * (box[4] - box[1]) + (box[5] - box[2]) * (box[5] - box[2]));
  double low = 1e300, high = -1e300;
  constexpr int kSamples = 32;
  for (int i = 0; i <= kSamples; ++i) {
    double p[3];
    if (evcrve(curve, 0, limits[0] + (limits[1] - limits[0]) * i / kSamples, p) != 0) return 0;
    Vorn::Math::scale(p, pxsfac[0], p);
    // The three bits of corner choose low or high per axis: corner 5 (binary 101) takes box[3],
    // box[1] and box[5].
    for (int corner = 0; corner < 8; ++corner) {
      const double c[3] = {box[(corner & 1) ? 3 : 0], box[(corner & 2) ? 4 : 1], box[(corner & 4) ? 5 : 2]};
      double d[3];
      Vorn::Math::difference(c, p, d);
      // Dividing by the squared length gives multiples of the vector, not a distance. With vector
      // (0,0,2), a point at z = 0 and a box from (0,0,4) to (2,1,6), the corners give 8/4 = 2 and
      // 12/4 = 3.
      const double e = Vorn::Math::dot(d, vector) / vv;
      low = std::fmin(low, e);
      high = std::fmax(high, e);
    }
  }
  // The margin is a length, so it is divided by the vector's length to match low and high. In the
  // example above the diagonal is 3, margin 0.15 and pad 0.075, giving extents 1.925 and 3.075.
  const double pad = margin / std::sqrt(vv);
  *e1 = low - pad;
  *e2 = high + pad;
  // The unpadded high is tested, so a box wholly behind the curve is refused even if the margin
  // would reach forward. A negative low is allowed; the caller clamps it.
  return high > 0.0 && *e2 - *e1 > 1e-10 ? 1 : 0;
}

}  // namespace

extern "C" {

// Moves the curve point at t radially from the line, keeping its position along the line. The
// frame has x along the line and z from the line toward the point, so local reads (position along,
// 0, distance from line). For a line through the origin along z, point (3,0,5) and near distance
// 0.01, side 0 gives (0.01,0,5) and side 1 gives (6,0,5).
int cproj_inner_curve_point(const CPROJ_inner_curve_s* record, double t, double point[3]) {
  double p[3];
  if (!record || !record->curve || evcrve(record->curve, 0, t, p) != 0) return kCprojSweptFailed;
  double q[3], across[3];
  Vorn::Math::difference(p, record->start, q);
  Vorn::Math::cross(q, record->direction, across);
  Vorn::Math::Orientation frame;
  // A point on the line has no radial direction: across has zero length and the failure code is
  // returned. A line of no length fails the same way.
  if (!Vorn::Math::unit(record->direction, 1e-12, frame.x()) || !Vorn::Math::unit(across, 1e-12, frame.y()))
    return kCprojSweptFailed;
  Vorn::Math::cross(frame.x(), frame.y(), frame.z());
  if (!frame.is_orthonormal()) return kCprojSweptFailed;
  double local[3];
  frame.apply(q, local);
  // The outer side doubles the larger of the two distances, so it stays beyond both the curve and
  // the inner boundary even where the curve comes very close to the line.
  local[2] = record->side == 0 ? record->near_distance : 2.0 * std::fmax(local[2], record->near_distance);
  double world[3];
  frame.apply_transpose(local, world);
  Vorn::Math::sum(world, record->start, point);
  return 0;
}

// Point evaluator handed to the spline fit: number evenly spaced points over range, with
// derivatives by finite difference. Mode 2 wants them at each point, mode 1 at the two ends. The
// first failing point stops the run and its code is returned.
int cproj_inner_curve_points(void* record, const double range[2], int number, int derivatives, double* points,
                             double* derivs, int* status) {
  const auto* r = static_cast<const CPROJ_inner_curve_s*>(record);
  *status = 0;
  const double span = std::fabs(range[1] - range[0]);
  const double b = number > 1 ? span / (number - 1) : span;
  // The step stays well below the spacing: range 0 to 1 with 5 points has b = 0.25 and h = 1e-4,
  // while a spacing of 5e-5 gives h = 5e-6.
  const double h = b > 1e-4 ? 1e-4 : 0.1 * b;
  const double sense = range[1] >= range[0] ? 1.0 : -1.0;
  double* d = derivs;
  for (int i = 0; i < number; ++i) {
    // The last parameter is taken from the range itself, so rounding in i * b cannot move it off
    // the end.
    const double t = i == number - 1 ? range[1] : range[0] + sense * i * b;
    double* p = points + 3 * i;
    if ((*status = cproj_inner_curve_point(r, t, p)) != 0) return *status;
    const bool wanted = derivatives == 2 || (derivatives == 1 && (i == 0 || i == number - 1));
    if (!wanted || !d) continue;
    double q[3];
    // The last point differences backward, which keeps the extra evaluation inside an ascending
    // range.
    const bool last = i == number - 1 && number > 1;
    if ((*status = cproj_inner_curve_point(r, last ? t - h : t + h, q)) != 0) return *status;
    for (int k = 0; k < 3; ++k) d[k] = (last ? p[k] - q[k] : q[k] - p[k]) / h;
    // Advances only after a derivative is written, so derivs is packed: mode 1 with 5 points fills
    // two triples, not five.
    d += 3;
  }
  return *status;
}

void cproj_fit_inner_curve(const double start[3], const double direction[3], double tolerance, tag_t curve, int side,
                           tag_t* made) {
  *made = 0;
  // The curve as a spline, evaluated through its own record.
  Vorn::BCurveData spline(bc_jnt_1(curve));
  if (!spline) ERROR_raise(__FILE__, __LINE__, kCprojSweptFailed, "Copy to spline failed.");
  const Vorn::CurveRecord record(ev09p1(spline.get()));
  // Released only once the record exists; earlier, a failed record would leak the spline, and
  // later both holders would free it.
  if (record) spline.release();  // the record owns the data now
  double range[2];
  if (!record || evcrvp(record.get(), range) != 0)
    ERROR_raise(__FILE__, __LINE__, kCprojSweptFailed, "Copy to spline failed.");
  CPROJ_inner_curve_s inner{};
  Vorn::Math::copy(start, inner.start);
  Vorn::Math::copy(direction, inner.direction);
  inner.side = side;
  // Keeps the inner boundary a small distance off the line: a tolerance of 0.001 puts it 0.01
  // away.
  inner.near_distance = 10.0 * tolerance;
  // Borrowed, so record must outlive the fit below, which evaluates through it.
  inner.curve = record.get();
  const double tolerances[2] = {tolerance, srfc1[1]};
  int status = 0;
  const Vorn::BCurveData fitted(BSRF_crvfit_p(&inner, cproj_inner_curve_points, range, tolerances, 1, 1024, &status));
  if (!fitted) ERROR_raise(__FILE__, __LINE__, kCprojSweptFailed, "Projection to inner curve failed.");
  *made = k0990c(fitted.get());
  if (!*made) ERROR_raise(__FILE__, __LINE__, kCprojSweptFailed, "Convert inner curve to WB curve failed.");
}

// Only a line that cannot be read returns with failure still 1; later failures raise. On success
// the caller owns the sheet and must delete it.
void CPROJ_build_surf_to_line(tag_t curve, tag_t line, double tolerance, int* sheet, int* failure) {
  *sheet = 0;
  *failure = 1;
  double a[3], b[3];
  if (em20(line, a, b) != 0) return;
  double d[3];
  Vorn::Math::difference(b, a, d);
  // The boundary curves live to the end of the update: each is logged for
  // deletion as soon as it is made, so no way out leaves one behind.
  tag_t inner = 0, outer = 0;
  cproj_fit_inner_curve(a, d, tolerance, curve, 0, &inner);
  UPDATE_log_entity_to_delete(inner);
  cproj_fit_inner_curve(a, d, tolerance, curve, 1, &outer);
  UPDATE_log_entity_to_delete(outer);
  // A loft through two sections of one curve each, the outer curve first.
  tag_t strings[2][1] = {{outer}, {inner}};
  // Sections point into strings and the request points at sections, so both arrays must stay in
  // scope until the loft has run.
  PROFILE_CURVES sections[4] = {};
  for (int i = 0; i < 2; ++i) {
    sections[i].num_curves = 1;
    sections[i].curves = strings[i];
    sections[i].direction = 1;
  }
  LOFT request{};
  request.num_sections = 2;
  request.sections = sections;
  request.option1 = 2;
  request.fit = 1;
  request.option3 = 1;
  request.tolerances[0] = tolerance;
  request.tolerances[1] = srfc1[1];
  request.tolerances[2] = 0.02;
  request.distance_tolerance = tolerance;
  SKIN_OUT output{};
  int status = 0;
  k43loft(&request, &output, &status);
  // The body is taken over before the output record is freed, and held so that a raise below does
  // not leave it behind.
  Vorn::ScratchEntity body(status == 0 ? output.body : 0);
  SKIN_OUT_free(&output);
  if (status != 0 || !body.get()) ERROR_raise(__FILE__, __LINE__, kCprojSweptFailed, "k43loft failed.");
  *sheet = body.release();
  *failure = 0;
}

void CPROJ_to_point_face(tag_t curve, int kernel_face, tag_t point, double tolerance, Vorn::OM::Set* set,
                         int* count) {
  *count = 0;
  // Starts as 1 so that only a builder that explicitly clears it counts as successful.
  int failure = 1;
  const Vorn::ScratchEntity sheet(k2143b(curve, point, 1, &failure));
  if (failure != 0 || !sheet.get()) return;
  cproj_swept_cut_and_fit(sheet.get(), kernel_face, true, tolerance, set, count);
}

void CPROJ_to_line_face(tag_t curve, int kernel_face, tag_t line, double tolerance, Vorn::OM::Set* set,
                        int* count) {
  *count = 0;
  int failure = 1, made = 0;
  CPROJ_build_surf_to_line(curve, line, tolerance, &made, &failure);
  // Wrapped before the failure test, so the sheet is deleted on each way out, including a raise
  // during the cut.
  const Vorn::ScratchEntity sheet(made);
  if (failure != 0 || !made) return;
  cproj_swept_cut_and_fit(made, kernel_face, false, tolerance, set, count);
}

void CPROJ_angle_face(tag_t curve, int kernel_face, const double vector[3], const double* angle,
                      const double ref_point[3], double tolerance, Vorn::OM::Set* set, int* count) {
  *count = 0;
  const Vorn::CurveRecord record(evcrvu(curve));
  if (!record || !vector || !angle) return;
  double tilt = *angle;
  // A line swept along its own direction stays a line and gives no sheet, so a parallel line at
  // zero angle projects to nothing.
  if (std::fabs(tilt) <= 1e-10 && EVC_ask_curve_type(record.get()) == EVC_TYPE_LINE) {
    double s[3], e[3], dir[3], c[3];
    if (EVC_ask_line_data(record.get(), s, e, dir) == 0) {
      Vorn::Math::cross(dir, vector, c);
      const double scale = Vorn::Math::length(dir) * Vorn::Math::length(vector);
      if (Vorn::Math::length(c) <= 1e-10 * std::fmax(scale, 1.0)) return;
    }
  }
  double box[6];
  cproj_swept_kernel([&] { return KI_enbxen(kernel_face, box); });
  double e1 = 0.0, e2 = 0.0;
  if (cproj_swept_extents(record.get(), vector, box, &e1, &e2) != 1) return;
  double limits[2], start[6];
  if (evcrvp(record.get(), limits) != 0 || evcrve(record.get(), 1, limits[0], start) != 0) return;
  double side[3], vxt[3];
  Vorn::Math::difference(start, ref_point, side);
  Vorn::Math::cross(vector, start + 3, vxt);
  // The tilt's sign depends on which side of the curve's start ref_point lies. With vector
  // (0,0,1), tangent (1,0,0), start at the origin and ref_point (0,5,0), side is (0,-5,0) and vxt
  // (0,1,0); the product is -5 and the angle is negated. Only the start is tested, and that sign
  // serves the whole curve.
  if (Vorn::Math::dot(side, vxt) < 0.0) tilt = -tilt;
  double unit[3];
  if (!Vorn::Math::unit(vector, 1e-10, unit)) return;
  const double length = Vorn::Math::length(vector);
  const double c = std::cos(tilt);
  if (std::fabs(c) <= 1e-10) return;
  // Extents in vector lengths become distances along the tilted ray: times the length, to part
  // units, then over the cosine, since at 60 degrees a ray must run twice as far for the same
  // height. The clamp at 0 stops the sheet from reaching behind the curve.
  const double d1 = std::fmax(pxsfac[1] * e1 * length / c, 0.0);
  const double d2 = pxsfac[1] * e2 * length / c;
  // Equal distances would put both copies in one place and leave the sheet without width.
  if (std::fabs(d1 - d2) <= 1e-10) return;
  const double tolerances[2] = {tolerance, 0.0};
  int flag = 1;
  const Vorn::BCurveData near_copy(bc_angvec(record.get(), unit, tilt, d1, tolerances, &flag));
  if (!near_copy || flag != 0) return;
  const Vorn::BCurveData far_copy(bc_angvec(record.get(), unit, tilt, d2, tolerances, &flag));
  if (!far_copy || flag != 0) return;
  int failure = 1;
  const Vorn::ScratchEntity sheet(k2143b_data(near_copy.get(), far_copy.get(), nullptr, &failure));
  if (failure != 0 || !sheet.get()) return;
  cproj_swept_cut_and_fit(sheet.get(), kernel_face, false, tolerance, set, count);
}

}  // extern "C"
