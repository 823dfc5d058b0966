// The projected curve parameter classes: their own operations (journal
// name, name prefix, tolerance in kernel units, accessors), the navigator
// folders, the transfer hook, pattern reuse, the output-curve map between
// two features and the gap report of the feature inquiry.

#include <cmath>
#include <cstdio>
#include <string>
#include <typeinfo>
#include <vector>

#include "browsetree/partnav.h"
#include "curves/projected/cproj_curve_tools.h"
#include "curves/projected/cproj_feature.h"
#include "curves/projected/cproj_gap_fill.h"
#include "curves/projected/cproj_plane.h"
#include "document/exp.h"
#include "document/part.h"
#include "document/rm.h"
#include "drafter/sketch_xfer.h"
#include "featurebase/feature_record.h"
#include "featurebase/track_label.h"
#include "featurebase/pattern_support.h"
#include "foundry/containers.h"
#include "foundry/errors.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "foundry/om.h"
#include "foundry/services.h"
#include "numerics/line_plane.h"
#include "numerics/scale.h"
#include "schema/schema_support.h"
#include "numerics/vec.h"
#include "numerics/vec3.h"
#include "toolbox/toolbox.h"
#include "vorn/CPROJ_angvec_feature_parms.h"
#include "vorn/CPROJ_arclen_feature_parms.h"
#include "vorn/CPROJ_feature_parms.h"
#include "vorn/CPROJ_gap.h"
#include "vorn/CPROJ_line_feature_parms.h"
#include "vorn/CPROJ_point_feature_parms.h"
#include "vorn/CPROJ_vector_feature_parms.h"

namespace {

constexpr const char* kParmsSource = "cproj_feature_parms";
// Smallest size that `SetBridgedGapSize` accepts; the value itself is allowed.
constexpr double kMinimumBridgedGap = 0.001;
// Absorbs rounding when a gap is compared with a limit, so one that equals the limit always falls
// on the same side.
constexpr double kGapSlack = 1e-10;
constexpr double kGapTextHeight = 0.1;
constexpr double kUnitTolerance = 1e-10;

// A checked downcast that also serves as a class test: null comes back for a null object or one of
// an unrelated class, and objects of derived classes pass.
template <class T>
T* CprojAs(Vorn::OM::Object* object) {
  return object && OM_is_subclass(OM_ask_object_class(object), T::ThisClassId) ? static_cast<T*>(object) : nullptr;
}

Vorn::CPROJ_feature_parms* CprojParmsOf(Vorn::FEATURE_RECORD* record) {
  return record ? CprojAs<Vorn::CPROJ_feature_parms>(FREC_ask_parms(record)) : nullptr;
}

// The folder of one projection-direction object, when it is set.
void CprojObjectFolder(Vorn::OM::Object* node, tag_t object, const char* label, const char* icon) {
  // A tag that is null or resolves to no object adds nothing, which keeps empty folders out of the
  // navigator.
  OM_object_t* o = object ? TAG_ask_pointer_of_tag(object) : nullptr;
  if (!o) return;
  if (const PARTNAV_folder_t folder = PARTNAV_create_folder(node, 0, label, icon))
    PARTNAV_add_object_to_folder(node, folder, o);
}

// Tags that don't resolve are dropped first, and the folder is created only if at least one object
// remains.
void CprojTagsFolder(Vorn::OM::Object* node, const std::vector<tag_t>& tags, const char* label, const char* icon) {
  std::vector<Vorn::OM::Object*> objects;
  for (tag_t t : tags)
    if (OM_object_t* o = t ? TAG_ask_pointer_of_tag(t) : nullptr) objects.push_back(o);
  if (objects.empty()) return;
  if (const PARTNAV_folder_t folder = PARTNAV_create_folder(node, 0, label, icon))
    PARTNAV_add_objects_to_folder(node, folder, static_cast<int>(objects.size()), objects.data());
}

std::vector<tag_t> CprojTags(const Vorn::OM::Object* object, Vorn::OM::AttributeId attribute) {
  std::vector<tag_t> tags;
  const int n = OM_vask_array_length(object, attribute);
  for (int i = 0; i < n; ++i) tags.push_back(OM_ask_tag_elem(object, attribute, i));
  return tags;
}

// The displayed name of the owning feature, or empty without one.
std::string CprojFeatureName(const Vorn::CPROJ_feature_parms* parms) {
  // The owner need not be a feature record, so its class is tested before a name is asked for.
  auto* record = CprojAs<Vorn::FEATURE_RECORD>(OM_ask_owner(parms));
  if (!record) return {};
  Vorn::PoolArray<char> name(FREC_ask_displayed_name(record));
  return name.get() ? name.get() : "";
}

// The tolerance the gap report compares with: the feature's own, else the
// modelling distance tolerance.
double CprojGapTolerance(Vorn::CPROJ_feature_parms* parms) {
  double t = srfc1[0];
  double own = 0.0;
  if (parms->ask_distance_tolerance_if_exists(&own)) t = own;
  return t;
}

void CprojListLine(const char* format, ...) __attribute__((format(printf, 1, 2)));
void CprojListLine(const char* format, ...) {
  char line[512];
  va_list args;
  va_start(args, format);
  // Output is bounded by the buffer: text beyond 511 characters is cut, not written past the end.
  std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  base_ListWin_OutputLine(line);
}

}  // namespace

