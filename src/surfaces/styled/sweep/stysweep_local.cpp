// One section of a styled sweep placed at its station with its local
// settings (station, offset, rotation or direction, flips, scale, stretch),
// fitted between the guides where the sweep asks for it, with the frame and
// the rectangle that show it.

#include <algorithm>
#include <cmath>

#include "numerics/vec3.h"
#include "reckon/bcurve_ops.h"
#include "reckon/box_curve.h"
#include "reckon/ruled_surface.h"
#include "shapes/stysweep_geometry.h"
#include "surfaces/styled/sweep/stysweep_internal.h"

namespace Vorn::ModlSurface::Styled::Sweep {

namespace {

// The station of section index held off its neighbours.
double HoldStation(const STYSWEEP_data_t* d, int index, const STYSWEEP_section_t* s, double station) {
  // Below version 50, type 1 ignores the station passed in and derives it from the z offset. With
  // a guide length of 200, an offset of -50 puts section 0 at 0.25, and an offset of 50 puts a
  // later section at 0.75. The length test guards the division.
  if (d->version < 50 && d->type == 1 && s->guide_length > 1e-9) {
    const double z = s->offset[2] / s->guide_length;
    station = index == 0 ? -z : 1.0 - z;
  }
  // Sections keep their order along the guide with a gap of 0.01: between neighbours at 0.3 and
  // 0.6, a requested 0.7 becomes 0.59. The first and last sections are bounded on one side only
  // here; ClampSettings then applies the range 0 to 1.
  if (d->placement_mode != 0 && d->section_count >= 2) {
    if (index > 0) station = std::max(station, d->sections[index - 1]->station + 0.01);
    if (index < d->section_count - 1) station = std::min(station, d->sections[index + 1]->station - 0.01);
  }
  return station;
}

// Runs after the raw settings are stored, so the section holds values in range from then on. The
// type overrides come last and win over whatever was passed: type 2 ignores scale and stretch,
// type 3 in placement mode 1 ignores scale only.
void ClampSettings(const STYSWEEP_data_t* d, STYSWEEP_section_t* s) {
  s->station = std::clamp(s->station, 0.0, 1.0);
  s->scale = std::clamp(s->scale, 0.1, 100.0);
  s->stretch = std::clamp(s->stretch, -100.0, 100.0);
  s->ratio = std::clamp(s->ratio, 0.0, 1.0);
  if (d->type == 2) s->stretch = s->scale = 1.0;
  if (d->type == 3 && d->placement_mode == 1) s->scale = 1.0;
}

// Rows x = unit(chord), y = unit(tangent x x), z = unit(x x y).
int ChordFrame(const double chord[3], const double tangent[3], double rows[9]) {
  double x[3], y[3], z[3], c[3];
  // A chord without length is told apart from one that runs along the tangent, since callers pass
  // the code on. For chord (2,0,0) and tangent (0,0,1) the rows are (1,0,0), (0,1,0), (0,0,1); z
  // is the part of the tangent square to the chord.
  if (Math::length(chord) < 1e-10 || !Math::unit(chord, kTiny, x)) return kDegenerate;
  Math::cross(tangent, x, c);
  // The limit grows with tangents longer than 1, so for these it bounds the sine of the angle to
  // the chord rather than a length.
  if (Math::length(c) <= 1e-10 * std::max(1.0, Math::length(tangent)) || !Math::unit(c, kTiny, y)) return kParallel;
  Math::cross(x, y, c);
  if (!Math::unit(c, kTiny, z)) return kParallel;
  Math::Orientation m{};
  Math::copy(x, m.row(0));
  Math::copy(y, m.row(1));
  Math::copy(z, m.row(2));
  m.store(rows);
  return 0;
}

// The oriented section's ends moved onto the two guide points at station t.
int FitBetweenGuides(const STYSWEEP_data_t* d, double t, OZ_CURVE_struct_s** curve) {
  if (!curve || !*curve || !d->guide1_curve || !d->guide2_curve) return kMissing;
  int e = 1;
  BCURVE_DATA* data = em0960(*curve, 1, &e);
  if (!data || e != 0) {
    ev0952(data);
    return kConversion;
  }
  double limits[2], start[3], end[3], p1[3], tangent[3], p2[3];
  if (evcrvp(*curve, limits) != 0 || evcrve(*curve, 0, limits[0], start) != 0 ||
      evcrve(*curve, 0, limits[1], end) != 0 || PointAtStation(d->guide1_curve, t, p1, tangent) != 0 ||
      PointAtStation(d->guide2_curve, t, p2, nullptr) != 0) {
    ev0952(data);
    return kMissing;
  }
  double chord[3], guide_chord[3], from[9], to[9];
  Math::difference(end, start, chord);
  Math::difference(p2, p1, guide_chord);
  // Both frames use the first guide's tangent, so they differ only through their chords. A section
  // chord of 4 and a guide chord of 6 give the factors 0.25 and 6, together 1.5, which brings the
  // section's ends onto both guide points.
  int code = ChordFrame(chord, tangent, from);
  if (code == 0) code = ChordFrame(guide_chord, tangent, to);
  if (code == 0 && (ev0940_x(data, 0, from, start, 1.0 / Math::length(chord), 1) != 0 ||
                    ev0940_x(data, 1, to, p1, Math::length(guide_chord), -1) != 0))
    code = kConversion;
  OZ_CURVE_struct_s* fitted = code == 0 ? CurveOfData(data) : nullptr;
  // The data are released here only if they never reached CurveOfData; after that call this
  // function no longer owns them, even when no curve came back.
  if (code != 0) ev0952(data);
  if (code == 0 && !fitted) code = kConversion;
  if (code != 0) return code;
  // The old curve goes only once its replacement exists. On every error *curve is still the
  // caller's curve, and the caller must release it.
  evcrvf(*curve);
  *curve = fitted;
  return 0;
}

// Four corners of a rectangle about the curve.
void FramingRectangle(const OZ_CURVE_struct_s* curve, const Math::Orientation& csys, double rectangle[][3]) {
  int kind = 0;
  double box[12] = {}, extents[3] = {};
  // A curve that cannot be boxed gives four zero corners and no error, so the section itself is
  // still returned.
  if (BoxCurve(curve, nullptr, &kind, box, extents) != 0) {
    for (int i = 0; i < 4; ++i) rectangle[i][0] = rectangle[i][1] = rectangle[i][2] = 0.0;
    return;
  }
  const double* centre = box;
  const double* a = box + 3;
  const double* b = box + 6;
  double h = 1.05;
  // For this kind the box's second direction is not used: the frame's y takes its place, with a
  // half height of a tenth of the first extent. An extent of 2 gives 0.2 to each side.
  if (kind == 1) {
    b = csys.y();
    h = 0.1 * extents[0];
  }
  double k[4][3];
  // Corners run round the rectangle, each side 5 percent beyond the box. Centre 0 with a = (2,0,0)
  // and b = (0,1,0) gives (-2.1,-1.05), (2.1,-1.05), (2.1,1.05), (-2.1,1.05).
  Math::add_scaled(centre, -1.05, a, k[0]);
  Math::add_scaled(k[0], -h, b, k[0]);
  Math::add_scaled(k[0], 2.1, a, k[1]);
  Math::add_scaled(k[1], 2.0 * h, b, k[2]);
  Math::add_scaled(k[0], 2.0 * h, b, k[3]);
  for (int i = 0; i < 4; ++i) Math::copy(k[i], rectangle[i]);
}

// S's result curve becomes a copy of the curve; false (S as it was) when
// none can be made.
bool KeepCopy(STYSWEEP_section_t* s, const OZ_CURVE_struct_s* curve) {
  OZ_CURVE_struct_s* kept = ev_copy_curve(curve);
  if (!kept) return false;
  evcrvf(s->result_curve);
  s->result_curve = kept;
  return true;
}

}  // namespace

}  // namespace Vorn::ModlSurface::Styled::Sweep

