// The intersection curves update's orientation of the new curves by the
// normals of their inputs or their edge reference's fin.

#include "curves/derived/intersection/icurves_methods_support.h"

namespace icurves_feature {

// The set (1, 2) a reference of a curve belongs to, 0 for none.
int IcurvesSetOfRef(ICURVES_parms* p, Vorn::CM_reference* ref) {
  if (!ref) return 0;
  for (int set = 1; set <= 2; ++set)
    for (OM_object_t* o : IcurvesPointersOf(p, IcurvesSetOf(set).frefs))
      if (o == ref) return set;
  return 0;
}

// Unit normal of an input at the point (part units): a datum plane's face
// reference its plane's, a solid face reference its face's there; without a
// reference the set's first plane with the fall-back flag. False when none.
bool IcurvesNormalAt(int version, Vorn::CM_reference* ref, tag_t plane, const double point[3], double normal[3]) {
  double at[3] = {point[0], point[1], point[2]};
  if (!(version & kIcurvesMidPointNormals)) {
    // Older features take their normals at a substitute point.
    at[1] = at[2] = 0.0;
    if (!(version & kIcurvesBodyCollectors)) at[0] = 0.0;
  }
  double n[3] = {0, 0, 0};
  bool made = false;
  if (ref && OM_is_subclass(ref->GetClassId(), Vorn::FACE_REFERENCE::ThisClassId)) {
    const tag_t datum = FREF_ask_wb_eid_of_fref(static_cast<Vorn::FACE_REFERENCE*>(ref));
    if (datum && DPLANE_is_dplane(datum)) {
      made = DPLANE_ask_direction(datum, n) == 0;
    } else {
      double uv[2] = {0, 0};
      made = MODL_ask_face_parm(ref->GetTag(), at, uv) == 0 &&
             MODL_ask_face_props(ref->GetTag(), uv, nullptr, nullptr, n, nullptr) == 0;
    }
  } else if (!ref && (version & kIcurvesPlaneFallback) && plane) {
    made = (DPLANE_is_dplane(plane) && DPLANE_ask_direction(plane, n) == 0) ||
           (IcurvesIsPlaneObject(plane) && PLANE_ask_direction(plane, n) == 0);
  }
  if (!made || Vorn::Math::dot(n, n) <= 1e-20) return false;
  return Vorn::Math::unit(n, 1e-10, normal);
}

// A kernel query of the orientation: a refusal raises its code.
void IcurvesKernel(int code) {
  if (code != 0) ERROR_raise(kIcurvesMethodsSource, __LINE__, 820000 + code, "icurves: orientation query refused");
}

// The tangent of an edge reference's fin at the middle of its edge, along
// the fin; false when the reference has no fin.
bool IcurvesFinTangent(Vorn::CM_reference* ref, double tangent[3]) {
  const int fin = EREF_ask_fin_of_eref(static_cast<Vorn::EDGE_REFERENCE*>(ref));
  if (!fin) return false;
  int curve = 0, curve_class = 0;
  VX_VECTOR_s ends[2], point, along;
  VX_INTERVAL_s interval{0, 0};
  logical sense = true;
  IcurvesKernel(VX_FIN_ask_geometry(fin, true, &curve, &curve_class, ends, &interval, &sense));
  if (!curve) return false;
  IcurvesKernel(VX_CURVE_eval_with_tangent(curve, 0.5 * (interval.low + interval.high), &point, &along));
  const double s = sense ? 1.0 : -1.0;
  tangent[0] = s * along.x;
  tangent[1] = s * along.y;
  tangent[2] = s * along.z;
  return true;
}

bool IcurvesIsEdgeRef(Vorn::CM_reference* ref) {
  return ref && OM_is_subclass(ref->GetClassId(), Vorn::EDGE_REFERENCE::ThisClassId);
}

// A point of an input (part units): a face's surface at the middle of its
// parameter box, a datum plane's or plane object's point, else the origin.
void IcurvesPointOfInput(Vorn::CM_reference* ref, tag_t plane, double point[3]) {
  point[0] = point[1] = point[2] = 0.0;
  if (ref && OM_is_subclass(ref->GetClassId(), Vorn::FACE_REFERENCE::ThisClassId)) {
    auto* fref = static_cast<Vorn::FACE_REFERENCE*>(ref);
    const tag_t datum = FREF_ask_wb_eid_of_fref(fref);
    if (datum && DPLANE_is_dplane(datum)) {
      DPLANE_ask_point(datum, point);
      return;
    }
    int face = 0;
    FREF_ask_face_of_fref_1(fref, 0, 0, &face);
    if (!face) return;
    int surf = 0;
    VX_UVBOX_s box{};
    IcurvesKernel(VX_FACE_ask_surf(face, &surf));
    IcurvesKernel(VX_FACE_find_uvbox(face, &box));
    const VX_UV_s uv{0.5 * (box.param[0] + box.param[2]), 0.5 * (box.param[1] + box.param[3])};
    VX_VECTOR_s at{};
    IcurvesKernel(VX_SURF_eval(surf, uv, 0, 0, false, &at));
    point[0] = at.x * pxsfac[1];
    point[1] = at.y * pxsfac[1];
    point[2] = at.z * pxsfac[1];
  } else if (!ref && plane) {
    if (DPLANE_is_dplane(plane))
      DPLANE_ask_point(plane, point);
    else if (IcurvesIsPlaneObject(plane))
      PLANE_ask_point(plane, point);
  }
}

// The direction two touching inputs are expected to run along: the normal
// of the plane through the two lines from a point of each input along its
// normal there; zero when the lines make no plane.
void IcurvesExpectedDirection(int version, Vorn::CM_reference* ref1, tag_t plane_1, Vorn::CM_reference* ref2,
                              tag_t plane_2, double direction[3]) {
  direction[0] = direction[1] = direction[2] = 0.0;
  double p1[3], p2[3], n1[3], n2[3];
  IcurvesPointOfInput(ref1, plane_1, p1);
  IcurvesPointOfInput(ref2, plane_2, p2);
  if (!IcurvesNormalAt(version, ref1, plane_1, p1, n1) || !IcurvesNormalAt(version, ref2, plane_2, p2, n2)) return;
  double between[3], across[3];
  Vorn::Math::difference(p2, p1, between);
  Vorn::Math::cross(n1, between, across);
  if (Vorn::Math::dot(across, across) <= 1e-20) return;
  Vorn::Math::unit(across, 1e-10, direction);
}

// A reported curve of a newer feature: along its edge reference's fin, or,
// for inputs that touch, along (set-1 normal turned by the angle tolerance
// about the expected direction) x set-2 normal. Curves of crossing inputs,
// and those whose normals cannot be had, keep their direction.
void IcurvesOrientReported(int version, ICURVES_parms* p, tag_t curve, Vorn::CM_reference* ref1,
                           Vorn::CM_reference* ref2, tag_t plane_1, tag_t plane_2) {
  const IcurvesCurvePoints at = IcurvesPointsOf(curve);
  for (Vorn::CM_reference* ref : {ref1, ref2}) {
    if (!IcurvesIsEdgeRef(ref)) continue;
    double tangent[3];
    if (!IcurvesFinTangent(ref, tangent)) continue;
    if (Vorn::Math::dot(tangent, at.middle[1]) < -1e-10) IcurvesReverse(curve);
    return;
  }
  const int set_of_1 = IcurvesSetOfRef(p, ref1);
  if (IcurvesSetOfRef(p, ref2) == 1 && set_of_1 != 1) std::swap(ref1, ref2);
  double n1[3], n2[3], across[3];
  if (!IcurvesNormalAt(version, ref1, plane_1, at.middle[0], n1) ||
      !IcurvesNormalAt(version, ref2, plane_2, at.middle[0], n2))
    return;
  Vorn::Math::cross(n1, n2, across);
  if (Vorn::Math::dot(across, across) > 1e-20) return;
  double d[3];
  IcurvesExpectedDirection(version, ref1, plane_1, ref2, plane_2, d);
  double m[16], turned[3];
  MTX4_rotation(p->m_angleTolerance, at.middle[0], d, m);
  Vorn::Math::RowMotion::of(m).apply_vector(n1, turned);
  Vorn::Math::cross(turned, n2, across);
  if (Vorn::Math::dot(at.middle[1], across) < -1e-10) IcurvesReverse(curve);
}

// Orients the new curves: with the report-set flag, plane sets' curves all
// reversed when no edge was reported, else each reported curve on its own;
// with the key flag alone, each curve runs along (set-1 normal x set-2
// normal) at its middle. Curves whose normals cannot be had keep their
// direction.
void IcurvesOrient(FEATURE_RECORD* record, ICURVES_parms* p, const IcurvesComputed& made,
                   const std::vector<bool>& reported, const ICURVES_update_data_t& data) {
  const int version = FREC_ask_frec_version(record);
  const tag_t plane_1 = data.count_1 > 0 && data.planes_1 ? data.planes_1[0] : 0;
  const tag_t plane_2 = data.count_2 > 0 && data.planes_2 ? data.planes_2[0] : 0;
  if (version & kIcurvesGreedyMatching) {
    bool any = false;
    for (bool r : reported) any = any || r;
    if (!any && (data.type_1 == ICURVES_datum_planes || data.type_1 == ICURVES_planes))
      for (int i = 0; i < made.count; ++i) IcurvesReverse(made.curves[i]);
    if (any)
      for (int i = 0; i < made.count; ++i)
        if (reported[static_cast<size_t>(i)])
          IcurvesOrientReported(version, p, made.curves[i], made.refs1[i], made.refs2[i], plane_1, plane_2);
    // Collectors used against their directions of opposite senses.
    if (icurves::collector_sense(p, 1) * icurves::collector_sense(p, 2) < 0)
      for (int i = 0; i < made.count; ++i) IcurvesReverse(made.curves[i]);
    return;
  }
  if (!(version & kIcurvesKeyedMatching)) return;
  const double threshold = icurves::first_entry_is_collector_1(p) ? -1e-8 : 0.0;
  for (int i = 0; i < made.count; ++i) {
    Vorn::CM_reference *ref1 = made.refs1[i], *ref2 = made.refs2[i];
    const int set_of_1 = IcurvesSetOfRef(p, ref1);
    if (IcurvesSetOfRef(p, ref2) == 1 && (set_of_1 == 2 || ((version & kIcurvesPlaneFallback) && set_of_1 == 0)))
      std::swap(ref1, ref2);
    const IcurvesCurvePoints at = IcurvesPointsOf(made.curves[i]);
    double n1[3], n2[3], across[3];
    if (!IcurvesNormalAt(version, ref1, plane_1, at.middle[0], n1) ||
        !IcurvesNormalAt(version, ref2, plane_2, at.middle[0], n2)) {
      continue;
    }
    // Faces used against their directions turn their normals.
    if (icurves::is_reversed_face(p, ref1, 1)) Vorn::Math::scale(n1, -1.0, n1);
    if (icurves::is_reversed_face(p, ref2, 2)) Vorn::Math::scale(n2, -1.0, n2);
    Vorn::Math::cross(n1, n2, across);
    if (Vorn::Math::dot(at.middle[1], across) < threshold) IcurvesReverse(made.curves[i]);
  }
}

}  // namespace icurves_feature
