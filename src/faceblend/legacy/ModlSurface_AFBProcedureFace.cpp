// The kernel blend sheet of a first-generation face blend: options from the
// feature data, the blend inside the mark "AFB make_blend", its fault as a
// face blend code, and the procedure faces sorted into chains.

#include "faceblend/legacy/afb_procedure_face.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "docutil/px.h"
#include "document/exp.h"
#include "faceblend/afb_feature_data.h"
#include "faceblend/afb_utility.h"
#include "faceblend/sheet/afb_helper.h"
#include "featurebase/cm_debug.h"
#include "featurebase/cmerr.h"
#include "foundry/debug_files.h"
#include "foundry/error_kit.h"
#include "foundry/errors.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "foundry/services.h"
#include "laws/modl_law_rd_ini.h"
#include "ledger/undo.h"
#include "vxengine/vx_attrib.h"
#include "vxengine/vx_face_blend_split.h"
#include "numerics/scale.h"
#include "reckon/curve.h"
#include "vxengine/vx.h"
#include "vxengine/vx_owners.h"

namespace Vorn::ModlSurface {

namespace ModlSurface_AFBProcedureFace {

constexpr int kWallsFailed = 670371;
constexpr int kBlendFailed = 671031;
constexpr int kNoLawCurve = 671128;
constexpr int kNoKernelLaw = 671129;
// The one kernel status that MakeBlend reports as an internal error instead of simply returning a
// failure code.
constexpr int kPartitionMismatch = 1086;
constexpr const char* kDebugFlag = "AFB_aesthetic_face_blend";
constexpr const char* kDebugLog = "afb_kernvex_debug_log";

bool DebugOn() { return MACH__checking_level > 0 && RDEBUG_ask_flag(kDebugFlag, 1) == 1; }

// The log goes into a private folder of the process.
const char* DebugFolder() {
  // A static local, so the folder is made once, on first use, and the returned pointer stays valid
  // between calls.
  static const std::string folder = [] {
    char* made = CFI_create_private_directory("afb_legacy_");
    std::string path = made ? made : "";
    SM_free(made);
    return path;
  }();
  return folder.c_str();
}

// A law registered for one call goes by its id alone, on every path.
struct CallLaw {
  int id = 0;
  CallLaw() = default;
  // Two holders of one id would free it twice.
  CallLaw(const CallLaw&) = delete;
  CallLaw& operator=(const CallLaw&) = delete;
  // Resetting the id lets the destructor run after an early Free without freeing the law again.
  void Free() {
    if (id) MODL_law_id_free(id);
    id = 0;
  }
  ~CallLaw() { Free(); }
};

// The radius law arrays the options share between both sides.
struct OptionLawArrays {
  // A shallow copy of the options' first size law. Both sides of the options point at the same
  // arrays, so they are freed once, here, and not through the options.
  VX_LAW_sf_s law{};
  ~OptionLawArrays() {
    SM_free(law.vertex);
    SM_free(law.knot_mult);
    SM_free(law.knot);
  }
};

// What the kernel blend hands back, freed on every path; the track arrays
// stay when handed to the procedure face.
struct BlendResults {
  int nSheets = 0, nBlends = 0;
  KernelArray<int> sheets, blends;
  KernelArray<VX_TOPOL_array_s> walls;
  VX_blend_rib_r_s ribs{};
  VX_fxf_error_s fault{};
  bool tracksTaken = false;
  ~BlendResults() {
    // The inner lists are reached through the walls array, so they must go first. Members are
    // destroyed only after this body has run, which keeps that order.
    if (!tracksTaken && walls.get())
      for (int i = 0; i < nBlends; ++i) SM_free(walls.get()[i].topols);
    VX_blend_rib_r_f(&ribs);
    VX_fxf_error_r_f(&fault);
  }
};

// A null tag and a failed query both give 0, so callers can compare the result with a class
// directly.
int ClassOf(int entity) {
  int kind = 0;
  if (!entity || VX_ENTITY_ask_class(entity, &kind) != 0) return 0;
  return kind;
}

}  // namespace ModlSurface_AFBProcedureFace

using namespace ModlSurface_AFBProcedureFace;

// The body is found through the first face alone, so the procedure faces are taken to share one
// body. An empty face list disarms the deletion, which MakeBlend relies on after a rollback.
ProcedureFace::~ProcedureFace() {
  if (!m_deleteFaces || m_procedureFaces.empty()) return;
  // A destructor raises nothing: a failed query keeps the body.
  int body = 0;
  Error::firewall(
      __FILE__, __LINE__, [&] { return VX_FACE_ask_body(m_procedureFaces[0], &body); },
      Error::CatchPolicy{Error::passes_nothing, Error::reports_none});
  DeleteScratchEntity(body);
}

// The caller gets its own SM_alloc copy and must free it with SM_free. No faces give a count of 0
// and a null list; a null argument leaves both outputs unwritten.
void ProcedureFace::GetProcedureFaces(int* count, int** faces) const {
  if (!count || !faces) return;
  *faces = nullptr;
  *count = int(m_procedureFaces.size());
  if (m_procedureFaces.empty()) return;
  *faces = static_cast<int*>(SM_alloc(sizeof(int) * m_procedureFaces.size()));
  std::copy(m_procedureFaces.begin(), m_procedureFaces.end(), *faces);
}

// Frees the track lists that MakeBlend took over from the kernel results, and the spine made for
// the law. The base destructor runs afterwards and deals with the body.
AFBProcedureFace::~AFBProcedureFace() {
  for (Track& t : m_blendEntityTrackData) SM_free(t.topols);
  m_blendEntityTrackData.clear();
  DeleteScratchEntity(m_kernelSpine);
}

// m_blendEntities and m_blendEntityTrackData run in parallel, so one index serves both. A 0 tag,
// an unknown entity and an entity without tracks all give an empty list.
std::vector<int> AFBProcedureFace::TrackOf(int entity) const {
  for (size_t i = 0; i < m_blendEntities.size(); ++i)
    if (entity && m_blendEntities[i] == entity) {
      const Track& t = m_blendEntityTrackData[i];
      if (!t.topols || t.count <= 0) return {};
      return std::vector<int>(t.topols, t.topols + t.count);
    }
  return {};
}

// The order counts: the body copy flag has to be set before the blend surface data is created, and
// the options are loaded only after that. Data of another type returns 0 and makes no faces.
int AFBProcedureFace::Create(FeatureData* base) {
  auto* data = dynamic_cast<AFBFeatureData*>(base);
  if (!data) return 0;
  // Walls attached to the blend are sewn into it; the procedure face then
  // deletes that body, so the kernel blend works on copies of the walls.
  if (data->GetSewAllFaces() && !data->GetIsPreview()) data->SetUseBodyCopy(true);
  if (data->CreateVXBlendSurfaceData() != 0) return kWallsFailed;
  VX_FACE_make_blend_o_s options{};
  OptionLawArrays laws;
  const int code = LoadVXBlendOptions(data, nullptr, &options);
  // Taken over before the code is tested, because loading can fail after the arrays were made, as
  // with a varying law that has no spine. laws then frees them on the early return too.
  laws.law = options.size_laws[0];
  if (code != 0) return code;
  return MakeBlend(data, options);
}

// Blends the original walls again, this time attached, and then puts copies of the given surfaces
// under the blend faces. surfaceOf[i] is the index in surfaces of the one used for faces[i], and
// body is the first sheet. On failure all three outputs are empty or 0.
int AFBProcedureFace::AttachToOriginalWalls(AFBFeatureData* data, const std::vector<int>& surfaces,
                                            std::vector<int>& faces, std::vector<int>& surfaceOf, int& body) {
  faces.clear();
  surfaceOf.clear();
  body = 0;
  if (!data || surfaces.empty()) return kBlendFailed;
  std::vector<int> walls[2];
  data->GetLeftWallOriginalFaces(walls[0]);
  data->GetRightWallOriginalFaces(walls[1]);
  if (walls[0].empty() || walls[1].empty()) return kBlendFailed;
  VX_FACE_make_blend_o_s options{};
  OptionLawArrays laws;
  const int code = LoadVXBlendOptions(data, nullptr, &options);
  laws.law = options.size_laws[0];
  if (code != 0) return code;
  // Overrides the choice made from the sew and preview settings while loading.
  options.walls = VX_blend_walls_attach_c;
  // Unless keep is reached, leaving the function takes the model back to this mark, along with a
  // blend whose surfaces were only partly replaced.
  UndoMark<UNDO_WB_invisible> mark("AFB attach blend");
  if (!mark.is_set()) return kBlendFailed;
  // Starts as a failure and turns 0 only at the last step, so an early return from the lambda and
  // a raised error both count as failed.
  int status = kBlendFailed;
  Error::firewall(
      __FILE__, __LINE__,
      [&] {
        BlendResults r;
        const int kernel = VX_FACE_make_blend_split(int(walls[0].size()), walls[0].data(), int(walls[1].size()),
                                                    walls[1].data(), data->GetReverseLeftFaceNormal(),
                                                    data->GetReverseRightFaceNormal(), &options, &r.nSheets,
                                                    r.sheets.out(), &r.nBlends, r.blends.out(), r.walls.out(),
                                                    &r.ribs, &r.fault);
        // A kernel status of 0 is not enough, since the fault record can still report a blend that
        // did not work out.
        if (kernel != 0 || r.fault.fault != VX_fxf_fault_no_fault_c || r.nSheets < 1 || !r.sheets.get()) return 0;
        std::vector<int> made;
        for (int i = 0; i < r.nBlends; ++i)
          if (ClassOf(r.blends.get()[i]) == VX_CLASS_face) made.push_back(r.blends.get()[i]);
        if (made.empty()) return 0;
        // Each blend face takes a copy of the surface nearest the middle of
        // its box, turned to keep the face's normal.
        std::vector<int> copies, used;
        std::vector<char> senses;
        for (int face : made) {
          int own = 0;
          VX_UVBOX_s box{};
          VX_VECTOR_s at[1], normal{};
          if (VX_FACE_ask_surf(face, &own) != 0 || VX_FACE_find_uvbox(face, &box) != 0) return 0;
          // The box holds low u, low v, high u, high v, so 0, 0, 4, 2 has its middle at (2, 1).
          const VX_UV_s mid{0.5 * (box.param[0] + box.param[2]), 0.5 * (box.param[1] + box.param[3])};
          if (VX_SURF_eval_with_normal(own, mid, 0, 0, false, at, &normal) != 0) return 0;
          int nearest = 0, index = 0;
          double best = 0;
          VX_UV_s foot{};
          for (size_t k = 0; k < surfaces.size(); ++k) {
            const int surface = surfaces[k];
            VX_range_o_s o = VX_range_o_m;
            int result = VX_range_result_no_result_c;
            VX_range_1_r_s range{};
            // A surface the search finds no point on is passed over; the attempt fails only when a
            // face is left with no surface.
            if (VX_GEOM_range_vector(surface, &at[0], &o, &result, &range) != 0 || result != VX_range_result_found_c)
              continue;
            // nearest doubles as the mark for nothing found yet, so best needs no large starting
            // value. The strict comparison keeps the earlier of two equally near surfaces.
            if (!nearest || range.distance < best) {
              nearest = surface;
              index = int(k);
              best = range.distance;
              foot = VX_UV_s{range.end.parameters[0], range.end.parameters[1]};
            }
          }
          VX_VECTOR_s there[1], turned{};
          int copy = 0;
          // Each face gets its own copy, so two faces nearest to the same surface do not share one
          // entity.
          if (!nearest || VX_SURF_eval_with_normal(nearest, foot, 0, 0, false, there, &turned) != 0 ||
              VX_ENTITY_copy(nearest, &copy) != 0)
            return 0;
          copies.push_back(copy);
          used.push_back(index);
          // Normals (0, 0, 1) and (0, 0, -1) give -1 and so false, which asks for the new surface
          // to be turned.
          senses.push_back(normal.x * turned.x + normal.y * turned.y + normal.z * turned.z > 0);
        }
        VX_FACE_replace_surfs_o_s replace = VX_FACE_replace_surfs_o_m;
        VX_TOPOL_track_r_s tracking{};
        VX_TOPOL_local_r_s results{};
        std::unique_ptr<logical[]> sense(new logical[senses.size()]);
        std::copy(senses.begin(), senses.end(), sense.get());
        const int replaced = VX_FACE_replace_surfs_3(int(made.size()), made.data(), copies.data(), sense.get(),
                                                     data->GetG0Tolerance(), &replace, &tracking, &results);
        // ok is worked out before the results are freed, because it reads their status.
        const bool ok = replaced == 0 && results.status == VX_local_status_ok_c;
        VX_TOPOL_local_r_f(&results);
        VX_TOPOL_track_r_f(&tracking);
        if (!ok) return 0;
        std::vector<int> sorted;
        ModlMath::AfbHelper::GetSortedBlendFaces(made, sorted);
        // The sorted order counts only when it kept every face; a shorter list would lose some.
        faces = sorted.size() == made.size() ? sorted : made;
        // used follows the order of made, not of faces, so each face is looked up again. If made
        // is A, B with used 2, 0 and faces is B, A, surfaceOf becomes 0, 2.
        for (int face : faces)
          surfaceOf.push_back(used[size_t(std::find(made.begin(), made.end(), face) - made.begin())]);
        body = r.sheets.get()[0];
        status = 0;
        return 0;
      },
      Error::CatchPolicy{Error::passes_nothing});
  if (status != 0) {
    faces.clear();
    surfaceOf.clear();
    body = 0;
    return kBlendFailed;
  }
  mark.keep();
  return 0;
}

// Translates the feature data into kernel options. The cross section is chosen before
// SetVXBlendParameterAndSize runs, because that call may still replace it with a ball section,
// even when ribs asked for a spine section.
int AFBProcedureFace::LoadVXBlendOptions(AFBFeatureData* data, VX_blend_rib_control_s* ribControl,
                                         VX_FACE_make_blend_o_s* options) {
  if (!options) return 0;
  VX_FACE_make_blend_o_init(options);
  const int trim = data->GetTrimBlendOption();
  switch (trim) {
    case AFB_trim_option_0: options->trim = VX_blend_trim_to_walls_c; break;
    case AFB_trim_option_1: options->trim = VX_blend_trim_short_c; break;
    case AFB_trim_option_2: options->trim = VX_blend_trim_long_c; break;
    case AFB_trim_option_3: options->trim = VX_blend_trim_none_c; break;
    default: ERROR_internal(__FILE__, __LINE__, "Unexpected blend trim option %d", trim);
  }
  const bool attach = data->GetSewAllFaces() && !data->GetIsPreview();
  options->walls = attach ? VX_blend_walls_attach_c : VX_blend_walls_unattached_c;
  const int alignment = data->GetSectionAlignment();
  if (alignment == AFB_section_alignment_rolling_ball)
    options->xsection = VX_blend_xsection_ball_c;
  else if (alignment == AFB_section_alignment_spine || alignment == AFB_section_alignment_vector)
    options->xsection = VX_blend_xsection_spine_c;
  else
    ERROR_internal(__FILE__, __LINE__, "Unexpected cross section option %d", alignment);
  const bool ribs = ribControl && ribControl->kind != VX_blend_rib_none_c;
  if (ribs) options->xsection = VX_blend_xsection_spine_c;
  if (const int code = SetVXBlendParameterAndSize(data, options); code != 0) return code;
  if (ribs) {
    options->rib_control = *ribControl;
  } else {
    options->rib_control = VX_blend_rib_control_s{};
    options->rib_control.kind = VX_blend_rib_none_c;
  }
  double precision = 0;
  if (Error::KernelCode([&] { return VX_SESSION_ask_precision(&precision); }) != 0) return kBlendFailed;
  const double g0 = data->GetG0Tolerance(), length = EQ_ask_length_tolerance();
  // Keeps the tolerance from falling below the session precision, with one length tolerance of
  // slack. With a precision of 1e-8 and a length tolerance of 1e-9, a G0 of 5e-9 is under 9e-9 and
  // becomes 1.1e-8, while 1e-4 is used unchanged.
  options->tolerance = g0 >= precision - length ? g0 : precision + length;
  options->sharp_edges = 22201;
  options->update = VX_blend_update_current_c;
  options->end_mode = 24091;
  options->overflow = 24131;
  options->smooth_across = true;
  options->angle_set = true;
  options->angle = 3.1398473243377967;  // 179.9 degrees
  if (data->GetIsPreview()) options->partition = UNDO_KV_ask_default_partition();
  return 0;
}

// Takes the size from the chord length for tangent line methods other than the radius one, and
// otherwise from the base radius law. A law that is constant within tolerance becomes two equal
// sizes; a varying one becomes a kernel law and needs a spine.
int AFBProcedureFace::SetVXBlendParameterAndSize(AFBFeatureData* data, VX_FACE_make_blend_o_s* options) {
  int spine = 0;
  if (OZ_CURVE_struct_s* lawSpine = data->GetLawSpine()) {
    double ends[6] = {0, 0, 0, 0, 0, 0};
    int status = 0;
    pxcub1(lawSpine, &spine, ends, &status);
    if (status != 0) return status;
    // The options keep only the tag, so the spine must outlive this call and is held in the
    // member. The former one is deleted first, because a second load, as in AttachToOriginalWalls,
    // makes a new spine.
    DeleteScratchEntity(m_kernelSpine);
    m_kernelSpine = spine;
  }
  if (data->GetTangentLineMethod() != AFB_tangent_line_radius) {
    // Expression values are in part units, and pxsfac[0] brings them to kernel lengths, as it does
    // for the constant radius below.
    if (EXP_expression* chord = data->GetChordLength())
      options->tangent_line_size = EXP_ask_value_of_exp(chord) * pxsfac[0];
    options->xsection = VX_blend_xsection_ball_c;
    return 0;
  }
  const double partTolerance = data->GetG0Tolerance() * pxsfac[1];
  const double tolerances[2] = {partTolerance, data->GetG1Tolerance()};
  CallLaw callLaw;
  int id = 0;
  int status = 0;
  CurveRecord curve;
  if (MODL_law* parms = data->GetBaseRadiusLawParms()) {
    if (const int code = AFBUtility::CreateLawIdFromParms(parms, data->GetLawSpine(), &callLaw.id); code != 0)
      return code;
    id = callLaw.id;
    curve.reset(MODL_law_get_law_cv(id, 2, tolerances, &status));
    if (!curve.get()) return kNoLawCurve;
  } else {
    id = data->GetBaseRadiusLawId();
    if (!id) return kNoKernelLaw;
    curve.reset(MODL_law_get_law_cv(id, 2, tolerances, &status));
    if (status != 0 || !curve.get()) return kNoLawCurve;
  }
  if (!id) return kNoKernelLaw;
  double box[2] = {0, 0};
  int boxError = 0;
  MODL_law_f_val_box(id, box, &boxError);
  // The curve and the range have both been read, and nothing below uses the id. For a law of the
  // feature data callLaw holds 0, so that law is not freed.
  callLaw.Free();
  // Constant when the range stays strictly below the part-unit tolerance.
  if (std::fabs(box[1] - box[0]) < partTolerance) {
    // The low end stands for the whole range: with a tolerance of 0.001, a law running from 5 to
    // 5.0001 blends both sides at 5 part units.
    options->left_size = options->right_size = box[0] * pxsfac[0];
    options->size = VX_blend_size_set_c;
    // A spine or vector section still needs its spine when the size is constant; a rolling ball
    // does without.
    if (data->GetSectionAlignment() == AFB_section_alignment_spine ||
        data->GetSectionAlignment() == AFB_section_alignment_vector)
      options->spine = spine;
    return 0;
  }
  int error = 0;
  const int lengths[3] = {1, 1, 1};
  PoolArray<VX_LAW_sf_s> law(MODL_law_cv_2_vxlaw(curve.get(), 1, lengths, &error));
  if (error != 0 || !law.get()) return kNoKernelLaw;
  // Both sides share the arrays; Create frees them after the blend, also
  // when the spine is missing.
  options->size_laws[0] = options->size_laws[1] = *law.get();
  options->shape = VX_blend_shape_law_c;
  options->size = VX_blend_size_set_c;
  if (!spine) return kNoKernelLaw;
  options->spine = spine;
  return 0;
}

// Runs the kernel blend under a temporary undo mark and collects its faces. status is the code to
// return, while finished tells whether the lambda left by one of its own returns or was cut short
// by an error. The two together decide between rolling back and keeping the result.
int AFBProcedureFace::MakeBlend(AFBFeatureData* data, VX_FACE_make_blend_o_s& options) {
  std::vector<int> left, right;
  data->GetLeftWallFaces(left);
  data->GetRightWallFaces(right);
  int status = 0;
  int mark = 0;
  if (CMERR_set_temp_undo_mark(&mark, "AFB make_blend") != 0) return kBlendFailed;
  const bool debug = DebugOn();
  bool finished = false;
  Error::firewall(
      __FILE__, __LINE__,
      [&] {
        // Works on the vectors' own storage, so the kernel call below takes the walls from the
        // same arrays afterwards.
        ReorderWallFaces(int(left.size()), left.data(), int(right.size()), right.data());
        if (debug) {
          MODL_rm_debug_xml_log(DebugFolder(), kDebugLog);
          CM_stop_debug_log();
          CM_start_debug_log(DebugFolder(), kDebugLog);
        }
        BlendResults r;
        const int kernel = VX_FACE_make_blend_split(int(left.size()), left.data(), int(right.size()), right.data(),
                                                    data->GetReverseLeftFaceNormal(),
                                                    data->GetReverseRightFaceNormal(), &options, &r.nSheets,
                                                    r.sheets.out(), &r.nBlends, r.blends.out(), r.walls.out(),
                                                    &r.ribs, &r.fault);
        // Stopped at once, before a return or an error below can leave the log open. The block
        // after the firewall covers an error raised by the kernel call itself.
        if (debug) CM_stop_debug_log();
        if (kernel == kPartitionMismatch)
          ERROR_internal(__FILE__, __LINE__, "blend faces are not in the same partition");
        // The returns just below are ordinary failures with a status of their own. Were finished
        // still false, a fault's code would be replaced by the general one.
        finished = true;
        if (kernel != 0) return status = kBlendFailed;
        double position = 0;
        ModlMath::AfbHelper::ProcessVXFaultData(&r.fault, &status, &position);
        if (status != 0) return status;
        // From here until the lists are complete, a raised error would leave status at 0, and a
        // half-built result would pass as a success.
        finished = false;
        std::vector<int> sheetFaces;
        // With the walls sewn in, the candidates are the blend entities themselves; otherwise they
        // are the faces of the first sheet body.
        if (data->GetSewAllFaces() && !data->GetIsPreview())
          sheetFaces.assign(r.blends.get(), r.blends.get() + r.nBlends);
        else if (r.nSheets > 0)
          sheetFaces = AFBUtility::KernelList(VX_BODY_ask_faces, r.sheets.get()[0]);
        for (int i = 0; i < r.nBlends; ++i) {
          m_blendEntities.push_back(r.blends.get()[i]);
          // Without a walls array an entity still gets an empty track, so the two vectors keep the
          // same length for TrackOf.
          const VX_TOPOL_array_s* w = r.walls.get() ? &r.walls.get()[i] : nullptr;
          m_blendEntityTrackData.push_back(w ? Track{w->topols, w->n_topols} : Track{});
        }
        // Set once the members hold the topols pointers; otherwise r and the AFBProcedureFace
        // destructor would both free them.
        r.tracksTaken = true;
        std::vector<int> found;
        for (int e : m_blendEntities)
          if (ClassOf(e) == VX_CLASS_face && ModlMath::AfbHelper::ContainedInVXVector(e, sheetFaces)) found.push_back(e);
        finished = true;
        if (found.empty()) return status = kBlendFailed;
        std::vector<int> sorted;
        ModlMath::AfbHelper::GetSortedBlendFaces(found, sorted);
        // If sorting into chains loses a face, the order is given up rather than the face.
        m_procedureFaces = sorted.size() == found.size() ? sorted : found;
        return 0;
      },
      Error::CatchPolicy{Error::passes_nothing});
  // Whatever was raised, with a code or without, fails the blend.
  if (!finished) {
    if (debug) CM_stop_debug_log();
    status = kBlendFailed;
  }
  if (status != 0) {
    CMERR_undo_and_delete_mark(&mark, nullptr);
    // The rolled-back tags are no longer ours to delete.
    m_procedureFaces.clear();
  } else {
    // Success drops only the temporary mark; the blend stays in the model.
    UNDO_WB_delete_to_mark(mark, nullptr);
  }
  return status;
}

}  // namespace Vorn::ModlSurface
