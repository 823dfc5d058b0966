// Parameters of the circular blend curve feature: their questions, the
// exchange with a services object, the recomputation and the copy.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "curves/blend/blend_steps.h"
#include "browsetree/partnav.h"
#include "docshape/section.h"
#include "document/es.h"
#include "document/exp.h"
#include "document/part.h"
#include "document/rm.h"
#include "document/so.h"
#include "document/update.h"
#include "featurebase/cmcp.h"
#include "featurebase/cmxform.h"
#include "featurebase/feature_record.h"
#include "featurebase/fmi.h"
#include "foundry/errors.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "laws/modl_refit.h"
#include "numerics/layouts.h"
#include "numerics/mtx3.h"
#include "numerics/vec.h"
#include "numerics/vec3.h"
#include "document/point_coordinates.h"
#include "reckon/entity.h"
#include "shapes/dirr.h"
#include "vorn/MODL_refit_data.h"
#include "vorn/ModlCurve/CircularBlendCurveParms.h"
#include "vorn/ModlCurve/CircularBlendCurveServices.h"
#include "vorn/ModlCurve/CircularBlendCurveUIServices.h"

using Vorn::ModlCurve::CircularBlendCurveParms;
using Vorn::ModlCurve::CircularBlendCurveServices;
using Vorn::ModlCurve::CircularBlendCurveUIServices;

namespace {

[[noreturn]] void RaiseParms(int code, const char* text) {
  ERROR_raise("ModlCurve_CircularBlendCurveParms", __LINE__, code, "%s", text);
}

EXP_expression_t* Exp(Vorn::OM::Object* o) { return static_cast<EXP_expression_t*>(o); }

void LogObjectAway(Vorn::OM::Object* o) {
  if (o) UPDATE_log_object_to_delete(o);
}

void LogTagAway(tag_t t) {
  if (t && RM_is_object(t)) UPDATE_log_entity_to_delete(t);
}

// Parents of a section: the section and what it is made of (a curve stands
// for itself).
void SectionParents(Vorn::OM::Object* section, Vorn::OM::Set* set) {
  if (!section) return;
  OM_insert_into_tag_set(set, section->GetTag());
  if (blend::IsSection(section)) SC_section_ask_parents(static_cast<Vorn::SC_section*>(section), set);
}

void AppendName(Vorn::EXP_expression** exps, char** names, int i, Vorn::OM::Object* e, const char* name) {
  exps[i] = static_cast<Vorn::EXP_expression*>(e);
  names[i] = static_cast<char*>(SM_alloc(1024));
  std::snprintf(names[i], 1024, "%s", name);
}

void EditOrCreateFactor(CircularBlendCurveParms* p, Vorn::OM::AttributeId id, Vorn::OM::Object* current, double value,
                        int which) {
  const tag_t part = CONTEXT_ask_work_part();
  const char* text = EXP_format_value(value);
  if (current) {
    // Edited in its own part.
    if (int code = EXP_edit_exp(0, Exp(current), text))
      ERROR_raise(
          "ModlCurve_CircularBlendCurveParms", __LINE__, code,
          which == 1
              ? "Can not edit expression for tangent influence factor 1. Error from PopulateParmsFromUIServices "
              : "Can not edit expression for tangent influence factor 2. Error from PopulateParmsFromUIServices ");
    return;
  }
  EXP_expression_t* e = nullptr;
  if (int code = EXP_create_sys_exp_with_units(part, text, UNIT_ask_default_unit_obj_for_measure(-1), &e))
    ERROR_raise(
        "ModlCurve_CircularBlendCurveParms", __LINE__, code,
        which == 1
            ? "Can not create expression for tangent influence factor 1. Error from PopulateParmsFromUIServices "
            : "Can not create expression for tangent influence factor 2. Error from PopulateParmsFromUIServices ");
  OM_set_pointer(p, id, e);
}

void ScaleExpressionValue(Vorn::OM::Object* e, double s) {
  if (!e) return;
  const double v = EXP_ask_value_of_exp(Exp(e)) * s;
  EXP_edit_exp_no_update(PART_ask_part_of_object(e->GetTag()), Exp(e), EXP_format_value(v));
}

CircularBlendCurveParms* BlendParmsOf(Vorn::FEATURE_RECORD* record) {
  Vorn::FEATURE_PARMS* p = record ? FREC_ask_parms(record) : nullptr;
  return p && OM_is_subclass(p->GetClassId(), CircularBlendCurveParms::ThisClassId)
             ? static_cast<CircularBlendCurveParms*>(p)
             : nullptr;
}

Vorn::FEATURE_RECORD* RecordOf(CircularBlendCurveParms* p) {
  OM_object_t* owner = OM_ask_owner(p);
  return owner && OM_is_subclass(owner->GetClassId(), Vorn::FEATURE_RECORD::ThisClassId)
             ? static_cast<Vorn::FEATURE_RECORD*>(owner)
             : nullptr;
}

}  // namespace

