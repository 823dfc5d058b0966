// The studio surface's sheet: each side's constraint faces and bodies sewn
// into one boundary sheet, the engine picked by the construction method
// (through curves, curve mesh, or a sweep or mesh of trial sweeps), its
// status mapped, the body checked, a stored body swapped in when the new
// one matches it, and the edges labelled.

#include <algorithm>
#include <cmath>
#include <vector>

#include "docshape/refit.h"
#include "docshape/skin_engines.h"
#include "document/update.h"
#include "featurebase/bref.h"
#include "featurebase/cmp.h"
#include "featurebase/feature_record.h"
#include "featurebase/references.h"
#include "foundry/error_kit.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "foundry/om.h"
#include "foundry/owned.h"
#include "foundry/referenced.h"
#include "laws/modl_refit.h"
#include "ledger/ki.h"
#include "numerics/scale.h"
#include "numerics/vec3.h"
#include "reckon/bcurve.h"
#include "reckon/law_fit.h"
#include "surfaces/freeform/skin_internal.h"
#include "surfaces/freeform/studio/studio.h"
#include "surfaces/freeform/studio/studio_internal.h"
#include "vorn/FREE_FORM_FEATURE_PARMS.h"
#include "vorn/GENERAL_SURF_parms.h"
#include "vorn/MODL_refit_data.h"
#include "vxengine/vx.h"
#include "vxengine/vx_owners.h"

