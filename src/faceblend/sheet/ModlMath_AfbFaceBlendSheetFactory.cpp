// The kernel blend sheet: the option nodes as the kernel's blend options,
// the rolling-ball blend inside a temporary mark, its faults as face blend
// codes and its faces, sorted into chains, as a blend sheet.

#include <algorithm>
#include <string>
#include <vector>

#include "faceblend/sheet/afb_helper.h"
#include "faceblend/sheet/afb_sheet_factory.h"
#include "faceblend/sheet/afb_sheet_internal.h"
#include "featurebase/cm_debug.h"
#include "foundry/error_kit.h"
#include "foundry/errors.h"
#include "foundry/debug_files.h"
#include "foundry/memory.h"
#include "foundry/services.h"
#include "ledger/undo.h"
#include "numerics/scale.h"
#include "vxengine/vx.h"
#include "vxengine/vx_offset_in_face.h"
#include "vxengine/vx_owners.h"

namespace Vorn::ModlMath {

namespace AfbFaceBlendSheetFactory_impl {

// Turns the option nodes into one kernel blend call and its result into a sheet object. Create
// loads the options, moves the closest wall faces to the front, runs the blend inside an undo mark
// and a firewall, translates the fault record and collects the sorted blend faces. A code of 0
// means success throughout, and the mark is kept only then. Two small owner structs release the
// arrays that the options and the results carry, so an early return needs no cleanup of its own.
constexpr int kFactoryKernelFailed = 4015326;
constexpr int kFactorySheetFault = 4015325;
// Create compares against this code; AfbHelper::ProcessVXFaultData yields it for fault token
// 17473, as 4015343 + 2.
constexpr int kFactoryBadSpine = 4015345;
constexpr int kFactoryChordLawWithoutSpine = 4015008;
constexpr int kFactoryRadiusLawWithoutSpine = 4015009;
// Compared with the return value of the blend call itself, unlike the codes above, which belong to
// the face blend.
constexpr int kFactoryPartitionMismatch = 1086;
constexpr int kFactoryNoRibControl = VX_blend_rib_none_c;
// The settings for walls whose faces meet at edges: defaults, then set.
constexpr int kFactorySharpEdgesDefault = 22200, kFactorySharpEdgesSet = 22201;
constexpr int kFactoryEndModeDefault = 24090, kFactoryEndModeSet = 24091;
constexpr int kFactoryOverflowDefault = 24130, kFactoryOverflowSet = 24131;
constexpr const char* kFactoryDebugFlag = "AFB_aesthetic_face_blend";
constexpr const char* kFactoryDebugLog = "afb_kernvex_debug_log";

bool FactoryDebugOn() { return MACH__checking_level > 0 && RDEBUG_ask_flag(kFactoryDebugFlag, 0) != 0; }

// The arrays the option record gets (caps, their bytes, limit topologies),
// freed on every path.
struct FactoryOptionArrays {
  // Borrowed, not owned. The option record must outlive this struct, so it is declared before it.
  VX_FACE_make_blend_o_s* options = nullptr;
  ~FactoryOptionArrays() {
    if (!options) return;
    SM_free(options->caps);
    SM_free(options->reverse_caps);
    SM_free(options->limit_topols);
    options->caps = options->limit_topols = nullptr;
    options->reverse_caps = nullptr;
  }
};

// What the kernel hands back, freed on every path.
struct FactoryBlendResults {
  int n_sheets = 0, n_blends = 0;
  KernelArray<int> sheets, blends;
  KernelArray<VX_TOPOL_array_s> walls;
  VX_fxf_error_s fault{};
  // Per-face arrays not handed to a sheet.
  bool wallsHandedOver = false;
  // Runs before the members are destroyed, so the walls array can still be read here. Each
  // record's inner array needs its own free, except after a handover, when the sheet's records
  // point to those arrays.
  ~FactoryBlendResults() {
    if (!wallsHandedOver && walls.get())
      for (int i = 0; i < n_blends; ++i) SM_free(walls.get()[i].topols);
    VX_fxf_error_r_f(&fault);
  }
};

// A face is returned as it is; an edge or a vertex gives the first face the kernel lists for it.
// Entity 0, another class or a failed query gives 0.
int FactoryFirstFaceOf(int entity) {
  int kind = 0;
  if (!entity || VX_ENTITY_ask_class(entity, &kind) != 0) return 0;
  if (kind == VX_CLASS_face) return entity;
  int n = 0;
  KernelArray<int> faces;
  // Starts as a failure, so a class that neither query below handles ends in 0.
  int code = 1;
  if (kind == VX_CLASS_edge) code = VX_EDGE_ask_faces(entity, &n, faces.out());
  if (kind == VX_CLASS_vertex) code = VX_VERTEX_ask_faces(entity, &n, faces.out());
  return code == 0 && n > 0 ? faces.get()[0] : 0;
}

}  // namespace AfbFaceBlendSheetFactory_impl

using namespace AfbFaceBlendSheetFactory_impl;
using namespace afb_sheet;

// Each option node exists from the start, because loading the options and Create use the nodes
// without testing for null.
AfbFaceBlendSheetFactory::AfbFaceBlendSheetFactory() {
  m_walls.node = new AfbWalls;
  m_orientation.node = new AfbSectionOrientation;
  m_tangentLine.node = new AfbTangentLine;
  m_trimAndSew.node = new AfbTrimAndSewOptions;
  m_crossSection.node = new AfbCrossSection;
  m_tolerance.node = new AfbTolerance;
  MarkChanged();
}

AfbFaceBlendSheetFactory::~AfbFaceBlendSheetFactory() = default;

void AfbFaceBlendSheetFactory::SetWalls(AfbWalls* walls) { m_walls.Set(walls); }
void AfbFaceBlendSheetFactory::SetSectionOrientation(AfbSectionOrientation* o) { m_orientation.Set(o); }
void AfbFaceBlendSheetFactory::SetTangentLine(AfbTangentLine* t) { m_tangentLine.Set(t); }
void AfbFaceBlendSheetFactory::SetTrimAndSewOptions(AfbTrimAndSewOptions* t) { m_trimAndSew.Set(t); }
void AfbFaceBlendSheetFactory::SetCrossSection(AfbCrossSection* c) { m_crossSection.Set(c); }
void AfbFaceBlendSheetFactory::SetTolerance(AfbTolerance* t) { m_tolerance.Set(t); }

// The cross section is read by Create too, so its changes count.
bool AfbFaceBlendSheetFactory::IsAnyChildChanged() const {
  const UpdateGraphNode* children[] = {m_walls.node,      m_orientation.node, m_tangentLine.node,
                                       m_trimAndSew.node, m_tolerance.node,   m_crossSection.node};
  for (const UpdateGraphNode* child : children)
    if (child && child->NeedToUpdate()) return true;
  return false;
}

const char* AfbFaceBlendSheetFactory::DebugLogFolder() {
  // Made on the first call and then reused. The static string keeps the returned pointer valid,
  // and a folder that could not be made gives an empty path.
  static const std::string folder = [] {
    char* made = CFI_create_private_directory("afb_");
    std::string path = made ? made : "";
    SM_free(made);
    return path;
  }();
  return folder.c_str();
}

// Fills the record from the option nodes and returns 0 or a face blend code. A null ribControl
// means no ribs. It can fail after the cap and limit arrays are allocated, so the caller must have
// their cleanup in place before calling.
int AfbFaceBlendSheetFactory::LoadVXBlendOptions(VX_blend_rib_control_s* ribControl,
                                                 VX_FACE_make_blend_o_s* options) const {
  if (!options) return 0;
  VX_FACE_make_blend_o_init(options);
  options->o_t_version = 21;
  options->shape = VX_blend_shape_default_c;
  options->centre_radius = VX_blend_centre_radius_none_c;
  options->size = VX_blend_size_radius_c;
  options->runout_angle = 0.1;
  // These three are overwritten near the end, so the defaults remain only when the function
  // returns early.
  options->sharp_edges = kFactorySharpEdgesDefault;
  options->end_mode = kFactoryEndModeDefault;
  options->overflow = kFactoryOverflowDefault;
  const int trim = m_trimAndSew.node->AskTrimOption();
  switch (trim) {
    case AfbTrimAndSewOptions::Trimmed:
      options->trim = VX_blend_trim_to_walls_c;
      break;
    case AfbTrimAndSewOptions::Type1:
      options->trim = VX_blend_trim_short_c;
      break;
    case AfbTrimAndSewOptions::Type2:
      options->trim = VX_blend_trim_long_c;
      break;
    case AfbTrimAndSewOptions::Extended:
      options->trim = VX_blend_trim_none_c;
      break;
    default:
      ERROR_internal(__FILE__, __LINE__, "Unexpected blend trim option %d", trim);
  }
  // Create reads the same switch later to decide where it looks for the blend faces.
  options->walls = m_trimAndSew.node->ToSewAllFaces() ? VX_blend_walls_attach_c : VX_blend_walls_unattached_c;
  const int orientation = m_orientation.node->AskOrientationType();
  if (orientation == AfbSectionOrientation::RollingBall)
    options->xsection = VX_blend_xsection_ball_c;
  else if (orientation == AfbSectionOrientation::Spine || orientation == AfbSectionOrientation::Vector)
    options->xsection = VX_blend_xsection_spine_c;
  else
    ERROR_internal(__FILE__, __LINE__, "Unexpected cross section option %d", orientation);
  const bool ribs = ribControl && ribControl->kind != kFactoryNoRibControl;
  // Rib control overrides the section type chosen from the orientation node, even for a rolling
  // ball.
  if (ribs) options->xsection = VX_blend_xsection_spine_c;
  // Comes after the defaults above because it replaces the shape, size and centre radius settings
  // where the laws call for it.
  if (const int code = SetVXBlendParameterAndSize(options); code != 0) return code;

  const AfbTrimObject* trimObject = m_walls.node->GetTrimObject();
  std::vector<int> planes, caps, topols;
  std::vector<bool> reverse;
  trimObject->GetLimitPlanes(planes);
  // The record takes two limit planes; further ones in the list are ignored.
  for (size_t i = 0; i < planes.size() && i < 2; ++i) options->limit_planes[i] = planes[i];
  if (!planes.empty()) options->have_limit_planes = true;
  trimObject->GetCaps(caps);
  trimObject->IsToReverseCaps(reverse);
  if (!caps.empty()) {
    options->n_caps = int(caps.size());
    // Allocated with SM_alloc to match the SM_free in FactoryOptionArrays.
    options->caps = static_cast<int*>(SM_alloc(sizeof(int) * caps.size()));
    options->reverse_caps = static_cast<char*>(SM_alloc(caps.size()));
    for (size_t i = 0; i < caps.size(); ++i) {
      options->caps[i] = caps[i];
      // Caps beyond the end of the reverse list are not reversed: three caps with the list {true}
      // give 1, 0, 0.
      options->reverse_caps[i] = i < reverse.size() && reverse[i] ? 1 : 0;
    }
  }
  trimObject->GetLimitTopols(topols);
  if (!topols.empty()) {
    options->n_limit_topols = int(topols.size());
    options->limit_topols = static_cast<int*>(SM_alloc(sizeof(int) * topols.size()));
    std::copy(topols.begin(), topols.end(), options->limit_topols);
  }
  if (trimObject->IsToRunout()) {
    options->runout = VX_blend_runout_c;
    options->runout_angle = trimObject->GetRunoutAngle();
  } else {
    options->runout = VX_blend_runout_off_c;
  }
  if (ribs) {
    options->rib_control = *ribControl;
  } else {
    options->rib_control = VX_blend_rib_control_s{};
    options->rib_control.kind = kFactoryNoRibControl;
  }
  double precision = 0;
  if (Error::KernelCode([&] { return VX_SESSION_ask_precision(&precision); }) != 0) return kFactoryKernelFailed;
  const double g0 = m_tolerance.node->GetG0Tol(), length = EQ_ask_length_tolerance();
  // A G0 tolerance clearly below the session precision is lifted just above it. With precision
  // 0.01 and length tolerance 0.001, a G0 of 0.0095 is kept, as it reaches 0.009, while 0.005
  // becomes 0.011.
  options->tolerance = g0 >= precision - length ? g0 : precision + length;
  options->sharp_edges = kFactorySharpEdgesSet;
  options->update = VX_blend_update_current_c;
  options->end_mode = kFactoryEndModeSet;
  options->overflow = kFactoryOverflowSet;
  options->smooth_across = true;
  options->angle_set = true;
  options->angle = 3.1398473243377967;
  return 0;
}

// Picks one of four cases: radius or tangent line size, each constant or by law. Any tangent line
// type other than Radius takes the tangent line cases. Returns 0, or a code when a law that varies
// has no spine.
int AfbFaceBlendSheetFactory::SetVXBlendParameterAndSize(VX_FACE_make_blend_o_s* options) const {
  const AfbTangentLine* line = m_tangentLine.node;
  const AfbLaw* law = line->AskLaw();
  double value = 0;
  // Without a law this is false and the spine is 0, so a missing law ends in one of the two error
  // returns below.
  const bool constant = law && law->CheckConstant(&value);
  const int spine = law ? law->AskLawSpine() : 0;
  const bool radius = line->AskTangentLineType() == AfbTangentLine::Radius;
  const int o = m_orientation.node->AskOrientationType();
  if (radius && constant) {
    if (o == AfbSectionOrientation::RollingBall) {
      options->constant_size = value;
      options->shape = VX_blend_shape_constant_c;
    } else {
      // Away from the rolling ball the radius is given per side, and both sides get the same
      // value.
      options->left_size = options->right_size = value;
      options->spine = spine;
    }
  } else if (radius) {
    if (!spine) return kFactoryRadiusLawWithoutSpine;
    options->size_laws[0] = options->size_laws[1] = law->AskLaw();
    options->spine = spine;
    if (o == AfbSectionOrientation::RollingBall) options->shape = VX_blend_shape_law_c;
  } else if (constant) {
    options->tangent_line_size = value;
    if (o != AfbSectionOrientation::RollingBall) options->spine = spine;
    if (o == AfbSectionOrientation::RollingBall) options->shape = VX_blend_shape_law_c;
  } else {
    if (!spine || !law) return kFactoryChordLawWithoutSpine;
    options->tangent_line_law = law->AskLaw();
    options->spine = spine;
    if (o == AfbSectionOrientation::RollingBall) options->shape = VX_blend_shape_law_c;
  }
  const AfbCrossSection* section = m_crossSection.node;
  const AfbLaw* centre = section->AskCenterRadiusLaw();
  // A constant centre radius, or a section that uses rho, leaves the centre radius setting as it
  // was.
  if (section->AskCrossSectionType() == AfbCrossSection::CenterRadius && !section->UseRho() && centre &&
      !centre->CheckConstant(nullptr)) {
    options->centre_radius = VX_blend_centre_radius_law_c;
    options->centre_radius_law = centre->AskLaw();
    // Replaces the spine set by the size law above, as the record has a single spine field.
    options->spine = centre->AskLawSpine();
  }
  options->size = VX_blend_size_set_c;
  return 0;
}

// Lets AfbHelper translate the fault, then refines the result. Entities named by the fault are
// appended to the list whatever the code is. A null fault counts as a kernel failure.
void AfbFaceBlendSheetFactory::ProcessVXFaultData(VX_fxf_error_s* fault, int* code, double* value,
                                                  std::vector<int>& faces) const {
  if (!code) return;
  if (!fault) {
    *code = kFactoryKernelFailed;
    return;
  }
  double position = 0;
  AfbHelper::ProcessVXFaultData(fault, code, &position);
  // Must follow the helper call, which would otherwise overwrite this more specific code.
  if (fault->fault == VX_fxf_fault_sheet_c) *code = kFactorySheetFault;
  if (fault->fault != VX_fxf_fault_no_fault_c)
    for (int i = 0; i < fault->n_entities && fault->entities; ++i)
      if (fault->entities[i]) faces.push_back(fault->entities[i]);
  if (value && fault->n_values > 0 && fault->values) *value = fault->values[0];
}

// Asks the kernel for the range between the two wall sets and brings the face at each end of it to
// the front of its set. The arrays are changed in place; if no range is found, they keep their
// order.
void AfbFaceBlendSheetFactory::ReorderWallFaces(int nLeft, int* left, int nRight, int* right) const {
  // With at most one face on each side there is nothing to reorder, so the kernel query is spared.
  if (nLeft < 2 && nRight < 2) return;
  const VX_range_o_s options = VX_range_o_m;
  int result = 0;
  VX_range_r_s range{};
  if (VX_TOPOL_range_array(nLeft, left, nRight, right, &options, &result, &range) != 0 ||
      result != VX_range_result_found_c)
    return;
  if (nLeft > 1) ReorderFaceSet(&range.end[0], nLeft, left);
  if (nRight > 1) ReorderFaceSet(&range.end[1], nRight, right);
}

// Moves the face belonging to a range end to position 0. An edge or a vertex is resolved to one of
// its faces first.
void AfbFaceBlendSheetFactory::ReorderFaceSet(VX_range_end_s* end, int count, int* faces) const {
  if (!end || !faces) return;
  const int first = KindOf(end->entity), second = KindOf(end->entity_2);
  int face = 0;
  // A face, then an edge, then a vertex: the first entity before the second.
  for (int kind : {VX_CLASS_face, VX_CLASS_edge, VX_CLASS_vertex}) {
    if (first == kind)
      face = FactoryFirstFaceOf(end->entity);
    else if (second == kind)
      face = FactoryFirstFaceOf(end->entity_2);
    // The first kind that matches ends the search, even if no face came of it. With an edge as
    // first entity and a face as second, the face wins, because faces are tried first.
    if (first == kind || second == kind) break;
  }
  if (!face) return;
  int* at = std::find(faces, faces + count, face);
  // The face found through an edge or a vertex need not belong to this set; the order then stays
  // as it is.
  if (at == faces + count) return;
  *at = faces[0];
  // Completes a swap rather than a shift: {4, 7, 9} with face 9 becomes {9, 7, 4}.
  faces[0] = face;
}

// Returns a new sheet that the caller owns, or null with the code in error, which may itself be
// null.
IAfbBlendSheet* AfbFaceBlendSheetFactory::Create(int* error) {
  if (error) *error = 0;
  VX_FACE_make_blend_o_s options{};
  // Set up before the options are loaded, so arrays allocated ahead of a failed load are freed as
  // well.
  FactoryOptionArrays arrays{&options};
  if (const int code = LoadVXBlendOptions(nullptr, &options); code != 0) {
    if (error) *error = code;
    return nullptr;
  }
  std::vector<int> left, right;
  m_walls.node->GetLeftWalls(left);
  m_walls.node->GetRightWalls(right);

  // The code and the sheet live outside the firewalled block so that the cleanup after it can see
  // them if an error is raised.
  int code = 0;
  AfbFaceBlendSheet* sheet = nullptr;
  UndoMark<UNDO_WB_invisible> mark("AFB make_blend");
  const int raised = Error::firewall(__FILE__, __LINE__, [&] {
    if (!mark.is_set()) return code = kFactoryKernelFailed;
    const bool leftReversed = m_walls.node->IsLeftWallNormalReversed();
    const bool rightReversed = m_walls.node->IsRightWallNormalReversed();
    // Reorders the local copies of the wall lists; the reversal flags apply to a whole side and do
    // not depend on the order.
    ReorderWallFaces(int(left.size()), left.data(), int(right.size()), right.data());
    const bool debug = FactoryDebugOn();
    if (debug) {
      MODL_rm_debug_xml_log(DebugLogFolder(), kFactoryDebugLog);
      CM_stop_debug_log();
      CM_start_debug_log(DebugLogFolder(), kFactoryDebugLog);
    }
    FactoryBlendResults r;
    const int kernel = VX_FACE_make_blend(int(left.size()), left.data(), int(right.size()), right.data(),
                                          leftReversed, rightReversed, &options, &r.n_sheets, r.sheets.out(),
                                          &r.n_blends, r.blends.out(), r.walls.out(), &r.fault);
    if (debug) CM_stop_debug_log();
    if (kernel == kFactoryPartitionMismatch) ERROR_internal(__FILE__, __LINE__, "blend faces are not in the same partition");
    std::vector<int> selfIntersecting;
    double value = 0;
    if (kernel != 0)
      code = kFactoryKernelFailed;
    else
      ProcessVXFaultData(&r.fault, &code, &value, selfIntersecting);
    // Returning 0 leaves the specific fault code in place; a nonzero result would be replaced by
    // the general kernel failure below.
    if (code != 0) return 0;
    std::vector<int> trackingFaces;
    std::vector<VX_TOPOL_array_s> records;
    for (int i = 0; i < r.n_blends; ++i) {
      trackingFaces.push_back(r.blends.get()[i]);
      // An empty record stands in when there are no wall arrays, which keeps the records parallel
      // to the tracking faces.
      records.push_back(r.walls.get() ? r.walls.get()[i] : VX_TOPOL_array_s{0, nullptr});
    }
    std::vector<int> candidates;
    // With attached walls the blend's own faces are the candidates. Otherwise they are limited to
    // the faces of the first sheet body.
    if (m_trimAndSew.node->ToSewAllFaces()) {
      candidates = trackingFaces;
    } else if (r.n_sheets > 0) {
      int n = 0;
      KernelArray<int> faces;
      if (VX_BODY_ask_faces(r.sheets.get()[0], &n, faces.out()) == 0 && faces.get())
        candidates.assign(faces.get(), faces.get() + n);
    }
    std::vector<int> collected;
    for (int face : trackingFaces)
      if (KindOf(face) == VX_CLASS_face && AfbHelper::ContainedInVXVector(face, candidates))
        collected.push_back(face);
    std::vector<int> sorted;
    if (!collected.empty()) AfbHelper::GetSortedBlendFaces(collected, sorted);
    // Sorting has to return as many faces as it was given; a shorter result would mean a sheet
    // with blend faces missing.
    if (collected.empty() || sorted.size() != collected.size()) return code = kFactoryKernelFailed;
    // Assigned to the outer pointer at once, so an error raised while the sheet is being filled
    // still gets it deleted below.
    sheet = new AfbFaceBlendSheet;
    for (int face : sorted) sheet->AddFace(face);
    sheet->SetTrackingData(trackingFaces, records);
    // Set after the handover, so the arrays are still released here if the call before it raises.
    // Without the flag the destructor would free arrays the sheet refers to.
    r.wallsHandedOver = true;
    // Reached only with code 0, so these faces come from a fault record that did not count as a
    // failure.
    if (!selfIntersecting.empty()) sheet->SetSelfIntersectFaces(selfIntersecting);
    return 0;
  });
  if (raised != 0) {
    // The raise may have skipped the stop that follows the blend call, which would leave the debug
    // log open.
    if (FactoryDebugOn()) CM_stop_debug_log();
    code = kFactoryKernelFailed;
  }
  if (code != 0) {
    delete sheet;
    sheet = nullptr;
  } else {
    // Without this call the blend's changes to the model are undone.
    mark.keep();
  }
  // Changes just the reported code; the sheet and the mark have been dealt with by now.
  if (m_tangentLine.node->AskTangentLineType() == AfbTangentLine::ChordLength && code == kFactoryBadSpine)
    code = kFactoryKernelFailed;
  if (error) *error = code;
  return sheet;
}

}  // namespace Vorn::ModlMath
