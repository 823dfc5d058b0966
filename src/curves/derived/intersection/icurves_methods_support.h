#pragma once
// Helpers the intersection curves feature's inputs, update matching, orientation
// and methods share.

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <cmath>
#include <vector>

#include "curves/derived/intersection/icurves_data.h"
#include "curves/fit/curve_fit_parms.h"
#include "curves/derived/remove_parms/remove_parms.h"
#include "docutil/line_extent.h"
#include "curves/derived/intersection/icurves_direction_refs.h"
#include "curves/derived/intersection/icurves_internal.h"
#include "curves/derived/section/intsec.h"
#include "shapes/curve_entities.h"
#include "foundry/check.h"
#include "laws/modl_refit.h"
#include "presets/presets.h"
#include "reckon/rebuild.h"
#include "reckon/reint.h"
#include "shapes/plane_expressions.h"
#include "docshape/modl.h"
#include "docshape/section.h"
#include "docutil/px.h"
#include "document/es.h"
#include "document/rm.h"
#include "document/update.h"
#include "docshape/mod_ui_face_dir.h"
#include "featurebase/bref.h"
#include "featurebase/cmcp.h"
#include "featurebase/es_dcurve.h"
#include "featurebase/feature_record.h"
#include "featurebase/fmi.h"
#include "featurebase/lists.h"
#include "featurebase/ref_queries.h"
#include "featurebase/references.h"
#include "featurebase/track_tables.h"
#include "foundry/containers.h"
#include "foundry/error_kit.h"
#include "foundry/errors.h"
#include "foundry/file.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "foundry/om.h"
#include "foundry/services.h"
#include "ledger/undo.h"
#include "numerics/layouts.h"
#include "numerics/mtx4_rotation.h"
#include "numerics/scale.h"
#include "numerics/vec3.h"
#include "docutil/curve_entity.h"
#include "reckon/bcurve.h"
#include "reckon/bcurve_ops.h"
#include "reckon/curve.h"
#include "reckon/entity.h"
#include "shapes/dplane.h"
#include "shapes/plane.h"
#include "shapeutil/optimization_data.h"
#include "visual/display.h"
#include "vxengine/vx.h"
#include "vorn/FEATURE_CURVE_PARMS.h"

#include "vorn/ICURVES_parms.h"

using Vorn::FEATURE_RECORD;
using Vorn::ICURVES_parms;

