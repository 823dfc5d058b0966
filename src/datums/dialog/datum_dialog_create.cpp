// Relative datums from the relative datum dialog: method dispatch over the
// kinds of the picked references, the creation functions by method, points
// picked on edges and the dialog's temporary arrows.

#include "datums/datum_dialog_create.h"

#include <cmath>
#include <cstring>
#include <initializer_list>
#include <utility>
#include <vector>

#include "datums/datum_create_by_method.h"
#include "datums/datum_errors.h"
#include "foundry/error_kit.h"
#include "datums/datum_plane_face_checks.h"
#include "datums/datum_plane_line_checks.h"
#include "datums/datum_ref_planes.h"
#include "datums/common/datum_owners.h"
#include "datums/common/datum_units.h"
#include "numerics/vec3.h"
#include "docutil/px.h"
#include "document/exp.h"
#include "document/part.h"
#include "featureapp/edge_points.h"
#include "featurebase/cmp.h"
#include "featurebase/feature_record.h"
#include "featurebase/references.h"
#include "foundry/errors.h"
#include "foundry/om.h"
#include "datums/common/kernel_report.h"
#include "ledger/ki.h"
#include "numerics/scale.h"
#include "numerics/vec.h"
#include "visual/display.h"
#include "vxengine/vx.h"
#include "vorn/AXIS_ANGLE_DPLANE_PARMS.h"
#include "vorn/AXIS_AXIS_DPLANE_PARMS.h"
#include "vorn/AXIS_CYL_DPLANE_PARMS.h"
#include "vorn/AXIS_NORMAL_DPLANE_PARMS.h"
#include "vorn/AXIS_POINT_DPLANE_PARMS.h"
#include "vorn/CENTER_PLANE_XFORM_PARMS.h"
#include "vorn/COORD_DAXIS_XFORM_PARMS.h"
#include "vorn/CYL_ANGLE_DPLANE_PARMS.h"
#include "vorn/CYL_CYL_DPLANE_PARMS.h"
#include "vorn/CYL_DATUM_PLANE_PARMS.h"
#include "vorn/DATUM_AXIS_PARMS.h"
#include "vorn/DATUM_PARMS.h"
#include "vorn/DATUM_PLANE_PARMS.h"
#include "vorn/EDGE_ANGLE_DPLANE_PARMS.h"
#include "vorn/EDGE_AXIS_DPLANE_PARMS.h"
#include "vorn/EDGE_CYL_DPLANE_PARMS.h"
#include "vorn/EDGE_NORMAL_DPLANE_PARMS.h"
#include "vorn/EDGE_PARALLEL_DPLANE_PARMS.h"
#include "vorn/EDGE_POINT_DPLANE_PARMS.h"
#include "vorn/EE_DPLANE_FTR_PARMS.h"
#include "vorn/FRENET_DAXIS_XFORM_PARMS.h"
#include "vorn/FRENET_DPLANE_PARMS.h"
#include "vorn/OFFSET_PLANE_XFORM_PARMS.h"
#include "vorn/PRL_PNT_DPLANE_FTR_PARMS.h"
#include "vorn/TAN_NOR_DPLANE_PARMS.h"
#include "vorn/TAN_PAR_DPLANE_PARMS.h"
#include "vorn/TAN_PNT_DPLANE_PARMS.h"
#include "vorn/TAN_TAN_DPLANE_PARMS.h"
#include "vorn/THREE_POINTS_XFORM_PARMS.h"
#include "vorn/THRU_CYL_XFORM_PARMS.h"
#include "vorn/THRU_EDGE_XFORM_PARMS.h"
#include "vorn/TWO_PLA_DAXIS_XFORM_PARMS.h"
#include "vorn/TWO_POINTS_XFORM_PARMS.h"
#include "vxengine/vx_owners.h"