namespace Vorn {
namespace ModlCurve {

char* CircularBlendCurveParms::ask_journal_class_name() { return SM_string_copy("Features.CircularBlendCurve"); }
void CircularBlendCurveParms::ask_icon(const char** icon) {
  if (icon) *icon = "circular_blend_curve";
}
char* CircularBlendCurveParms::ask_name_prefix() { return SM_string_copy_persistent("Circular Blend Curve"); }

bool CircularBlendCurveParms::ask_distance_tolerance_if_exists(double* tolerance) {
  if (!tolerance) return false;
  *tolerance = m_distanceTolerance;
  return true;
}

bool CircularBlendCurveParms::update_distance_tolerance(double tolerance) {
  OM_set_real(this, m_distanceToleranceAttId, tolerance);
  return true;
}

bool CircularBlendCurveParms::UpdateParmsVersion() {
  SetAlgorithmVersion(blend::kCurrentVersion);
  return true;
}

void CircularBlendCurveParms::SetAlgorithmVersion(int version) {
  if (version < 0) OM::ThrowIndexOutOfRange(version, 0, 0x7fffffff);
  OM_set_int(this, m_algorithmVersionAttId, version);
}

int CircularBlendCurveParms::GetAlgorithmVersion() const { return m_algorithmVersion; }

int CircularBlendCurveParms::AskName(char** name) {
  if (name) *name = SM_string_copy("CIRCULAR_BLEND_CURVE");
  return 0;
}

void CircularBlendCurveParms::AskExpressions(EXP_expression*** exps, char*** names, int* count) {
  const int n = m_radiusOption == 2 ? 3 : 4;
  *exps = static_cast<EXP_expression**>(SM_alloc(n * sizeof(EXP_expression*)));
  *names = static_cast<char**>(SM_alloc(n * sizeof(char*)));
  int i = 0;
  if (m_radiusOption == 2) {
    AppendName(*exps, *names, i++, m_radius, "Radius");
  } else {
    AppendName(*exps, *names, i++, m_pointLocationArclength, "Arclength");
    AppendName(*exps, *names, i++, m_pointLocationPercentArclength, "Percentage");
  }
  AppendName(*exps, *names, i++, m_tangentInfluenceFactor1, "Shape control first curve");
  AppendName(*exps, *names, i++, m_tangentInfluenceFactor2, "Shape control second curve");
  *count = n;
}

void CircularBlendCurveParms::AskParents(int, OM::Set* set) {
  SectionParents(m_section1, set);
  SectionParents(m_section2, set);
  if (m_directionOption == 2) {
    if (!m_vector)
      RaiseParms(
          674316,
          "Vector is NULL for directionOption == JA_CIRCULAR_BLEND_CURVE_BUILDER_cylinder_direction_option_vector ");
    OM_insert_into_tag_set(set, m_vector);
  }
  if (m_radiusOption != 2 && m_pointOption == 2) {
    if (!m_point) RaiseParms(674317, "Point is NULL for pointOption == JA_TYPE_curve_parameter_type_through_point ");
    OM_insert_into_tag_set(set, m_point);
  }
}

void CircularBlendCurveParms::AskUIParents(CMCP_parent_select_c** parents, int* count) {
  FEATURE_RECORD* record = RecordOf(this);
  const tag_t part = record ? PART_ask_part_of_object(record->GetTag()) : 0;
  OM::Object* sections[2] = {m_section1, m_section2};
  const char* labels[2] = {"Curve 1", "Curve 2"};
  CMCP_parent_select_c own[2];
  int nOwn = 0;
  for (int i = 0; i < 2; ++i) {
    if (!sections[i]) continue;
    CMCP_parent_select_c& e = own[nOwn++];
    CMCP_init_cmcp_parent_select(&e);
    CMCP_ask_triple_of_tag(sections[i]->GetTag(), &e);
    e.tag = sections[i]->GetTag();
    std::snprintf(e.label, sizeof e.label, "%s", labels[i]);
    e.selection[0] = 197, e.selection[1] = 5, e.selection[2] = 128;
    e.collectorClass = SC_ask_sc_class(e.tag);
    e.partFlag = PART_ask_part_of_object(e.tag) != part ? 3 : 1;
  }
  OM_set_pointer(this, m_section1AttId, nullptr);
  OM_set_pointer(this, m_section2AttId, nullptr);
  CMCP_parent_select_c* base = nullptr;
  int nBase = 0;
  const int code = record ? FMI_invoke_ui_parents_as_class(record, FEATURE_PARMSClassId, &base, &nBase) : 0;
  OM_set_pointer(this, m_section1AttId, sections[0]);
  OM_set_pointer(this, m_section2AttId, sections[1]);
  if (code) {
    for (int i = 0; i < nOwn; ++i) CMCP_free_cmcp_parent_select(&own[i]);
    CMCP_free_cmcp_parent_select_array(base, nBase);
    ERROR_raise(
        "ModlCurve_CircularBlendCurveParms", __LINE__, code, "%s",
        "Error from CircularBlendCurveParms::AskUiParents when called from CircularBlendCurveParms::AskUiParents");
  }
  // The entries move into one array; the base class's block goes.
  const PoolArray<CMCP_parent_select_c> baseBlock(base);
  const int total = nOwn + nBase;
  auto* all = total ? static_cast<CMCP_parent_select_c*>(SM_alloc(total * sizeof(CMCP_parent_select_c))) : nullptr;
  for (int i = 0; i < nOwn; ++i) std::memcpy(&all[i], &own[i], sizeof(CMCP_parent_select_c));
  for (int i = 0; i < nBase; ++i) std::memcpy(&all[nOwn + i], &base[i], sizeof(CMCP_parent_select_c));
  *parents = all;
  *count += total;
}

void CircularBlendCurveParms::AskRMChildren(OM::Set** children) {
  if (!*children) *children = OM_create_tag_set();
  if (m_outputCurve) OM_insert_into_tag_set(*children, m_outputCurve);
}

void CircularBlendCurveParms::DeleteLinks(bool, OM::Set* set) {
  FEATURE_RECORD* record = RecordOf(this);
  if (!record || OM_is_member_of_set(set, record->GetTag()) || !m_section1 || !m_section2) return;
  // A section drops its deleted inputs and goes into the set when none is left.
  for (OM::Object* section : {m_section1, m_section2})
    if (blend::IsSection(section)) SC_section_process_delete_links(static_cast<SC_section*>(section), true, set);
  if (OM_is_member_of_set(set, m_section1->GetTag()) || OM_is_member_of_set(set, m_section2->GetTag()) ||
      UPDATE_is_entity_logged_to_delete(m_section1->GetTag()) || UPDATE_is_entity_logged_to_delete(m_section2->GetTag()))
    OM_insert_into_set(set, record);
}

void CircularBlendCurveParms::DeleteParms(bool deleteOutput) {
  // The feature's own sections go with it; a curve standing for a section
  // is the user's and stays.
  for (OM::Object* section : {m_section1, m_section2})
    if (blend::IsSection(section)) LogObjectAway(section);
  if (m_vector) LogTagAway(m_vector);
  if (m_point && SO_is_so(m_point)) LogTagAway(m_point);
  if (deleteOutput) {
    if (m_outputCurve) {
      if (RM_ask_sleep_state(m_outputCurve)) CM_wake_entity(m_outputCurve);
      LogTagAway(m_outputCurve);
    }
  } else {
    OM_set_tag(this, m_outputCurveAttId, 0);
  }
}

void CircularBlendCurveParms::CleanParms() {
  if (m_directionOption != 2 && m_vector) {
    LogTagAway(m_vector);
    OM_set_tag(this, m_vectorAttId, 0);
  }
  if (m_radiusOption == 2) {
    if (m_point) {
      LogTagAway(m_point);
      OM_set_tag(this, m_pointAttId, 0);
    }
    OM_set_pointer(this, m_pointLocationArclengthAttId, nullptr);
    OM_set_pointer(this, m_pointLocationPercentArclengthAttId, nullptr);
  } else {
    if (m_radius) {
      LogObjectAway(m_radius);
      OM_set_pointer(this, m_radiusAttId, nullptr);
    }
    if (m_pointOption != 2 && m_point) {
      LogTagAway(m_point);
      OM_set_tag(this, m_pointAttId, 0);
    }
  }
  if (m_curveFitMethod != 2 && do_refit) {
    auto* refit = static_cast<MODL_refit_data*>(do_refit);
    OM_set_pointer(this, do_refitAttId, nullptr);
    MODL_refit_delete_parms(refit);
  }
}

void CircularBlendCurveParms::LockArclengthExpression(bool lock) {
  if (m_radiusOption == 2) return;
  if ((m_pointOption == 0 || m_pointOption == 2) && m_pointLocationPercentArclength)
    EXP_set_locked_persistent(Exp(m_pointLocationPercentArclength), lock);
  if ((m_pointOption == 1 || m_pointOption == 2) && m_pointLocationArclength)
    EXP_set_locked_persistent(Exp(m_pointLocationArclength), lock);
}

void CircularBlendCurveParms::TransformGeometry(bool, double matrix[16]) {
  double scale = 1.0;
  const int kind = CMXFORM_decompose_mtx4(matrix, 1e-10, &scale);
  const Math::Placement map = Math::Placement::of(matrix);
  // Positions take the whole map, directions its linear part. The arc's
  // entity matrix holds its axes as columns.
  const Math::Orientation rows = Math::Orientation::of(m_solvedArcMatrix).transposed();
  double centre[3];
  rows.apply_transpose(m_solvedArcCenterRadius, centre);
  map.apply_point(centre, centre);
  double origin[3];
  Vorn::Math::copy(m_planeOrigin, origin);
  map.apply_point(origin, origin);
  OM_set_real_elem(this, m_planeOriginAttId, 0, origin[0]);
  OM_set_real_elem(this, m_planeOriginAttId, 1, origin[1]);
  OM_set_real_elem(this, m_planeOriginAttId, 2, origin[2]);
  double values[4];
  if (kind == CMXFORM_identity || kind == CMXFORM_rigid || kind == CMXFORM_uniform_scale) {
    Math::Orientation axes;
    double* const images[3] = {axes.x(), axes.y(), axes.z()};
    for (int c = 0; c < 3; ++c) {
      double v[3];
      map.apply_vector(rows.row(c), v);
      VEC3_unitize(v, 1e-12, nullptr, images[c]);
    }
    double entity[9];
    axes.transposed().store(entity);
    for (int i = 0; i < 9; ++i) OM_set_real_elem(this, m_solvedArcMatrixAttId, i, entity[i]);
    for (int a = 0; a < 2; ++a) {
      double v[3];
      map.apply_vector(m_planeXYAxis + 3 * a, v);
      VEC3_unitize(v, 1e-12, nullptr, v);
      for (int k = 0; k < 3; ++k) OM_set_real_elem(this, m_planeXYAxisAttId, 3 * a + k, v[k]);
    }
    axes.apply(centre, values);
  } else {
    rows.apply(centre, values);
  }
  values[3] = m_solvedArcCenterRadius[3] * (kind == CMXFORM_uniform_scale ? scale : matrix[15]);
  for (int i = 0; i < 4; ++i) OM_set_real_elem(this, m_solvedArcCenterRadiusAttId, i, values[i]);
  if (kind == CMXFORM_uniform_scale) {
    if (m_radiusOption != 2 && m_pointOption == 0) ScaleExpressionValue(m_pointLocationArclength, scale);
    if (m_radiusOption == 2) ScaleExpressionValue(m_radius, scale);
  }
  if (m_vector && !SO_is_so(m_vector)) {
    double d[3];
    if (DIRR_ask_direction(m_vector, d) == 0) {
      map.apply_vector(d, d);
      DIRR_set_direction(m_vector, d);
    }
  }
  if (m_point && !SO_is_so(m_point)) {
    double p[3];
    if (ES_ask_coordinates_of_point(m_point, p) == 0) {
      map.apply_point(p, p);
      POINT_set_coordinates(m_point, p);
    }
  }
}

void CircularBlendCurveParms::PopulateParmsFromServices(OM::Object* object) {
  auto* s = static_cast<CircularBlendCurveServices*>(object);
  OM_set_pointer(this, m_section1AttId, s->m_section1);
  OM_set_pointer(this, m_section2AttId, s->m_section2);
  OM_set_int(this, m_directionOptionAttId, s->m_directionOption);
  if (m_vector && m_vector != s->m_vector) LogTagAway(m_vector);
  OM_set_tag(this, m_vectorAttId, s->m_vector);
  OM_set_int(this, m_radiusOptionAttId, s->m_radiusOption);
  if (s->m_radiusOption == 2) OM_set_pointer(this, m_radiusAttId, s->m_radius);
  OM_set_int(this, m_pointOptionAttId, s->m_pointOption);
  if (m_point && m_point != s->m_point) LogTagAway(m_point);
  OM_set_tag(this, m_pointAttId, s->m_point);
  OM_set_pointer(this, m_pointLocationArclengthAttId, s->m_pointLocationArclength);
  OM_set_pointer(this, m_pointLocationPercentArclengthAttId, s->m_pointLocationPercentArclength);
  EditOrCreateFactor(this, m_tangentInfluenceFactor1AttId, m_tangentInfluenceFactor1, s->m_tangentInfluenceCurve1, 1);
  EditOrCreateFactor(this, m_tangentInfluenceFactor2AttId, m_tangentInfluenceFactor2, s->m_tangentInfluenceCurve2, 2);
  OM_set_logical(this, m_signTangent1AttId, s->m_signTangent1 == 1);
  OM_set_logical(this, m_signTangent2AttId, s->m_signTangent2 == 1);
  OM_set_int(this, m_curveFitMethodAttId, s->m_curveFitMethod);
  if (s->m_curveFitMethod == 2) {
    FEATURE_CURVE_PARMS* self = this;
    bc_rebuild_set_parm(bc_rebuild_option_data_s{s->m_curveFitMaximumDegree, s->m_curveFitMaximumSegment}, &self);
  }
  SetDistanceTolerance(s->m_distanceTolerance);
  for (int i = 0; i < 6; ++i) OM_set_real_elem(this, m_planeXYAxisAttId, i, s->m_oldPlaneXYAxis[i]);
  for (int i = 0; i < 3; ++i) OM_set_real_elem(this, m_planeOriginAttId, i, s->m_oldPlaneOrigin[i]);
  for (int i = 0; i < 2; ++i) OM_set_real_elem(this, m_solvedArcAngleAttId, i, s->m_solvedArcAngle[i]);
  for (int i = 0; i < 4; ++i) OM_set_real_elem(this, m_solvedArcCenterRadiusAttId, i, s->m_solvedArcCenterRadius[i]);
  for (int i = 0; i < 9; ++i) OM_set_real_elem(this, m_solvedArcMatrixAttId, i, s->m_solvedArcMatrix[i]);
  OM_set_tag(this, m_outputCurveAttId, s->m_outputCurve);
  CleanParms();
  LockArclengthExpression(true);
}

void CircularBlendCurveParms::PopulateServicesFromParms(OM::Object* object) {
  auto* s = static_cast<CircularBlendCurveServices*>(object);
  s->SetSection1(m_section1);
  s->SetSection2(m_section2);
  OM_set_int(s, CircularBlendCurveServices::m_directionOptionAttId, m_directionOption);
  s->SetVector(m_vector);
  OM_set_int(s, CircularBlendCurveServices::m_radiusOptionAttId, m_radiusOption);
  s->SetRadius(m_radius);
  OM_set_int(s, CircularBlendCurveServices::m_pointOptionAttId, m_pointOption);
  s->SetPoint(m_point);
  LockArclengthExpression(false);
  s->SetPointLocationArclength(m_pointLocationArclength);
  s->SetPointLocationPercentArclength(m_pointLocationPercentArclength);
  s->m_tangentInfluenceCurve1 = blend::ValueOf(m_tangentInfluenceFactor1);
  s->m_tangentInfluenceCurve2 = blend::ValueOf(m_tangentInfluenceFactor2);
  s->m_signTangent1 = m_signTangent1 ? 1 : -1;
  s->m_signTangent2 = m_signTangent2 ? 1 : -1;
  OM_set_int(s, CircularBlendCurveServices::m_curveFitMethodAttId, m_curveFitMethod);
  if (m_curveFitMethod == 2) {
    bc_rebuild_option_data_s options{0, 0};
    if (bc_rebuild_ask_parm(&options, this) == 0) {
      s->m_curveFitMaximumDegree = options.degree;
      s->m_curveFitMaximumSegment = options.segments;
    }
  }
  std::copy_n(m_planeXYAxis, 6, s->m_oldPlaneXYAxis);
  Vorn::Math::copy(m_planeOrigin, s->m_oldPlaneOrigin);
  std::copy_n(m_solvedArcAngle, 2, s->m_solvedArcAngle);
  std::copy_n(m_solvedArcCenterRadius, 4, s->m_solvedArcCenterRadius);
  std::copy_n(m_solvedArcMatrix, 9, s->m_solvedArcMatrix);
  s->m_distanceTolerance = m_distanceTolerance;
  s->SetOutputCurve(m_outputCurve);
  int version = m_algorithmVersion;
  if (version == 0) version = RecordOf(this) ? 5000 : blend::kCurrentVersion;
  OM_set_int(s, CircularBlendCurveServices::m_algorithmVersionAttId, version);
}

void CircularBlendCurveParms::CreateCurve(int mode, int* result) {
  *result = 0;
  if (mode == 1) return;
  const Owned<CircularBlendCurveServices, OM_delete_object> services(
      CircularBlendCurveServicesFactory::CreateFromFrec(RecordOf(this)));
  CircularBlendCurveServices* s = services.get();
  try {
    s->create_body(mode, result);
    if (m_algorithmVersion > 7510) s->ClearSeedPointInformationFromSection();
    PopulateParmsFromServices(s);
    // The arc-length expression is locked again before the error goes on
    // with this site.
  } catch (Error::Exception& e) {
    e.addSite("ModlCurve_CircularBlendCurveParms", __LINE__, 0);
    LockArclengthExpression(true);
    throw;
  }
}

int CircularBlendCurveParms::CopyFeature(CMCP_closure* closure, FEATURE_RECORD* copy) {
  // The parameters are copied as the base class copies them.
  const int copied = FREC_ask_parms(copy)
                         ? CMCP_copy_subobject(FREC_ask_parms(copy), closure)
                         : FMI_invoke_copy_as_class(RecordOf(this), FEATURE_PARMSClassId, closure, copy);
  if (copied) return copied;
  CircularBlendCurveParms* c = BlendParmsOf(copy);
  if (!c) return 671254;
  if (!c->m_section1) RaiseParms(671254, "Section1 of copied parms is NULL ");
  if (!c->m_section2) RaiseParms(671254, "Section2 of copied parms is NULL ");
  if (c->m_directionOption == 2 && !c->m_vector)
    RaiseParms(671254,
               "Vector is NULL for direction option JA_CIRCULAR_BLEND_CURVE_BUILDER_cylinder_direction_option_vector in "
               "copied parms ");
  if (c->m_radiusOption != 2 && c->m_pointOption == 2 && !c->m_point)
    RaiseParms(671254, "Point is NULL for point option JA_TYPE_curve_parameter_type_through_point in copied parms ");
  double seed1[3], seed2[3];
  blend::SeedPointsForCopy(this, c->m_section1, c->m_section2, seed1, seed2);
  // The copy gets its own output curve.
  OM_set_tag(c, m_outputCurveAttId, 0);
  const Owned<CircularBlendCurveUIServices, OM_delete_object> services(
      CircularBlendCurveUIServicesFactory::Create(copy));
  CircularBlendCurveUIServices* ui = services.get();
  try {
    OM_set_int(ui, CircularBlendCurveServices::m_modeAttId, 1);
    ui->SetOutputCurve(0);
    ui->SetContactPoint1(seed1);
    ui->SetContactPoint2(seed2);
    ui->UpdateSection1();
    ui->UpdateSection2();
    ui->Preview(0);
    c->PopulateParmsFromServices(ui);
    // The location expressions the services made go to the deletion log
    // before the error goes on.
  } catch (Error::Exception&) {
    LogObjectAway(ui->m_pointLocationArclength);
    LogObjectAway(ui->m_pointLocationPercentArclength);
    throw;
  }
  return 0;
}

void CircularBlendCurveParms::SetDistanceTolerance(double tolerance) {
  OM_set_real(this, m_distanceToleranceAttId, tolerance);
}

void CircularBlendCurveParms::implement_get_navigator_substructure(OM::Object* node) {
  if (m_section1) {
    PARTNAV_folder_t f = PARTNAV_create_folder(node, 0, "First Curve", "insect");
    PARTNAV_add_object_to_folder(node, f, m_section1);
  }
  if (m_section2) {
    PARTNAV_folder_t f = PARTNAV_create_folder(node, 0, "Second Curve", "insect");
    PARTNAV_add_object_to_folder(node, f, m_section2);
  }
  PARTNAV_folder_t direction = PARTNAV_create_folder(node, 0, "Cylinder Direction", "insect");
  const char* option = m_directionOption == 0 ? "Best Fit" : m_directionOption == 1 ? "Variable" : "Vector";
  PARTNAV_folder_t d = PARTNAV_create_folder(node, direction, option, "insect");
  if (m_directionOption == 2 && m_vector)
    if (OM::Object* v = TAG_ask_pointer_of_tag(m_vector)) PARTNAV_add_object_to_folder(node, d, v);
  PARTNAV_folder_t radius = PARTNAV_create_folder(node, 0, "Cylinder Radius", "insect");
  if (m_radiusOption == 2) {
    PARTNAV_create_folder(node, radius, "Value", "insect");
    return;
  }
  PARTNAV_folder_t on = PARTNAV_create_folder(
      node, radius, m_radiusOption == 0 ? "Point on First Curve" : "Point on Second Curve", "insect");
  const char* how = m_pointOption == 0 ? "Arclength" : m_pointOption == 1 ? "Percentage" : "By Point";
  PARTNAV_folder_t h = PARTNAV_create_folder(node, on, how, "insect");
  if (m_pointOption == 2 && m_point)
    if (OM::Object* p = TAG_ask_pointer_of_tag(m_point)) PARTNAV_add_object_to_folder(node, h, p);
}

}  // namespace ModlCurve
}  // namespace Vorn

