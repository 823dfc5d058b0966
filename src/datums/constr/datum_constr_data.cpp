// Conversion between the constraint objects of constraint-based datums and
// the constraint record, with the expressions that carry dimension values and
// the offset of an offset plane.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "datums/datum_constr.h"
#include "datums/constr/datum_constr_objects.h"
#include "datums/datum_errors.h"
#include "datums/datum_queries.h"
#include "datums/common/datum_record_methods.h"
#include "datums/sizing/datum_sizing_common.h"
#include "docshape/section.h"
#include "document/es.h"
#include "document/exp.h"
#include "document/part.h"
#include "document/rm.h"
#include "document/so.h"
#include "document/update.h"
#include "featurebase/feature_record.h"
#include "featurebase/ref_data.h"
#include "featurebase/references.h"
#include "foundry/errors.h"
#include "foundry/holders.h"
#include "foundry/om.h"
#include "foundry/services.h"
#include "shapes/daxis.h"
#include "shapes/dplane.h"
#include "shapes/plane.h"
#include "visual/display.h"
#include "vorn/CONSTR_ANG_PARMS.h"
#include "vorn/CONSTR_CEN_PARMS.h"
#include "vorn/CONSTR_COIN_PARMS.h"
#include "vorn/CONSTR_DIM_PARMS.h"
#include "vorn/CONSTR_DIST_PARMS.h"
#include "vorn/CONSTR_FRENET_PARMS.h"
#include "vorn/CONSTR_PARMS.h"
#include "vorn/CONSTR_PAR_PARMS.h"
#include "vorn/CONSTR_PERP_PARMS.h"
#include "vorn/CONSTR_TGT_PARMS.h"
#include "vorn/DATUM_PARMS.h"
#include "vorn/DAXIS_CONSTR_PARMS.h"
#include "vorn/DPLANE_CONSTR_PARMS.h"
#include "vxengine/vx.h"

using namespace Vorn::DatumSizing;

namespace {


// Class of each constraint kind, 0..7.
int class_of_type(int type) {
  // A kind outside the table raises here, so the index below stays in range.
  // CONSTR_set_constraint_data also uses this raise to reject a bad record up front.
  if (type < 0 || type >= CONSTR_MNGMT_NUM_CONSTRAINTS)
    ERROR_raise(__FILE__, __LINE__, DATUM_ERR_undefinable, "Failed to create undefined parms!");
  // The position in the table is the kind number: coincident is 0, distance 5, angle 6 and
  // on-curve 7. The order must follow the kind constants, because constraint_kind reads the same
  // table backwards to turn a class into its kind.
  const int ids[CONSTR_MNGMT_NUM_CONSTRAINTS] = {
      Vorn::CONSTR_COIN_PARMS::ThisClassId, Vorn::CONSTR_PAR_PARMS::ThisClassId,   Vorn::CONSTR_PERP_PARMS::ThisClassId,
      Vorn::CONSTR_CEN_PARMS::ThisClassId,  Vorn::CONSTR_TGT_PARMS::ThisClassId,   Vorn::CONSTR_DIST_PARMS::ThisClassId,
      Vorn::CONSTR_ANG_PARMS::ThisClassId,  Vorn::CONSTR_FRENET_PARMS::ThisClassId};
  return ids[type];
}

// Null text becomes an empty string, and longer text is cut to CONSTR_MNGMT_STR_LEN - 1 characters
// plus the terminator. The target must therefore be a buffer of that full length.
void copy_text(char* out, const char* text) {
  std::snprintf(out, CONSTR_MNGMT_STR_LEN, "%s", text != nullptr ? text : "");
}

// Gives null for a tag that is not an expression, so callers use the result itself as their test
// before they touch text or value.
EXP_expression_t* expression_of(tag_t tag) {
  OM_object_t* object = TAG_ask_pointer_of_tag(tag);
  return is_a(object, Vorn::EXP_expression::ThisClassId) ? static_cast<EXP_expression_t*>(object) : nullptr;
}

bool kernel_edge_is_line(int edge) {
  int curve = 0, kind = 0;
  // The chain stops at the first query that fails, and a failure reads as "not a line". classify
  // then puts such an edge among the curves.
  return VX_EDGE_ask_curve(edge, &curve) == 0 && curve != 0 && VX_ENTITY_ask_class(curve, &kind) == 0 &&
         kind == VX_CLASS_line;
}

// Geometry class of a constraint geometry.
int classify(tag_t tag) {
  // References and collectors are tested by class before the entity switch is reached. A result of
  // 0 means the geometry has no class known here; the reader still gives such geometry a slot.
  OM_object_t* object = TAG_ask_pointer_of_tag(tag);
  if (object == nullptr) return 0;
  if (is_a(object, Vorn::EDGE_REFERENCE::ThisClassId)) {
    auto* eref = static_cast<Vorn::EDGE_REFERENCE*>(object);
    // An edge reference that does not stand for a solid edge counts as an axis, which is_linear
    // accepts just like a straight edge.
    if (!EREF_is_solid_eref(eref)) return CONSTR_MNGMT_GEOM_AXIS;
    int edge = 0, kind = 0, error = 0;
    double a[3], b[3], c[3], r1 = 0, r2 = 0;
    // Only a successful query that reports something other than a line makes a curve. When the
    // data cannot be read, the reference stays linear.
    if (get_edge_ref_data(eref, &edge, &kind, a, b, c, &r1, &r2, &error) == 0 && kind != VX_CLASS_line)
      return CONSTR_MNGMT_GEOM_CURVE;
    return CONSTR_MNGMT_GEOM_LINEAR;
  }
  if (is_a(object, Vorn::FACE_REFERENCE::ThisClassId) || is_a(object, Vorn::SC_collector::ThisClassId))
    return CONSTR_MNGMT_GEOM_FACE;
  if (!RM_is_entity(tag)) return 0;
  switch (RM_ask_entity_type(tag)) {
    case RM_type_point:
      return CONSTR_MNGMT_GEOM_POINT;
    case RM_type_line:
      return CONSTR_MNGMT_GEOM_LINEAR;
    case 5:
    case 6:
    case 7:
    case 8:
    case 9:
      return CONSTR_MNGMT_GEOM_CURVE;
    case RM_type_csys:
      return CONSTR_MNGMT_GEOM_CSYS;
    case RM_type_plane:
      return CONSTR_MNGMT_GEOM_PLANE;
    case RM_type_direction:
      return CONSTR_MNGMT_GEOM_DIRECTION;
    case RM_type_datum_axis:
      return CONSTR_MNGMT_GEOM_AXIS;
    // A datum plane is classed as a face, unlike a plain plane entity, so a tangent constraint on
    // it also takes the which-plane and face values in CONSTR_get_constraint_data.
    case RM_type_datum_plane:
      return CONSTR_MNGMT_GEOM_FACE;
    case RM_type_solid:
      if (ES_solid_is_a_face(tag)) return CONSTR_MNGMT_GEOM_FACE;
      if (ES_solid_is_an_edge(tag)) {
        const int edge = static_cast<int>(ES_solid_ask_kernvex_tag(tag));
        // An edge without a kernel tag counts as linear, while one whose curve cannot be asked
        // counts as a curve.
        return edge != 0 && !kernel_edge_is_line(edge) ? CONSTR_MNGMT_GEOM_CURVE : CONSTR_MNGMT_GEOM_LINEAR;
      }
      return 0;
    default:
      return 0;
  }
}

// Decides which slot field holds the point choice of a coincident constraint: attr2 for linear
// geometry, cst_attribute otherwise. Reader and writer both depend on it, so a change here affects
// both directions.
bool is_linear(tag_t tag) {
  const int cls = classify(tag);
  return cls == CONSTR_MNGMT_GEOM_LINEAR || cls == CONSTR_MNGMT_GEOM_AXIS;
}

// The offset and flip of a constraint datum plane or of a smart plane
// object's definition.
struct OffsetHolder {
  // offset_holder_of sets at most one of the two pointers. The accessors below fall through to
  // plane when datum is null, so valid() has to be checked before any of them is called.
  Vorn::DPLANE_CONSTR_PARMS* datum = nullptr;
  Vorn::PLANE_parms* plane = nullptr;

