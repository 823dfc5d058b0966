// Styled blend trimming and sewing: wall sheets, the bodies behind the
// walls, trim and attach through the kernel's face blend, its fault report
// and the debug dump of its input.

#include "surfaces/styled/blend/stybld_trim.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "docutil/px.h"
#include "document/rm.h"
#include "document/es.h"
#include "featurebase/bref.h"
#include "featurebase/cm_debug.h"
#include "featurebase/cmerr.h"
#include "featurebase/feature_record.h"
#include "featurebase/references.h"
#include "foundry/containers.h"
#include "foundry/debug_files.h"
#include "foundry/error_kit.h"
#include "foundry/errors.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "foundry/om.h"
#include "foundry/services.h"
#include "ledger/ki.h"
#include "numerics/scale.h"
#include "numerics/vec3.h"
#include "reckon/surface.h"
#include "shapes/debug_records.h"
#include "shapes/dplane.h"
#include "surfaces/section/secsrf_sewing.h"
#include "vorn/STYBLD_feature_parms.h"
#include "vxengine/vx.h"
#include "vxengine/vx_attrib.h"
#include "vxengine/vx_face_blend.h"
#include "vxengine/vx_imprint_curves.h"
#include "vxengine/vx_owners.h"
#include "vxengine/vx_surface_extend.h"

namespace {

using Vorn::STYBLD_feature_parms;
using Vorn::Error::KernelCode;

// Entity type that wall 2's single entity must report before DatumPlaneSheet turns it into a
// kernel plane; the subtype is asked for but not compared.
constexpr int kDatumPlaneType = 197;

// The checking level is tested first, so at level 0 the flag is not asked and the trace stays
// silent whatever the flag says.
bool Debug() { return MACH__checking_level > 0 && RDEBUG_ask_flag("Styled Blend", 1) == 1; }

// Null when the record has no feature, or when the feature's parameters are of another class.
// ReferencedFaces turns that null into an empty list, which its callers report as a missing wall.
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
    // Elements that are null or not face references are left out even with keep_missing; that
    // option concerns references whose kernel face is 0.
    if (!o || !OM_is_subclass(OM_ask_object_class(o), Vorn::FACE_REFERENCEClassId)) continue;
    const int face = ASSO_ask_kv_tag_of_fref(static_cast<Vorn::FACE_REFERENCE*>(o));
    // A kept 0 lets STYBLD__make_sewed_sheet see that a face is missing and refuse the wall.
    // Without it a wall of three references with one unresolved would look like a complete wall of
    // two.
    if (face != 0 || keep_missing) faces.push_back(face);
  }
  return faces;
}

// Kernel faces of the record's wall entities (0 for one that has none).
std::vector<int> RecordFaces(const uint32_t* entities, int count) {
  std::vector<int> faces;
  // A null entity array gives an empty list whatever the count says, so callers need to test only
  // the list.
  for (int i = 0; i < count && entities; ++i) faces.push_back(static_cast<int>(ES_solid_ask_kernvex_tag(entities[i])));
  return faces;
}

// The old sheet goes to a local scratch holder and the record's tag is zeroed at once, so the
// record does not name the old sheet while a new one is made, nor after that fails.
void DeleteSheet(uint32_t* sheet) {
  Vorn::ScratchEntity old(static_cast<int>(*sheet));
  *sheet = 0;
}

// Looks at the wall's entity itself instead of the wall2_is_datum_plane flag. DatumPlaneSheet is
// reached through the flag and uses this test to confirm that there is exactly one entity and that
// it has the datum plane type.
bool IsDatumPlaneWall(const STYBLD_data_s* data) {
  int type = 0, subtype = 0;
  return data->num_wall2_faces == 1 && data->wall2_faces &&
         RM_ask_entity_type_and_subtype(data->wall2_faces[0], &type, &subtype) == 0 && type == kDatumPlaneType;
}

// The datum plane of wall 2 as a kernel plane.
int DatumPlaneSheet(STYBLD_data_s* data) {
  // Dropped before the checks, so each error return below leaves wall2_sheet at 0.
  DeleteSheet(&data->wall2_sheet);
  if (!IsDatumPlaneWall(data)) return STYBLD_ERR_no_wall2;
  double point[3], normal[3];
  int plane = 0;
  if (DPLANE_ask_point(data->wall2_faces[0], point) != 0 || DPLANE_ask_direction(data->wall2_faces[0], normal) != 0 ||
      KernelCode([&] { return pxplsu(point, normal, &plane); }) != 0 || plane == 0)
    return STYBLD_ERR_no_wall2;
  // For a datum plane the field holds the tag of the plane made from point and normal, not a sheet
  // sewn from faces as for other walls.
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
  // Kept across the loop to serve as the fallback. With faces on bodies 10, unknown, 12 the result
  // is {10, 12}; if the first face is the unknown one it adds nothing, because no earlier body
  // exists yet.
  int body = 0;
  for (int f : faces) {
    int b = 0;
    if (KernelCode([&] { return VX_FACE_ask_body(f, &b); }) == 0 && b != 0) body = b;
    if (body != 0) AddDistinct(bodies, body);
  }
  return bodies;
}