namespace {

using Vorn::CM_reference;
using Vorn::OM::AttributeId;

constexpr int kUnknownMethod = DATUM_ERR_undefinable;
constexpr int kNoParmsClass = FEATBASE_ERR_no_record;
constexpr int kMaxKind = 8;

// Feature types of the dialog's datums.
constexpr int kPlaneType = 43;
constexpr int kAxisType = 49;

// Kernel surface classes of the tangent-tangent plane.

int* failure_slot(int* failure) {
  static thread_local int ignored = 0;
  return failure ? failure : &ignored;
}

tag_t tag_of(const CM_reference* reference) { return reference ? OM_ask_object_tag(reference) : 0; }

template <class Ref>
Ref* as(CM_reference* reference) {
  return reference && OM_valid_pointer(reference) && OM_is_subclass(OM_ask_object_class(reference), Ref::ThisClassId)
             ? static_cast<Ref*>(reference)
             : nullptr;
}

// The creators by method complete the records ui_create_feature makes for
// the dialog's feature types; the feature core learns them on first use.
template <class P, void (*Create)(int, P*, Vorn::FEATURE_RECORD**, int*, int*)>
void by_method(int option, Vorn::FEATURE_PARMS* parms, Vorn::FEATURE_RECORD** record, int* completion,
               int* failure) {
  Create(option, static_cast<P*>(parms), record, completion, failure);
}

void register_creators() {
  static const bool done = [] {
    using namespace Vorn;
    CM_set_ui_feature_creator(kPlaneType, create_dplane_feature);
    CM_set_ui_feature_creator(kAxisType, create_daxis_feature);
    CM_set_ui_feature_creator(47, by_method<EE_DPLANE_FTR_PARMS, create_edg_edg_dplane_feature>);
    CM_set_ui_feature_creator(48, by_method<PRL_PNT_DPLANE_FTR_PARMS, create_par_poi_dplane_feature>);
    CM_set_ui_feature_creator(50, by_method<CYL_DATUM_PLANE_PARMS, create_cyl_dplane_feature>);
    CM_set_ui_feature_creator(51, by_method<EDGE_ANGLE_DPLANE_PARMS, create_edg_ang_dplane_feature>);
    CM_set_ui_feature_creator(52, by_method<TAN_TAN_DPLANE_PARMS, create_tan_tan_dplane_feature>);
    CM_set_ui_feature_creator(53, by_method<TAN_PNT_DPLANE_PARMS, create_tan_poi_dplane_feature>);
    CM_set_ui_feature_creator(54, by_method<TAN_PAR_DPLANE_PARMS, create_tan_par_dplane_feature>);
    CM_set_ui_feature_creator(55, by_method<TAN_NOR_DPLANE_PARMS, create_tan_nor_dplane_feature>);
    CM_set_ui_feature_creator(56, by_method<AXIS_AXIS_DPLANE_PARMS, create_axi_axi_dplane_feature>);
    CM_set_ui_feature_creator(57, by_method<EDGE_AXIS_DPLANE_PARMS, create_edg_axi_dplane_feature>);
    CM_set_ui_feature_creator(58, by_method<AXIS_CYL_DPLANE_PARMS, create_axi_cyl_dplane_feature>);
    CM_set_ui_feature_creator(59, by_method<AXIS_POINT_DPLANE_PARMS, create_axi_poi_dplane_feature>);
    CM_set_ui_feature_creator(60, by_method<AXIS_NORMAL_DPLANE_PARMS, create_axi_nor_dplane_feature>);
    CM_set_ui_feature_creator(62, by_method<AXIS_ANGLE_DPLANE_PARMS, create_axi_ang_dplane_feature>);
    CM_set_ui_feature_creator(63, by_method<CYL_ANGLE_DPLANE_PARMS, create_cyl_ang_dplane_feature>);
    CM_set_ui_feature_creator(64, by_method<CYL_CYL_DPLANE_PARMS, create_cyl_cyl_dplane_feature>);
    CM_set_ui_feature_creator(68, by_method<EDGE_CYL_DPLANE_PARMS, create_edg_cyl_dplane_feature>);
    CM_set_ui_feature_creator(69, by_method<EDGE_POINT_DPLANE_PARMS, create_edg_poi_dplane_feature>);
    CM_set_ui_feature_creator(70, by_method<EDGE_NORMAL_DPLANE_PARMS, create_edg_nor_dplane_feature>);
    CM_set_ui_feature_creator(71, by_method<EDGE_PARALLEL_DPLANE_PARMS, create_edg_par_dplane_feature>);
    CM_set_ui_feature_creator(83, by_method<FRENET_DPLANE_PARMS, create_frenet_dplane_feature>);
    return true;
  }();
  (void)done;
}

// One creation: expressions first (nothing is created when one does not
// read), then the temporary parameter object, filled by the method and
// handed to the feature core, then deleted. Expressions the feature did not
// keep are deleted again when the creation failed.
class DialogCreation {
 public:
  DialogCreation(int* failure, std::initializer_list<const Vorn::UString*> texts) : failure_(failure_slot(failure)) {
    *failure_ = 0;
    const tag_t part = CONTEXT_ask_work_part();
    for (const Vorn::UString* text : texts) {
      EXP_expression_t* exp = nullptr;
      if (text != nullptr) {
        *failure_ = EXP_create_system_exp(part, text->c_str(), &exp);
        if (*failure_ != 0) {
          DropExpressions();
          return;
        }
      }
      exps_.push_back(exp);
    }
    ok_ = true;
  }
  DialogCreation(const DialogCreation&) = delete;
  DialogCreation& operator=(const DialogCreation&) = delete;
  ~DialogCreation() {
    if (*failure_ != 0) DropExpressions();
  }

  // The i-th expression of the texts, in the order given (null for a null text).
  OM_object_t* exp(std::size_t i) const { return i < exps_.size() ? exps_[i] : nullptr; }

  // Creates the parameters of the class, fills them and makes the feature.
  template <class Fill>
  void Make(int classId, int type, int subtype, Fill&& fill) {
    if (!ok_) return;
    register_creators();
    // Owned method parameters go with the object, also when an error passes on.
    const datum_owners::OwnedObject<OM_object_t> parms(CM_create_object(classId));
    if (!parms) {
      *failure_ = kNoParmsClass;
      return;
    }
    *failure_ = Vorn::Error::firewall(__FILE__, __LINE__, [&]() -> int {
      fill(parms.get());
      int count = 3, t = type, s = subtype, sign = 0;
      ui_create_feature(&count, &t, &s, &sign, static_cast<Vorn::FEATURE_PARMS*>(parms.get()), failure_);
      return *failure_;
    }, {.reports = Vorn::Error::reports_none});
  }

 private:
  void DropExpressions() {
    for (EXP_expression_t* exp : exps_)
      if (exp != nullptr && OM_valid_pointer(exp)) EXP_delete_exp(exp);
    exps_.clear();
  }