  bool valid() const { return datum != nullptr || plane != nullptr; }
  tag_t offset() const { return datum != nullptr ? OM_ask_tag(datum, Vorn::DPLANE_CONSTR_PARMS::offsetAttId) : plane->GetOffset(); }
  void set_offset(tag_t exp) const {
    if (datum != nullptr)
      datum->SetOffset(exp);
    else
      plane->SetOffset(exp);
  }
  bool flip() const { return datum != nullptr ? datum->GetOffsetFlip() : plane->GetOffsetFlip(); }
  void set_flip(bool on) const {
    if (datum != nullptr)
      datum->SetOffsetFlip(on);
    else
      plane->SetOffsetFlip(on);
  }
  // A plane object of a constraint set or of an analysis model carries its
  // own method type; a plain smart plane has none (any offset allowed).
  int method_type() const {
    // The result is meant for CONSTR_MNGMT_isOffsetAllowed. The -1 of a plain smart plane is not
    // on its list of refused methods, so the offset comes out as allowed.
    if (datum != nullptr) return OM_ask_int(datum, Vorn::DATUM_PARMS::typeAttId);
    if (is_a(plane, Vorn::PLANE_CONSTR_parms::ThisClassId))
      return static_cast<const Vorn::PLANE_CONSTR_parms*>(plane)->GetMethodType();
    if (is_a(plane, Vorn::PLANE_CAE_parms::ThisClassId))
      return static_cast<const Vorn::PLANE_CAE_parms*>(plane)->GetMethodType();
    return -1;
  }
};

OffsetHolder offset_holder_of(Vorn::OM::Object* parms) {
  // Parms of any other class, such as those of a datum axis, leave both pointers null, and the
  // offset functions then return early.
  OffsetHolder h;
  if (is_a(parms, Vorn::DPLANE_CONSTR_PARMS::ThisClassId))
    h.datum = static_cast<Vorn::DPLANE_CONSTR_PARMS*>(parms);
  else if (is_a(parms, Vorn::PLANE_parms::ThisClassId))
    h.plane = static_cast<Vorn::PLANE_parms*>(parms);
  return h;
}

void clear_offset(CONSTR_MNGMT_offset_data_t* offset) {
  offset->offset_allowed = false;
  offset->offset_exp = NULL_TAG;
  offset->offset_value = 0.0;
  offset->offset_str[0] = '\0';
  offset->offset_reversed = false;
}

// The datum debug flags print only with run-time checking on.
bool constr_data_trace(const char* flag) { return MACH__checking_level > 0 && RDEBUG_ask_flag(flag, 0) != 0; }

// Running counts of the alternate-solution traces of the reading and the
// writing of constraint objects.
int g_constrGetTraceCount = 1;
// Counts up only when a trace line is actually printed, so the numbers in the log run on without
// gaps.
int g_constrSetTraceCount = 1;

// Dimension slot settings read from a dimension constraint into slot n.
void read_dimension(OM_object_t* object, int type, bool use_stored_value, CONSTR_MNGMT_cst_data_t* slot,
                    CONSTR_MNGMT_cst_data_t* own) {
  // The slot takes the expression tag even when it does not lead to an expression; text and value
  // then keep what CONSTR_MNGMT_init_data gave them, "0.0" and 0.
  const tag_t exp = OM_ask_tag(object, Vorn::CONSTR_DIM_PARMS::expAttId);
  slot->exp_tag = exp;
  if (EXP_expression_t* e = expression_of(exp)) {
    copy_text(slot->cst_str, EXP_ask_exp_str_of_exp(e));
    // With use_stored_value the value attribute is read straight from the expression object;
    // otherwise the expression module is asked for it.
    slot->cst_value = use_stored_value ? OM_ask_real(e, Vorn::EXP_expression::valueAttId) : EXP_ask_value_of_exp(e);
  }
  if (type == CONSTR_MNGMT_CONSTR_DISTANCE) {
    slot->cst_attribute = OM_ask_logical(object, Vorn::CONSTR_DIST_PARMS::reverse_sideAttId) ? 1 : 0;
  } else if (type == CONSTR_MNGMT_CONSTR_ANGLE) {
    // The angle flag is held as 1 or -1, not as 1 or 0, and write_slot tests for exactly 1. A slot
    // left at 0 is thus written as not reversed.
    slot->attr2 = OM_ask_logical(object, Vorn::CONSTR_ANG_PARMS::reverse_rotation_axisAttId) ? 1 : -1;
  } else if (type == CONSTR_MNGMT_CONSTR_FRENET) {
    slot->cst_attribute = OM_ask_short(object, Vorn::CONSTR_FRENET_PARMS::frenet_typeAttId);
    own->frenet_parm_type = OM_ask_short(object, Vorn::CONSTR_FRENET_PARMS::parm_typeAttId);
    // Here the flag is 1 or 0, and the writer tests for nonzero. A -1 in the angle manner would be
    // written as reversed.
    own->attr2 = OM_ask_logical(object, Vorn::CONSTR_FRENET_PARMS::reverse_sectionAttId) ? 1 : 0;
    own->frenet_subtype = OM_ask_int(object, Vorn::CONSTR_FRENET_PARMS::m_subtypeAttId);
  }
}

// A new expression for a dimension slot, in the units of its kind.
tag_t create_dimension_expression(const CONSTR_MNGMT_cst_data_t& slot) {
  char text[CONSTR_MNGMT_STR_LEN];
  // Text wins over the number. CONSTR_MNGMT_init_data fills cst_str with "0.0", so a caller that
  // wants cst_value used must empty the string first: an empty string with 12.5 gives the
  // expression "12.5", while "0.0" with 12.5 gives "0.0".
  if (slot.cst_str[0] != '\0')
    copy_text(text, slot.cst_str);
  else
    std::snprintf(text, sizeof text, "%g", slot.cst_value);
  const tag_t part = CONTEXT_ask_work_part();
  EXP_expression_t* exp = nullptr;
  int code = 0;
  // A distance and an on-curve slot with parameter type 0 share one measure, and an angle has its
  // own. What is left, such as an on-curve slot with another parameter type, gets an expression
  // without a unit object.
  if (slot.cst_type == CONSTR_MNGMT_CONSTR_DISTANCE ||
      (slot.cst_type == CONSTR_MNGMT_CONSTR_FRENET && slot.frenet_parm_type == 0))
    code = EXP_create_sys_exp_with_units(part, text, UNIT_ask_default_unit_obj_for_measure(0), &exp);
  else if (slot.cst_type == CONSTR_MNGMT_CONSTR_ANGLE)
    code = EXP_create_sys_exp_with_units(part, text, UNIT_ask_default_unit_obj_for_measure(7), &exp);
  else
    code = EXP_create_system_exp(part, text, &exp);
  // The missing pointer decides, not the code. If the call reported 0 and still made nothing,
  // EXP_ERR_bad_exp stands in so that the raise carries a real error.
  if (exp == nullptr)
    ERROR_raise(__FILE__, __LINE__, code != 0 ? code : EXP_ERR_bad_exp, "Failed to create expression");
  return OM_ask_object_tag(exp);
}

void write_slot(Vorn::CONSTR_PARMS* object, CONSTR_MNGMT_cst_data_t* slot, int method_type) {
  // The alternate solution first: it logs the object for the other settings.
  object->set_alt_solution(static_cast<short>(slot->cst_attribute));
  if (auto* dimension = datum_class::as_kind<Vorn::CONSTR_DIM_PARMS>(object)) {
    if (auto* distance = datum_class::as_kind<Vorn::CONSTR_DIST_PARMS>(object)) distance->set_reverse_side(slot->cst_attribute != 0);
    // The new tag goes back into the slot, so the record knows the expression it now uses and a
    // later write edits it instead of creating another.
    if (slot->exp_tag == NULL_TAG) {
      slot->exp_tag = create_dimension_expression(*slot);
    } else if (EXP_expression_t* e = expression_of(slot->exp_tag)) {
      const char* current = EXP_ask_exp_str_of_exp(e);
      // Only differing, non-empty text causes an edit. A changed cst_value alone leaves an
      // existing expression as it is; the caller has to change cst_str as well.
      if (slot->cst_str[0] != '\0' && (current == nullptr || std::strcmp(current, slot->cst_str) != 0))
        EXP_edit_exp(CONTEXT_ask_work_part(), e, slot->cst_str);
    }
    dimension->set_exp(slot->exp_tag);
    if (auto* frenet = datum_class::as_kind<Vorn::CONSTR_FRENET_PARMS>(object)) {
      // The type is written as at least a nonzero value: a slot left at 0 becomes type 1.
      frenet->set_frenet_type(static_cast<short>(slot->cst_attribute != 0 ? slot->cst_attribute : 1));
      // The subtype is passed on only when the path is a section. This reads geom_tag, so the slot
      // needs its geometry before the object is written.
      if (tag_is_a(slot->geom_tag, "Vorn::SC_section")) frenet->SetFrenetSubtype(slot->frenet_subtype);
      frenet->set_frenet_parm_type(static_cast<short>(slot->frenet_parm_type));
      frenet->set_reverse_section(slot->attr2 != 0);
    } else if (auto* angle = datum_class::as_kind<Vorn::CONSTR_ANG_PARMS>(object)) {
      angle->set_rotation_axis_flag(slot->attr2 == 1);
    }
  } else if (auto* tangent = datum_class::as_kind<Vorn::CONSTR_TGT_PARMS>(object)) {
    tangent->set_which_plane(static_cast<short>(slot->cst_attribute));
    if (constr_data_trace("DATUM_ALTERNATE_SOLUTION"))
      ERROR_lprintf("DATUM_ALTERNATE_SOLUTION (CONSTR_set_constraint_data, %d): method = %d; att1=%d, att2=%d\n",
                    g_constrSetTraceCount++, method_type, slot->cst_attribute, slot->attr2);
  } else if (auto* coincident = datum_class::as_kind<Vorn::CONSTR_COIN_PARMS>(object)) {
    coincident->set_what_point(static_cast<short>(slot->cst_attribute));
    // For linear geometry the point choice lies in attr2 and replaces the value just set. With
    // cst_attribute 0 and attr2 2 the object ends with 2, which is the field the reader fills for
    // a linear entity.
    if (is_linear(slot->geom_tag)) coincident->set_what_point(static_cast<short>(slot->attr2));
  }
}

// One shared object for slots of one kind whose attributes are all 0.
bool slots_share_object(const CONSTR_MNGMT_data_t& data) {
  // A single slot has nothing to share. Two coincident slots with attribute 0 make one object; if
  // the second has attribute 1, each slot gets its own.
  if (data.num_geom < 2) return false;
  for (int i = 0; i < data.num_geom; ++i)
    if (data.cst_data[i].cst_type != data.cst_data[0].cst_type || data.cst_data[i].cst_attribute != 0) return false;
  return true;
}

// A null tag counts as being in the work part, so CONSTR_set_geom_tags does not filter it out.
bool in_work_part(tag_t tag) { return tag == NULL_TAG || PART_ask_part_of_object(tag) == CONTEXT_ask_work_part(); }

// Feature reference standing for a model entity, or the tag itself.
tag_t reference_of_entity(tag_t tag) {
  // Tags that are not model entities, references among them, come back unchanged, so a second call
  // on a result of this function does no harm to it. The same holds for an entity whose lookup
  // finds no reference.
  if (!RM_is_entity(tag)) return tag;
  OM_object_t* reference = nullptr;
  switch (RM_ask_entity_type(tag)) {
    case RM_type_datum_axis:
      reference = EREF_ask_eref_of_daxis(tag);
      break;
    case RM_type_datum_plane:
      reference = FREF_ask_fref_of_dplane(tag);
      break;
    case RM_type_solid: {
      // The kernel tag is what the reference lookups for solid faces and edges search by; datum
      // axes and planes are looked up by their entity tag instead.
      const int kernel = static_cast<int>(ES_solid_ask_kernvex_tag(tag));
      if (ES_solid_is_a_face(tag))
        reference = FREF_find_fref_of_face(kernel);
      else if (ES_solid_is_an_edge(tag))
        reference = EREF_find_eref_of_edge(kernel);
      break;
    }
    default:
      break;
  }
  return reference != nullptr ? OM_ask_object_tag(reference) : tag;
}

}  // namespace