// Sews the bodies into one, with the tolerance in kernel units. Fewer than two bodies count as
// success without a kernel call, so callers can pass a wall that already lies in one body.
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
  // Each problem owns a separate block of topology tags, which has to be freed before the array
  // that points to it. This runs before the result is judged, so failed sewing is cleaned up too.
  for (int i = 0; i < n_problems && problems; ++i) VX_MEMORY_free(problems[i].topols);
  VX_MEMORY_free(problems);
  // A zero return code is not enough: the sewing must give exactly one body and leave none over,
  // since the blend would otherwise meet a wall still in pieces.
  return code == 0 && n_sewn == 1 && n_unsewn == 0;
}

// The wall faces of the parameters with their bodies sewn where the blend
// needs one body per wall, or one for both.
int CollectWallFaces(STYBLD_data_s* data, std::vector<int> faces[2]) {
  STYBLD_feature_parms* p = ParmsOf(data);
  // References without a kernel face are dropped here, so a wall counts as missing only when none
  // of its references gives a face.
  faces[0] = ReferencedFaces(p, 1);
  if (faces[0].empty()) return STYBLD_ERR_no_wall1;
  faces[1] = ReferencedFaces(p, 2);
  if (faces[1].empty()) return STYBLD_ERR_no_wall2;
  // Bodies are asked before sewing, while the walls may still be in several pieces. The face lists
  // are not asked for again afterwards, so the blend is called with the face tags collected here.
  const std::vector<int> bodies[2] = {BodiesOfFaces(faces[0]), BodiesOfFaces(faces[1])};
  // Union of both walls' bodies, which is sewn in one go when the walls share a body. Walls on
  // {10, 11} and {11, 12} give {10, 11, 12} and one sewing; walls on {10, 11} and {12} are sewn
  // separately.
  std::vector<int> all = bodies[0];
  bool shared = false;
  for (int b : bodies[1]) {
    for (int a : bodies[0]) shared = shared || a == b;
    AddDistinct(all, b);
  }
  // The dialog's tolerance is in part units and pxsfac[0] brings it to kernel units. The dialog is
  // not tested here; STYBLD__trim_n_attach has already refused a record without one.
  const double tolerance = data->dialog->distance_tol * pxsfac[0];
  // When both walls lie in one and the same body the union has a single member, and the calls
  // below then return at once with nothing to sew.
  if (shared && all.size() > 1) return SewBodies(all, tolerance) ? 0 : STYBLD_ERR_blend_failed;
  if (!SewBodies(bodies[0], tolerance) || !SewBodies(bodies[1], tolerance)) return STYBLD_ERR_blend_failed;
  return 0;
}

// A B-surface grows a little past its box, so that its sections with the
// walls are whole.
int ExtendSurface(int surface) {
  int cls = 0;
  if (KernelCode([&] { return VX_ENTITY_ask_class(surface, &cls); }) != 0) return STYBLD_ERR_blend_failed;
  // Surfaces of other classes are left as they are, and that counts as success.
  if (cls != VX_CLASS_bsurf) return 0;
  VX_SURF_extend_o_s options{3, VX_SURF_extend_shape_natural_c, VX_SURF_extend_cont_c2_c,
                             VX_SURF_extend_update_default_c, {18001, 18001}, {0.01, 0.01}};
  // The surface is extended in place, with no new tag given back, so the caller goes on with the
  // tag it has.
  return KernelCode([&] { return VX_SURF_extend(surface, &options); }) == 0 ? 0 : STYBLD_ERR_blend_failed;
}

// The table is indexed by the fault's distance from the first code, so the order of the names must
// follow the kernel's numbering, and a new name may only go where its code falls.
const char* FaultName(int fault) {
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
  // Code 17451 gives entry 0 and 17456 gives entry 5, the wall fault. The 24 names end at 17474;
  // codes outside that range give null, which the report prints as an unknown error code.
  const int i = fault - 17451;
  return i >= 0 && i < static_cast<int>(sizeof(names) / sizeof(names[0])) ? names[i] : nullptr;
}