  int* failure_;
  bool ok_ = false;
  std::vector<EXP_expression_t*> exps_;
};

void set_dir(OM_object_t* parms, short dir_type) { OM_set_short(parms, Vorn::DATUM_PARMS::dir_typeAttId, dir_type); }
void set_algo(OM_object_t* parms, unsigned char version) {
  OM_set_byte(parms, Vorn::DATUM_PARMS::algo_versionAttId, version);
}
// The index-th of the given references or values; null and 0 without them.
void set_ref(OM_object_t* parms, AttributeId attribute, CM_reference** slots, int index = 0) {
  OM_set_pointer(parms, attribute, slots ? slots[index] : nullptr);
}
void set_int(OM_object_t* parms, AttributeId attribute, const int* values, int index = 0) {
  OM_set_int(parms, attribute, values ? values[index] : 0);
}

// A method parameter object of the class, owned by the datum's parameters.
OM_object_t* attach_method(OM_object_t* parms, AttributeId attribute, int classId) {
  OM_object_t* method = CM_create_object(classId);
  if (method == nullptr) ERROR_raise(__FILE__, __LINE__, kNoParmsClass, "method parameter class not registered");
  OM_set_pointer(parms, attribute, method);
  return method;
}

// The dispatchers' reading of kinds: negative values clamped in place; a
// kind beyond the table, or no table, gives no method.
bool read_method(int kinds[2], int (*table)[9], int* method) {
  if (kinds == nullptr) return false;
  for (int i = 0; i < 2; ++i)
    if (kinds[i] < 0) kinds[i] = 0;
  if (table == nullptr || kinds[0] > kMaxKind || kinds[1] > kMaxKind) return false;
  *method = table[kinds[0]][kinds[1]];
  return true;
}

// Positions of the two picked references by kind.
struct Positions {
  int point = 0, edge = 0, plane = 0, axis = 0, face = 0, curve = 0;
  explicit Positions(const int kinds[2]) {
    for (int i = 0; i < 2; ++i) {
      switch (kinds[i]) {
        case 1: point = i; break;
        case 2: edge = i; break;
        case 3: plane = i; break;
        case 4: axis = i; break;
        case 5:
        case 6:
        case 7: face = i; break;
        case 8: curve = i; break;
        default: break;
      }
    }
  }
};

}  // namespace

// Datum axes.

void ui_create_edg_daxis(short dir_type, int values[3], CM_reference** references, int* failure) {
  DialogCreation c(failure, {});
  c.Make(Vorn::DATUM_AXIS_PARMS::ThisClassId, kAxisType, 1, [&](OM_object_t* parms) {
    set_dir(parms, dir_type);
    OM_object_t* m = attach_method(parms, Vorn::DATUM_AXIS_PARMS::datum_axis_parmsAttId,
                                   Vorn::THRU_EDGE_XFORM_PARMS::ThisClassId);
    set_int(m, Vorn::THRU_EDGE_XFORM_PARMS::which_endAttId, values);
    set_ref(m, Vorn::THRU_EDGE_XFORM_PARMS::edge_refAttId, references);
  });
}

void ui_create_cyl_daxis(short dir_type, CM_reference** references, int* failure) {
  DialogCreation c(failure, {});
  c.Make(Vorn::DATUM_AXIS_PARMS::ThisClassId, kAxisType, 3, [&](OM_object_t* parms) {
    set_dir(parms, dir_type);
    OM_object_t* m = attach_method(parms, Vorn::DATUM_AXIS_PARMS::datum_axis_parmsAttId,
                                   Vorn::THRU_CYL_XFORM_PARMS::ThisClassId);
    set_ref(m, Vorn::THRU_CYL_XFORM_PARMS::face_refAttId, references);
  });
}

void ui_create_2po_daxis(short dir_type, int values[3], CM_reference** references, int* failure) {
  DialogCreation c(failure, {});
  c.Make(Vorn::DATUM_AXIS_PARMS::ThisClassId, kAxisType, 2, [&](OM_object_t* parms) {
    set_dir(parms, dir_type);
    OM_object_t* m = attach_method(parms, Vorn::DATUM_AXIS_PARMS::datum_axis_parmsAttId,
                                   Vorn::TWO_POINTS_XFORM_PARMS::ThisClassId);
    set_int(m, Vorn::TWO_POINTS_XFORM_PARMS::what_point1AttId, values);
    set_ref(m, Vorn::TWO_POINTS_XFORM_PARMS::edge_ref1AttId, references);
    set_int(m, Vorn::TWO_POINTS_XFORM_PARMS::what_point2AttId, values, 1);
    set_ref(m, Vorn::TWO_POINTS_XFORM_PARMS::edge_ref2AttId, references, 1);
  });
}

void ui_create_2pl_daxis(short dir_type, CM_reference** references, int* failure) {
  DialogCreation c(failure, {});
  c.Make(Vorn::DATUM_AXIS_PARMS::ThisClassId, kAxisType, 4, [&](OM_object_t* parms) {
    set_dir(parms, dir_type);
    OM_object_t* m = attach_method(parms, Vorn::DATUM_AXIS_PARMS::datum_axis_parmsAttId,
                                   Vorn::TWO_PLA_DAXIS_XFORM_PARMS::ThisClassId);
    set_ref(m, Vorn::TWO_PLA_DAXIS_XFORM_PARMS::face_ref1AttId, references);
    set_ref(m, Vorn::TWO_PLA_DAXIS_XFORM_PARMS::face_ref2AttId, references, 1);
  });
}

void ui_create_frenet_daxis(unsigned int curve, const Vorn::UString& parameter, short point_method,
                            short frenet_type, const Vorn::UString& angle, unsigned int perpendicular, int* failure) {
  DialogCreation c(failure, {&parameter, angle.empty() ? nullptr : &angle});
  c.Make(Vorn::DATUM_AXIS_PARMS::ThisClassId, kAxisType, 5, [&](OM_object_t* parms) {
    set_algo(parms, 1);
    OM_object_t* m = attach_method(parms, Vorn::DATUM_AXIS_PARMS::datum_axis_parmsAttId,
                                   Vorn::FRENET_DAXIS_XFORM_PARMS::ThisClassId);
    OM_set_tag(m, Vorn::FRENET_DAXIS_XFORM_PARMS::grefAttId, curve);
    OM_set_pointer(m, Vorn::FRENET_DAXIS_XFORM_PARMS::curve_parameterAttId, c.exp(0));
    OM_set_short(m, Vorn::FRENET_DAXIS_XFORM_PARMS::point_methodAttId, point_method);
    OM_set_short(m, Vorn::FRENET_DAXIS_XFORM_PARMS::frenet_typeAttId, frenet_type);
    if (c.exp(1) != nullptr) OM_set_pointer(m, Vorn::FRENET_DAXIS_XFORM_PARMS::angleAttId, c.exp(1));
    if (perpendicular != 0) OM_set_tag(m, Vorn::FRENET_DAXIS_XFORM_PARMS::line_faceAttId, perpendicular);
  });
}

