// Engine input records of the skin features, the labels of an engine's
// faces, and the body builders of the swept, curve-mesh, through-curves and
// ruled kinds with their previews.

#include <cmath>
#include <vector>

#include "datums/datum_queries.h"
#include "document/exp.h"
#include "featurebase/cmerr.h"
#include "featurebase/cmp.h"
#include "featurebase/face_labels.h"
#include "featurebase/profile_update.h"
#include "foundry/errors.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "foundry/om.h"
#include "foundry/referenced.h"
#include "laws/modl_law_rd_ini.h"
#include "laws/modl_refit.h"
#include "numerics/scale.h"
#include "shapes/daxis.h"
#include "shapes/dirr.h"
#include "surfaces/freeform/skin_internal.h"
#include "surfaces/section/secsrf_sewing.h"
#include "vorn/FF_SWEPT_PARMS.h"
#include "vorn/SKIN_PARMS.h"
#include "vxengine/vx.h"
#include "vxengine/vx_owners.h"

using Vorn::CM_profile;
using Vorn::FEATURE_RECORD;
using Vorn::SKIN_PARMS;

namespace {

// Builds the engine's input record from a feature's parameters, runs the engine and labels the
// resulting faces. The get_..._data functions own a half-built record until it is complete, so an
// early return frees what was gathered; the matching free function must know the same counts and
// spare slots as the allocation. The builders share one path: read the data, run the engine, map
// its status, guard the new body, label its faces, mark tolerant edges and release the body to the
// caller last. Previews take the same path without updating the record, and label edges instead of
// faces.
constexpr const char* kCreBodySource = "skin_cre_body";

// The string of a profile by the record's conversion for the version.
bool Convert(FEATURE_RECORD* record, SKIN_PARMS* p, CM_profile* profile, PROFILE_CURVES* out) {
  int error = 0;
  if (skin::Version(p) <= 3) {
    SKIN_assign_skin_profile(record, profile, out, &error);
  } else {
    const double tolerances[3] = {skin::Tol(p, 0), skin::Tol(p, 1), skin::Tol(p, 2)};
    skin_assign_profile_with_tolerances(record, profile, 2, tolerances, out, &error);
  }
  return error == 0 && out->num_curves > 0;
}

// An array of count strings plus extra empty entries.
PROFILE_CURVES* Strings(int count, int extra) {
  return static_cast<PROFILE_CURVES*>(SM_calloc(static_cast<size_t>(count + extra > 0 ? count + extra : 1),
                                                sizeof(PROFILE_CURVES)));
}

// Bit 0x08 alone is not enough: flags 0x08 are closed, flags 0x0C are not. A null profile is not
// closed.
bool Closed(const CM_profile* c) { return c && (c->flags & 0x08) && !(c->flags & 0x04); }
bool PointString(const CM_profile* c) { return c && (c->flags & 0x20); }

// Marks the tolerant edges of the builder's new body.
void MarkTolerant(int body, const SKIN_OUT& output, bool all_edges, double tolerance) {
  if (all_edges) {
    skin_setlen_for_tool_body(1, &body, tolerance);
  } else if (output.caps) {
    const int caps[2] = {output.start_cap, output.end_cap};
    for (int cap : caps)
      if (cap) skin_setlen_for_tool_face(1, &cap, tolerance);
  }
}

using skin::LabelNewFaces;
using skin::Output;
using skin::RunEngine;

}  // namespace

// Labels are written only for a new_labelling of exactly 1 and an output with an owner; otherwise
// 0 is returned and the faces keep what they have. The output's face array is put into a kernel
// list because SKIN_label_faces reads one.
int skin::LabelNewFaces(SKIN_OUT& output, int new_labelling) {
  if (new_labelling != 1 || !output.owner) return 0;
  skin::List faces(10003);
  for (int i = 0; i < output.num_faces; ++i) KI_pttgli(faces.get(), 0, 1, &output.faces[i]);
  int error = 0;
  SKIN_label_faces(&output, faces.get(), &error);
  return error;
}

