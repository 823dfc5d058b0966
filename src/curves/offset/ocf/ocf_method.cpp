// Offset in faces as a feature of the feature core: the init method and its
// callbacks (apply, delete, deleted parents, parents, expressions, children,
// check, copy, post-load, labeling entities, selectable parents, replaced
// parents, part conversion), the creation and update entry points, the
// removal of the parameters and the debug log.

#include <cstdio>
#include <cstring>
#include <set>

#include "curvefab/aocs.h"
#include "curvefab/debug_graphics.h"
#include "curvefab/tolerances.h"
#include "curves/projected/cproj.h"
#include "curves/derived/intersection/icurves_direction_refs.h"
#include "curves/offset/ocf/ocf_internal.h"
#include "docshape/mod_ui_face_dir.h"
#include "docshape/redef.h"
#include "docshape/section.h"
#include "document/env.h"
#include "document/exp.h"
#include "document/part.h"
#include "document/rm.h"
#include "document/update.h"
#include "featurebase/bref.h"
#include "featurebase/cmcp.h"
#include "featurebase/es_dcurve.h"
#include "featurebase/feature_record.h"
#include "featurebase/fmi.h"
#include "featurebase/help_direction.h"
#include "featurebase/ref_queries.h"
#include "featurebase/references.h"
#include "foundry/containers.h"
#include "foundry/error_kit.h"
#include "foundry/errors.h"
#include "foundry/file.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "foundry/om.h"
#include "foundry/referenced.h"
#include "foundry/services.h"
#include "foundry/syss.h"
#include "foundry/check.h"
#include "laws/modl_law_rd_ini.h"
#include "ledger/undo.h"
#include "visual/display.h"
#include "vorn/OCF_feature_parms.h"
#include "vorn/OCF_strings.h"
#include "vorn/OCF_track.h"
#include "vxplus/algorithm_version.h"

using Vorn::FEATURE_RECORD;
using Vorn::OCF_feature_parms;
using Vorn::OCF_strings;
using Vorn::OCF_track;

