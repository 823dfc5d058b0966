// Layout of the text engine's characters in a frame: their curves in the
// work part, the joins of each loop, the loops of a character and the box.

#include <cmath>
#include <cstring>
#include <vector>

#include "document/update.h"
#include "foundry/errors.h"
#include "foundry/memory.h"
#include "numerics/layouts.h"
#include "numerics/vec3.h"
#include "reckon/bcurve.h"
#include "shapes/bcurve_general.h"
#include "shapes/curve_entities.h"
#include "shapes/ttg.h"
#include "ttg_internal.h"

namespace {

// Turns laid-out character segments into line and spline entities, either in one common frame or
// with a frame per character. TtgMakeCurves does this for both and leaves in the engine record the
// cubic poles of each curve, index for index with the curve list. TTG_join_curves uses those poles
// to merge touching curves and then clears them, so it acts once per layout. The tags it replaces
// wait in the engine record until TTG_delete_output_curves. Deletions therefore have to come
// before TTG_free_segments, which drops the engine record and the lists but not the curve
// entities.
constexpr const char* kTtgFrameSource = "ttg_frame";
constexpr double kTtgPi = 3.14159265358979323846;

using Vorn::Math::Orientation;

// Laid-out text coordinates (x along the baseline, y up, the box
// [0, L] x [0, H]) to model points: sheared by the angle about the
// baseline, moved so that the anchor is at the origin, then into the frame.
struct TtgFrameMap {
  double tan_shear = 0.0;
  double anchor[2] = {0.0, 0.0};
  double origin[3] = {0.0, 0.0, 0.0};
  Orientation axes = Orientation::identity();

