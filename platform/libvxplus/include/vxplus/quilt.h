#pragma once
// Quilts: copies of faces sewn into one sheet, kept apart from the model they
// come from.

#include <vector>

#include "foundry/om.h"

namespace Vorn {
namespace VXPlus {

extern int QuiltClassId;

// Transient: deleted by its owner through the object manager; its sheets go
// with it.
class Quilt : public OM::TaggedObject {
 public:
  static int& ThisClassId;
  static const char* ThisClassName() { return "Vorn::VXPlus::Quilt"; }

  // The kernel sheet bodies: one when the faces sewed into one sheet.
  const std::vector<int>& Sheets() const { return m_sheets; }
  // The model faces the quilt was made of.
  const std::vector<int>& SourceFaces() const { return m_faces; }
  // Fills the holes of its sheets (vxengine/vx_fill_hole.h): faces tangent
  // to those around each hole, sewn in; they belong to no model face.
  // Kernel failures (a hole beside a surface the filling cannot take among
  // them) are raised with the kernel's code; a sheet that failed keeps its
  // holes.
  void FillHoles();
  // The faces filling its holes, in the order made.
  const std::vector<int>& FillFaces() const { return m_fills; }
  // One sheet holding a copy of every face, within the tolerance (part
  // units) of the sewing. repair: not done here.
  bool Check(double tolerance, bool repair) const;
  // The edges between two of its faces across which the faces run on
  // tangent (their normals within the angle, degrees, along the whole edge),
  // appended to edges (may be null) once each; true when there is one.
  bool AskTangency(double angle, std::vector<int>* edges) const;

  ~Quilt() override;
  static OM::Object* Create(void* memory, int type, void* context);
  static size_t Size(void*) { return sizeof(Quilt); }

 private:
  friend class QuiltFactory;
  Quilt(int memoryType, void* context) : TaggedObject(memoryType, context) {}
  std::vector<int> m_sheets;
  std::vector<int> m_faces;
  std::vector<int> m_fills;
  int m_copied = 0;  // faces the sheets hold
};

class QuiltFactory {
 public:
  // Copies of the faces (kernel faces, each body's faces connected), sewn
  // across bodies. Kernel failures are raised with the kernel's code; what
  // was made is deleted.
  static Quilt* CreateFromFaces(int count, const int* faces);
};

}  // namespace VXPlus
}  // namespace Vorn
