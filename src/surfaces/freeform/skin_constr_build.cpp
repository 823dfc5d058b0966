// Bodies of the constrained through-curves and curve-mesh features: each
// constraint slot's faces sewn into one sheet, the engines run with the
// sheets, their status mapped, a stored marrow body swapped in when the new
// one matches it, faces and edges labelled, rebuild warnings reported; and
// previews from a parameter object alone.

#include <algorithm>
#include <vector>

#include "docshape/refit.h"
#include "docshape/skin_engines.h"
#include "docshape/sweep.h"
#include "document/part.h"
#include "document/update.h"
#include "featurebase/bref.h"
#include "featurebase/cmp.h"
#include "featurebase/references.h"
#include "foundry/error_kit.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "foundry/om.h"
#include "foundry/referenced.h"
#include "laws/modl_refit.h"
#include "ledger/ki.h"
#include "numerics/scale.h"
#include "reckon/law_fit.h"
#include "surfaces/freeform/skin_constr.h"
#include "surfaces/freeform/skin_internal.h"
#include "vorn/MODL_refit_data.h"
#include "vorn/SKIN_CONSTR_feature_parms.h"
#include "vxengine/vx.h"
#include "vxengine/vx_owners.h"

using Vorn::FEATURE_RECORD;
using Vorn::SKIN_CONSTR_feature_parms;
using C = Vorn::SKIN_CONSTR_feature_parms;