// Accessors; value setters write through the object manager, which logs
// the object for undo.
namespace Vorn {
namespace ModlCurve {

namespace {

EXP_expression* BlendParmsExpression(OM::Object* object) { return static_cast<EXP_expression*>(object); }

}  // namespace

using Parms = CircularBlendCurveParms;

OM::Object* Parms::GetSection1() const { return m_section1; }
OM::Object* Parms::GetSection2() const { return m_section2; }
int Parms::GetDirectionOption() const { return m_directionOption; }
int Parms::GetRadiusOption() const { return m_radiusOption; }
int Parms::GetPointOption() const { return m_pointOption; }
int Parms::GetCurveFitMethod() const { return m_curveFitMethod; }
tag_t Parms::GetVector() const { return m_vector; }
tag_t Parms::GetPoint() const { return m_point; }
tag_t Parms::GetOutputCurve() const { return m_outputCurve; }
EXP_expression* Parms::GetRadius() const { return BlendParmsExpression(m_radius); }
EXP_expression* Parms::GetPointLocationArclength() const { return BlendParmsExpression(m_pointLocationArclength); }
EXP_expression* Parms::GetPointLocationPercentArclength() const {
  return BlendParmsExpression(m_pointLocationPercentArclength);
}
EXP_expression* Parms::GetTangentInfluenceCurve1() const { return BlendParmsExpression(m_tangentInfluenceFactor1); }
EXP_expression* Parms::GetTangentInfluenceCurve2() const { return BlendParmsExpression(m_tangentInfluenceFactor2); }
bool Parms::GetSignTangent1() const { return m_signTangent1 != 0; }
bool Parms::GetSignTangent2() const { return m_signTangent2 != 0; }
double Parms::GetDistanceTolerance() const { return m_distanceTolerance; }
void Parms::GetPlaneXYAxis(double axes[6]) const { blend::CopyDoubles(m_planeXYAxis, 6, axes); }
void Parms::GetPlaneOrigin(double origin[3]) const { blend::CopyDoubles(m_planeOrigin, 3, origin); }
void Parms::GetSolvedArcAngle(double angles[2]) const { blend::CopyDoubles(m_solvedArcAngle, 2, angles); }
void Parms::GetSolvedArcCenterRadius(double values[4]) const { blend::CopyDoubles(m_solvedArcCenterRadius, 4, values); }
void Parms::GetSolvedArcMatrix(double matrix[9]) const { blend::CopyDoubles(m_solvedArcMatrix, 9, matrix); }

}  // namespace ModlCurve
}  // namespace Vorn
