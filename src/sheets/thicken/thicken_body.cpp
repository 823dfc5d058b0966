// The thickened body of a thicken feature: the selected faces copied into
// one sheet, the offsets in kernel units, the kernel's thicken, and its
// statuses and raised errors turned into modelling codes and blamed faces.

#include <cmath>
#include <cstdint>
#include <cstring>
#include <exception>
#include <map>
#include <vector>

#include "docshape/offset_codes.h"
#include "docshape/section.h"
#include "document/es.h"
#include "document/exp.h"
#include "docutil/px.h"
#include "featurebase/asso_sheets.h"
#include "featurebase/edge_labels.h"
#include "featurebase/help_direction.h"
#include "featurebase/references.h"
#include "featurebase/solid_services.h"
#include "foundry/errors.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "foundry/referenced.h"
#include "ledger/ki.h"
#include "numerics/scale.h"
#include "sheets/thicken/thicken_body.h"
#include "sheets/thicken/thicken_debug.h"
#include "shapes/debug_records.h"
#include "toolbox/toolbox.h"
#include "vxengine/vx.h"
#include "vxengine/vx_delete_redundant.h"
#include "vxengine/vx_owners.h"
#include "vxengine/vx_thicken.h"

namespace thicken {

namespace {

constexpr const char* kUnable = " Unable to Thicken Sheet\n";

int Find(const std::vector<int>& keys, const std::vector<int>& values, int key) {
  for (size_t i = 0; i < keys.size() && i < values.size(); ++i)
    if (keys[i] == key) return values[i];
  return 0;
}

std::vector<int> Take(int n, int* a) {
  std::vector<int> v(a, a + (a ? n : 0));
  SM_free(a);
  return v;
}

// The kernel bodies' face groups, in the order the bodies first appear.
struct FaceGroup {
  int body = 0;
  std::vector<int> faces;
};

std::vector<FaceGroup> GroupFacesByBody(Parms* p, int record_version) {
  std::vector<FaceGroup> groups;
  auto* collector = Vorn::OM::TagAs<Vorn::SC_collector>(p->face_collector);
  if (!collector) return groups;
  int n_rules = 0;
  Vorn::PoolArray<Vorn::SC_rule*> rules;
  SC_collector_ask_rules(collector, &n_rules, rules.out());
  if (!(record_version & 0x1000) && n_rules == 1 && rules[0]->Kind() == 17) {
    if (!rules[0]->Body()) ERROR_assertion_failed(__FILE__, __LINE__, "Collector rule is Body Faces, but body eid is NULL_TAG.");
    const int body = static_cast<int>(ES_solid_ask_kernvex_tag(rules[0]->Body()));
    int n = 0;
    Vorn::KernelArray<int> faces;
    if (body && VX_BODY_ask_faces(body, &n, faces.out()) == 0 && n > 0)
      groups.push_back({body, std::vector<int>(faces.get(), faces.get() + n)});
    return groups;
  }
  int n = 0;
  Vorn::PoolArray<tag_t> objects;
  SC_collector_ask_objects(collector, &n, objects.out());
  for (int i = 0; i < n; ++i) {
    int face = 0;
    if (auto* fref = Vorn::OM::TagAs<Vorn::FACE_REFERENCE>(objects[i])) FREF_ask_face_of_fref_1(fref, 0, 0, &face);
    else face = static_cast<int>(ES_solid_ask_kernvex_tag(objects[i]));
    int body = 0;
    if (!face || VX_FACE_ask_body(face, &body) != 0 || !body) continue;
    auto it = std::find_if(groups.begin(), groups.end(), [&](const FaceGroup& g) { return g.body == body; });
    if (it == groups.end()) groups.push_back({body, {}}), it = groups.end() - 1;
    if (std::find(it->faces.begin(), it->faces.end(), face) == it->faces.end()) it->faces.push_back(face);
  }
  return groups;
}

void AppendPairs(EntityPairs* pairs, int n_e, int* ie, int* ce, int n_f, int* inf, int* cf, int n_v, int* iv,
                 int* cv) {
  auto add = [](std::vector<int>& to, int n, int* a) {
    const std::vector<int> v = Take(n, a);
    to.insert(to.end(), v.begin(), v.end());
  };
  add(pairs->input_edges, n_e, ie);
  add(pairs->copy_edges, n_e, ce);
  add(pairs->input_faces, n_f, inf);
  add(pairs->copy_faces, n_f, cf);
  add(pairs->input_vertices, n_v, iv);
  add(pairs->copy_vertices, n_v, cv);
}

void DeleteBodies(const std::vector<int>& bodies) {
  for (int b : bodies) {
    logical alive = false;
    if (b && VX_ENTITY_is(b, &alive) == 0 && alive) VX_ENTITY_delete(1, &b);
  }
}

// The kernel's option record as the thicken fills it.
VX_BODY_thicken_o_s ThickenOptions(Parms* p, int record_version) {
  VX_BODY_thicken_o_s o = VX_BODY_thicken_o_m;
  o.offset_method = (record_version & 0x10000) ? 22152 : p->approximate_offset_option ? 22151 : 22150;
  o.step = (record_version & 0x10000) ? 24852 : 24850;
  o.local_check = (!(record_version & 0x800) && (record_version & 0x400)) ? 23320 : 24330;
  return o;
}

// A failed thicken's blamed copy entities mapped to input entities into a
// fresh failed-entity list; logged and stored as asked. Raises 670441.
[[noreturn]] void ReportThickenFailure(const VX_TOPOL_local_r_s& result, const EntityPairs& pairs, int create_mode,
                                       bool store, bool log, THICKEN_SHEET_s* request) {
  PrintStatus(result.status);
  int code = OFFSET_convert_error_code(result.status, 2);
  if (code == 0) code = THICKEN_ERR_failed;
  if (create_mode == 1 || store || log)
    BlameInputs(std::vector<int>(result.topols, result.topols + result.n_topols), pairs, code, log, store, request);
  ERROR_raise(__FILE__, __LINE__, THICKEN_ERR_failed, "%s", kUnable);
}

}  // namespace

int EntityPairs::InputFace(int copy) const { return Find(copy_faces, input_faces, copy); }
int EntityPairs::InputEdge(int copy) const { return Find(copy_edges, input_edges, copy); }
int EntityPairs::CopyEdge(int input) const { return Find(input_edges, copy_edges, input); }
int EntityPairs::InputOf(int copy) const {
  const int face = InputFace(copy);
  return face ? face : InputEdge(copy);
}

int MakeSheetToThicken(Parms* p, int record_version, double scale, EntityPairs* pairs, int* sheet) {
  *sheet = 0;
  std::vector<FaceGroup> groups = GroupFacesByBody(p, record_version);
  if (groups.empty()) return THICKEN_ERR_no_face;
  // The help face's body first.
  const Vorn::HELPDIR* help = p->ask_direction_reference(0);
  int sense = 1;
  if (help) {
    tag_t face_ref = 0;
    help->ask_help_direction(&face_ref, nullptr, nullptr, nullptr, &sense);
    int face = 0, body = 0;
    if (auto* fref = Vorn::OM::TagAs<Vorn::FACE_REFERENCE>(face_ref)) FREF_ask_face_of_fref_1(fref, 0, 0, &face);
    if (face && VX_FACE_ask_body(face, &body) == 0)
      for (size_t i = 1; i < groups.size(); ++i)
        if (groups[i].body == body) std::swap(groups[0], groups[i]);
  }
  std::vector<int> sheets;
  for (const FaceGroup& g : groups) {
    int list = 0;
    KI_crlist(KI_list_tag_c, &list);
    KI_pttgli(list, 0, static_cast<int>(g.faces.size()), g.faces.data());
    int made = 0, n_e = 0, n_f = 0, n_v = 0;
    int *ie = nullptr, *ce = nullptr, *inf = nullptr, *cf = nullptr, *iv = nullptr, *cv = nullptr;
    int code = 0;
    try {
      code = ASSO_create_sheet_from_faces(list, 0, &made, &n_e, &ie, &ce, &n_f, &inf, &cf, &n_v, &iv, &cv);
    } catch (Vorn::Error::Exception& e) {  // a failed copy is reported and ends: the thicken answers its own code
      e.report();
      e.endHandling();
      code = THICKEN_ERR_copy_failed;
    }
    KI_delist(list);
    if (code != 0 || !made) {
      for (int* a : {ie, ce, inf, cf, iv, cv}) SM_free(a);
      DeleteBodies(sheets);
      *pairs = EntityPairs{};
      return THICKEN_ERR_copy_failed;
    }
    strip_wb_body(made);
    for (int i = 0; i < n_f; ++i) PX_remove_hatching(cf[i]);
    AppendPairs(pairs, n_e, ie, ce, n_f, inf, cf, n_v, iv, cv);
    sheets.push_back(made);
  }
  if (sense == -1) VX_BODY_reverse_orientation(sheets[0]);
  if (sheets.size() == 1) {
    *sheet = sheets[0];
    return 0;
  }
  const NewParms* np = NewParmsOf(p);
  const double tolerance = (np ? np->tolerance : srfc1[0]) * scale;
  VX_BODY_sew_bodies_o_s options = VX_BODY_sew_bodies_o_m;
  options.allow_disjoint_result = false;
  options.check_faces = true;
  options.incremental = true;
  options.sew_type = 18071;
  options.sew_check = 18077;
  options.n_bodies_per_group = 1;
  int n_sewn = 0, n_unsewn = 0, *sewn = nullptr, *unsewn = nullptr;
  int code = 0;
  try {
    code = ASSO_sew_sheet_bodies(static_cast<int>(sheets.size()), sheets.data(), &options, tolerance, &n_sewn,
                                 &sewn, &n_unsewn, &unsewn);
  } catch (Vorn::Error::Exception& e) {  // a failed sewing is reported and ends: the thicken answers its own code
    e.report();
    e.endHandling();
    code = THICKEN_ERR_copy_failed;
  }
  const std::vector<int> joined = Take(n_sewn, sewn), left = Take(n_unsewn, unsewn);
  if (code != 0 || joined.size() != 1 || !left.empty()) {
    DeleteBodies(joined);
    DeleteBodies(left);
    DeleteBodies(sheets);
    *pairs = EntityPairs{};
    return THICKEN_ERR_copy_failed;
  }
  *sheet = joined[0];
  return 0;
}

}  // namespace thicken