namespace general_surf {
namespace body {
namespace {

using P = Vorn::GENERAL_SURF_parms;
using F = Vorn::FREE_FORM_FEATURE_PARMS;

constexpr const char* kSource = "general_surf_body.cpp";

enum : int {
  kNoReference = 670077,
  kNoBody = 670422,
  kNotASheet = 671412,
  kNotSewn = 670458,
  kNoAlignment = 671688,
  kNothingMade = 670961,
  kEdgeLabels = 670178,
  kCurvatureLabels = 672033,
};

// Statuses 0 and 20 are success. A status not listed is a failure, so a new engine status that
// means success has to be added here.
int MapThroughCurves(int code) {
  switch (code) {
    case 0: case 20: return 0;
    case 2: return 670941;
    case 10: return 670943;
    case 11: return 670940;
    case 13: return 670974;
    case 21: return 670422;
    case 23: return 670077;
    case 24: return 670380;
    case 28: return 671055;
    case 111: return 672029;
    case 333: case 444: return 672031;
    default: return kNothingMade;
  }
}

// The numbers do not carry over from MapThroughCurves: status 10 is success here but 670943 there,
// and 2 gives 670939 here but 670941 there.
int MapCurveMesh(int code) {
  switch (code) {
    case 0: case 10: case 20: case -2: return 0;
    case 1: return 670940;
    case 2: return 670939;
    case 3: return 670941;
    case 5: return 670945;
    case 6: return 670946;
    case 11: return 670975;
    case 12: return 670974;
    case 21: return 670422;
    case 23: return 670077;
    case 24: return 670380;
    case 25: return 671051;
    case 26: return 671052;
    case 27: return 671053;
    case 28: return 671055;
    case 111: return 672029;
    case 333: case 444: return 672031;
    default: return kNothingMade;
  }
}

// Shares the success statuses of MapCurveMesh but lists fewer failures; 1, 3, 5, 6, 12, 111, 333
// and 444 all end as kNothingMade.
int MapMeshOfSweeps(int code) {
  switch (code) {
    case 0: case 10: case 20: case -2: return 0;
    case 2: return 670939;
    case 11: return 670975;
    case 21: return 670422;
    case 23: return 670077;
    case 24: return 670380;
    case 25: return 671051;
    case 26: return 671052;
    case 27: return 671053;
    case 28: return 671055;
    default: return kNothingMade;
  }
}

// An index past the end reads as 0, so shorter arrays are accepted. The index must not be
// negative.
int Idata(const P* p, int i) {
  return i < OM_vask_array_length(p, P::idataAttId) ? OM_ask_int_elem(p, P::idataAttId, i) : 0;
}

// A side beyond the stored array has type 0, which the code below treats as unconstrained.
int SideType(const P* p, int side) {
  return side < OM_vask_array_length(p, P::ctypeAttId) ? OM_ask_int_elem(p, P::ctypeAttId, side) : 0;
}

// The rebuild data of the refit object when either rebuild switch is set.
REBUILD_data_s* RebuildAsked(const P* p) {
  // A returned record belongs to the caller. One with both switches at zero is freed here, so null
  // covers both no refit object and nothing asked.
  if (!p->do_refit) return nullptr;
  REBUILD_data_s* r = nullptr;
  MODL_refit_populate_parm(reinterpret_cast<Vorn::MODL_refit_data*>(p->do_refit), &r);
  if (r && (r->u_method != 0 || r->v_method != 0)) return r;
  if (r) REBUILD_init_api_data(1, &r);
  return nullptr;
}

// Holds the rebuild data while an engine record borrows the pointer; this is the one place that
// frees it.
struct Rebuild {
  REBUILD_data_s* record = nullptr;
  ~Rebuild() {
    if (record) REBUILD_init_api_data(1, &record);
  }
};

// The boundary sheets, deleted at scope exit.
struct SideSheets {
  int tags[4] = {0, 0, 0, 0};
  ~SideSheets() {
    for (int t : tags) Vorn::DeleteScratchEntity(t);
  }
};

// One polynomial string: its curves joined are neither periodic nor rational.
bool PolynomialString(const PROFILE_CURVES& s, double tolerance) {
  // A string that cannot be joined into a curve counts as not polynomial.
  int error = 0;
  Vorn::Owned<BCURVE_DATA, ev0952> c(create_bc_from_profile(&s, tolerance, 0, nullptr, &error));
  if (error || !c.get() || c->periodic) return false;
  if (c->polynomial) return true;
  // Poles are stored in fours with the weight last. Equal weights make a curve polynomial whatever
  // their size: 2, 2, 2 passes, while 1, 0.7, 1 fails.
  for (int i = 1; i < c->num_poles; ++i)
    if (std::fabs(c->poles[4 * i + 3] - c->poles[3]) > 1e-10) return false;
  return true;
}

// The skip flags leave out end strings that are points. An empty list, or one whose strings are
// all skipped, counts as polynomial.
bool ListPolynomial(const PROFILE_CURVES* list, int n, bool skip_first, bool skip_last, double tolerance) {
  for (int i = 0; i < n; ++i) {
    if ((i == 0 && skip_first) || (i == n - 1 && skip_last)) continue;
    if (!PolynomialString(list[i], tolerance)) return false;
  }
  return true;
}

// Consecutive guides that start or end at one point.
bool GuidesMeet(Vorn::FEATURE_RECORD* record, P* p) {
  if (skin::GuideCount(p) < 2) return false;
  SKIN_IN* raw = nullptr;
  int error = 0;
  get_skin_data_of_parms(record, p, &raw, &error);
  // Takes ownership before the null test, so every later return frees the data.
  Vorn::Owned<SKIN_IN, skin_free_skin_in> in(raw);
  if (!raw) return false;
  const double tol = skin::Tol(p, 0);
  std::vector<Vorn::Owned<BCURVE_DATA, ev0952>> guides;
  for (int i = 0; i < raw->num_guides; ++i) {
    int failed = 0;
    guides.emplace_back(create_bc_from_profile(&raw->guides[i], tol, 0, nullptr, &failed));
  }
  // Compares neighbours only, start with start and end with end. Distances are squared on both
  // sides: with a tolerance of 0.01, starts 0.005 apart give 0.000025 against 0.0001 and count as
  // meeting. A guide whose curve could not be made is passed over.
  for (size_t i = 0; i + 1 < guides.size(); ++i) {
    if (!guides[i].get() || !guides[i + 1].get()) continue;
    double a[3], b[3], c[3], d[3];
    BCEV_evaluate(guides[i].get(), 0, 0.0, a);
    BCEV_evaluate(guides[i + 1].get(), 0, 0.0, b);
    BCEV_evaluate(guides[i].get(), 0, 1.0, c);
    BCEV_evaluate(guides[i + 1].get(), 0, 1.0, d);
    if (Vorn::Math::distance2(a, b) < tol * tol || Vorn::Math::distance2(c, d) < tol * tol) return true;
  }
  return false;
}

// Clears the break parameters for both values of the first argument. They are held outside the
// engine records, so freeing a record does not clear them.
void ResetBreaks() {
  skin_set_break_pars(0, 0, nullptr);
  skin_set_break_pars(1, 0, nullptr);
}

// The engine records; the entities of a mesh of sweeps go with its record.
struct Engines {
  Vorn::Owned<LOFT, free_tcurve_data> loft;
  Vorn::Owned<CVMESH, free_cvmesh_data> mesh;
  Vorn::Owned<SKIN_IN, skin_free_skin_in> swept;
  bool mesh_entities = false;
  // This body runs before the members are destroyed, so the mesh record still exists while its
  // entities are dropped.
  ~Engines() {
    if (mesh_entities) DropMeshEntities(mesh.get());
  }
};

}  // namespace

// Declared ahead because the C entry point below calls it before its definition.
int Build(Vorn::FEATURE_RECORD* record, Vorn::GENERAL_SURF_parms* parms, int reason, int* body);

}  // namespace body
}  // namespace general_surf

