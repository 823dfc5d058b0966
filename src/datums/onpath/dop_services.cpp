// Services of datums on a path: the copy of the definition a computation or
// a dialog works on, the path coordinate-system evaluator built from it, the
// checks of the path and the orienting faces, and the computation itself.

#include "datums/common/datum_class_test.h"
#include "foundry/error_kit.h"
#include "datums/datum_on_path.h"
#include "datums/datum_sizing.h"
#include "docshape/quilt.h"
#include "docshape/section.h"
#include "document/exp.h"
#include "document/rm.h"
#include "document/sketch.h"
#include "document/update.h"
#include "featurebase/feature_versions.h"
#include "foundry/errors.h"
#include "foundry/holders.h"
#include "numerics/layouts.h"
#include "numerics/mtx3.h"
#include "numerics/vec.h"
#include "numerics/vec3.h"
#include "shapes/daxis.h"
#include "shapes/dplane.h"
#include "visual/display.h"
#include "datums/onpath/onpath_internal.h"
#include "vorn/DOP_from_vector.h"
#include "vorn/DOP_loc_by_point.h"
#include "vorn/DOP_location.h"
#include "vorn/DOP_normal_to_path.h"
#include "vorn/DOP_normal_to_vector.h"
#include "vorn/DOP_parallel_to_vector.h"
#include "vorn/DOP_parms.h"
#include "vorn/DOP_services.h"
#include "vorn/DOP_thru_axis.h"
#include "vorn/PDATUM_csys_evaluator.h"
#include "vxplus/algorithm_version.h"