void ui_create_coord_daxis(Vorn::FACE_REFERENCE* plane, int axis, int* failure) {
  DialogCreation c(failure, {});
  c.Make(Vorn::DATUM_AXIS_PARMS::ThisClassId, kAxisType, 6, [&](OM_object_t* parms) {
    set_algo(parms, 1);
    OM_object_t* m = attach_method(parms, Vorn::DATUM_AXIS_PARMS::datum_axis_parmsAttId,
                                   Vorn::COORD_DAXIS_XFORM_PARMS::ThisClassId);
    OM_set_pointer(m, Vorn::COORD_DAXIS_XFORM_PARMS::XY_dplaneAttId, plane);
    OM_set_int(m, Vorn::COORD_DAXIS_XFORM_PARMS::which_axisAttId, axis);
  });
}

// Datum planes.

void ui_create_edg_edg_dplane(short dir_type, CM_reference** references, int* failure) {
  using P = Vorn::EE_DPLANE_FTR_PARMS;
  DialogCreation c(failure, {});
  c.Make(P::ThisClassId, 47, 1, [&](OM_object_t* parms) {
    set_dir(parms, dir_type);
    set_ref(parms, P::edge1AttId, references);
    set_ref(parms, P::edge2AttId, references, 1);
  });
}

void ui_create_par_poi_dplane(short dir_type, int* what_point, CM_reference** point, CM_reference** plane,
                              int* failure) {
  using P = Vorn::PRL_PNT_DPLANE_FTR_PARMS;
  DialogCreation c(failure, {});
  c.Make(P::ThisClassId, 48, 1, [&](OM_object_t* parms) {
    set_dir(parms, dir_type);
    set_int(parms, P::what_pointAttId, what_point);
    set_ref(parms, P::edgeAttId, point);
    set_ref(parms, P::parallel_planeAttId, plane);
  });
}

void ui_create_axi_cyl_dplane(short dir_type, CM_reference** axis, CM_reference** face, int* failure) {
  using P = Vorn::AXIS_CYL_DPLANE_PARMS;
  DialogCreation c(failure, {});
  c.Make(P::ThisClassId, 58, 1, [&](OM_object_t* parms) {
    set_dir(parms, dir_type);
    set_algo(parms, 4);
    set_ref(parms, P::axisAttId, axis);
    set_ref(parms, P::cylAttId, face);
  });
}

void ui_create_cyl_dplane(short dir_type, CM_reference** face, unsigned int direction, int* failure) {
  using P = Vorn::CYL_DATUM_PLANE_PARMS;
  DialogCreation c(failure, {});
  c.Make(P::ThisClassId, 50, 1, [&](OM_object_t* parms) {
    set_dir(parms, dir_type);
    set_algo(parms, 1);
    set_ref(parms, P::face_refAttId, face);
    OM_set_tag(parms, P::direction_refAttId, direction);
  });
}

void ui_create_axi_axi_dplane(short dir_type, CM_reference** references, int* failure) {
  using P = Vorn::AXIS_AXIS_DPLANE_PARMS;
  DialogCreation c(failure, {});
  c.Make(P::ThisClassId, 56, 1, [&](OM_object_t* parms) {
    set_dir(parms, dir_type);
    set_algo(parms, 4);
    set_ref(parms, P::axis1AttId, references);
    set_ref(parms, P::axis2AttId, references, 1);
  });
}

void ui_create_edg_axi_dplane(short dir_type, CM_reference** edge, CM_reference** axis, int* failure) {
  using P = Vorn::EDGE_AXIS_DPLANE_PARMS;
  DialogCreation c(failure, {});
  c.Make(P::ThisClassId, 57, 1, [&](OM_object_t* parms) {
    set_dir(parms, dir_type);
    set_ref(parms, P::edgeAttId, edge);
    set_ref(parms, P::axisAttId, axis);
  });
}

void ui_create_edg_cyl_dplane(short dir_type, CM_reference** face, CM_reference** edge, int* failure) {
  using P = Vorn::EDGE_CYL_DPLANE_PARMS;
  DialogCreation c(failure, {});
  c.Make(P::ThisClassId, 68, 1, [&](OM_object_t* parms) {
    set_dir(parms, dir_type);
    set_algo(parms, 1);
    set_ref(parms, P::cyl_frefAttId, face);
    set_ref(parms, P::edge_refAttId, edge);
  });
}

void ui_create_cyl_cyl_dplane(short dir_type, CM_reference** references, int* failure) {
  using P = Vorn::CYL_CYL_DPLANE_PARMS;
  DialogCreation c(failure, {});
  c.Make(P::ThisClassId, 64, 1, [&](OM_object_t* parms) {
    set_dir(parms, dir_type);
    set_algo(parms, 4);
    set_ref(parms, P::cyl_fref1AttId, references);
    set_ref(parms, P::cyl_fref2AttId, references, 1);
  });
}

void ui_create_edg_par_dplane(short dir_type, CM_reference** edge, CM_reference** plane, int* failure) {
  using P = Vorn::EDGE_PARALLEL_DPLANE_PARMS;
  DialogCreation c(failure, {});
  c.Make(P::ThisClassId, 71, 1, [&](OM_object_t* parms) {
    set_dir(parms, dir_type);
    set_ref(parms, P::edge_refAttId, edge);
    set_ref(parms, P::face_refAttId, plane);
  });
}