extern "C" int CPROJ_ask_feature_name(Vorn::FEATURE_RECORD*, char** name) {
  if (name) *name = SM_string_copy("CPROJ");
  return 0;
}

extern "C" int CPROJ_feature_parms_do_edit_dialog(Vorn::FEATURE_RECORD* record, int* out) {
  return Vorn::Schema::InvokeEditDialog(typeid(Vorn::CPROJ_feature_parms).name(), record, out);
}

// Counts the segments, sorts the recorded gaps into bridged and too big, prints the totals, then
// lists and marks each counted gap. Without parameters it returns an error. A section that can't
// be resolved or has no curves ends the inquiry with 0 and prints nothing.
extern "C" int CPROJ_inquire_gap_information(Vorn::FEATURE_RECORD* record) {
  if (!record) return 0;
  Vorn::CPROJ_feature_parms* p = CprojParmsOf(record);
  if (!p) return CPROJ_ERR_no_parms;
  int all = 0;
  Vorn::PoolArray<tag_t> outputs;
  CPROJ_ask_all_output_curves(record, &all, outputs.out());
  int output_segments = 0;
  // Entities of type 2 are left out here and in the input count below, so the two totals are
  // comparable.
  for (int i = 0; i < all; ++i)
    if (RM_ask_entity_type(outputs[i]) != 2) ++output_segments;
  int input_segments = 0;
  if (p->section) {
    if (!TAG_ask_pointer_of_tag(p->section)) return 0;
    // The section's own curves stand for its output entities.
    int n = 0;
    Vorn::PoolArray<tag_t> curves;
    CPROJ_ask_curve_refs(record, &n, curves.out());
    if (n == 0) return 0;
    for (int i = 0; i < n; ++i)
      if (RM_ask_entity_type(curves[i]) != 2) ++input_segments;
  }
  const double t = CprojGapTolerance(p);
  const int gaps = p->GetGapsCount();
  int bigger = 0, bridged = 0;
  for (int j = 0; j < gaps; ++j) {
    const Vorn::CPROJ_gap* gap = p->GetGap(j);
    // Gaps below the tolerance don't count as gaps. Subtracting the slack keeps one that equals
    // the tolerance, and the negated test also skips a distance that is not a number.
    if (!gap || !(gap->m_distance > t - kGapSlack)) continue;
    // With tolerance 0.01 and bridged size 0.5, a gap of 0.005 was already skipped, 0.3 counts as
    // bridged and 0.8 as bigger. The added slack puts a gap of exactly 0.5 among the bridged ones.
    if (gap->m_distance > p->m_bridgedGapSize + kGapSlack) ++bigger;
    else ++bridged;
  }
  // With the option off nothing is bridged, so every counted gap is reported as bigger. The sum
  // must be taken before `bridged` is cleared.
  if (!p->m_gapOption) {
    bigger += bridged;
    bridged = 0;
  }
  base_ListWin_OutputLine("Gap Information");
  CprojListLine(nat110("Input Curve Segments: %d"), input_segments);
  CprojListLine(nat110("Output Curve Segments: %d"), output_segments);
  CprojListLine(nat110("Number of gaps bigger than maximum gap size: %d"), bigger);
  CprojListLine(nat110("Number of gaps automatically bridged: %d"), bridged);
  // Applies the same filter as the counting loop, so the gaps listed agree with the totals above.
  // Change both tests together.
  for (int j = 0; j < gaps; ++j) {
    const Vorn::CPROJ_gap* gap = p->GetGap(j);
    if (!gap || !(gap->m_distance > t - kGapSlack)) continue;
    // Point numbers come from the gap's index, not from a running count: index 0 gives #1 and #2,
    // index 2 gives #5 and #6. Skipped gaps therefore leave holes in the numbering.
    CprojListLine("Found gap %lf between point #%d and point #%d", gap->m_distance, 2 * j + 1, 2 * j + 2);
    int number = 2 * j + 1;
    for (const double* at : {gap->m_startPoint, gap->m_endPoint}) {
      double absolute[3];
      // The converted coordinates fill the XC, YC and ZC columns; the stored ones are printed as
      // X, Y and Z and also place the mark.
      CONTEXT_adjust_point(3, at, 4, absolute);
      CprojListLine("    XC=%lf YC=%lf ZC=%lf X=%lf Y=%lf Z=%lf", absolute[0], absolute[1], absolute[2], at[0], at[1],
                    at[2]);
      // The number advances after each mark, so the start point gets the odd number and the end
      // point the even one, matching the line printed before.
      const Vorn::PoolArray<char> mark(SM_sprintf("#%d", number++));
      CPROJ_display_temp_text(mark.get(), at, kGapTextHeight);
    }
    CPROJ_gap_info_s shown;
    // Initialized first because only the two points and the distance are filled in below.
    CPROJ_initialize_gap_info(&shown);
    shown.start_point = Vorn::Math::Point3{gap->m_startPoint[0], gap->m_startPoint[1], gap->m_startPoint[2]};
    shown.end_point = Vorn::Math::Point3{gap->m_endPoint[0], gap->m_endPoint[1], gap->m_endPoint[2]};
    shown.distance = gap->m_distance;
    CPROJ_display_text_of_gap_distance(shown);
  }
  return 0;
}