  // The anchor is sheared like the point, so it lands exactly on origin: with tan_shear 1 and
  // anchor (5, 1), the point (5, 1) gives u = 6 - 6 = 0 and v = 0, while (7, 3) gives u = 10 - 6 =
  // 4 and v = 2.
  void Apply(double x, double y, double out[3]) const {
    const double u = x + tan_shear * y - (anchor[0] + tan_shear * anchor[1]);
    const double v = y - anchor[1];
    for (int i = 0; i < 3; ++i) out[i] = origin[i] + u * axes.x()[i] + v * axes.y()[i];
  }
};

TtgFrameMap TtgMapOf(const TTG_update_data_t* update) {
  if (!update) ERROR_raise(kTtgFrameSource, __LINE__, TTG_ERR_glyph, "%s", "no update record");
  const double L = update->text_length, H = update->text_height;
  // Written as !(L > 0.0) so that NaN is refused along with zero and negative sizes.
  if (!(L > 0.0) || !(H > 0.0) || !std::isfinite(L) || !std::isfinite(H))
    ERROR_raise(kTtgFrameSource, __LINE__, TTG_ERR_glyph, "%s", "the text length and height must be above 0");
  // The shear is in degrees. Its tangent needs a cosine away from zero, and the cosine of 90
  // degrees comes out near 6e-17 instead of 0, hence the small bound.
  const double c = std::cos(update->shear * kTtgPi / 180.0);
  if (!std::isfinite(update->shear) || std::fabs(c) < 1e-12)
    ERROR_raise(kTtgFrameSource, __LINE__, TTG_ERR_glyph, "%s", "the shear angle must not be a multiple of 90 degrees");
  TtgFrameMap map;
  map.tan_shear = std::sin(update->shear * kTtgPi / 180.0) / c;
  map.axes = Orientation::of(update->frame_axes);
  // Apply uses the axes as they are, so axes that are scaled or not perpendicular would distort
  // the text.
  if (!map.axes.is_orthonormal())
    ERROR_raise(kTtgFrameSource, __LINE__, TTG_ERR_glyph, "%s", "the frame axes are not orthonormal");
  Vorn::Math::copy(update->frame_origin, map.origin);
  // Fractions of the box: fx 0, 0.5, 1 is left, centre, right and fy 0, 0.5, 1 is bottom, middle,
  // top. Type 3 with L = 40 and H = 10 anchors at (20, 10). Type 0 and unlisted values stay at the
  // lower left corner.
  double fx = 0.0, fy = 0.0;
  switch (update->anchor_location_type) {
    case 1: fx = 0.5; break;
    case 4: fx = 1.0; break;
    case 2: fy = 1.0; break;
    case 3: fx = 0.5, fy = 1.0; break;
    case 5: fx = 1.0, fy = 1.0; break;
    case 6: fy = 0.5; break;
    case 7: fx = 0.5, fy = 0.5; break;
    case 8: fx = 1.0, fy = 0.5; break;
    default: break;
  }
  map.anchor[0] = fx * L, map.anchor[1] = fy * H;
  return map;
}

tag_t TtgNewLine(const double a[3], const double b[3]) {
  const double ends[6] = {a[0], a[1], a[2], b[0], b[1], b[2]};
  const tag_t line = LINE__create(0, 1, ends);
  if (!line) ERROR_raise(kTtgFrameSource, __LINE__, TTG_ERR_glyph, "%s", "a straight segment of the text has no length");
  return line;
}

// A cubic spline of order 4 through count Bezier pieces of poles
// 3 count + 1 (xyz each), its knots the piece numbers, threefold inside.
tag_t TtgNewCubicChain(int pieces, const double* poles) {
  // Neighbouring pieces share a pole, so two pieces have 7 poles and 11 knots: 0 0 0 0 1 1 1 2 2 2
  // 2. The threefold inner knots leave each piece its exact shape and allow a corner where two
  // meet.
  const int n = 3 * pieces + 1;
  auto* knots = static_cast<double*>(SM_alloc((n + 4) * sizeof(double)));
  auto* homogeneous = static_cast<double*>(SM_alloc(4 * n * sizeof(double)));
  int k = 0;
  for (int i = 0; i < 4; ++i) knots[k++] = 0.0;
  for (int p = 1; p < pieces; ++p)
    for (int i = 0; i < 3; ++i) knots[k++] = p;
  for (int i = 0; i < 4; ++i) knots[k++] = pieces;
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < 3; ++j) homogeneous[4 * i + j] = poles[3 * i + j];
    // Weight 1 throughout makes the spline non-rational, so the poles need no multiplying.
    homogeneous[4 * i + 3] = 1.0;
  }
  BCURVE_DATA* data = BCEV_from_nurb(4, n, knots, homogeneous);
  // The new data takes over both arrays; they are freed here only when it could not be made.
  if (!data) {
    SM_free(knots);
    SM_free(homogeneous);
    ERROR_raise(kTtgFrameSource, __LINE__, TTG_ERR_glyph, "%s", "a cubic segment of the text cannot be made");
  }
  // Frees the curve data when the function ends, also when the spline fails and the error is
  // raised.
  const Vorn::BCurveData owned(data);
  const tag_t curve = SPLINE__create(0, data);
  if (!curve) ERROR_raise(kTtgFrameSource, __LINE__, TTG_ERR_glyph, "%s", "a cubic segment of the text cannot be made");
  return curve;
}

// Frees the arrays only. The curve entities named in them stay in the part, so a caller that wants
// them deleted has to save the tags first.
void TtgDropCurveLists(TTG_character_t* c) {
  SM_free(c->curves);
  SM_free(c->curve_loops);
  c->curves = nullptr;
  c->curve_loops = nullptr;
  c->num_curves = 0;
}

// Both vectors must have the same length and must not point into the lists of c, which are freed
// first. With no curves the character is left with null lists and a count of 0.
void TtgSetCurveLists(TTG_character_t* c, const std::vector<tag_t>& curves, const std::vector<int>& loops) {
  TtgDropCurveLists(c);
  const int n = static_cast<int>(curves.size());
  if (n == 0) return;
  c->curves = static_cast<tag_t*>(SM_alloc(n * sizeof(tag_t)));
  c->curve_loops = static_cast<int*>(SM_alloc(n * sizeof(int)));
  std::memcpy(c->curves, curves.data(), n * sizeof(tag_t));
  std::memcpy(c->curve_loops, loops.data(), n * sizeof(int));
  c->num_curves = n;
}

TTG_engine_data_s& TtgEngineOf(TTG_client_data_t* client) {
  if (!client->engine) client->engine = new TTG_engine_data_s;
  return *client->engine;
}

