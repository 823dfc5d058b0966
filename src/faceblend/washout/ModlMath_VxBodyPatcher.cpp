// The body patcher's flow: parameters checked, faces tracked by an
// attribute naming their source, the target trimmed and the tool knitted in
// under one kernel mark, and the origination of every resulting face.

#include <set>

#include "faceblend/washout/vx_body_patcher.h"
#include "foundry/error_kit.h"
#include "ledger/ki.h"
#include "splinework/support_intervals.h"
#include "vxengine/vx_attrib.h"
#include "vxengine/vx_owners.h"
#include "ModlMath_VxBodyPatcher_internal.h"

namespace Vorn::ModlMath {

namespace vx_body_patcher_main {
// The definition is looked up by this name before it is created, so the tags written before the
// trim and those read after the knit go through the same definition.
constexpr const char* kTrackingAttdefName = "Vorn/VxBodyPatcher_TrackingAttrib";
}  // namespace vx_body_patcher_main

VxBodyPatcher::VxBodyPatcher(int targetBody, int toolBody, double tolerance)
    : targetBody(targetBody), toolBody(toolBody), tolerance(tolerance) {}

VxBodyPatcher::~VxBodyPatcher() = default;

// With face 0 the ray starts from the tool body's first face instead, and hits behind its start
// count as well as those in front. With a face named, only hits in front count. The reverse flag
// flips the normal in both cases.
void VxBodyPatcher::SetRemoveDirection(int directionFace, bool reverse) {
  removeDirectionFace = directionFace;
  reverseRemoveDirection = reverse;
}

void VxBodyPatcher::SetFindCoincidentEdgePair(bool find) { findCoincidentEdgePair = find; }

// The two nearness tests differ. The tool edge has to lie near the list taken together, while each
// target edge has to lie near the tool edge by itself. A tool edge running along two target edges
// end to end therefore passes, though neither covers it alone, and a list with one stray edge is
// refused.
bool VxBodyPatcher::AddCoincidentEdgePair(const std::vector<int>& targetEdges, int toolEdge) {
  if (toolEdge == 0 || targetEdges.empty()) return false;
  bool good = false;
  Error::firewall(__FILE__, __LINE__, [&] {
    for (int e : targetEdges) {
      int body = 0;
      // This return leaves only the lambda, with good still false, so a single null edge or an
      // edge of another body rejects the whole list.
      if (e == 0 || VX_EDGE_ask_body(e, &body) != 0 || body != targetBody) return;
    }
    int body = 0;
    if (VX_EDGE_ask_body(toolEdge, &body) != 0 || body != toolBody || !VxEdgeIsLaminar(toolEdge)) return;
    if (!IsEdgeNearReferenceEdges(toolEdge, targetEdges, tolerance)) return;
    for (int e : targetEdges)
      if (!IsEdgeNearReferenceEdges(e, {toolEdge}, tolerance)) return;
    good = true;
  }, Error::CatchPolicy{Error::passes_unless_kernel});
  // Stored only after every test has passed. A second call for the same tool edge replaces its
  // earlier list.
  if (good) coincidentEdgePairs[toolEdge] = targetEdges;
  return good;
}

int VxBodyPatcher::ValidateParameters() const {
  using namespace vx_body_patcher;
  if (targetBody == 0 || toolBody == 0) return kBadParameters;
  int targetType = 0, toolType = 0;
  if (Kernel([&] { return VX_BODY_ask_type(targetBody, &targetType); }) != 0 ||
      Kernel([&] { return VX_BODY_ask_type(toolBody, &toolType); }) != 0)
    return kBadParameters;
  // A sheet or a solid can be patched, but the tool has to be a sheet, because its laminar edges
  // are what divide the target.
  if ((targetType != VX_BODY_type_solid_c && targetType != VX_BODY_type_sheet_c) || toolType != VX_BODY_type_sheet_c)
    return kBadParameters;
  int targetPartition = 0, toolPartition = 0;
  if (const int code = Kernel([&] { return VX_ENTITY_ask_partition(targetBody, &targetPartition); })) return code;
  if (const int code = Kernel([&] { return VX_ENTITY_ask_partition(toolBody, &toolPartition); })) return code;
  // A partition mismatch is reported in the same form as a kernel error, kKernelBase plus the
  // error, and not as kBadParameters.
  return targetPartition != toolPartition ? kKernelBase + VX_ERROR_partition_mismatch : 0;
}

int VxBodyPatcher::PatchBody() {
  using namespace vx_body_patcher;
  // Cleared before validation, so a call that stops there or in the trim leaves empty lists and
  // not those of an earlier run.
  targetFaceOrigination.clear();
  patchFaceOrigination.clear();
  if (const int code = ValidateParameters()) return code;
  int mark = 0;
  int code = Kernel([&] { return VX_MARK_create(&mark); });
  if (code == 0) {
    // Rolled back when a failure other than a kernel one passes.
    struct Guard {
      int mark;
      ~Guard() {
        if (mark) DryRunMark::RollBack(mark);
      }
    } guard{mark};
    code = Error::firewall(__FILE__, __LINE__, [&] { return PatchWithinMark(); },
                           Error::CatchPolicy{Error::passes_unless_kernel});
    // Getting here means that nothing was thrown past the firewall, so the guard is disarmed and
    // the code alone decides: nonzero rolls the bodies back, zero keeps the changes and deletes
    // the mark.
    guard.mark = 0;
    if (code != 0) {
      DryRunMark::RollBack(mark);
    } else if (const int deleted = Kernel([&] { return VX_MARK_delete(mark); }); deleted != 0) {
      // A failed delete is tried once more, and the first failure is reported only if the second
      // attempt fails too.
      if (Kernel([&] { return VX_MARK_delete(mark); }) != 0) code = deleted;
    }
  }
  if (code == 0 || code == kNothingToTrim || code == kBadParameters) return code;
  // Internal codes that are not kernel errors are folded into kBadParameters, so callers see 0,
  // kNothingToTrim, kBadParameters or a kernel error.
  return KI_is_kernvex_error(code) ? code : kBadParameters;
}

int VxBodyPatcher::PatchWithinMark() {
  std::vector<int> targetFaces, toolFaces, faces;
  GetBodyFaces(targetBody, targetFaces);
  GetBodyFaces(toolBody, toolFaces);
  // Both bodies are tagged before the trim, since afterwards the tags are the link from a face
  // back to its source. Tool faces carry tags that are absent from targetFaces, which is how they
  // are told apart once everything sits in one body.
  if (const int code = AttachTrackingAttrib(targetFaces)) return code;
  if (const int code = AttachTrackingAttrib(toolFaces)) return code;
  if (const int code = TrimTargetBody()) return code;
  if (const int code = PatchTrimmedTargeBodytWithToolBody()) return code;
  // The faces are asked for again because the trim has deleted some and the knit has added the
  // tool's.
  GetBodyFaces(targetBody, faces);
  if (const int code = CreateTrackingData(targetFaces, faces)) return code;
  DeleteTrackingAttrib(faces);
  return 0;
}

void VxBodyPatcher::GetBodyFaces(int body, std::vector<int>& faces) const {
  using namespace vx_body_patcher;
  faces.clear();
  if (body == 0) return;
  int n = 0;
  KernelArray<int> all;
  Vx(VX_BODY_ask_faces(body, &n, all.out()));
  for (int i = 0; i < n; ++i) {
    int surf = 0;
    Vx(VX_FACE_ask_surf(all[i], &surf));
    // A face without a surface is left out, so it is neither tagged nor given an origination.
    if (surf != 0) faces.push_back(all[i]);
  }
}

int VxBodyPatcher::GetTrackingAttdef() const {
  using namespace vx_body_patcher;
  int attdef = 0;
  if (Kernel([&] { return VX_ATTDEF_find(vx_body_patcher_main::kTrackingAttdefName, &attdef); }) != 0) return 0;
  if (attdef != 0) return attdef;
  const int owners[2] = {VX_CLASS_face, VX_CLASS_edge};
  const int field = VX_ATTRIB_field_int_c;
  // One integer field is enough for a tag. Edges are allowed as owners besides faces because the
  // knit's dry runs tag boundary edges with the same definition.
  const VX_ATTDEF_sf_s sf{vx_body_patcher_main::kTrackingAttdefName, VX_ATTDEF_class_simple_c, 2, owners, 1, &field};
  if (Kernel([&] { return VX_ATTDEF_create(&sf, &attdef); }) != 0) return 0;
  return attdef;
}

int VxBodyPatcher::AttachTrackingAttrib(const std::vector<int>& entities) const {
  using namespace vx_body_patcher;
  const int attdef = GetTrackingAttdef();
  if (attdef == 0) return 1;
  for (int e : entities) {
    int attrib = 0;
    Vx(VX_ATTRIB_create_empty(e, attdef, &attrib));
    // The value stored is the entity's own tag: face 120 carries 120, and any face later found
    // with 120 is traced to it.
    Vx(VX_ATTRIB_set_ints(attrib, 0, 1, &e));
  }
  return 0;
}

int VxBodyPatcher::DeleteTrackingAttrib(const std::vector<int>& entities) const {
  using namespace vx_body_patcher;
  const int attdef = GetTrackingAttdef();
  if (attdef == 0) return 1;
  for (int e : entities) Vx(VX_ENTITY_delete_attribs(e, attdef));
  return 0;
}

int VxBodyPatcher::GetTrackingAttrib(const std::vector<int>& entities, std::vector<int>& tags) const {
  using namespace vx_body_patcher;
  // The tags run parallel to the entities, with 0 where no value is found. The return is 1 if at
  // least one is missing, yet the rest are still filled in: three entities with the second
  // untagged give {a, 0, c} and 1.
  tags.assign(entities.size(), 0);
  const int attdef = GetTrackingAttdef();
  if (attdef == 0) return 1;
  int missing = 0;
  for (size_t i = 0; i < entities.size(); ++i) {
    int n = 0;
    KernelArray<int> attribs;
    Vx(VX_ENTITY_ask_attribs(entities[i], attdef, &n, attribs.out()));
    int values = 0;
    KernelArray<int> ints;
    if (n > 0) Vx(VX_ATTRIB_ask_ints(attribs[0], 0, &values, ints.out()));
    if (values > 0) tags[i] = ints[0];
    else ++missing;
  }
  return missing ? 1 : 0;
}

int VxBodyPatcher::CreateTrackingData(std::vector<int> sourceFaces, const std::vector<int>& faces) {
  using namespace vx_body_patcher;
  targetFaceOrigination.clear();
  patchFaceOrigination.clear();
  std::sort(sourceFaces.begin(), sourceFaces.end());
  auto isSource = [&](int tag) { return std::binary_search(sourceFaces.begin(), sourceFaces.end(), tag); };
  std::vector<int> tags;
  // The return is not needed here: an untagged face gets 0, which is no source face, and so is
  // listed as a patch face.
  GetTrackingAttrib(faces, tags);
  for (size_t i = 0; i < faces.size(); ++i) {
    if (isSource(tags[i])) targetFaceOrigination.emplace_back(faces[i], std::vector<int>{tags[i]});
    else patchFaceOrigination.emplace_back(faces[i], std::vector<int>{});
  }
  for (auto& [face, list] : patchFaceOrigination) {
    int n = 0;
    KernelArray<int> edges;
    Vx(VX_FACE_ask_edges(face, &n, edges.out()));
    // A set, because a neighbour may share several edges with the face. The sources below are a
    // set too, since two neighbours may be pieces of one source face.
    std::set<int> neighbours;
    for (int i = 0; i < n; ++i) {
      int m = 0;
      KernelArray<int> edgeFaces;
      Vx(VX_EDGE_ask_faces(edges[i], &m, edgeFaces.out()));
      for (int k = 0; k < m; ++k)
        if (edgeFaces[k] != face) neighbours.insert(edgeFaces[k]);
    }
    if (neighbours.empty()) continue;
    std::vector<int> neighbourTags;
    GetTrackingAttrib(std::vector<int>(neighbours.begin(), neighbours.end()), neighbourTags);
    std::set<int> sources;
    // Neighbours that came from the tool are dropped here, so a patch face surrounded by other
    // patch faces keeps an empty list.
    for (int tag : neighbourTags)
      if (tag != 0 && isSource(tag)) sources.insert(tag);
    list.insert(list.end(), sources.begin(), sources.end());
  }
  return 0;
}

void VxBodyPatcher::AskTargetFaceOrigination(Origination& out) const { out = targetFaceOrigination; }

void VxBodyPatcher::AskPatchFaceOrigination(Origination& out) const { out = patchFaceOrigination; }

// Turns the origination round, from result-to-source into source-to-results. Entries (50,{50}),
// (61,{50}) and (70,{70}) give 50 with {50, 61} and 70 with {70}; with onlyChanged the second is
// dropped, as face 70 is still its own single product. A source face with no surviving piece does
// not appear.
void VxBodyPatcher::AskTargetFaceProduct(bool onlyChanged, Origination& out) const {
  out.clear();
  std::map<int, std::vector<int>> products;
  for (const auto& [face, list] : targetFaceOrigination)
    if (!list.empty() && list.front() != 0) products[list.front()].push_back(face);
  for (const auto& [source, faces] : products) {
    if (onlyChanged && faces.size() == 1 && faces.front() == source) continue;
    out.emplace_back(source, faces);
  }
}

}  // namespace Vorn::ModlMath
