// Extending and trimming a curve chain to a length: the settings checks,
// the change at each end, the extension of an end (naturally, with a
// tangent line or with an arc of its osculating circle) and the trim at the
// right arc length.

#include <cmath>
#include <vector>

#include "curves/derived/curve_length.h"
#include "curves/derived/length/curvelength_internal.h"
#include "curves/trim_curves.h"
#include "docshape/gen_vxtpad.h"
#include "docshape/section.h"
#include "docshape/sweep_curves.h"
#include "docutil/bcurve_entity.h"
#include "docutil/crv_length.h"
#include "docutil/curve_entity.h"
#include "document/es.h"
#include "document/es_curves.h"
#include "document/part.h"
#include "document/rm.h"
#include "document/update.h"
#include "featurebase/references.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "foundry/owned.h"
#include "numerics/layouts.h"
#include "numerics/scale.h"
#include "numerics/vec3.h"
#include "reckon/bcurve_entity.h"
#include "reckon/curve.h"
#include "reckon/entity.h"
#include "vxengine/vx_owners.h"

namespace {

using Vorn::Math::add_scaled;
using Vorn::Math::cross;
using Vorn::Math::scale;
using Vorn::BCurveData;

// An arc of 356.4 degrees: the circular extension is never a whole turn.
constexpr double kCircularSweep = 6.220353454107791;
constexpr double kSmall = 1e-10;

// A temporary entity of the step: asleep and logged for deletion at scope exit.
class Temporary {
 public:
  Temporary() = default;
  ~Temporary() { drop(); }
  Temporary(const Temporary&) = delete;
  Temporary& operator=(const Temporary&) = delete;
  tag_t* out() {
    drop();
    return &m_tag;
  }
  tag_t get() const { return m_tag; }

 private:
  void drop() {
    if (!m_tag) return;
    if (RM_is_entity(m_tag)) {
      RM_set_sleep_state(m_tag, true);
      UPDATE_log_entity_to_delete(m_tag);
    }
    m_tag = 0;
  }
  tag_t m_tag = 0;
};

// Point, outward unit tangent and the first three derivatives at an end
// (1 start, any other the end).
bool EndFrame(tag_t curve, int end, double P[3], double T[3], double d[12]) {
  const Vorn::CurveRecord c(evcrvu(curve));
  double lim[2];
  if (!c || evcrvp(c.get(), lim) != 0) return false;
  const double t = end == 1 ? lim[0] : lim[0] + (lim[1] - lim[0]);
  if (evcrve(c.get(), 3, t, d) != 0) return false;
  double tangent[3];
  for (int k = 0; k < 3; ++k) tangent[k] = std::fabs(d[3 + k]) <= kSmall ? 0.0 : d[3 + k];
  if (!Vorn::Math::unit(tangent, kSmall, T)) return false;
  if (end == 1) scale(T, -1.0, T);
  Vorn::Math::copy(d, P);
  return true;
}

// The arc of the end's osculating circle leaving the end along T, 356.4
// degrees long; 674087 when the end has no curvature.
int OsculatingArc(tag_t part, const double P[3], const double T[3], const double d[12], tag_t* arc, tag_t* matrix) {
  double d1xd2[3];
  cross(d + 3, d + 6, d1xd2);
  const double speed = Vorn::Math::length(d + 3);
  const double curvature = speed > 0.0 ? Vorn::Math::length(d1xd2) / (speed * speed * speed) : 0.0;
  if (!(curvature > kSmall)) return CURVELENGTH_ERR_no_curvature;
  double normal[3], N[3];
  cross(d1xd2, d + 3, normal);
  if (!Vorn::Math::unit(normal, 1e-300, N)) return CURVELENGTH_ERR_no_curvature;
  const double r = 1.0 / curvature;
  double centre[3];
  add_scaled(P, r, N, centre);
  // Frame of the arc: X from the centre to the end, Y the outward tangent.
  Vorn::Math::Orientation frame;
  scale(N, -1.0, frame.row(0));
  Vorn::Math::copy(T, frame.row(1));
  cross(frame.row(0), frame.row(1), frame.row(2));
  const Vorn::Math::Orientation columns = frame.transposed();
  double stored[9];
  columns.store(stored);
  if (ES_create_matrix_in_part(part, stored, matrix) != 0) return 1;
  double local[3];
  frame.apply(centre, local);
  const double values[6] = {0.0, kCircularSweep, local[0], local[1], local[2], r};
  return ES_create_arc_in_part(part, values, *matrix, arc) == 0 ? 0 : 1;
}

// The curve of a section member: an edge reference stands for its model edge.
tag_t CurveOfMember(tag_t input) {
  OM_object_t* object = TAG_ask_pointer_of_tag(input);
  if (object && OM_is_subclass(OM_ask_object_class(object), Vorn::EDGE_REFERENCEClassId))
    return EREF_ask_wb_eid_of_eref(static_cast<Vorn::EDGE_REFERENCE*>(object));
  return input;
}

int FirstLive(int count, const tag_t* curves) {
  for (int i = 0; i < count; ++i)
    if (curves[i]) return i;
  return -1;
}

int LastLive(int count, const tag_t* curves) {
  for (int i = count - 1; i >= 0; --i)
    if (curves[i]) return i;
  return -1;
}

// Extends the end curve of the chain by about `change` beyond its end:
// towards a point change + 10 away along the outward tangent; a circular
// request at an end without curvature goes naturally.
void ExtendTowards(const CURVELENGTH_s* data, tag_t curve, bool chain_start, bool reversed, double change) {
  double sp[3], st[3], ep[3], et[3];
  if (SWEEP_ask_wb_endpoints(curve, sp, st, ep, et) != 0) return;
  // The chain leaves the curve at its own end when the curve runs with the
  // chain at the chain's end, or against it at the chain's start.
  const bool own_end = chain_start == reversed;
  double direction[3];
  if (own_end)
    Vorn::Math::copy(et, direction);
  else
    scale(st, -1.0, direction);
  double unit[3];
  if (!Vorn::Math::unit(direction, kSmall, unit)) return;
  double at[3];
  add_scaled(own_end ? ep : sp, change + 10.0, unit, at);
  Temporary point;
  if (ES_create_point(at, point.out()) != 0) return;
  const int end = own_end ? 2 : 1;
  if (CURVELENGTH__extend_curve(curve, data->extension_direction, end, data->distance_tol, point.get()) ==
      CURVELENGTH_ERR_no_curvature)
    CURVELENGTH__extend_curve(curve, CURVELENGTH_natural, end, data->distance_tol, point.get());
}

// An extension that fell short of the length asked for.
bool Short(double reached, double asked) { return reached < asked - std::max(1e-7, 1e-9 * std::fabs(asked)); }

}  // namespace