// Finds the range of line parameters at which lines from the eight corners of the curve's box meet
// the plane. Each line leans away from `vector` by `angle`, in radians, within the plane through
// its corner and the axis at `ref_point`. Use `range` only when `ok` is 1, since a failure can
// leave it partly updated.
void cproj_angvec_params_pln(tag_t curve, const double vector[3], double angle, const double ref_point[3],
                             const double plane_point[3], const double plane_normal[3], double range[2], int* ok) {
  namespace M = Vorn::Math;
  if (!ok) return;
  *ok = 0;
  // Near 90 degrees the cosine vanishes and the tangent used for the tilt grows without bound, so
  // such angles are refused.
  if (!(std::fabs(std::cos(angle)) > kUnitTolerance) || !vector || !ref_point || !range) return;
  // An inverted range, low above high, stands until the first corner replaces it.
  range[0] = 1e10;
  range[1] = -1e10;
  double v[3], length = 0.0;
  if (VEC3_unitize(vector, kUnitTolerance, &length, v) != 0 || !(length > kUnitTolerance)) return;
  M::Point3 low, high;
  if (CPROJ_ask_curve_box(curve, &low, &high) != 0) return;
  // Adding a sideways unit vector times the tangent to the unit axis gives the wanted angle: at 45
  // degrees the tangent is 1, so the line goes equally far sideways and forward.
  const double tilt = std::tan(angle);
  for (int corner = 0; corner < 8; ++corner) {
    // The three bits of `corner` choose high or low for x, y and z. Corner 5, binary 101, is high
    // x, low y, high z.
    const double c[3] = {corner & 1 ? high.x : low.x, corner & 2 ? high.y : low.y, corner & 4 ? high.z : low.z};
    double w[3], wv[3], h[3], unit_h[3], far[3], met[3], t = 0.0, size = 0.0;
    // The two cross products leave the part of `w` perpendicular to the axis. With v = (0,0,1) and
    // w = (3,0,4), `wv` is (0,-3,0) and `h` is (3,0,0), which points from the axis out to the
    // corner.
    M::difference(c, ref_point, w);
    M::cross(w, v, wv);
    M::cross(v, wv, h);
    VEC3_unitize(h, kUnitTolerance, &size, unit_h);
    for (int k = 0; k < 3; ++k) far[k] = c[k] + v[k] + tilt * unit_h[k];
    int status = 0;
    h633(c, far, plane_point, plane_normal, &status, met, &t);
    // One corner whose line doesn't meet the plane abandons the whole result, because the range
    // would no longer cover the box.
    if (status != H633_meets) return;
    // The first corner sets both ends. After that low never exceeds high, so a value can extend
    // only one of them and the chained tests suffice.
    if (corner == 0) {
      range[0] = range[1] = t;
    } else if (t < range[0]) {
      range[0] = t;
    } else if (t > range[1]) {
      range[1] = t;
    }
  }
  *ok = 1;
}

