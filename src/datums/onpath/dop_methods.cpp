// Datum on path features: the method table, creation and editing of the
// records, the path coordinate-system evaluator of an orientation, and the
// point, datum plane and tangent and normal axes made and moved along the path.

#include <vector>

#include "datums/common/datum_class_test.h"
#include "datums/datum_entity_update.h"
#include "datums/datum_on_path.h"
#include "document/es.h"
#include "document/part.h"
#include "document/rm.h"
#include "docshape/section.h"
#include "document/update.h"
#include "featurebase/cmerr.h"
#include "featurebase/feature_record.h"
#include "featurebase/fmi.h"
#include "foundry/error_kit.h"
#include "foundry/errors.h"
#include "foundry/holders.h"
#include "foundry/services.h"
#include "ledger/undo.h"
#include "numerics/vec3.h"
#include "shapes/daxis.h"
#include "shapes/dplane.h"
#include "visual/display.h"
#include "datums/onpath/onpath_internal.h"
#include "vorn/DOP_from_vector.h"
#include "vorn/DOP_normal_to_vector.h"
#include "vorn/DOP_parallel_to_vector.h"
#include "vorn/DOP_parms.h"
#include "vorn/DOP_thru_axis.h"
#include "vorn/PDATUM_csys_evaluator.h"

using Vorn::DOP_parms;
using Vorn::FEATURE_RECORD;
using Vorn::PDATUM_csys_evaluator;
using Vorn::Math::Point3;
using Vorn::Math::Vector3;