using namespace thicken;

extern "C" {

int THICKEN_SHEET_ask_offsets(Vorn::FEATURE_PARMS* parms, double tolerance, double scale, bool check, double* front,
                              double* back) {
  Parms* p = ParmsOf(parms);
  auto value = [](Vorn::OM::Object* e) {
    auto* exp = Vorn::OM::ObjectAs<Vorn::EXP_expression>(e);
    return exp ? EXP_ask_value_of_exp(exp) : 0.0;
  };
  const double first = p ? value(p->first_offset) : 0.0, second = p ? value(p->second_offset) : 0.0;
  if (NewParmsOf(parms) && check && tolerance > std::fabs(first - second) * scale * 0.1) {
    *front = first;
    *back = -second;
    return THICKEN_ERR_bad_tolerance;
  }
  *front = first * scale;
  *back = -(second * scale);
  return 0;
}

bool THICKEN_SHEET_convert_kernel_error(int code, int* converted) {
  switch (code) {
    case THICKEN_ERR_failed:
    case 820900:
    case 821075:
    case 825019:
    case 825112: *converted = THICKEN_ERR_failed; return true;
    case 820939: *converted = THICKEN_ERR_not_sheet; return true;
    case 821043: *converted = THICKEN_ERR_bad_tolerance; return true;
    case 821072:
    case 825111: *converted = THICKEN_ERR_bad_thickness; return true;
    default: *converted = code; return false;
  }
}

int THICKEN_SHEET_create_body(Vorn::FEATURE_RECORD* record, int record_version, Vorn::FEATURE_PARMS* parms,
                              double scale, int create_mode, bool associative, bool store, bool log, int* body,
                              THICKEN_SHEET_s* request) {
  *body = 0;
  ClearFailedEntities();
  if (record && SUP_is_feature_suppressed(record) && !SUP_is_edu_suppressed_frec(record)) return 0;
  NewParms* p = NewParmsOf(parms);
  if (!p) return THICKEN_ERR_failed;
  const double tolerance = scale * p->tolerance;
  double front = 0, back = 0;
  if (const int code = THICKEN_SHEET_ask_offsets(p, tolerance, scale, true, &front, &back))
    ERROR_raise(__FILE__, __LINE__, code, "%s", kUnable);
  DebugPrint("THICKEN_SHEET_create_body: front_thick = %f,", front);
  DebugPrint(" back_thick = %f, tolerance = %f\n", back, tolerance);
  Work work;
  if (const int code = MakeSheetToThicken(p, record_version, scale, &work.pairs, &work.sheet))
    ERROR_raise(__FILE__, __LINE__, code, "Unable to Thicken Sheet\n");
  work.owns_sheet = true;
  PrintPairs(work.pairs);
  if (record && record == MODL_ask_debug_bopbys_frec()) WriteReplayScript(work.sheet, front, back, tolerance, true);
  if (associative) TransferFaceLabels(record, work.sheet, work.pairs, &work.references);
  THICKEN_SHEET_FindAndRemoveGashes(p->remove_gashes_option, tolerance, store, log, work.sheet, request, &work);
  DebugTransmit(record, "Thicken_Sheet");
  const VX_BODY_thicken_o_s options = ThickenOptions(p, record_version);
  Vorn::TrackingRecord tracking;
  VX_TOPOL_local_r_s result{};
  int code = 0;
  try {
    code = VX_BODY_thicken_3(work.sheet, front, back, tolerance, &options, &tracking.record, &result);
    if (code) code += 820000;
  } catch (Vorn::Error::Exception& e) {  // the kernel's raised errors are decoded below
    code = e.askCode();
    e.endHandling();
  }
  StopDebugLog();
  if (code) {
    VX_TOPOL_local_r_f(&result);
    PrintKernelError(code);
    int converted = 0;
    if (THICKEN_SHEET_convert_kernel_error(code, &converted))
      ERROR_raise(__FILE__, __LINE__, converted, "%s", kUnable);
    ERROR_raise(__FILE__, __LINE__, code, "%s", kUnable);
  }
  if (result.status != 0 && result.status != VX_local_status_ok_c && result.status != VX_local_status_ok_merged_c) {
    const VX_TOPOL_local_r_s failed = result;
    struct Release {
      VX_TOPOL_local_r_s* r;
      ~Release() { VX_TOPOL_local_r_f(r); }
    } release{&result};
    ReportThickenFailure(failed, work.pairs, create_mode, store, log, request);
  }
  VX_TOPOL_local_r_f(&result);
  PrintTrackingTable(tracking.record, work.pairs);
  if (associative) LabelFromTracking(record, tracking.record, work);
  work.owns_sheet = false;
  *body = work.sheet;
  if (associative) {
    int scratch = 0;
    pxebul(&scratch);
    if (record_version & 0x1000) VX_TOPOL_delete_redundant(*body);
    compress_wb_solid(1, *body, 1, 1, 1, 0);
    DebugPrint("Leaving THICKEN_SHEET_create_body\n");
    if (record) FREC_set_tool_body(record, *body);
  } else if (log && (record_version & 0x1000)) {
    VX_TOPOL_delete_redundant(*body);
  }
  return 0;
}

int THICKEN_SHEET_create_body2(Vorn::FEATURE_RECORD* record, int record_version, Vorn::FEATURE_PARMS* parms,
                               double scale, int create_mode, bool associative, bool store, bool log, int* body,
                               THICKEN_SHEET_s* request) {
  *body = 0;
  const int generation = LabelGeneration(parms);
  int lock = 0;
  bool interrupts = false;
  if (log) {
    lock = ABORT_set_lock_level(0);
    interrupts = ABORT_enable_kv_interrupt(true);
  }
  auto restore = [&] {
    if (!log) return;
    ABORT_set_lock_level(lock);
    ABORT_enable_kv_interrupt(interrupts);
  };
  try {
    const int code = generation >= 5 ? THICKEN_SHEET_create_body(record, record_version, parms, scale, create_mode,
                                                                 associative, store, log, body, request)
                                     : THICKEN_SHEET_create_body_legacy(record, record_version, parms, scale,
                                                                        create_mode, associative, store, log, body,
                                                                        request);
    restore();
    return code;
  } catch (...) {  // the settings go back on every path; the failure passes on unchanged
    restore();
    throw;
  }
}

}  // extern "C"