using namespace Vorn::ModlSurface::Styled::Sweep;

// With apply set, the arguments are first written into the section; otherwise its stored settings
// are used. Then the frame is found, the section placed, and its B-curve data flipped, scaled and
// moved by the branch that fits the sweep. The returned curve belongs to the caller and is
// separate from the section's result curve. Settings already stored remain when a later step
// fails.
OZ_CURVE_struct_s* STYSWEEP_update_local_section(STYSWEEP_data_t* data, int index, int apply, double guideParameter,
                                                 double station, int axis, int rotate, double angle,
                                                 double* direction, double* offset, int flipX, int flipY,
                                                 double scale, double stretch, double ratio, double* sectionPoint,
                                                 double* guidePoint, double csys[][3], double rectangle[][3],
                                                 int* error) {
  int code = 0;
  auto fail = [&](int c) -> OZ_CURVE_struct_s* {
    if (error) *error = c;
    return nullptr;
  };
  if (error) *error = 0;
  STYSWEEP_data_t* d = data;
  if (!d || !d->sections || index < 0 || index >= d->section_count || !d->sections[index] || !csys || !rectangle ||
      !sectionPoint || !guidePoint)
    return fail(kDegenerate);
  STYSWEEP_section_t* s = d->sections[index];
  if (d->version < 50) {
    stretch = 1.0;
    ratio = 0.5;
  }
  const bool two_guide = TwoGuideFrame(d);
  const bool single = !d->guide2_curve && d->placement_mode == 0 && !d->orientation_curve && d->section_count == 1;
  double x = 0.0;
  bool use_direction = false;
  double unit_direction[3] = {0, 0, 0};
  if (apply) {
    // The offset must be stored before HoldStation, which may read the station from it.
    if (offset) Vorn::Math::copy(offset, s->offset);
    const double held = HoldStation(d, index, s, station);
    if (d->placement_mode == 0) {
      if (single) s->station = held;
    } else {
      x = std::min(1.0, std::max(0.0, guideParameter));
      s->station = held;
    }
    s->stretch = stretch;
    s->flip_x = flipX;
    s->scale = scale;
    s->ratio = ratio;
    s->flip_y = flipY;
    ClampSettings(d, s);
    if (axis >= 1 && axis <= 3) {
      // A rotation changes the stored csys at once. A direction is only checked and normalised
      // here, because TurnToDirection needs the frame and has to follow PlaceSection. An axis
      // outside 1 to 3 leaves the orientation alone.
      if (rotate) {
        double turned[3][3];
        int e = 0;
        STYSWEEP_rot_local_csys(s->csys, axis, angle, turned, &e);
        std::copy(&turned[0][0], &turned[0][0] + 9, &s->csys[0][0]);
      } else {
        const double tol = LengthTolerance();
        if (!direction || Vorn::Math::dot(direction, direction) < tol * tol) return fail(kSearch);
        Vorn::Math::unit(direction, kTiny, unit_direction);
        use_direction = true;
      }
    }
  } else if (!single) {
    x = d->placement_mode != 0 ? s->section_parameter : 0.0;
  }

  Vorn::Math::Orientation frame{};
  double p1[3], p2[3];
  // Uses the station after holding and clamping, so it cannot move above the settings block.
  if ((code = FrameAtStation(d, s, s->station, frame, p1, p2)) != 0) return fail(code);
  frame.store(&csys[0][0]);
  double vector[3] = {0, 0, 0};
  // The vector stays zero unless a case below fills it, and later cases overwrite earlier ones.
  // Before version 10 the guide normal is taken at the section parameter instead of the station.
  if (two_guide && (code = GuideNormal(d, d->version < 10 ? x : s->station, vector)) != 0) return fail(code);
  if (d->placement_mode != 0 && d->type == 0 && d->subtype == 2) {
    // Cleared together with the release, so that PlaceSection does not meet a pointer to a freed
    // curve.
    evcrvf(s->placed_curve);
    s->placed_curve = nullptr;
    Vorn::Math::copy(frame.y(), vector);
  }
  if (Is(d, 3, 1, 4)) Vorn::Math::copy(frame.y(), vector);
  if ((code = PlaceSection(d, s, x, vector)) != 0) return fail(code);
  if (use_direction && (code = TurnToDirection(frame, s, axis, unit_direction)) != 0) return fail(code);

  Vorn::Math::copy(p1, guidePoint);
  int e = 1;
  BCURVE_DATA* bc = em0960(s->placed_curve, 1, &e);
  if (!bc || e != 0) {
    ev0952(bc);
    return fail(kConversion);
  }
  if (d->placement_mode != 0) {
    // Poles are four doubles apart; a flip negates the first or second and leaves the other two.
    // It comes before any mapping, so it mirrors in the placed curve's own coordinates. Placement
    // mode 0 ignores flips.
    for (int i = 0; i < bc->num_poles; ++i) {
      if (s->flip_x) bc->poles[4 * i] = -bc->poles[4 * i];
      if (s->flip_y) bc->poles[4 * i + 1] = -bc->poles[4 * i + 1];
    }
  }
  double rows[9], local[9], identity[9];
  frame.store(rows);
  std::copy(&s->csys[0][0], &s->csys[0][0] + 9, local);
  Vorn::Math::Orientation::identity().store(identity);
  const double world[3] = {0, 0, 0};
  const int out_mode = d->version < 50 ? -1 : 0;
  // Out of the section's own csys at its offset, then out of the frame at P1.
  auto map_out = [&](int mode) {
    return ev0940_x(bc, 1, local, s->offset, s->scale, mode) == 0 && ev0940_x(bc, 1, rows, p1, s->scale, 0) == 0;
  };
  // Only for failures while the data are still held here. Once CurveOfData has been called, the
  // branches use fail alone, or the data would be released twice.
  auto failed_data = [&]() {
    ev0952(bc);
    return fail(kDegenerate);
  };
  // The data become S's result curve; the caller gets a copy.
  auto KeepData = [&]() -> OZ_CURVE_struct_s* {
    OZ_CURVE_struct_s* made = CurveOfData(bc);
    if (!made) return nullptr;
    evcrvf(s->result_curve);
    s->result_curve = made;
    return ev_copy_curve(made);
  };
  OZ_CURVE_struct_s* result = nullptr;
  if (d->placement_mode == 0) {
    if (ev0940_x(bc, 0, rows, p1, s->scale, 0) != 0) return failed_data();
    if (d->version >= 50 && !d->extra_curve) ScaleAndStretch(bc, s->scale, s->stretch, 0);
    if (!map_out(out_mode)) return failed_data();
    result = KeepData();
  } else if (two_guide) {
    if (d->version >= 50) ScaleAndStretch(bc, s->scale, s->stretch, d->placement_mode);
    if (ev0940_x(bc, 1, identity, s->offset, s->scale, d->version >= 50 ? 0 : -1) != 0) return failed_data();
    OZ_CURVE_struct_s* unoriented = CurveOfData(bc);
    if (!unoriented) return fail(kConversion);
    double axis_z[3];
    Vorn::Math::scale(frame.z(), -1.0, axis_z);
    const double tolerances[2] = {d->distance_tolerance, d->angle_tolerance};
    OZ_CURVE_struct_s* oriented = STYSWEEP_clay_orient_cv_sec(unoriented, s->section_parameter, p1, axis_z,
                                                              tolerances);
    if (!oriented) {
      evcrvf(unoriented);
      return fail(kOrientation);
    }
    // Here the section keeps the curve as it was before orientation, while the caller gets the
    // oriented one. In the other case both hold the curve fitted between the guides.
    if (!Is(d, 3, 1, 2)) {
      evcrvf(s->result_curve);
      s->result_curve = unoriented;
      result = oriented;
    } else {
      evcrvf(unoriented);
      if ((code = FitBetweenGuides(d, s->station, &oriented)) != 0) {
        evcrvf(oriented);
        return fail(code);
      }
      if (!KeepCopy(s, oriented)) {
        evcrvf(oriented);
        return fail(kConversion);
      }
      result = oriented;
    }
  } else if (d->type == 1 && d->subtype == 1) {
    // Turned into the frame about the world origin and brought out at P1, both with factor 1, so
    // the section's scale acts once, in ScaleAndStretch. The placed curve only feeds the revolve
    // and is released whether or not the second guide is met.
    if (ev0940_x(bc, 0, rows, world, 1.0, 0) != 0) return failed_data();
    ScaleAndStretch(bc, s->scale, s->stretch, d->placement_mode);
    if (ev0940_x(bc, 1, rows, p1, 1.0, 0) != 0) return failed_data();
    OZ_CURVE_struct_s* placed = CurveOfData(bc);
    if (!placed) return fail(kConversion);
    result = RevolveToSecondGuide(d, placed, frame, p1);
    evcrvf(placed);
    if (!result) return fail(kDegenerate);
    if (!KeepCopy(s, result)) {
      evcrvf(result);
      return fail(kConversion);
    }
  } else {
    if (Is(d, 3, 1, 4)) {
      double limits[2], a[3], b[3];
      // Coinciding ends would make the divisor below zero, so a closed section ends here. The
      // negated comparison refuses a NaN distance too.
      if (evcrvp(s->placed_curve, limits) != 0 || evcrve(s->placed_curve, 0, limits[0], a) != 0 ||
          evcrve(s->placed_curve, 0, limits[1], b) != 0 || !(Vorn::Math::distance(a, b) > kTiny))
        return failed_data();
      // The scale comes from the guides, not from the setting: guide points 10 apart and section
      // ends 4 apart give 2.5.
      ScaleAndStretch(bc, Vorn::Math::distance(p1, p2) / Vorn::Math::distance(a, b), s->stretch, d->placement_mode);
      if (!map_out(0)) return failed_data();
    } else {
      // When the orientation is kept, the data skip the step into the frame but still take both
      // steps out of it.
      const bool keep = d->keep_orientation || (d->type == 0 && d->subtype == 2);
      if (!keep && ev0940_x(bc, 0, rows, world, s->scale, 0) != 0) return failed_data();
      if (d->version >= 50) ScaleAndStretch(bc, s->scale, s->stretch, d->placement_mode);
      if (!map_out(out_mode)) return failed_data();
    }
    result = KeepData();
  }
  if (!result) return fail(kConversion);
  double at[3];
  // If the evaluation fails, sectionPoint keeps its previous contents and the curve is still
  // returned.
  if (evcrve(result, 0, s->section_parameter, at) == 0) Vorn::Math::copy(at, sectionPoint);
  FramingRectangle(result, frame, rectangle);
  return result;
}