namespace {

using datum_class::as_kind;

// Token for the axis trace. DOP_init_method registers it and sets it to 0, and Log prints nothing
// while it stays 0.
constexpr const char* kDebugFlag = "SOP_Tangent_Normal_Axis";

// --- callbacks -------------------------------------------------------------------

int AskName(FEATURE_RECORD* r, char** name) {
  // A record whose parameters are not a DOP_parms gives null here. The callback then answers 0 and
  // leaves its outputs alone, so a foreign record counts as having nothing to report. The
  // callbacks below follow the same pattern, except where noted.
  DOP_parms* p = onpath::dop_parms(r);
  return p ? p->ask_name(name) : 0;
}
int AskRmChildren(FEATURE_RECORD* r, Vorn::OM::Set** set) {
  DOP_parms* p = onpath::dop_parms(r);
  return p ? p->ask_rm_children(set) : 0;
}
int DeleteLinks(FEATURE_RECORD* r, bool flag, Vorn::OM::Set* set) {
  DOP_parms* p = onpath::dop_parms(r);
  return p ? p->delete_links(flag, set) : 0;
}
int Delete(FEATURE_RECORD* r) {
  DOP_parms* p = onpath::dop_parms(r);
  return p ? p->delete_parms() : 0;
}
int UiParents(FEATURE_RECORD* r, CMCP_parent_select_c** records, int* count) {
  DOP_parms* p = onpath::dop_parms(r);
  return p ? p->ask_ui_parents(records, count) : 0;
}
int AskParents(FEATURE_RECORD* r, int flag, Vorn::OM::Set* set) {
  DOP_parms* p = onpath::dop_parms(r);
  return p ? p->ask_parents(flag, set) : 0;
}
int Copy(FEATURE_RECORD* source, Vorn::CMCP_closure* closure, FEATURE_RECORD* copy) {
  // Unlike its neighbours, this callback answers an error for a foreign record, because a 0 would
  // tell the caller that a copy exists.
  DOP_parms* p = onpath::dop_parms(source);
  return p ? p->copy_feature(closure, copy) : DOP_ERR_copy_failed;
}
int CreateBody(FEATURE_RECORD* r, int mode, int* out) {
  // Cleared before the record is looked at, so the caller reads 0 even when the record is foreign
  // or suppressed and no body is built.
  if (out) *out = 0;
  DOP_parms* p = onpath::dop_parms(r);
  return p ? p->create_body(mode, out) : 0;
}
int Apply(FEATURE_RECORD* r, int a, int b, int c, Vorn::OM::Set* set) {
  DOP_parms* p = onpath::dop_parms(r);
  return p ? p->apply_dop(a, b, c, set) : 0;
}
int TransformGeometry(bool flag, FEATURE_RECORD* r, double matrix[16]) {
  // The matrix is read in rows of four. DOP_parms::transform_geometry uses the first three numbers
  // of the first three rows, so the translation has no effect on the directions it turns.
  DOP_parms* p = onpath::dop_parms(r);
  return p ? p->transform_geometry(flag, matrix) : 0;
}
int AskExps(FEATURE_RECORD* r, Vorn::EXP_expression*** exps, char*** names, int* count) {
  DOP_parms* p = onpath::dop_parms(r);
  // Zeroed first, so a foreign record reports no expressions. DOP_parms::ask_expressions
  // overwrites it with 2.
  if (count) *count = 0;
  return p ? p->ask_expressions(exps, names, count) : 0;
}
int AskPoint(FEATURE_RECORD* r, double point[3]) {
  DOP_parms* p = onpath::dop_parms(r);
  return p ? p->ask_point(point) : 0;
}
int AskDirection(FEATURE_RECORD* r, double directions[6], int* count) {
  DOP_parms* p = onpath::dop_parms(r);
  return p ? p->ask_direction(directions, count) : 0;
}

// --- axes ------------------------------------------------------------------------

struct PathFrame {
  // Position and axes of the path coordinate system at one parameter. The axis code takes x as
  // tangent and y as normal when no ribbon gives them, and z is the normal of the datum plane.
  Point3 origin;
  Vector3 x, y, z;
};

// Unpacks the evaluator's matrix row by row: elements 0 to 2 are x, 3 to 5 are y and 6 to 8 are z.
// DOP_create_datums and DOP_move_datums pack the nine numbers in the same order for the plane, so
// a change here must be made there too.
PathFrame Evaluate(PDATUM_csys_evaluator* e, double t) {
  CSYS_s csys;
  e->evaluate_csys(t, &csys);
  PathFrame f;
  f.origin = {csys.origin[0], csys.origin[1], csys.origin[2]};
  f.x = {csys.matrix[0], csys.matrix[1], csys.matrix[2]};
  f.y = {csys.matrix[3], csys.matrix[4], csys.matrix[5]};
  f.z = {csys.matrix[6], csys.matrix[7], csys.matrix[8]};
  return f;
}


// Axes are built from two end points, so a direction has to become a second point. Origin (1, 2,
// 3) with direction (0, 0, 1) gives the end (1, 2, 4).
Point3 Tip(const Point3& p, const Vector3& v) { return {p.x + v.x, p.y + v.y, p.z + v.z}; }

// The values index Pairs::ends and Pairs::has, and they also place a pair in the six-slot axis
// arrays: pair p holds its tangent in slot 2p and its normal in slot 2p + 1. The orienting pair is
// therefore in slots 4 and 5.
enum Pair { kPrimary = 0, kSecondary = 1, kOrienting = 2 };

// End points of the axis pairs an evaluation gives (origin + direction).
struct Pairs {
  // The first index is the pair, the second is 0 for the tangent and 1 for the normal. Read an
  // entry only where has is true for its pair.
  Point3 ends[3][2];
  bool has[3] = {false, false, false};
  // Number of axes in the primary and secondary pairs together: 0, 2 or 4. The orienting pair is
  // not counted, and MoveAxes depends on that when it compares the count with 2 and 4.
  int count = 0;
  bool ribbons = false;
};

void Log(const char* header, const Vector3& tangent, const Vector3& normal) {
  if (MACH__checking_level <= 0 || !RDEBUG_ask_flag(kDebugFlag, 0)) return;
  ERROR_lprintf("%s", header);
  ERROR_lprintf("\n X Axis = (%f, %f, %f)", tangent.x, tangent.y, tangent.z);
  ERROR_lprintf("\n Y Axis = (%f, %f, %f)", normal.x, normal.y, normal.z);
}

// The callers go on to use the value they have just tested, so they count on this call not
// returning.
void Raise(int code, const char* text) { ERROR_raise(__FILE__, __LINE__, code, "%s", text); }

// Works out which axes the method calls for and where they end, without touching any entity.
// Method 0 fills the primary and secondary pairs, methods 1 and 2 fill the orienting pair, and
// create_all adds the first two pairs to either of those. DOP_create_datums and MoveAxes both
// start from this result, so making and moving agree.
Pairs EvaluatePairs(PDATUM_csys_evaluator* e, const PathFrame& f, double t, int method, bool create_all) {
  Pairs out;
  bool left = false, right = false;
  // Asked for whatever the method, because the answer also chooses the axis numbers in AxisIndex,
  // those of the orienting pair included.
  out.ribbons = e->compute_all_ribbons(&left, &right);
  if (method == 0 || create_all) {
    // Without ribbons there is one tangent and one normal, the x and y of the frame. They go into
    // the primary pair and the secondary stays empty.
    if (!out.ribbons) {
      out.ends[kPrimary][0] = Tip(f.origin, f.x);
      out.ends[kPrimary][1] = Tip(f.origin, f.y);
      out.has[kPrimary] = true;
      out.count = 2;
      Log("\n Axis evaluated for Curve only section: ", f.x, f.y);
    } else {
      // The right ribbon feeds the primary pair and the left one the secondary. A path with just a
      // left ribbon thus gives a count of 2 with an empty primary pair, a case MoveAxes handles
      // separately.
      const struct {
        bool present;
        bool left;
        Pair pair;
        const char* header;
      } sides[2] = {{right, false, kPrimary, "\n Axis evaluated using right ribbon: "},
                    {left, true, kSecondary, "\n Axis evaluated using left ribbon: "}};
      for (const auto& side : sides) {
        if (!side.present) continue;
        Vector3 tangent, normal;
        e->evaluate_tan_nor_axis_on_path(side.left, t, &tangent, &normal);
        // The squared length is compared, so the limit is a length of 1e-10. A vector of length
        // 1e-11 squares to 1e-22 and raises, since its axis would start and end at practically the
        // same point.
        if (Vorn::Math::dot(tangent, tangent) <= 1e-20 || Vorn::Math::dot(normal, normal) <= 1e-20)
          Raise(DOP_ERR_zero_axis, "tangent/normal axis is a zero vector!!");
        out.ends[side.pair][0] = Tip(f.origin, tangent);
        out.ends[side.pair][1] = Tip(f.origin, normal);
        out.has[side.pair] = true;
        out.count += 2;
        Log(side.header, tangent, normal);
      }
    }
  }
  if (method == 1) {
    // A copy of z is passed by address, so whatever the evaluator does with it, the frame keeps
    // its own.
    Vector3 z = f.z, tangent, normal;
    // When the faces give no axes, has stays false for the orienting pair. Creation then skips the
    // pair, and a move hides the one that was visible.
    if (e->EvaluateTangentNormalAxisUsingOrientingFaces(t, &z, &tangent, &normal)) {
      if (Vorn::Math::dot(tangent, tangent) <= 1e-20 || Vorn::Math::dot(normal, normal) <= 1e-20)
        Raise(DOP_ERR_zero_orienting_axis, "tangent/normal axis is a zero vector!!");
      out.ends[kOrienting][0] = Tip(f.origin, tangent);
      out.ends[kOrienting][1] = Tip(f.origin, normal);
      out.has[kOrienting] = true;
      Log("\n Axis of the evaluated using orienting faces: ", tangent, normal);
    }
  } else if (method == 2) {
    out.has[kOrienting] = true;
    // This method takes the frame's own x and y as the orienting axes, and it accepts them only
    // from an evaluator that runs with slow spin.
    if (!e->GetUseSlowSpin())
      Raise(DOP_ERR_no_slow_spin, "csys_evaluator->use_slow_spin = false for sketch orientation method UseCurveParameter");
    if (Vorn::Math::dot(f.x, f.x) <= 1e-20 || Vorn::Math::dot(f.y, f.y) <= 1e-20)
      Raise(DOP_ERR_zero_axis, "tangent/normal axis is a zero vector!!");
    out.ends[kOrienting][0] = Tip(f.origin, f.x);
    out.ends[kOrienting][1] = Tip(f.origin, f.y);
    Log("\n Axis of the evaluated CSYS:  ", f.x, f.y);
  }
  return out;
}

// Number stored on an axis for its slot, which must be 0 to 5. With ribbons, slots 0 to 3 become 3
// to 6 and the orienting slots 4 and 5 become 1 and 2. Without ribbons each pair gets 1 and 2, so
// slot 2 is numbered 5 in the first case and 1 in the second.
int AxisIndex(int slot, bool ribbons) {
  static const int with[6] = {3, 4, 5, 6, 1, 2};
  static const int without[6] = {1, 2, 1, 2, 1, 2};
  return ribbons ? with[slot] : without[slot];
}

// Runs when an axis is made and again on every move, because the number depends on whether the
// path has ribbons, and an edit of the path can change that.
void Mark(tag_t axis, int slot, bool ribbons) {
  DAXIS_set_fixed_flag(axis, true);
  DAXIS_set_sop_ai_axis(axis, true);
  DAXIS_set_axis_index(axis, AxisIndex(slot, ribbons));
}

tag_t MakeAxis(const Point3& origin, const Point3& end, int slot, bool ribbons) {
  const double s[3] = {origin.x, origin.y, origin.z}, e[3] = {end.x, end.y, end.z};
  const tag_t axis = DAXIS_create_doubles(CONTEXT_ask_work_part(), 1, s, e);
  if (!axis) Raise(DOP_ERR_not_made, "Failed to create tangent\\normal line.");
  Mark(axis, slot, ribbons);
  es0131(axis);
  return axis;
}

// Keeps the entity and resets its ends, so tags held elsewhere for this axis stay valid through a
// move.
void MoveAxis(tag_t axis, const Point3& origin, const Point3& end) {
  const double s[3] = {origin.x, origin.y, origin.z}, e[3] = {end.x, end.y, end.z};
  DAXIS__set_end_points(axis, s, e);
}

// Puts the axis to sleep without deleting it. It keeps its slot, so MakeOrMove can wake it when
// its pair is evaluated again. An empty slot is skipped.
void Hide(tag_t axis) {
  if (!axis) return;
  gt316(axis);
  RM_set_sleep_state(axis, true);
}

void Wake(tag_t axis) {
  if (axis) RM_set_sleep_state(axis, false);
}

// Makes each axis of the pair at the ends when it is missing, else moves and wakes it.
void MakeOrMove(tag_t* axes, int pair, const Pairs& p, const Point3& origin) {
  for (int k = 0; k < 2; ++k) {
    // A reference into the caller's array: the tag of a new axis lands in its slot and so reaches
    // whoever called DOP_move_datums.
    tag_t& axis = axes[2 * pair + k];
    if (!axis) {
      axis = MakeAxis(origin, p.ends[pair][k], 2 * pair + k, p.ribbons);
    } else {
      MoveAxis(axis, origin, p.ends[pair][k]);
      Wake(axis);
    }
  }
}

// Moves the axes that exist and makes none. The ends are passed apart from the pair number, so
// that one pair can be placed at the ends evaluated for another.
void MovePair(tag_t* axes, int pair, const Point3 ends[2], const Point3& origin) {
  for (int k = 0; k < 2; ++k)
    if (tag_t axis = axes[2 * pair + k]) MoveAxis(axis, origin, ends[k]);
}

void HidePair(tag_t* axes, int pair) {
  Hide(axes[2 * pair]);
  Hide(axes[2 * pair + 1]);
}

// Fits the existing axes to a new evaluation. It compares the pairs that are awake with the pairs
// just evaluated, then moves, makes, wakes or hides pairs to match. Tags in use are kept where
// possible, even if the ribbon that feeds them changes sides.
void MoveAxes(tag_t axes[6], const PathFrame& f, PDATUM_csys_evaluator* e, double t, int method, bool create_all) {
  const Pairs p = EvaluatePairs(e, f, t, method, create_all);
  for (int i = 0; i < 6; ++i)
    if (axes[i]) Mark(axes[i], i, p.ribbons);
  // With any false, a pair counts when both its axes exist and are awake. With any true, one
  // existing axis is enough, whatever its sleep state.
  auto alive = [&](int pair, bool any) {
    const tag_t a = axes[2 * pair], b = axes[2 * pair + 1];
    if (any) return a != 0 || b != 0;
    return a && b && !RM_ask_sleep_state(a) && !RM_ask_sleep_state(b);
  };
  bool pA = alive(kPrimary, false), sA = alive(kSecondary, false), oA = alive(kOrienting, false);
  const bool all_asleep = !pA && !sA && !oA;
  // With no pair awake, the axes are woken for the move and put back to sleep at the end. The
  // states are taken again with the looser test, so the cases below see which pairs exist.
  if (all_asleep) {
    for (int i = 0; i < 6; ++i) Wake(axes[i]);
    pA = alive(kPrimary, true);
    sA = alive(kSecondary, true);
    oA = alive(kOrienting, true);
  }
  const Point3& o = f.origin;
  const bool gP = p.has[kPrimary], gS = p.has[kSecondary];
  // Two pairs are in use but one was evaluated, as when a path loses one of its ribbons. The pair
  // without new ends is hidden and the other is moved.
  if (sA && pA && p.count == 2) {
    if (gS && !gP) {
      HidePair(axes, kPrimary);
      MovePair(axes, kSecondary, p.ends[kSecondary], o);
    } else if (!(gS && gP)) {
      HidePair(axes, kSecondary);
      MovePair(axes, kPrimary, p.ends[kPrimary], o);
    }
  } else if (sA && !pA && p.count == 4) {
    // Both pairs were evaluated and the primary was not in use, so it is made or woken while the
    // secondary just moves. The next branch is the mirror of this one.
    MakeOrMove(axes, kPrimary, p, o);
    MovePair(axes, kSecondary, p.ends[kSecondary], o);
  } else if (pA && !sA && p.count == 4) {
    MovePair(axes, kPrimary, p.ends[kPrimary], o);
    MakeOrMove(axes, kSecondary, p, o);
  } else if (pA && !sA && p.count == 2 && !gP) {
    // The pair in use has no new ends, but the other pair has. The axes in use take over those
    // ends instead of being swapped for new ones. Example: the primary is awake and the path now
    // has only a left ribbon.
    MovePair(axes, kPrimary, p.ends[kSecondary], o);
  } else if (sA && !pA && p.count == 2 && !gS) {
    MovePair(axes, kSecondary, p.ends[kPrimary], o);
  } else {
    // The plain case: what was evaluated is made or moved. With a count of 0, as for method 1 or 2
    // without create_all, neither line acts and the first two pairs stay as they are.
    if (gP) MakeOrMove(axes, kPrimary, p, o);
    if (gS) MakeOrMove(axes, kSecondary, p, o);
  }
  // The orienting pair is settled apart from the others, since no branch above looks at it.
  if (p.has[kOrienting])
    MakeOrMove(axes, kOrienting, p, o);
  else if (oA)
    HidePair(axes, kOrienting);
  if (all_asleep)
    for (int i = 0; i < 6; ++i)
      if (axes[i]) RM_set_sleep_state(axes[i], true);
}

// Shared by creation and editing. The location, orientation and path setters ignore null, so a
// null argument keeps what the record already has. The method and the create_all flag are always
// overwritten.
void StoreDefinition(DOP_parms* p, Vorn::SC_section* path, Vorn::DOP_orientation* orientation,
                     Vorn::DOP_location* location, int method, Vorn::SC_collector* faces, bool create_all,
                     bool drop_faces) {
  p->set_location(location);
  p->set_orientation(orientation);
  p->set_path(path);
  p->SetOrientingMethod(method);
  p->SetCreateAll(create_all);
  if (method == 1) {
    p->SetOrientingFaces(faces);
  } else if (drop_faces) {
    // The collector is fetched and the reference cleared before the deletion is logged, so the
    // record no longer points at an object that is due to go.
    Vorn::SC_collector* old = p->GetOrientingFaces();
    p->SetOrientingFaces(nullptr);
    if (old) UPDATE_log_object_to_delete(old);
  }
}

}  // namespace

