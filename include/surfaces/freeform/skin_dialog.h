#pragma once
// The skin dialogs' interface: parameters of a kind built from the dialog's
// texts, values and selections, the feature created through the feature
// core's dialog creation (an undo mark rolled back on failure), a feature
// edited in place, the tolerances of a constrained skin, and the tag of the
// current skin feature builder. Selections come in the dialog's order:
// sections, guides, spine, orientation, scaling (each may be null).

#include "brenfold_export.h"
#include "featurebase/profile.h"
#include "foundry/ustring.h"
#include "laws/modl_refit.h"

namespace Vorn {
class FEATURE_RECORD;
class SKIN_PARMS;
class MODL_law;
}  // namespace Vorn

// Dialog type code of the skin features (subtype 1).
enum { SKIN_DIALOG_TYPE = 75 };

extern "C" {
BRENFOLD_API tag_t SKIN_get_feature_builder(void);
BRENFOLD_API void SKIN_set_feature_builder(tag_t builder);
// Deletes the current builder (when one is set) and clears the tag.
BRENFOLD_API void SKIN_delete_feature_builder(void);
// Registers the skin dialog type's creator with the feature core.
BRENFOLD_API void SKIN_register_dialog_creator(void);
// Edits the first two tolerance texts (the third too for a curve mesh) of a
// constrained skin feature where they differ: 0 or the first edit's code.
BRENFOLD_API int SKIN_CONSTR_set_tolerance_exp(Vorn::FEATURE_RECORD* record, const char* const texts[3]);
// New constraint types of a constrained skin feature (also into its refit
// options). A released constraint (new type 0 where it had one) loses its
// faces: below version 2 its face reference is cleared in place; without
// collectors the faces of the others are regrouped in order; with
// collectors its collector is dropped (logged for deletion) and the faces
// are read again from the rest.
BRENFOLD_API void SKIN_CONSTR_set_face_constraint_types(Vorn::FEATURE_RECORD* record, int n, const int* types);

// Records the kind's parameters on the builder's parameter-data object
// through the journaled tables: a curve mesh (2) the builder's switch
// (params[0] above 10), params[0] + 12 and whether params[3] is 1; through
// curves and ruled (3, 4) params[0], params[1] + 8, params[2] + 15,
// params[3], params[4] + 18; then the data object is set into the builder.
// Nothing for other kinds or without parameters.
BRENFOLD_API void SKIN_journal_feature_parameters(tag_t builder, tag_t data, int kind, const int* params);
// Records the rebuild options on the builder's surface-rebuild data object
// (journaled or not by the switch): u method, degree, maximum degree and
// maximum segments, the same for v, then the four tolerances; the data
// object is set into the builder and released. Nothing without a record or
// when the builder hands out no data object.
BRENFOLD_API void SKIN_journalx_surface_rebuilder_data(tag_t builder, const REBUILD_data_s* rebuild,
                                                       logical journaled);
BRENFOLD_API void SKIN_journal_surface_rebuilder_data(tag_t builder, const REBUILD_data_s* rebuild);
}

// New parameters of the kind (the caller's): tolerance constants, the kind's
// parameters and expressions (an empty text: no expression), the profiles of
// the selections, sense (new labels, solid, simplified by the customer
// default), the version, the laws (none below version 1), the orientation's
// smart direction and, for a swept kind, the rebuild options. *error an
// expression's code, or SKIN_ERR_bad_rebuild for rebuild options of a swept
// kind that the refit refuses (checked before anything is made); nothing
// left behind.
BRENFOLD_API void SKIN_ui_create_parms(int kind, const Vorn::UString tolerances[3], const int* params,
                                       const Vorn::UString* expressions, const CMP_profile_s* sections,
                                       const CMP_profile_s* guides, const CMP_profile_s* spine,
                                       const CMP_profile_s* orientation, const CMP_profile_s* scaling,
                                       Vorn::MODL_law* const laws[2], int version, bool solid,
                                       tag_t orient_smart_dir, const REBUILD_data_s* rebuild,
                                       Vorn::SKIN_PARMS** parms, int* error);
// Creates the feature; *body the entity of its body (0 on failure).
BRENFOLD_API void SKIN_ui_create_with_rebuild(int kind, int sign, const Vorn::UString tolerances[3], const int* params,
                                              const Vorn::UString* expressions, const CMP_profile_s* sections,
                                              const CMP_profile_s* guides, const CMP_profile_s* spine,
                                              const CMP_profile_s* orientation, const CMP_profile_s* scaling,
                                              Vorn::MODL_law* const laws[2], int version, bool solid,
                                              tag_t orient_smart_dir, const REBUILD_data_s* rebuild, tag_t* body,
                                              int* error);
BRENFOLD_API void SKIN_ui_create(int kind, int sign, const Vorn::UString tolerances[3], const int* params,
                                 const Vorn::UString* expressions, const CMP_profile_s* sections,
                                 const CMP_profile_s* guides, const CMP_profile_s* spine,
                                 const CMP_profile_s* orientation, const CMP_profile_s* scaling,
                                 Vorn::MODL_law* const laws[2], int version, bool solid, tag_t orient_smart_dir,
                                 tag_t* body, int* error);
// The same with C texts: three tolerances and up to ten expressions.
BRENFOLD_API void SKIN_ui_create(int kind, int sign, const char* const tolerances[3], const int* params,
                                 const char* const* expressions, const CMP_profile_s* sections,
                                 const CMP_profile_s* guides, const CMP_profile_s* spine,
                                 const CMP_profile_s* orientation, const CMP_profile_s* scaling,
                                 Vorn::MODL_law* const laws[2], int version, bool solid, tag_t orient_smart_dir,
                                 tag_t* body, int* error);
// Edits the feature in place: its strings remade from the selections, its
// tolerance and expression texts edited, its laws replaced when given (none
// for a record of version 0). The caller runs the update.
BRENFOLD_API void SKIN_edit_skin(Vorn::FEATURE_RECORD* record, int kind, const Vorn::UString tolerances[3],
                                 const int* params, const Vorn::UString* expressions, const CMP_profile_s* sections,
                                 const CMP_profile_s* guides, const CMP_profile_s* spine,
                                 const CMP_profile_s* orientation, const CMP_profile_s* scaling,
                                 Vorn::MODL_law* const laws[2], int* error);
