#pragma once
// Creation of relative datum features by method: bind the method's
// parameters to the record, build the datum's transform from a transform
// parameter object of the method, make the datum entity the record shows as
// its body and register it with the current part.
//
// Every creator takes the option handed to assign_feature_record, the
// parameter object, the slot holding the record, the completion flag (set to
// 0 only when everything succeeded, untouched otherwise) and the failure
// code (0 or the first error). No undo mark is set here: on failure the
// record keeps what was bound and the caller rolls back to its mark. Codes:
// those of assign_feature_record, create_transform, the datum calculation and
// create_datum_plane_entity / create_datum_axis_entity, raised errors
// included; 670178 a frenet axis whose curve snapshot was refused;
// DATUM_ERR_no_method a record whose type string (or subtype) names no
// datum calculation, refused before anything is written.

#include "brenfold_export.h"
#include "datums/datum_errors.h"

namespace Vorn {
class FEATURE_PARMS;
class FEATURE_RECORD;
class EE_DPLANE_FTR_PARMS;
class PRL_PNT_DPLANE_FTR_PARMS;
class CYL_DATUM_PLANE_PARMS;
class EDGE_ANGLE_DPLANE_PARMS;
class TAN_TAN_DPLANE_PARMS;
class TAN_PNT_DPLANE_PARMS;
class TAN_PAR_DPLANE_PARMS;
class TAN_NOR_DPLANE_PARMS;
class AXIS_AXIS_DPLANE_PARMS;
class EDGE_AXIS_DPLANE_PARMS;
class AXIS_CYL_DPLANE_PARMS;
class AXIS_POINT_DPLANE_PARMS;
class AXIS_NORMAL_DPLANE_PARMS;
class AXIS_PARA_DPLANE_PARMS;
class AXIS_ANGLE_DPLANE_PARMS;
class CYL_ANGLE_DPLANE_PARMS;
class CYL_CYL_DPLANE_PARMS;
class CYL_POINT_DPLANE_PARMS;
class CYL_NORMAL_DPLANE_PARMS;
class CYL_PARALLEL_DPLANE_PARMS;
class EDGE_CYL_DPLANE_PARMS;
class EDGE_POINT_DPLANE_PARMS;
class EDGE_NORMAL_DPLANE_PARMS;
class EDGE_PARALLEL_DPLANE_PARMS;
class FRENET_DPLANE_PARMS;
}  // namespace Vorn

