#pragma once
// Shared pieces of the intersection curves: the results of a computation,
// the kernel work mark, and the roads between the kinds of inputs.

#include <vector>

#include "curves/derived/intersection/icurves_data.h"
#include "featurebase/references.h"
#include "foundry/holders.h"

namespace icurves {

// Curves made so far with the references of their two inputs. Curves still
// held when it goes were made for nothing (a failed or discarded road): they
// are logged for deletion then, unless handed out.
class Results {
 public:
  Results() = default;
  ~Results();
  Results(const Results&) = delete;
  Results& operator=(const Results&) = delete;
  Results(Results&& other) noexcept;
  Results& operator=(Results&& other) noexcept;

  void add(tag_t curve, Vorn::CM_reference* ref1, Vorn::CM_reference* ref2);
  // Moves the other's curves to the end of these.
  void append(Results&& other);
  int count() const { return static_cast<int>(m_curves.size()); }
  tag_t curve(int i) const { return m_curves[i]; }
  Vorn::CM_reference* ref1(int i) const { return m_refs1[i]; }
  Vorn::CM_reference* ref2(int i) const { return m_refs2[i]; }
  void set_ref1(int i, Vorn::CM_reference* ref) { m_refs1[i] = ref; }
  void set_ref2(int i, Vorn::CM_reference* ref) { m_refs2[i] = ref; }
  // Logs every curve for deletion now and forgets them.
  void discard();
  // Hands the three arrays out (SM_alloc'ed; null for none) and forgets them.
  void publish(int* count, Vorn::CM_reference*** refs1, Vorn::CM_reference*** refs2, unsigned** curves);

 private:
  std::vector<tag_t> m_curves;
  std::vector<Vorn::CM_reference*> m_refs1, m_refs2;
};

// Kernel mark of one pair's work: moves of marks to disk are forbidden while
// it lives. finish() goes back to it and deletes it, raising the kernel's
// failure (820000 + code) so that a kernel which cannot go back fails the
// pair; a mark still held at scope exit (an error passes) is gone back to
// and deleted quietly.
class KernelWorkMark {
 public:
  explicit KernelWorkMark(const char* name);
  ~KernelWorkMark();
  KernelWorkMark(const KernelWorkMark&) = delete;
  KernelWorkMark& operator=(const KernelWorkMark&) = delete;

  bool is_set() const { return m_mark != 0 && m_error == 0; }
  int error() const { return m_error; }
  void finish();

 private:
  const char* m_name;
  int m_mark = 0;
  int m_error = 0;
};

// The settings every road reads.
struct Settings {
  double distance_tolerance = 0.0;  // part units
  bool use_tolerance_for_imprint = false;
  Vorn::OM::Set* report_set = nullptr;
};

// The kernel roads and the plane roads; planes are datum plane entities or
// plane objects. Kernel failures raise 820000 + the kernel's code.
Results icurves_dplane_body(tag_t plane, int body, const Settings& settings);
Results icurves_face_face(const std::vector<int>& faces_1, const std::vector<int>& faces_2, const Settings& settings);
Results icurves_body_body(const std::vector<int>& entities_1, const std::vector<int>& entities_2,
                          const Settings& settings);
Results plane_plane(tag_t plane_1, tag_t plane_2);
Results plane_faces(tag_t plane, const std::vector<int>& faces, const Settings& settings);
// Faces or bodies on both sides, pair by pair, a failing pair skipped.
Results entity_road(int type_1, const std::vector<int>& entities_1, int type_2, const std::vector<int>& entities_2,
                    const Settings& settings);

// Point and unit normal of a plane member (part units): a datum plane or a
// plane object, another live object the plane x = 0 through the origin; a
// tag of no object raises ICURVES_ERR_no_usable_input.
void plane_of(tag_t plane, double point[3], double normal[3]);
// The datum plane's face reference, null for a plane object.
Vorn::FACE_REFERENCE* plane_fref(tag_t plane);

// A computed curve as a curve entity of the work part: a free kernel curve is
// copied into one and goes; an entity is answered as it is. Raises when the
// part refuses the copy or the free curve outlives its deletion.
tag_t part_curve(tag_t curve);

}  // namespace icurves