// The format must take exactly one double. Kernel tags are passed this way too, with "%.0f", since
// a double holds a 32-bit int exactly. Text beyond 63 characters is cut off.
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
  // The current directory is read before it is replaced, so that it can be put back once the
  // solids are exported.
  Vorn::PoolArray<char> previous(CFI_ask_debug_directory());
  CFI_set_debug_directory(folder.get());
  int bodies[2] = {0, 0};
  // One face per wall is enough, because CollectWallFaces has already sewn each wall into one
  // body. The return codes are not looked at; a failed query leaves the tag at 0.
  KernelCode([&] { return VX_FACE_ask_body(faces[0][0], &bodies[0]); });
  KernelCode([&] { return VX_FACE_ask_body(faces[1][0], &bodies[1]); });
  CM_export_solids("stybld_body1", bodies[0], 0);
  // Walls in the same body are exported once, and the script then defines body2 as body1 instead
  // of receiving a second file.
  if (bodies[1] != bodies[0]) CM_export_solids("stybld_body2", bodies[1], 0);
  VX_UVBOX_s box{};
  Vorn::ScratchEntity sheet;
  if (KernelCode([&] { return VX_SURF_ask_uvbox(options.user_surface, &box); }) == 0 &&
      KernelCode([&] { return VX_SURF_make_sheet_body(options.user_surface, box, sheet.out()); }) == 0)
    CM_export_solids("stybld_sheet", sheet.get(), 0);
  // Restored before the script is opened, so the early return below cannot leave the debug
  // directory switched. The script does not depend on the setting, because its path is built from
  // the folder's name.
  CFI_set_debug_directory(previous.get());
  const std::string script = std::string(folder.get()) + "/stybld_trim.lsp";
  int channel = 0;
  if (CFI_open_file(script.c_str(), 3, 79, 2, &channel) != 0) return;
  auto line = [&](const std::string& text) { CFI_write_line(channel, text.c_str()); };
  auto face_list = [&](const char* name, const std::vector<int>& list) {
    std::string text = "(define " + std::string(name) + " (list";
    for (int f : list) text += Formatted(" (entity %.0f)", f);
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

// Runs in a fixed order: collect and sew the walls, extend the surface, fill the options, then
// blend. The early steps already change the model, so a later error return relies on the undo mark
// set by STYBLD__trim_n_attach.
int TrimAndAttach(STYBLD_data_s* data, uint32_t surface, uint32_t* result, int* face) {
  std::vector<int> faces[2];
  if (const int code = CollectWallFaces(data, faces)) return code;
  const STYBLD_data_ui_t* d = data->dialog;
  const int version = data->algorithm_version;
  // Extension applies from algorithm version 2 on, and not when the spine is used for the
  // tangents; otherwise the surface goes to the blend unchanged.
  if (version >= 2 && !d->use_spine_for_tangents)
    if (const int code = ExtendSurface(static_cast<int>(surface))) return code;
  VX_FACE_make_blend_o_s options{};
  VX_FACE_make_blend_o_init(&options);
  // The dialog's trim value 0 is the one handled here, as trimming to the walls with the walls
  // attached. Other values are refused before the kernel blend is called.
  if (d->trim != 0) return STYBLD_ERR_trim_not_supported;
  options.trim = VX_blend_trim_to_walls_c;
  options.walls = VX_blend_walls_attach_c;
  options.tolerance = d->distance_tol * pxsfac[0];
  options.user_surface = static_cast<int>(surface);
  options.update = version >= 51 ? VX_blend_update_current_c : VX_blend_update_default_c;
  // Before version 75 the reverse flags are ignored: a record of version 74 with reverse_normal_1
  // set still passes false for wall 1.
  const bool reversed[2] = {version >= 75 && d->reverse_normal_1, version >= 75 && d->reverse_normal_2};
  if (Debug()) std::printf("STYBLD__trim_n_attach: tol = %.8f\n", options.tolerance);
  // Written before the blend, which attaches the walls, so that the files show the bodies and the
  // surface as the kernel is about to receive them.
  if (data->frec && MODL_ask_debug_bopbys_frec() == data->frec) DumpBlendInput(faces, reversed, options);
  int n_sheets = 0, n_blends = 0;
  Vorn::KernelArray<int> sheets, blends;
  VX_fxf_error_s fault{};
  const int code = KernelCode([&] {
    return VX_FACE_make_blend(static_cast<int>(faces[0].size()), faces[0].data(), static_cast<int>(faces[1].size()),
                              faces[1].data(), reversed[0], reversed[1], &options, &n_sheets, sheets.out(), &n_blends,
                              blends.out(), nullptr, &fault);
  });
  // The kernel can report trouble in two ways, by its return code or by the fault record with a
  // zero code, and either one fails the blend. With a nonzero code the fault is reported as
  // unknown.
  if (code != 0 || fault.fault != VX_fxf_fault_no_fault_c) {
    STYBLD__report_blend_fault(code != 0 ? VX_fxf_fault_unknown_c : fault.fault);
    // Logged before the fault record is freed, because the entities belong to that record. The
    // record is freed on the success path as well.
    CMERR_log_error_bodies(fault.n_entities, fault.entities);
    VX_fxf_error_r_f(&fault);
    return STYBLD_ERR_blend_failed;
  }
  VX_fxf_error_r_f(&fault);
  if (Debug()) std::printf("STYBLD__trim_n_attach: %d bodies, %d blend faces\n", n_sheets, n_blends);
  // The first sheet and the first blend face are what the caller gets, so at least one of each
  // must exist. Further ones are counted in the trace but not returned.
  if (n_sheets < 1 || n_blends < 1) return STYBLD_ERR_blend_failed;
  *result = static_cast<uint32_t>(sheets.get()[0]);
  *face = blends.get()[0];
  return 0;
}


// ---- trimming bodies along curves -------------------------------------------

constexpr double kTransitionLimit = 0.99;

// Kernel to part units by pxsfac[1], the opposite direction to the pxsfac[0] used elsewhere here.
// Points from kernel calls need it before they go to the surface record's evaluators.
void ToPart(const double kernel[3], double part[3]) {
  for (int k = 0; k < 3; ++k) part[k] = kernel[k] * pxsfac[1];
}

// Nearest point of the body's faces to a point (kernel units), face by face.
bool NearestOnBody(int body, const double point[3], double nearest[3]) {
  int n = 0;
  Vorn::KernelArray<int> faces;
  if (KernelCode([&] { return VX_BODY_ask_faces(body, &n, faces.out()); }) != 0) return false;
  // Also acts as a search limit: a foot at this distance or farther is not taken, and if no face
  // comes nearer the function returns false.
  double best = 100000.0;
  bool found = false;
  for (int i = 0; i < n; ++i) {
    int list = 0, result = 0, params = 0, tokens = 0;
    const int face = faces.get()[i];
    if (KernelCode([&] { return KI_crlist(KI_list_tag_c, &list); }) != 0) return false;
    double foot[3], distance = 0.0;
    const int code = KernelCode([&] {
      // The list is made anew for each face and holds just that face, so the distance that comes
      // back belongs to it. A failure to fill the list becomes the code of the whole step.
      const int put = KI_pttgli(list, 1, 1, &face);
      return put != 0 ? put : KI_clpten(list, point, 0, nullptr, nullptr, foot, &distance, &result, &params, &tokens);
    });
    // Deleted before the code is tested, so a failed search does not leave its lists behind. Zero
    // marks those that were not made.
    for (int l : {list, result, params, tokens})
      if (l) KI_delent(l);
    // One failing face ends the whole search, unlike in FaceHolding, which skips such a face and
    // goes on.
    if (code != 0) return false;
    // The strict comparison keeps the earlier face when two are equally near, as on a shared edge.
    if (result && distance < best) {
      best = distance;
      std::copy(foot, foot + 3, nearest);
      found = true;
    }
  }
  return found;
}

// The face of the body holding the point (kernel units); the last one wins.
int FaceHolding(int body, const double point[3]) {
  int n = 0;
  Vorn::KernelArray<int> faces;
  if (KernelCode([&] { return VX_BODY_ask_faces(body, &n, faces.out()); }) != 0) return 0;
  int holding = 0;
  const VX_VECTOR_s at{point[0], point[1], point[2]};
  for (int i = 0; i < n; ++i) {
    const int face = faces.get()[i];
    int surface = 0, topol = 0;
    VX_UV_s uv{};
    VX_FACE_contains_vectors_o_s options = VX_FACE_contains_vectors_o_m;
    // The point is turned into parameters of the face's surface, and those are tested against the
    // face itself, since a surface can reach far beyond its face. A face for which one of these
    // steps fails is passed over.
    if (KernelCode([&] { return VX_FACE_ask_surf(face, &surface); }) != 0 ||
        KernelCode([&] { return VX_SURF_parameterise_vector(surface, &at, &uv); }) != 0 ||
        KernelCode([&] { return VX_FACE_contains_vectors(face, &options, 1, &uv, &topol); }) != 0)
      continue;
    // A nonzero topology means the face holds the point. The result stays 0 when no face does, and
    // TrimBodyByCurve treats that as failure.
    if (topol != 0) holding = face;
  }
  return holding;
}

// A point of the wall beside the first new edge, on the side away from the
// blend surface (side 1 before its first u, side 2 past its last).
bool WallKeepPoint(int body, int side, const SURF* surface, int edge, double keep[3]) {
  int curve = 0;
  VX_INTERVAL_s interval{};
  VX_VECTOR_s at{};
  // The sample lies a tenth of the way along the edge, away from its ends: an interval from 0 to 2
  // is evaluated at 0.2. Derivatives are not needed, hence the order 0.
  if (KernelCode([&] { return VX_EDGE_ask_curve(edge, &curve); }) != 0 || curve == 0 ||
      KernelCode([&] { return VX_EDGE_find_interval(edge, &interval); }) != 0 ||
      KernelCode([&] { return VX_CURVE_eval(curve, interval.low + 0.1 * (interval.high - interval.low), 0, &at); }) != 0)
    return false;
  const double kernel_point[3] = {at.x, at.y, at.z};
  double point[3], uv[2], foot[3];
  ToPart(kernel_point, point);
  int status = 0;
  // The parameters found by em76b are passed on to em0158, so the order of the two matters. A
  // status of -1 counts as failure even when the return code is 0.
  if (em76b(surface, point, uv) != 0 || em0158(surface, point, uv, foot, nullptr, nullptr, &status) != 0 ||
      status == -1)
    return false;
  EVM_surf_eval_data_s e{};
  // Of the parameters found, only v is used; u is set to the boundary on this wall's side, so the
  // derivative is taken right at the border next to the wall.
  const double u = side == 1 ? surface->u_range[0] : surface->u_range[1];
  if (evsrfe(surface, u, uv[1], 1, &e) != 0) return false;
  // The step is a tenth of the u derivative, so it grows with the width of the blend, and its sign
  // leads out of the surface. On side 1 with the point at (5, 0, 0) and du (20, 0, 0) it lands on
  // (3, 0, 0), before scaling to kernel units.
  const double s = side == 1 ? -0.1 : 0.1;
  double moved[3];
  for (int k = 0; k < 3; ++k) moved[k] = (point[k] + s * e.du[k]) * pxsfac[0];
  // The step is straight while the wall may curve, so the moved point can lie off the wall.
  // Dropping it onto the nearest face gives a point that FaceHolding can find.
  return NearestOnBody(body, moved, keep);
}

// Imprints the curve (a kernel curve made of the record unless one is given
// with its keep point) on the body along the face normals and keeps the
// face holding the keep point with what hangs on it. True on success,
// also when the curve misses the body.
bool TrimBodyByCurve(int body, int side, const SURF* surface, const OZ_CURVE_struct_s* record, int given,
                     const double* given_keep) {
  Vorn::ScratchEntity made;
  int curve = given;
  // A given curve counts only together with its keep point; otherwise the record's curve is
  // converted. TrimWall uses the record, while TrimAdjacentBlend gives both and passes a null
  // record and surface.
  if (!given || !given_keep) {
    int status = 0;
    pxcub1(record, made.out(), nullptr, &status);
    if (status != 0 || !made) return false;
    curve = made.get();
  }
  // Never below 1e-5 in kernel units: with pxsfac[0] at 0.001 the first term is 1e-13 and the
  // floor applies.
  const double tolerance = std::max(pxsfac[0] * 1e-10, 1e-5);
  int n = 0;
  Vorn::KernelArray<int> edges;
  if (KernelCode([&] { return VX_BODY_imprint_curves_normal(body, 1, &curve, tolerance, &n, edges.out()); }) != 0)
    return false;
  // No new edge means there is nothing to cut along, so the body stays whole.
  if (n == 0) return true;
  double keep[3];
  if (given && given_keep)
    std::copy(given_keep, given_keep + 3, keep);
  else if (!WallKeepPoint(body, side, surface, edges.get()[0], keep))
    return false;
  // Asked after the imprint, because the new edges split the faces and the trim needs the piece on
  // the keep side, not the face as it was before.
  const int face = FaceHolding(body, keep);
  if (face == 0) return false;
  return KernelCode([&] { return VX_BODY_trim(body, n, edges.get(), 1, &face, true); }) == 0;
}

// The body itself, or a copy of it when asked.
int BodyToTrim(int body, bool copy, Vorn::ScratchEntities& copies) {
  // Without a copy the trim changes the original body, and nothing is entered in copies.
  if (!copy) return body;
  int made = 0;
  if (KernelCode([&] { return VX_ENTITY_copy(body, &made); }) != 0 || made == 0) return 0;
  // The holder owns the copy until the public function calls release, so a failure further on
  // disposes of the copies made so far.
  copies.add(made);
  return made;
}

// One wall's bodies trimmed along its tangent-holding curve.
bool TrimWall(STYBLD_data_s* data, int wall, bool copy, std::vector<int>& trimmed, Vorn::ScratchEntities& copies) {
  // A datum plane has no body to cut. The wall succeeds with an empty list, which STYBLD_trim
  // hands out as a null array with count 0.
  if (wall == 2 && data->wall2_is_datum_plane) return true;
  const OZ_CURVE_struct_s* curve = wall == 1 ? data->tangent_crv1 : data->tangent_crv2;
  int n = 0;
  Vorn::PoolArray<int> bodies;
  STYBLD_distinct_wall_sheet_body(data, wall, bodies.out(), &n);
  if (!data->surfaces[0] || !curve || n == 0) return false;
  for (int i = 0; i < n; ++i) {
    const int body = BodyToTrim(bodies.get()[i], copy, copies);
    // The first surface of the record serves for both walls, and the wall number tells
    // TrimBodyByCurve on which side to look for the keep point. One failing body fails the wall.
    if (body == 0 || !TrimBodyByCurve(body, wall, data->surfaces[0], curve, 0, nullptr)) return false;
    trimmed.push_back(body);
  }
  return true;
}

// The adjacent blend of one end cut at its transition, the part away from
// this blend kept: the body, or 0 on failure.
int TrimAdjacentBlend(const STYBLD_adjacent_end_s& end, bool copy, Vorn::ScratchEntities& copies) {
  if (end.blend_body == 0) return 0;
  const int body = BodyToTrim(static_cast<int>(end.blend_body), copy, copies);
  if (body == 0) return 0;
  double t = end.transition;
  // Written as a negated comparison so that a NaN transition also returns here. With practically
  // no transition the blend is kept whole.
  if (!(t >= 1e-10)) return body;
  // Leaves at least a hundredth of the v range, so that the part to be kept does not vanish.
  if (t > kTransitionLimit) t = kTransitionLimit;
  int n = 0, surface = 0;
  Vorn::KernelArray<int> faces;
  VX_UVBOX_s box{};
  // The cut is computed from one surface's parameters, so a body with more than one face is
  // refused.
  if (KernelCode([&] { return VX_BODY_ask_faces(body, &n, faces.out()); }) != 0 || n != 1 ||
      KernelCode([&] { return VX_FACE_ask_surf(faces.get()[0], &surface); }) != 0 ||
      KernelCode([&] { return VX_SURF_ask_uvbox(surface, &box); }) != 0)
    return 0;
  const double u_min = box.param[0], v_min = box.param[1], u_max = box.param[2], v_max = box.param[3];
  // The cut is measured from the end where the edge lies. With v from 0 to 4 and t = 0.25, an edge
  // at the start gives v = 1, an edge at the end v = 3.
  const double v = v_min + (end.edge_at_start ? t : 1.0 - t) * (v_max - v_min);
  // Halfway between the cut and the far end, so it lies within the part to be kept: 2.5 and 1.5
  // for the example above.
  const double keep_v = end.edge_at_start ? 0.5 * (v + v_max) : 0.5 * (v_min + v);
  VX_VECTOR_s keep{};
  Vorn::ScratchEntity iso;
  if (KernelCode([&] { return VX_SURF_eval(surface, VX_UV_s{0.5 * (u_min + u_max), keep_v}, 0, 0, false, &keep); }) != 0 ||
      KernelCode([&] { return VX_SURF_make_curve_v_isoparam(surface, v, iso.out()); }) != 0)
    return 0;
  const double keep_point[3] = {keep.x, keep.y, keep.z};
  // Side 0 and the null surface are not used, because with a curve and keep point given
  // WallKeepPoint is not called.
  return TrimBodyByCurve(body, 0, nullptr, nullptr, iso.get(), keep_point) ? body : 0;
}

// ---- the features a blend modifies --------------------------------------

using Vorn::FEATURE_RECORD;

// The feature records behind entity identifiers: through each one's
// reference, the latest feature of the body it ends up in; this feature
// left out, each record once.
// A face no reference is bound to (an adjacent blend's face seldom has
// one) gives the body reference of its kernel body instead.
struct Source {
  // Looked up first, in the map from entities to references; with 0 the lookup is skipped.
  tag_t entity;
  // Fallback when the entity leads to no body reference. Wall faces are entered with 0 and so have
  // no fallback.
  int kernel_face;
};

std::vector<FEATURE_RECORD*> FrecsOfEntities(const std::vector<Source>& sources, FEATURE_RECORD* frec) {
  std::vector<FEATURE_RECORD*> found;
  for (const Source& source : sources) {
    Vorn::CM_reference* reference = source.entity ? ASSO_lookup_into_eid_ref_map(source.entity) : nullptr;
    Vorn::BREF* bref = reference ? CM_reference_ask_top_bref(reference, frec) : nullptr;
    int body = 0;
    if (!bref && source.kernel_face &&
        KernelCode([&] { return VX_FACE_ask_body(source.kernel_face, &body); }) == 0 && body != 0)
      if (Vorn::BREF* own = BREF_ask_bref_of_target(body)) bref = BREF_ask_top_bref_of_bref(own, frec);
    // A source that leads to no body, or whose latest feature is this one, adds nothing and is not
    // reported as an error.
    FEATURE_RECORD* latest = bref ? BREF_ask_latest_frec_of_bref(bref, frec) : nullptr;
    if (latest && latest != frec && std::find(found.begin(), found.end(), latest) == found.end())
      found.push_back(latest);
  }
  return found;
}

// Registers the features behind the wall faces, or behind the adjacent
// blends' faces, as modified by this feature; without keep_existing the
// records it modified before and no longer does are unregistered.
void STYBLD__set_modifying_frecs(STYBLD_data_s* data, FEATURE_RECORD* frec, bool from_walls, bool keep_existing) {
  std::vector<Source> entities;
  if (from_walls) {
    // The wall faces come from the record, not from the feature's parameters, so the record has to
    // be filled before this call.
    for (int i = 0; i < data->num_wall1_faces && data->wall1_faces; ++i) entities.push_back({data->wall1_faces[i], 0});
    if (!data->wall2_is_datum_plane)
      for (int i = 0; i < data->num_wall2_faces && data->wall2_faces; ++i)
        entities.push_back({data->wall2_faces[i], 0});
  } else {
    for (const STYBLD_adjacent_end_s* end : {&data->start_adjacent, &data->end_adjacent})
      if (end->edge_eid_2 || end->blend_face) entities.push_back({end->edge_eid_2, static_cast<int>(end->blend_face)});
    // With no adjacent blend the function ends before the unregistering below, so earlier
    // registrations stay even without keep_existing.
    if (entities.empty()) return;
  }
  std::vector<FEATURE_RECORD*> set = FrecsOfEntities(entities, frec);
  if (!keep_existing) {
    int n = 0;
    Vorn::PoolArray<FEATURE_RECORD*> modified;
    FREC_ask_modified_frecs(frec, &n, modified.out());
    for (int i = 0; i < n; ++i) {
      auto it = std::find(set.begin(), set.end(), modified.get()[i]);
      // A record that is already registered is taken out of the set so that it is not added twice.
      // With A and B registered and B and C wanted, A is unregistered, B is left alone and C is
      // added.
      if (it != set.end())
        set.erase(it);
      else
        FREC_delete_modifying_frec(frec, modified.get()[i]);
    }
  }
  for (FEATURE_RECORD* r : set) FREC_add_modifying_frec(frec, r);
}

}  // namespace

