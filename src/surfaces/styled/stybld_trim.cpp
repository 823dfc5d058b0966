// Styled blend trimming and sewing: wall sheets, the bodies behind the
// walls, trim and attach through the kernel's face blend, its fault report
// and the debug dump of its input.

#include "surfaces/stybld_trim.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "docutil/px.h"
#include "document/rm.h"
#include "document/es.h"
#include "featurebase/cm_debug.h"
#include "featurebase/cmerr.h"
#include "featurebase/feature_record.h"
#include "featurebase/references.h"
#include "foundry/debug_files.h"
#include "foundry/error_kit.h"
#include "foundry/errors.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "foundry/om.h"
#include "foundry/services.h"
#include "numerics/scale.h"
#include "shapes/debug_records.h"
#include "shapes/dplane.h"
#include "surfaces/section/secsrf_sewing.h"
#include "vorn/STYBLD_feature_parms.h"
#include "vxengine/vx.h"
#include "vxengine/vx_face_blend.h"
#include "vxengine/vx_owners.h"
#include "vxengine/vx_surface_extend.h"

namespace {

using Vorn::STYBLD_feature_parms;
using Vorn::Error::KernelCode;

constexpr int kDatumPlaneType = 197;

// The flag is looked up only when the checking level is above zero.
bool Debug() { return MACH__checking_level > 0 && RDEBUG_ask_flag("Styled Blend", 1) == 1; }

// Gives null when there is no feature record, no parameter object, or one of another class. The
// class test must come before the cast; ReferencedFaces turns the null into an empty list.
STYBLD_feature_parms* ParmsOf(const STYBLD_data_s* data) {
  if (!data->frec) return nullptr;
  Vorn::OM::Object* p = FREC_ask_parms(data->frec);
  return p && OM_is_subclass(OM_ask_object_class(p), Vorn::STYBLD_feature_parmsClassId)
             ? static_cast<STYBLD_feature_parms*>(p)
             : nullptr;
}

// Kernel faces of a wall's face references; references that give none are
// dropped, or kept as 0 with keep_missing.
std::vector<int> ReferencedFaces(STYBLD_feature_parms* p, int wall, bool keep_missing = false) {
  std::vector<int> faces;
  if (!p) return faces;
  const Vorn::OM::AttributeId& a =
      wall == 1 ? STYBLD_feature_parms::tangent_faces_1AttId : STYBLD_feature_parms::tangent_faces_2AttId;
  const int n = OM_vask_array_length(p, a);
  for (int i = 0; i < n; ++i) {
    Vorn::OM::Object* o = OM_ask_pointer_elem(p, a, i);
    // Elements that are null or not face references are skipped even with keep_missing. That flag
    // keeps just the references that resolve to no kernel face, so that the sheet builder can
    // reject the wall while the blend path goes on with the faces it has.
    if (!o || !OM_is_subclass(OM_ask_object_class(o), Vorn::FACE_REFERENCEClassId)) continue;
    const int face = ASSO_ask_kv_tag_of_fref(static_cast<Vorn::FACE_REFERENCE*>(o));
    if (face != 0 || keep_missing) faces.push_back(face);
  }
  return faces;
}

// Kernel faces of the record's wall entities (0 for one that has none).
std::vector<int> RecordFaces(const uint32_t* entities, int count) {
  std::vector<int> faces;
  for (int i = 0; i < count && entities; ++i) faces.push_back(static_cast<int>(ES_solid_ask_kernvex_tag(entities[i])));
  return faces;
}

// Clears the field as well, so a caller that fails after this step leaves 0 behind and not the tag
// of the former sheet.
void DeleteSheet(uint32_t* sheet) {
  Vorn::ScratchEntity old(static_cast<int>(*sheet));
  *sheet = 0;
}

// Wall 2 counts as a datum plane only when it consists of exactly one entity and that entity has
// the datum plane type.
bool IsDatumPlaneWall(const STYBLD_data_s* data) {
  int type = 0, subtype = 0;
  return data->num_wall2_faces == 1 && data->wall2_faces &&
         RM_ask_entity_type_and_subtype(data->wall2_faces[0], &type, &subtype) == 0 && type == kDatumPlaneType;
}

// The datum plane of wall 2 as a kernel plane.
int DatumPlaneSheet(STYBLD_data_s* data) {
  DeleteSheet(&data->wall2_sheet);
  if (!IsDatumPlaneWall(data)) return STYBLD_ERR_no_wall2;
  double point[3], normal[3];
  int plane = 0;
  // The short circuit matters: the kernel plane is made only after both the point and the
  // direction have been obtained.
  if (DPLANE_ask_point(data->wall2_faces[0], point) != 0 || DPLANE_ask_direction(data->wall2_faces[0], normal) != 0 ||
      KernelCode([&] { return pxplsu(point, normal, &plane); }) != 0 || plane == 0)
    return STYBLD_ERR_no_wall2;
  data->wall2_sheet = static_cast<uint32_t>(plane);
  return 0;
}

void AddDistinct(std::vector<int>& list, int tag) {
  for (int t : list)
    if (t == tag) return;
  list.push_back(tag);
}

// Distinct bodies of kernel faces, in first-seen order; a face whose body
// cannot be asked counts as the previous face's body.
std::vector<int> BodiesOfFaces(const std::vector<int>& faces) {
  std::vector<int> bodies;
  int body = 0;
  for (int f : faces) {
    int b = 0;
    // Body tags 10, failed, 12, 10 give the list 10, 12. A failure before the first known body
    // adds nothing.
    if (KernelCode([&] { return VX_FACE_ask_body(f, &b); }) == 0 && b != 0) body = b;
    if (body != 0) AddDistinct(bodies, body);
  }
  return bodies;
}

// Succeeds without a kernel call for an empty list or a single body, so callers need not test for
// walls that are already whole.
bool SewBodies(const std::vector<int>& bodies, double tolerance) {
  if (bodies.size() < 2) return true;
  VX_BODY_sew_bodies_o_s options = VX_BODY_sew_bodies_o_m;
  options.o_t_version = 6;
  options.allow_disjoint_result = false;
  options.check_faces = true;
  options.sew_type = 18073;
  options.sew_check = 18076;
  options.n_bodies_per_group = 1;
  options.token_1 = 24190;
  options.token_2 = 24240;
  int n_sewn = 0, n_unsewn = 0, n_problems = 0;
  Vorn::KernelArray<int> sewn, unsewn;
  VX_TOPOL_array_s* problems = nullptr;
  const int code = KernelCode([&] {
    return VX_BODY_sew_bodies(static_cast<int>(bodies.size()), bodies.data(), tolerance, &options, &n_sewn,
                              sewn.out(), &n_unsewn, unsewn.out(), &n_problems, &problems);
  });
  // The inner arrays are released before the array that holds them. This runs before the result is
  // judged, so a failed sewing releases its report too.
  for (int i = 0; i < n_problems && problems; ++i) VX_MEMORY_free(problems[i].topols);
  VX_MEMORY_free(problems);
  // A zero code is not enough: the bodies must have become exactly one, with none left over.
  return code == 0 && n_sewn == 1 && n_unsewn == 0;
}

// The wall faces of the parameters with their bodies sewn where the blend
// needs one body per wall, or one for both.
int CollectWallFaces(STYBLD_data_s* data, std::vector<int> faces[2]) {
  // Sewing changes the model, so this must run under the undo mark set by STYBLD__trim_n_attach.
  // The face lists are read before the sewing and go to the blend as they are, which relies on the
  // tags still naming the same faces afterwards.
  STYBLD_feature_parms* p = ParmsOf(data);
  faces[0] = ReferencedFaces(p, 1);
  if (faces[0].empty()) return STYBLD_ERR_no_wall1;
  faces[1] = ReferencedFaces(p, 2);
  if (faces[1].empty()) return STYBLD_ERR_no_wall2;
  const std::vector<int> bodies[2] = {BodiesOfFaces(faces[0]), BodiesOfFaces(faces[1])};
  std::vector<int> all = bodies[0];
  bool shared = false;
  for (int b : bodies[1]) {
    for (int a : bodies[0]) shared = shared || a == b;
    AddDistinct(all, b);
  }
  const double tolerance = data->dialog->distance_tol * pxsfac[0];
  // Walls with a body in common must end as one body: bodies 10, 11 and 11, 12 are sewn together
  // as 10, 11, 12. Without a common body each wall is sewn by itself. If both walls lie on the
  // same single body, the calls below have nothing to sew.
  if (shared && all.size() > 1) return SewBodies(all, tolerance) ? 0 : STYBLD_ERR_blend_failed;
  if (!SewBodies(bodies[0], tolerance) || !SewBodies(bodies[1], tolerance)) return STYBLD_ERR_blend_failed;
  return 0;
}

// A B-surface grows a little past its box, so that its sections with the
// walls are whole.
int ExtendSurface(int surface) {
  int cls = 0;
  if (KernelCode([&] { return VX_ENTITY_ask_class(surface, &cls); }) != 0) return STYBLD_ERR_blend_failed;
  // Other surface classes are left as they are, and that counts as success.
  if (cls != VX_CLASS_bsurf) return 0;
  VX_SURF_extend_o_s options{3, VX_SURF_extend_shape_natural_c, VX_SURF_extend_cont_c2_c,
                             VX_SURF_extend_update_default_c, {18001, 18001}, {0.01, 0.01}};
  return KernelCode([&] { return VX_SURF_extend(surface, &options); }) == 0 ? 0 : STYBLD_ERR_blend_failed;
}

const char* FaultName(int fault) {
  // The order is tied to the kernel's numbering, because the index is the fault code minus 17451.
  // Code 17451 gives the first name and 17459 the cliff fault; codes outside 17451 to 17474 have
  // no name. A new entry must go in at its numeric position.
  static const char* const names[] = {
      "VX_fxf_fault_no_fault_c",     "VX_fxf_fault_sheet_c",        "VX_fxf_fault_unknown_c",
      "VX_fxf_fault_insufficient_c", "VX_fxf_fault_inconsistent_c", "VX_fxf_fault_wall_c",
      "VX_fxf_fault_range_c",        "VX_fxf_fault_thl_c",          "VX_fxf_fault_cliff_c",
      "VX_fxf_fault_curved_c",       "VX_fxf_fault_small_c",        "VX_fxf_fault_large_c",
      "VX_fxf_fault_left_c",         "VX_fxf_fault_right_c",        "VX_fxf_fault_both_c",
      "VX_fxf_fault_sheet_clash_c",  "VX_fxf_fault_face_face_c",    "VX_fxf_fault_wall_clash_c",
      "VX_fxf_fault_self_int_c",     "VX_fxf_fault_rho_value_c",    "VX_fxf_fault_asymmetric_c",
      "VX_fxf_fault_chl_c",          "VX_fxf_fault_bad_spine_c",    "VX_fxf_fault_bad_ribs_c",
  };
  const int i = fault - 17451;
  return i >= 0 && i < static_cast<int>(sizeof(names) / sizeof(names[0])) ? names[i] : nullptr;
}

std::string Formatted(const char* format, double value) {
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

// Writes the face blend's input for a developer: the wall bodies and a sheet
// of the blend surface as transmit files and a kernel test script, in a new
// private folder of the debug directory (named on the trace).
void DumpBlendInput(const std::vector<int> faces[2], const bool reversed[2], const VX_FACE_make_blend_o_s& options) {
  Vorn::PoolArray<char> folder(CFI_create_private_directory("stybld-"));
  if (!folder) return;
  Vorn::PoolArray<char> previous(CFI_ask_debug_directory());
  // The export calls take bare names, so the debug directory is switched for their duration and
  // put back before the script is written. The script is opened by its full path and does not
  // depend on the switch.
  CFI_set_debug_directory(folder.get());
  int bodies[2] = {0, 0};
  KernelCode([&] { return VX_FACE_ask_body(faces[0][0], &bodies[0]); });
  KernelCode([&] { return VX_FACE_ask_body(faces[1][0], &bodies[1]); });
  CM_export_solids("stybld_body1", bodies[0], 0);
  // Walls on the same body are exported once, and the script then defines body2 as an alias of
  // body1. The two conditions must stay in step, or the script would ask for a file that was not
  // written.
  if (bodies[1] != bodies[0]) CM_export_solids("stybld_body2", bodies[1], 0);
  VX_UVBOX_s box{};
  Vorn::ScratchEntity sheet;
  if (KernelCode([&] { return VX_SURF_ask_uvbox(options.user_surface, &box); }) == 0 &&
      KernelCode([&] { return VX_SURF_make_sheet_body(options.user_surface, box, sheet.out()); }) == 0)
    CM_export_solids("stybld_sheet", sheet.get(), 0);
  CFI_set_debug_directory(previous.get());
  const std::string script = std::string(folder.get()) + "/stybld_trim.lsp";
  int channel = 0;
  // Without a script the exported bodies still remain in the folder.
  if (CFI_open_file(script.c_str(), 3, 79, 2, &channel) != 0) return;
  auto line = [&](const std::string& text) { CFI_write_line(channel, text.c_str()); };
  auto face_list = [&](const char* name, const std::vector<int>& list) {
    // Faces 12 and 15 become (define walls1 (list (entity 12) (entity 15))).
    std::string text = "(define " + std::string(name) + " (list";
    for (int f : list) text += " (entity " + std::to_string(f) + ")";
    line(text + "))");
  };
  line(";; Styled blend: trim and attach");
  line(";; the walls and the blend sheet are the transmit files beside this script");
  line("(option:set \"sequence_number\" #t)");
  line("(option:set \"check_level\" 30)");
  line("(define body1 (part:receive \"stybld_body1\"))");
  line(bodies[1] != bodies[0] ? "(define body2 (part:receive \"stybld_body2\"))" : "(define body2 body1)");
  line("(define sheet (part:receive \"stybld_sheet\"))");
  line("(entity:check body1)");
  line("(entity:check body2)");
  line("(entity:check sheet)");
  line("(view:sketch (list body1 body2 sheet))");
  line("(define blend-face (car (entity:faces sheet)))");
  line("(define blend-surface (face:surface blend-face))");
  face_list("walls1", faces[0]);
  face_list("walls2", faces[1]);
  line(std::string("(blend:faces walls1 walls2 ") + (reversed[0] ? "t" : "nil") + " " + (reversed[1] ? "t" : "nil") +
       " 'trim-to-walls 'walls-attach " + Formatted("%.8f", options.tolerance) + " blend-surface)");
  CFI_close_file(&channel, 0);
  if (Debug()) std::printf("STYBLD__dump_blend_input: %s\n", folder.get());
}

int TrimAndAttach(STYBLD_data_s* data, uint32_t surface, uint32_t* result, int* face) {
  std::vector<int> faces[2];
  // Comes first because it may sew the bodies that the blend is about to work on. Every failure in
  // this function leaves the cleanup to the caller's undo mark.
  if (const int code = CollectWallFaces(data, faces)) return code;
  const STYBLD_data_ui_t* d = data->dialog;
  const int version = data->algorithm_version;
  // Features with algorithm version 0 or 1, and those using the spine for tangents, keep the
  // surface at its given size.
  if (version >= 2 && !d->use_spine_for_tangents)
    if (const int code = ExtendSurface(static_cast<int>(surface))) return code;
  VX_FACE_make_blend_o_s options{};
  VX_FACE_make_blend_o_init(&options);
  // Trim mode 0 is the only one handled.
  if (d->trim != 0) return STYBLD_ERR_trim_not_supported;
  options.trim = VX_blend_trim_to_walls_c;
  options.walls = VX_blend_walls_attach_c;
  options.tolerance = d->distance_tol * pxsfac[0];
  options.user_surface = static_cast<int>(surface);
  options.update = version >= 51 ? VX_blend_update_current_c : VX_blend_update_default_c;
  // The reverse flags take effect from version 75 on: a version 74 feature with a flag set is
  // still blended unreversed.
  const bool reversed[2] = {version >= 75 && d->reverse_normal_1, version >= 75 && d->reverse_normal_2};
  if (Debug()) std::printf("STYBLD__trim_n_attach: tol = %.8f\n", options.tolerance);
  // The dump needs the finished options and must show the walls as they are before the blend
  // alters them, hence its place just ahead of the kernel call. It is written only for the feature
  // record selected for debugging.
  if (data->frec && MODL_ask_debug_bopbys_frec() == data->frec) DumpBlendInput(faces, reversed, options);
  int n_sheets = 0, n_blends = 0;
  Vorn::KernelArray<int> sheets, blends;
  VX_fxf_error_s fault{};
  const int code = KernelCode([&] {
    return VX_FACE_make_blend(static_cast<int>(faces[0].size()), faces[0].data(), static_cast<int>(faces[1].size()),
                              faces[1].data(), reversed[0], reversed[1], &options, &n_sheets, sheets.out(), &n_blends,
                              blends.out(), nullptr, &fault);
  });
  // Failure can arrive in two ways: as a kernel code, or as a fault in the report beside a zero
  // code. With a kernel code the fault is reported as unknown. The entities are logged before the
  // report is released.
  if (code != 0 || fault.fault != VX_fxf_fault_no_fault_c) {
    STYBLD__report_blend_fault(code != 0 ? VX_fxf_fault_unknown_c : fault.fault);
    CMERR_log_error_bodies(fault.n_entities, fault.entities);
    VX_fxf_error_r_f(&fault);
    return STYBLD_ERR_blend_failed;
  }
  VX_fxf_error_r_f(&fault);
  if (Debug()) std::printf("STYBLD__trim_n_attach: %d bodies, %d blend faces\n", n_sheets, n_blends);
  // The first sheet and the first blend face are handed back, so there must be at least one of
  // each.
  if (n_sheets < 1 || n_blends < 1) return STYBLD_ERR_blend_failed;
  *result = static_cast<uint32_t>(sheets.get()[0]);
  *face = blends.get()[0];
  return 0;
}

}  // namespace

extern "C" {

// The faces come either from the feature's parameters or from the wall entities in the data
// record. A datum plane as wall 2 bypasses both and becomes a kernel plane.
int STYBLD__make_sewed_sheet(STYBLD_data_s* data, int wall, bool from_parameters) {
  if (!data || !data->dialog) return wall == 1 ? STYBLD_ERR_no_wall1 : STYBLD_ERR_no_wall2;
  if (wall != 1 && data->wall2_is_datum_plane) return DatumPlaneSheet(data);
  const bool first = wall == 1;
  uint32_t* sheet = first ? &data->wall1_sheet : &data->wall2_sheet;
  const int none = first ? STYBLD_ERR_no_wall1 : STYBLD_ERR_no_wall2;
  const int unsewn = first ? STYBLD_ERR_wall1_not_sewn : STYBLD_ERR_wall2_not_sewn;
  std::vector<int> faces = from_parameters
                               ? ReferencedFaces(ParmsOf(data), wall, true)
                               : RecordFaces(first ? data->wall1_faces : data->wall2_faces,
                                             first ? data->num_wall1_faces : data->num_wall2_faces);
  // The old sheet goes before the new faces are checked, so each failure from here on leaves the
  // wall's sheet field at 0.
  DeleteSheet(sheet);
  if (faces.empty()) return none;
  // A single missing face rejects the whole wall, since a sheet sewn from the rest would have a
  // gap.
  for (int f : faces)
    if (f == 0) return unsewn;
  const int version = data->algorithm_version;
  const double tolerance = data->dialog->distance_tol;
  int made = 0, flipped = 0;
  const int n = static_cast<int>(faces.size());
  // The walls switch to the versioned sewing at different points: at version 62 wall 1 uses it
  // while wall 2 still takes the older call.
  const int code = version >= (first ? 60 : 65)
                       ? SECSRF_mk_sewed_sheet_ver(n, faces.data(), tolerance, &made, &flipped, version)
                       : SECSRF__mk_sewed_sheet(n, faces.data(), tolerance, &made, &flipped);
  if (code != 0 || made == 0) return unsewn;
  *sheet = static_cast<uint32_t>(made);
  return 0;
}

int STYBLD__make_wall_sheets(STYBLD_data_s* data) {
  // Wall 2 is tried only after wall 1 has succeeded; if wall 2 fails, the sheet of wall 1 stays in
  // the data.
  const int code = STYBLD__make_sewed_sheet(data, 1, true);
  return code != 0 ? code : STYBLD__make_sewed_sheet(data, 2, true);
}

// Gives a null array and a count of 0 for null data, for a datum plane wall and when no body is
// found. Otherwise the array comes from SM_alloc and passes to the caller.
void STYBLD_distinct_wall_sheet_body(STYBLD_data_s* data, int wall, int** bodies, int* count) {
  *bodies = nullptr;
  *count = 0;
  if (!data || (wall != 1 && data->wall2_is_datum_plane)) return;
  const std::vector<int> found =
      BodiesOfFaces(wall == 1 ? RecordFaces(data->wall1_faces, data->num_wall1_faces)
                              : RecordFaces(data->wall2_faces, data->num_wall2_faces));
  if (found.empty()) return;
  *bodies = static_cast<int*>(SM_alloc(found.size() * sizeof(int)));
  std::copy(found.begin(), found.end(), *bodies);
  *count = static_cast<int>(found.size());
}

void STYBLD__report_blend_fault(int fault) {
  // Outside debugging the fault is not printed, and the caller learns of it only through its
  // return code.
  if (!Debug()) return;
  const char* name = FaultName(fault);
  if (name)
    std::printf("%s\n", name);
  else
    std::printf("Unknown error code\n");
}

int STYBLD__trim_n_attach(STYBLD_data_s* data, uint32_t surface, uint32_t* result, int* face) {
  if (!data || !data->dialog || !result || !face) return STYBLD_ERR_blend_failed;
  *result = 0;
  *face = 0;
  int mark = 0;
  // The mark must be set before any work, because sewing the walls and extending the surface
  // change the model ahead of the blend itself.
  if (CMERR_set_temp_undo_mark(&mark, "temp mark") != 0) return STYBLD_ERR_blend_failed;
  int code = 0;
  // An error raised inside is stopped here, so that the mark is still dealt with below. It is then
  // returned as a failed blend, whatever code held before.
  const int raised = Vorn::Error::firewall(__FILE__, __LINE__, [&] { code = TrimAndAttach(data, surface, result, face); });
  if (raised != 0) code = STYBLD_ERR_blend_failed;
  if (code != 0) {
    *result = 0;
    *face = 0;
    // Takes the model back to the mark, including wall sewing done before the failure; the outputs
    // are zeroed as well, since a tag from the undone work would name nothing.
    CMERR_undo_and_delete_mark(&mark, "temp mark");
  } else {
    // On success the changes stay and only the mark is removed.
    CMERR_delete_to_mark(mark, "temp mark");
  }
  return code;
}

}  // extern "C"