// Makes each character's curves, a line per straight segment and a cubic
// per cubic one, at the model points place(i, x, y) of the laid-out points
// (x, y) = (L / s nx, H / h ny) of character i.
template <class Place>
void TtgMakeCurves(const TTG_update_data_t* update, TTG_client_data_t* client, Place place) {
  if (!client || !update) ERROR_raise(kTtgFrameSource, __LINE__, TTG_ERR_glyph, "%s", "no client or update record");
  const double s = client->font_string_length, h = client->font_height;
  // Both are divisors below. A text without characters has a string length of 0 and ends here with
  // an error.
  if (!(s > 0.0) || !(h > 0.0))
    ERROR_raise(kTtgFrameSource, __LINE__, TTG_ERR_glyph, "%s", "the laid-out text has no length or no height");
  // Stretches the layout to the requested size in each direction: a string 50 long and 10 high,
  // wanted at 100 by 10, gets sx = 2 and sy = 1.
  const double sx = update->text_length / s, sy = update->text_height / h;
  TTG_engine_data_s& engine = TtgEngineOf(client);
  // One fresh entry for each character drops the poles of an earlier layout, which would no longer
  // match the curves.
  engine.poles.assign(static_cast<size_t>(client->num_chars), {});
  for (int i = 0; i < client->num_chars; ++i) {
    TTG_character_t* c = &client->chars[i];
    std::vector<tag_t> curves;
    std::vector<int> loops;
    int loop = -1;
    for (int j = 0; j < c->num_segments; ++j) {
      const TTG_segment_t* seg = c->segments[j];
      // Each start mark opens the next loop, so marks at segments 0 and 3 of five number them 0 0
      // 0 1 1. The second test puts a first segment without a mark into loop 0 instead of -1.
      if (seg->point_types[0] == TTG_POINT_LOOP_START || loop < 0) ++loop;
      double p[4][3];
      for (int k = 0; k < 4; ++k) place(i, sx * seg->points[k][0], sy * seg->points[k][1], p[k]);
      std::array<double, 12> poles{};
      if (seg->type == TTG_SEGMENT_LINE) {
        curves.push_back(TtgNewLine(p[0], p[3]));
        // A line is stored as the cubic with poles at thirds: from 0 to 3 they are 0, 1, 2, 3.
        // This lets lines and cubics join into one chain, and only the end points of the segment
        // are used.
        for (int k = 0; k < 4; ++k)
          for (int d = 0; d < 3; ++d) poles[3 * k + d] = p[0][d] + k / 3.0 * (p[3][d] - p[0][d]);
      } else {
        for (int k = 0; k < 4; ++k)
          for (int d = 0; d < 3; ++d) poles[3 * k + d] = p[k][d];
        curves.push_back(TtgNewCubicChain(1, poles.data()));
      }
      loops.push_back(loop);
      engine.poles[static_cast<size_t>(i)].push_back(poles);
    }
    TtgSetCurveLists(c, curves, loops);
  }
}

}  // namespace

namespace ttg {

// Frees the segments and the lists and resets the record, but deletes no curve entities.
void FreeCharacter(TTG_character_t* c) {
  if (!c) return;
  // The engine's characters hold their records in the block of the pointer
  // array, right after it; others hold each record in a block of its own.
  const bool one_block =
      c->num_segments > 0 && c->segments[0] == reinterpret_cast<TTG_segment_t*>(c->segments + c->num_segments);
  // Must be decided before anything is freed, since the test reads the first pointer. In the
  // one-block case the records are part of that block and must not be freed one by one.
  if (!one_block)
    for (int i = 0; i < c->num_segments; ++i) SM_free(c->segments[i]);
  SM_free(c->segments);
  TtgDropCurveLists(c);
  *c = TTG_character_t{};
}

}  // namespace ttg

