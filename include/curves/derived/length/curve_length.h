#pragma once
// The curve length feature ("CURVE_LENGTH"): associative copies of a chain
// of curves (the only string of a section) whose length is changed at the
// start, at the end or at both ends, by increments or to a total length.
// Lengths are part units.

#include "brenfold_export.h"
#include "document/exp.h"
#include "foundry/types.h"

namespace Vorn {
class CURVELENGTH_parms;
class FEATURE_RECORD;
class TRACK_label_table;
class TRACK_target_entity;

// The dialog's curve length builder, as the feature reads and fills it (the
// dialog layer implements it): the feature being edited, the section, the
// associative flag, the distance tolerance, the input-curve option and its
// curve length data (start, end and total expressions, written as texts;
// the extension direction; whether the method is a total length; the side).
class CRVLENGTH_DATA {
 public:
  virtual ~CRVLENGTH_DATA() = default;
  virtual EXP_expression_t* StartLength() = 0;
  virtual EXP_expression_t* EndLength() = 0;
  virtual EXP_expression_t* TotalLength() = 0;
  virtual void SetStartLength(const char* text) = 0;
  virtual void SetEndLength(const char* text) = 0;
  virtual void SetTotalLength(const char* text) = 0;
  virtual int Direction() = 0;
  virtual void SetDirection(int direction) = 0;
  virtual bool IsTotalLength() = 0;
  virtual void SetIsTotalLength(bool total) = 0;
  virtual int Side() = 0;
  virtual void SetSide(int side) = 0;
};

class CRVLENGTH_BUILDER {
 public:
  virtual ~CRVLENGTH_BUILDER() = default;
  virtual FEATURE_RECORD* EditedFeature() = 0;
  virtual void SetEditedFeature(FEATURE_RECORD* record) = 0;
  virtual tag_t Section() = 0;
  virtual void SetSection(tag_t section) = 0;
  virtual CRVLENGTH_DATA* CurveLengthData() = 0;
  virtual bool Associative() = 0;
  virtual void SetAssociative(bool associative) = 0;
  virtual double DistanceTolerance() = 0;
  virtual void SetDistanceTolerance(double tolerance) = 0;
  virtual int InputCurveOption() = 0;
  virtual void SetInputCurveOption(int option) = 0;
};

}  // namespace Vorn