void ui_create_cen_dplane(short dir_type, CM_reference** references, int* failure) {
  using M = Vorn::CENTER_PLANE_XFORM_PARMS;
  DialogCreation c(failure, {});
  c.Make(Vorn::DATUM_PLANE_PARMS::ThisClassId, kPlaneType, 3, [&](OM_object_t* parms) {
    set_dir(parms, dir_type);
    OM_object_t* m = attach_method(parms, Vorn::DATUM_PLANE_PARMS::datum_plane_parmsAttId, M::ThisClassId);
    set_ref(m, M::face_ref1AttId, references);
    set_ref(m, M::face_ref2AttId, references, 1);
  });
}

void ui_create_axi_poi_dplane(short dir_type, CM_reference** axis, CM_reference** point, int* what_point,
                              int* failure) {
  using P = Vorn::AXIS_POINT_DPLANE_PARMS;
  DialogCreation c(failure, {});
  c.Make(P::ThisClassId, 59, 1, [&](OM_object_t* parms) {
    set_dir(parms, dir_type);
    set_ref(parms, P::axisAttId, axis);
    set_int(parms, P::what_pointAttId, what_point);
    set_ref(parms, P::edgeAttId, point);
  });
}

void ui_create_edg_poi_dplane(short dir_type, CM_reference** edge, int* what_point, CM_reference** point,
                              int* failure) {
  using P = Vorn::EDGE_POINT_DPLANE_PARMS;
  DialogCreation c(failure, {});
  c.Make(P::ThisClassId, 69, 1, [&](OM_object_t* parms) {
    set_dir(parms, dir_type);
    set_ref(parms, P::edge_ref1AttId, edge);
    set_int(parms, P::what_pointAttId, what_point);
    set_ref(parms, P::edge_ref2AttId, point);
  });
}

void ui_create_tan_poi_dplane(short dir_type, CM_reference** face, int* what_point, CM_reference** point,
                              int* which_plane, int* failure) {
  using P = Vorn::TAN_PNT_DPLANE_PARMS;
  DialogCreation c(failure, {});
  c.Make(P::ThisClassId, 53, 1, [&](OM_object_t* parms) {
    set_dir(parms, dir_type);
    set_algo(parms, 1);
    set_ref(parms, P::face_refAttId, face);
    set_int(parms, P::what_pointAttId, what_point);
    set_ref(parms, P::edge_refAttId, point);
    set_int(parms, P::which_planeAttId, which_plane);
  });
}

void ui_create_tan_tan_dplane(short dir_type, int surface_classes[2], CM_reference** references, int* which_plane,
                              int* failure) {
  using P = Vorn::TAN_TAN_DPLANE_PARMS;
  DialogCreation c(failure, {});
  c.Make(P::ThisClassId, 52, 1, [&](OM_object_t* parms) {
    set_dir(parms, dir_type);
    set_algo(parms, 1);
    set_int(parms, P::face_type1AttId, surface_classes);
    set_ref(parms, P::face_ref1AttId, references);
    set_int(parms, P::face_type2AttId, surface_classes, 1);
    set_ref(parms, P::face_ref2AttId, references, 1);
    set_int(parms, P::which_planeAttId, which_plane);
  });
}

void ui_create_3po_dplane(short dir_type, int values[3], CM_reference** references, int* failure) {
  using M = Vorn::THREE_POINTS_XFORM_PARMS;
  DialogCreation c(failure, {});
  c.Make(Vorn::DATUM_PLANE_PARMS::ThisClassId, kPlaneType, 2, [&](OM_object_t* parms) {
    set_dir(parms, dir_type);
    OM_object_t* m = attach_method(parms, Vorn::DATUM_PLANE_PARMS::datum_plane_parmsAttId, M::ThisClassId);
    const AttributeId points[3] = {M::what_point1AttId, M::what_point2AttId, M::what_point3AttId};
    const AttributeId edges[3] = {M::edge_ref1AttId, M::edge_ref2AttId, M::edge_ref3AttId};
    for (int i = 0; i < 3; ++i) {
      set_int(m, points[i], values, i);
      set_ref(m, edges[i], references, i);
    }
  });
}

void ui_create_edg_ang_dplane(short dir_type, CM_reference** edge, CM_reference** plane, const Vorn::UString& angle,
                              int* failure) {
  using P = Vorn::EDGE_ANGLE_DPLANE_PARMS;
  DialogCreation c(failure, {&angle});
  c.Make(P::ThisClassId, 51, 1, [&](OM_object_t* parms) {
    set_dir(parms, dir_type);
    set_ref(parms, P::edge_refAttId, edge);
    set_ref(parms, P::face_refAttId, plane);
    OM_set_pointer(parms, P::angleAttId, c.exp(0));
  });
}

void ui_create_edg_nor_dplane(short dir_type, CM_reference** edge, CM_reference** plane, int* failure) {
  using P = Vorn::EDGE_NORMAL_DPLANE_PARMS;
  DialogCreation c(failure, {});
  c.Make(P::ThisClassId, 70, 1, [&](OM_object_t* parms) {
    set_dir(parms, dir_type);
    set_ref(parms, P::edge_refAttId, edge);
    set_ref(parms, P::face_refAttId, plane);
  });
}

void ui_create_axi_ang_dplane(short dir_type, CM_reference** axis, CM_reference** plane, const Vorn::UString& angle,
                              int* failure) {
  using P = Vorn::AXIS_ANGLE_DPLANE_PARMS;
  DialogCreation c(failure, {&angle});
  c.Make(P::ThisClassId, 62, 1, [&](OM_object_t* parms) {
    set_dir(parms, dir_type);
    set_ref(parms, P::edge_refAttId, axis);
    set_ref(parms, P::face_refAttId, plane);
    OM_set_pointer(parms, P::angleAttId, c.exp(0));
  });
}

