// Imprinting: the intersection of two bodies becomes edges of their faces.

#include <BRepAlgoAPI_Section.hxx>
#include <BRepAlgoAPI_Splitter.hxx>
#include <TopoDS_Iterator.hxx>

#include "kernel.h"

namespace vx {

// Splits a body along the edges of a section and reports which edges of the result came from each
// section edge. The section is passed in or, for two bodies, built by build_section from their
// intersection. imprint_on first tries to split the faces named under the edges and falls back to
// imprint_section_images, which runs the general splitter on the whole body. There, images are
// collected before rebuild_body takes the result, with one entry per section edge in explorer
// order, empty where nothing survived, so callers can match by index.
SectionImages imprint_section_images(int body, const TopoDS_Shape& section, double tolerance) {
  const Record& b = get(body, Kind::Body);
  TopTools_ListOfShape args, tools;
  args.Append(b.shape);
  tools.Append(section);
  BRepAlgoAPI_Splitter split;
  split.SetArguments(args);
  split.SetTools(tools);
  split.SetNonDestructive(true);  // the inputs are shared with older records
  split.SetFuzzyValue(tolerance);
  split.Build();
  if (!split.IsDone() || split.HasErrors()) fail(VX_ERROR_general_failure);
  TopoDS_Shape result = split.Shape();
  // The result of splitting one body is a compound holding it.
  if (result.ShapeType() == TopAbs_COMPOUND) {
    // Unwraps a compound with exactly one child; with two or more children the compound itself
    // stays the result.
    TopoDS_Iterator it(result);
    if (it.More()) {
      TopoDS_Shape only = it.Value();
      it.Next();
      if (!it.More()) result = only;
    }
  }
  TopTools_IndexedMapOfShape result_edges, result_faces;
  TopExp::MapShapes(result, TopAbs_EDGE, result_edges);
  TopExp::MapShapes(result, TopAbs_FACE, result_faces);
  SectionImages images;
  for (TopExp_Explorer e(section, TopAbs_EDGE); e.More(); e.Next()) {
    std::vector<TopoDS_Shape>& of_edge = images.edges.emplace_back();
    const TopTools_ListOfShape& mods = split.Modified(e.Current());
    if (mods.IsEmpty()) {
      // The splitter lists no modification for an edge it kept whole, so such an edge is its own
      // image if the result holds it; one that missed the body gets an empty list.
      if (result_edges.Contains(e.Current())) of_edge.push_back(e.Current());
      continue;
    }
    for (const TopoDS_Shape& m : mods) {
      if (result_edges.Contains(m)) of_edge.push_back(m);
    }
  }
  for (TopExp_Explorer f(b.shape, TopAbs_FACE); f.More(); f.Next()) {
    const TopTools_ListOfShape& mods = split.Modified(f.Current());
    // A face with fewer than two images was not divided and is left out of split_faces.
    if (mods.Extent() < 2) continue;
    std::vector<TopoDS_Shape> pieces;
    for (const TopoDS_Shape& m : mods) {
      if (result_faces.Contains(m)) pieces.push_back(m);
    }
    images.split_faces.emplace_back(f.Current(), std::move(pieces));
  }
  Handle(BRepTools_History) h = split.History();
  rebuild_body(body, result, h.get());
  return images;
}

TopoDS_Shape build_section(BRepAlgoAPI_Section& section, bool pcurves_on_2, double tolerance, int failure) {
  // These settings act in Build, so the section must arrive not yet built. The caller picks the
  // error code that a failed build raises.
  section.ComputePCurveOn1(true);
  if (pcurves_on_2) section.ComputePCurveOn2(true);
  section.Approximation(true);
  section.SetFuzzyValue(tolerance);
  section.SetNonDestructive(true);
  section.Build();
  if (!section.IsDone() || section.HasErrors()) fail(failure);
  return section.Shape();
}

std::vector<TopoDS_Shape> imprint_section(int body, const TopoDS_Shape& section, double tolerance) {
  std::vector<TopoDS_Shape> flat;
  for (std::vector<TopoDS_Shape>& of_edge : imprint_section_images(body, section, tolerance).edges) {
    flat.insert(flat.end(), of_edge.begin(), of_edge.end());
  }
  return flat;
}

void add_distinct_tags(const std::vector<TopoDS_Shape>& shapes, std::vector<int>& tags) {
  for (const TopoDS_Shape& s : shapes) {
    const int t = tag_of_shape(s);
    // Tag 0 marks a shape without a tag and is dropped. The list is extended, not replaced: tags
    // holding 7, given shapes tagged 7, 0 and 9, becomes 7, 9.
    if (t && std::find(tags.begin(), tags.end(), t) == tags.end()) tags.push_back(t);
  }
}

namespace {

// Tags of the section's images on the body, each once: the faces under the
// section (per edge, explorer order) split in place, else the whole body.
std::vector<int> imprint_on(int body, const TopoDS_Shape& section, const std::vector<TopoDS_Shape>& under) {
  std::vector<int> out;
  std::optional<SectionImages> direct = imprint_on_faces(body, section, under);
  const SectionImages images = direct ? std::move(*direct) : imprint_section_images(body, section, kOccTol);
  for (const std::vector<TopoDS_Shape>& of_edge : images.edges) add_distinct_tags(of_edge, out);
  return out;
}

}  // namespace
}  // namespace vx

using namespace vx;

extern "C" {

int VX_BODY_imprint_body(int target, int tool, const VX_BODY_imprint_body_o_s* options, VX_imprint_r_s* result) {
  VX_WRITE({
    need(result);
    *result = VX_imprint_r_s{0, nullptr, 0, nullptr};
    const Record& a = get(target, Kind::Body);
    const Record& b = get(tool, Kind::Body);
    if (target == tool) fail(VX_ERROR_target_is_tool);
    if (a.partition != b.partition) fail(VX_ERROR_partition_mismatch);
    BRepAlgoAPI_Section sec(a.shape, b.shape, false);
    TopoDS_Shape section = build_section(sec, true, kOccTol, VX_ERROR_general_failure);
    std::vector<int> on_target, on_tool;
    // The face of either body each section edge lies on, read before a split.
    std::vector<TopoDS_Shape> under_1, under_2;
    for (TopExp_Explorer e(section, TopAbs_EDGE); e.More(); e.Next()) {
      TopoDS_Face f1, f2;
      // A null shape holds the place of an edge with no ancestor face, so under_1 and under_2 stay
      // in step with the section's edges.
      under_1.push_back(sec.HasAncestorFaceOn1(e.Current(), f1) ? TopoDS_Shape(f1) : TopoDS_Shape());
      under_2.push_back(sec.HasAncestorFaceOn2(e.Current(), f2) ? TopoDS_Shape(f2) : TopoDS_Shape());
    }
    if (!under_1.empty()) {
      on_target = imprint_on(target, section, under_1);
      // The tool is split only on request, along the same section, which was built from both
      // shapes before the target changed.
      if (options && options->imprint_tool) on_tool = imprint_on(tool, section, under_2);
    }
    int* t1 = copy_array(on_target);
    int* t2 = copy_array(on_tool);
    *result = VX_imprint_r_s{static_cast<int>(on_target.size()), t1, static_cast<int>(on_tool.size()), t2};
  });
}

}  // extern "C"
