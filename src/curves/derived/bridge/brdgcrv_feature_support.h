#pragma once
// Helpers the bridge curve feature's methods, its parameter reads and its
// parameter stores share.

#include "curves/derived/bridge/brdgcrv_internal.h"
#include "document/exp.h"
#include "foundry/om.h"

namespace Vorn {
class BRIDGECRV_conic_parms;
class BRIDGECRV_feature_parms;
class BRIDGECRV_inherit_parms;
class BRIDGECRV_shape_parms;
class FEATURE_RECORD;
}

using Vorn::BRIDGECRV_conic_parms;
using Vorn::BRIDGECRV_feature_parms;
using Vorn::BRIDGECRV_inherit_parms;
using Vorn::BRIDGECRV_shape_parms;
using Vorn::FEATURE_RECORD;
using Vorn::OM::AttributeId;

namespace brdgcrv {

bool is_class(const Vorn::OM::Object* object, int class_id);
BRIDGECRV_feature_parms* parms_of(FEATURE_RECORD* record);
EXP_expression_t* exp_at(const Vorn::OM::Object* object, AttributeId attribute);
// Value and text of an expression; "0.0" and 0 without one.
double read_exp(EXP_expression_t* exp, char* text);
// The kind of a parameter class (the ends and peak kinds by the largest
// continuity).
BRDGCRV_type_t kind_of_class(const Vorn::OM::Object* p, const int continuity[2]);
int symmetry_kind_of(tag_t object);
// Writes the percent text of a normalised value into the expression.
void write_percent(EXP_expression_t* exp, double fraction, char* text);
// A reference point sets the match position of its end.
void apply_reference_point(BRDGCRV_s* rec, BRIDGECRV_feature_parms* p, int end);
// Replaces an expression attribute by the record's expression; the old one
// goes unless something else keeps it.
void replace_exp(Vorn::OM::Object* p, AttributeId attribute, EXP_expression_t* exp);
// A stored expression edited with the text (mode 2) or a new one (mode 1).
int text_exp(Vorn::OM::Object* p, AttributeId attribute, const char* text, int mode);
// The constraint faces of the record's face collector: the face entity of
// each face reference it evaluates to (a body in it stands for its faces)
// that resolves on a body, 0 for one that does not, into face_tags.
// Answers the number of face references.
int read_constraint_faces(BRDGCRV_s* rec);
tag_t link_curve(tag_t curve, FEATURE_RECORD* feature);
void unlink_curve(tag_t curve);
bool dead_edge_input(const BRDGCRV_s* rec);
bool is_shape_class(const Vorn::OM::Object* p);

// The feature the symmetry object comes from: a datum plane's own feature;
// for a direction or axis its terminal record in the work part, or, when it
// is no smart object (a datum axis), its own feature. Null when it has none.
FEATURE_RECORD* symmetry_feature(tag_t object, int kind, FEATURE_RECORD* asking);

}  // namespace brdgcrv