void ui_create_axi_nor_dplane(short dir_type, CM_reference** axis, CM_reference** plane, int* failure) {
  using P = Vorn::AXIS_NORMAL_DPLANE_PARMS;
  DialogCreation c(failure, {});
  c.Make(P::ThisClassId, 60, 1, [&](OM_object_t* parms) {
    set_dir(parms, dir_type);
    set_ref(parms, P::axisAttId, axis);
    set_ref(parms, P::normal_planeAttId, plane);
  });
}

void ui_create_tan_par_dplane(short dir_type, CM_reference** face, CM_reference** plane, int* which_plane,
                              int* failure) {
  using P = Vorn::TAN_PAR_DPLANE_PARMS;
  DialogCreation c(failure, {});
  c.Make(P::ThisClassId, 54, 1, [&](OM_object_t* parms) {
    set_dir(parms, dir_type);
    set_algo(parms, 1);
    set_ref(parms, P::tan_frefAttId, face);
    set_ref(parms, P::para_frefAttId, plane);
    set_int(parms, P::which_planeAttId, which_plane);
  });
}

void ui_create_tan_nor_dplane(short dir_type, CM_reference** face, CM_reference** plane, int* which_plane,
                              int* failure) {
  using P = Vorn::TAN_NOR_DPLANE_PARMS;
  DialogCreation c(failure, {});
  c.Make(P::ThisClassId, 55, 1, [&](OM_object_t* parms) {
    set_dir(parms, dir_type);
    set_algo(parms, 2);
    set_ref(parms, P::tan_frefAttId, face);
    set_ref(parms, P::nor_frefAttId, plane);
    set_int(parms, P::which_planeAttId, which_plane);
  });
}

void ui_create_cyl_ang_dplane(short dir_type, CM_reference** face, CM_reference** plane, const Vorn::UString& angle,
                              int* failure) {
  using P = Vorn::CYL_ANGLE_DPLANE_PARMS;
  DialogCreation c(failure, {&angle});
  c.Make(P::ThisClassId, 63, 1, [&](OM_object_t* parms) {
    set_dir(parms, dir_type);
    set_algo(parms, 1);
    set_ref(parms, P::cyl_frefAttId, face);
    set_ref(parms, P::ang_frefAttId, plane);
    OM_set_pointer(parms, P::angleAttId, c.exp(0));
  });
}

void ui_create_frenet_dplane(unsigned int curve, const Vorn::UString& parameter, int point_method, int frenet_type,
                             int* failure) {
  using P = Vorn::FRENET_DPLANE_PARMS;
  DialogCreation c(failure, {&parameter});
  c.Make(P::ThisClassId, 83, 1, [&](OM_object_t* parms) {
    set_algo(parms, 1);
    OM_set_tag(parms, P::grefAttId, curve);
    OM_set_pointer(parms, P::curve_parameterAttId, c.exp(0));
    OM_set_short(parms, P::point_methodAttId, static_cast<short>(point_method));
    OM_set_short(parms, P::frenet_typeAttId, static_cast<short>(frenet_type));
  });
}

void ui_create_off_dplane(short dir_type, CM_reference** plane, const Vorn::UString& offset, int* failure) {
  using M = Vorn::OFFSET_PLANE_XFORM_PARMS;
  DialogCreation c(failure, {&offset});
  c.Make(Vorn::DATUM_PLANE_PARMS::ThisClassId, kPlaneType, 1, [&](OM_object_t* parms) {
    set_dir(parms, dir_type);
    OM_object_t* m = attach_method(parms, Vorn::DATUM_PLANE_PARMS::datum_plane_parmsAttId, M::ThisClassId);
    OM_set_pointer(m, M::offsetAttId, c.exp(0));
    set_ref(m, M::face_refAttId, plane);
  });
}

// Dispatchers.

void ui_create_relative_daxis(Vorn::FEATURE_RECORD*, CM_reference* references[3], int kinds[2], unsigned int tags[3],
                              int values[3], int frenet_type, const Vorn::UString& parameter, int (*table)[9],
                              int inquire_only, int* failure) {
  if (inquire_only) return;
  failure = failure_slot(failure);
  unsigned int no_tags[3] = {0, 0, 0};
  if (tags == nullptr) tags = no_tags;
  int method = 0;
  if (references == nullptr || values == nullptr || !read_method(kinds, table, &method)) {
    *failure = kUnknownMethod;
    return;
  }
  switch (method) {
    case 1: ui_create_edg_daxis(1, values, references, failure); break;
    case 2: ui_create_cyl_daxis(1, references, failure); break;
    case 3: ui_create_2po_daxis(1, values, references, failure); break;
    case 4: ui_create_2pl_daxis(1, references, failure); break;
    case 5: {
      const tag_t curve = references[0] != nullptr ? tag_of(references[1]) : tags[0];
      tag_t perpendicular = 0;
      if (frenet_type == 7) perpendicular = references[2] != nullptr ? tag_of(references[2]) : tags[2];
      ui_create_frenet_daxis(curve, parameter, static_cast<short>(values[1]), static_cast<short>(frenet_type),
                             Vorn::UString(), perpendicular, failure);
      break;
    }
    default: *failure = kUnknownMethod; break;
  }
}