extern "C" {

// Returns the number of references given, on failure too; success has to be read from code. The
// sheet stays 0 unless exactly one connected sheet results.
int studio_surface_sew_side(Vorn::FACE_REFERENCE** frefs, int n, Vorn::BREF** brefs, int m, double tolerance,
                            int* sheet, int* code) {
  using namespace general_surf::body;
  *sheet = 0;
  *code = 0;
  if (n + m == 0) return 0;
  // Holds every temporary sheet made so far, so the early returns below need no clean-up of their
  // own.
  Vorn::ScratchEntities made;
  for (int i = 0; i < n; ++i) {
    const int face = frefs[i] ? ASSO_ask_kv_tag_of_fref(frefs[i]) : 0;
    logical alive = false;
    // A reference can still answer a tag whose face is gone, so the kernel is asked whether it
    // lives before it is used.
    if (!face || VX_ENTITY_is(face, &alive) != 0 || !alive) {
      *code = kNoReference;
      return n + m;
    }
    int s = 0;
    // The face is turned into a sheet of its own, so the body it belongs to is not consumed by the
    // sew.
    if (const int failed = Vorn::Error::KernelCode([&] { return VX_FACE_make_sheet_body(1, &face, &s); })) {
      *code = failed;
      return n + m;
    }
    made.add(s);
  }
  for (int i = 0; i < m; ++i) {
    const int body = brefs[i] ? BREF_ask_kvtag_of_bref(brefs[i]) : 0;
    if (!body) {
      *code = kNoBody;
      return n + m;
    }
    int type = 0;
    if (Vorn::Error::KernelCode([&] { return VX_BODY_ask_type(body, &type); }) != 0 || type != 5602) {
      *code = kNotASheet;
      return n + m;
    }
    int copy = 0;
    // Copied for the same reason: the sew works on its inputs, and the referenced body must
    // survive.
    if (const int failed = Vorn::Error::KernelCode([&] { return VX_ENTITY_copy(body, &copy); })) {
      *code = failed;
      return n + m;
    }
    made.add(copy);
  }
  // A single input needs no sew. It is released first, so that the scope end does not delete the
  // sheet being returned.
  if (made.entities().size() == 1) {
    *sheet = made.release().front();
    return n + m;
  }
  VX_BODY_sew_bodies_o_s options = VX_BODY_sew_bodies_o_m;
  int n_sewn = 0, n_unsewn = 0, n_problems = 0;
  Vorn::PoolArray<int> sewn, unsewn;
  Vorn::PoolArray<VX_TOPOL_array_s> problems;
  const std::vector<int> inputs = made.entities();
  // The tolerance is multiplied by pxsfac[0] for the kernel, as in the body comparison in Build.
  // The curve functions take it unscaled.
  const int failed = Vorn::Error::report_and_continue(kSource, __LINE__, [&] {
    return VX_BODY_sew_bodies(static_cast<int>(inputs.size()), inputs.data(), tolerance * pxsfac[0], &options,
                              &n_sewn, sewn.out(), &n_unsewn, unsewn.out(), &n_problems, problems.out());
  });
  if (failed) {
    *code = kNotSewn;
    return n + m;
  }
  // The inputs went into the sew: what it answers is what exists.
  made.release();
  // Each problem holds its own array, which the holder of the outer array does not free.
  for (int i = 0; i < n_problems; ++i) SM_free(problems.get()[i].topols);
  // Anything left over is a failure. If two of three faces join and the third lies apart, there is
  // one sewn and one unsewn body, and both are deleted below.
  if (n_sewn == 1 && n_unsewn == 0 && n_problems == 0) {
    *sheet = sewn.get()[0];
    return n + m;
  }
  for (int i = 0; i < n_sewn; ++i) Vorn::DeleteScratchEntity(sewn.get()[i]);
  for (int i = 0; i < n_unsewn; ++i) Vorn::DeleteScratchEntity(unsewn.get()[i]);
  *code = kNotSewn;
  return n + m;
}

// Either all four sides succeed, or the sheets made so far are deleted. The continuities are
// filled in both cases.
void studio_surface_boundary_sheets(Vorn::GENERAL_SURF_parms* parms, int sheets[4], int continuities[4], int* flow,
                                    int* code) {
  using namespace general_surf::body;
  *code = 0;
  *flow = 0;
  // All four tags are zeroed before any sewing, so the clean-up after a failure on an early side
  // does not read unset tags of later ones.
  for (int k = 0; k < 4; ++k) {
    sheets[k] = 0;
    continuities[k] = SideType(parms, k);
  }
  for (int k = 0; k < 4; ++k) {
    std::vector<Vorn::FACE_REFERENCE*> faces;
    std::vector<Vorn::BREF*> bodies;
    for (int i = 0; i < OM_vask_array_length(parms, general_surf::SideFaceRefs(k)); ++i)
      faces.push_back(Vorn::OM::AskPointerElemAs<Vorn::FACE_REFERENCE>(parms, general_surf::SideFaceRefs(k), i));
    for (int i = 0; i < OM_vask_array_length(parms, general_surf::SideBodyRefs(k)); ++i)
      bodies.push_back(Vorn::OM::AskPointerElemAs<Vorn::BREF>(parms, general_surf::SideBodyRefs(k), i));
    if (faces.empty() && bodies.empty()) {
      // A side may be empty only if it asks for no continuity.
      if (continuities[k] != 0) *code = kNoReference;
    } else {
      studio_surface_sew_side(faces.data(), static_cast<int>(faces.size()), bodies.data(),
                              static_cast<int>(bodies.size()), skin::Tol(parms, 0), &sheets[k], code);
    }
    if (*code) {
      // Tags are zeroed as they are deleted, because the caller's SideSheets goes over the same
      // array at its scope exit.
      for (int j = 0; j < 4; ++j) {
        Vorn::DeleteScratchEntity(sheets[j]);
        sheets[j] = 0;
      }
      return;
    }
  }
  // Raises the index error of an array shorter than two.
  *flow = OM_ask_int_elem(parms, P::idataAttId, 1);
}

// Rejects a missing or unknown body. For reason 1 it also brings the stored sense into line with
// the body type.
void studio_surface_check_body(int reason, int body, Vorn::GENERAL_SURF_parms* parms, int* code) {
  *code = 0;
  if (!body) {
    *code = general_surf::body::kNothingMade;
    return;
  }
  if (!skin::KernelKnows(body)) {
    *code = general_surf::body::kNoBody;
    return;
  }
  if (reason != 1) return;
  int type = 0;
  KI_enbyty(body, &type);
  const short sense = skin::Sense(parms);
  // Only bit 0x0002 changes: it is set for type 5601 and cleared for others. A sense of 5 becomes
  // 7 with type 5601, and 7 becomes 5 otherwise. An unchanged sense is not written back.
  const short now = static_cast<short>(type == 5601 ? sense | 0x0002 : sense & ~0x0002);
  if (now != sense) skin::SetSense(parms, now);
}

// Kind 1 reads the loft and kind 2 the mesh; any other kind, or a null record, answers false.
// Build then drops the options that need polynomial strings.
bool studio_surface_sections_polynomial(int kind, LOFT* loft, CVMESH* mesh) {
  using general_surf::body::ListPolynomial;
  if (kind == 1 && loft) {
    // Value 1 skips the first section as a point, 2 the last and 3 both.
    const int c = loft->point_sections;
    return ListPolynomial(loft->sections, loft->num_sections, c == 1 || c == 3, c == 2 || c == 3,
                          loft->distance_tolerance / 2);
  }
  if (kind == 2 && mesh) {
    // One value serves both directions: 1 to 3 mark point ends among the crosses, 4 to 6 among the
    // primaries.
    const int c = mesh->point_strings;
    const double tol = mesh->distance_tolerance / 2;
    return ListPolynomial(mesh->crosses, mesh->num_crosses, c == 1 || c == 3, c == 2 || c == 3, tol) &&
           ListPolynomial(mesh->primaries, mesh->num_primaries, c == 4 || c == 6, c == 5 || c == 6, tol);
  }
  return false;
}

void studio_surface_label_edges(int reason, Vorn::FEATURE_RECORD* record, Vorn::GENERAL_SURF_parms* parms, int body,
                                LOFT* loft, CVMESH* mesh, int* code) {
  *code = 0;
  // Reason 1 sets the version that turns labelling on. For other reasons the stored version
  // decides, and a build without a record is labelled as if it were 2.
  if (reason == 1 && record) FREC_set_frec_version(record, 2);
  const int flags = record ? FREC_ask_frec_version(record) : 2;
  int type = 0;
  // Only sheet bodies are labelled. A body of another type, or a record without flag 2, returns
  // with code 0 and no labels.
  if (KI_enbyty(body, &type) != 0 || type != 5602 || !(flags & 2)) return;
  const int v = skin::Version(parms);
  int r = 0;
  if (parms->method == 3 && loft) {
    SKIN_label_tcurve_edges(loft, body, skin::Tol(parms, 0), &r);
    // A negative result is tolerated when option1 is 10 or more; a positive one is an error in any
    // case.
    if (r != 0 && !(r < 0 && loft->option1 >= 10)) *code = general_surf::body::kEdgeLabels;
    return;
  }
  if (!mesh) return;
  // The mesh uses the larger of two tolerances, where the loft above uses the first alone.
  SKIN_label_cvmesh_edges(mesh, body, std::max(skin::Tol(parms, 0), skin::Tol(parms, 2)), &r);
  // A positive result is an error at any version. A negative one matters only from version 60 on,
  // without a rebuild and with a side of type 2: a result of -1 then gives kCurvatureLabels, while
  // at version 42 it is ignored.
  if (r > 0) {
    *code = general_surf::body::kEdgeLabels;
  } else if (r < 0 && !(mesh->option1 >= 10 && v < 60) && v >= 60 && !mesh->rebuild) {
    for (int k = 0; k < 4; ++k)
      if (general_surf::body::SideType(parms, k) == 2) *code = general_surf::body::kCurvatureLabels;
  }
}

// The body is 0 unless Build runs to its end, so a caller never gets a body together with a
// failure code.
int studio_surface_build_body(Vorn::FEATURE_RECORD* record, Vorn::GENERAL_SURF_parms* parms, int reason, int* body) {
  *body = 0;
  // Kernel failures raised by the host's handler end here as their codes.
  return Vorn::Error::KernelCode([&] { return general_surf::body::Build(record, parms, reason, body); });
}

}  // extern "C"

