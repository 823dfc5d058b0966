// The host's job for the Reverse Normal feature: a constrained
// through-curves sheet on the block, reversed by the feature.

#include "demo_flipnormal.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "document/es.h"
#include "document/es_curves.h"
#include "document/part.h"
#include "document/rm.h"
#include "docutil/px.h"
#include "featurebase/profile.h"
#include "featurebase/references.h"
#include "foundry/memory.h"
#include "foundry/ustring.h"
#include "host_support.h"
#include "ledger/undo.h"
#include "numerics/scale.h"
#include "reckon/curve.h"
#include "reckon/entity.h"
#include "surfaces/freeform/flipnormal.h"
#include "surfaces/freeform/skin_constr.h"

namespace {

using host::check;
using host::symbol;
using Vorn::FEATURE_RECORD;

// Looks up a function by its own spelling and takes the pointer type from its declaration, so the
// two cannot drift apart. It suits functions whose linker name is the plain name; the constrained
// creation is looked up by its mangled name instead.
#define FN(lib, name) symbol<decltype(&name)>(lib, #name)

using ConstrainedCreate = void (*)(int, int, const Vorn::UString*, int*, const Vorn::UString*, CMP_profile_s*,
                                   CMP_profile_s*, CMP_profile_s*, CMP_profile_s*, CMP_profile_s*, int, unsigned*,
                                   int*, int*, int, double*, int, REBUILD_data_s*, unsigned*, FEATURE_RECORD**,
                                   int*);
// The Vorn::UString overload of the constrained creation, by its linker name.
constexpr const char* kConstrainedCreate =
    "_Z23SKIN_CONSTR_create_freciiPKN4Vorn7UStringEPiS2_P13CMP_profile_sS5_S5_S5_S5_iPjS3_S3_iPdiP14REBUILD_data_"
    "sS6_PPNS_14FEATURE_RECORDES3_";

// Open strings of one curve each.
void openStrings(CMP_profile_s& s, const std::vector<tag_t>& curves) {
  // The profile is initialised before its fields are filled; the other order would lose them.
  CMP_create_cmp_profile(&s);
  s.num_strings = static_cast<int>(curves.size());
  // Zeroed memory leaves the string fields not set below at zero.
  s.strings = static_cast<CMP_STRING_s*>(SM_calloc(curves.size(), sizeof(CMP_STRING_s)));
  for (size_t i = 0; i < curves.size(); ++i) {
    s.strings[i].flags = CMP_STRING_open;
    s.strings[i].num_curves = 1;
    // Each string has an array of its own, even for one curve, since the profile keeps its curves
    // per string.
    s.strings[i].curves = static_cast<tag_t*>(SM_alloc(sizeof(tag_t)));
    s.strings[i].curves[0] = curves[i];
  }
}

// The block's face whose normal is +z.
int topFace(int block) {
  int n = 0, *faces = nullptr;
  check("faces of the block", VX_BODY_ask_faces(block, &n, &faces));
  int top = 0;
  for (int i = 0; i < n && !top; ++i) {
    double point[3], normal[3];
    logical reversed = false;
    // The reversed flag means that the face looks against the normal returned, so z changes sign:
    // -1 with the flag set counts as 1. The side faces give 0 and the bottom face -1, so 0.5 parts
    // the top from the rest.
    if (PX_kernel_face_ask_normal_at_midpoint(faces[i], point, normal, &reversed) == 0 &&
        (reversed ? -normal[2] : normal[2]) > 0.5)
      top = faces[i];
  }
  VX_MEMORY_free(faces);
  if (!top) host::fail("the block's top face", 1);
  return top;
}

// The top back edge (y = 60, z = 40), as an edge reference.
tag_t topBackEdge(int block) {
  int n = 0, *edges = nullptr;
  check("edges of the block", VX_BODY_ask_edges(block, &n, &edges));
  tag_t found = 0;
  for (int i = 0; i < n && !found; ++i) {
    OZ_CURVE_struct_s* c = evcrvu(static_cast<tag_t>(edges[i]));
    double lim[2], a[6], b[6];
    // The chain stops at the first call that fails, so no end point is tested before it has been
    // evaluated. The last condition also wants the edge to run towards +x, the way the far line
    // runs; an edge running the other way is not accepted.
    if (c && evcrvp(c, lim) == 0 && evcrve(c, 0, lim[0], a) == 0 && evcrve(c, 0, lim[1], b) == 0 &&
        std::fabs(a[1] - 60) < 1e-6 && std::fabs(b[1] - 60) < 1e-6 && std::fabs(a[2] - 40) < 1e-6 &&
        std::fabs(b[2] - 40) < 1e-6 && a[0] < b[0]) {
      if (Vorn::EDGE_REFERENCE* eref = EREF_ask_eref_of_edge(edges[i])) found = eref->GetTag();
    }
    // Curve data is made anew for each edge and given back on each pass, match or not.
    evcrvf(c);
  }
  VX_MEMORY_free(edges);
  if (!found) host::fail("the block's top back edge", 1);
  return found;
}

void job(void* library) {
  const host::BlockPart made_block = host::blockPart("brenfold reverse normal", RM_solid_body);
  const tag_t part = made_block.part;
  const int block = made_block.block;
  tag_t top = 0;
  // The kernel's face gets an entity in the part, because the creation call takes the constraining
  // faces as entity tags.
  check("the top face's entity",
        ES_create_solid_entity(part, static_cast<tag_t>(topFace(block)), RM_solid_face, &top));
  // From (0, 100, 20) to (100, 100, 20): 40 mm behind the back edge, 20 mm below the top face and
  // parallel to the edge.
  const double ends[6] = {0, 100, 20, 100, 100, 20};
  tag_t far = 0;
  check("the far line", ES_create_line_in_part(part, ends, &far));

  SKIN_selections_s s{};
  // The order matters: the back edge is the first section, and the constraint arrays below are
  // matched to the sections by position.
  openStrings(s.sections, {topBackEdge(block), far});
  // These profiles have no curves but are passed by address, so they too must be initialised.
  for (CMP_profile_s* p : {&s.guides, &s.spine, &s.orientation, &s.scaling}) CMP_create_cmp_profile(p);
  const Vorn::UString tolerances[3] = {"0.01", "0.5", "0.01"};
  const Vorn::UString exps[6] = {"0", "0", "0", "0", "0", "0"};
  int params[7] = {1, 1, 2, 3, 0, 0, 0};
  unsigned faces[1] = {top};
  // One entry per section: the first uses one face and the second none. The counts must add up to
  // the length of the face array.
  int counts[2] = {1, 0}, types[2] = {1, 0};
  double factors[2] = {1.0, 1.0};
  unsigned sheet = 0;
  FEATURE_RECORD* record = nullptr;
  int error = 0;
  {
    Vorn::UndoMark<UNDO_WB_visible> mark("Create Through Curves");
    symbol<ConstrainedCreate>(library, kConstrainedCreate)(
        3, 0, tolerances, params, exps, &s.sections, &s.guides, &s.spine, &s.orientation, &s.scaling, 0, faces,
        counts, types, 0, factors, 4, nullptr, &sheet, &record, &error);
    // Without this call the mark undoes the creation when the scope ends, so a failed attempt
    // leaves nothing in the part.
    if (error == 0) mark.keep();
  }
  // The selections are released before the error is checked, because a failed check leaves the
  // function.
  FN(library, skin_free_selections)(&s);
  check("the through-curves sheet tangent to the top face", error);
  double point[3], before[3];
  // The normal has to be taken now, as the feature below turns it.
  if (!FN(library, FLIPNORMAL_get_normal)(static_cast<int>(ES_solid_ask_kernvex_tag(sheet)), point, before))
    host::fail("the sheet's normal", 1);
  tag_t reversed = 0;
  check("the reverse normal feature", FN(library, FLIPNORMAL_construct)(sheet, &reversed));
  FLIPNORMAL_s data{};
  // The second normal comes from the feature's own data, not from another query of the sheet.
  FN(library, FLIPNORMAL_get_data)(reversed, &data);
  if (!FN(library, FLIPNORMAL_ask_other_features)(sheet)) host::fail("the feature in the sheet's history", 1);
  std::printf("reverse normal: a through-curves sheet from the top back edge tangent to the top face, normal at its "
              "middle %s, reversed by the feature to %s\n",
              host::vec(before).c_str(), host::vec(data.normal).c_str());
  // Comes last, since the steps above still work on kernel bodies.
  host::dropKernelGeometry(OM_ask_file_of_object(TAG_ask_pointer_of_tag(part)));
}

}  // namespace

int runDemoFlipNormal(void* library) {
  return host::runJob("reverse normal", [&] { job(library); });
}
