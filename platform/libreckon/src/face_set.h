#pragma once
// Faces read once from the kernel for the section makers: their surface
// records, senses and boxes, with the nearest point and oriented normal.

#include <vector>

#include "foundry/types.h"
#include "reckon/surface.h"

#pragma GCC visibility push(hidden)

namespace reckon_detail {

class FaceReads;

class FaceSet {
 public:
  FaceSet() = default;
  ~FaceSet();
  FaceSet(const FaceSet&) = delete;
  FaceSet& operator=(const FaceSet&) = delete;

  // Adds kernel faces; a body stands for its faces. Returns 0, or a kernel
  // failure's code (the faces read so far are kept). Tags of other classes
  // and faces without a surface record are skipped.
  int add(int count, const tag_t* tags);
  // A surface record of the caller's (borrowed), same sense, no face.
  void add_record(const SURF* surf);
  bool empty() const { return m_faces.empty(); }
  int size() const { return int(m_faces.size()); }
  tag_t face(int i) const { return m_faces[size_t(i)].face; }
  // Whether the i-th face's surface is a plane.
  bool is_plane(int i) const { return i >= 0 && i < size() && m_faces[size_t(i)].plane; }

  struct Near {
    double foot[3];
    double normal[3];  // unit, oriented by the face's sense
    double su[3];
    double sv[3];
    double uv[2];
    double distance;
    int index;
  };
  // Nearest point of the faces' boxes to p; false when no face evaluates.
  bool nearest(const double p[3], Near& out) const;
  // Normal curvature at a nearest point in the unit tangent direction t
  // (signed along the oriented normal).
  double normal_curvature(const Near& at, const double t[3]) const;

 private:
  struct Face {
    tag_t face = 0;
    SURF* surf = nullptr;
    bool owned = true;
    bool same = true;
    double box[4] = {0, 0, 0, 0};
    bool has_box = false;
    // A plane's frame, read once: its feet are found without the evaluator.
    bool plane = false;
    double origin[3] = {0, 0, 0}, x[3] = {0, 0, 0}, y[3] = {0, 0, 0}, normal[3] = {0, 0, 0};
    void read_plane();
  };
  std::vector<Face> m_faces;
  friend class FaceReads;
};

// Faces read once over a span of work in which they do not change (a
// section sweep running its caller's callback): while the outermost
// FaceReads of the thread lives, FaceSet::add takes a face it read before
// from it, not from the kernel again. Its surface records are freed with it.
class FaceReads {
 public:
  FaceReads();
  ~FaceReads();
  FaceReads(const FaceReads&) = delete;
  FaceReads& operator=(const FaceReads&) = delete;

 private:
  std::vector<FaceSet::Face> m_read;
  bool m_installed = false;
  friend class FaceSet;
};

}  // namespace reckon_detail

#pragma GCC visibility pop
