#pragma once
// Interface tables of the automation classes the datum library calls by
// journal class name. Every operation answers 0 or a code; outputs are set
// only on success. Texts handed out are the caller's (SM_free).

#include "foundry/types.h"
#include "scribe/jam.h"

namespace Vorn::JAM {

// "PlaneCollection": plane objects.
class PlaneCollection_Interface : public IJAInterface {
 public:
  // The plane object of a datum plane feature, at its datum plane's frame.
  virtual int CreatePlaneOfFeature(tag_t part, tag_t feature, tag_t* plane) = 0;
  // A plane object at origin normal to normal (unit after the call).
  virtual int CreatePlane(tag_t part, const double origin[3], const double normal[3], int option, tag_t* plane) = 0;
};

// "DirectionCollection": direction objects (smart unless made from values).
class DirectionCollection_Interface : public IJAInterface {
 public:
  // Along a linear object (an edge, line, datum axis, or the axis of a
  // cylindrical or conical face); sense 0 forward, 1 reversed.
  virtual int CreateDirectionLinearObject(tag_t part, tag_t object, int sense, int option, tag_t* direction) = 0;
  // Normal to a planar object (a planar face, datum plane or plane object).
  virtual int CreateDirectionPlanarObject(tag_t part, tag_t object, int sense, int option, tag_t* direction) = 0;
  // At point along vector.
  virtual int CreateDirection(tag_t part, const double point[3], const double vector[3], int option,
                              tag_t* direction) = 0;
};

// "LineCollection": line objects.
class LineCollection_Interface : public IJAInterface {
 public:
  // The axis line of a cylindrical, conical, toroidal or revolved face; it
  // follows the face.
  virtual int CreateLineFaceAxis(tag_t part, tag_t face, int option, tag_t* line) = 0;
};

// "SectionCollection": sections.
class SectionCollection_Interface : public IJAInterface {
 public:
  // A section in the part of one geometry (an edge or its reference, a face
  // reference, a line) at the modelling tolerances.
  virtual int CreateSectionOfGeometry(tag_t part, tag_t geometry, tag_t* section) = 0;
};

// "CurveCollection": curves.
class CurveCollection_Interface : public IJAInterface {
 public:
  // A smart curve in the part that follows the section's one loop, its
  // members joined within tolerance (part units); option is its update
  // option.
  virtual int CreateSmartCompositeCurve(tag_t part, tag_t section, int option, double tolerance, tag_t* curve) = 0;
};

// "IPlane": operations of a plane object.
class IPlane_Interface : public IJAInterface {
 public:
  virtual int IsReversed(tag_t plane, logical* reversed) = 0;
  virtual int SetReversed(tag_t plane, logical reversed) = 0;
  // Re-evaluates the plane object (option 0: keep its constraints).
  virtual int Update(tag_t plane, int option) = 0;
};

// "ITQObject": user names of objects.
class ITQObject_Interface : public IJAInterface {
 public:
  virtual int GetName(tag_t object, char** name) = 0;
  virtual int SetName(tag_t object, const char* name) = 0;
};

// "DisplayableObject": display values of objects.
class DisplayableObject_Interface : public IJAInterface {
 public:
  virtual int GetColor(tag_t object, int* color) = 0;
  virtual int GetLayer(tag_t object, int* layer) = 0;
  virtual int GetLineFont(tag_t object, int* font) = 0;
  virtual int GetLineWidth(tag_t object, int* width) = 0;
  virtual int SetColor(tag_t object, int color) = 0;
  virtual int SetLayer(tag_t object, int layer) = 0;
  virtual int SetLineFont(tag_t object, int font) = 0;
  virtual int SetLineWidth(tag_t object, int width) = 0;
};

// "XformCollection": transforms.
class XformCollection_Interface : public IJAInterface {
 public:
  // A fixed xform in the part at origin with the frame of matrix (rows X, Y,
  // Z; X and the part of Y perpendicular to it are kept) and scale.
  virtual int CreateXform(tag_t part, const double origin[3], const double matrix[9], int option, double scale,
                          tag_t* xform) = 0;
  // An xform in the part that follows a coordinate system (any entity of
  // type 45) at zero offsets; a table that does not make them answers
  // JAM_ERR_no_automation_class.
  virtual int CreateXformAtCsys(tag_t part, tag_t csys, int option, double scale, tag_t* xform) {
    return JAM_ERR_no_automation_class;
  }
};

// "CoordinateSystemCollection": coordinate systems.
class CoordinateSystemCollection_Interface : public IJAInterface {
 public:
  // A coordinate system in the part that follows the xform.
  virtual int CreateCoordinateSystem(tag_t part, tag_t xform, int option, tag_t* csys) = 0;
};

// "Update": the update manager's automation flag.
class Update_Interface : public IJAInterface {
 public:
  // Fills flag; the manager's flag that keeps a copied datum from taking its
  // source's user name while it is set.
  virtual int AskFlag(logical* flag) = 0;
};

}  // namespace Vorn::JAM