extern "C" {

// "DATUM_PLANE" of subtype 1 (offset), 2 (three points) or 3 (centre): the
// parameters' datum_plane_parms become the transform's (type 14) and are
// detached. Another subtype raises an internal error; a missing record or
// parameters of another class give FEATBASE_ERR_no_record.
BRENFOLD_API void create_dplane_feature(int option, Vorn::FEATURE_PARMS* parms, Vorn::FEATURE_RECORD** record,
                                        int* completion, int* failure);
// "DATUM_AXIS" of subtypes 1 to 6 (transform type 17 from datum_axis_parms,
// which is then deleted), or "ABSOLUTE_DATUM_AXIS"; any other subtype gives
// DATUM_ERR_no_method.
BRENFOLD_API void create_daxis_feature(int option, Vorn::FEATURE_PARMS* parms, Vorn::FEATURE_RECORD** record,
                                       int* completion, int* failure);

// Legacy datum planes by method; the transform type follows the method (the
// cylinder-point plane shares 31 with the cylinder-angle plane). Parameters
// of another class give FEATBASE_ERR_no_record before anything is written.
BRENFOLD_API void create_edg_edg_dplane_feature(int option, Vorn::EE_DPLANE_FTR_PARMS* parms,
                                                Vorn::FEATURE_RECORD** record, int* completion, int* failure);
BRENFOLD_API void create_par_poi_dplane_feature(int option, Vorn::PRL_PNT_DPLANE_FTR_PARMS* parms,
                                                Vorn::FEATURE_RECORD** record, int* completion, int* failure);
BRENFOLD_API void create_cyl_dplane_feature(int option, Vorn::CYL_DATUM_PLANE_PARMS* parms,
                                            Vorn::FEATURE_RECORD** record, int* completion, int* failure);
BRENFOLD_API void create_edg_ang_dplane_feature(int option, Vorn::EDGE_ANGLE_DPLANE_PARMS* parms,
                                                Vorn::FEATURE_RECORD** record, int* completion, int* failure);
BRENFOLD_API void create_tan_tan_dplane_feature(int option, Vorn::TAN_TAN_DPLANE_PARMS* parms,
                                                Vorn::FEATURE_RECORD** record, int* completion, int* failure);
BRENFOLD_API void create_tan_poi_dplane_feature(int option, Vorn::TAN_PNT_DPLANE_PARMS* parms,
                                                Vorn::FEATURE_RECORD** record, int* completion, int* failure);
BRENFOLD_API void create_tan_par_dplane_feature(int option, Vorn::TAN_PAR_DPLANE_PARMS* parms,
                                                Vorn::FEATURE_RECORD** record, int* completion, int* failure);
BRENFOLD_API void create_tan_nor_dplane_feature(int option, Vorn::TAN_NOR_DPLANE_PARMS* parms,
                                                Vorn::FEATURE_RECORD** record, int* completion, int* failure);
BRENFOLD_API void create_axi_axi_dplane_feature(int option, Vorn::AXIS_AXIS_DPLANE_PARMS* parms,
                                                Vorn::FEATURE_RECORD** record, int* completion, int* failure);
BRENFOLD_API void create_edg_axi_dplane_feature(int option, Vorn::EDGE_AXIS_DPLANE_PARMS* parms,
                                                Vorn::FEATURE_RECORD** record, int* completion, int* failure);
BRENFOLD_API void create_axi_cyl_dplane_feature(int option, Vorn::AXIS_CYL_DPLANE_PARMS* parms,
                                                Vorn::FEATURE_RECORD** record, int* completion, int* failure);
BRENFOLD_API void create_axi_poi_dplane_feature(int option, Vorn::AXIS_POINT_DPLANE_PARMS* parms,
                                                Vorn::FEATURE_RECORD** record, int* completion, int* failure);
BRENFOLD_API void create_axi_nor_dplane_feature(int option, Vorn::AXIS_NORMAL_DPLANE_PARMS* parms,
                                                Vorn::FEATURE_RECORD** record, int* completion, int* failure);
BRENFOLD_API void create_axi_par_dplane_feature(int option, Vorn::AXIS_PARA_DPLANE_PARMS* parms,
                                                Vorn::FEATURE_RECORD** record, int* completion, int* failure);
BRENFOLD_API void create_axi_ang_dplane_feature(int option, Vorn::AXIS_ANGLE_DPLANE_PARMS* parms,
                                                Vorn::FEATURE_RECORD** record, int* completion, int* failure);
BRENFOLD_API void create_cyl_ang_dplane_feature(int option, Vorn::CYL_ANGLE_DPLANE_PARMS* parms,
                                                Vorn::FEATURE_RECORD** record, int* completion, int* failure);
BRENFOLD_API void create_cyl_cyl_dplane_feature(int option, Vorn::CYL_CYL_DPLANE_PARMS* parms,
                                                Vorn::FEATURE_RECORD** record, int* completion, int* failure);
BRENFOLD_API void create_cyl_poi_dplane_feature(int option, Vorn::CYL_POINT_DPLANE_PARMS* parms,
                                                Vorn::FEATURE_RECORD** record, int* completion, int* failure);
BRENFOLD_API void create_cyl_nor_dplane_feature(int option, Vorn::CYL_NORMAL_DPLANE_PARMS* parms,
                                                Vorn::FEATURE_RECORD** record, int* completion, int* failure);
BRENFOLD_API void create_cyl_par_dplane_feature(int option, Vorn::CYL_PARALLEL_DPLANE_PARMS* parms,
                                                Vorn::FEATURE_RECORD** record, int* completion, int* failure);
BRENFOLD_API void create_edg_cyl_dplane_feature(int option, Vorn::EDGE_CYL_DPLANE_PARMS* parms,
                                                Vorn::FEATURE_RECORD** record, int* completion, int* failure);
BRENFOLD_API void create_edg_poi_dplane_feature(int option, Vorn::EDGE_POINT_DPLANE_PARMS* parms,
                                                Vorn::FEATURE_RECORD** record, int* completion, int* failure);
BRENFOLD_API void create_edg_nor_dplane_feature(int option, Vorn::EDGE_NORMAL_DPLANE_PARMS* parms,
                                                Vorn::FEATURE_RECORD** record, int* completion, int* failure);
BRENFOLD_API void create_edg_par_dplane_feature(int option, Vorn::EDGE_PARALLEL_DPLANE_PARMS* parms,
                                                Vorn::FEATURE_RECORD** record, int* completion, int* failure);
// Sets algo_version 3 first; the curve's edge reference is re-owned by the record.
BRENFOLD_API void create_frenet_dplane_feature(int option, Vorn::FRENET_DPLANE_PARMS* parms,
                                               Vorn::FEATURE_RECORD** record, int* completion, int* failure);

}  // extern "C"