namespace Vorn {

char* CPROJ_feature_parms::ask_journal_class_name() { return SM_string_copy("Features.ProjectCurve"); }
char* CPROJ_feature_parms::ask_name_prefix() { return SM_string_copy_persistent("Projected Curve"); }

// Allows the replacement only for objects this parameter object owns; the attribute plays no part
// in the answer.
logical CPROJ_feature_parms::can_replace_references(OM::Object* object, OM::AttributeId) {
  return OM_is_an_owner(this, object);
}

// `tol` is stored scaled by `pxsfac[0]` and scaled by `pxsfac[1]` on the way out. Code that reads
// the member directly gets the stored units, so use this accessor wherever the value is compared
// with other lengths.
bool CPROJ_feature_parms::ask_distance_tolerance_if_exists(double* tolerance) {
  if (!tolerance) return false;
  *tolerance = tol * pxsfac[1];
  return true;
}

bool CPROJ_feature_parms::update_distance_tolerance(double tolerance) {
  // The counterpart of the read above: the two factors have to be applied in this pairing, or a
  // value would change each time it is read and written back.
  OM_set_real(this, tolAttId, tolerance * pxsfac[0]);
  return true;
}

bool CPROJ_feature_parms::GetGapOption() const { return m_gapOption; }
void CPROJ_feature_parms::SetGapOption(bool value) { OM_set_logical(this, m_gapOptionAttId, value); }
double CPROJ_feature_parms::GetBridgedGapSize() const { return m_bridgedGapSize; }
void CPROJ_feature_parms::SetBridgedGapSize(double value) {
  // Tested before the attribute is written. A size of 0.001 passes and 0.0005 raises, as does a
  // value that is not a number, because the comparison is negated.
  if (!(value >= kMinimumBridgedGap))
    ERROR_raise(kParmsSource, __LINE__, FOUNDRY_ERR_BAD_ATTRIBUTE,
                "value %g of m_bridgedGapSize is below its minimum %g", value, kMinimumBridgedGap);
  OM_set_real(this, m_bridgedGapSizeAttId, value);
}
double CPROJ_feature_parms::GetAngularTol() const { return m_angularTol; }
void CPROJ_feature_parms::SetAngularTol(double value) { OM_set_real(this, m_angularTolAttId, value); }
int CPROJ_feature_parms::GetGapsCount() const { return OM_vask_array_length(this, m_gapsAttId); }
// Valid indices run from 0 to the count minus 1; others throw. An element that is null or of
// another class comes back as null, so callers must test the result as well.
CPROJ_gap* CPROJ_feature_parms::GetGap(int index) const {
  const int n = GetGapsCount();
  if (index < 0 || index >= n) OM::ThrowIndexOutOfRange(index, 0, n);
  return CprojAs<CPROJ_gap>(OM_ask_pointer_elem(this, m_gapsAttId, index));
}
tag_t CPROJ_feature_parms::GetSection() const { return section; }
tag_t CPROJ_feature_parms::GetFaceCollector() const { return face_collector; }

bool CPROJ_vector_feature_parms::GetNearestPointOption() const { return m_nearestPointOption; }
void CPROJ_vector_feature_parms::SetNearestPointOption(bool value) {
  OM_set_logical(this, m_nearestPointOptionAttId, value);
}

// The cast is unchecked, so `angle_exp` must hold an expression or null.
EXP_expression* CPROJ_angvec_feature_parms::ask_angle_exp() { return static_cast<EXP_expression*>(angle_exp); }

double CPROJ_gap::GetDistance() const { return m_distance; }
void CPROJ_gap::SetDistance(double value) { OM_set_real(this, m_distanceAttId, value); }
int CPROJ_gap::GetStartCurveIndex() const { return m_startCurveIndex; }
void CPROJ_gap::SetStartCurveIndex(int value) { OM_set_int(this, m_startCurveIndexAttId, value); }
int CPROJ_gap::GetEndCurveIndex() const { return m_endCurveIndex; }
void CPROJ_gap::SetEndCurveIndex(int value) { OM_set_int(this, m_endCurveIndexAttId, value); }

void CPROJ_feature_parms::implement_traverse_on_xfer(OM::MethodicObject*, OM::AttributeId, OM::MethodicObject*,
                                                     OM::TRAV_data_s*, OM::OM_xfer_data_s* data, logical* follow) {
  // The flag is only ever cleared, for a local sketch copy. In other transfers the caller's
  // setting stands.
  if (follow && Sketch::IsXferLocalCopy(data)) *follow = false;
}

// Builds the folders under the feature's node: the objects to project, the target faces, then the
// direction objects that its class holds. Folders are created in the order of these calls.
void CPROJ_feature_parms::implement_get_navigator_substructure(OM::Object* node) {
  auto* record = CprojAs<FEATURE_RECORD>(OM_ask_owner(this));
  // The section stands for all its curves as one entry. Without it the curves are listed singly
  // under the same label, which requires the owning feature record.
  if (section) {
    CprojObjectFolder(node, section, "Objects To Project", "proj_curve_lc");
  } else if (record) {
    int n = 0;
    PoolArray<tag_t> refs;
    CPROJ_ask_curve_refs(record, &n, refs.out());
    CprojTagsFolder(node, std::vector<tag_t>(refs.get(), refs.get() + n), "Objects To Project", "proj_curve_lc");
  }
  CprojTagsFolder(node, CprojTags(this, facesAttId), "Projection Surface", "proj_face_lc");
  // The class tests from here on are independent, not a chain, so an object gets the folders of
  // each class it matches.
  if (auto* p = CprojAs<CPROJ_point_feature_parms>(this)) CprojObjectFolder(node, p->proj_pnt, "Towards Point", "insect");
  if (auto* p = CprojAs<CPROJ_arclen_feature_parms>(this))
    CprojObjectFolder(node, p->proj_pnt, "Reference Point", "point");
  if (auto* p = CprojAs<CPROJ_line_feature_parms>(this)) CprojObjectFolder(node, p->proj_line, "Towards Line", "insect");
  if (auto* p = CprojAs<CPROJ_vector_feature_parms>(this))
    CprojObjectFolder(node, p->proj_vector, "Along Vector", "vector");
  if (auto* p = CprojAs<CPROJ_angvec_feature_parms>(this))
    CprojObjectFolder(node, p->proj_vector, "Angle to Vector", "vector");
  // Tested a second time so that the arc-length vectors follow the direction folders above, apart
  // from the reference point added earlier.
  if (auto* p = CprojAs<CPROJ_arclen_feature_parms>(this)) {
    CprojObjectFolder(node, p->proj_vector, "Along Vector", "vector");
    CprojObjectFolder(node, p->x_vector, "Equal Arclength X Vector", "vector");
  }
}

// Appends to `parents` without clearing it. A section or face collector that isn't set adds no
// entry.
void CPROJ_feature_parms::AskPatternReusableParents(std::vector<PatternDataReuse>& parents) const {
  const std::string name = CprojFeatureName(this);
  auto add = [&](tag_t object, const char* words) {
    if (!object) return;
    PatternDataReuse reuse;
    reuse.object = object;
    // `nat110` receives only the fixed phrase, and the feature's name is joined on afterwards. A
    // feature named A gives "Curves to project for A"; without a name the phrase without "for" is
    // used.
    std::string text = nat110(words);
    if (!name.empty()) text += " " + name;
    reuse.description = text;
    reuse.mode = 2;
    parents.push_back(reuse);
  };
  add(section, name.empty() ? "Curves to project" : "Curves to project for");
  add(face_collector, name.empty() ? "Faces to project on to" : "Faces to project on to for");
}

// Outputs of this feature are matched with the other's by their input
// face, input curve and position in their lookup entry, as their labels
// record them.
void CPROJ_feature_parms::SetOutputCurveMap(FEATURE_RECORD* record, OM_tag_map* forward, OM_tag_map* reverse,
                                            FEATURE_RECORD* other) {
  // `forward` must already map the input faces and curves of `record` to those of `other`; this
  // adds the outputs. If it maps F1 to F2 and C1 to C2, an output O1 from F1, C1 at index 0 is
  // paired with the output O2 from F2, C2 at index 0.
  std::vector<CPROJ_origination_s> source, target;
  CPROJ_get_origination_data(record, source);
  CPROJ_get_origination_data(other, target);
  if (!forward) return;
  for (const CPROJ_origination_s& s : source) {
    const tag_t face = s.input_face ? OM_lookup_in_tag_map(forward, s.input_face) : 0;
    const tag_t curve = s.input_curve ? OM_lookup_in_tag_map(forward, s.input_curve) : 0;
    // An output whose face or curve has no counterpart can't be matched and stays out of the maps.
    if (!face || !curve) continue;
    for (const CPROJ_origination_s& t : target) {
      // The index is a position, not a tag, so it is compared directly without a lookup in the
      // map.
      if (t.input_face != face || t.input_curve != curve || t.origin_index != s.origin_index) continue;
      if (s.output_curve && t.output_curve) {
        // Both maps are updated as a pair, so the reverse map leads from O2 back to O1.
        OM_replace_in_tag_map(forward, s.output_curve, t.output_curve);
        if (reverse) OM_replace_in_tag_map(reverse, t.output_curve, s.output_curve);
      }
      // The first match ends the search, so each source output is paired with at most one target.
      break;
    }
  }
}

// The face entities of the targets the curve was projected onto, as its
// label records them.
void CPROJ_feature_parms::GetUnderlyingFacesOfCurve(tag_t curve, std::vector<tag_t>& faces) {
  // Without a label table or a curve the list is left as it was; faces found are appended to what
  // it already holds.
  OM::Object* table = get_curve_track_label_table();
  if (!table || !curve || !OM_is_subclass(OM_ask_object_class(table), TRACK_label_tableClassId)) return;
  for (TRACK_target_entity* t : static_cast<TRACK_label_table*>(table)->Targets()) {
    if (t->OutputTag() != curve) continue;
    // The call fills two sets, and only the second is read here. The holders keep both alive until
    // the tags have been copied out.
    ObjectHolder<OM::Set> objects(OM_create_tag_set()), others(OM_create_tag_set());
    CPROJ_ask_input_objects_of_target(t, objects.get(), others.get());
    int n = 0;
    PoolArray<tag_t> tags;
    OM_flatten_tag_set(others.get(), &n, tags.out());
    for (int i = 0; i < n; ++i) {
      auto* fref = CprojAs<FACE_REFERENCE>(TAG_ask_pointer_of_tag(tags[i]));
      // A face reference is replaced by the face entity behind it; other tags are passed on
      // unchanged.
      faces.push_back(fref ? FREF_ask_wb_eid_of_fref(fref) : tags[i]);
    }
    // Only the first target that produced this curve is used.
    return;
  }
}

// The same code is returned and stored in `out`, so a caller may read either one.
int CPROJ_feature_parms::InquireCallback(FEATURE_RECORD* record, unsigned int, INQUIRE_PARAMETERS*, int* out) {
  const int code = CPROJ_inquire_gap_information(record);
  if (out) *out = code;
  return code;
}

}  // namespace Vorn