namespace {

// Turns the stored parameters of a constrained through-curves or curve-mesh feature into a kernel
// body. Control runs from the exported entry points through KernelCode into BuildBody or Preview;
// both read the parameters into Inputs, sew the faces of a slot into a sheet, hand the sheets to
// the engine and map its status to an error code. BuildBody also works on the record: in mode 1 it
// updates the profiles first and stores the tool body, and it branches often on the stored
// algorithm version so that older features follow their older path. Preview needs only the
// parameter object. Scratch bodies and engine data sit in scope-bound holders, so early returns
// release them.
constexpr const char* kSource = "skin_constr_build.cpp";

// The two negative values are not failures: BuildBody returns them together with a body, and the
// creation code tests for the same -2 and -3. The positive codes come with no body.
enum : int {
  kNoFace = 670077,
  kNotSewn = 670458,
  kNotABody = 670422,
  kNoTcurveBody = 670929,
  kNoCvmeshBody = 670928,
  kEdgeLabels = 670178,
  kRebuildWarning = 672029,
  kRebuildWarningOther = 672031,
  kCurvatureLabels = 672033,
  kRebuildWarned = -2,
  kOldLabelling = -3,
};

// Checks the class before the cast; null and objects of another class both come back as null, so
// callers need a single test.
SKIN_CONSTR_feature_parms* ConstrParms(OM_object_t* p) {
  return p && OM_is_subclass(OM_ask_object_class(p), Vorn::SKIN_CONSTR_feature_parmsClassId)
             ? static_cast<SKIN_CONSTR_feature_parms*>(p)
             : nullptr;
}

// An index past the stored length reads as 0, so arrays that are shorter than the slot count, or
// empty, need no check by the caller.
int Ints(const OM_object_t* p, const Vorn::OM::AttributeId& a, int i) {
  return i < OM_vask_array_length(p, a) ? OM_ask_int_elem(p, a, i) : 0;
}
double Doubles(const OM_object_t* p, const Vorn::OM::AttributeId& a, int i) {
  return i < OM_vask_array_length(p, a) ? OM_ask_real_elem(p, a, i) : 0.0;
}

// Kind 3 has two constraint slots and kind 2 has four. Other kinds get none, which makes the slot
// loops below do nothing.
int SlotCount(int kind) { return kind == 3 ? 2 : kind == 2 ? 4 : 0; }

// Table A, status of the through-curves engine: the constrained statuses,
// then those the unconstrained loft shares.
int MapTcurve(int status) {
  // Three of the codes are also accepted in their already mapped form, so 672029 passes through
  // unchanged, as 111 becomes 672029. The numbers are not interchangeable with the curve-mesh
  // table: 25 is 671072 here but 671051 there.
  switch (status) {
    case 23: return 670077;
    case 24: return 670380;
    case 25: return 671072;
    case 26: return 671073;
    case 28: return 671055;
    case 111: case 672029: return 672029;
    case 222: return 672032;
    case 333: return 672030;
    case 444: case 672031: return 672031;
    default: return skin_map_loft_error(status, false);
  }
}

// Table B, status of the curve-mesh engine, likewise; 10 is success and -2
// builds with the rebuild warning.
int MapCvmesh(int status, bool* warned) {
  // The flag is only ever raised here, so the caller must start it at false. Status -2 answers 0
  // like a success, and the flag is then the sole trace of the warning.
  switch (status) {
    case 10: return 0;
    case -2: *warned = true; return 0;
    case 23: return 670077;
    case 24: return 670380;
    case 25: return 671051;
    case 26: return 671052;
    case 27: return 671053;
    case 28: return 671055;
    case 29: return 671072;
    case 30: return 671073;
    case 111: return 672029;
    case 222: return 672032;
    case 333: return 672030;
    case 444: return 672031;
    default: return skin_map_cvmesh_error(status);
  }
}

using skin::Output;
using skin::RunEngine;

// The slots' constraint sheets, deleted at scope exit.
struct Sheets {
  // One tag per slot, 0 while the slot has no sheet. Code that deletes a sheet earlier must set
  // its tag to 0, or the destructor would delete it a second time.
  std::vector<int> tags;
  explicit Sheets(int n) : tags(static_cast<size_t>(n), 0) {}
  ~Sheets() {
    for (int t : tags) Vorn::DeleteScratchEntity(t);
  }
  // A copy would hold the same tags, and both destructors would delete the same sheets.
  Sheets(const Sheets&) = delete;
  Sheets& operator=(const Sheets&) = delete;
};

// Face references of all slots lie in one flat list, and the counts give the boundaries. With
// counts 2, 0, 1, 3 the slots start at 0, 2, 2 and 3.
struct Inputs {
  int kind = 0, version = 0, slots = 0;
  std::vector<int> types;
  std::vector<Vorn::FACE_REFERENCE*> frefs;  // slot after slot
  std::vector<int> counts;
  int lead = 0, numi = 0;
  double factors[2] = {0.0, 0.0};
  double tolerance = 0.0;  // tol[0], part units
};

// Two storage layouts are read. With slot counts, the references are a flat list cut up by the
// counts; without them, there is exactly one entry per slot, null where the array is too short,
// and the counts stay empty while the remaining numbers keep their zero defaults.
Inputs ReadInputs(SKIN_CONSTR_feature_parms* p, bool by_slot_counts) {
  Inputs in;
  in.kind = skin::Kind(p);
  in.version = skin::Version(p);
  in.slots = SlotCount(in.kind);
  for (int i = 0; i < in.slots; ++i) in.types.push_back(Ints(p, C::ctypeAttId, i));
  const int n_fref = OM_vask_array_length(p, C::frefAttId);
  if (by_slot_counts) {
    int total = 0;
    for (int i = 0; i < in.slots; ++i) {
      in.counts.push_back(Ints(p, C::numfAttId, i));
      total += in.counts.back();
    }
    // The sum of the counts and the stored array length can differ, so the loop stops at the
    // smaller of the two.
    for (int i = 0; i < total && i < n_fref; ++i)
      in.frefs.push_back(Vorn::OM::AskPointerElemAs<Vorn::FACE_REFERENCE>(p, C::frefAttId, i));
    in.lead = p->lead;
    in.numi = p->numi;
    if (in.kind == 3)
      for (int i = 0; i < 2; ++i) in.factors[i] = Doubles(p, C::cfactorAttId, i);
    in.tolerance = skin::Tol(p, 0);
  } else {
    for (int i = 0; i < in.slots; ++i)
      in.frefs.push_back(i < n_fref ? Vorn::OM::AskPointerElemAs<Vorn::FACE_REFERENCE>(p, C::frefAttId, i)
                                    : nullptr);
  }
  return in;
}

// Sews every slot with faces into its sheet: 0 or the first slot's code
// (and its index).
int SewSlots(const Inputs& in, Sheets& sheets, int* failed_slot) {
  // The offset must advance for empty slots as well as filled ones, since it is the running sum of
  // the counts. For counts 2, 0, 1, slot 2 takes the entry at index 2.
  int offset = 0;
  for (int s = 0; s < in.slots; ++s) {
    const int n = in.counts[static_cast<size_t>(s)];
    if (n > 0) {
      std::vector<Vorn::FACE_REFERENCE*> slot(in.frefs.begin() + offset,
                                              in.frefs.begin() + std::min<size_t>(in.frefs.size(), offset + n));
      int error = 0;
      // The sheet goes straight into the holder, so when a later slot fails, the sheets sewn
      // before it are still deleted at scope exit. A slot without faces is not sewn and keeps tag
      // 0.
      skin_constr_sew_constraint_faces(slot.data(), static_cast<int>(slot.size()), in.tolerance,
                                       &sheets.tags[static_cast<size_t>(s)], &error);
      if (error) {
        *failed_slot = s;
        return error;
      }
    }
    offset += n;
  }
  return 0;
}

// The rebuild record of the parameters' refit data, when they hold any.
REBUILD_data_s* RebuildRecord(SKIN_CONSTR_feature_parms* p) {
  REBUILD_data_s* rebuild = nullptr;
  if (p->do_refit) MODL_refit_populate_parm(static_cast<Vorn::MODL_refit_data*>(p->do_refit), &rebuild);
  return rebuild;
}
// A record may exist with both methods 0; that counts as no refit.
bool RefitAsked(const REBUILD_data_s* r) { return r && (r->u_method != 0 || r->v_method != 0); }
// Method 2 in either direction selects 672029. Everything else, including a null record, gives
// 672031.
int RebuildWarningCode(const REBUILD_data_s* r) {
  return r && (r->u_method == 2 || r->v_method == 2) ? kRebuildWarning : kRebuildWarningOther;
}

// Owns the rebuild record for the length of a build. The engine data merely borrows the pointer,
// which is why it is set back to null after the engine has run and before that data is freed.
struct Rebuild {
  REBUILD_data_s* record = nullptr;
  ~Rebuild() {
    if (record) REBUILD_init_api_data(1, &record);
  }
};

using skin::LabelNewFaces;

// A negative edge-labelling result: accepted, a logged warning, or 670178.
int NegativeLabelling(FEATURE_RECORD* record, bool accepted, const REBUILD_data_s* rebuild) {
  // The order decides: an accepted result is silent even with a rebuild record, a rebuild record
  // turns the rest into a logged warning, and only without one does the build fail.
  if (accepted) return 0;
  if (rebuild) {
    UPDATE_log_update_warning(record, RebuildWarningCode(rebuild));
    return 0;
  }
  return kEdgeLabels;
}

}  // namespace

