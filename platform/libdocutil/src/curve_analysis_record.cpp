// Curve-analysis records kept as an optional array of doubles of the entity:
// shown bits, comb density, comb scale, start, end.

#include "docutil/crvanl_record.h"

#include "document/rm.h"
#include "foundry/om.h"

namespace {

// Keeps one curve's analysis settings as five doubles in the entity attribute
// m_curveAnalysisAttId. Both entry points first pass the tag through CurveEntity, which admits
// lines, arcs, conics and splines, and both use the same slot order, so a change of order has to
// be made in the reader and the writer together. An array shorter than five values counts as no
// record, and that is also the state a removed record is left in.
constexpr int kRecordValues = 5;

// The curve entity, or null with *code saying why not.
Vorn::RM_entity* CurveEntity(tag_t tag, int* code) {
  Vorn::RM_entity* e = RM_is_entity(tag) ? RM_ask_entity_of_tag(tag, 0) : nullptr;
  if (!e) {
    *code = RM_ERR_not_entity;
    return nullptr;
  }
  const int type = e->type;
  const bool curve =
      type == RM_type_line || type == RM_type_arc || type == RM_type_conic || type == RM_type_spline;
  *code = curve ? 0 : RM_ERR_bad_type;
  return curve ? e : nullptr;
}

}  // namespace

extern "C" {

int CRVANL_read_CARecord(tag_t curve, CRVANL_CA_record_t* record, logical* found) {
  // Cleared before the tag is checked, so a failed call leaves a zeroed record and found false.
  if (record) *record = CRVANL_CA_record_t{};
  if (found) *found = false;
  int code = 0;
  const Vorn::RM_entity* e = CurveEntity(curve, &code);
  if (!e) return code;
  const Vorn::OM::AttributeId a = Vorn::RM_entity::m_curveAnalysisAttId;
  // A curve without a record is no error: the code is 0 and found stays false.
  if (OM_vask_array_length(e, a) < kRecordValues) return 0;
  if (record) {
    record->shown = static_cast<int>(OM_ask_real_elem(e, a, 0));
    record->comb_density = static_cast<int>(OM_ask_real_elem(e, a, 1));
    record->comb_scale = OM_ask_real_elem(e, a, 2);
    record->start = OM_ask_real_elem(e, a, 3);
    record->end = OM_ask_real_elem(e, a, 4);
  }
  if (found) *found = true;
  return 0;
}

int CRVANL_write_CARecord(tag_t curve, const CRVANL_CA_record_t* record) {
  int code = 0;
  Vorn::RM_entity* e = CurveEntity(curve, &code);
  if (!e) return code;
  const Vorn::OM::AttributeId a = Vorn::RM_entity::m_curveAnalysisAttId;
  if (!record) {
    // A null record means removal; an entity whose array is already empty is not written to.
    if (OM_vask_array_length(e, a) != 0) OM_set_array_length(e, a, 0);
    return 0;
  }
  const double values[kRecordValues] = {static_cast<double>(record->shown), static_cast<double>(record->comb_density),
                                        record->comb_scale, record->start, record->end};
  OM_set_array_length(e, a, kRecordValues);
  for (int i = 0; i < kRecordValues; ++i) OM_set_real_elem(e, a, i, values[i]);
  return 0;
}

}  // extern "C"
