// The silhouette flange's parameters read into its working record.

#include "surfaces/section/flange/sflange_method.h"
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>
#include "docshape/modl.h"
#include "docshape/section.h"
#include "docutil/px.h"
#include "document/exp.h"
#include "document/part.h"
#include "document/so.h"
#include "document/update.h"
#include "featurebase/boolean.h"
#include "featurebase/bref.h"
#include "featurebase/cmcp.h"
#include "featurebase/cmcp_so_ui_parents.h"
#include "featurebase/cmerr.h"
#include "featurebase/edge_labels.h"
#include "featurebase/face_labels.h"
#include "featurebase/feature_record.h"
#include "featurebase/fmi.h"
#include "featurebase/profile.h"
#include "featurebase/profile_update.h"
#include "featurebase/references.h"
#include "featurebase/so_parents.h"
#include "foundry/check.h"
#include "foundry/containers.h"
#include "foundry/errors.h"
#include "foundry/error_kit.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "foundry/om.h"
#include "foundry/referenced.h"
#include "foundry/services.h"
#include "laws/modl_law_fix_up_links.h"
#include "laws/modl_law_rd_ini.h"
#include "ledger/ki.h"
#include "ledger/undo.h"
#include "numerics/scale.h"
#include "numerics/vec3.h"
#include "reckon/bsurface_ops.h"
#include "reckon/curve.h"
#include "shapes/dirr.h"
#include "surfaces/section/secsrf.h"
#include "surfaces/section/secsrf_seed.h"
#include "surfaces/section/secsrf_sewing.h"
#include "surfaces/section/flange/sflange_body.h"
#include "surfaces/section/flange/sflange_method_internal.h"
#include "surfaces/section/flange/sflange_queries.h"
#include "surfaces/section/flange/sflange_storage.h"
#include "surfaces/section/flange/sflange_surface.h"
#include "surfaces/section/flange/sflange_trim.h"
#include "vorn/MODL_law.h"
#include "vorn/SFLANGE_feature_parms.h"
#include "vxengine/vx.h"
#include "vxengine/vx_owners.h"
#include "surfaces/section/flange/sflange_method_steps.h"

using namespace sflange_method;