extern "C" {

// Makes one sheet body per resolvable face, then sews them together. On success the caller owns
// the sheet; on failure the sheet stays 0 and the bodies made on the way are deleted.
void skin_constr_sew_constraint_faces(Vorn::FACE_REFERENCE** faces, int count, double tolerance, int* sheet,
                                      int* error) {
  *sheet = 0;
  *error = 0;
  std::vector<int> sheets;
  auto drop = [&] {
    for (int s : sheets) Vorn::DeleteScratchEntity(s);
    sheets.clear();
  };
  for (int i = 0; i < count; ++i) {
    const int face = faces && faces[i] ? ASSO_ask_kv_tag_of_fref(faces[i]) : 0;
    // Null references and references that resolve to no face are skipped. A slot fails with 670077
    // only when nothing is left, so a slot of three with one lost face is built from the other
    // two.
    if (!face) continue;
    int made = 0;
    // A kernel failure on one face gives up the whole slot and passes the kernel's own code on,
    // after the sheets made for earlier faces are dropped.
    if (const int code = Vorn::Error::KernelCode([&] { return VX_FACE_make_sheet_body(1, &face, &made); })) {
      drop();
      *error = code;
      return;
    }
    sheets.push_back(made);
  }
  if (sheets.empty()) {
    *error = kNoFace;
    return;
  }
  // A single sheet needs no sewing and is handed over as it is.
  if (sheets.size() == 1) {
    *sheet = sheets[0];
    return;
  }
  VX_BODY_sew_bodies_o_s options = VX_BODY_sew_bodies_o_m;
  int n_sewn = 0, n_unsewn = 0, n_problems = 0;
  Vorn::PoolArray<int> sewn, unsewn;
  Vorn::PoolArray<VX_TOPOL_array_s> problems;
  // The tolerance is held in part units and the kernel expects its own, hence the scale factor. A
  // failure is reported and returned as a code, so the clean-up below still runs.
  const int code = Vorn::Error::report_and_continue(kSource, __LINE__, [&] {
    return VX_BODY_sew_bodies(static_cast<int>(sheets.size()), sheets.data(), tolerance * pxsfac[0], &options,
                              &n_sewn, sewn.out(), &n_unsewn, unsewn.out(), &n_problems, problems.out());
  });
  if (code != 0) {
    drop();
    *error = kNotSewn;
    return;
  }
  // Each problem entry carries its own allocated topology array. The holder frees only the outer
  // array, so the inner ones are freed here.
  for (int i = 0; i < n_problems; ++i) SM_free(problems.get()[i].topols);
  // The inputs are consumed by the sew: what it answers is what exists.
  sheets.clear();
  // Only a complete sew counts: one body, nothing left over and no problem. If two of three sheets
  // join and one stays apart, the counts are 1 and 1, both results are deleted and the answer is
  // 670458.
  if (n_sewn == 1 && n_unsewn == 0 && n_problems == 0) {
    *sheet = sewn.get()[0];
    return;
  }
  for (int i = 0; i < n_sewn; ++i) Vorn::DeleteScratchEntity(sewn.get()[i]);
  for (int i = 0; i < n_unsewn; ++i) Vorn::DeleteScratchEntity(unsewn.get()[i]);
  *error = kNotSewn;
}

// Brings the profiles up to date before a rebuild, and reports through pending whether sense bit
// 0x0800 was set on entry. Without parameters it answers 0 and does nothing.
int skin_constr_update_profiles(FEATURE_RECORD* record, int* pending, int list_a, int list_b) {
  Vorn::SKIN_PARMS* p = skin::ParmsOf(record);
  *pending = p && (skin::Sense(p) & 0x0800) ? 1 : 0;
  if (!p) return 0;
  CMP_snapshot_set_curve_tol(record, false, 0.0);
  skin::List added, removed;
  int rc = 0;
  if (!*pending) {
    skin_update_profiles(record, list_a, list_b, added.get(), removed.get(), 0, &rc);
  } else {
    // The bit is cleared before the new parameters are taken up, so the pending change is handled
    // once.
    skin::SetSense(p, static_cast<short>(skin::Sense(p) & ~0x0800));
    const int c = SKIN_do_new_parms(3, record, nullptr, nullptr);
    // Three outcomes: a zero answer updates the profiles only; a nonzero answer with bit 0x1000
    // set updates and then edits them; a nonzero answer without that bit only edits them. The
    // sense is read again here because the call above may have changed it.
    if ((skin::Sense(p) & 0x1000) || c == 0) {
      skin::SetSense(p, static_cast<short>(skin::Sense(p) & ~0x1000));
      skin_update_profiles(record, list_a, list_b, added.get(), removed.get(), 1, &rc);
    }
    if (rc == 0 && c != 0) skin_edit_profiles(record, list_a, list_b, added.get(), removed.get(), &rc);
  }
  // Removed entities are logged for deletion even when the update returned an error.
  for (int entity : removed.values())
    if (entity) UPDATE_log_entity_to_delete(static_cast<tag_t>(entity));
  return rc;
}

}  // extern "C"

