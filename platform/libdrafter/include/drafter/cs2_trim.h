#pragma once
// Trim constraints of sketches: curves of a sketch trimmed by bounding
// curves. The constraint owns the trim's parameter object, lists the curves
// it trims and the two bound lists, and stands in the solver as a dummy
// spline: a fixed member of the sketch that other constraints may refer to.
// Like the offset constraint it adds no equation and outlives the sketch's
// system, which is made again on demand.

#include "foundry/om.h"

extern "C" {

enum {
  CS2_CON_defining = 18,   // the constraints a trim removes from its curves
  CS2_CON_trim = 31,       // a trim constraint (CS2_ask_con_types_of_con)
  CS2_CON_dependence = 32, // one geometry follows another (no equation)
  CS2_AP_trim = 34,        // the application type of a trim constraint
};

// A trim constraint of type 31 in the system on its curves (each geometry
// of the system) with the two bound lists, and its dummy spline (a new
// spline entity of the sketch, fixed). Codes: 0; CS2_ERR_bad_system for no
// system of a sketch; CS2_ERR_bad_constraint for another type or no curve;
// CS2_ERR_bad_geometry when the system does not hold a curve; the
// entity store's code for the spline.
int CS2_create_trim_con(tag_t cs, int type, int n_curves, const tag_t* curves, int n_bound1, const tag_t* bound1,
                        int n_bound2, const tag_t* bound2, tag_t* dummy_spline, tag_t* con);
// Makes the dependent geometry follow the other (both of one system): a
// constraint of type 32 without equation. Codes: 0; CS2_ERR_bad_geometry.
int CS2__create_dependence_con(tag_t dependent, tag_t on, tag_t* con);
// Strips a geometry of the constraints on it and its vertices in the
// system of its sketch, and (flag non-zero) of the points that define it:
// the point members the removed constraints tied to it. Codes: 0;
// CS2_ERR_bad_geometry for a geometry of no sketch's system.
int CS2_remove_cons_and_defining_points(tag_t geom, int flag);
// The system reads a spline member again (CS2_reread_geom).
int CS2_reread_spline(tag_t cs, tag_t spline);
// The system stops being the active one (nothing when another is active).
void CS2_deactivate_cs(tag_t cs);
// Tidies the part's systems after a failed trim: systems of sketches that
// are gone end. Every call is counted (CS2_ask_tidy_count).
void CS2_tidy_part(tag_t part);
int CS2_ask_tidy_count(void);

// Queries: every live trim constraint (caller frees); those whose curves or
// bound lists hold the geometry; the constraint's lists (which: 0 the
// trimmed curves, 1 and 2 the bound lists; caller frees), its dummy spline
// and its sketch (0 for no trim constraint).
int CS2_ask_trim_constraints(int* count, tag_t** cons);
int CS2_ask_trim_cons_of_geom(tag_t geom, int* count, tag_t** cons);
int CS2_ask_trim_con_list(tag_t con, int which, int* count, tag_t** tags);
tag_t CS2_ask_dummy_spline_of_trim_con(tag_t con);
tag_t CS2_ask_sketch_of_trim_con(tag_t con);
// The constraints of the system that name the geometry, dependences
// included (caller frees).
int CS2_ask_cons_on_geom(tag_t cs, tag_t geom, int* count, tag_t** cons);

// Sketch services of a trim. Load: the member is in the sketch's system as
// it now is (a curve not yet a member joins, free). Convert: a bounding
// object as geometry of the sketch (a member is itself; another curve or
// edge is added to the system fixed, not as a member). Unload: the members
// without a constraint leave the system (they stay members, and come back
// fixed when the system is made again).
int SKET_load_geom(tag_t sketch, tag_t geom);
int SKET_convert_object(tag_t sketch, tag_t object, tag_t* converted);
void SKET_unload_unconstrained_geom(tag_t sketch);
// Whether a curve is a sketch member made by a projection onto the sketch
// (the output of a projected curve whose master is that sketch).
logical SKET_cproj_curve(tag_t curve);

}  // extern "C"

namespace Vorn {

extern int CS2_trim_constraintClassId;

class CS2_trim_constraint : public OM::TaggedObject {
 public:
  static int& ThisClassId;
  static const char* ThisClassName() { return "Vorn::CS2_trim_constraint"; }
  static OM::AttributeId trim_parmsAttId, dummy_splineAttId, sketchAttId, curvesAttId, bound1AttId, bound2AttId,
      ap_typeAttId;
  static OM::Object* Create(void* memory, int type, void* context);
  static size_t Size(void*) { return sizeof(CS2_trim_constraint); }
  ~CS2_trim_constraint() override;

  OM::Object* trim_parms;  // the trim's parameters (owned)
  tag_t dummy_spline;
  tag_t sketch;
  OM::TagVla* curves;
  OM::TagVla* bound1;
  OM::TagVla* bound2;
  int ap_type;

 protected:
  CS2_trim_constraint(int memoryType, void* context);
};

// The live trim constraint of a tag, or null.
CS2_trim_constraint* CS2_trim_constraint_of(tag_t con);

}  // namespace Vorn