namespace general_surf {
namespace body {

// Sews the sides, fills and runs the engine for the method, maps its status, checks the body,
// perhaps swaps in a stored one, and labels the edges last. The local holders clean up on each
// early return, and the body is handed over only at the end.
int Build(Vorn::FEATURE_RECORD* record, Vorn::GENERAL_SURF_parms* parms, int reason, int* body) {
  if (!parms) return kNothingMade;
  skin::Output output(record);
  SideSheets sides;
  int continuity[4] = {0, 0, 0, 0}, flow = 0, code = 0;
  studio_surface_boundary_sheets(parms, sides.tags, continuity, &flow, &code);
  if (code) return code;
  // Break parameters left from an earlier build would otherwise reach this engine run.
  ResetBreaks();
  const int v = skin::Version(parms);
  Engines engines;
  Rebuild rebuild;
  bool swept = false;
  int status = 0;
  // Lends the rebuild data to the engine record for the run. The matching detach clears the slot,
  // leaving Rebuild as the sole owner when the records are freed.
  const auto attach = [&](REBUILD_data_s** slot) {
    rebuild.record = RebuildAsked(parms);
    *slot = rebuild.record;
  };
  const auto detach = [](REBUILD_data_s** slot) { *slot = nullptr; };
  switch (parms->method) {
    case 3: {
      get_tcurve_data_of_parms(record, parms, engines.loft.out(), &code);
      if (code) return code;
      LOFT* loft = engines.loft.get();
      loft->new_labelling = 1;
      attach(&loft->rebuild);
      // Sections with free ends, no rebuild and alignment 6 take a special route from version 42
      // on, with flow 100 and continuity 1 at both ends. From version 62 on, a third idata value
      // of 4 sets these back to 0, but the simplified flag and option1 still change.
      if (v >= 42 && continuity[0] == 0 && continuity[1] == 0 && !sides.tags[0] && !sides.tags[1] &&
          !rebuild.record && loft->alignment == 6) {
        flow = 100;
        continuity[0] = continuity[1] = 1;
        if (v >= 62 && Idata(parms, 2) == 4) {
          flow = 0;
          continuity[0] = continuity[1] = 0;
        }
        loft->simplified = 1;
        loft->option1 = loft->fit == 1 ? 5 : 2;
      } else if (v >= 62 && loft->alignment == 1 && (loft->option1 == 11 || loft->option1 == 12) &&
                 !studio_surface_sections_polynomial(1, loft, nullptr)) {
        // Options 11 and 12 are kept only for polynomial sections; otherwise the loft falls back
        // to fit 1 with option 2.
        loft->fit = 1;
        loft->option1 = 2;
      }
      const double factors[2] = {1.0, 1.0};
      status = skin::RunEngine(
          [&](int* s) { k43tcurve_top2(loft, sides.tags, continuity, flow, factors, 4, &output.out, s); });
      detach(&loft->rebuild);
      code = MapThroughCurves(status);
      break;
    }
    case 2: {
      get_cvmesh_data_of_parms(record, parms, engines.mesh.out(), &code);
      if (code) return code;
      CVMESH* mesh = engines.mesh.get();
      mesh->new_labelling = 1;
      attach(&mesh->rebuild);
      // Subtracting 10 keeps the basic option and drops the variant that needs polynomial strings:
      // 12 becomes 2.
      if (v >= 62 && mesh->option1 >= 10 && !studio_surface_sections_polynomial(2, nullptr, mesh)) mesh->option1 -= 10;
      status = skin::RunEngine(
          [&](int* s) { k43cvmesh_top2(mesh, sides.tags, continuity, flow, 4, &output.out, s); });
      detach(&mesh->rebuild);
      code = MapCurveMesh(status);
      break;
    }
    case 1: {
      // An idata array of three elements holds the mode itself. Any other length holds a switch,
      // nonzero for mode 1 and zero for 2, so mode 6 can come only from a three-element array.
      const int mode = OM_vask_array_length(parms, P::idataAttId) == 3 ? Idata(parms, 0) : (Idata(parms, 0) ? 1 : 2);
      const bool unconstrained = std::all_of(continuity, continuity + 4, [](int c) { return c == 0; });
      bool wanted = !unconstrained;
      if (unconstrained) {
        // The probe only finds out whether a rebuild is asked for. Its record is freed at the end
        // of this block, and attach fetches a fresh one later.
        Rebuild probe{RebuildAsked(parms)};
        wanted = probe.record != nullptr;
      }
      const int guides = skin::GuideCount(parms);
      // The direct sweep needs every one of these conditions. A constrained side, a rebuild, a
      // fourth guide or guides that meet sends the surface through the mesh of trial sweeps
      // instead.
      swept = unconstrained && !wanted && guides <= 3 && !GuidesMeet(record, parms) && mode == 6 && v >= 42;
      if (!swept) {
        CVMESH* mesh = nullptr;
        GENERAL_SURF_get_smesh_data(record, parms, sides.tags, continuity, &mesh, &code);
        // Ownership is taken before the code is looked at, so a mesh left by a failed call is
        // still freed along with its entities.
        engines.mesh.reset(mesh);
        engines.mesh_entities = true;
        if (code) {
          ResetBreaks();
          return code;
        }
        mesh->new_labelling = 1;
        attach(&mesh->rebuild);
        if (v >= 62 && mesh->option1 >= 10 && !studio_surface_sections_polynomial(2, nullptr, mesh)) {
          mesh->option1 -= 10;
          // Below 10 the breaks are cleared before the engine runs: 11 becomes 1 and loses them,
          // while 22 becomes 12 and keeps them.
          if (mesh->option1 < 10) ResetBreaks();
        }
        status = skin::RunEngine(
            [&](int* s) { k43cvmesh_top2(mesh, sides.tags, continuity, flow, 4, &output.out, s); });
        detach(&mesh->rebuild);
        // Cleared again after the run, so that breaks belonging to this mesh do not reach a later
        // build.
        ResetBreaks();
        code = MapMeshOfSweeps(status);
      } else {
        get_skin_data_of_parms(record, parms, engines.swept.out(), &code);
        if (code) return code;
        SKIN_IN* in = engines.swept.get();
        if (in->num_align_points == 0) return kNoAlignment;
        // One section takes blend 3 and several take 1, unless there is exactly one guide. Then a
        // fit other than 1 gives 2, and fit 1 gives 3 from three sections on; with two sections it
        // stays at 1.
        if (in->num_sections == 1) {
          in->blend = 3;
        } else {
          in->blend = 1;
          if (guides == 1) {
            if (in->fit == 1 && in->num_sections > 2)
              in->blend = 3;
            else if (in->fit != 1)
              in->blend = 2;
          }
        }
        if (guides == 2) in->scaling = 1;
        in->new_labelling = 1;
        in->simplified = 1;
        status = skin::RunEngine([&](int* s) { k43skin(in, &output.out, s); });
        code = status ? skin_map_sweep_error(status) : 0;
      }
      break;
    }
    default:
      return kNothingMade;
  }
  // The body changes owner before the code is tested, so one that came with a failing status is
  // deleted too. Clearing the output leaves a single owner.
  Vorn::ScratchEntity made(output.out.body);
  output.out.body = 0;
  if (code) return code;
  studio_surface_check_body(reason, made.get(), parms, &code);
  if (code) return code;
  // Element 1 is the body to compare with and element 0 the one to copy, so both must be present.
  if ((OM_ask_byte(parms, P::marrow_flagAttId) != 0) && OM_vask_array_length(parms, P::marrow_brefsAttId) > 1) {
    const int stored = BREF_ask_kvtag_of_bref(OM_ask_pointer_elem(parms, P::marrow_brefsAttId, 1));
    if (stored && skin::KernelKnows(stored)) {
      const double t = skin::Tol(parms, 0) * pxsfac[0];
      double deviation = 0.0;
      int count = 0;
      GENERAL_SURF_compare_bodies(stored, made.get(), t, &deviation, &count);
      const int source = BREF_ask_kvtag_of_bref(OM_ask_pointer_elem(parms, P::marrow_brefsAttId, 0));
      int copy = 0;
      // The stored source stays untouched because a copy is used. If the deviation is not below
      // the tolerance, or the copy fails, the new body simply stays.
      if (deviation < t && source && Vorn::Error::KernelCode([&] { return VX_ENTITY_copy(source, &copy); }) == 0) {
        int failed = 0;
        // The labels must be carried over before the reset, which gives up the new body they are
        // read from.
        GENERAL_SURF_map_face_labels(made.get(), copy, &failed);
        made.reset(copy);
      }
    }
  }
  if (record) {
    Vorn::CurveFitVersionGuard fit_version;
    // Applies from version 42 on, and the guard lasts until the labelling block ends.
    if (v >= 42) fit_version.RaiseTo(v);
    if (swept) {
      // Unlike studio_surface_label_edges, this marks the record for any reason, and any nonzero
      // labelling result is a failure.
      FREC_set_frec_version(record, 2);
      engines.swept->new_labelling = 1;
      int r = 0;
      SKIN_label_swept_edges(engines.swept.get(), made.get(), skin::Tol(parms, 0), &r);
      if (r) code = kEdgeLabels;
    } else {
      studio_surface_label_edges(reason, record, parms, made.get(), engines.loft.get(), engines.mesh.get(), &code);
    }
    // A labelling failure loses the whole build: the body is still held by made and goes with it.
    if (code) return code;
  }
  *body = made.release();
  return 0;
}

}  // namespace body
}  // namespace general_surf