void ui_create_relative_dplane(Vorn::FEATURE_RECORD* record, CM_reference* references[3], int kinds[2],
                               unsigned int tags[3], int values[3], int surface_classes[2], int option,
                               int (*table)[9], int inquire_only, const Vorn::UString& angle,
                               const Vorn::UString& offset, int frenet_type, const Vorn::UString& parameter,
                               double* starts, double* ends, int* method_found, int* failure) {
  failure = failure_slot(failure);
  int found_slot = 0;
  if (method_found == nullptr) method_found = &found_slot;
  unsigned int no_tags[3] = {0, 0, 0};
  int no_classes[2] = {0, 0};
  if (tags == nullptr) tags = no_tags;
  if (surface_classes == nullptr) surface_classes = no_classes;
  int method = 0;
  if (references == nullptr || values == nullptr || !read_method(kinds, table, &method)) {
    *method_found = 0;
    *failure = kUnknownMethod;
    return;
  }
  *method_found = 1;
  const Positions at(kinds);
  if (inquire_only) return;

  CM_reference** point = &references[at.point];
  CM_reference** edge = &references[at.edge];
  CM_reference** plane = &references[at.plane];
  CM_reference** axis = &references[at.axis];
  CM_reference** face = &references[at.face];
  int* point_value = &values[at.point];
  auto erase_arrows = [&] {
    if (starts != nullptr) erase_vectors(6, starts, ends, -1);
  };
  // Scratch outputs of the validity checks.
  double origin[3] = {0, 0, 0}, normal[3] = {0, 0, 0}, matrix[9] = {0, 0, 0, 0, 0, 0, 0, 0, 0};

  switch (method) {
    case 0: *method_found = 0; break;
    case 1: ui_create_edg_edg_dplane(1, references, failure); break;
    case 2: ui_create_par_poi_dplane(1, point_value, point, plane, failure); break;
    case 3: {
      Vorn::EDGE_REFERENCE* a = as<Vorn::EDGE_REFERENCE>(*axis);
      Vorn::FACE_REFERENCE* f = as<Vorn::FACE_REFERENCE>(*face);
      check_axi_cyl_dplane_validity(record, &a, &f, origin, normal, failure);
      if (*failure == 0) {
        ui_create_axi_cyl_dplane(1, axis, face, failure);
      } else {
        DATUM_chk_full_cyl_dplane_valid(f, tag_of(*axis), origin, normal, matrix, failure);
        if (*failure == 0) ui_create_cyl_dplane(1, face, tag_of(*axis), failure);
      }
      break;
    }
    case 4: ui_create_axi_axi_dplane(1, references, failure); break;
    case 5: ui_create_edg_axi_dplane(1, edge, axis, failure); break;
    case 6: {
      Vorn::EDGE_REFERENCE* e = as<Vorn::EDGE_REFERENCE>(*edge);
      Vorn::FACE_REFERENCE* f = as<Vorn::FACE_REFERENCE>(*face);
      check_edg_cyl_dplane_validity(&f, &e, origin, normal, failure);
      if (*failure == 0) {
        ui_create_edg_cyl_dplane(1, face, edge, failure);
      } else {
        DATUM_chk_full_cyl_dplane_valid(f, tag_of(*edge), origin, normal, matrix, failure);
        if (*failure == 0) ui_create_cyl_dplane(1, face, tag_of(*edge), failure);
      }
      break;
    }
    case 7: ui_create_cyl_cyl_dplane(1, references, failure); break;
    case 8: ui_create_edg_par_dplane(1, edge, plane, failure); break;
    case 9: ui_create_cen_dplane(1, references, failure); break;
    case 10: ui_create_axi_poi_dplane(1, axis, point, point_value, failure); break;
    case 11: ui_create_edg_poi_dplane(1, edge, point_value, point, failure); break;
    case 15:
      erase_arrows();
      ui_create_tan_poi_dplane(1, face, point_value, point, &option, failure);
      break;
    case 16:
      erase_arrows();
      if (option >= 5) {
        ui_create_cyl_cyl_dplane(1, references, failure);
      } else {
        // The tangent plane takes the cylinder first.
        if (surface_classes[0] == VX_CLASS_sphere && surface_classes[1] == VX_CLASS_cyl) {
          std::swap(references[0], references[1]);
          surface_classes[0] = VX_CLASS_cyl;
          surface_classes[1] = VX_CLASS_sphere;
        }
        ui_create_tan_tan_dplane(1, surface_classes, references, &option, failure);
      }
      break;
    case 100: ui_create_3po_dplane(1, values, references, failure); break;
    case 101: {
      Vorn::EDGE_REFERENCE* e = as<Vorn::EDGE_REFERENCE>(*edge);
      Vorn::FACE_REFERENCE* f = as<Vorn::FACE_REFERENCE>(*plane);
      check_eref_ang_dplane_validity(&e, &f, failure);
      if (*failure == 0) {
        ui_create_edg_ang_dplane(1, edge, plane, angle, failure);
      } else {
        check_edg_nor_dplane_validity(&e, &f, origin, normal, failure);
        if (*failure == 0) ui_create_edg_nor_dplane(1, edge, plane, failure);
      }
      break;
    }
    case 102: {
      Vorn::EDGE_REFERENCE* a = as<Vorn::EDGE_REFERENCE>(*axis);
      Vorn::FACE_REFERENCE* f = as<Vorn::FACE_REFERENCE>(*plane);
      check_eref_ang_dplane_validity(&a, &f, failure);
      if (*failure == 0) {
        ui_create_axi_ang_dplane(1, axis, plane, angle, failure);
      } else {
        check_axi_nor_dplane_validity(&a, &f, origin, normal, failure);
        if (*failure == 0) ui_create_axi_nor_dplane(1, axis, plane, failure);
      }
      break;
    }
    case 103: {
      erase_arrows();
      if (option == 1 || option == 2) {
        ui_create_tan_par_dplane(1, face, plane, &option, failure);
      } else if (option == 3 || option == 4) {
        int which = option - 2;
        ui_create_tan_nor_dplane(1, face, plane, &which, failure);
      } else if (option == 5 || option == 6) {
        ui_create_cyl_ang_dplane(1, face, plane, angle, failure);
      }
      break;
    }
    case 250: {
      const int point_method = values[1];
      tag_t curve = 0;
      if (*point != nullptr) {
        curve = tag_of(*point);
        if (CMP_create_snapshot(CMP_ask_cm_object(curve), nullptr, false) != 0) {
          *failure = DATUM_ERR_no_edge_reference;
          break;
        }
      } else {
        curve = tags[at.curve];
      }
      ui_create_frenet_dplane(curve, parameter, point_method, frenet_type, failure);
      // A plane that was not made leaves no snapshot for no feature behind.
      if (*failure != 0 && *point != nullptr) CMP_delete_snapshot(CMP_ask_cm_object(curve), nullptr);
      break;
    }
    case 300: ui_create_off_dplane(1, plane, offset, failure); break;
    case 301:
    case 401: ui_create_cyl_dplane(1, face, 0, failure); break;
    default: *failure = kUnknownMethod; break;
  }
}