extern "C" {

int CURVELENGTH_validate_appl_data(const CURVELENGTH_s* data) {
  if (!data || data->extension_side < 0 || data->extension_side > 3) return CURVELENGTH_ERR_bad_side;
  if (data->extension_method < 0 || data->extension_method > 1) return CURVELENGTH_ERR_bad_method;
  if (data->extension_direction < 0 || data->extension_direction > 2) return CURVELENGTH_ERR_bad_direction;
  if (data->input_curve_option < 0 || data->input_curve_option > 3) return CURVELENGTH_ERR_bad_input_option;
  const int side = data->extension_side;
  if (data->extension_method == CURVELENGTH_increments && (side == 1 || side == 2)) return CURVELENGTH_ERR_bad_side;
  if (data->extension_method == CURVELENGTH_total && side == 0) return CURVELENGTH_ERR_bad_side;
  return 0;
}

int CURVELENGTH__extend_curve(tag_t curve, int type, int end, double distance_tol, tag_t bound) {
  double P[3], T[3], d[12];
  if (!EndFrame(curve, end, P, T, d)) return 0;
  double region[6];
  logical unbounded = false;
  if (TRCRV_get_ent_bound_box(bound, T, nullptr, region, &unbounded) != 0) return 0;
  const tag_t part = PART_ask_part_of_object(curve);
  const int entity_type = RM_ask_entity_type(curve);
  Temporary piece, matrix;
  int result = 0;
  if (type == CURVELENGTH_linear && entity_type != RM_type_line) {
    double ends[6];
    if (end == 1) {
      add_scaled(P, 1.0, T, ends);
      Vorn::Math::copy(P, ends + 3);
    } else {
      Vorn::Math::copy(P, ends);
      add_scaled(P, 1.0, T, ends + 3);
    }
    if (ES_create_line_in_part(part, ends, piece.out()) != 0) return 0;
  } else if (type == CURVELENGTH_circular && entity_type != RM_type_arc) {
    const int code = OsculatingArc(part, P, T, d, piece.out(), matrix.out());
    if (code == CURVELENGTH_ERR_no_curvature) return code;
    if (code != 0) return 0;
    result = 1;
  }
  if (!result) {
    const tag_t target = piece.get() ? piece.get() : curve;
    const int mode = unbounded ? -2 - end : end + 3;
    result = CRV_extend_through_box(target, mode, nullptr, region);
  }
  if (piece.get() && result == 1) {
    // A failed join leaves the curve unextended.
    const tag_t pieces[2] = {curve, piece.get()};
    tag_t joined = 0;
    if (GEN_VXTPAD_combine_curves(2, pieces, 11, distance_tol, &joined) == 0 && joined) {
      // The join is a free kernel curve: a spline entity of it gives the
      // curve its geometry.
      Vorn::ScratchEntity kernel(static_cast<int>(joined));
      const BCurveData bc(es0950(joined));
      const tag_t fresh = bc ? k09evb(bc.get()) : 0;
      result = fresh && RM_replace_object_data(curve, fresh) == 0 ? 1 : 0;
    } else {
      result = 0;
    }
  }
  return result;
}

int curvelength_adjust_start(const CURVELENGTH_s* data, int count, tag_t* curves, const unsigned char* senses,
                             double change) {
  const double before = TRCRV_length(count, curves);
  double after = before;
  const int first = FirstLive(count, curves);
  if (first < 0) return 0;
  if (change > 0.0) {
    ExtendTowards(data, curves[first], true, senses[first] != 0, change);
    after = TRCRV_length(count, curves);
    if (Short(after, before + change)) return CURVELENGTH_ERR_extension_short;
  }
  std::vector<int> reversed(count);
  for (int i = 0; i < count; ++i) reversed[i] = senses[i];
  TRCRV_trim_pt_t point{};
  if (TRCRV_parm_at_length(count, curves, reversed.data(), after - (before + change), &point.index, &point.parm) < 0)
    return 0;
  TRCRV_trim_curves_to_one_parm(&point, 0, count, curves, reversed.data());
  return 0;
}

int curvelength_adjust_end(const CURVELENGTH_s* data, int count, tag_t* curves, const unsigned char* senses,
                           double change) {
  const double before = TRCRV_length(count, curves);
  const int last = LastLive(count, curves);
  if (last < 0) return 0;
  if (change > 0.0) {
    ExtendTowards(data, curves[last], false, senses[last] != 0, change);
    if (Short(TRCRV_length(count, curves), before + change)) return CURVELENGTH_ERR_extension_short;
  }
  std::vector<int> reversed(count);
  for (int i = 0; i < count; ++i) reversed[i] = senses[i];
  TRCRV_trim_pt_t point{};
  if (TRCRV_parm_at_length(count, curves, reversed.data(), before + change, &point.index, &point.parm) < 0)
    return 0;
  TRCRV_trim_curves_to_one_parm(&point, 1, count, curves, reversed.data());
  return 0;
}

int CURVELENGTH_trim_at_curve_length(const CURVELENGTH_s* data, int* count, tag_t** curves) {
  if (count) *count = 0;
  if (curves) *curves = nullptr;
  if (!data || !count || !curves) return CURVELENGTH_ERR_no_curve;
  Vorn::SC_section* section = curvelength::SectionOf(data->section);
  if (!section) return CURVELENGTH_ERR_no_curve;
  if (SC_section_ask_num_loops(section) > 1) return CURVELENGTH_ERR_many_strings;
  int n = 0;
  Vorn::PoolArray<tag_t> inputs;
  Vorn::PoolArray<logical> reversed;
  SC_section_ask_output_curves(section, &n, inputs.out(), reversed.out());
  if (n < 1) return CURVELENGTH_ERR_no_curve;
  if (const int code = CURVELENGTH_validate_appl_data(data)) return code;
  std::vector<tag_t> members(n);
  std::vector<unsigned char> senses(n);
  for (int i = 0; i < n; ++i) {
    members[i] = CurveOfMember(inputs[i]);
    senses[i] = reversed[i] ? 1 : 0;
  }
  const double length = TRCRV_length(n, members.data());
  double s = 0.0, e = 0.0;
  if (data->extension_method == CURVELENGTH_increments) {
    s = data->start_length ? EXP_ask_value_of_exp(data->start_length) : 0.0;
    e = data->end_length ? EXP_ask_value_of_exp(data->end_length) : 0.0;
  } else {
    const double change = (data->total_length ? EXP_ask_value_of_exp(data->total_length) : 0.0) - length;
    if (data->extension_side == CURVELENGTH_side_start) s = change;
    if (data->extension_side == CURVELENGTH_side_end) e = change;
    if (data->extension_side == CURVELENGTH_side_symmetric) s = e = 0.5 * change;
  }
  if (s + e + length < TOLER_ask_distance_tol() + 1e-10) return CURVELENGTH_ERR_too_short;
  curvelength::Copies copies(n);
  for (int i = 0; i < n; ++i) {
    const tag_t copy = TRCRV_curve_copy(members[i]);
    copies[i] = copy;
    if (copy) ES_write_font(copy, 1);
  }
  int code = 0;
  if (s < e && e != 0.0) {
    code = curvelength_adjust_end(data, n, copies.data(), senses.data(), e);
    e = 0.0;
  }
  if (code == 0 && s != 0.0) code = curvelength_adjust_start(data, n, copies.data(), senses.data(), s);
  if (code == 0 && e != 0.0) code = curvelength_adjust_end(data, n, copies.data(), senses.data(), e);
  if (code != 0) return code;
  auto* out = static_cast<tag_t*>(SM_alloc(sizeof(tag_t) * n));
  for (int i = 0; i < n; ++i) out[i] = copies[i];
  copies.release();
  *count = n;
  *curves = out;
  return 0;
}

}  // extern "C"