extern "C" {

// On entry *error is an input: -1 asks for the partly filled record to be kept on failure, and
// with other values it is freed. Mode 0 updates the profiles before reading them; mode 2 reads a
// parent, taking its cached curves from the data arrays and not going on to a grandparent. Most
// failures don't stop the read: the steps after them still run, and the code is reported at the
// end.
void SFLANGE_populate_parms(FEATURE_RECORD* record, int mode, SFLANGE_data_t** data, int* error) {
  const bool keep_on_failure = *error == -1;
  *error = 0;
  SFLANGE_init_api_data(0, data);
  SFLANGE_data_t* d = *data;
  P* p = FlangeParmsOf(record);
  int e = 0;
  auto fail = [&](int code) {
    // The first failure wins, and a code of 0 changes nothing, so results can be passed in
    // unchecked.
    if (e == 0) e = code;
  };
  if (!p) {
    fail(SFLANGE_ERR_bad_parent);
  } else {
    // The expressions come first because the distance tolerance read here drives the laws,
    // profiles and sewing below. A missing expression leaves an empty text and the value 0.
    for (const ExpSlot& x : kExps) {
      Vorn::EXP_expression* exp = ExpAt(p, *x.attribute);
      const char* text = exp ? EXP_ask_exp_str_of_exp(exp) : nullptr;
      SM_free(d->*x.text);
      d->*x.text = SM_string_copy(text ? text : "");
      d->*x.value = exp ? EXP_ask_value_of_exp(exp) : 0.0;
    }
    const double tol = d->distance_tol;
    d->algorithm_version = p->algorithm_version;
    d->flange_type = p->flange_type;
    // Decides how the laws get their ids. With a control profile they are registered on it right
    // here; otherwise they wait until the first curve exists and are made run-time laws along it.
    CM_profile* control = d->flange_type == 0 && mode == 0 ? Control(p, 0) : nullptr;
    for (const LawSlot& l : kLaws) {
      d->*l.law = LawAt(p, *l.attribute);
      if (!control || !(d->*l.law)) continue;
      // The tolerances must be on the law before it is registered, and are set only from version
      // 40 on.
      if (d->algorithm_version >= 40) {
        const double zero = 0.0;
        MODL_law_set_tolerances(d->*l.law, &tol, &zero, &tol, &tol);
      }
      int err = 0;
      d->*l.id = MODL_law_sp_regist(d->*l.law, control, &err);
      if (d->*l.id == 0 || err != 0) fail(SFLANGE_ERR_law_register);
    }
    const int controls = std::min(2, OM_vask_array_length(p, P::control_curvesAttId));
    // Two zeroed slots are made whatever the number of controls, so a slot without a profile reads
    // as null.
    d->profiles = static_cast<CM_profile**>(SM_calloc(2, sizeof(CM_profile*)));
    int count = 0;
    for (int i = 0; i < controls; ++i) {
      CM_profile* profile = Control(p, i);
      if (!profile) continue;
      if (mode == 0) {
        const int code = sflange_method_steps::UpdateProfile(record, profile, tol, d->algorithm_version);
        // From version 40 a failed update ends the loop, leaving this profile and the next without
        // curves. Earlier versions note the code and still try to join the profile's curves.
        if (code != 0 && d->algorithm_version >= 40) {
          fail(SFLANGE_ERR_profile);
          break;
        }
        if (code != 0) fail(code);
      }
      d->curves[i] = sflange_method_steps::ProfileCurve(record, profile, tol);
      if (!d->curves[i]) fail(SFLANGE_ERR_profile);
      d->profiles[i] = profile;
      ++count;
    }
    d->curve_count = count;
    d->base_collector = p->base_collector;
    const std::vector<int> base = sflange_method_steps::KernelFaces(p->base_collector);
    if (base.empty()) fail(SFLANGE_ERR_no_base_face);
    if (!base.empty()) {
      d->base_faces = sflange_method_steps::CopyInts(base);
      d->base_face_count = static_cast<int>(base.size());
    }
    d->ref_collector = p->ref_collector;
    // Reference faces are optional, so an empty set is a failure only when a collector was given;
    // base faces are always required.
    if (p->ref_collector) {
      const std::vector<int> ref = sflange_method_steps::KernelFaces(p->ref_collector);
      if (ref.empty()) fail(SFLANGE_ERR_no_ref_face);
      if (!ref.empty()) {
        d->ref_faces = sflange_method_steps::CopyInts(ref);
        d->ref_face_count = static_cast<int>(ref.size());
      }
    }
    SFLANGE_data_t* parent = nullptr;
    if (d->flange_type != 0) {
      auto* parent_frec = static_cast<FEATURE_RECORD*>(p->parent_frec);
      if (!parent_frec || !FlangeParmsOf(parent_frec)) {
        fail(SFLANGE_ERR_bad_parent);
      } else {
        d->parent_frec = parent_frec;
        // A parent is read in mode 2 only, which reads no parent of its own.
        if (mode != 2) {
          // The -1 keeps the parent's record even if its read fails, so that whatever was found
          // can still be used and is released further down.
          int parent_error = -1;
          SFLANGE_populate_parms(parent_frec, 2, &parent, &parent_error);
          if (parent_error != 0) fail(parent_error);
          if (parent && !parent->start_curve) {
            fail(SFLANGE_ERR_read);
          } else if (parent && controls == 0) {
            // A flange without control profiles runs along its parent's cached start curve. Two
            // curves are built on that data, so parent_curve gets a copy and curves[0] takes the
            // original.
            d->parent_curve = EVC_create_bcurve(BCEV_copy(parent->start_curve));
            d->curves[0] = EVC_create_bcurve(parent->start_curve);
            // The pointer is cleared because curves[0] now holds the data, which must not go when
            // the parent's record is released.
            parent->start_curve = nullptr;
            d->curve_count = 1;
            if (parent->end_curve) {
              d->curves[1] = EVC_create_bcurve(parent->end_curve);
              parent->end_curve = nullptr;
              d->curve_count = 2;
            }
          }
          if (parent) {
            // If the parent has a control curve, this id is the run-time law that the nested read
            // made along it.
            d->parent_radius_law = parent->radius_law;
            d->parent_radius_law_id = parent->radius_law_id;
          }
        }
      }
    }
    if (d->curves[0]) {
      if (!control)
        for (const LawSlot& l : kLaws)
          if (MODL_law* law = d->*l.law) d->*l.id = sflange_method_steps::RuntimeLaw(law, d->curves[0], &e);
      if (d->base_face_count > 0) {
        // Errors raised while sewing are turned into a code here. The sewing tolerance stays below
        // half the distance tolerance: 0.01 gives 0.0045.
        const int code = Vorn::Error::firewall(__FILE__, __LINE__, [&]() -> int {
          if (d->base_face_count > 1)
            SECSRF__redefine_seed_face(d->curves[0], d->base_face_count, d->base_faces, tol, d->algorithm_version);
          int flipped = 0;
          return d->algorithm_version < 60
                     ? SECSRF__mk_sewed_sheet(d->base_face_count, d->base_faces, 0.45 * tol, &d->base_sheet, &flipped)
                     : SECSRF_mk_sewed_sheet_ver(d->base_face_count, d->base_faces, 0.45 * tol, &d->base_sheet,
                                                 &flipped, d->algorithm_version);
        });
        if (code != 0) {
          fail(SFLANGE_ERR_sewing);
          // Zero makes the orientation step below skip the sheet.
          d->base_sheet = 0;
        }
      }
      if (d->base_sheet) {
        const OZ_CURVE_struct_s* c = d->curves[0];
        double point[3];
        // The sheet is reversed when the comparison with the base faces at a point of the first
        // curve calls for it.
        if (evcrve(c, 0, c->range[0] + 0.5 * c->range[1], point) == 0 &&
            SECSRF_compare_nor_flip(point, d->base_face_count, d->base_faces, d->base_sheet))
          fail(KI_negent(d->base_sheet));
      }
    } else if (mode != 2) {
      fail(SFLANGE_ERR_no_control_curve);
    }
    d->ref_dir = p->ref_dir;
    d->flip_dir = p->flip_dir;
    d->flip_side = p->flip_side;
    d->output_type = p->output_type;
    d->merge = p->merge;
    d->trim = p->trim;
    d->extend = p->extend;
    d->loft_method = p->loft_method;
    d->smart_dir = p->smart_dir;
    d->base_cont = p->base_cont;
    d->flange_cont = p->flange_cont;
    d->base_scale = p->base_scale;
    d->flange_scale = p->flange_scale;
    const int ni = std::min(22, OM_vask_array_length(p, P::i_dataAttId));
    // Slots beyond the stored array stay 0, so a shorter array reads as having no such curve.
    std::vector<int> ints(22, 0);
    for (int i = 0; i < ni; ++i) ints[i] = OM_ask_int_elem(p, P::i_dataAttId, i);
    d->section_side = ints[1];
    const int nr = OM_vask_array_length(p, P::r_dataAttId);
    for (int i = 0; i < 3 && nr >= 6; ++i) {
      d->ref_vector[i] = OM_ask_real_elem(p, P::r_dataAttId, i);
      d->flange_direction[i] = OM_ask_real_elem(p, P::r_dataAttId, 3 + i);
    }
    if (mode == 2) {
      // Reals 0 to 5 hold the two vectors and the curves follow without gaps, so the reads must
      // keep the order start, end, apex, edge. Each curve has five integers, the last being its
      // number of reals. With ints[6] = 40 and ints[11] = 30, the start curve takes reals 6 to 45,
      // the end curve 46 to 75, and the apex curve begins at 76.
      int at = 6;
      auto read = [&](int first, BCURVE_DATA** slot) {
        const int count = ints[first + 4];
        // A count that is empty or runs past the array leaves the curve unset and the position
        // where it was.
        if (count <= 0 || at + count > nr) return;
        std::vector<double> values(count);
        for (int i = 0; i < count; ++i) values[i] = OM_ask_real_elem(p, P::r_dataAttId, at + i);
        at += count;
        double* pointer = values.data();
        SFLANGE_convert_bc_2_data(1, slot, &ints[first], &pointer);
      };
      if (ints[2] > 0) {
        read(2, &d->start_curve);
        read(7, &d->end_curve);
      }
      if (ints[12] > 0) read(12, &d->apex_curve);
      if (ni == 22 && ints[17] > 0) read(17, &d->edge_curve);
    }
    // A smart direction overrides the stored reference vector, scaled to unit length: (0, 0, 2)
    // becomes (0, 0, 1). If it can't be evaluated or has no length, the stored vector stays.
    if (d->smart_dir) {
      double v[3] = {0, 0, 0};
      if (DIRR_ask_direction(d->smart_dir, v) == 0) {
        const double l = Vorn::Math::length(v);
        for (int i = 0; i < 3 && l > 0; ++i) d->ref_vector[i] = v[i] / l;
      }
    }
    if (parent) {
      d->parent_flip_dir = parent->flip_dir;
      d->parent_flip_side = parent->flip_side;
      d->parent_ref_dir = parent->ref_dir;
      d->parent_section_side = parent->section_side;
      d->parent_radius = parent->radius;
      for (int i = 0; i < 3; ++i) d->parent_flange_direction[i] = parent->flange_direction[i];
      // This comes after the smart direction, so for this type and reference setting the parent's
      // vector has the last word.
      if (d->flange_type == 1 && d->ref_dir == 4)
        for (int i = 0; i < 3; ++i) d->ref_vector[i] = parent->ref_vector[i];
      // The parent's record is let go only after its last value has been copied.
      SFLANGE_init_api_data(1, &parent);
    }
  }
  *error = e;
  // When the record is kept, the caller owns it and has to free it even though an error is
  // reported.
  if (e != 0 && !keep_on_failure) sflange_method_steps::FreeRecord(data);
}

}  // extern "C"