void ui_create_relative_dplane(Vorn::FEATURE_RECORD* record, CM_reference* references[3], int kinds[2],
                               unsigned int tags[3], int values[3], int surface_classes[2], int option,
                               int (*table)[9], int inquire_only, char* angle, char* offset, int frenet_type,
                               char* parameter, double* starts, double* ends, int* method_found, int* failure) {
  const Vorn::UString angle_text(angle), offset_text(offset), parameter_text(parameter);
  ui_create_relative_dplane(record, references, kinds, tags, values, surface_classes, option, table, inquire_only,
                            angle_text, offset_text, frenet_type, parameter_text, starts, ends, method_found,
                            failure);
}

// Points on edges and temporary arrows.

namespace {

constexpr double kMidLow = 0.35, kMidHigh = 0.65;

bool has_end_points(int edge_type) {
  return edge_type == KI_EDGE_open_c || edge_type == KI_EDGE_closed_c || edge_type == KI_EDGE_laminar_c;
}

// Kernel queries whose failure only means "no".
using Vorn::Error::KernelCode;

}  // namespace

extern "C" {

void Get_point(unsigned int, int mid_point, int end_point, unsigned int kernel_edge, double pick[3], double point[3],
               int* selector, int* failure) {
  failure = failure_slot(failure);
  *failure = 0;
  const int edge = static_cast<int>(kernel_edge);
  int edge_type = 0, curve = 0, curve_class = 0, sense = 0;
  double start[3] = {0, 0, 0}, end[3] = {0, 0, 0}, params[2] = {0, 0};
  const bool eligible = KernelCode([&] { return KI_enedty(edge, &edge_type); }) == 0 && has_end_points(edge_type);
  const bool line =
      KernelCode([&] { return KI_ougeef(edge, 1, &curve, &curve_class, start, end, params, &sense); }) == 0 &&
      curve_class == VX_CLASS_line;

  // The ends in part units, and where the pick falls along the edge's
  // screen image as a fraction of its length (a zero-length image: the
  // pick's screen distance from the start).
  double ends_pts[6] = {0, 0, 0, 0, 0, 0};
  const int n_ends = edge_end_points(edge, ends_pts);
  double middle[3] = {0, 0, 0};
  double f = 0.0;
  if (n_ends == 2) {
    for (int i = 0; i < 3; ++i) middle[i] = 0.5 * (ends_pts[i] + ends_pts[3 + i]);
    double s0[2], s1[2];
    map02(ends_pts, s0);
    map02(ends_pts + 3, s1);
    const double d[2] = {s1[0] - s0[0], s1[1] - s0[1]};
    const double p[2] = {pick[0] - s0[0], pick[1] - s0[1]};
    const double l2 = d[0] * d[0] + d[1] * d[1];
    f = h805(l2) ? std::sqrt(p[0] * p[0] + p[1] * p[1]) : (p[0] * d[0] + p[1] * d[1]) / l2;
  } else {
    // No end vertices (a closed edge): its curve's ends stand for them.
    std::memcpy(ends_pts, start, sizeof start);
    std::memcpy(ends_pts + 3, end, sizeof end);
    datum_units::PartUnits().to_part(ends_pts, 6);
  }

  if (!line) {
    // A curve of the edge is made only to see that one can be.
    Vorn::ScratchEntity temporary;
    if (KernelCode([&] { return pxedcu(edge, temporary.out()); }) != 0) {
      *failure = DATUM_ERR_no_edge_point;
      return;
    }
  }

  auto nearer_end = [&] {
    if (f > 0.5) {
      Vorn::Math::copy(ends_pts + 3, point);
      *selector = DATUM_POINT_end;
    } else {
      Vorn::Math::copy(ends_pts, point);
      *selector = DATUM_POINT_start;
    }
  };
  if (mid_point == 0 && end_point == 1) {
    if (!eligible)
      *failure = DATUM_ERR_bad_curve_class;
    else
      nearer_end();
  } else if (mid_point == 1 && end_point == 0) {
    if (eligible && line) {
      Vorn::Math::copy(middle, point);
      *selector = DATUM_POINT_mid;
    } else {
      *failure = DATUM_ERR_bad_curve_class;
      Vorn::Math::copy(pick, point);
    }
  } else if (mid_point == 1 && end_point == 1) {
    if (!eligible) {
      *selector = DATUM_POINT_none;
      Vorn::Math::copy(pick, point);
    } else if (line && f >= kMidLow && f <= kMidHigh) {
      Vorn::Math::copy(middle, point);
      *selector = DATUM_POINT_mid;
    } else {
      nearer_end();
    }
  } else {
    Vorn::Math::copy(pick, point);
  }
}

void erase_vectors(int count, double* starts, double* ends, int keep) {
  if (starts == nullptr || ends == nullptr) return;
  static const double kShaft[3] = {0.9, 1.0, 0.001};
  static const double kHead[3] = {0.6, 1.0, 0.075};
  for (int i = 0; i < count; ++i) {
    if (i == keep) continue;
    double* s = starts + 3 * i;
    double* e = ends + 3 * i;
    gt510(-3, -1, 1, 1, kShaft, s, e);
    gt510(-3, -1, 1, 1, kHead, s, e);
    for (int k = 0; k < 3; ++k) s[k] = e[k] = 0.0;
  }
}

}  // extern "C"