namespace Vorn {

namespace {

using datum_class::as_kind;
using Math::Point3;
using Math::Vector3;

bool g_update_path_section = true;

void Raise(int code, const char* text) { ERROR_raise(__FILE__, __LINE__, code, "%s", text); }

void Configure(PDATUM_csys_evaluator* e, int kind, Point3* point, Vector3* vector) {
  switch (kind) {
    case DOP_orient_normal_to_path:
      e->set_normal_to_path();
      break;
    case DOP_orient_normal_to_vector:
      e->set_normal_to_vector(vector);
      break;
    case DOP_orient_parallel_to_vector:
      e->set_normal_to_plane(vector);
      break;
    case DOP_orient_thru_axis:
      e->set_revolve(point, vector);
      break;
    default:
      break;
  }
}

int ValidatePathSection(SC_section* section) {
  if (!section) return DOP_ERR_no_section;
  double distance = 0.0, angle = 0.0;
  SC_section_ask_tolerances(section, &distance, nullptr, &angle);
  int n = 0;
  PoolArray<SC_loop*> loops;
  SC_section_ask_loops(section, &n, loops.out());
  int code = 0;
  if (n == 0) {
    code = DOP_ERR_empty_path;
  } else if (n > 1) {
    code = DOP_ERR_path_loops;
  } else {
    SC_loop* loop = loops[0];
    int count = 0;
    PoolArray<tag_t> at;
    code = loop->find_discontinuities(distance, angle, true, true, &count, at.out());
    bool smooth = count == 0 || (loop->IsClosed() && count == 1);
    if (smooth && AlgorithmVersionGet() > 6999) smooth = loop->CheckInternalG1Continuity(angle);
    if (code == 0 && !smooth) code = DOP_ERR_not_smooth;
  }
  if (AlgorithmVersionGet() >= 5000) {
    int gone = 0;
    PoolArray<tag_t> inputs;
    SC_section_ask_unresolved_inputs(section, &gone, inputs.out());
    if (gone > 0) code = DOP_ERR_section_entries;
  }
  return code;
}

// x on the old plane turned with the plane to the new normal; true when it changed.
bool TransferInitialXAxis(const Vector3& n_old, Vector3* x, const Vector3& n_new, Vector3* out) {
  const double no[3] = {n_old.x, n_old.y, n_old.z}, nn[3] = {n_new.x, n_new.y, n_new.z};
  double v[3] = {x->x, x->y, x->z}, a[3], p[3];
  Math::cross(v, no, a);
  Math::cross(no, a, p);
  VEC3_unitize(p, 1e-10, nullptr, p);
  *x = Vector3{p[0], p[1], p[2]};
  double r[3];
  Math::cross(nn, no, r);
  if (Math::dot(r, r) <= 1e-20) {
    const bool same = Math::dot(no, nn) > 0.0;
    *out = same ? *x : Vector3{-p[0], -p[1], -p[2]};
    return !same;
  }
  const double theta = VEC3_angle_between(no, nn, r);
  double m[9], q[3];
  MTX3_rot_about_axis(theta, r, m);
  Math::Orientation::of(m).apply(p, q);
  VEC3_unitize(q, 1e-10, nullptr, q);
  *out = Vector3{q[0], q[1], q[2]};
  return true;
}

void UpdateInitialXAxis(DOP_parms* p, PDATUM_csys_evaluator* e) {
  OM::Object* o = p->orientation;
  if (!o) return;
  if (!as_kind<DOP_normal_to_path>(o) && !as_kind<DOP_normal_to_vector>(o)) {
    Vector3 zero;
    e->set_initial_x_axis(&zero, 0.0);
    return;
  }
  Vector3 x;
  double t = 0.0;
  p->ask_initial_x_axis(&x, &t);
  if (Math::dot(x, x) <= 1e-20) return;
  const int version = AlgorithmVersionGet();
  Vector3 n_old;
  if (version < 5000) {
    double d[3] = {0, 0, 0};
    DPLANE_ask_direction(p->plane, d);
    n_old = Vector3{d[0], d[1], d[2]};
  } else {
    p->GetInitialPlaneNormal(&n_old);
  }
  Point3 origin;
  Vector3 n_new, fx, fy;
  e->evaluate(t, &origin, &n_new, &fx, &fy);
  Vector3 moved;
  const bool changed = TransferInitialXAxis(n_old, &x, n_new, &moved);
  e->set_initial_x_axis(&moved, t);
  if (!changed) return;
  p->set_initial_x_axis(&moved, t);
  if (version >= 5000) p->SetInitialPlaneNormal(&n_new);
}

// The sketch feature that owns the record's output; none when it is not a sketch.
FEATURE_RECORD* OwningSketch(FEATURE_RECORD* record) {
  FEATURE_RECORD* owner = record ? record->ask_owning_feature() : nullptr;
  return owner && owner != record && SKET_is_a_sketch_frec(owner) ? owner : nullptr;
}

void Redisplay(tag_t axis) {
  if (axis && !RM_ask_sleep_state(axis)) ds1196a(axis);
}

void HideAxis(tag_t axis) {
  if (!axis) return;
  RM_set_sleep_state(axis, true);
  gt316(axis);
}

void ResizeAndDisplay(FEATURE_RECORD* record, tag_t plane, tag_t axes[6], int method, bool create_all) {
  DOP_resize_datums(record, plane, axes, 1.0, true);
  if (plane) ds1197a(plane);
  if (create_all) {
    for (int i = 0; i < 6; ++i) Redisplay(axes[i]);
  } else if (method == 0) {
    for (int i = 0; i < 4; ++i) Redisplay(axes[i]);
    for (int i = 4; i < 6; ++i) HideAxis(axes[i]);
  } else {
    for (int i = 0; i < 4; ++i) HideAxis(axes[i]);
    for (int i = 4; i < 6; ++i) Redisplay(axes[i]);
  }
}

}  // namespace

bool DOP_services::UpdatePathSectionOption() { return g_update_path_section; }
void DOP_services::SetUpdatePathSectionOption(bool on) { g_update_path_section = on; }

int DOP_services::apply(int, int, int, OM::Set*) { return 0; }

void DOP_services::set_path(SC_section* section) {
  if (path && path != section) {
    OM::Object* old = path;
    OM_set_pointer(this, pathAttId, nullptr);
    UPDATE_log_object_to_delete(old);
    if (csys_evaluator) OM_delete_referenced_object(this, csys_evaluatorAttId);
  }
  OM_set_pointer(this, pathAttId, section);
}

SC_section* DOP_services::ask_path() const { return as_kind<SC_section>(path); }
DOP_orientation* DOP_services::ask_orientation() { return as_kind<DOP_orientation>(orientation); }
DOP_location* DOP_services::ask_location() { return as_kind<DOP_location>(location); }

void DOP_services::set_orientation(DOP_orientation* o) {
  if (orientation == o) return;
  if (orientation) OM_delete_referenced_object(this, orientationAttId);
  OM_set_pointer(this, orientationAttId, o);
}

void DOP_services::set_evaluator(PDATUM_csys_evaluator* e) {
  if (csys_evaluator == e) return;
  if (csys_evaluator) OM_delete_referenced_object(this, csys_evaluatorAttId);
  OM_set_pointer(this, csys_evaluatorAttId, e);
}

void DOP_services::set_location(DOP_location* l) {
  if (location == l) return;
  if (location) {
    auto* old = static_cast<DOP_location*>(location);
    if (old->m_arc_length && old->m_arc_length != (l ? l->m_arc_length : nullptr))
      UPDATE_log_object_to_delete(old->m_arc_length);
    if (old->m_arc_percent && old->m_arc_percent != (l ? l->m_arc_percent : nullptr))
      UPDATE_log_object_to_delete(old->m_arc_percent);
    OM_delete_referenced_object(this, locationAttId);
  }
  OM_set_pointer(this, locationAttId, l);
}

int DOP_services::ask_orientation_type() {
  OM::Object* o = orientation;
  if (as_kind<DOP_normal_to_vector>(o)) return DOP_orient_normal_to_vector;
  if (as_kind<DOP_parallel_to_vector>(o)) return DOP_orient_parallel_to_vector;
  if (as_kind<DOP_thru_axis>(o)) return DOP_orient_thru_axis;
  return DOP_orient_normal_to_path;
}

void DOP_services::set_limits(double front, double back) {
  if (PDATUM_csys_evaluator* e = ask_evaluator()) e->set_limits(front, back);
}

void DOP_services::reset_limits() {
  if (PDATUM_csys_evaluator* e = ask_evaluator()) e->reset_limits();
}

DOP_orientation* DOP_services::create_orientation(int kind, tag_t direction) {
  DOP_orientation* made = nullptr;
  switch (kind) {
    case DOP_orient_normal_to_path:
      made = DOP_normal_to_pathFactory::orientation();
      break;
    case DOP_orient_normal_to_vector:
      made = DOP_normal_to_vectorFactory::from_vector(direction);
      break;
    case DOP_orient_parallel_to_vector:
      made = DOP_parallel_to_vectorFactory::from_vector(direction);
      break;
    case DOP_orient_thru_axis:
      made = DOP_thru_axisFactory::thru_axis(direction);
      break;
    default:
      // An unknown kind keeps the orientation there is.
      return nullptr;
  }
  set_orientation(made);
  return made;
}

PDATUM_csys_evaluator* DOP_services::ask_evaluator() {
  if (csys_evaluator) return static_cast<PDATUM_csys_evaluator*>(csys_evaluator);
  DOP_parms* p = onpath::dop_parms(AskFeatureRecord());
  if (!p || !p->path || !p->orientation) return nullptr;
  onpath::Held<PDATUM_csys_evaluator> e;
  // A failure of the path evaluation (3680xxx) is reported and leaves no
  // evaluator; any other raised error goes on.
  constexpr Error::CatchPolicy kPathFailuresEnd{
      .passes = [](int code) { return code < 3680000 || code > 3680999; }};
  if (Error::firewall(__FILE__, __LINE__, [&] {
        e.reset(DOP_create_csys_evaluator(p->ask_path(), p->ask_orientation()));
        if (m_orientingMethod == 2) e->set_use_slow_spin(true);
        UpdateInitialXAxis(p, e.get());
        if (m_orientingMethod == 1) e->SetOrientingFaces(GetOrientingFaces());
      }, kPathFailuresEnd) != 0)
    return nullptr;
  PDATUM_csys_evaluator* made = e.release();
  OM_set_pointer(this, csys_evaluatorAttId, made);
  return made;
}

PDATUM_csys_evaluator* DOP_services::create_evaluator(int kind, SC_section* section, Point3* point, Vector3* vector) {
  if (csys_evaluator) OM_delete_referenced_object(this, csys_evaluatorAttId);
  onpath::Held<PDATUM_csys_evaluator> e;
  VORN_WITH_SITE({
    e.reset(PDATUM_csys_evaluatorFactory::normal_to_path(section));
    Configure(e.get(), kind, point, vector);
    if (m_orientingMethod == 2) e->set_use_slow_spin(true);
    if (DOP_parms* p = onpath::dop_parms(AskFeatureRecord())) UpdateInitialXAxis(p, e.get());
    if (m_orientingMethod == 1) e->SetOrientingFaces(GetOrientingFaces());
  });
  PDATUM_csys_evaluator* made = e.release();
  set_evaluator(made);
  return made;
}

void DOP_services::update_evaluator(int kind, Point3* point, Vector3* vector) {
  PDATUM_csys_evaluator* e = ask_evaluator();
  const Point3 p = point ? *point : Point3{-0.13, -0.13, -0.13};
  const Vector3 v = vector ? *vector : Vector3{-0.13, -0.13, -0.13};
  ERROR_lprintf("\nUpdating evaluator to:\n\ttype:%d\n\tin_pt:%lf,%lf,%lf\n\tin_vec:%lf,%lf,%lf\n\n", kind, p.x, p.y,
                p.z, v.x, v.y, v.z);
  if (!e) return;
  Vector3 zero;
  e->set_initial_x_axis(&zero, 0.0);
  Configure(e, kind, point, vector);
  if (DOP_parms* parms = onpath::dop_parms(AskFeatureRecord())) UpdateInitialXAxis(parms, e);
}

void DOP_services::SetOrientingMethod(int method) {
  if (method == m_orientingMethod) return;
  OM_set_int(this, m_orientingMethodAttId, method);
  PDATUM_csys_evaluator* e = ask_evaluator();
  if (!e) return;
  switch (method) {
    case 2:
      e->set_use_slow_spin(true);
      return;
    case 1:
      e->SetOrientingFaces(GetOrientingFaces());
      e->set_use_slow_spin(false);
      break;
    case 0:
      e->set_use_slow_spin(false);
      e->SetOrientingFaces(nullptr);
      break;
    default:
      return;
  }
  e->PreUndoClean();
}

int DOP_services::GetOrientingMethod() const { return m_orientingMethod; }
SC_collector* DOP_services::GetOrientingFaces() const { return as_kind<SC_collector>(m_orientingFaces); }
void DOP_services::SetCreateAll(bool on) { OM_set_logical(this, m_createAllAttId, on); }
bool DOP_services::GetCreateAll() const { return m_createAll; }

int DOP_services::ValidateOrientingFaces(SC_collector* collector) const {
  if (!collector) return DOP_ERR_no_orienting_faces;
  if (SC_collector_is_empty(collector)) return DOP_ERR_empty_orienting_faces;
  VXPlus::Quilt* quilt = nullptr;
  const int code = Vorn::Error::firewall(__FILE__, __LINE__, [&] {
    quilt = CreateQuiltFromScCollector(collector);
    return 0;
  });
  if (code != 0) return code;
  if (!quilt) return 0;
  const bool ok = quilt->Check(0.1, false);
  OM_delete_object(quilt);
  return ok ? 0 : DOP_ERR_bad_orienting_faces;
}

bool DOP_services::HasDatumConstraints(int method) const {
  FEATURE_RECORD* record = AskFeatureRecord();
  DOP_parms* p = onpath::dop_parms(record);
  if (!p) return false;
  tag_t axes[6];
  p->ask_tangent_normal_axes(axes, axes + 2, axes + 4);
  FEATURE_RECORD* owner = OwningSketch(record);
  const tag_t sketch = owner ? FREC_ask_body_eid_p(owner) : NULL_TAG;
  const int first = method == 0 ? 4 : 0, last = method == 0 ? 6 : 4;
  for (int i = first; i < last; ++i) {
    if (!axes[i]) continue;
    Vorn::PoolArray<tag_t> list;
    const int n = SKET_ask_all_sos_of_eid(sketch, axes[i], list.out());
    if (n > 0) return true;
  }
  return false;
}

int DOP_services::create_body(int mode, int* out) {
  if (out) *out = 0;
  FEATURE_RECORD* record = AskFeatureRecord();
  DOP_parms* p = onpath::dop_parms(record);
  if (!p) return DOP_ERR_no_record;
  return Vorn::Error::firewall(__FILE__, __LINE__, [&]() -> int {
    DOP_location* location_of_parms = p->ask_location();
    OM::Object* orientation_of_parms = p->orientation;
    const int version = AlgorithmVersionGet();
    const bool local = CM_is_local_update_set();
    if (mode == 2 && !local) {
      if (UpdatePathSectionOption() && UPDATE_is_update_in_progress())
        if (const int code = SC_section_evaluate(p->ask_path())) Raise(code, "Error while evaluating section");
      if (const int code = ValidatePathSection(p->ask_path())) Raise(code, "Error while validating section");
      if (m_orientingMethod == 1) {
        SC_collector* faces = GetOrientingFaces();
        if (!faces)
          Raise(DOP_ERR_no_orienting_faces,
                "DOP_services::m_orientingFaces = NULL for this->m_orientingMethod == "
                "JA_SKETCH_ALONG_PATH_BUILDER_sketch_orientation_type_relative_to_face");
        int n = 0;
        if (UPDATE_is_update_in_progress()) {
          PoolArray<int> found;
          if (const int code = SC_collector_ask_faces(faces, &n, found.out()))
            Raise(code, " Collector failed to evaluate");
        } else {
          PoolArray<tag_t> inputs;
          SC_collector_ask_inputs(faces, &n, inputs.out());
        }
        if (n == 0)
          Raise(DOP_ERR_empty_orienting_faces,
                "DOP_services::m_orientingFaces is empty for this->m_orientingMethod == "
                "JA_SKETCH_ALONG_PATH_BUILDER_sketch_orientation_type_relative_to_face");
        if (const int code = ValidateOrientingFaces(faces)) Raise(code, "Error while validating section");
      }
      if (auto* from = as_kind<DOP_from_vector>(orientation_of_parms)) {
        if (version > 5999 && !from->ask_vector_tag())
          Raise(DOP_ERR_no_direction, "Error while validating DOP_from_vector");
        from->update_direction();
      }
    }
    PDATUM_csys_evaluator* e = ask_evaluator();
    // Without an evaluator nothing can be placed: that is no success.
    if (!e) Raise(DOP_ERR_not_made, "Failed to create CSYS evaluator.");
    if (auto* through = as_kind<DOP_loc_by_point>(location_of_parms); through && version > 5999 && !through->point_3d)
      Raise(DOP_ERR_no_through_point, "Error while validating DOP_loc_by_point");
    const int result = location_of_parms ? location_of_parms->update_expressions(e) : 0;
    if (result != 0) Raise(result, "Error while updating expressions");
    const int kind = ask_orientation_type();
    if (e && version >= 5000 && (kind == DOP_orient_parallel_to_vector || kind == DOP_orient_thru_axis)) {
      Vector3 v{1, 0, 0};
      Point3 at;
      if (auto* from = as_kind<DOP_from_vector>(orientation_of_parms)) from->ask_orientation_vector(&v);
      if (auto* thru = as_kind<DOP_thru_axis>(orientation_of_parms)) thru->ask_point(&at);
      Configure(e, kind, &at, &v);
    }
    EXP_expression* percent = location_of_parms ? location_of_parms->ask_arc_percentage_expression() : nullptr;
    const double t = (percent ? EXP_ask_value_of_exp(percent) : 0.0) * 0.01;
    tag_t plane = NULL_TAG, point = NULL_TAG, axes[6] = {0, 0, 0, 0, 0, 0};
    if (mode == 1) {
      DOP_create_datums(e, t, &plane, &point, axes, m_orientingMethod, m_createAll);
      p->set_plane(plane);
      p->set_tangent_normal_axes(axes, axes + 2, axes + 4);
      p->set_point_on_path(point);
      FREC_set_body_eid(record, plane);
    } else {
      plane = p->ask_plane();
      FREC_set_body_eid(record, plane);
      point = p->ask_point_on_path();
      p->ask_tangent_normal_axes(axes, axes + 2, axes + 4);
      if (UPDATE_is_update_in_progress() && !local && !m_createAll && HasDatumConstraints(m_orientingMethod))
        if (FEATURE_RECORD* sketch = OwningSketch(record))
          UPDATE_log_update_warning(sketch, DOP_WARN_sketch_constraints);
      DOP_move_datums(plane, point, axes, e, t, m_orientingMethod, m_createAll);
      p->set_tangent_normal_axes(axes, axes + 2, axes + 4);
    }
    Vector3 x;
    double parameter = 0.0;
    p->ask_initial_x_axis(&x, &parameter);
    if (Math::dot(x, x) <= 1e-20) {
      tag_t from_axis = NULL_TAG;
      if (m_orientingMethod == 0)
        from_axis = axes[0] ? axes[0] : axes[2];
      else
        from_axis = axes[4];
      double d[3] = {0, 0, 0};
      if (from_axis) DAXIS_ask_direction(from_axis, d);
      x = Vector3{d[0], d[1], d[2]};
    }
    p->set_initial_x_axis(&x, t);
    if (version >= 5000 && plane) {
      double n[3] = {0, 0, 1};
      DPLANE_ask_direction(plane, n);
      Vector3 normal{n[0], n[1], n[2]};
      p->SetInitialPlaneNormal(&normal);
    }
    ResizeAndDisplay(record, plane, axes, m_orientingMethod, m_createAll);
    return result;
  });
}

}  // namespace Vorn