extern "C" {

enum CURVELENGTH_error_e {
  CURVELENGTH_ERR_many_strings = 671608,       // the section holds more than one string
  CURVELENGTH_ERR_no_curve = 671611,           // the string holds no curve
  CURVELENGTH_ERR_extension_short = 674086,    // an extension could not reach the length asked for
  CURVELENGTH_ERR_no_curvature = 674087,       // circular extension at an end without curvature
  CURVELENGTH_ERR_bad_side = 674088,           // side above 3, or a side the method does not take
  CURVELENGTH_ERR_bad_method = 674089,         // method above 1
  CURVELENGTH_ERR_bad_direction = 674090,      // direction above 2
  CURVELENGTH_ERR_too_short = 674091,          // the result would be shorter than the tolerance
  CURVELENGTH_ERR_bad_input_option = 674092,   // input curve option above 3
};

// extension_direction
enum { CURVELENGTH_natural = 0, CURVELENGTH_linear = 1, CURVELENGTH_circular = 2 };
// extension_method
enum { CURVELENGTH_increments = 0, CURVELENGTH_total = 1 };
// extension_side
enum { CURVELENGTH_side_none = 0, CURVELENGTH_side_start = 1, CURVELENGTH_side_end = 2, CURVELENGTH_side_symmetric = 3 };
// input_curve_option
enum { CURVELENGTH_keep = 0, CURVELENGTH_hide = 1, CURVELENGTH_delete = 2, CURVELENGTH_replace = 3 };

// The working record of one creation or update.
typedef struct CURVELENGTH_s {
  Vorn::FEATURE_RECORD* frec;
  int extension_direction;
  int extension_method;
  EXP_expression_t* start_length;
  EXP_expression_t* end_length;
  EXP_expression_t* total_length;
  double distance_tol;
  logical associative;
  int input_curve_option;
  tag_t section;
  int extension_side;
} CURVELENGTH_t;

// Copies of the chain with its length changed: *count the number of input
// curves, *curves (the caller's, SM_free) the adjusted copies in chain order,
// an entry 0 where a trim removed the copy. 0 or an error code above; on a
// code nothing is made.
BRENFOLD_API int CURVELENGTH_trim_at_curve_length(const CURVELENGTH_s* data, int* count, tag_t** curves);
// Settings checks, in the order side, method, direction, input curve option,
// then the side against the method: 0 or 674088 to 674092.
BRENFOLD_API int CURVELENGTH_validate_appl_data(const CURVELENGTH_s* data);
// Extends the curve at an end (1 start, 2 end) towards the bounding entity:
// naturally (0), with a tangent line (1) or with an arc of the end's
// osculating circle (2). 1 extended, 0 not, 674087 for a circular
// extension at an end without curvature. The tag keeps its identity.
BRENFOLD_API int CURVELENGTH__extend_curve(tag_t curve, int type, int end, double distance_tol, tag_t bound);
// Changes the chain's start or end by the signed length. 0, or 674086 when
// an extension fell short of it.
BRENFOLD_API int curvelength_adjust_start(const CURVELENGTH_s* data, int count, tag_t* curves,
                                          const unsigned char* senses, double change);
BRENFOLD_API int curvelength_adjust_end(const CURVELENGTH_s* data, int count, tag_t* curves,
                                        const unsigned char* senses, double change);

// The feature. Creation applies it under an undo mark: a failure leaves
// nothing and raises its code ("Error from CURVELENGTH_create_frec.").
BRENFOLD_API int CURVELENGTH_create_frec(CURVELENGTH_s* data);
BRENFOLD_API int CURVELENGTH_read_parms(Vorn::CURVELENGTH_parms* parms, CURVELENGTH_s* data);
BRENFOLD_API int CURVELENGTH__populate_parms(const CURVELENGTH_s* data, Vorn::CURVELENGTH_parms* parms);
BRENFOLD_API int CURVELENGTH_apply_parms(Vorn::FEATURE_RECORD* record, Vorn::CURVELENGTH_parms* parms, int mode);
// The input curve option on the section's members and their outputs.
BRENFOLD_API int CURVELENGTH_input_curve_method(tag_t section, logical flag, int option, int direction,
                                                tag_t* outputs);
// The output curves in section order (caller frees); 0 and none without outputs.
BRENFOLD_API int CURVELENGTH_ask_output_curves(Vorn::CURVELENGTH_parms* parms, int* count, tag_t** curves);
// The output of the first target whose input is the object, else 0.
BRENFOLD_API tag_t CURVELENGTH_get_target_entity_from_curve_track_label_table(Vorn::CURVELENGTH_parms* parms,
                                                                             tag_t input);
// Whether the modelling application runs with a sketch active.
BRENFOLD_API bool CurvelengthIsInModelingSketcher(void);

// The curve track label table: one target per output curve, whose one
// origination holds the section member the output came from.
// A new table (*table) of one target per non-null output of the count, in
// section order; with install each output gets its link record and the
// table is labelled and installed in the parameters (the stored one goes).
BRENFOLD_API int CURVELENGTH_create_curve_label_table(Vorn::CURVELENGTH_parms* parms, Vorn::FEATURE_RECORD* record,
                                                      int count, const tag_t* outputs,
                                                      Vorn::TRACK_label_table** table, logical install);
// Matches the new table against the stored one (labels follow the inputs),
// the stored table takes the new labels over and the new table is deleted;
// targets without a live output go (an asleep output is logged for
// deletion), the others get their link record. Without a stored table the
// new one is labelled and installed.
BRENFOLD_API int CURVELENGTH_update_curve_label_table(Vorn::CURVELENGTH_parms* parms, Vorn::FEATURE_RECORD* record,
                                                      int count, const tag_t* outputs, Vorn::TRACK_label_table* table);
// Appends a target for the output with the input as its origination.
BRENFOLD_API int CURVELENGTH_append_target_entity(Vorn::CURVELENGTH_parms* parms, tag_t input, tag_t output,
                                                  Vorn::TRACK_label_table* table);
// The one input object of a target; 0 when it has none or several.
BRENFOLD_API tag_t CURVELENGTH_ask_input_object_of_target(const Vorn::TRACK_target_entity* target);
// Drops the feature's hold on its section and outputs: the outputs lose
// their link records and, with log, are woken and logged for deletion.
BRENFOLD_API int CURVELENGTH_delete_parms(logical log, Vorn::FEATURE_RECORD* record);
BRENFOLD_API int CURVELENGTH_init_method(void);
// The record from the builder, and the builder from the record (the
// expressions go to the builder as their texts). Both return 0.
BRENFOLD_API int CURVELENGTH_populate_appl_data(Vorn::CRVLENGTH_BUILDER* builder, CURVELENGTH_s* data);
BRENFOLD_API int CURVELENGTH_populate_builder(const CURVELENGTH_s* data, Vorn::CRVLENGTH_BUILDER* builder);

}  // extern "C"