namespace Vorn::DatumSizing {

int constraint_kind(const OM_object_t* object) {
  // The kinds are tried from the highest number down and the first match wins. Since is_a is used
  // and not an exact class test, an object of a derived class gets the kind of its base.
  for (int type = CONSTR_MNGMT_NUM_CONSTRAINTS - 1; type >= 0; --type)
    if (is_a(object, class_of_type(type))) return type;
  return CONSTR_MNGMT_CONSTR_UNDEFINED;
}

std::vector<tag_t> tags_of(const OM_object_t* object, Vorn::OM::AttributeId attribute) {
  // A negative length is treated as an empty array; without the limit the cast to size_t would ask
  // for an enormous vector.
  std::vector<tag_t> tags(static_cast<size_t>(std::max(0, OM_vask_array_length(object, attribute))));
  for (size_t i = 0; i < tags.size(); ++i) tags[i] = OM_ask_tag_elem(object, attribute, static_cast<int>(i));
  return tags;
}

}  // namespace Vorn::DatumSizing

extern "C" {

int CONSTR_MNGMT_init_data(CONSTR_MNGMT_data_t* data) {
  // The zeros matter beyond the fields set below: num_geom starts the slot count, and a geom_type
  // of 0 marks a slot without geometry.
  std::memset(data, 0, sizeof *data);
  for (CONSTR_MNGMT_cst_data_t& slot : data->cst_data) {
    // Zero is the number of the coincident kind, so after the memset each slot would pass for a
    // coincident constraint unless it is marked undefined here.
    slot.cst_type = CONSTR_MNGMT_CONSTR_UNDEFINED;
    copy_text(slot.cst_str, "0.0");
  }
  data->within_modeling = true;
  const double identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  std::memcpy(data->old_matrix, identity, sizeof identity);
  std::memcpy(data->root_matrix, identity, sizeof identity);
  data->status = -1;
  return 0;
}

// Two indexes run side by side: k counts objects, num_geom counts filled slots. They part when one
// object holds several geometries, since each live geometry gets its own slot. A coincident object
// on three points followed by a parallel one on one direction fills slots 0 to 2 and slot 3, and
// num_geom ends at 4. This undoes the sharing done by CONSTR_set_constraint_data.
void CONSTR_get_constraint_data(int count, Vorn::CONSTR_PARMS** objects, CONSTR_MNGMT_data_t* data,
                                bool use_stored_value) {
  // The whole record is reset, so anything a caller wants in it besides the constraints must be
  // set after this function returns, as DATUM_CONSTR_get_constraint_data does.
  CONSTR_MNGMT_init_data(data);
  for (int k = 0; k < count && k < CONSTR_MNGMT_MAX_SLOTS; ++k) {
    OM_object_t* object = objects[k];
    const std::vector<tag_t> geom = tags_of(object, Vorn::CONSTR_PARMS::geomAttId);
    // An object without geometry, or with a null first tag, ends the reading altogether; the
    // objects after it are not looked at.
    if (geom.empty() || geom[0] == NULL_TAG) break;
    const int type = constraint_kind(object);
    const int n = data->num_geom;
    if (n >= CONSTR_MNGMT_MAX_SLOTS) break;
    data->cst_data[k].cst_attribute = OM_ask_short(object, Vorn::CONSTR_PARMS::alternateAttId);
    if (type == CONSTR_MNGMT_CONSTR_COINCIDENT && is_linear(geom[0]))
      data->cst_data[k].attr2 = OM_ask_short(object, Vorn::CONSTR_COIN_PARMS::what_pointAttId);
    if (constr_data_trace("DATUM_ALTERNATE_SOLUTION"))
      ERROR_lprintf("DATUM_ALTERNATE_SOLUTION (CONSTR_get_constraint_data, %d): method = %d; att1=%d, att2=%d\n",
                    g_constrGetTraceCount++, data->method_type, data->cst_data[k].cst_attribute,
                    data->cst_data[k].attr2);
    if (is_a(object, Vorn::CONSTR_DIM_PARMS::ThisClassId)) {
      read_dimension(object, type, use_stored_value, &data->cst_data[n], &data->cst_data[k]);
      if (type == CONSTR_MNGMT_CONSTR_FRENET) {
        // An on-curve constraint keeps its path last; that is its slot geometry.
        CONSTR_MNGMT_cst_data_t& slot = data->cst_data[n];
        slot.geom_tag = geom.back();
        slot.geom_type =
            tag_is_a(geom.back(), "Vorn::SC_section") ? CONSTR_MNGMT_GEOM_SECTION : CONSTR_MNGMT_GEOM_CURVE;
        slot.cst_type = CONSTR_MNGMT_CONSTR_FRENET;
        ++data->num_geom;
        // Skips the general loop below, so an on-curve constraint takes exactly one slot however
        // many geometries it lists.
        continue;
      }
    }
    // The faces run parallel to the geometry array: entry j belongs to geometry j.
    const std::vector<tag_t> faces = type == CONSTR_MNGMT_CONSTR_TANGENT
                                         ? tags_of(object, Vorn::CONSTR_TGT_PARMS::faceTagAttId)
                                         : std::vector<tag_t>{};
    for (size_t j = 0; j < geom.size() && data->num_geom < CONSTR_MNGMT_MAX_SLOTS; ++j) {
      // A tag without an object uses up no slot, but j still advances, so the faces stay matched.
      // If geometry 1 of three is gone, geometry 2 lands in the second slot and still takes
      // faces[2].
      if (TAG_ask_pointer_of_tag(geom[j]) == nullptr) continue;
      CONSTR_MNGMT_cst_data_t& slot = data->cst_data[data->num_geom];
      if (slot.geom_type != 0) break;
      slot.geom_tag = geom[j];
      slot.cst_type = type;
      slot.geom_type = classify(geom[j]);
      if (RM_is_entity(geom[j]) && constr_data_trace("DATUM_GEOMETRY"))
        ERROR_lprintf("DATUM_GEOMETRY (CONSTR_get_constraint_data): geom_tags[%d]=%d; toptype=%d; subtype=%d\n",
                      static_cast<int>(j), static_cast<int>(geom[j]), RM_ask_entity_type(geom[j]),
                      RM_ask_entity_subtype(geom[j]));
      if (type == CONSTR_MNGMT_CONSTR_COINCIDENT) {
        // The point choice goes to cst_attribute for a point and to attr2 for a linear entity, the
        // same split that write_slot relies on when it writes the choice back.
        if (slot.geom_type == CONSTR_MNGMT_GEOM_POINT)
          slot.cst_attribute = OM_ask_short(object, Vorn::CONSTR_COIN_PARMS::what_pointAttId);
        else if (RM_is_entity(geom[j]) && is_linear(geom[j]))
          slot.attr2 = OM_ask_short(object, Vorn::CONSTR_COIN_PARMS::what_pointAttId);
      } else if (type == CONSTR_MNGMT_CONSTR_TANGENT && slot.geom_type == CONSTR_MNGMT_GEOM_FACE) {
        // Replaces the alternate solution in this slot, because for a tangent face write_slot
        // takes the which-plane value from cst_attribute.
        slot.cst_attribute = OM_ask_short(object, Vorn::CONSTR_TGT_PARMS::which_planeAttId);
        // The face array may be shorter than the geometry array; a slot without an entry keeps a
        // null face tag.
        if (j < faces.size()) slot.face_tag = faces[j];
        if (constr_data_trace("DATUM_ALTERNATE_SOLUTION"))
          ERROR_lprintf("DATUM_ALTERNATE_SOLUTION (CONSTR_get_constraint_data, %d): cst_data->cst_attribute = %d\n",
                        g_constrGetTraceCount++, slot.cst_attribute);
      }
      ++data->num_geom;
    }
  }
  // Kept equal even when the reading stopped early, so that a writer sized
  // by num_csts has room for every object.
  data->num_csts = data->num_geom;
}

// Makes the objects and their settings but not their geometry, which CONSTR_set_geom_tags adds
// afterwards. The array must have room for up to CONSTR_MNGMT_MAX_SLOTS objects. New expressions
// are written back into the record, so data changes too.
void CONSTR_set_constraint_data(CONSTR_MNGMT_data_t* data, int* count, Vorn::CONSTR_PARMS** objects) {
  *count = 0;
  const int n = std::min(data->num_geom, static_cast<int>(CONSTR_MNGMT_MAX_SLOTS));
  if (n <= 0) return;
  // With sharing, the one object is made from slot 0 alone; the other slots contribute only their
  // geometry later.
  const int made = slots_share_object(*data) ? 1 : n;
  for (int i = 0; i < made; ++i) class_of_type(data->cst_data[i].cst_type);  // raises before anything is made
  for (int i = 0; i < made; ++i) {
    auto* object = static_cast<Vorn::CONSTR_PARMS*>(OM_create_object(class_of_type(data->cst_data[i].cst_type)));
    // The object is stored and counted before its slot is written, so if write_slot raises, the
    // caller's count already covers it.
    objects[i] = object;
    *count = i + 1;
    write_slot(object, &data->cst_data[i], data->method_type);
  }
}

// Expects the objects in the layout CONSTR_set_constraint_data produced. With work_part_only,
// geometry of other parts is left out, and a later call without it fills in the rest.
void CONSTR_set_geom_tags(CONSTR_MNGMT_data_t* data, int count, Vorn::CONSTR_PARMS** objects, bool work_part_only) {
  const int n = std::min(data->num_geom, static_cast<int>(CONSTR_MNGMT_MAX_SLOTS));
  if (count <= 0 || n <= 0) return;
  auto kept = [&](tag_t tag) { return !work_part_only || in_work_part(tag); };
  auto faces_of = [](Vorn::CONSTR_PARMS* object) { return datum_class::as_kind<Vorn::CONSTR_TGT_PARMS>(object); };
  // One object for several slots is the sign of a shared constraint. With three slots of which the
  // second lies in another part, the filtered call writes geometries 0 and 2, and the full call
  // replaces them with all three.
  if (count == 1 && n > 1) {
    std::vector<tag_t> geom, faces;
    for (int i = 0; i < n; ++i) {
      if (!kept(data->cst_data[i].geom_tag)) continue;
      geom.push_back(data->cst_data[i].geom_tag);
      // Pushed together with the geometry, so that leaving out a slot keeps both lists matched
      // index by index.
      faces.push_back(data->cst_data[i].face_tag);
    }
    objects[0]->set_geom(static_cast<int>(geom.size()), geom.data());
    if (data->cst_data[0].cst_type == CONSTR_MNGMT_CONSTR_TANGENT)
      if (Vorn::CONSTR_TGT_PARMS* tangent = faces_of(objects[0]))
        tangent->set_face_tag(static_cast<int>(faces.size()), faces.data());
    return;
  }
  for (int i = 0; i < count && i < n; ++i) {
    CONSTR_MNGMT_cst_data_t& slot = data->cst_data[i];
    // Here a filtered slot leaves its object untouched, while the shared case above writes the
    // shortened list, even an empty one.
    if (!kept(slot.geom_tag)) continue;
    objects[i]->set_geom(1, &slot.geom_tag);
    if (slot.cst_type == CONSTR_MNGMT_CONSTR_TANGENT)
      if (Vorn::CONSTR_TGT_PARMS* tangent = faces_of(objects[i])) tangent->set_face_tag(1, &slot.face_tag);
  }
}

// Has to run before the new objects are written and while the old ones still exist: write_slot
// creates an expression only for a slot with a null tag. Going from distance to distance, the slot
// receives the old expression, which the writer then edits if the text differs. Going from
// distance to angle, the old expression is deleted and the writer makes a new one.
void CONSTR_delete_or_reuse_expressions(int count, Vorn::CONSTR_PARMS** old_objects, CONSTR_MNGMT_data_t* data) {
  // The dimension kind the new record keeps: the last of its dimension slots.
  int kept = CONSTR_MNGMT_CONSTR_UNDEFINED;
  const int n = std::min(data->num_csts, static_cast<int>(CONSTR_MNGMT_MAX_SLOTS));
  for (int i = 0; i < n; ++i) {
    const int t = data->cst_data[i].cst_type;
    if (t == CONSTR_MNGMT_CONSTR_DISTANCE || t == CONSTR_MNGMT_CONSTR_ANGLE || t == CONSTR_MNGMT_CONSTR_FRENET) kept = t;
  }
  // Indexed below by the kind minus CONSTR_MNGMT_CONSTR_DISTANCE, so the order must be that of the
  // kind numbers 5, 6 and 7: an angle, 6, picks entry 1.
  const int dims[] = {Vorn::CONSTR_DIST_PARMS::ThisClassId, Vorn::CONSTR_ANG_PARMS::ThisClassId,
                      Vorn::CONSTR_FRENET_PARMS::ThisClassId};
  // Compares the class itself, so an object of a class derived from these three is not matched and
  // its expression is not deleted here.
  auto exact_dimension = [&](OM_object_t* o) {
    for (int id : dims)
      if (OM_ask_object_class(o) == id) return true;
    return false;
  };
  for (int k = 0; k < count; ++k) {
    OM_object_t* object = old_objects[k];
    if (object == nullptr) continue;
    const int type = constraint_kind(object);
    if (exact_dimension(object) && type != kept) {
      const tag_t exp = OM_ask_tag(object, Vorn::CONSTR_DIM_PARMS::expAttId);
      if (exp == NULL_TAG) continue;
      // Slots and old object let go of the expression before it is deleted. A slot still holding
      // the tag would lead write_slot to a deleted expression instead of making a new one.
      for (int i = 0; i < n; ++i)
        if (data->cst_data[i].exp_tag == exp) data->cst_data[i].exp_tag = NULL_TAG;
      OM_set_tag(object, Vorn::CONSTR_DIM_PARMS::expAttId, NULL_TAG);
      EXP_delete_exp_tag(exp);
    } else if (type == CONSTR_MNGMT_CONSTR_COINCIDENT || type == CONSTR_MNGMT_CONSTR_PARALLEL ||
               type == CONSTR_MNGMT_CONSTR_PERPENDICULAR) {
      // Direction objects the new record no longer uses go at the next update.
      for (tag_t tag : tags_of(object, Vorn::CONSTR_PARMS::geomAttId)) {
        bool used = false;
        for (int i = 0; i < data->num_geom && i < CONSTR_MNGMT_MAX_SLOTS; ++i) used = used || data->cst_data[i].geom_tag == tag;
        // Only direction entities that are smart objects are logged for deletion. Points, edges,
        // datums and other geometry stay, as they are not the constraint's to remove.
        if (!used && RM_is_entity(tag) && RM_ask_entity_type(tag) == RM_type_direction && SO_is_so(tag))
          UPDATE_log_entity_to_delete(tag);
      }
    }
  }
  // Without a dimension slot in the new record there is no one to hand an expression to, and no
  // valid index into dims.
  if (kept == CONSTR_MNGMT_CONSTR_UNDEFINED) return;
  for (int k = 0; k < count; ++k) {
    OM_object_t* object = old_objects[k];
    if (object == nullptr || OM_ask_object_class(object) != dims[kept - CONSTR_MNGMT_CONSTR_DISTANCE]) continue;
    const tag_t exp = OM_ask_tag(object, Vorn::CONSTR_DIM_PARMS::expAttId);
    if (exp == NULL_TAG) continue;
    // Each slot of the kept kind gets the expression, replacing a tag the caller may have put
    // there. If several old objects match, the last one with an expression decides.
    for (int i = 0; i < n; ++i)
      if (data->cst_data[i].cst_type == kept) data->cst_data[i].exp_tag = exp;
  }
}

void CONSTR_MNGMT_negate_exp(tag_t expression) {
  EXP_expression_t* e = expression_of(expression);
  // A null tag or one that is not an expression is passed over without an error.
  if (e == nullptr) return;
  char text[CONSTR_MNGMT_STR_LEN];
  if (EXP_is_number_type(e)) {
    const double value = EXP_ask_value_of_exp(e);
    // Negating zero changes nothing.
    if (std::fabs(value) <= 1e-10) return;
    // A plain number is replaced by its negated value with six decimals: 12.5 becomes
    // "-12.500000". Negating it again gives a plain number rather than nested signs.
    std::snprintf(text, sizeof text, "%f", -value);
  } else {
    // The brackets make the sign apply to the whole formula: "a+b" becomes "-(a+b)", where "-a+b"
    // would negate only the first term. Each further call wraps the text once more.
    std::snprintf(text, sizeof text, "-(%s)", EXP_ask_exp_str_of_exp(e));
  }
  EXP_edit_exp(CONTEXT_ask_work_part(), e, text);
  EXP_ask_value_of_exp(e);
}

bool CONSTR_MNGMT_isOffsetAllowed(int method_type) {
  // The list names the methods that refuse an offset. Any number not on it is allowed, including a
  // newly added method and the -1 of a plain smart plane.
  static const int kNoOffset[] = {0, 1, 19, 29, 30, 31, 33, 34, 35, 36, 38, 39};
  for (int m : kNoOffset)
    if (m == method_type) return false;
  return true;
}

void CONSTR_MNGMT_get_offset_and_flip(Vorn::OM::Object* parms, CONSTR_MNGMT_offset_data_t* out) {
  // Cleared before the holder is checked, so parms that cannot carry an offset report a complete
  // empty result: not allowed, no expression, value 0, not reversed.
  clear_offset(out);
  const OffsetHolder holder = offset_holder_of(parms);
  if (!holder.valid()) return;
  out->offset_allowed = CONSTR_MNGMT_isOffsetAllowed(holder.method_type());
  out->offset_exp = holder.offset();
  // Text and value are filled only from a real expression; otherwise they stay empty and 0,
  // whatever the tag says.
  if (EXP_expression_t* e = expression_of(out->offset_exp)) {
    copy_text(out->offset_str, EXP_ask_exp_str_of_exp(e));
    out->offset_value = EXP_ask_value_of_exp_tag(out->offset_exp);
  }
  out->offset_reversed = holder.flip();
}

// Text and tag together choose the action. With text: no current offset takes the given
// expression, or creates one from the text if none is given; a current offset is replaced by a
// different given one, or edited if none is given; the same one given again changes nothing.
// Without text: no given expression removes the offset, and a given one leaves it alone. The
// changed flag is raised only on the create and edit paths.
void CONSTR_MNGMT_set_offset_and_flip(Vorn::OM::Object* parms, const char* text, tag_t offset_exp, const bool* flip,
                                      int* error, bool* changed) {
  if (error) *error = 0;
  if (changed) *changed = false;
  const OffsetHolder holder = offset_holder_of(parms);
  if (!holder.valid()) return;
  const tag_t current = holder.offset();
  const tag_t part = CONTEXT_ask_work_part();
  // A method that refuses offsets drops an existing one and ends here, so text, expression and
  // flip from the caller are all ignored.
  if (!CONSTR_MNGMT_isOffsetAllowed(holder.method_type())) {
    if (current != NULL_TAG) {
      // The holder lets go of the expression first, so it no longer refers to it when the deletion
      // is carried out.
      holder.set_offset(NULL_TAG);
      UPDATE_log_entity_to_delete(current);
    }
    return;
  }
  // A failure goes to the caller's error when it takes one; otherwise it is
  // logged and raised.
  auto failed = [&](int code, const char* logged, const char* what) {
    // With an error pointer the caller has to check the code itself, since the function then
    // carries on to the flip setting.
    if (error) {
      *error = code;
      return;
    }
    ERROR_lprintf(logged, code, ERROR_decode(code));
    ERROR_raise(__FILE__, __LINE__, code, "%s", what);
  };
  if (text != nullptr && text[0] != '\0') {
    if (current == NULL_TAG && offset_exp != NULL_TAG) {
      // The given expression is adopted as it stands; the text only shows that an offset is wanted
      // and is not compared with it.
      holder.set_offset(offset_exp);
    } else if (current == NULL_TAG) {
      EXP_expression_t* exp = nullptr;
      const int code = EXP_create_sys_exp_with_units(part, text, UNIT_ask_default_unit_obj_for_measure(0), &exp);
      if (exp != nullptr) {
        holder.set_offset(OM_ask_object_tag(exp));
        if (changed) *changed = true;
      } else {
        failed(code != 0 ? code : EXP_ERR_bad_exp, "Failed to create the offset expression due to the error %d (%s).\n",
               holder.plane != nullptr ? "Failed to create the plane offset expression."
                                       : "Failed to create the datum plane offset expression.");
      }
    } else if (offset_exp != NULL_TAG && offset_exp != current) {
      holder.set_offset(offset_exp);
      UPDATE_log_entity_to_delete(current);
    } else if (offset_exp == NULL_TAG) {
      EXP_expression_t* e = expression_of(current);
      const char* now = e != nullptr ? EXP_ask_exp_str_of_exp(e) : nullptr;
      // Equal text is not written again, which spares the expression an edit and leaves the
      // changed flag false.
      if (e != nullptr && (now == nullptr || std::strcmp(now, text) != 0)) {
        const int code = EXP_edit_exp(part, e, text);
        if (code != 0)
          failed(code, "Failed to edit the offset expression due to error %d (%s).\n",
                 holder.plane != nullptr ? "Failed to edit the plane offset expression."
                                         : "Failed to edit the datum plane offset expression.");
        if (changed) *changed = true;
      }
    }
  } else if (offset_exp == NULL_TAG) {
    holder.set_offset(NULL_TAG);
    if (current != NULL_TAG) UPDATE_log_entity_to_delete(current);
  }
  // A null flip keeps the present direction, which lets a caller change the offset alone.
  if (flip != nullptr) holder.set_flip(*flip);
}

void DATUM_CONSTR_get_constraint_data(Vorn::DATUM_PARMS* parms, CONSTR_MNGMT_data_t* data, bool use_stored_value) {
  const int count = std::max(0, OM_vask_array_length(parms, Vorn::DATUM_PARMS::constraintsAttId));
  std::vector<Vorn::CONSTR_PARMS*> objects;
  for (int i = 0; i < count; ++i) {
    OM_object_t* object = OM_ask_pointer_elem(parms, Vorn::DATUM_PARMS::constraintsAttId, i);
    // Array entries that are not constraints are left out, so the index into objects may differ
    // from the index in the datum.
    if (is_a(object, Vorn::CONSTR_PARMS::ThisClassId)) objects.push_back(static_cast<Vorn::CONSTR_PARMS*>(object));
  }
  // Must come first, because it resets the record and would wipe everything filled in below.
  CONSTR_get_constraint_data(static_cast<int>(objects.size()), objects.data(), data, use_stored_value);
  Vorn::FEATURE_RECORD* record = datum_record::owning_record(parms);
  const bool plane_feature = record != nullptr && DATUM_is_frec_a_dplane(record);
  if (plane_feature) {
    const tag_t plane = FREC_ask_body_eid_p(record);
    if (DPLANE_is_dplane(plane)) {
      DPLANE_ask_point(plane, data->old_origin);
      DPLANE_ask_direction(plane, data->old_normal);
      DPLANE_ask_matrix(plane, data->old_matrix);
      // The root values start out equal to the old ones. If the body is not a datum plane, both
      // keep the zeros and identity matrices of the initial record.
      std::memcpy(data->root_point, data->old_origin, sizeof data->root_point);
      std::memcpy(data->direction, data->old_normal, sizeof data->direction);
      std::memcpy(data->root_matrix, data->old_matrix, sizeof data->root_matrix);
    }
  }
  // DATUM_CONSTR_set_constraint_data tests for this mode before it swaps an on-curve path for its
  // edge reference.
  data->mode = 2;
  // Direction type 2 is the flipped sense; the setter writes 2 or 1 back from the same flag.
  data->flip = OM_ask_short(parms, Vorn::DATUM_PARMS::dir_typeAttId) == 2;
  data->algo_version = OM_ask_byte(parms, Vorn::DATUM_PARMS::algo_versionAttId);
  data->wb_version = record != nullptr ? FREC_ask_algorithm_version(record) : 0;
  for (int i = 0; i < data->num_geom; ++i) {
    CONSTR_MNGMT_cst_data_t& slot = data->cst_data[i];
    // A kind is filled in only where none was recognised. The same direction means a normal for a
    // plane, hence perpendicular, but a course to follow for an axis, hence parallel.
    if (slot.cst_type != CONSTR_MNGMT_CONSTR_UNDEFINED) continue;
    if (slot.geom_type == CONSTR_MNGMT_GEOM_POINT)
      slot.cst_type = CONSTR_MNGMT_CONSTR_COINCIDENT;
    else if (slot.geom_type == CONSTR_MNGMT_GEOM_DIRECTION)
      slot.cst_type = plane_feature ? CONSTR_MNGMT_CONSTR_PERPENDICULAR : CONSTR_MNGMT_CONSTR_PARALLEL;
  }
  data->method_type = OM_ask_int(parms, Vorn::DATUM_PARMS::typeAttId);
  CONSTR_MNGMT_get_offset_and_flip(parms, &data->offset_data);
  // Settles the flag from the method type for both datum kinds. An axis has no offset holder, so
  // the call above leaves it false whatever the method.
  data->offset_data.offset_allowed = CONSTR_MNGMT_isOffsetAllowed(data->method_type);
}

void DATUM_CONSTR_set_constraint_data(Vorn::DATUM_PARMS* parms, CONSTR_MNGMT_data_t* data) {
  // Both tests want the exact class; parms of any other class, derived ones included, are left
  // unchanged without an error.
  const bool axis = is_exactly(parms, Vorn::DAXIS_CONSTR_PARMS::ThisClassId);
  if (!axis && !is_exactly(parms, Vorn::DPLANE_CONSTR_PARMS::ThisClassId)) return;
  const int n = std::min(data->num_geom, static_cast<int>(CONSTR_MNGMT_MAX_SLOTS));
  if (axis) {
    for (int i = 0; i < n; ++i) {
      CONSTR_MNGMT_cst_data_t& slot = data->cst_data[i];
      if (slot.cst_type == CONSTR_MNGMT_CONSTR_FRENET && data->mode == 2) {
        int count = 0;
        Vorn::PoolArray<OM_object_t*> refs;
        if (OM_object_t* geometry = TAG_ask_pointer_of_tag(slot.geom_tag))
          OM_ask_referencing_top_objects(geometry, Vorn::EDGE_REFERENCE::ThisClassId, &count, refs.out());
        if (count > 0) {
          // These calls need the tag of the path entity itself, so they come before the slot is
          // switched to the reference. They are skipped when no edge reference refers to the
          // geometry.
          RM_set_sleep_state(slot.geom_tag, true);
          ds0316(slot.geom_tag);
          slot.geom_tag = OM_ask_object_tag(refs[0]);
        }
      }
      // Applies to each slot of an axis, so its constraints hold references where these can be
      // found. A slot switched just above already has one and passes through unchanged.
      slot.geom_tag = reference_of_entity(slot.geom_tag);
    }
  }
  Vorn::CONSTR_PARMS* objects[CONSTR_MNGMT_MAX_SLOTS] = {};
  int count = 0;
  CONSTR_set_constraint_data(data, &count, objects);
  // The first pass sets only geometry of the work part. Geometry of other parts follows in the
  // second pass, once the datum holds the new objects and the old ones are gone.
  CONSTR_set_geom_tags(data, count, objects, true);
  OM_set_short(parms, Vorn::DATUM_PARMS::dir_typeAttId, data->flip ? 2 : 1);
  // The constraints replaced go with their geometry; the array alone would
  // only let go of them.
  std::vector<OM_object_t*> replaced;
  // Collected before the array is overwritten; afterwards there would be no way to reach the old
  // objects from the datum.
  for (int i = 0, n = OM_vask_array_length(parms, Vorn::DATUM_PARMS::constraintsAttId); i < n; ++i)
    replaced.push_back(OM_ask_pointer_elem(parms, Vorn::DATUM_PARMS::constraintsAttId, i));
  if (count > 0) {
    OM_replace_pointer_elems(parms, Vorn::DATUM_PARMS::constraintsAttId, 0, count,
                             reinterpret_cast<OM_object_t* const*>(objects));
  } else {
    OM_vset_array_length(parms, Vorn::DATUM_PARMS::constraintsAttId, 0, 0);
  }
  // Deleted only once the datum points at the new objects, so its array does not refer to a
  // deleted one.
  for (OM_object_t* old : replaced)
    if (old != nullptr) OM_delete_object(old);
  // The offset call at the end reads the method type back from the datum to decide whether an
  // offset is allowed. Set later, it would be judged by the previous method.
  OM_set_int(parms, Vorn::DATUM_PARMS::typeAttId, data->method_type);
  CONSTR_set_geom_tags(data, count, objects, false);
  // Only a plane carries an offset. No error pointer is passed, so a failure to create or edit the
  // expression is logged and raised.
  if (!axis)
    CONSTR_MNGMT_set_offset_and_flip(parms, data->offset_data.offset_str, data->offset_data.offset_exp,
                                     &data->offset_data.offset_reversed, nullptr, nullptr);
}

bool DATUM_CONSTR_check_geom(tag_t geometry) {
  // Geometry is usable when it is alive, or when it is promoted and not asleep; a sleeping
  // promoted entity that is not alive fails.
  return RM_ask_alive_state(geometry) || (RM_ask_promoted_state(geometry) && RM_ask_sleep_state(geometry) == 0);
}

void DATUM_CONSTR_set_resized_data(tag_t axis, CONSTR_MNGMT_data_t* data) {
  if (axis == NULL_TAG) return;
  // One distance beyond the tolerance is enough to write both: with 0 at the start and 5 at the
  // end, the start is set to 0 too. If both are within it, the axis keeps the distances it has and
  // only its display points are renewed.
  if (std::fabs(data->resized_distance_at_start) > kLengthTol ||
      std::fabs(data->resized_distance_at_end) > kLengthTol) {
    DAXIS_set_resized_distance_at_start(axis, data->resized_distance_at_start);
    DAXIS_set_resized_distance_at_end(axis, data->resized_distance_at_end);
  }
  DAXIS_update_display_points(axis);
}

}  // extern "C"