extern "C" {

// Fills the feature core's method table for this class. It has to run before a record of the class
// is created, because DOP_create_frec already gets the feature's name through that table.
void DOP_init_method(void) {
  RDEBUG_register_token(kDebugFlag);
  RDEBUG_set_flag(kDebugFlag, 0);
  const int id = DOP_parms::ThisClassId;
  FMI_set_ask_name(id, AskName);
  FMI_set_ask_rm_children(id, AskRmChildren);
  FMI_set_process_delete_links(id, DeleteLinks);
  FMI_set_delete(id, Delete);
  FMI_set_ui_parents(id, UiParents);
  FMI_set_ask_parents(id, AskParents);
  FMI_set_copy(id, Copy);
  FMI_set_create_body(id, CreateBody);
  FMI_set_apply_feature(id, Apply);
  FMI_set_transform_geometry(id, TransformGeometry);
  FMI_set_ask_exps(id, AskExps);
  FMI_set_ask_point(id, AskPoint);
  FMI_set_ask_direction(id, AskDirection);
  FMA_set_apply_when_suppressed(id, true);
  FMA_set_without_kv_tag(id, true);
}

// Starts from an evaluator normal to the path and adjusts it to the kind of orientation. The
// evaluator goes to the caller and is not released here.
PDATUM_csys_evaluator* DOP_create_csys_evaluator(Vorn::SC_section* path, Vorn::DOP_orientation* orientation) {
  PDATUM_csys_evaluator* e = Vorn::PDATUM_csys_evaluatorFactory::normal_to_path(path);
  if (!e) Raise(DOP_ERR_not_made, "Failed to create CSYS evaluator.");
  auto* from = as_kind<Vorn::DOP_from_vector>(orientation);
  // An orientation without a vector, such as DOP_normal_to_path, needs no more than the default.
  if (!from) return e;
  Vector3 v;
  from->ask_orientation_vector(&v);
  if (as_kind<Vorn::DOP_thru_axis>(orientation)) {
    // Revolving needs a point on the axis as well as its direction, so this kind is asked for
    // both.
    Point3 at;
    static_cast<Vorn::DOP_thru_axis*>(orientation)->ask_point(&at);
    e->set_revolve(&at, &v);
  } else if (as_kind<Vorn::DOP_normal_to_vector>(orientation)) {
    // This kind and the next give the same sort of vector, and the setter alone tells the
    // evaluator how to use it.
    e->set_normal_to_vector(&v);
  } else if (as_kind<Vorn::DOP_parallel_to_vector>(orientation)) {
    e->set_normal_to_plane(&v);
  }
  return e;
}

// Creates, names, defines, includes and applies a record under one undo mark. Success drops the
// mark, while a Vorn exception rolls back to it and is passed on. The one value returned is 0, so
// callers must expect failures as exceptions.
int DOP_create_frec(Vorn::SC_section* path, Vorn::DOP_orientation* orientation, Vorn::DOP_location* location,
                    JA_SKETCH_ALONG_PATH_BUILDER_sketch_orientation_type method, Vorn::SC_collector* orienting_faces,
                    bool create_all, FEATURE_RECORD** out) {
  int error = 0;
  int mark = UNDO_WB_set_mark(UNDO_WB_visible, "DOP_create_frec", &error);
  if (error != 0) ERROR_severe(__FILE__, __LINE__, error, "Failed to set mark = code %d", error);
  if (out) *out = nullptr;
  try {
    FEATURE_RECORD* record = nullptr;
    if (const int code = CM_create_frec(DOP_parms::ThisClassId, &record)) Raise(code, "Can't create Datum on Path feature");
    Vorn::PoolArray<char> name;
    // Answered by AskName, so the record's type is the text DOP_parms::ask_name gives. The holder
    // frees the string.
    FMI_invoke_ask_name(record, name.out());
    FREC_set_type(record, name.get());
    // The definition is stored before the record is included and applied, so that both steps find
    // it complete. A new record has no old faces to drop, hence the last false.
    StoreDefinition(onpath::dop_parms(record), path, orientation, location, method, orienting_faces, create_all, false);
    int code = CM_include_frec(record, true);
    // Applied only if the inclusion worked; the code of whichever step failed is raised below.
    if (code == 0) code = CM_apply_frec(record, true);
    if (code != 0) Raise(code, "Can't create Datum on Path feature");
    UNDO_WB_delete_mark(mark, "DOP_create_frec");
    if (out) *out = record;
  } catch (Vorn::Error::Exception& e) {  // rolled back before it passes: the roll-back may raise, unlike an owner
    e.addSite(__FILE__, __LINE__, 0);
    CMERR_undo_and_delete_mark(&mark, "DOP_create_frec");
    if (out) *out = nullptr;
    throw;
  }
  return 0;
}

// Stores the new definition and logs the record for update. Nothing is rebuilt here, so the datums
// change when the update runs. A foreign record is reported by a return code, not by an exception.
int DOP_edit_feature(Vorn::SC_section* path, Vorn::DOP_orientation* orientation, Vorn::DOP_location* location,
                     JA_SKETCH_ALONG_PATH_BUILDER_sketch_orientation_type method, Vorn::SC_collector* orienting_faces,
                     bool create_all, FEATURE_RECORD* record) {
  DOP_parms* p = onpath::dop_parms(record);
  if (!p) return DOP_ERR_no_record;
  StoreDefinition(p, path, orientation, location, method, orienting_faces, create_all, true);
  UPDATE_log_object_to_update(record);
  return 0;
}

// Makes the entities whose output pointer is given; a null pointer means that kind is not wanted.
// Axes are placed by slot, and slots of pairs that were not evaluated stay null.
void DOP_create_datums(PDATUM_csys_evaluator* evaluator, double t, tag_t* plane, tag_t* point, tag_t axes[6],
                       int method, bool create_all) {
  // Done before the evaluator is tested, so the caller never reads stale tags from the six slots,
  // even when nothing is made.
  if (axes)
    for (int i = 0; i < 6; ++i) axes[i] = NULL_TAG;
  if (!evaluator) return;
  const PathFrame f = Evaluate(evaluator, t);
  std::vector<tag_t> made;
  // What was made goes with a failure.
  datum_owners::AtExit drop_made([&] {
    // Runs on leaving unless dismissed at the end. The outputs are cleared as well, so that the
    // caller holds no tag of an entity logged for deletion.
    for (tag_t entity : made) UPDATE_log_entity_to_delete(entity);
    if (point) *point = NULL_TAG;
    if (plane) *plane = NULL_TAG;
    if (axes)
      for (int i = 0; i < 6; ++i) axes[i] = NULL_TAG;
  });
  VORN_WITH_SITE({
    if (point) {
      const double at[3] = {f.origin.x, f.origin.y, f.origin.z};
      *point = NULL_TAG;
      ES_create_point(at, point);
      if (!*point) Raise(DOP_ERR_no_point, "Failed to create point on path.");
      // Each entity is listed right after it is made, so a failure in a later step takes it along.
      made.push_back(*point);
    }
    if (plane) {
      double origin[3] = {f.origin.x, f.origin.y, f.origin.z};
      double matrix[9] = {f.x.x, f.x.y, f.x.z, f.y.x, f.y.y, f.y.z, f.z.x, f.z.y, f.z.z};
      double z[3] = {f.z.x, f.z.y, f.z.z};
      *plane = DPLANE_create_doubles(CONTEXT_ask_work_part(), 1, origin, matrix);
      if (!*plane) Raise(DOP_ERR_not_made, "Failed to create datum on path.");
      made.push_back(*plane);
      es0131(*plane);
      update_wb_datum_plane_data(plane, origin, z, matrix);
    }
    if (axes) {
      const Pairs p = EvaluatePairs(evaluator, f, t, method, create_all);
      for (int pair = 0; pair < 3; ++pair) {
        if (!p.has[pair]) continue;
        for (int k = 0; k < 2; ++k) {
          // The slot is twice the pair plus k: the orienting normal is pair 2 with k = 1, which is
          // slot 5.
          axes[2 * pair + k] = MakeAxis(f.origin, p.ends[pair][k], 2 * pair + k, p.ribbons);
          made.push_back(axes[2 * pair + k]);
        }
      }
    }
  });
  // Has to stay the last step: before it, any way out of the function deletes what was made.
  drop_made.dismiss();
}

// Moves existing datums to a new parameter and keeps their tags. A null tag skips its entity and a
// null evaluator skips everything. Axes may also be made, hidden or woken, with new tags written
// into the array.
void DOP_move_datums(tag_t plane, tag_t point, tag_t axes[6], PDATUM_csys_evaluator* evaluator, double t, int method,
                     bool create_all) {
  if (!evaluator) return;
  const PathFrame f = Evaluate(evaluator, t);
  double origin[3] = {f.origin.x, f.origin.y, f.origin.z};
  if (point) POINT_set_coordinates(point, origin);
  if (plane) {
    double z[3] = {f.z.x, f.z.y, f.z.z};
    double matrix[9] = {f.x.x, f.x.y, f.x.z, f.y.x, f.y.y, f.y.z, f.z.x, f.z.y, f.z.z};
    DPLANE_set_point(plane, origin);
    // The direction fixes just the plane's normal. The full matrix goes into the call below, which
    // also carries x and y.
    DPLANE_set_direction(plane, z);
    // The update function takes the tag by address, so it is given a local copy.
    tag_t moved = plane;
    update_wb_datum_plane_data(&moved, origin, z, matrix);
  }
  if (axes) MoveAxes(axes, f, evaluator, t, method, create_all);
}

// Looks among the features that refer to the object for one with DOP_parms, so a plane, point or
// axis can be traced back to its datum feature.
FEATURE_RECORD* DOP_ask_frec_of_component(tag_t object) {
  return onpath::referencing_feature(object, [](FEATURE_RECORD* r) { return onpath::dop_parms(r) != nullptr; });
}

bool DOP_is_dop_frec(FEATURE_RECORD* record) { return onpath::dop_parms(record) != nullptr; }

}  // extern "C"
