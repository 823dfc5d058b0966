#pragma once
// Styled blend laws: the six law slots of the settings record made stored
// laws and run-time laws, stored laws read back into the slots, the drag
// chord curve of law-defined depth and skew, the cross-section options and
// shape laws of the blend surface maker, end-condition laws, and the B-curve
// record maker of the blend's law and section curves.
//
// Slots: 0 and 1 the tube radii of the two walls, 2 and 3 depth and skew, 4
// and 5 the two tangent magnitudes in their place. Slot types: 0 constant,
// 1 linear, 2 peak, 3 slope, 4 law-defined (the stored law itself), 5 slope
// with tangent ends. Depth and skew are percentages, radii lengths.

#include "brenfold_export.h"
#include "reckon/bcurve.h"
#include "reckon/curve.h"
#include "surfaces/styled/blend/stybld_data.h"

namespace Vorn {
class EXP_expression;
}
struct MODL_law_r_data;

// Error codes of the laws.
enum STYBLD_law_error_e {
  STYBLD_ERR_continuity = 1395135,  // continuity combination not allowed
  STYBLD_ERR_stiffness = 1395136,   // stiffness out of range
  STYBLD_ERR_law_type = 1395137,    // law type out of range
  STYBLD_ERR_law_not_made = 1395141,
};

// What the surface maker gets of the shape laws: two reserved words, then
// the depth and skew run-time law ids.
typedef struct STYBLD_law_ids {
  int reserved[2];
  int depth_law_id;
  int skew_law_id;
} STYBLD_law_ids;

extern "C" {

// The shape control in force: the option unless it is 0 or 1, else the
// shape control.
BRENFOLD_API int STYBLD__effective_shape_control(const STYBLD_data_ui_t* dialog);

// The points of a stored law as new arrays (SM_free) and 1; a null law 0.
BRENFOLD_API int STYBLD_create_law_array_from_parm(Vorn::MODL_law* law, int* count, double** parameters, int** kinds,
                                                   double** values, Vorn::EXP_expression*** expressions);
// The same with the transient law type.
BRENFOLD_API int STYBLD__ask_law_points(Vorn::MODL_law* law, int* type, int* count, double** parameters, int** kinds,
                                        double** values, Vorn::EXP_expression*** expressions);
// A type-8 run-time record (copies of the arrays; the spine is borrowed:
// take it out before MODL_law_rd_free).
BRENFOLD_API MODL_law_r_data* STYBLD_make_type_8_rd(int count, const double* parameters, const double* values,
                                                    double scale, const int* kinds, OZ_CURVE_struct_s* spine,
                                                    int* error);
// A run-time law through the law's defined points along the spine (values
// scaled by 0.01 unless is_length); 1 when made, 0 when not.
BRENFOLD_API int STYBLD_create_runtime_law_by_parms(Vorn::MODL_law* law, OZ_CURVE_struct_s* spine, int is_length,
                                                    int* law_id);
// A run-time law of the stored law along the spine by the law service; 0 or -2.
BRENFOLD_API int STYBLD_law_parms_to_ids(Vorn::MODL_law* law, OZ_CURVE_struct_s* spine, int* law_id);
// The run-time law of a law-defined tube radius of wall 1 or 2; 1 on success.
BRENFOLD_API int STYBLD_make_dynamic_runtime_radius_law(STYBLD_data_s* data, int wall);
// A simple run-time law of tube 1 or 2 from its slot; 0, 1395137 or 1395141.
BRENFOLD_API int STYBLD__tube_radius_law(STYBLD_data_s* data, int tube, int* law_id);
// The run-time laws of law-defined depth and skew along the drag chord; 1 on success.
BRENFOLD_API int STYBLD_make_dynamic_runtime_laws(STYBLD_data_s* data);
// Law-defined depth and skew slots rewritten from their stored laws.
BRENFOLD_API void STYBLD__laws_to_dialog(STYBLD_data_s* data);
// The stored laws the record lacks, from the slots.
BRENFOLD_API void CreateLawParms(STYBLD_data_s* data);
// A stored law of one slot with its values times factor; null for type 4.
BRENFOLD_API Vorn::MODL_law* STYBLD__create_slot_law(STYBLD_data_s* data, double factor, int slot);
BRENFOLD_API Vorn::MODL_law* STYBLD__create_constant_law(double value);
// The drag chord curve from the blend surface's two boundary iso-curves.
BRENFOLD_API void STYBLD_create_drag_chord_curve(STYBLD_data_s* data);
// The cross-section options and shape laws of the surface maker: section
// four integers, bridge_sign two, plane six doubles. 0 or an error code.
BRENFOLD_API int STYBLD__get_scale_data(STYBLD_data_s* data, int* num_sides, int* section, int* bridge_sign,
                                        STYBLD_law_ids* laws, double* plane);
// A run-time law of type 7 whose quintic law curve takes the value, first
// and second derivative of start and end (three each) at its two ends;
// tolerances: distance and angle. Null when no curve can be made.
BRENFOLD_API MODL_law_r_data* STYBLD__end_shape_law_data(const double* start, const double* end, double length,
                                                         const double* tolerances);
// A B-curve record of num_knots - order poles (x, y, z, w each; the weight
// read only when rational); null on failure.
BRENFOLD_API BCURVE_DATA* STYBLD_create_bcurve(int order, int num_knots, int rational, int flag, const double* knots,
                                               const double (*poles)[4]);

}  // extern "C"