namespace icurves_feature {

constexpr const char* kIcurvesMethodsSource = "icurves_methods";
constexpr double kIcurvesMinTolerance = 1e-10;

// The attributes of one set.
struct IcurvesSetAttributes {
  Vorn::OM::AttributeId type, frefs, bref, planes, collector;
  int newer_code;
};

// A section collector's inputs: the solid bodies it stands for and its face
// references.
struct IcurvesCollectorInputs {
  Vorn::SC_collector* collector = nullptr;
  std::vector<tag_t> bodies;
  std::vector<OM_object_t*> faces;
};

// The update record of the feature; its arrays are held by the vectors.
struct IcurvesUpdateInput {
  ICURVES_update_data_t data{};
  std::vector<int> entities[2];
  std::vector<tag_t> planes[2];
};

// Start, end and middle of a curve (part units), and its tangent there.
struct IcurvesCurvePoints {
  double start[3] = {0, 0, 0}, end[3] = {0, 0, 0}, middle[2][3] = {{0, 0, 0}, {0, 0, 0}};
};

using IcurvesCurveData = Vorn::BCurveData;

using IcurvesKey = std::pair<tag_t, tag_t>;

// The computation's results, freed at scope exit; the curves that are not
// handed on are logged for deletion.
struct IcurvesComputed {
  int count = 0;
  Vorn::CM_reference** refs1 = nullptr;
  Vorn::CM_reference** refs2 = nullptr;
  unsigned* curves = nullptr;
  bool handed = false;
  IcurvesComputed() = default;
  IcurvesComputed(const IcurvesComputed&) = delete;
  IcurvesComputed& operator=(const IcurvesComputed&) = delete;
  ~IcurvesComputed() {
    if (!handed)
      for (int i = 0; i < count; ++i) {
        tag_t curve = curves[i];
        if (curve && RM_is_entity(curve)) UPDATE_log_entity_to_delete(curve);
        else if (curve) EVM_free_wb_curve(&curve);
      }
    SM_free(refs1);
    SM_free(refs2);
    SM_free(curves);
  }
};

// Version flags of the feature record that choose the update's roads.
constexpr int kIcurvesKeyedMatching = 0x400;    // key-based matching (else the legacy one)
constexpr int kIcurvesGreedyMatching = 0x10000;  // several curves of a key paired by distance

// The distinct keys in curve order, with the places of their curves.
struct IcurvesKeyGroups {
  std::vector<IcurvesKey> keys;
  std::vector<std::vector<int>> places;
};

// Version flags of the orientation roads.
constexpr int kIcurvesBodyCollectors = 0x1000;  // also: the substitute point is (x, 0, 0)
constexpr int kIcurvesMidPointNormals = 0x4000;
constexpr int kIcurvesPlaneFallback = 0x8000;

ICURVES_parms* IcurvesParmsOf(FEATURE_RECORD* record);
const IcurvesSetAttributes& IcurvesSetOf(int set);
Vorn::OM::Object* IcurvesBrefOf(ICURVES_parms* p, int set);
tag_t IcurvesCollectorOf(ICURVES_parms* p, int set);
std::vector<OM_object_t*> IcurvesPointersOf(ICURVES_parms* p, Vorn::OM::AttributeId attribute);
std::vector<tag_t> IcurvesTagsOf(ICURVES_parms* p, Vorn::OM::AttributeId attribute);
void IcurvesAppendPointer(ICURVES_parms* p, Vorn::OM::AttributeId attribute, OM_object_t* value);
void IcurvesAppendTag(ICURVES_parms* p, Vorn::OM::AttributeId attribute, tag_t value);
IcurvesCollectorInputs IcurvesCollectorContents(tag_t collector);
bool IcurvesCollectorOfBodies(FEATURE_RECORD* record, const IcurvesCollectorInputs& in);
bool IcurvesIsNewer(FEATURE_RECORD* input, int stamp);
int IcurvesLoadInputSet(FEATURE_RECORD* record, int set, int type, int count, const tag_t* entities);
bool IcurvesIsPlaneObject(tag_t t);
void IcurvesClearInputSet(FEATURE_RECORD* record, int set);
void IcurvesStoreRefit(ICURVES_parms* p, const ICURVES_data_t* data);
Vorn::ModlUtils::OptimizationData* IcurvesOptimizationData(ICURVES_parms* p, bool create);
void IcurvesReadFactors(ICURVES_parms* p, double* distance_factor, double* angle_factor);
int IcurvesLoadParms(FEATURE_RECORD* record, const ICURVES_data_t* data);
int IcurvesReadSet(FEATURE_RECORD* record, ICURVES_parms* p, int set, IcurvesUpdateInput* in);
int IcurvesReadUpdateData(FEATURE_RECORD* record, ICURVES_parms* p, IcurvesUpdateInput* in);
IcurvesCurvePoints IcurvesPointsOf(tag_t curve);
double IcurvesCurveDistance(const IcurvesCurvePoints& a, const IcurvesCurvePoints& b);
IcurvesKey IcurvesKeyOf(Vorn::CM_reference* ref1, Vorn::CM_reference* ref2);
bool IcurvesHolds(const std::vector<tag_t>& tags, tag_t t);
void IcurvesMakePartCurves(IcurvesComputed* made);
int IcurvesPlace(const std::vector<tag_t>& tags, tag_t t);
std::vector<tag_t> IcurvesTracked(ICURVES_parms* p, const IcurvesKey& key);
void IcurvesTrack(ICURVES_parms* p, const IcurvesKey& key, tag_t curve);
int IcurvesClosest(tag_t curve, const std::vector<tag_t>& candidates);
IcurvesKeyGroups IcurvesGroupKeys(const std::vector<IcurvesKey>& keys);
bool IcurvesTakeOverIn(std::vector<tag_t>& result, std::vector<tag_t>* mapped, tag_t old_curve, tag_t new_curve);
std::vector<tag_t> IcurvesMapCurves(FEATURE_RECORD* record, ICURVES_parms* p, std::vector<tag_t>& result,
                                    const std::vector<IcurvesKey>& keys, const std::vector<tag_t>& previous,
                                    bool first_time, bool rebuild);
void IcurvesReverse(tag_t curve);
void IcurvesOrientByChord(tag_t reference, tag_t curve);
void IcurvesPairLegacy(std::vector<tag_t>& result, const std::vector<tag_t>& old_curves, std::vector<tag_t> new_curves);
void IcurvesMapLegacy(ICURVES_parms* p, std::vector<tag_t>& result, const std::vector<IcurvesKey>& keys,
                      const std::vector<tag_t>& previous);
int IcurvesSetOfRef(ICURVES_parms* p, Vorn::CM_reference* ref);
bool IcurvesNormalAt(int version, Vorn::CM_reference* ref, tag_t plane, const double point[3], double normal[3]);
void IcurvesKernel(int code);
bool IcurvesFinTangent(Vorn::CM_reference* ref, double tangent[3]);
bool IcurvesIsEdgeRef(Vorn::CM_reference* ref);
void IcurvesPointOfInput(Vorn::CM_reference* ref, tag_t plane, double point[3]);
void IcurvesExpectedDirection(int version, Vorn::CM_reference* ref1, tag_t plane_1, Vorn::CM_reference* ref2,
                              tag_t plane_2, double direction[3]);
void IcurvesOrientReported(int version, ICURVES_parms* p, tag_t curve, Vorn::CM_reference* ref1,
                           Vorn::CM_reference* ref2, tag_t plane_1, tag_t plane_2);
void IcurvesOrient(FEATURE_RECORD* record, ICURVES_parms* p, const IcurvesComputed& made,
                   const std::vector<bool>& reported, const ICURVES_update_data_t& data);

// The stored refit choice into a record of either kind; other methods take
// the customer defaults when asked to.
template <class Record>
void IcurvesReadRefit(ICURVES_parms* p, Record* data, bool defaults) {
  data->refit_method = p->out_quintic_type;
  if (p->out_quintic_type == 2) {
    bc_rebuild_option_data_s options{data->maximum_degree, data->maximum_segments};
    if (bc_rebuild_ask_parm(&options, p) == 0) {
      data->maximum_degree = options.degree;
      data->maximum_segments = options.segments;
    }
  } else if (p->out_quintic_type == 3) {
    const Vorn::Brenfold::CurveFitParms fit(p);
    data->fit_method = fit.GetFitMethod();
    data->advanced_fit = fit.GetIsAdvancedFit();
    data->align_shape = fit.GetIsAlignShape();
    data->minimum_degree = fit.GetMinimumDegree();
    data->maximum_degree = fit.GetMaximumDegree();
    data->maximum_segments = fit.GetMaximumSegments();
    data->degree = fit.GetDegree();
    data->segments = fit.GetSegments();
  } else if (defaults) {
    data->maximum_degree = modl_prefs_rebuild_ask_max_degree();
    data->maximum_segments = modl_prefs_rebuild_ask_max_segments();
  }
}

}  // namespace icurves_feature
