// Extending and trimming a curve chain to a length: the settings checks,
// the change at each end, the extension of an end (naturally, with a
// tangent line or with an arc of its osculating circle) and the trim at the
// right arc length.

#include <cmath>
#include <vector>

#include "curves/derived/length/curve_length.h"
#include "curves/derived/length/curvelength_internal.h"
#include "curves/trim/trim_curves.h"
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
using Vorn::Math::scale;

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
  const int result = TRCRV_extend_end_curve(curve, type, end, nullptr, distance_tol, bound, nullptr);
  return result == -1 ? CURVELENGTH_ERR_no_curvature : result;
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