namespace {

// Mode 1 is the update of an existing feature: it refreshes the profiles and stores the tool body
// itself. In mode 0 the caller stores the body. The output body is set only at the very end, so on
// an error code it is still 0.
int BuildBody(FEATURE_RECORD* record, int mode, int* body) {
  *body = 0;
  SKIN_CONSTR_feature_parms* p = ConstrParms(record ? FREC_ask_parms(record) : nullptr);
  if (!p) return FEATBASE_ERR_no_parms;
  const int v = skin::Version(p);
  Vorn::CurveFitVersionGuard fit_version;
  // The guard lives until the function returns, so the raised level covers the engine run as well
  // as the data gathering.
  if (v > 59) fit_version.RaiseTo(v);
  skin::List list_a, list_b;
  if (mode == 1) {
    int pending = 0;
    if (const int rc = skin_constr_update_profiles(record, &pending, list_a.get(), list_b.get())) return rc;
  }
  // Read after the profile update, which may alter the parameters. From version 2 on the slots are
  // stored with counts; before that there is one face per slot and the engine gets the references
  // instead of sheets.
  Inputs in = ReadInputs(p, v > 1);
  Sheets sheets(in.slots);
  if (v > 1) {
    int slot = 0;
    if (const int code = SewSlots(in, sheets, &slot)) return code;
  }
  int lateral = 0, ignored = 0;
  // Chooses the new labelling (1) or the old one (0). With sense bit 0x0010 set the lateral query
  // is skipped and lateral stays 0; the later test of lateral is reached only when the bit was
  // clear and the query has run.
  const int h = ((skin::Sense(p) & 0x0010) || SKIN__ask_lateral_refs(0, 1, record, nullptr, &lateral, &ignored) == 0)
                    ? 1
                    : 0;
  Output output(record);
  Rebuild rebuild{RebuildRecord(p)};
  int code = 0;
  bool rebuild_warning = false, old_labelling = false;
  LOFT* loft = nullptr;
  CVMESH* mesh = nullptr;
  Vorn::Owned<LOFT, free_tcurve_data> loft_held;
  Vorn::Owned<CVMESH, free_cvmesh_data> mesh_held;
  if (in.kind == 3) {
    get_tcurve_data(record, &loft, &code);
    // The holder takes the data before the code is tested, so data that was only partly gathered
    // is freed too. It must outlive the engine run because the edge labelling further down still
    // reads it.
    loft_held.reset(loft);
    if (code) return code;
    loft->new_labelling = h;
    loft->rebuild = rebuild.record;
    const int status = RunEngine([&](int* s) {
      if (v > 1)
        k43tcurve_top2(loft, sheets.tags.data(), in.types.data(), in.lead, in.factors, in.numi, &output.out, s);
      else
        k43tcurve_top(loft, in.frefs.data(), in.types.data(), in.factors, &output.out, s);
    });
    loft->rebuild = nullptr;
    code = MapTcurve(status);
  } else if (in.kind == 2) {
    get_cvmesh_data(record, &mesh, &code);
    mesh_held.reset(mesh);
    if (code) return code;
    mesh->new_labelling = h;
    mesh->rebuild = rebuild.record;
    const int status = RunEngine([&](int* s) {
      if (v > 1)
        k43cvmesh_top2(mesh, sheets.tags.data(), in.types.data(), 0, in.numi, &output.out, s);
      else
        k43cvmesh_top(mesh, in.frefs.data(), in.types.data(), &output.out, s);
    });
    mesh->rebuild = nullptr;
    code = MapCvmesh(status, &rebuild_warning);
  } else {
    // No engine serves other kinds: the answer is 0 and the body stays 0.
    return 0;
  }
  // Owns the engine's body from here on; a return before the release deletes it.
  Vorn::ScratchEntity made(output.out.body);
  if (code == 0) {
    if (v > 62 && made.get() && RefitAsked(rebuild.record) && MODL_refit_get_rb_status() != 0) rebuild_warning = true;
    const double w = v > 59 ? skin::Tol(p, 0) : SKIN__ask_knit_tolerance(p);
    // A status that maps to success does not prove that a body exists, so a missing one gets its
    // own code for the kind.
    if (!made.get()) {
      code = in.kind == 3 ? kNoTcurveBody : kNoCvmeshBody;
    } else if (in.kind == 3 && skin::Param(p, 2) == 2) {
      const int b = made.get();
      skin_setlen_for_tool_body(1, &b, w);
    } else if (in.kind == 3 && skin::Param(p, 2) == 1 && output.out.caps) {
      const int caps[2] = {output.out.start_cap, output.out.end_cap};
      for (int cap : caps)
        if (cap) skin_setlen_for_tool_face(1, &cap, w);
    } else if (in.kind == 2) {
      const int b = made.get();
      skin_setlen_for_tool_body(1, &b, w);
    }
  }
  const int caps[2] = {output.out.start_cap, output.out.end_cap};
  for (int& s : sheets.tags) {
    // The sheets have served their purpose once the engine has run. Zeroing each tag keeps the
    // holder's destructor from deleting it again.
    if (v > 1 && s) KI_delent(s);
    s = 0;
  }
  if (code == 0 && !skin::KernelKnows(made.get())) code = kNotABody;
  // Element 1 of the marrow references is the stored result to compare with, and element 0 is the
  // body that is copied in if the two match.
  if (code == 0 && p->marrow_algorithm && OM_vask_array_length(p, C::marrow_brefAttId) > 0) {
    auto* stored_bref = Vorn::OM::AskPointerElemAs<Vorn::BREF>(p, C::marrow_brefAttId, 1);
    const int stored = BREF_ask_kvtag_of_bref(stored_bref);
    if (stored && skin::KernelKnows(stored)) {
      double distance = 0.0;
      int count = 0;
      const double t = (v > 1 ? in.tolerance : 0.0) * pxsfac[0];
      GENERAL_SURF_compare_bodies(stored, made.get(), t, &distance, &count);
      const int source = BREF_ask_kvtag_of_bref(Vorn::OM::AskPointerElemAs<Vorn::BREF>(p, C::marrow_brefAttId, 0));
      int copy = 0;
      // The comparison is strict. Below version 2 the limit is 0, so even a distance of 0 does not
      // pass and no swap takes place. If the copy fails, the engine's own body is kept.
      if (distance < t && source && Vorn::Error::KernelCode([&] { return VX_ENTITY_copy(source, &copy); }) == 0) {
        int failed = 0;
        // Labels must be carried over while both bodies exist, because the reset that follows
        // gives up the engine's body.
        GENERAL_SURF_map_face_labels(made.get(), copy, &failed);
        made.reset(copy);
      }
    }
  }
  if (code == 0) code = LabelNewFaces(output.out, h);
  if (code == 0 && mode == 1) {
    const int previous = FREC_ask_tool_body(record);
    // The old tool body is deleted before the record gets the new one, unless both are the same
    // entity.
    if (previous && previous != made.get() && skin::KernelKnows(previous))
      Vorn::Error::KernelCode([&] { return VX_ENTITY_delete(1, &previous); });
    FREC_set_tool_body(record, made.get());
    int report = 0;
    SWEEP_check_body_type(made.get(), (skin::Sense(p) & 0x0002) ? 1 : 0, &report);
    // Changes are collected in this local copy and written back only if labelling succeeds. For
    // example 0x0402 gains 0x0010 to become 0x0412, then loses 0x0400 and is stored as 0x0012.
    short sense = skin::Sense(p);
    if (h == 0) {
      skin_label_faces_v103(record, caps, &code);
    } else if (!(sense & 0x0010)) {
      // First update under the new labelling: labels are reset if the query found lateral to be 1,
      // and the bit is set so that later rebuilds go straight to the new labelling.
      if (lateral == 1) skin_reset_face_label(record);
      sense = static_cast<short>(sense | 0x0010);
    }
    if (code == 0) {
      skin::SetSense(p, static_cast<short>(sense & ~0x0400));
      skin_check_face_labels(h, record, caps);
      SKIN_edit_profile_assoc(record, list_a.get(), list_b.get());
      // Up to version 62 an update logs the warning here and clears the flag, so -2 is returned
      // only by builds in other modes. Above 62 the warning is logged on the record in all modes,
      // and -2 is not returned.
      if (v < 63 && rebuild_warning) {
        if (in.kind == 2 && rebuild.record) UPDATE_log_update_warning(record, RebuildWarningCode(rebuild.record));
        rebuild_warning = false;
      }
    }
  }
  if (code == 0) {
    if (v > 62 && rebuild_warning) {
      MODL_refit_log_warning_to_frec(rebuild.record, record, mode != 0, false);
      rebuild_warning = false;
    }
    if (v > 89) k43_error_log_warning_to_frec(record, mode != 0, false);
  }
  int body_type = 0;
  if (code == 0 && KI_enbyty(made.get(), &body_type) == 0 && body_type == 5602 &&
      PART_ask_release_number(CONTEXT_ask_work_part()) > 29) {
    Vorn::CurveFitVersionGuard label_version;
    if (v > 39) label_version.RaiseTo(v);
    // Bit 2 of the record's version remembers that edges are labelled. A build in mode 0 sets it
    // and labels; an update labels only if the bit is already there, so a feature made without
    // edge labels stays without them.
    bool label = true;
    if (!(FREC_ask_frec_version(record) & 2)) {
      if (mode == 0) FREC_set_frec_version(record, 2);
      else label = false;
    } else if (mode == 0) {
      FREC_set_frec_version(record, 2);
    }
    if (label) {
      int r = 0;
      if (in.kind == 3) {
        SKIN_label_tcurve_edges(loft, made.get(), skin::Tol(p, 0), &r);
        if (r > 0) code = kEdgeLabels;
        else if (r < 0) code = NegativeLabelling(record, skin::Param(p, 1) > 9 || loft->alignment == 7, rebuild.record);
      } else {
        // Uses the larger of two tolerances: with 0.01 and 0.05 the edges are matched at 0.05.
        SKIN_label_cvmesh_edges(mesh, made.get(), std::max(skin::Tol(p, 0), skin::Tol(p, 2)), &r);
        if (r > 0) {
          code = kEdgeLabels;
        } else if (r < 0 && !(skin::Param(p, 0) > 9 || skin::Param(p, 3) != 0)) {
          // Order of the negative cases: a rebuild record gives a logged warning, a mode 0 build
          // below version 60 gives -3, and otherwise the build fails only if some slot has
          // constraint type 2. Without such a slot the result passes silently.
          if (rebuild.record) UPDATE_log_update_warning(record, RebuildWarningCode(rebuild.record));
          else if (mode == 0 && v < 60) old_labelling = true;
          else if (std::find(in.types.begin(), in.types.end(), 2) != in.types.end()) code = kCurvatureLabels;
        }
      }
    }
  }
  if (code != 0) {
    // The record already refers to this body, so it is released instead of deleted; otherwise the
    // record would point to a body that is gone.
    if (mode == 1 && FREC_ask_tool_body(record) == made.get()) made.release();
    return code;
  }
  *body = made.release();
  return rebuild_warning ? kRebuildWarned : old_labelling ? kOldLabelling : 0;
}

// Leaves the feature's tool body, profiles and sense alone, and reads the parameters with slot
// counts whatever their version.
void Preview(FEATURE_RECORD* record, Vorn::SKIN_CONSTR_feature_parms* p, int* body, int* error) {
  if (!ConstrParms(p)) {
    *error = FEATBASE_ERR_no_parms;
    return;
  }
  Inputs in = ReadInputs(p, true);
  Sheets sheets(in.slots);
  int slot = 0;
  if (const int code = SewSlots(in, sheets, &slot)) {
    // Tells which slot had no usable face: slot 2 is written as 2 followed by eight zeros.
    if (code == kNoFace) {
      const int values[9] = {slot, 0, 0, 0, 0, 0, 0, 0, 0};
      k43_error_write_int_array(slot, 9, values);
    }
    *error = code;
    return;
  }
  Output output(record);
  Rebuild rebuild{RebuildRecord(p)};
  int status = 0, code = 0;
  if (in.kind == 3) {
    LOFT* raw = nullptr;
    get_tcurve_data_of_parms(nullptr, p, &raw, &code);
    Vorn::Owned<LOFT, free_tcurve_data> loft(raw);
    if (code) {
      *error = code;
      return;
    }
    loft->new_labelling = 1;
    loft->rebuild = rebuild.record;
    status = RunEngine([&](int* s) {
      k43tcurve_top2(loft.get(), sheets.tags.data(), in.types.data(), in.lead, in.factors, in.numi, &output.out, s);
    });
    loft->rebuild = nullptr;
    // Edges are labelled only when there is a record, and the result is not examined: a preview is
    // shown even if labelling did not succeed.
    if (output.out.body && record) {
      int r = 0;
      SKIN_label_tcurve_edges(loft.get(), output.out.body, loft->tolerances[0], &r);
    }
  } else if (in.kind == 2) {
    CVMESH* raw = nullptr;
    get_cvmesh_data_of_parms(nullptr, p, &raw, &code);
    Vorn::Owned<CVMESH, free_cvmesh_data> mesh(raw);
    if (code) {
      *error = code;
      return;
    }
    mesh->new_labelling = 1;
    mesh->rebuild = rebuild.record;
    status = RunEngine(
        [&](int* s) { k43cvmesh_top2(mesh.get(), sheets.tags.data(), in.types.data(), 0, in.numi, &output.out, s); });
    mesh->rebuild = nullptr;
    if (output.out.body && record) {
      int r = 0;
      SKIN_label_cvmesh_edges(mesh.get(), output.out.body, std::max(mesh->tolerances[0], mesh->tolerances[2]), &r);
    }
  } else {
    return;
  }
  // A body is answered whatever the status says; the status is mapped only when there is none. The
  // field is zeroed because the caller now has the body.
  if (output.out.body) {
    *body = output.out.body;
    output.out.body = 0;
    return;
  }
  bool warned = false;
  // Without a body there must be an error, so a status that maps to 0 is replaced by the code for
  // a missing body.
  code = in.kind == 3 ? MapTcurve(status) : MapCvmesh(status, &warned);
  *error = code ? code : in.kind == 3 ? kNoTcurveBody : kNoCvmeshBody;
}

}  // namespace

extern "C" {

// Kernel failures raised by the host's handler end here as their codes.
int skin_constr_build_body(FEATURE_RECORD* record, int mode, int* body) {
  *body = 0;
  return Vorn::Error::KernelCode([&] { return BuildBody(record, mode, body); });
}

void SKIN_CONSTR_preview_body_by_parms(FEATURE_RECORD* record, Vorn::SKIN_CONSTR_feature_parms* p, int* body,
                                       int* error) {
  *body = 0;
  *error = 0;
  // A raised kernel failure can interrupt the preview at any step, so the body is put back to 0
  // and the kernel's code replaces the error.
  const int code = Vorn::Error::KernelCode([&] { Preview(record, p, body, error); });
  if (code) {
    *body = 0;
    *error = code;
  }
}

}  // extern "C"