namespace {

// The stream of the OCF debug log, null while none is open. OCF_set_log_file opens and closes it;
// Apply just lends it to the debug graphics.
FILE* g_log_file = nullptr;

// Names handed to RDEBUG_register_token by OCF_init_method. The code looks flags up by the same
// literal text, so a spelling such as "slef" has to be changed here and at its ocf::Flag call
// together, or not at all.
const char* const kDebugFlags[] = {
    "OCF_inputCurves", "OCF_drawSpcurves", "OCF_drawProjectedEdges", "OCF_dumpKernvexProjectData",
    "OCF_initialSamples", "OCF_AllSamplesAfterTransition", "OCF_sample", "OCF_trajectory",
    "OCF_show_failing_trajectory", "OCF_traceTrajectory", "OCF_crossEdge", "OCF_crossVertex", "OCF_fitSamples",
    "OCF_extension", "OCF_trimming", "OCF_outputCurves", "OCF_feature", "OCF_ui", "OCF_testing", "OCF_failures",
    "OCF_findTransition", "OCF_noPause", "OCF_trimTrajectory", "OCF_tangency", "OCF_fillet_project_curves",
    "OCF_fillet_arcs", "OCF_fillet_curves", "OCF_fillet_guess_parameters", "OCF_fillet_all_guess_parameters",
    "OCF_slef_int_removal_old", "OCF_slef_int_removal_wb", "OCF_slef_int_removal_NO", "OCF_fitter_dont_extra",
    "OCF_always_keep_bcurves", "OCF_dont_simplify_curve", "OCF_draw_offset_curve", "OCF_VX_geom_check",
    "OCF_verify_track_data", "OCF_drawSectionDirection", "OCF_trimToFaceEdgesBeforeTQ75",
    "OCF_postG1AdjustBeforeTQ75", "OCF_postG1AdjustDeviError"};

// Goes through the feature method, which for this class ends in OcfAskRmChildren, so the result
// mirrors offset_curves at the moment of the call. The set is made for this call and deleted here;
// with no set the list is empty.
std::vector<tag_t> Children(FEATURE_RECORD* record) {
  Vorn::OM::Set* set = nullptr;
  FMI_invoke_ask_rm_children(record, &set);
  std::vector<tag_t> out;
  if (!set) return out;
  int n = 0;
  Vorn::PoolArray<tag_t> tags;
  OM_flatten_tag_set(set, &n, tags.out());
  out.assign(tags.get(), tags.get() + n);
  OM_delete_object(set);
  return out;
}

// The product curves of the run written into the parameters, with their
// track objects; in mode 2 matched with the old ones, whose curves keep
// their tags.
void WriteOutputs(FEATURE_RECORD* record, OCF_feature_parms* p, OCF_appl_data_s* data, int mode) {
  // Has to be read before offset_curves is emptied below, because Children takes its answer from
  // that array. Outside mode 2 the list stays empty and the old tracks serve instead.
  std::vector<tag_t> before;
  if (mode == 2) before = Children(record);
  // The old track objects stay in the table until the end of the function, so these pointers
  // remain usable while the new curves are made and matched.
  const std::vector<OCF_track*> old_tracks = ocf::Tracks(p);
  OM_set_array_length(p, OCF_feature_parms::offset_curvesAttId, 0);
  std::vector<OCF_track*> made;
  const int version = AlgorithmVersionGet();
  // Counts just the data sets that are not in state 2, so that it runs in step with the strings of
  // the parameters. With states 0, 2, 0 the first set takes string 0 and the third takes string 1.
  // distance_index does the same for the results of one set.
  int string_index = 0;
  for (OCF_data_set_s* d : *data->data_sets) {
    if (d->state == 2) continue;
    OCF_strings* s = string_index < ocf::StringCount(p) ? ocf::StringAt(p, string_index) : nullptr;
    ++string_index;
    const bool closed = OCF_section_is_closed(d->section);
    int distance_index = 0;
    for (OCF_result_curves_s* r : d->results) {
      if (r->state == 2) continue;
      // A result beyond the stored distances, or a set beyond the stored strings, gets a null
      // expression; its curves and tracks are still written.
      Vorn::EXP_expression* e = s && distance_index < ocf::DistanceCount(s) ? ocf::DistanceAt(s, distance_index) : nullptr;
      ++distance_index;
      // A closed section with exactly two curves uses the other trim routine, since two such
      // curves can meet at both of their ends and not at just one.
      const bool closed_pair = closed && r->curves.size() == 2;
      // The last and the first curve made for this result. They are reset for each result, so
      // curves of different offsets are not trimmed against each other.
      tag_t previous = 0, first = 0;
      for (size_t k = 0; k < r->curves.size(); ++k) {
        // The first matching case wins. A nonzero join type or quintic type 2 turns both options
        // off. Otherwise a version below 7500 with remove_self_intersection asks for loop removal:
        // 7499 does, while 7500 leaves the choice to the debug flag, as does an older version
        // without that option.
        bool simplify = true, loops = false;
        if (data->join_type != 0 || data->out_quintic_type == 2) simplify = false;
        else if (version < 7500 && data->remove_self_intersection) loops = true;
        else loops = ocf::Flag("OCF_slef_int_removal_old");
        tag_t curve = 0;
        OCF_create_wb_curve(r->curves[k], data->distance_tol, simplify, loops, &curve);
        // Neighbours are trimmed as soon as both exist. When a curve could not be made, previous
        // keeps its value, so the next curve is trimmed against the last one that was made.
        if (data->trim_method == 1 && previous) {
          if (!curve) continue;
          if (closed_pair) OCF_trim_2_intersecting_curves(0, previous, -1, curve, 1, data->distance_tol);
          else OCF_trim_intersecting_curves(0, previous, -1, curve, 1, data->distance_tol);
        }
        if (!curve) continue;
        // The array grows by one for each curve that exists, so it has no gaps for failed pieces.
        const int at = OM_vask_array_length(p, OCF_feature_parms::offset_curvesAttId);
        OM_set_array_length(p, OCF_feature_parms::offset_curvesAttId, at + 1);
        OM_set_tag_elem(p, OCF_feature_parms::offset_curvesAttId, at, curve);
        // Ties the curve to this feature. The places that drop a curve from the feature take this
        // link record away again with es_dcurve_delete_link_rec.
        es_dcurve_create_link_rec(curve, record->GetTag());
        auto* t = static_cast<OCF_track*>(CM_create_object(OCF_track::ThisClassId));
        // The tracks run parallel to the curves of the result: entry k must exist and be non-null
        // for each curve k.
        const OCF_track_data_s* td = r->tracks[k];
        OM_set_tag_elem(t, OCF_track::parent_curvesAttId, 0, td->parent_curves[0]);
        OM_set_tag_elem(t, OCF_track::parent_curvesAttId, 1, td->parent_curves[1]);
        OM_set_pointer(t, OCF_track::offset_expAttId, e);
        // The piece number within the offset; OcfPostLoad treats -1 as the mark of the last piece
        // of a run.
        OM_set_int(t, OCF_track::indexAttId, td->piece);
        OM_set_tag(t, OCF_track::output_curveAttId, curve);
        made.push_back(t);
        previous = curve;
        if (!first) first = curve;
      }
      // Closes the ring by trimming the last curve against the first. With three curves the loop
      // trims 0 with 1 and 1 with 2, and this step trims 2 with 0. A single curve has first equal
      // to previous and is left alone.
      if (data->trim_method == 1 && closed && first && previous && first != previous) {
        if (r->curves.size() == 2) OCF_trim_2_intersecting_curves(0, previous, -1, first, 1, data->distance_tol);
        else OCF_trim_intersecting_curves(0, previous, -1, first, 1, data->distance_tol);
      }
    }
  }
  // The new tracks first join the table (owned), then take the old curves.
  const int n_old = static_cast<int>(old_tracks.size());
  // Old tracks keep the slots 0 to n_old - 1 and the new ones follow. With 3 old and 4 new tracks
  // the table has 7 entries and the new ones sit in 3 to 6, until the removal at the end moves
  // them to 0 to 3.
  OM_set_array_length(p, OCF_feature_parms::track_tableAttId, n_old + static_cast<int>(made.size()));
  for (size_t i = 0; i < made.size(); ++i)
    OM_set_pointer_elem(p, OCF_feature_parms::track_tableAttId, n_old + static_cast<int>(i), made[i]);
  if (mode == 2) {
    // A copy, because old_tracks is const and the matching takes a writable array.
    std::vector<OCF_track*> olds = old_tracks;
    OCF_track_match_and_replace_data(p, static_cast<int>(made.size()), made.data(), n_old, olds.data());
    // Asked again after the matching, as the matching may have put old tags back among the
    // outputs. A curve that was a child before and is none now has no successor and is retired
    // below.
    const std::vector<tag_t> after = Children(record);
    for (tag_t c : before) {
      if (std::find(after.begin(), after.end(), c) != after.end()) continue;
      // A tag without an object behind it needs no clean-up.
      if (!TAG_ask_pointer_of_tag(c)) continue;
      es_dcurve_delete_link_rec(c);
      gt316(c);
      RM_set_sleep_state(c, true);
      UPDATE_log_entity_to_delete(c);
    }
  } else {
    // No matching takes place in this branch, so an old curve survives only if a new track names
    // the same tag. The others lose their link record and are logged for deletion.
    for (OCF_track* o : old_tracks) {
      const tag_t c = o ? o->output_curve : 0;
      if (!c || !TAG_ask_pointer_of_tag(c)) continue;
      bool kept = false;
      for (OCF_track* t : made) kept = kept || t->output_curve == c;
      if (kept) continue;
      es_dcurve_delete_link_rec(c);
      UPDATE_log_entity_to_delete(c);
    }
  }
  // The old tracks go.
  OM_remove_elems(p, OCF_feature_parms::track_tableAttId, 0, n_old);
  for (OCF_track* o : old_tracks)
    if (o) OM_delete_object(o);
}

// --- the side arrow -------------------------------------------------------------

// A live face tag, 0 for none or a dead one.
tag_t LiveFace(tag_t face) { return face && TAG_ask_pointer_of_tag_checked(face) ? face : 0; }

// Sets the arrow (a new one when there is none) to the face, at its middle
// (the arrow's old origin and direction when that fails), sense negated when
// flip; a new arrow has sense +1 and flag 0.
void PutArrow(FEATURE_RECORD* record, OCF_feature_parms* p, tag_t face, bool flip) {
  // The feature keeps its side arrow in slot 0 of the direction references.
  Vorn::HELPDIR* arrow = p->ask_direction_reference(0);
  tag_t old_face = 0;
  // These values are the fallback for mid_point_axis when there is no arrow yet: the origin and
  // the X direction. An existing arrow overwrites them with its own.
  double origin[3] = {0, 0, 0}, direction[3] = {1, 0, 0};
  int flag = 0, sense = 1;
  if (arrow) arrow->ask_help_direction(&old_face, origin, direction, &flag, &sense);
  double point[3], normal[3];
  icurves::mid_point_axis(face, origin, direction, point, normal);
  // Also holds for an arrow still to be made: it starts from sense 1, so with flip it is created
  // with sense -1.
  if (flip) sense = -sense;
  if (arrow) {
    // An existing arrow is changed in place and keeps its flag; just its face, axis and, with
    // flip, its sense are new.
    arrow->set_help_direction(face, point, normal, flag, sense);
    return;
  }
  // The new arrow belongs to the part of the feature record. When it cannot be made, the feature
  // simply stays without one and no error is reported.
  arrow = Vorn::HELPDIRFactory::from_axis_in_part(point, normal, face, PART_ask_part_of_object(record->GetTag()));
  if (!arrow) return;
  arrow->set_sense(sense);
  arrow->set_flag(0);
  p->set_direction_reference(0, arrow);
}

// Keeps the arrow on the collector's faces: on its own face while that is one
// of them, else on one of the same body, else on the first; an arrow is made
// on the collector's implied entity when there is none.
void KeepArrowOnFaces(FEATURE_RECORD* record, OCF_feature_parms* p) {
  const std::vector<tag_t> faces = icurves::collector_faces(p->face_collector);
  // With no faces to choose from, the arrow is left as it stands.
  if (faces.empty()) return;
  const Vorn::HELPDIR* arrow = p->ask_direction_reference(0);
  // A dead reference face goes in as 0, so the choice falls back to the collector's faces. Even
  // when the face stays the same, PutArrow sets the arrow to the middle of that face again; the
  // sense is kept.
  const tag_t face = arrow ? icurves::face_of_entry(LiveFace(arrow->GetReferenceEntity()), faces, 0)
                           : icurves::collector_imported_face(p->face_collector, 0);
  PutArrow(record, p, face, false);
}

// Whether the new object is picked from the other side than the old one.
bool PickedReversed(tag_t old_object, tag_t new_object) {
  double point[3] = {0, 0, 0};
  int side = 0, flag = 0;
  return old_object && new_object && CMCP_ask_object_pick_point(old_object, new_object, point, &side, &flag) &&
         side == 1;
}

// The sections of the strings, in order (0 for a string without one).
std::vector<tag_t> StringSections(OCF_feature_parms* p) {
  std::vector<tag_t> out;
  for (int i = 0; p && i < ocf::StringCount(p); ++i) {
    OCF_strings* s = ocf::StringAt(p, i);
    out.push_back(s ? s->curves_collector : 0);
  }
  return out;
}

// A new section picked from the other end than the one it stands for runs
// the other way.
void ReverseWhenPickedReversed(tag_t old_section, tag_t new_section) {
  // An unchanged section must not be turned, hence the test for equal tags. A tag that leads to
  // something other than a section is passed over by the cast.
  if (!old_section || !new_section || old_section == new_section) return;
  auto* section = dynamic_cast<Vorn::SC_section*>(TAG_ask_pointer_of_tag(new_section));
  if (section && PickedReversed(old_section, new_section)) SC_section_reverse(section);
}

// The arrow moved from the old face collector to the new one: its face when
// the new one holds it, else one of the same body, else the new collector's
// implied entity; sense negated when the new collector is picked reversed.
void MoveArrow(FEATURE_RECORD* record, OCF_feature_parms* p, tag_t old_collector) {
  // Expects the new collector to be in the parameters already; the old one is needed just for the
  // comparison of the pick sides.
  const Vorn::HELPDIR* arrow = p->ask_direction_reference(0);
  const tag_t start = arrow ? LiveFace(arrow->GetReferenceEntity()) : 0;
  const tag_t face = icurves::collector_imported_face(p->face_collector, start);
  // Without a face in the new collector the arrow stays where it is.
  if (!face) return;
  PutArrow(record, p, face, PickedReversed(old_collector, p->face_collector));
}

// Runs the offset and stores its result. The stages are: get the run data, split the sections, set
// the tolerances, place the arrow, compute, write the outputs. An error code from the split or the
// offset ends the run before WriteOutputs, so the earlier curves and tracks are still in the
// parameters.
int Apply(FEATURE_RECORD* record, int mode) {
  OCF_feature_parms* p = ocf::ParmsOf(record);
  if (!p) return 0;
  // The class is registered to be applied when suppressed too, so this test is what keeps a
  // suppressed feature's outputs unchanged.
  if (SUP_ask_suppress_frec(record)) return 0;
  bool opened_log = false;
  const bool testing = ocf::Flag("OCF_testing");
  if (testing) {
    // Opened just when no log is open yet; a log set earlier through OCF_set_log_file is used as
    // it is.
    if (!g_log_file) opened_log = OCF_set_log_file("OCFtesting.log") == 0;
    if (csf::IDebugGraphics* g = csf::IDebugGraphics::inst()) g->setOutputFile(g_log_file);
  }
  // The run record goes at the end of the apply, also when an error passes.
  OCF_appl_data_s* data = nullptr;
  // Holds a reference to the pointer, not its value, so it frees whatever data points to at that
  // time, including a record assigned later inside the lambda. Free sets the pointer to null,
  // which makes the destructor do nothing after an explicit release.
  struct RunRecord {
    OCF_appl_data_s*& data;
    void Free() {
      if (!data) return;
      // The contents go first, then the record itself.
      OCF_free_appl_data(data);
      SM_free(data);
      data = nullptr;
    }
    ~RunRecord() { Free(); }
  } run_record{data};
  auto release = [&]() { run_record.Free(); };
  const int code = Vorn::Error::firewall(__FILE__, __LINE__, [&]() -> int {
    if (!MODL_REDEF_check_frec_timestamp(record)) return OCF_ERR_time_stamp;
    // With constant distances and run data waiting in ap, that data is used; otherwise a new
    // record is filled from the stored parameters. The data in ap is copied because this function
    // frees its run record at the end, and must not free what ap points to.
    if (p->offset_distance_type == 0 && p->ap) {
      OCF_copy_appl_data(static_cast<OCF_appl_data_s*>(p->ap), &data);
    } else {
      data = OCF_create_appl_data();
      data->frec = record;
      p->read_parms(mode == 2, data);
      data->face_data->sheet_state = 1;
    }
    // The object lives until the lambda returns, so the split, the offset and the writing of the
    // outputs all lie within its scope.
    Vorn::VXPlus::AlgorithmVersion version;
    version.Set(MapOCFAlgorithmVersion(p->algorithm_version));
    if (const int c = p->split_sections(data, mode)) return c;
    // The angle is stored in degrees and handed over in radians: 0.5 becomes about 0.0087. The
    // distance is scaled by the factor to kernel units.
    csf::Tolerances::setShapeAngTol(p->angle_tol * M_PI / 180.0);
    csf::Tolerances::setShapeMsTol(p->distance_tol * ocf::ToKernel());
    KeepArrowOnFaces(record, p);
    if (const int c = OCF_create_offcrv_on_surface(data, false)) return c;
    WriteOutputs(record, p, data, mode);
    return 0;
  });
  release();
  // Cleared after a failed run too, so the next apply reads the stored parameters and not run data
  // from an earlier call.
  p->ap = nullptr;
  if (testing) {
    // Takes the log away from the graphics. g_log_file itself stays set, so a later testing run
    // goes on with the same stream.
    if (csf::IDebugGraphics* g = csf::IDebugGraphics::inst()) {
      g->setOutputFile(nullptr);
      if (opened_log) g->setOutputFile(nullptr);
    }
  }
  return code;
}

int OcfApply(FEATURE_RECORD* record, int mode, int, int, Vorn::OM::Set*) { return Apply(record, mode); }
// The feature yields curves and no body, so the tag handed back is 0. In mode 2 the call does the
// full apply as an update; other modes do nothing.
int OcfCreateBody(FEATURE_RECORD* record, int mode, int* body) {
  if (body) *body = 0;
  return mode == 2 ? Apply(record, 2) : 0;
}

int OcfAskName(FEATURE_RECORD*, char** name) {
  // The string is a fresh copy that the caller frees with SM_free, as OCF_create_frec does.
  if (name) *name = SM_string_copy("OFFSET_IN_FACE");
  return 0;
}

int OcfDelete(FEATURE_RECORD* record) {
  OCF_feature_parms* p = ocf::ParmsOf(record);
  if (!p) return 0;
  // Collected before the table is emptied, because afterwards the objects could no longer be
  // reached through the parameters.
  std::vector<OCF_track*> tracks = ocf::Tracks(p);
  OM_set_array_length(p, OCF_feature_parms::track_tableAttId, 0);
  for (OCF_track* t : tracks)
    if (t) OM_delete_object(t);
  for (int i = 0; i < p->GetOutputOffsetCurvesCount(); ++i) {
    const tag_t c = p->GetOutputOffsetCurve(i);
    if (!c || !TAG_ask_pointer_of_tag(c)) continue;
    es_dcurve_delete_link_rec(c);
    // The curve is logged for the update to delete, not deleted on the spot.
    UPDATE_log_entity_to_delete(c);
  }
  OM_set_array_length(p, OCF_feature_parms::offset_curvesAttId, 0);
  if (p->bref) {
    // The body reference must forget this record as a user before the pointer to it is dropped.
    BREF_remove_usedby_frec_of_bref(p->bref, record);
    OM_set_pointer(p, OCF_feature_parms::brefAttId, nullptr);
  }
  if (p->face_collector)
    if (OM_object_t* fc = TAG_ask_pointer_of_tag(p->face_collector))
      if (OM_count_referencing_top_objects(fc, 0) <= 1) UPDATE_log_entity_to_be_deleted(p->face_collector);
  // The strings are gathered first, cleaned while still attached, then detached and deleted.
  // Cleaning has to come before the deletion, since it works on the string object.
  std::vector<OCF_strings*> strings;
  for (int i = 0; i < ocf::StringCount(p); ++i) strings.push_back(ocf::StringAt(p, i));
  for (OCF_strings* s : strings) OCF_cleanup_string(s, true);
  OM_set_array_length(p, OCF_feature_parms::stringsAttId, 0);
  for (OCF_strings* s : strings)
    if (s) OM_delete_object(s);
  return 0;
}

// Decides whether the feature must join the set of objects to be deleted. With deleting false the
// parameters here stay untouched and one lost section is enough to doom the feature. With deleting
// true a lost section is cut out and the feature lives on with the remaining strings.
int OcfProcessDeleteLinks(FEATURE_RECORD* record, bool deleting, Vorn::OM::Set* set) {
  OCF_feature_parms* p = ocf::ParmsOf(record);
  if (!p || !set) return 0;
  if (OM_is_member_of_set(set, record->GetTag())) return 0;
  bool doomed = false;
  if (p->face_collector) {
    auto* fc = Vorn::OM::TagAs<Vorn::SC_collector>(p->face_collector);
    // The collector handles its own links first and may enter the set while doing so; the
    // membership test on the next line depends on this order. A collector tag without an object
    // dooms the feature as well.
    if (fc && !OM_is_member_of_set(set, fc->GetTag())) SC_collector_process_delete_links(fc, deleting, set);
    if (!fc || OM_is_member_of_set(set, fc->GetTag())) doomed = true;
  }
  if (p->bref) {
    FEATURE_RECORD* root = BREF_ask_root_frec_of_bref(p->bref);
    // Losing the feature at the root of the body reference dooms this feature in both cases; the
    // reference is released just when deleting.
    if (root && OM_is_member_of_set(set, root->GetTag())) {
      doomed = true;
      if (deleting) {
        BREF_remove_usedby_frec_of_bref(p->bref, record);
        OM_set_pointer(p, OCF_feature_parms::brefAttId, nullptr);
      }
    }
  }
  // Runs backwards because removing an element shifts those after it. With three strings and
  // sections 0 and 2 lost, string 2 goes, 1 is kept, then 0 goes, and the feature survives with
  // one string.
  for (int i = ocf::StringCount(p) - 1; i >= 0; --i) {
    OCF_strings* s = ocf::StringAt(p, i);
    auto* section = s ? Vorn::OM::TagAs<Vorn::SC_section>(s->curves_collector) : nullptr;
    if (section && !OM_is_member_of_set(set, section->GetTag())) SC_section_process_delete_links(section, deleting, set);
    if (section && OM_is_member_of_set(set, section->GetTag())) {
      if (deleting) {
        OCF_cleanup_string(s, true);
        OM_remove_elems(p, OCF_feature_parms::stringsAttId, i, 1);
        OM_delete_object(s);
      } else {
        doomed = true;
      }
    }
  }
  // A feature left without strings has nothing to offset and goes too.
  if (ocf::StringCount(p) == 0 || doomed) OM_insert_into_set(set, record);
  return 0;
}

int OcfAskParents(FEATURE_RECORD* record, int, Vorn::OM::Set* set) {
  OCF_feature_parms* p = ocf::ParmsOf(record);
  if (!p || !set) return 0;
  // The body reference counts as a parent just when there is no face collector; a collector takes
  // precedence even if its tag leads to no object.
  if (p->face_collector) {
    if (auto* fc = Vorn::OM::TagAs<Vorn::SC_collector>(p->face_collector))
      SC_collector_ask_parents(fc, set);
  } else if (p->bref) {
    if (FEATURE_RECORD* root = BREF_ask_root_frec_of_bref(p->bref)) OM_insert_into_set(set, root);
  }
  for (int i = 0; i < ocf::StringCount(p); ++i)
    if (OCF_strings* s = ocf::StringAt(p, i))
      if (auto* section = Vorn::OM::TagAs<Vorn::SC_section>(s->curves_collector))
        SC_section_ask_parents(section, set);
  return 0;
}

// Hands back two parallel arrays, expressions and labels, allocated with SM_alloc together with
// each label. The expressions themselves still belong to the feature. When there are none, both
// arrays are null and the count is 0.
int OcfAskExps(FEATURE_RECORD* record, Vorn::EXP_expression*** exps, char*** names, int* count) {
  *exps = nullptr;
  *names = nullptr;
  *count = 0;
  OCF_feature_parms* p = ocf::ParmsOf(record);
  if (!p) return 0;
  std::vector<Vorn::EXP_expression*> e;
  std::vector<std::string> n;
  // A nonzero distance type takes the expressions from the variable law, type 0 takes them from
  // the distances of each string.
  if (p->offset_distance_type != 0) {
    Vorn::EXP_expression** le = nullptr;
    char** ln = nullptr;
    int lc = 0;
    if (p->GetVariableLaw()) MODL_law_ask_pm_exp(p->GetVariableLaw(), &le, &ln, &lc);
    for (int i = 0; i < lc; ++i) {
      e.push_back(le[i]);
      n.push_back("Offset Distance");
      // The law's own labels are replaced by a common one, so they are freed here, followed by the
      // two arrays.
      SM_free(ln[i]);
    }
    SM_free(le);
    SM_free(ln);
  } else {
    for (int i = 0; i < ocf::StringCount(p); ++i) {
      OCF_strings* s = ocf::StringAt(p, i);
      for (int j = 0; s && j < ocf::DistanceCount(s); ++j) {
        if (Vorn::EXP_expression* x = ocf::DistanceAt(s, j)) {
          char name[64];
          // Numbers start at 1: string 0 with distance 1 gives "Section1 Offset2". A missing
          // distance is left out but still uses up its number.
          std::snprintf(name, sizeof name, "%s%d %s%d", "Section", i + 1, "Offset", j + 1);
          e.push_back(x);
          n.push_back(name);
        }
      }
    }
  }
  // Added for either distance type, as long as a fillet method is set and a radius exists.
  if (p->fillet_method != 0 && p->GetFilletRadius()) {
    e.push_back(p->GetFilletRadius());
    n.push_back(nat110("Fillet Radius"));
  }
  if (e.empty()) return 0;
  *count = static_cast<int>(e.size());
  *exps = static_cast<Vorn::EXP_expression**>(SM_alloc(e.size() * sizeof(Vorn::EXP_expression*)));
  *names = static_cast<char**>(SM_alloc(e.size() * sizeof(char*)));
  for (size_t i = 0; i < e.size(); ++i) {
    (*exps)[i] = e[i];
    (*names)[i] = SM_string_copy(n[i].c_str());
  }
  return 0;
}

int OcfHighlight(FEATURE_RECORD* record, bool on) { return CPROJ_highlight_feature(record, on); }

int OcfAskRmChildren(FEATURE_RECORD* record, Vorn::OM::Set** children) {
  OCF_feature_parms* p = ocf::ParmsOf(record);
  if (!p || !children) return 0;
  // Adds to the caller's set if there is one and makes a new one otherwise. Children relies on the
  // second case and deletes that set itself.
  if (!*children) *children = OM_create_tag_set();
  for (int i = 0; i < p->GetOutputOffsetCurvesCount(); ++i)
    if (const tag_t c = p->GetOutputOffsetCurve(i)) OM_insert_into_tag_set(*children, c);
  return 0;
}

int OcfCheck(FEATURE_RECORD* record, Vorn::OM::OM_check_control_s* control) {
  if (OCF_feature_parms* p = ocf::ParmsOf(record)) p->Check(control);
  return 0;
}

// Takes nothing from the selection and reports success.
int OcfPopulateFromSc(FEATURE_RECORD*, Vorn::SC_collector*, Vorn::OM::AttributeId, Vorn::OM::Object*, int,
                      unsigned int*, int, unsigned int*) {
  return 0;
}

int OcfCopy(FEATURE_RECORD* source, Vorn::CMCP_closure* closure, FEATURE_RECORD* copy) {
  OCF_feature_parms* from = ocf::ParmsOf(source);
  if (!from) return 0;
  // The sections are copied into the closure ahead of the parameters that refer to them. The new
  // tag is not needed here; the call matters for what it does to the closure, and its first error
  // ends the copy.
  for (int i = 0; i < ocf::StringCount(from); ++i) {
    OCF_strings* s = ocf::StringAt(from, i);
    tag_t c = 0;
    if (s && s->curves_collector)
      if (const int code = CMCP_copy_object(closure, s->curves_collector, &c)) return code;
  }
  // The copy needs a parameter object before CMCP_copy_subobject can be called on it, so an empty
  // one is assigned when it has none.
  if (!FREC_ask_parms_of_frec(copy)) {
    int error = 0;
    assign_feature_record(0, 0, static_cast<Vorn::FEATURE_PARMS*>(CM_create_object(OCF_feature_parms::ThisClassId)),
                          &copy, &error);
    if (error) return error;
  }
  if (const int code = CMCP_copy_subobject(ocf::ParmsOf(copy), closure)) return code;
  // The copied parameters replace the ones made above.
  OCF_feature_parms* p = ocf::ParmsOf(copy);
  if (!p) return OCF_ERR_no_curves;
  // The copy starts without tracks; WriteOutputs makes its own when the copy is applied.
  std::vector<OCF_track*> tracks = ocf::Tracks(p);
  OM_set_array_length(p, OCF_feature_parms::track_tableAttId, 0);
  for (OCF_track* t : tracks)
    if (t) OM_delete_object(t);
  // A copy without a live face collector is refused, as is one left without strings below.
  if (!p->face_collector || !TAG_ask_pointer_of_tag(p->face_collector)) return OCF_ERR_no_faces;
  // Strings whose section did not come along, or came along empty, are removed. The loop runs
  // backwards so that the removal does not shift strings still to be visited.
  for (int i = ocf::StringCount(p) - 1; i >= 0; --i) {
    OCF_strings* s = ocf::StringAt(p, i);
    auto* section = s ? Vorn::OM::TagAs<Vorn::SC_section>(s->curves_collector) : nullptr;
    if (s && section && !SC_section_is_empty(section)) continue;
    OCF_cleanup_string(s, false);
    OM_remove_elems(p, OCF_feature_parms::stringsAttId, i, 1);
    if (s) OM_delete_object(s);
  }
  if (ocf::StringCount(p) == 0) return OCF_ERR_no_curves;
  const std::vector<tag_t> old_sections = StringSections(from), new_sections = StringSections(p);
  for (size_t i = 0; i < new_sections.size() && i < old_sections.size(); ++i)
    ReverseWhenPickedReversed(old_sections[i], new_sections[i]);
  // The copy's arrow on its collector's implied entity, turned when the
  // collector is picked from the other side.
  if (const tag_t face = icurves::collector_imported_face(p->face_collector, 0))
    PutArrow(copy, p, face, PickedReversed(from->face_collector, p->face_collector));
  return 0;
}

// Parts of version 40 and older number pieces afresh; of version 43, tracks
// lose curves that are no longer the feature's.
int OcfPostLoad(FEATURE_RECORD* record, int version) {
  OCF_feature_parms* p = ocf::ParmsOf(record);
  if (!p || ocf::TrackCount(p) == 0) return 0;
  std::vector<OCF_track*> t = ocf::Tracks(p);
  // Tracks of one offset stand next to each other, so the table is cut into runs i to j - 1 and
  // each run is numbered on its own.
  if (version <= 40) {
    size_t i = 0;
    while (i < t.size()) {
      size_t j = i + 1;
      // Two tracks belong together when they share the expression and the parents, whatever the
      // order of the parents: (A, B) matches (B, A).
      auto same = [&](const OCF_track* a, const OCF_track* b) {
        const tag_t key[2] = {a->parent_curves[0], a->parent_curves[1]};
        const bool parents = (key[0] == b->parent_curves[0] || key[0] == b->parent_curves[1]) &&
                             (key[1] == b->parent_curves[0] || key[1] == b->parent_curves[1]);
        return parents && a->offset_exp == b->offset_exp;
      };
      while (j < t.size() && t[j] && t[i] && same(t[i], t[j])) ++j;
      if (j - i > 1) {
        std::vector<int> numbers(j - i);
        int next = 0;
        bool seen_last = false, any_last = false;
        // The first piece gets 0 whatever it held. Others count upwards, and -1 marks the last.
        // When another -1 turns up, the piece before it gets the next number and the mark moves
        // on: 0, -1, -1, -1 becomes 0, 1, 2, -1.
        for (size_t k = i; k < j; ++k) {
          const int old = t[k]->index;
          if (k == i) {
            numbers[0] = next++;
            continue;
          }
          if (old != -1) {
            numbers[k - i] = next++;
          } else if (!seen_last) {
            seen_last = true;
            any_last = true;
            numbers[k - i] = -1;
          } else {
            numbers[k - i - 1] = next++;
            numbers[k - i] = -1;
          }
        }
        // A run without any mark gets it on its final piece: 0, 1, 2 becomes 0, 1, -1.
        if (!any_last) numbers.back() = -1;
        // Tracks that already have the right number are not written to.
        for (size_t k = i; k < j; ++k)
          if (t[k]->index != numbers[k - i]) OM_set_int(t[k], OCF_track::indexAttId, numbers[k - i]);
      }
      i = j;
    }
  } else if (version == 43) {
    // Clearing the curve of a track also takes it out of OcfLabelingEntities, which skips tracks
    // without one.
    const std::vector<tag_t> children = Children(record);
    for (OCF_track* k : t)
      if (k && std::find(children.begin(), children.end(), k->output_curve) == children.end())
        OM_set_tag(k, OCF_track::output_curveAttId, 0);
  }
  return 0;
}

// Appends to arrays the caller may have begun, so count and both pointers must be initialised on
// entry. Each entry pairs an output curve with the set of its parent curves; with a count of 2 the
// next pair goes to index 2 and the arrays grow to 3. The sets are left to the caller.
int OcfLabelingEntities(FEATURE_RECORD* record, int* count, unsigned int** entities, Vorn::OM::Set*** sets) {
  OCF_feature_parms* p = ocf::ParmsOf(record);
  if (!p) return 0;
  for (OCF_track* t : ocf::Tracks(p)) {
    // Tracks without a curve or without any parent have nothing to label from.
    if (!t || !t->output_curve || (!t->parent_curves[0] && !t->parent_curves[1])) continue;
    const int n = *count;
    *entities = static_cast<unsigned int*>(*entities ? SM_realloc(*entities, (n + 1) * sizeof(unsigned int))
                                                     : SM_alloc(sizeof(unsigned int)));
    *sets = static_cast<Vorn::OM::Set**>(*sets ? SM_realloc(*sets, (n + 1) * sizeof(Vorn::OM::Set*))
                                               : SM_alloc(sizeof(Vorn::OM::Set*)));
    (*entities)[n] = t->output_curve;
    Vorn::OM::Set* s = OM_create_tag_set();
    for (tag_t c : t->parent_curves)
      if (c) OM_insert_into_tag_set(s, c);
    (*sets)[n] = s;
    *count = n + 1;
  }
  return 0;
}

// Lists the face collector first, then the body, then one entry per string with a section. The
// array comes from SM_alloc and passes to the caller; without entries it stays null with a count
// of 0.
int OcfUiParents(FEATURE_RECORD* record, CMCP_parent_select_c** parents, int* count) {
  *parents = nullptr;
  *count = 0;
  OCF_feature_parms* p = ocf::ParmsOf(record);
  if (!p) return 0;
  struct Entry {
    tag_t tag;
    const char* name;
    int filter[3];
  };
  std::vector<Entry> list;
  if (p->face_collector) list.push_back({p->face_collector, "Face", {55, 16, 4}});
  if (p->bref) list.push_back({OM_ask_object_tag(p->bref), "Body", {0, 0, 0}});
  for (int i = 0; i < ocf::StringCount(p); ++i)
    if (OCF_strings* s = ocf::StringAt(p, i))
      if (s->curves_collector) list.push_back({s->curves_collector, "Curve", {111, 5, 4}});
  if (list.empty()) return 0;
  auto* out = static_cast<CMCP_parent_select_c*>(SM_alloc(list.size() * sizeof(CMCP_parent_select_c)));
  // Memory from SM_alloc is not initialised, so the array is set up as a whole before single
  // fields are filled in.
  CMCP_init_cmcp_parent_select_array(out, static_cast<int>(list.size()));
  for (size_t i = 0; i < list.size(); ++i) {
    CMCP_parent_select_c* e = &out[i];
    e->tag = list[i].tag;
    std::snprintf(e->label, sizeof e->label, "%s", list[i].name);
    for (int k = 0; k < 3; ++k) e->selection[k] = list[i].filter[k];
    e->collectorClass = SC_ask_sc_class(list[i].tag);
    CMCP_ask_triple_of_tag(list[i].tag, e);
    // Marks a parent that lies in another part than the feature.
    if (PART_ask_part_of_object(list[i].tag) != PART_ask_part_of_object(record->GetTag())) e->partFlag = 3;
    e->flag = 0;
  }
  *parents = out;
  *count = static_cast<int>(list.size());
  return 0;
}

// The entity the feature's own face collector stands for: the face of its
// side arrow among the collector's faces (else one of the same body, else
// the collector's implied entity) with the direction at its middle; nothing
// without an arrow on a face.
int OcfImpCollectorEntity(FEATURE_RECORD* record, tag_t collector, tag_t* face, double* point, double* direction) {
  if (face) *face = 0;
  OCF_feature_parms* p = ocf::ParmsOf(record);
  // Answers for the feature's own face collector alone; for any other the face stays 0.
  if (!p || !face || !collector || collector != p->face_collector) return 0;
  const Vorn::HELPDIR* arrow = p->ask_direction_reference(0);
  const tag_t start = arrow ? LiveFace(arrow->GetReferenceEntity()) : 0;
  if (!start) return 0;
  const tag_t chosen = icurves::collector_imported_face(collector, start);
  auto* fref = static_cast<Vorn::FACE_REFERENCE*>(chosen ? TAG_ask_pointer_of_tag_checked(chosen) : nullptr);
  // The face is set only after the direction call has succeeded, so a nonzero face tells the
  // caller that point and direction are filled. The return value is 0 either way. What is handed
  // out comes from the face reference and is not the reference's own tag.
  if (fref && MOD_UI_get_face_dir_at_mid_point(chosen, point, direction) == 0) *face = FREF_ask_wb_eid_of_fref(fref);
  return 0;
}

int OcfReplaceParents(FEATURE_RECORD* record, Vorn::OM_tag_map* map) {
  OCF_feature_parms* p = ocf::ParmsOf(record);
  // The old collector and sections must be noted now, because the call below puts the new ones
  // into the parameters.
  const tag_t old_collector = p ? p->face_collector : 0;
  const std::vector<tag_t> old_sections = StringSections(p);
  // Invoked as the class FEATURE_CURVE_PARMS; for the feature's own class the call would lead back
  // into this callback.
  if (const int code = FMI_invoke_replace_parents_as_class(record, Vorn::FEATURE_CURVE_PARMS::ThisClassId, map))
    return code;
  const std::vector<tag_t> new_sections = StringSections(p);
  for (size_t i = 0; i < new_sections.size() && i < old_sections.size(); ++i)
    ReverseWhenPickedReversed(old_sections[i], new_sections[i]);
  // An arrow whose collector was not replaced is left alone.
  if (p && p->face_collector && p->face_collector != old_collector) MoveArrow(record, p, old_collector);
  return 0;
}

int OcfPartConvert(FEATURE_RECORD* record, int version) {
  OCF_feature_parms* p = ocf::ParmsOf(record);
  if (!p) return 0;
  // Apply maps this stored number to the algorithm version it runs with, so a change here affects
  // how the feature is computed. 1 becomes 3 just when the environment variable is set, while 2
  // becomes 4 regardless.
  if (ENV_translate_variable("WBII_TQ301_PATCH") && p->algorithm_version == 1)
    OM_set_byte(p, OCF_feature_parms::algorithm_versionAttId, 3);
  if (p->algorithm_version == 2) OM_set_byte(p, OCF_feature_parms::algorithm_versionAttId, 4);
  // Parts up to version 44 that use trim method 1 get extend method 1; from version 45 the stored
  // value stands.
  if (version <= 44 && p->trim_method == 1) OM_set_int(p, OCF_feature_parms::extend_methodAttId, 1);
  return 0;
}

}  // namespace