extern "C" {

// Frees the contents of each string before the array itself. count must be the allocated number of
// entries, spares included, or the strings in the spare slots leak.
void skin_free_profile_curves(PROFILE_CURVES* strings, int count) {
  if (!strings) return;
  for (int i = 0; i < count; ++i) PROFILE_CURVES_free(&strings[i]);
  SM_free(strings);
}

// Accepts a record at any stage of filling, since get_skin_data_of_parms relies on it for its
// early returns. Absent strings are null and are skipped.
void skin_free_skin_in(SKIN_IN* input) {
  if (!input) return;
  skin_free_profile_curves(input->guides, input->num_guides);
  skin_free_profile_curves(input->sections, input->num_sections);
  skin_free_profile_curves(input->spine, input->spine ? 1 : 0);
  skin_free_profile_curves(input->orient_string, input->orient_string ? 1 : 0);
  skin_free_profile_curves(input->scale_string, input->scale_string ? 1 : 0);
  if (input->laws[0] || input->laws[1]) MODL_law_cancel(0);
  // The orientation sheet is a temporary body sewn for this input, which happens from version 6
  // on. The input owns it, so it goes with the input.
  if (input->orient_sheet && input->algorithm_version > 5) Vorn::DeleteScratchEntity(input->orient_sheet);
  REBUILD_init_api_data(1, &input->rebuild);
  SM_free(input);
}

// The 2 matches the spare entries get_tcurve_data_of_parms allocates. The first spare may hold the
// extra section; an unused one is still zeroed.
void free_tcurve_data(LOFT* input) {
  if (!input) return;
  skin_free_profile_curves(input->sections, input->num_sections + 2);
  skin_free_profile_curves(input->spine, input->spine ? 1 : 0);
  REBUILD_init_api_data(1, &input->rebuild);
  SM_free(input);
}

// Both string arrays carry two spare entries, the first of which may hold an extra primary or
// cross string.
void free_cvmesh_data(CVMESH* input) {
  if (!input) return;
  skin_free_profile_curves(input->primaries, input->num_primaries + 2);
  skin_free_profile_curves(input->crosses, input->num_crosses + 2);
  skin_free_profile_curves(input->spine, input->spine ? 1 : 0);
  REBUILD_init_api_data(1, &input->rebuild);
  SM_free(input);
}

// Fills a sweep input from the parameters. A profile that fails to convert does not stop the work:
// the failure is remembered and reported at the end as SKIN_ERR_string_failed. On any error the
// result stays null and the guard frees the partial record. A null record is allowed and makes the
// conversions skip the profile update.
void get_skin_data_of_parms(FEATURE_RECORD* record, SKIN_PARMS* p, SKIN_IN** result, int* error) {
  *result = nullptr;
  *error = 0;
  auto* in = static_cast<SKIN_IN*>(SM_calloc(1, sizeof(SKIN_IN)));
  Vorn::Owned<SKIN_IN, skin_free_skin_in> held(in);
  for (int i = 0; i < 3; ++i) in->tolerances[i] = skin::Tol(p, i);
  bool failed = false;
  const int ng = skin::GuideCount(p), ns = skin::SectionCount(p);
  in->num_guides = ng;
  in->guides = Strings(ng, 0);
  for (int i = 0; i < ng; ++i) failed |= !Convert(record, p, skin::Guide(p, i), &in->guides[i]);
  in->num_sections = ns;
  in->sections = Strings(ns, 0);
  for (int i = 0; i < ns; ++i) failed |= !Convert(record, p, skin::Section(p, i), &in->sections[i]);
  int align_index = -1;
  in->alignment = SKIN_ask_alignment_index(skin::Kind(p), &align_index) ? skin::Param(p, align_index) : 0;
  // For alignment 6 the number of points is taken from the first section's pairs.
  if (in->alignment == 6 && ns > 0) in->num_align_points = in->sections[0].num_align;
  in->fit = skin::Param(p, 1);
  in->blend = skin::Param(p, 2);
  if (CM_profile* spine = skin::Spine(p)) {
    in->spine = Strings(1, 0);
    failed |= !Convert(record, p, spine, in->spine);
  }
  in->orientation = skin::Param(p, 3);
  bool vector_given = false;
  if (CM_profile* orient = skin::Orient(p)) {
    // The orientation profile is read in one of three ways: flag 0x80 means faces, orientation 2
    // or 7 means a datum axis, and anything else is an ordinary curve string.
    if (orient->flags & 0x80) {
      skin::List faces;
      CMP_ask_data(12, orient, faces.slot());
      const std::vector<int> frefs = faces.values();
      if (!frefs.empty()) in->orient_face = frefs.front();
      // A single face is passed as its reference alone. Several faces are sewn into one sheet from
      // version 6 on; the first reference stays in orient_face as well.
      if (frefs.size() > 1 && skin::Version(p) > 5) {
        std::vector<int> kernel_faces;
        for (int f : frefs) {
          int face = 0;
          auto* fref = Vorn::OM::TagAs<Vorn::FACE_REFERENCE>(static_cast<tag_t>(f));
          if (fref) FREF_ask_face_of_fref_1(fref, 0, 0, &face);
          kernel_faces.push_back(face);
        }
        int sheet = 0, flag = 0;
        // Records below version 60 keep the older sewing call, so that they rebuild as before.
        const int code =
            skin::Version(p) < 60
                ? SECSRF__mk_sewed_sheet(static_cast<int>(kernel_faces.size()), kernel_faces.data(), skin::Tol(p, 0),
                                         &sheet, &flag)
                : SECSRF_mk_sewed_sheet_ver(static_cast<int>(kernel_faces.size()), kernel_faces.data(),
                                            skin::Tol(p, 0), &sheet, &flag, skin::Version(p));
        if (code != 0)
          ERROR_raise(kCreBodySource, __LINE__, SKIN_ERR_sew_orientation, "%s", "Unable to sew first set of faces.");
        in->orient_sheet = sheet;
      }
    } else if (in->orientation == 2 || in->orientation == 7) {
      skin::List objects;
      CMP_ask_data(1, orient, objects.slot());
      const std::vector<int> first = objects.values();
      if (!first.empty()) {
        auto* eref = Vorn::OM::TagAs<Vorn::EDGE_REFERENCE>(static_cast<tag_t>(first.front()));
        tag_t axis = 0;
        const bool is_edge_reference =
            eref && OM_is_subclass(OM_ask_object_class(eref), Vorn::EDGE_REFERENCE::ThisClassId);
        // The direction is written straight into the input. An object that is no datum edge
        // reference, or an axis without a direction, ends the whole read with
        // SKIN_ERR_not_datum_axis.
        if (!is_edge_reference || !DATUM_is_a_datum_eref(eref, &axis) || DAXIS_ask_direction(axis, in->orient_vector) != 0) {
          *error = SKIN_ERR_not_datum_axis;
          return;
        }
        vector_given = true;
      }
    } else {
      in->orient_string = Strings(1, 0);
      failed |= !Convert(record, p, orient, in->orient_string);
    }
  }
  // Reached without a datum axis, also when the axis profile turned out empty. Orientations 2 and
  // 7 then use the smart direction if it can be evaluated; otherwise expressions 0 to 2 supply the
  // vector, taken as they are and not normalised.
  if (!vector_given) {
    double v[3] = {0, 0, 0};
    if ((in->orientation == 2 || in->orientation == 7) && p->orient_smart_dir &&
        DIRR_ask_direction(p->orient_smart_dir, v) == 0) {
      const double length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
      // {0, 3, 4} has length 5 and becomes {0, 0.6, 0.8}. A length of 1e-10 or less is not divided
      // by, and the vector keeps its zeros.
      if (length > 1e-10)
        for (int i = 0; i < 3; ++i) in->orient_vector[i] = v[i] / length;
      in->orient_direction = static_cast<int>(p->orient_smart_dir);
    } else {
      for (int i = 0; i < 3; ++i) in->orient_vector[i] = skin::ExpValue(p, i);
    }
  }
  in->scaling = skin::Param(p, 4);
  if (CM_profile* scale = skin::Scale(p)) {
    in->scale_string = Strings(1, 0);
    failed |= !Convert(record, p, scale, in->scale_string);
  }
  in->scale_option = skin::Param(p, 5);
  // Expressions 3 to 5 hold the scale values, since 0 to 2 are taken by the orientation vector.
  for (int i = 0; i < 3; ++i) in->scale_values[i] = skin::ExpValue(p, 3 + i);
  in->engine_setting = 0.0;  // the session keeps no such setting here
  if (skin::Sense(p) & SKIN_SENSE_solid) {
    // The first pass trusts the profile flags. If they give no closed shape, the closing
    // conditions of sections and guides are evaluated again within the first tolerance and the
    // flags are read once more; the second pass is final.
    for (int pass = 0; pass < 2; ++pass) {
      bool all_closed = ns > 0;
      for (int i = 0; i < ns; ++i) all_closed = all_closed && Closed(skin::Section(p, i));
      int open_sections = 0;
      for (int i = 0; i < ns; ++i) open_sections += (skin::Section(p, i)->flags & 0x04) ? 1 : 0;
      bool guides_closed = ng > 0;
      for (int i = 0; i < ng; ++i) guides_closed = guides_closed && Closed(skin::Guide(p, i));
      // The value is 1 when the sections are all closed, and 2 when a single section marked 0x04
      // runs along closed guides. One such section with two closed guides gives 2; two such
      // sections give 0.
      in->closed = all_closed ? 1 : (ns == 1 && open_sections == 1 && guides_closed) ? 2 : 0;
      if (in->closed != 0 || pass == 1) break;
      for (int i = 0; i < ns; ++i) SKIN_set_plane_tol_cm_condit(record, skin::Section(p, i), skin::Tol(p, 0));
      for (int i = 0; i < ng; ++i) SKIN_set_plane_tol_cm_condit(record, skin::Guide(p, i), skin::Tol(p, 0));
    }
  }
  in->simplified = (skin::Sense(p) & SKIN_SENSE_simplified) ? 1 : 0;
  // Must be set before the law step. skin_free_skin_in deletes the sewn sheet only for versions
  // above 5, so an early return below would otherwise leave the sheet behind.
  in->algorithm_version = skin::Version(p);
  Vorn::MODL_law* laws[2];
  // A law is registered along the first guide, hence the test for at least one. The order of the
  // tests matters too: laws is filled by SKIN_ask_law_exist and must not be read before it
  // succeeds.
  if (skin::Version(p) != 0 && SKIN_ask_law_exist(p, laws) && ng > 0) {
    for (int i = 0; i < 2; ++i) {
      if (!laws[i]) continue;
      int law_error = 0;
      // The handle is stored before the error is tested, so the guard can cancel a law registered
      // earlier in the loop.
      in->laws[i] = MODL_law_sp_regist(laws[i], skin::Guide(p, 0), &law_error);
      if (law_error != 0) {
        *error = law_error;
        return;
      }
    }
  }
  // Checked last, so a datum-axis or law error takes precedence over the general string error.
  if (failed) {
    *error = SKIN_ERR_string_failed;
    return;
  }
  *result = held.release();
}

void get_skin_data(FEATURE_RECORD* record, SKIN_IN** input, int* error) {
  SKIN_PARMS* p = skin::ParmsOf(record);
  if (!p) {
    *input = nullptr;
    *error = SKIN_ERR_string_failed;
    return;
  }
  get_skin_data_of_parms(record, p, input, error);
}

// Fills the input for through-curves and ruled bodies, with the same rules on failure and
// ownership as get_skin_data_of_parms.
void get_tcurve_data_of_parms(FEATURE_RECORD* record, SKIN_PARMS* p, LOFT** result, int* error) {
  *result = nullptr;
  *error = 0;
  auto* in = static_cast<LOFT*>(SM_calloc(1, sizeof(LOFT)));
  Vorn::Owned<LOFT, free_tcurve_data> held(in);
  for (int i = 0; i < 3; ++i) in->tolerances[i] = skin::Tol(p, i);
  in->distance_tolerance = skin::Tol(p, 0);
  const int ns = skin::SectionCount(p);
  in->num_sections = ns;
  // Two spare entries follow the sections; free_tcurve_data counts on them.
  in->sections = Strings(ns, 2);
  bool failed = false;
  for (int i = 0; i < ns; ++i) failed |= !Convert(record, p, skin::Section(p, i), &in->sections[i]);
  if (skin::Param(p, 1) >= 10 && skin::Version(p) >= 3 && skin::Orient(p)) {
    // The extra string goes into the first spare entry and is announced by extra_section, not by
    // num_sections.
    failed |= !Convert(record, p, skin::Orient(p), &in->sections[ns]);
    in->extra_section = 1;
  }
  if (ns > 0 && PointString(skin::Section(p, 0))) in->point_sections |= 1;
  // Bit 1 marks a point at the first section and bit 2 one at the last. With points at both ends
  // the value is 3 from version 60 on, but 1 before, where the last section was not marked. The ns
  // > 1 test keeps a lone section from being marked twice.
  if (ns > 1 && skin::Version(p) >= 60 && PointString(skin::Section(p, ns - 1))) in->point_sections |= 2;
  int align_index = -1;
  in->alignment = SKIN_ask_alignment_index(skin::Kind(p), &align_index) ? skin::Param(p, align_index) : 0;
  if (in->alignment == 6 && ns > 0) in->num_align_points = in->sections[0].num_align;
  for (int i = 0; i < 6; ++i) in->values[i] = skin::ExpValue(p, i);
  if (CM_profile* spine = skin::Spine(p)) {
    in->spine = Strings(1, 0);
    failed |= !Convert(record, p, spine, in->spine);
  }
  in->option1 = skin::Param(p, 1);
  in->fit = skin::Param(p, 2);
  in->option3 = skin::Param(p, 3);
  in->option4 = skin::Param(p, 4);
  // Alignment 7 reaches the engine as alignment 1 plus a separate flag, with fit forced to 1. The
  // fit has to be tested before it is overwritten, because the first tolerance is replaced only
  // when another fit was asked for. distance_tolerance keeps the record's value.
  if (in->alignment == 7) {
    in->alignment = 1;
    in->alignment7 = 1;
    if (in->fit != 1) in->tolerances[0] = srfc1[0];
    in->fit = 1;
  }
  in->closed = (skin::Sense(p) & SKIN_SENSE_solid) ? 1 : 0;
  // Two sections are closed into a solid only if that can enclose a volume. The closing conditions
  // are refreshed first, because the flags are read right after. The request is dropped when
  // neither string has curves, neither section is closed, or the curves of both lie in one plane.
  if (ns == 2 && in->closed) {
    SKIN_set_plane_tol_cm_condit(record, skin::Section(p, 0), skin::Tol(p, 0));
    SKIN_set_plane_tol_cm_condit(record, skin::Section(p, 1), skin::Tol(p, 0));
    const bool none = in->sections[0].num_curves == 0 && in->sections[1].num_curves == 0;
    const bool neither = !Closed(skin::Section(p, 0)) && !Closed(skin::Section(p, 1));
    std::vector<tag_t> all;
    for (int s = 0; s < 2; ++s)
      for (int k = 0; k < in->sections[s].num_curves; ++k) all.push_back(in->sections[s].curves[k]);
    const bool coplanar = !all.empty() && CMP_ask_curves_coplanar(static_cast<int>(all.size()), all.data()) == 1;
    if (none || neither || coplanar) in->closed = 0;
  }
  in->simplified = (skin::Sense(p) & SKIN_SENSE_simplified) ? 1 : 0;
  in->algorithm_version = skin::Version(p);
  if (failed) {
    *error = SKIN_ERR_string_failed;
    return;
  }
  *result = held.release();
}

void get_tcurve_data(FEATURE_RECORD* record, LOFT** input, int* error) {
  SKIN_PARMS* p = skin::ParmsOf(record);
  if (!p) {
    *input = nullptr;
    *error = SKIN_ERR_string_failed;
    return;
  }
  get_tcurve_data_of_parms(record, p, input, error);
}

// Fills the curve-mesh input: the record's sections become primaries and its guides become
// crosses. Failure and ownership follow get_skin_data_of_parms, but here each failing string is
// also written to the engine's error store.
void get_cvmesh_data_of_parms(FEATURE_RECORD* record, SKIN_PARMS* p, CVMESH** result, int* error) {
  *result = nullptr;
  *error = 0;
  auto* in = static_cast<CVMESH*>(SM_calloc(1, sizeof(CVMESH)));
  Vorn::Owned<CVMESH, free_cvmesh_data> held(in);
  for (int i = 0; i < 3; ++i) in->tolerances[i] = skin::Tol(p, i);
  in->distance_tolerance = skin::Tol(p, 0);
  const int np = skin::SectionCount(p), nc = skin::GuideCount(p);
  in->num_primaries = np;
  in->primaries = Strings(np, 2);
  in->num_crosses = nc;
  in->crosses = Strings(nc, 2);
  bool failed = false;
  // Clears the error store first, so the entries found after a failure belong to this run.
  k43_error_init();
  const auto convert = [&](CM_profile* profile, PROFILE_CURVES* out, int kind, int index) {
    if (!Convert(record, p, profile, out)) {
      failed = true;
      // The first number tells the kind of string: 1 primary, 2 cross, 3 extra primary, 4 extra
      // cross, 5 spine. A failure of the third cross is stored as kind 2 with index 2.
      k43_error_write_int_array(kind, 1, &index);
    }
  };
  for (int i = 0; i < np; ++i) convert(skin::Section(p, i), &in->primaries[i], 1, i);
  for (int i = 0; i < nc; ++i) convert(skin::Guide(p, i), &in->crosses[i], 2, i);
  if (skin::Param(p, 0) >= 10 && skin::Version(p) >= 3) {
    if (skin::Orient(p)) {
      // The extra strings use the first spare entry of their array and are announced by bits 1 and
      // 2 of extra_strings, while the counts stay unchanged.
      convert(skin::Orient(p), &in->primaries[np], 3, np);
      in->extra_strings |= 1;
    }
    if (skin::Scale(p)) {
      convert(skin::Scale(p), &in->crosses[nc], 4, nc);
      in->extra_strings |= 2;
    }
  }
  if (CM_profile* spine = skin::Spine(p)) {
    in->spine = Strings(1, 0);
    convert(spine, in->spine, 5, 0);
  }
  const bool first_primary = np > 0 && PointString(skin::Section(p, 0));
  const bool last_primary = np > 1 && PointString(skin::Section(p, np - 1));
  const bool first_cross = nc > 0 && PointString(skin::Guide(p, 0));
  const bool last_cross = nc > 1 && PointString(skin::Guide(p, nc - 1));
  // Points on primaries win over points on crosses. Primaries give 4 for the first, 5 for the last
  // and 6 for both; crosses give 1, 2 and 3 in the same order. If the last primary and the first
  // cross are points, the value is 5.
  if (first_primary || last_primary)
    in->point_strings = first_primary && last_primary ? 6 : first_primary ? 4 : 5;
  else if (first_cross || last_cross)
    in->point_strings = first_cross && last_cross ? 3 : first_cross ? 1 : 2;
  in->option1 = skin::Param(p, 0);
  in->solid = (skin::Sense(p) & SKIN_SENSE_solid) ? 1 : 0;
  in->simplified = (skin::Sense(p) & SKIN_SENSE_simplified) ? 1 : 0;
  // Shorter parameter arrays do not have a fourth entry, so the length is tested before the read.
  in->option2 = skin::ParamCount(p) > 3 ? skin::Param(p, 3) : 0;
  in->algorithm_version = skin::Version(p);
  if (failed) {
    *error = SKIN_ERR_string_failed;
    return;
  }
  *result = held.release();
}

void get_cvmesh_data(FEATURE_RECORD* record, CVMESH** input, int* error) {
  SKIN_PARMS* p = skin::ParmsOf(record);
  if (!p) {
    *input = nullptr;
    *error = SKIN_ERR_string_failed;
    return;
  }
  get_cvmesh_data_of_parms(record, p, input, error);
}

// Labels caps and face rows by position, so that a face gets the same label at the next rebuild.
// Row 0 starts at 10001, the last of several rows at 20001, and the rows between at 30001, 40001
// and so on. Three rows of two faces give 10001, 10002, 30001, 30002, 20001, 20002.
void SKIN_label_faces(SKIN_OUT* output, int faces, int* error) {
  *error = 0;
  if (!output) return;
  if (BSRF_crvfit_qur_vers() >= 60 && !output->owner) return;
  auto* owner = static_cast<FEATURE_RECORD*>(output->owner);
  const auto label = [&](int face, int value) {
    // Faces the kernel no longer knows are passed over without an error, but they still use up
    // their number in the row.
    if (!skin::KernelKnows(face)) return;
    const FREF_face_label_s_t l{owner, value, 0};
    FREF_set_face_label_of_face(face, &l);
  };
  int n_body_faces = 0;
  Vorn::KernelArray<int> body_faces;
  // A body of one face without row data has no rows to number, so that face simply gets label 1.
  if (skin::KernelKnows(output->body) &&
      Vorn::Error::KernelCode([&] { return VX_BODY_ask_faces(output->body, &n_body_faces, body_faces.out()); }) == 0 &&
      n_body_faces == 1 && output->num_rows == 0) {
    label(body_faces[0], 1);
    return;
  }
  for (int r = 0; r < output->num_rows; ++r)
    if (output->row_counts[r] > 10000) {
      *error = SKIN_ERR_label_rows;
      return;
    }
  if (output->start_cap) label(output->start_cap, 1);
  if (output->end_cap) label(output->end_cap, 2);
  const std::vector<int> list = skin::ListValues(faces);
  const int n = static_cast<int>(list.size());
  const int rows = output->num_rows;
  int k = 0;
  for (int r = 0; r < rows && k < n; ++r) {
    // The last row is handled after the loop, because its numbering does not depend on how many
    // rows precede it. A single row is both first and last and stays at 10001.
    if (r == rows - 1 && rows >= 2) break;
    const int first = r == 0 ? 10001 : 30001 + 10000 * (r - 1);
    for (int j = 0; j < output->row_counts[r] && k < n; ++j, ++k) label(list[static_cast<size_t>(k)], first + j);
  }
  if (rows >= 2) {
    const int count = output->row_counts[rows - 1];
    // The last row is taken from the end of the list. With rows of 2, 2 and 2 but seven faces, k
    // is 4 and start is 5, so face 4 gets no label. With five faces start is 4 and the row gets
    // one label; k keeps faces already labelled from being labelled again.
    const int start = std::max(k, n - count);
    for (int j = 0; start + j < n; ++j) label(list[static_cast<size_t>(start + j)], 20001 + j);
  }
}

// --- status maps
int skin_map_sweep_error(int status) {
  switch (status) {
    case 0: case 10: case 20: return 0;
    case 1: return 670950;
    case 2: return 670952;
    case 3: return 670955;
    case 4: return 670941;
    case 5: return 670947;
    case 6: return 670939;
    case 7: return 670940;
    case 9: return 670946;
    case 11: return 670974;
    case 12: return 670975;
    case 13: return 670976;
    case 14: return 670977;
    case 15: return 670978;
    case 16: return 670979;
    case 17: return 670980;
    case 18: return 670981;
    case 19: return 670989;
    case 21: return 670422;
    case 22: return 670057;
    case 672032: return 672032;
    default: return 670966;
  }
}

// Status 10 is a success with a message: it is printed and the body is kept.
int skin_map_cvmesh_error(int status) {
  switch (status) {
    case 0: case 20: return 0;
    case 10: CMERR_print_error(670948); return 0;
    case 1: return 670936;
    case 2: return 670937;
    case 3: return 670941;
    case 4: return 670944;
    case 5: return 670945;
    case 6: return 670946;
    case 7: return 670947;
    case 11: return 670985;
    case 12: return 670984;
    case 13: return 670952;
    case 21: return 670422;
    case 22: return 670057;
    default: return 670928;
  }
}

// Ruled and through-curves bodies share the engine, and differ here in status 13 and in the
// general code. Status 10 is a failure, unlike in the two maps above.
int skin_map_loft_error(int status, bool ruled) {
  switch (status) {
    case 0: case 20: return 0;
    case 1: return 670944;
    case 2: return 670941;
    case 3: return 670942;
    case 5: return 670949;
    case 6: return 670952;
    case 7: return 670953;
    case 8: return 670954;
    case 9: return 670947;
    case 10: return 670943;
    case 11: return 670938;
    case 13: return ruled ? 670987 : 670986;
    case 19: return 670989;
    case 21: return 670422;
    case 22: return 670057;
    default: return ruled ? 670982 : 670929;
  }
}

// --- tolerant edges
void skin_setlen_for_edges(int count, const int* edges, double tolerance) {
  const double kernel_tolerance = tolerance * pxsfac[0];
  for (int i = 0; i < count; ++i) {
    double edge_tolerance = 0.0;
    if (!skin::KernelKnows(edges[i]) || !KNIT_is_a_tolerant_edge(edges[i], kernel_tolerance, &edge_tolerance))
      continue;
    // The kernel keeps an edge's own precision: nothing is reset here.
    KI_error_vset_hit_list(1043, 0);
  }
}

// A body whose edges cannot be read is skipped, and the remaining bodies are still handled.
void skin_setlen_for_tool_body(int count, const int* bodies, double tolerance) {
  for (int i = 0; i < count; ++i) {
    if (!skin::KernelKnows(bodies[i])) continue;
    int n = 0;
    Vorn::KernelArray<int> edges;
    if (Vorn::Error::KernelCode([&] { return VX_BODY_ask_edges(bodies[i], &n, edges.out()); }) == 0)
      skin_setlen_for_edges(n, edges.get(), tolerance);
  }
}

// Does the same for the edges of single faces, which the builders use for the caps.
void skin_setlen_for_tool_face(int count, const int* faces, double tolerance) {
  for (int i = 0; i < count; ++i) {
    if (!skin::KernelKnows(faces[i])) continue;
    int n = 0;
    Vorn::KernelArray<int> edges;
    if (Vorn::Error::KernelCode([&] { return VX_FACE_ask_edges(faces[i], &n, edges.out()); }) == 0)
      skin_setlen_for_edges(n, edges.get(), tolerance);
  }
}

// --- body builders
void SKIN_create_swept_body(FEATURE_RECORD* record, int new_labelling, int* body, int caps[2], int* error) {
  *error = 0;
  *body = 0;
  caps[0] = caps[1] = 0;
  SKIN_IN* raw = nullptr;
  get_skin_data(record, &raw, error);
  if (*error) return;
  Vorn::Owned<SKIN_IN, skin_free_skin_in> input(raw);
  input->new_labelling = new_labelling == 1 ? 1 : 0;
  SKIN_PARMS* p = skin::ParmsOf(record);
  // The class has to be tested before the cast, since refit data exists only in this kind of
  // parameter object.
  if (OM_is_subclass(OM_ask_object_class(p), Vorn::FF_SWEPT_PARMSClassId))
    if (Vorn::MODL_refit_data* refit = static_cast<Vorn::FF_SWEPT_PARMS*>(p)->GetRefitData())
      MODL_refit_populate_parm(refit, &input->rebuild);
  Output output(record);
  const int status = RunEngine([&](int* s) { k43skin(input.get(), &output.out, s); });
  if ((*error = skin_map_sweep_error(status)) != 0) {
    // The engine may have left a body in spite of its error status, so that body is deleted here.
    Vorn::DeleteScratchEntity(output.out.body);
    return;
  }
  // From here on the guard deletes the body on an early return, such as a labelling error, until
  // release hands it over.
  Vorn::ScratchEntity made(output.out.body);
  if ((*error = LabelNewFaces(output.out, new_labelling)) != 0) return;
  const int fit = skin::Param(p, 1);
  const double tolerance = skin::Version(p) >= 60 ? skin::Tol(p, 0) : SKIN__ask_knit_tolerance(p);
  // The whole body is marked for fit 2, and for fit 1 with more than one guide; other cases mark
  // just the caps. From version 60 the distance comes from the record's first tolerance instead of
  // the knit tolerance.
  MarkTolerant(made.get(), output.out, fit == 2 || (fit == 1 && skin::GuideCount(p) > 1), tolerance);
  caps[0] = output.out.start_cap;
  caps[1] = output.out.end_cap;
  *body = made.release();
}

// Follows SKIN_create_swept_body step by step, but has no refit data and marks the edges of the
// whole body regardless of any fit setting.
void SKIN_create_cvmesh_body(FEATURE_RECORD* record, int new_labelling, int* body, int caps[2], int* error) {
  *error = 0;
  *body = 0;
  caps[0] = caps[1] = 0;
  CVMESH* raw = nullptr;
  get_cvmesh_data(record, &raw, error);
  if (*error) return;
  Vorn::Owned<CVMESH, free_cvmesh_data> input(raw);
  input->new_labelling = new_labelling == 1 ? 1 : 0;
  Output output(record);
  const int status = RunEngine([&](int* s) { k43cvmesh(input.get(), &output.out, s); });
  if ((*error = skin_map_cvmesh_error(status)) != 0) {
    Vorn::DeleteScratchEntity(output.out.body);
    return;
  }
  Vorn::ScratchEntity made(output.out.body);
  if ((*error = LabelNewFaces(output.out, new_labelling)) != 0) return;
  MarkTolerant(made.get(), output.out, true, SKIN__ask_knit_tolerance(skin::ParmsOf(record)));
  caps[0] = output.out.start_cap;
  caps[1] = output.out.end_cap;
  *body = made.release();
}

// Serves through-curves and ruled records alike; kind 4 is the ruled one and just changes the
// error codes.
void SKIN_create_tcurve_body(FEATURE_RECORD* record, int new_labelling, int* body, int caps[2], int* error) {
  *error = 0;
  *body = 0;
  caps[0] = caps[1] = 0;
  LOFT* raw = nullptr;
  get_tcurve_data(record, &raw, error);
  if (*error) return;
  Vorn::Owned<LOFT, free_tcurve_data> input(raw);
  input->new_labelling = new_labelling == 1 ? 1 : 0;
  REBUILD_init_api_data(1, &input->rebuild);
  SKIN_PARMS* p = skin::ParmsOf(record);
  Output output(record);
  const int status = RunEngine([&](int* s) { k43loft(input.get(), &output.out, s); });
  if ((*error = skin_map_loft_error(status, skin::Kind(p) == 4)) != 0) {
    Vorn::DeleteScratchEntity(output.out.body);
    return;
  }
  Vorn::ScratchEntity made(output.out.body);
  if ((*error = LabelNewFaces(output.out, new_labelling)) != 0) return;
  // Parameter 2 is the fit here, while the sweep keeps its fit in parameter 1.
  MarkTolerant(made.get(), output.out, skin::Param(p, 2) == 2, SKIN__ask_knit_tolerance(p));
  caps[0] = output.out.start_cap;
  caps[1] = output.out.end_cap;
  *body = made.release();
}

// Builds a body for display from parameters that need not belong to the record yet. Kinds 1, 3 and
// 4 are served, kinds 2 and 5 answer error 1, and an unknown kind is raised. The body returned is
// the caller's to delete.
void SKIN_cre_preview_body_from_parms(FEATURE_RECORD* record, SKIN_PARMS* p, int* body, int* error) {
  *body = 0;
  *error = 0;
  Output output(record);
  switch (skin::Kind(p)) {
    case 1: {
      SKIN_IN* raw = nullptr;
      // The null record keeps the preview from updating the feature: the profiles are converted as
      // they stand.
      get_skin_data_of_parms(nullptr, p, &raw, error);
      if (*error) return;
      Vorn::Owned<SKIN_IN, skin_free_skin_in> input(raw);
      if (OM_is_subclass(OM_ask_object_class(p), Vorn::FF_SWEPT_PARMSClassId))
        if (Vorn::MODL_refit_data* refit = static_cast<Vorn::FF_SWEPT_PARMS*>(p)->GetRefitData())
          MODL_refit_populate_parm(refit, &input->rebuild);
      input->new_labelling = 1;
      const int status = RunEngine([&](int* s) { k43skin(input.get(), &output.out, s); });
      if (status != 0) *error = skin_map_sweep_error(status);
      // Edge labels need a record. Their error code stays local, so a labelling failure does not
      // lose the preview.
      if (output.out.body && record) {
        int code = 0;
        SKIN_label_swept_edges(input.get(), output.out.body, skin::Tol(p, 0), &code);
      }
      break;
    }
    case 3:
    case 4: {
      LOFT* raw = nullptr;
      get_tcurve_data_of_parms(nullptr, p, &raw, error);
      if (*error) return;
      Vorn::Owned<LOFT, free_tcurve_data> input(raw);
      input->new_labelling = 1;
      const int status = RunEngine([&](int* s) { k43loft(input.get(), &output.out, s); });
      // A preview needs no detailed reason, so any non-zero status gives the general code of the
      // kind.
      if (status != 0) *error = skin::Kind(p) == 4 ? 670982 : 670929;
      if (output.out.body && record) {
        int code = 0;
        SKIN_label_tcurve_edges(input.get(), output.out.body, skin::Tol(p, 0), &code);
      }
      break;
    }
    case 2:
    case 5:
      *error = 1;
      return;
    default:
      ERROR_raise(kCreBodySource, __LINE__, 0, "Unknown skin type = %d ", skin::Kind(p));
  }
  // Common end of the sweep and loft cases: after an error a body the engine left is deleted, and
  // *body keeps its 0.
  if (*error) {
    Vorn::DeleteScratchEntity(output.out.body);
    return;
  }
  *body = output.out.body;
}

}  // extern "C"