extern "C" {

int STYBLD__make_sewed_sheet(STYBLD_data_s* data, int wall, bool from_parameters) {
  // The dialog supplies the sewing tolerance, so a record without one is reported as lacking the
  // requested wall.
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
  // Done once the faces are collected and before they are judged, so after each failure below the
  // wall's sheet is 0 instead of an outdated tag.
  DeleteSheet(sheet);
  if (faces.empty()) return none;
  // One missing face refuses the whole wall, as sewing the rest would give a sheet with a gap.
  for (int f : faces)
    if (f == 0) return unsewn;
  const int version = data->algorithm_version;
  // Handed to the sewing as it stands in the dialog; the kernel calls in this file that take it
  // are given the value scaled by pxsfac[0].
  const double tolerance = data->dialog->distance_tol;
  int made = 0, flipped = 0;
  const int n = static_cast<int>(faces.size());
  // The versioned sewing starts at 60 for wall 1 and at 65 for wall 2, so a record of version 62
  // sews wall 1 with it and wall 2 with the older call.
  const int code = version >= (first ? 60 : 65)
                       ? SECSRF_mk_sewed_sheet_ver(n, faces.data(), tolerance, &made, &flipped, version)
                       : SECSRF__mk_sewed_sheet(n, faces.data(), tolerance, &made, &flipped);
  if (code != 0 || made == 0) return unsewn;
  *sheet = static_cast<uint32_t>(made);
  return 0;
}

// Wall 2 is tried only after wall 1 succeeds. If wall 2 then fails, wall 1's new sheet stays in
// the record.
int STYBLD__make_wall_sheets(STYBLD_data_s* data) {
  const int code = STYBLD__make_sewed_sheet(data, 1, true);
  return code != 0 ? code : STYBLD__make_sewed_sheet(data, 2, true);
}

void STYBLD_distinct_wall_sheet_body(STYBLD_data_s* data, int wall, int** bodies, int* count) {
  *bodies = nullptr;
  *count = 0;
  // The outputs are already cleared here, so a datum plane wall, a null record and a wall without
  // bodies look alike to the caller: a null array and count 0.
  if (!data || (wall != 1 && data->wall2_is_datum_plane)) return;
  const std::vector<int> found =
      BodiesOfFaces(wall == 1 ? RecordFaces(data->wall1_faces, data->num_wall1_faces)
                              : RecordFaces(data->wall2_faces, data->num_wall2_faces));
  if (found.empty()) return;
  *bodies = static_cast<int*>(SM_alloc(found.size() * sizeof(int)));
  // The array comes from SM_alloc and belongs to the caller, who has to free it; the callers in
  // this file hold it in a PoolArray.
  std::copy(found.begin(), found.end(), *bodies);
  *count = static_cast<int>(found.size());
}

void STYBLD__report_blend_fault(int fault) {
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
  // The mark is set before the walls are sewn and the surface extended, so that a failure at a
  // later step takes those changes back as well.
  int mark = 0;
  if (CMERR_set_temp_undo_mark(&mark, "temp mark") != 0) return STYBLD_ERR_blend_failed;
  int code = 0;
  // An error raised inside is turned into a code here instead of leaving the function, so the mark
  // is settled below on that path too.
  const int raised = Vorn::Error::firewall(__FILE__, __LINE__, [&] { code = TrimAndAttach(data, surface, result, face); });
  if (raised != 0) code = STYBLD_ERR_blend_failed;
  if (code != 0) {
    *result = 0;
    *face = 0;
    CMERR_undo_and_delete_mark(&mark, "temp mark");
  } else {
    // Success drops the mark and keeps the changes.
    CMERR_delete_to_mark(mark, "temp mark");
  }
  return code;
}

int STYBLD_trim(STYBLD_data_s* data, bool copy, int* bodies[2], int counts[2]) {
  for (int w = 0; w < 2; ++w) bodies[w] = nullptr, counts[w] = 0;
  if (!data) return STYBLD_ERR_walls_not_trimmed;
  int n1 = 0, n2 = 0;
  Vorn::PoolArray<int> b1, b2;
  STYBLD_distinct_wall_sheet_body(data, 1, b1.out(), &n1);
  STYBLD_distinct_wall_sheet_body(data, 2, b2.out(), &n2);
  // Walls that share a body are refused before anything is cut, since each wall's trim would cut
  // the body the other one needs.
  for (int i = 0; i < n1; ++i)
    for (int j = 0; j < n2; ++j)
      if (b1.get()[i] == b2.get()[j]) return STYBLD_ERR_walls_not_trimmed;
  Vorn::ScratchEntities copies;
  std::vector<int> trimmed[2];
  const Vorn::Error::CatchPolicy policy{Vorn::Error::passes_house};
  bool done = false;
  // Wall 2 is not tried when wall 1 fails. The lists are filled inside the firewall but handed out
  // only after both walls have succeeded.
  const int raised = Vorn::Error::firewall(
      __FILE__, __LINE__,
      [&] { done = TrimWall(data, 1, copy, trimmed[0], copies) && TrimWall(data, 2, copy, trimmed[1], copies); },
      policy);
  if (raised != 0 || !done) return STYBLD_ERR_walls_not_trimmed;
  for (int w = 0; w < 2; ++w) {
    if (trimmed[w].empty()) continue;
    bodies[w] = static_cast<int*>(SM_alloc(trimmed[w].size() * sizeof(int)));
    std::copy(trimmed[w].begin(), trimmed[w].end(), bodies[w]);
    counts[w] = static_cast<int>(trimmed[w].size());
  }
  // Released last, once the tags are in the output arrays. Without this the holder would dispose
  // of the copies the caller has just been given.
  copies.release();
  return 0;
}

int STYBLD_trim_adj_blends(STYBLD_data_s* data, bool copy, int bodies[2]) {
  bodies[0] = bodies[1] = 0;
  if (!data) return 1;
  Vorn::ScratchEntities copies;
  // Results are gathered locally so that bodies stays at 0 for both ends when either one fails.
  int made[2] = {0, 0};
  bool done = true;
  const int raised = Vorn::Error::firewall(__FILE__, __LINE__, [&] {
    const STYBLD_adjacent_end_s* ends[2] = {&data->start_adjacent, &data->end_adjacent};
    for (int e = 0; e < 2 && done; ++e) {
      // An end without a blend face is skipped and its body stays 0, which is not an error. An end
      // that has a face but no blend body does fail, through TrimAdjacentBlend.
      if (ends[e]->blend_face == 0) continue;
      made[e] = TrimAdjacentBlend(*ends[e], copy, copies);
      done = made[e] != 0;
    }
  });
  if (raised != 0 || !done) return 1;
  copies.release();
  bodies[0] = made[0];
  bodies[1] = made[1];
  return 0;
}

void STYBLD_save_p_body_of_fref(Vorn::FACE_REFERENCE* fref) {
  if (!fref) return;
  // The root of the body the face lies in, then those of the label's record.
  if (Vorn::BREF* bref = FREF_ask_bref_of_fref(fref)) {
    Vorn::FEATURE_RECORD* root = BREF_ask_root_frec_of_bref(bref);
    // The record is asked first whether its pristine body can be optimized, and is saved only if
    // so; the same test guards the label's records below.
    if (root && FREC_can_optimize_pristine_body(root)) FREC_save_pristine_body(root);
  }
  FREF_face_label_s_t label{};
  FREF_ask_face_label_of_fref(fref, &label);
  // A face without a label record has nothing more to save. The label starts zeroed, so this also
  // covers a query that leaves it unfilled.
  if (!label.frec) return;
  int n = 0;
  Vorn::BREF** brefs = nullptr;
  FREC_ask_brefs(label.frec, &n, &brefs);
  // Takes over the array for freeing, while the loop goes on reading it through the raw pointer.
  Vorn::PoolArray<Vorn::BREF*> held(brefs);
  for (int i = 0; i < n; ++i) {
    Vorn::FEATURE_RECORD* root = BREF_ask_root_frec_of_bref(brefs[i]);
    if (root && FREC_can_optimize_pristine_body(root)) FREC_save_pristine_body(root);
  }
}

void STYBLD__save_pristine_walls(STYBLD_data_s* data) {
  // Works from the feature's parameters, so a record without a feature of this class saves nothing
  // and reports nothing.
  STYBLD_feature_parms* p = data ? ParmsOf(data) : nullptr;
  if (!p) return;
  auto save_all = [&](const Vorn::OM::AttributeId& a) {
    const int n = OM_vask_array_length(p, a);
    for (int i = 0; i < n; ++i) {
      Vorn::OM::Object* o = OM_ask_pointer_elem(p, a, i);
      if (o && OM_is_subclass(OM_ask_object_class(o), Vorn::FACE_REFERENCEClassId))
        STYBLD_save_p_body_of_fref(static_cast<Vorn::FACE_REFERENCE*>(o));
    }
  };
  save_all(STYBLD_feature_parms::tangent_faces_1AttId);
  // With a datum plane as wall 2 there is no body behind it to save, so its list is not read.
  if (!data->wall2_is_datum_plane) save_all(STYBLD_feature_parms::tangent_faces_2AttId);
  for (Vorn::OM::Object* o : {static_cast<Vorn::OM::Object*>(p->adjacent_blend_1), static_cast<Vorn::OM::Object*>(p->adjacent_blend_2)})
    if (o && OM_is_subclass(OM_ask_object_class(o), Vorn::FACE_REFERENCEClassId))
      STYBLD_save_p_body_of_fref(static_cast<Vorn::FACE_REFERENCE*>(o));
  pxebul(nullptr);
}

int STYBLD__trim_walls_of_feature(STYBLD_data_s* data) {
  if (!data || !data->frec) return STYBLD_ERR_walls_not_trimmed;
  // A kernel failure while the records are looked up is the trim's failure.
  if (Vorn::Error::firewall(__FILE__, __LINE__, [&] {
        // Update mode 1 replaces the registered set, while other modes add to it. The registration
        // comes before the trim, so a failure here leaves the walls uncut.
        STYBLD__set_modifying_frecs(data, data->frec, true, data->update_mode != 1);
      }) != 0)
    return STYBLD_ERR_walls_not_trimmed;
  int* bodies[2] = {nullptr, nullptr};
  int counts[2] = {0, 0};
  // Trims in place, so the body lists are not needed and are freed straight away. The code is kept
  // first, because it is the whole result.
  const int code = STYBLD_trim(data, false, bodies, counts);
  SM_free(bodies[0]);
  SM_free(bodies[1]);
  return code;
}

int STYBLD__trim_adj_blends_of_feature(STYBLD_data_s* data) {
  if (!data) return 1;
  // Tested before the feature record, so a blend without adjacent blends succeeds even when it has
  // no feature.
  if (data->start_adjacent.blend_face == 0 && data->end_adjacent.blend_face == 0) return 0;
  if (!data->frec) return 1;
  if (Vorn::Error::firewall(__FILE__, __LINE__, [&] {
        STYBLD__set_modifying_frecs(data, data->frec, false, data->update_mode != 1);
      }) != 0)
    return 1;
  int bodies[2] = {0, 0};
  // The bodies are cut in place and their tags dropped; they are plain integers in a local array,
  // so there is nothing to free.
  return STYBLD_trim_adj_blends(data, false, bodies);
}

uint32_t STYBLD__ask_blend_face_eid_from_frec(Vorn::FEATURE_RECORD* frec) {
  if (!frec) return 0;
  // The feature's kernel group is the first choice, but it answers only when it has exactly one
  // member. With none or several, or when the query fails, the face references below decide.
  if (const int group = FREC_ask_feature_tag(frec)) {
    int n = 0;
    Vorn::KernelArray<int> members;
    if (KernelCode([&] { return VX_GROUP_ask_entities(group, &n, members.out()); }) == 0 && n == 1)
      return pxlook(members.get()[0]);
  }
  Vorn::TagSetHolder set;
  FREC_traverse_frefs_of_frec(frec, set.get());
  int n = 0;
  Vorn::PoolArray<tag_t> tags;
  OM_flatten_tag_set(set.get(), &n, tags.out());
  // The first tag that proves to be a face reference gives the answer, and objects of other
  // classes are passed over. If there is none, the result is 0.
  for (int i = 0; i < n; ++i) {
    OM_object_t* o = TAG_ask_pointer_of_tag(tags.get()[i]);
    if (o && OM_is_subclass(OM_ask_object_class(o), Vorn::FACE_REFERENCEClassId))
      return FREF_ask_wb_eid_of_fref(static_cast<Vorn::FACE_REFERENCE*>(o));
  }
  return 0;
}

}  // extern "C"