extern "C" {

// Overwrites the record without freeing anything. It suits a record not yet in use; one that holds
// characters goes through TTG_free_segments, which ends with this reset.
void TTG_reset_client(TTG_client_data_t* client) {
  if (client) *client = TTG_client_data_t{};
}

void TTG_free_segments(TTG_client_data_t* client) {
  if (!client) return;
  for (int i = 0; i < client->num_chars; ++i) ttg::FreeCharacter(&client->chars[i]);
  SM_free(client->chars);
  delete client->engine;
  TTG_reset_client(client);
}

void TTG_init_update_data(TTG_update_data_t* update) {
  if (!update) return;
  *update = TTG_update_data_t{};
  // The frame starts as the identity because the axes have to pass the orthonormal test in
  // TtgMapOf.
  Orientation::identity().store(update->frame_axes);
  update->algorithm_version = TTG_get_latest_algorithm_version();
}

void TTG_update_the_text_in_frame(const TTG_update_data_t* update, TTG_client_data_t* client) {
  const TtgFrameMap map = TtgMapOf(update);
  TtgMakeCurves(update, client, [&](int, double x, double y, double out[3]) { map.Apply(x, y, out); });
}

void TTG_update_the_text_on_placements(const TTG_update_data_t* update, const TTG_PL_char_placement_t* placements,
                                       TTG_client_data_t* client) {
  if (!placements || !client || placements->count != client->num_chars)
    ERROR_raise(kTtgFrameSource, __LINE__, TTG_ERR_glyph, "%s", "no placement for every character");
  if (!update || !(update->text_length > 0.0) || !(update->text_height > 0.0))
    ERROR_raise(kTtgFrameSource, __LINE__, TTG_ERR_glyph, "%s", "the text length and height must be above 0");
  // The 0 is never used as a scale: TtgMakeCurves refuses a string without length before it places
  // a point.
  const double sx = client->font_string_length > 0.0 ? update->text_length / client->font_string_length : 0.0;
  // Each character from its own start along the baseline, in its frame.
  TtgMakeCurves(update, client, [&](int i, double x, double y, double out[3]) {
    const TTG_PL_char_frame_t& f = placements->frames[i];
    // The x given is already stretched by sx, so the character's start has to be stretched too:
    // start 30 and sx 2 turn x = 64 into u = 4, measured from the character's own origin. Anchor,
    // shear and frame of the update record play no part here.
    const double u = x - sx * client->chars[i].natural_position;
    for (int k = 0; k < 3; ++k) out[k] = f.origin[k] + u * f.x_axis[k] + y * f.y_axis[k];
  });
}

void TTG_join_curves(TTG_client_data_t* client, const double tolerances[2]) {
  if (!client || !client->engine) return;
  const double tol = tolerances && tolerances[0] > 0.0 ? tolerances[0] : 1e-6;
  TTG_engine_data_s& engine = *client->engine;
  for (int i = 0; i < client->num_chars && static_cast<size_t>(i) < engine.poles.size(); ++i) {
    TTG_character_t* c = &client->chars[i];
    const auto& poles = engine.poles[static_cast<size_t>(i)];
    // Poles and curves must match index for index; a character whose lists do not is left as it
    // is.
    if (static_cast<int>(poles.size()) != c->num_curves) continue;
    std::vector<tag_t> curves;
    std::vector<int> loops;
    int j = 0;
    while (j < c->num_curves) {
      // A run of curves of one loop, each starting where the previous ends.
      int end = j + 1;
      // Poles are stored flat as 12 numbers, so offset 9 is the last pole of the previous curve,
      // compared with the first pole of the next one.
      while (end < c->num_curves && c->curve_loops[end] == c->curve_loops[j] &&
             Vorn::Math::distance(poles[end - 1].data() + 9, poles[end].data()) <= tol)
        ++end;
      if (end - j == 1) {
        // A curve without a neighbour to join keeps its entity, so it must not be entered among
        // the replaced ones.
        curves.push_back(c->curves[j]);
      } else {
        std::vector<double> chain;
        // The first curve gives 4 poles and each further one 3, its first being the previous end:
        // three curves give 4 + 3 + 3 = 10 = 3 * 3 + 1. A gap within the tolerance closes onto the
        // earlier curve's end.
        for (int k = j; k < end; ++k)
          chain.insert(chain.end(), poles[k].begin() + (k == j ? 0 : 3), poles[k].end());
        curves.push_back(TtgNewCubicChain(end - j, chain.data()));
        // Saves the old tags before TtgSetCurveLists frees the array they are in.
        engine.replaced.insert(engine.replaced.end(), c->curves + j, c->curves + end);
      }
      loops.push_back(c->curve_loops[j]);
      j = end;
    }
    TtgSetCurveLists(c, curves, loops);
  }
  // Joined curves are not joined again.
  engine.poles.clear();
}

void TTG_delete_output_curves(TTG_client_data_t* client) {
  if (!client || !client->engine) return;
  for (tag_t t : client->engine->replaced) UPDATE_log_entity_to_delete(t);
  client->engine->replaced.clear();
}

// Groups the curves by loop number in order of first appearance: numbers 0 1 0 2 give sizes 2, 1,
// 1 and the curves at 0, 2, 1, 3. Any output may be null. The arrays are new allocations for the
// caller to free, and stay null for a character without curves.
void TTG_find_loops(const TTG_character_t* c, int* num_loops, int** loop_sizes, tag_t** curves) {
  if (num_loops) *num_loops = 0;
  if (loop_sizes) *loop_sizes = nullptr;
  if (curves) *curves = nullptr;
  if (!c || c->num_curves == 0) return;
  std::vector<int> sizes;
  std::vector<tag_t> ordered;
  std::vector<int> seen;
  for (int j = 0; j < c->num_curves; ++j) {
    const int loop = c->curve_loops[j];
    bool known = false;
    for (int s : seen) known = known || s == loop;
    if (known) continue;
    seen.push_back(loop);
    int n = 0;
    for (int k = j; k < c->num_curves; ++k)
      if (c->curve_loops[k] == loop) ordered.push_back(c->curves[k]), ++n;
    sizes.push_back(n);
  }
  if (num_loops) *num_loops = static_cast<int>(sizes.size());
  if (loop_sizes) {
    *loop_sizes = static_cast<int*>(SM_alloc(sizes.size() * sizeof(int)));
    std::memcpy(*loop_sizes, sizes.data(), sizes.size() * sizeof(int));
  }
  if (curves) {
    *curves = static_cast<tag_t*>(SM_alloc(ordered.size() * sizeof(tag_t)));
    std::memcpy(*curves, ordered.data(), ordered.size() * sizeof(tag_t));
  }
}

void TTG_ask_untransformed_points(const TTG_segment_t* segment, double points[4][3]) {
  if (segment && points) std::memcpy(points, segment->points, sizeof segment->points);
}
// Changes only the layout in font coordinates. Curves already made keep their shape until the text
// is updated again.
void TTG_set_untransformed_points(TTG_segment_t* segment, const double points[4][3]) {
  if (segment && points) std::memcpy(segment->points, points, sizeof segment->points);
}
void TTG_ask_untransformed_point_types(const TTG_segment_t* segment, int types[4]) {
  if (segment && types) std::memcpy(types, segment->point_types, sizeof segment->point_types);
}
// The type of point 0 matters beyond this segment: TtgMakeCurves starts a new loop at each loop
// start mark.
void TTG_set_untransformed_point_types(TTG_segment_t* segment, const int types[4]) {
  if (segment && types) std::memcpy(segment->point_types, types, sizeof segment->point_types);
}

void TTG_create_bounding_box(const TTG_update_data_t* update, tag_t box[4]) {
  // Cleared before anything can fail, so after an error the caller finds zeros and not old tags.
  if (box) box[0] = box[1] = box[2] = box[3] = 0;
  const TtgFrameMap map = TtgMapOf(update);
  const double L = update->text_length, H = update->text_height;
  double corner[4][3];
  // The corners take the same map as the text, so a sheared text gets a parallelogram: at 45
  // degrees with a lower left anchor and H = 4, corner (0, 4) moves to (4, 4).
  map.Apply(0.0, 0.0, corner[0]);
  map.Apply(L, 0.0, corner[1]);
  map.Apply(L, H, corner[2]);
  map.Apply(0.0, H, corner[3]);
  tag_t made[4];
  // The index wraps round, so the fourth line runs from corner 3 back to corner 0.
  for (int i = 0; i < 4; ++i) made[i] = TtgNewLine(corner[i], corner[(i + 1) % 4]);
  if (box) std::memcpy(box, made, sizeof made);
}

}  // extern "C"
