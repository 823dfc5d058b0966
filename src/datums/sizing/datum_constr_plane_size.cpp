// Display rectangle of a constraint-based datum plane, sized from the
// geometry its constraints name.

#include <algorithm>
#include <cmath>
#include <cstring>

#include "datums/datum_constr.h"
#include "datums/datum_queries.h"
#include "datums/datum_sizing.h"
#include "datums/sizing/datum_sizing_common.h"
#include "document/es.h"
#include "document/rm.h"
#include "featurebase/references.h"
#include "foundry/om.h"
#include "datums/common/kernel_report.h"
#include "numerics/layouts.h"
#include "numerics/vec.h"
#include "shapes/daxis.h"
#include "shapes/dplane.h"
#include "vxengine/vx.h"
#include "numerics/vec3.h"

using Vorn::Math::difference;
using Vorn::Math::distance;
using Vorn::Math::dot;

using namespace Vorn::DatumSizing;

namespace {

// Makes a box of zero size at the point, ready to be grown by box_add.
void point_box(const double p[3], double box[6]) {
  std::memcpy(box, p, 3 * sizeof(double));
  std::memcpy(box + 3, p, 3 * sizeof(double));
}

// True for bodies, faces and edges alike; the ES_solid_is_a_* queries tell them apart.
bool is_solid_entity(tag_t entity) { return RM_is_entity(entity) && RM_ask_entity_type(entity) == RM_type_solid; }

// Box of the body a solid face or edge (or a reference to one) lies on, in
// part units; false when there is no kernel body.
bool solid_box(tag_t geometry, tag_t entity, double box[6]) {
  // Zero stands for no body found yet. The reference is asked first, and the entity only when that
  // gives nothing.
  int body = 0;
  OM_object_t* object = TAG_ask_pointer_of_tag(geometry);
  using Vorn::Error::report_and_continue;
  if (is_a(object, Vorn::FACE_REFERENCE::ThisClassId))
    report_and_continue(
        __FILE__, __LINE__, [&] { FREF_ask_top_target_of_fref(static_cast<Vorn::FACE_REFERENCE*>(object), &body); },
        kernel_report::query);
  else if (is_a(object, Vorn::EDGE_REFERENCE::ThisClassId))
    report_and_continue(
        __FILE__, __LINE__, [&] { EREF_ask_top_target_of_eref(static_cast<Vorn::EDGE_REFERENCE*>(object), &body); },
        kernel_report::query);
  if (body == 0 && is_solid_entity(entity)) {
    const int kernel = static_cast<int>(ES_solid_ask_kernvex_tag(entity));
    // The entity's kernel tag may name a body, a face or an edge; the last two are traced to the
    // body that owns them.
    if (ES_solid_is_a_body(entity))
      body = kernel;
    else if (ES_solid_is_a_face(entity))
      report_and_continue(__FILE__, __LINE__, [&] { return VX_FACE_ask_body(kernel, &body); }, kernel_report::query);
    else if (ES_solid_is_an_edge(entity))
      report_and_continue(__FILE__, __LINE__, [&] { return VX_EDGE_ask_body(kernel, &body); }, kernel_report::query);
  }
  // The box is not written in this case, so callers must test the result before they use it.
  if (body == 0) return false;
  kernel_box_in_part_units(body, datum_units::PartUnits(geometry), box);
  return true;
}

// Finds solid edges that have no solid entity, only a reference; is_a guards the cast.
bool is_solid_eref(tag_t tag) {
  OM_object_t* object = TAG_ask_pointer_of_tag(tag);
  return is_a(object, Vorn::EDGE_REFERENCE::ThisClassId) &&
         EREF_is_solid_eref(static_cast<Vorn::EDGE_REFERENCE*>(object));
}

bool is_solid_fref(tag_t tag) {
  OM_object_t* object = TAG_ask_pointer_of_tag(tag);
  return is_a(object, Vorn::FACE_REFERENCE::ThisClassId) &&
         FREF_is_solid_fref(static_cast<Vorn::FACE_REFERENCE*>(object));
}

// A face geometry is gone when its entity is, or when a reference without an
// entity no longer finds its kernel face.
bool face_is_gone(tag_t geometry, tag_t entity) {
  // With no entity, anything other than a face reference counts as gone.
  if (entity != NULL_TAG) return !DATUM_CONSTR_check_geom(entity);
  OM_object_t* object = TAG_ask_pointer_of_tag(geometry);
  int face = 0;
  return !is_a(object, Vorn::FACE_REFERENCE::ThisClassId) || !kernel_face_of(geometry, &face);
}

// Only the first two slots form a pair. Later slots get -1, and callers must still check that slot
// 1 is in use.
int partner_of(int i) { return i == 0 ? 1 : i == 1 ? 0 : -1; }

// Working state of one sizing.
struct Gathered {
  double box[6];    // geometry box B
  double solid[6];  // solid box B2
  // Margin on each side as a fraction of the side length; it is set to 0 in the fixed cases.
  double margin = 0.1;
  // When fixed is set, the rectangle is sized from box instead of solid.
  bool angle = false, along_curve = false, point_direction = false, fixed = false;
  // no_solid permits small rectangles to be enlarged to suit the model. Without own_size the plane
  // takes over the side lengths of q.
  bool no_solid = true, own_size = true;
  tag_t q = NULL_TAG;  // first datum plane met
  double q_sides[2] = {0, 0};
};

// The line a plane turns about: the partner geometry of an angle constraint.
bool angle_line(const CONSTR_MNGMT_data_t& data, double mid[3], double t[3]) {
  // The first angle constraint counts. If it sits beyond the second slot it has no partner, and
  // the caller goes on to ordinary sizing.
  int first = -1;
  for (int i = 0; i < data.num_geom; ++i)
    if (data.cst_data[i].cst_type == CONSTR_MNGMT_CONSTR_ANGLE) {
      first = i;
      break;
    }
  const int partner = first >= 0 ? partner_of(first) : -1;
  if (partner < 0 || partner >= data.num_geom) return false;
  const CONSTR_MNGMT_cst_data_t& slot = data.cst_data[partner];
  double s[3], e[3], d[3];
  if (slot.geom_type == CONSTR_MNGMT_GEOM_FACE) {
    if (!DATUM_CONSTR_check_geom(constraint_entity(slot.geom_tag))) return false;
    // DATUM_ask_axis_end_points returns 0 whether or not it found an axis, so a NaN left in start
    // is the sign that nothing was written.
    double start[3] = {NAN, NAN, NAN};
    DATUM_ask_axis_end_points(slot.geom_tag, false, start, e, d);
    if (std::isnan(start[0])) return false;
    std::memcpy(s, start, sizeof s);
    difference(e, s, d);
  } else if (slot.geom_type == CONSTR_MNGMT_GEOM_AXIS && DAXIS_is_daxis(constraint_entity(slot.geom_tag))) {
    DAXIS_ask_end_points(constraint_entity(slot.geom_tag), s, e);
    // The order of the ends does not matter here: t is used only inside absolute values.
    difference(s, e, d);
  } else if (linear_geometry(slot.geom_tag, s, e, d) != 0) {
    return false;
  }
  // A line of no length has no direction to turn about.
  if (VEC3_unitize(d, kLengthTol, nullptr, t) != 0) return false;
  for (int i = 0; i < 3; ++i) mid[i] = 0.5 * (s[i] + e[i]);
  return true;
}

// Rectangle about a line: the sizing box projected into the plane, with the
// side cut obliquely by the plane taken from the box's diagonal.
void size_about_line(const Gathered& g, const double sizing[6], const double origin[3],
                     const Vorn::Math::Orientation& frame, const double t[3], double* l1, double* l2) {
  // The eight box corners are turned into the plane's frame, and their spread in x and y gives the
  // projected width and height.
  double xmin = HUGE_VAL, xmax = -HUGE_VAL, ymin = HUGE_VAL, ymax = -HUGE_VAL;
  for (int k = 0; k < 8; ++k) {
    double p[3], d[3], local[3];
    box_corner(sizing, k, p);
    difference(p, origin, d);
    frame.apply(d, local);
    xmin = std::fmin(xmin, local[0]);
    xmax = std::fmax(xmax, local[0]);
    ymin = std::fmin(ymin, local[1]);
    ymax = std::fmax(ymax, local[1]);
  }
  double w = xmax - xmin, h = ymax - ymin;
  const double diagonal = box_diagonal(sizing);
  bool w_replaced = false, h_replaced = false;
  // A projection well short of the diagonal means that much of the box lies across the plane. For
  // a 30 x 40 x 120 box the diagonal is 130; projected to 30 x 40 with the line along the height,
  // the width becomes sqrt(130² - 40²), about 123.7.
  if (std::sqrt(w * w + h * h) < 0.99 * diagonal) {
    double span[3];
    difference(sizing, sizing + 3, span);
    // The side whose length is closer to v is taken to run along the line and is kept; the other
    // is replaced.
    const double v = std::fabs(dot(span, t));
    if (std::fabs(w - v) > std::fabs(h - v)) {
      // The clamp keeps rounding from putting a negative value under the root.
      w = std::sqrt(std::fmax(0.0, diagonal * diagonal - h * h));
      w_replaced = true;
    } else {
      h = std::sqrt(std::fmax(0.0, diagonal * diagonal - w * w));
      h_replaced = true;
    }
  }
  // These are the lengths the margin is taken from. A side of no length borrows a tenth of the
  // other, so it does not stay zero: w = 0 and h = 50 with margin 0.1 give 1 by 60.
  double bx = w_replaced ? w / 2 : w, by = h;
  if (bx < kLengthTol) bx = 0.1 * (h_replaced ? h / 2 : h);
  if (by < kLengthTol) by = 0.1 * bx;
  *l1 = w + 2.0 * g.margin * bx;
  *l2 = h + 2.0 * g.margin * by;
}

}  // namespace