extern "C" {

// Connects the callbacks above to the class id of the parameters; the feature core reaches them
// through this table, so a new callback takes effect once it is set here.
int OCF_init_method(void) {
  const int c = OCF_feature_parms::ThisClassId;
  FMI_set_apply_feature(c, OcfApply);
  FMI_set_create_body(c, OcfCreateBody);
  FMI_set_ask_name(c, OcfAskName);
  FMI_set_delete(c, OcfDelete);
  FMI_set_process_delete_links(c, OcfProcessDeleteLinks);
  FMI_set_ask_parents(c, OcfAskParents);
  FMI_set_ask_exps(c, OcfAskExps);
  FMI_set_highlight(c, OcfHighlight);
  FMI_set_ask_rm_children(c, OcfAskRmChildren);
  FMI_set_check(c, OcfCheck);
  FMI_set_populate_parms_from_sc(c, OcfPopulateFromSc);
  FMI_set_copy(c, OcfCopy);
  FMI_set_post_load(c, OcfPostLoad);
  FMI_set_ask_labeling_entites(c, OcfLabelingEntities);
  FMA_set_without_kv_tag(c, true);
  FMA_set_can_be_moved(c, false);
  FMA_set_update_on_wb_delete(c, true);
  // Apply is called for suppressed features too and returns early for them.
  FMA_set_apply_when_suppressed(c, true);
  FMI_set_ui_parents(c, OcfUiParents);
  FMI_set_ask_imp_collector_entity(c, OcfImpCollectorEntity);
  FMI_set_replace_parents(c, OcfReplaceParents);
  FMI_set_part_convert(c, OcfPartConvert);
  for (const char* flag : kDebugFlags) RDEBUG_register_token(flag);
  // An offset's parent curve may be an edge of a body.
  const char* const edges[] = {"Vorn::EDGE_REFERENCE"};
  // The count passed must match the length of the edges array.
  OM_declare_also_referenced(OCF_track::parent_curvesAttId, 1, edges);
  return 0;
}

// Creates, fills, applies and updates a feature under one undo mark. The record must have its
// parameters before it is included and applied, since Apply reads them.
int OCF_create_frec(OCF_appl_data_s* data) {
  if (!data) return OCF_ERR_no_curves;
  FEATURE_RECORD* record = nullptr;
  int code = Vorn::Error::firewall(__FILE__, __LINE__, [&]() -> int {
    // The mark is kept only after the last step; each earlier return leaves the lambda with the
    // mark not kept.
    Vorn::UndoMark<UNDO_WB_visible> mark("Create Offset in Face");
    if (!mark.is_set()) return mark.error();
    if (const int c = CM_create_frec(OCF_feature_parms::ThisClassId, &record)) return c;
    char* name = nullptr;
    OcfAskName(record, &name);
    FREC_set_type(record, name);
    SM_free(name);
    OCF_feature_parms* p = ocf::ParmsOf(record);
    // The 1 stands for creation; OCF_update_frec passes 2 at the same place.
    if (const int c = p->populate_parms(record, data, 1)) return c;
    if (const int c = CM_include_frec(record, true)) return c;
    if (const int c = CM_apply_frec(record, true)) return c;
    if (const int c = UPDATE_do_update()) return c;
    mark.keep();
    return 0;
  });
  // Apply clears ap itself but not when it returns early, for example for a suppressed record.
  // After a failure the record is not touched again.
  if (OCF_feature_parms* p = code == 0 ? ocf::ParmsOf(record) : nullptr) p->ap = nullptr;
  // Keeps the caller's data from pointing at a record whose creation failed; OCF_update_frec
  // refuses data without a record.
  if (code != 0) data->frec = nullptr;
  return code;
}

// Changes the parameters and logs the record; the recomputation is left to the update that
// follows, which this function does not start.
int OCF_update_frec(OCF_appl_data_s* data) {
  if (!data || !data->frec) return OCF_ERR_no_curves;
  OCF_feature_parms* p = ocf::ParmsOf(data->frec);
  if (!p) return OCF_ERR_no_curves;
  const int code = Vorn::Error::firewall(__FILE__, __LINE__, [&]() -> int {
    if (const int c = p->populate_parms(data->frec, data, 2)) return c;
    UPDATE_log_object_to_update(data->frec);
    return 0;
  });
  return code;
}

// Closes the current log first, so at most one is open; a null path just closes. Returns 0 on
// success and 1 when the file cannot be opened.
int OCF_set_log_file(const char* path) {
  if (g_log_file) {
    std::fclose(g_log_file);
    g_log_file = nullptr;
  }
  if (!path) return 0;
  // Only inside the debug directory; nothing else is opened or truncated.
  g_log_file = Vorn::System::SYSS_fopen(path, "w+");
  return g_log_file ? 0 : 1;
}

// Cuts the curves loose and leaves them in the part: unlike OcfDelete it does not log them for
// deletion. With the array emptied, a later OcfDelete finds no curves to remove.
int OCF_remove_parms(FEATURE_RECORD* record) {
  OCF_feature_parms* p = ocf::ParmsOf(record);
  if (!p) return 0;
  for (int i = 0; i < p->GetOutputOffsetCurvesCount(); ++i) {
    const tag_t c = p->GetOutputOffsetCurve(i);
    if (c && TAG_ask_pointer_of_tag(c) && es_dcurve_ask_num_links(c) > 0) es_dcurve_delete_link_rec(c);
  }
  OM_set_array_length(p, OCF_feature_parms::offset_curvesAttId, 0);
  return 0;
}

}  // extern "C"