extern "C" {

// Works in three passes: the constraints set the flags, their geometry fills the two boxes, and
// the flags then choose how the rectangle is made. Besides corners, data->root_point may be
// changed.
void DATUM_CONSTR_get_constr_dplane_size(unsigned plane, CONSTR_MNGMT_data_t* data, double* corners) {
  double origin[3], raw[9];
  if (data == nullptr || corners == nullptr || DPLANE_ask_point(plane, origin) != 0) return;
  DPLANE_ask_matrix(plane, raw);
  Vorn::Math::Orientation frame = Vorn::Math::Orientation::of(raw);
  auto* feature = static_cast<Vorn::FEATURE_RECORD*>(feature_of_datum_entity(plane));
  Gathered g;
  DATUM_ask_size_of_abs_dplane(feature, g.box);
  // Taken now because the geometry may replace g.box below; the enlargement at the end needs the
  // diagonal of the starting box.
  const double d0 = box_diagonal(g.box);
  point_box(origin, g.solid);
  for (int k = 0; k < 4; ++k) std::memcpy(corners + 3 * k, origin, sizeof origin);
  const int n = std::min(data->num_geom, static_cast<int>(CONSTR_MNGMT_MAX_SLOTS));
  const CONSTR_MNGMT_cst_data_t* slots = data->cst_data;

  // With no constraints the starting box is used as it is, without a margin.
  if (n <= 0) {
    g.fixed = true;
    g.margin = 0.0;
  }
  for (int i = 0; i < n; ++i) {
    const int partner = partner_of(i);
    // A slot without a partner gets class 0.
    const int partner_class = partner >= 0 && partner < n ? slots[partner].geom_type : 0;
    if (slots[i].cst_type == CONSTR_MNGMT_CONSTR_ANGLE) {
      g.angle = true;
    } else if (slots[i].cst_type == CONSTR_MNGMT_CONSTR_FRENET) {
      g.along_curve = g.fixed = true;
      g.margin = 0.0;
    } else if (slots[i].geom_type == CONSTR_MNGMT_GEOM_DIRECTION && partner_class == CONSTR_MNGMT_GEOM_POINT) {
      g.point_direction = g.fixed = true;
      g.margin = 0.0;
    } else if (slots[i].geom_type == CONSTR_MNGMT_GEOM_POINT &&
               (partner_class == CONSTR_MNGMT_GEOM_CURVE || partner_class == CONSTR_MNGMT_GEOM_LINEAR)) {
      g.along_curve = g.fixed = true;
      g.margin = 0.0;
    }
  }

  // A fixed plane normally keeps the starting box, so its geometry is not read; the curve cases
  // still let theirs grow that box.
  const bool gather = !g.fixed || g.along_curve;
  for (int i = 0; gather && i < n; ++i) {
    const tag_t geometry = slots[i].geom_tag;
    const tag_t entity = constraint_entity(geometry);
    double b[6];
    switch (slots[i].geom_type) {
      case CONSTR_MNGMT_GEOM_FACE: {
        // Lost geometry cannot give a size, so the plane keeps the rectangle it has now.
        if (face_is_gone(geometry, entity)) {
          read_plane_corners(plane, corners);
          return;
        }
        if (is_solid_entity(entity) || is_solid_fref(geometry)) {
          g.no_solid = false;
          if (!solid_box(geometry, entity, b)) break;
          const bool first_is_datum_plane =
              slots[0].geom_type == CONSTR_MNGMT_GEOM_FACE && DPLANE_is_dplane(constraint_entity(slots[0].geom_tag));
          // The first solid face, or one beside a datum plane in slot 0, sets the solid box
          // outright. Otherwise the body's box replaces g.box and is merged into the solid box.
          if (i == 0 || first_is_datum_plane) {
            std::memcpy(g.solid, b, sizeof b);
          } else {
            std::memcpy(g.box, b, sizeof b);
            box_merge(g.solid, g.box);
          }
        } else if (DPLANE_is_dplane(entity) && g.q == NULL_TAG) {
          g.q = entity;
          double c[12];
          read_plane_corners(entity, c);
          // Corners run round the rectangle, so corners 1 and 3 are the neighbours of corner 0.
          g.q_sides[0] = distance(c + 3, c);
          g.q_sides[1] = distance(c + 9, c);
          double qb[6];
          point_box(c, qb);
          for (int k = 1; k < 4; ++k) box_add(qb, c + 3 * k);
          if (i == 0)
            std::memcpy(g.box, qb, sizeof qb);
          else
            box_merge(g.box, qb);
          // A plane built on a datum plane borrows its size, unless an angle constraint is
          // present.
          g.own_size = g.angle;
          const int partner = partner_of(i);
          // Of exactly two faces, one a datum plane and the other a solid face, the solid decides
          // the size.
          if (n == 2 && partner >= 0 && slots[partner].geom_type == CONSTR_MNGMT_GEOM_FACE) {
            const tag_t other = constraint_entity(slots[partner].geom_tag);
            if (is_solid_entity(other) && ES_solid_is_a_face(other)) g.own_size = true;
          }
        }
        break;
      }
      case CONSTR_MNGMT_GEOM_LINEAR:
      case CONSTR_MNGMT_GEOM_AXIS: {
        if (!is_solid_entity(entity) && !is_solid_eref(geometry)) {
          double s[3], e[3], d[3];
          if (DAXIS_is_daxis(entity))
            DAXIS_ask_end_points(entity, s, e);
          else if (linear_geometry(geometry, s, e, d) != 0)
            break;
          // The first geometry replaces the starting box, which would otherwise outweigh it; in
          // the fixed cases that box is kept and grown.
          if (i == 0 && !g.fixed) {
            point_box(s, g.box);
            box_add(g.box, e);
          } else {
            box_add(g.box, s);
          }
          box_merge(g.solid, g.box);
        } else {
          if (entity != NULL_TAG && !DATUM_CONSTR_check_geom(entity)) {
            read_plane_corners(plane, corners);
            return;
          }
          g.no_solid = false;
          if (!g.fixed && solid_box(geometry, entity, b)) {
            std::memcpy(g.box, b, sizeof b);
            box_merge(g.solid, g.box);
          }
        }
        break;
      }
      case CONSTR_MNGMT_GEOM_CURVE:
        if (is_solid_eref(geometry)) {
          g.no_solid = false;
          // A solid edge that is the only constraint does not enlarge the solid box.
          if (n > 1 && solid_box(geometry, entity, b)) box_merge(g.solid, b);
        }
        break;
      case CONSTR_MNGMT_GEOM_POINT:
        // An edge reference here names a point on an edge, which has no point coordinates of its
        // own to read; for a solid edge the box of its body is used.
        if (!is_a(TAG_ask_pointer_of_tag(geometry), Vorn::EDGE_REFERENCE::ThisClassId)) {
          double p[3];
          if (ES_ask_coordinates_of_point(geometry, p) != 0) break;
          if (i == 0 && !g.fixed)
            point_box(p, g.box);
          else
            box_add(g.box, p);
          box_merge(g.solid, g.box);
        } else if (is_solid_eref(geometry)) {
          g.no_solid = false;
          if (solid_box(geometry, entity, b)) {
            std::memcpy(g.box, b, sizeof b);
            box_merge(g.solid, g.box);
          }
        }
        break;
      default:
        break;
    }
  }

  if (g.q != NULL_TAG && !g.own_size) {
    double q_normal[3], q_origin[3];
    DPLANE_ask_direction(g.q, q_normal);
    DPLANE_ask_point(g.q, q_origin);
    // The test passes when the plane's x axis lies in q to within the tolerance. The rectangle of
    // q is then moved by the offset between the two origins, with its size and orientation kept.
    if (std::fabs(dot(q_normal, frame.x())) < 1.0001e-6) {
      // The plane stands across the datum plane it is built on: show its rectangle.
      double c[12], shift[3];
      read_plane_corners(g.q, c);
      difference(origin, q_origin, shift);
      for (int k = 0; k < 4; ++k)
        for (int i = 0; i < 3; ++i) corners[3 * k + i] = c[3 * k + i] + shift[i];
      return;
    }
  }

  double sizing[6];
  // The solid box still holds the plane's origin where geometry was merged into it; the fixed and
  // borrowed cases use g.box instead.
  std::memcpy(sizing, g.fixed || !g.own_size ? g.box : g.solid, sizeof sizing);
  double mid[3], t[3];
  if (g.angle && angle_line(*data, mid, t)) {
    double l1 = 0, l2 = 0;
    size_about_line(g, sizing, origin, frame, t, &l1, &l2);
    // Keeps the sides within 1:4, so 100 by 10 becomes 100 by 25. The limit just under a quarter
    // leaves an exact 1:4 alone, and two zero sides never reach a division.
    if (l1 > l2 && l2 / l1 < 0.2499999999) l2 = l1 / 4;
    if (l1 < l2 && l1 / l2 < 0.2499999999) l1 = l2 / 4;
    // With a datum plane among the geometry, its own side lengths replace those found from the
    // box.
    if (g.q != NULL_TAG) {
      double e[12], side[3];
      read_plane_corners(g.q, e);
      difference(e + 3, e, side);
      const bool along = std::fabs(dot(side, t)) >= 0.9999;
      l1 = along ? distance(e, e + 3) : distance(e, e + 9);
      l2 = along ? distance(e, e + 9) : distance(e, e + 3);
    }
    const double* x = frame.x();
    const double* y = frame.y();
    // A unit square in the plane supplies the directions of the sides; the lengths are passed
    // separately as l1 and l2.
    double base[12];
    for (int i = 0; i < 3; ++i) {
      base[i] = origin[i];
      base[3 + i] = origin[i] + x[i];
      base[6 + i] = origin[i] + x[i] + y[i];
      base[9 + i] = origin[i] + y[i];
    }
    resize_rectangle(mid, data->direction, base, l1, l2, corners);
    return;
  }

  // The corners written here are the input of the cases below, which read the side lengths from
  // them.
  plane_size(0, sizing, 3, &frame, origin, g.margin, feature, false, corners);
  if (!g.own_size) {
    resize_rectangle(data->root_point, data->direction, corners, g.q_sides[0], g.q_sides[1], corners);
    return;
  }
  double l1 = distance(corners + 3, corners), l2 = distance(corners + 9, corners);
  // These planes are shown as a square with the mean side: 30 by 50 becomes 40 by 40.
  if (g.along_curve || g.point_direction) {
    const double side = 0.5 * (l1 + l2);
    resize_rectangle(data->root_point, data->direction, corners, side, side, corners);
    return;
  }
  if (n == 0) {
    double c[12];
    // Mode 1 takes the rectangle just computed; other modes keep the side lengths the plane
    // already has.
    if (data->mode == 1)
      std::memcpy(c, corners, sizeof c);
    else
      read_plane_corners(plane, c);
    resize_rectangle(data->root_point, data->direction, c, distance(c, c + 3), distance(c, c + 9), corners);
    return;
  }
  // Free-standing geometry: never thinner than 1:4, and not lost in a model
  // much larger than the geometry.
  bool changed = false;
  // The small slack stops rounding alone from counting as a change.
  if (l1 / 4 > l2 + 1e-10) {
    l2 = l1 / 4;
    changed = true;
  } else if (l2 / 4 > l1 + 1e-10) {
    l1 = l2 / 4;
    changed = true;
  }
  // With d0 = 1000 the limit is 200: sides of 50 and 100 are both scaled by 4 to 200 and 400,
  // which keeps their ratio. A side of no length cannot be scaled, so both are set to the limit.
  const double small = 0.2 * d0;
  // Both sides must be below the limit, and geometry on a solid is never enlarged this way.
  if (g.no_solid && l1 < small && l2 < small) {
    const double shorter = l1 <= l2 ? l1 : l2;
    if (shorter <= kLengthTol) {
      l1 = l2 = small;
    } else {
      l1 *= small / shorter;
      l2 *= small / shorter;
    }
    changed = true;
  }
  // Without a change the corners from plane_size stand and the root point is left alone.
  if (!changed) return;
  // The root point moves to the middle of two opposite corners, so the new lengths are applied
  // about the centre of the present rectangle.
  for (int i = 0; i < 3; ++i) data->root_point[i] = 0.5 * (corners[i] + corners[6 + i]);
  resize_rectangle(data->root_point, data->direction, corners, l1, l2, corners);
}

}  // extern "C"
