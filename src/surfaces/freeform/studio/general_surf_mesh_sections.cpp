// The studio surface's curve mesh: the cases of one section with several
// guides and of several sections.

#include "surfaces/freeform/studio/general_surf_mesh_internal.h"

namespace general_surf {
namespace sweeps {
namespace mesh_steps {

// The guide the cross curves are rebuilt on.
size_t ReferenceGuide(const std::vector<BC>& guides) {
  const auto open = [&](size_t i) { return !Periodic(guides[i].get()); };
  // With two guides an open one wins over a periodic one. If both are alike, the one with more
  // poles wins and a tie keeps guide 0, so two open guides with 6 and 9 poles give 1.
  if (guides.size() == 2) {
    if (open(0) != open(1)) return open(0) ? 0 : 1;
    return Poles(guides[1].get()) > Poles(guides[0].get()) ? 1 : 0;
  }
  size_t choice = 0;
  bool open_met = open(0);
  for (size_t i = 1; i < guides.size(); ++i) {
    const bool more = Poles(guides[i].get()) >= Poles(guides[choice].get());
    if (!open(i)) {
      if (open_met || more) choice = i;
    } else if (open_met && more) {
      choice = i;
      open_met = true;
    }
  }
  return choice;
}

// One section along two or three guides (cases 13 to 16 and 33 to 36).
int OneSectionGuides(Vorn::FEATURE_RECORD* record, P* p, const int sheet_tags[4], const int continuity[4],
                     MeshCurves& mesh) {
  Prepared prep;
  if (const int code = Prepare(record, p, continuity, prep)) return code;
  SKIN_IN* in = prep.in.get();
  const SKIN_WORK* w = prep.work.get();
  const size_t ng = static_cast<size_t>(w->num_guides);
  // Section and guides are copied because the steps below reverse, trim and split them. The
  // crossings are measured on the curves held by w, so a change of direction or start made here
  // has to be carried into x as well.
  BC section(Copy(w->sections[0]));
  std::vector<BC> guides;
  std::vector<Crossing> x(ng);
  bool all_periodic = true, all_touch = true;
  for (size_t i = 0; i < ng; ++i) {
    if (const int code = GuideCrossing(w->guides[i], w->sections[0], w->positions[i], in->tolerances[2], &x[i])) return code;
    guides.emplace_back(Copy(w->guides[i]));
    all_periodic = all_periodic && Periodic(w->guides[i]);
    all_touch = all_touch && x[i].touch;
  }
  // The guides have to follow the section's direction. Two guides crossing at q 0.8 and 0.3 turn
  // the section round and then stand at 0.2 and 0.7. The other branch reads x[2], so it needs
  // three guides.
  const bool reverse = ng == 2 ? x[1].q < x[0].q : (x[0].q > x[1].q || x[0].q > x[2].q);
  if (reverse) {
    bc_rev_dir(section.get());
    Unit(section.get());
    for (Crossing& c : x) c.q = 1 - c.q;
  }
  const int pairs[3][2] = {{2, 3}, {4, 5}, {6, 7}};
  for (size_t i = 0; i < ng; ++i) {
    // Two guides read range values 4 to 7 and three read 2 to 7, hence the shift by one row for
    // two.
    const int* pair = pairs[ng == 2 ? i + 1 : i];
    TrimByRange(guides[i], x[i].p, RangeValue(p, pair[0]), RangeValue(p, pair[1]));
  }
  const bool across_periodic = Periodic(section.get());
  // If no guide crosses the section at its own start, the guides are split there and both halves
  // are swept. A single guide starting on the section rules that out, and one sheet is swept
  // instead.
  bool every_split = true;
  for (const Crossing& c : x) every_split = every_split && c.p >= kEps;
  std::vector<BS> sheets;
  {
    // The tags gathered in temps are needed only by the sweeps in this block, while sheets is
    // declared outside it because the mesh steps below still read them.
    Temporaries temps;
    const tag_t s = temps.add(CurveEntity(section.get()));
    if (!s) return kOpenEnd;
    ReplaceSections(in, {{s, 1}});
    if (every_split) {
      std::vector<BC> firsts(ng), seconds(ng);
      std::vector<const BCURVE_DATA*> a, b;
      for (size_t i = 0; i < ng; ++i) {
        if (!Split(guides[i].get(), x[i].p, firsts[i], seconds[i])) return kOpenEnd;
        a.push_back(firsts[i].get());
        b.push_back(seconds[i].get());
      }
      if (const int code = SweepHalves(in, temps, a, b, sheets)) return code;
    } else {
      std::vector<std::pair<tag_t, int>> strings;
      for (size_t i = 0; i < ng; ++i) {
        // A guide that runs through the section while another starts on it keeps just the part
        // after the crossing, so that the strings all leave from the section. Its p becomes 0 to
        // match the shortened curve, which the mean further down relies on.
        if (x[i].p >= kEps) {
          BC first, second;
          if (!Split(guides[i].get(), x[i].p, first, second)) return kOpenEnd;
          guides[i].reset(second.release());
          x[i].p = 0;
        }
        const tag_t g = temps.add(CurveEntity(guides[i].get()));
        if (!g) return kOpenEnd;
        strings.emplace_back(g, 1);
      }
      ReplaceGuides(in, strings);
      if (const int code = Sweep(in, sheets)) return code;
      if (sheets.size() != 1) return kUnsupported;
    }
  }
  const int n = static_cast<int>(sheets.size());
  // The tens tell one sheet (13 to 16) from several (33 to 36), and the last digit tells which
  // section ends carry a guide: 3 both, 4 the start, 5 neither, 6 the end. One sheet with guides
  // at q 0 and 0.6 gives 13 + 1 = 14.
  const bool first_start = x.front().q < kEps, last_end = std::fabs(x.back().q - 1) < kEps;
  const int kase = (n == 1 ? 13 : 33) + (first_start ? (last_end ? 0 : 1) : (last_end ? 3 : 2));
  bool allowed = true;
  // The lists follow the geometry: side 3 appears only where the first guide sits on the section's
  // start, side 4 only where the last sits on its end, and side 1 only with a single sheet, whose
  // edge is the section.
  switch (kase) {
    case 13: allowed = Allowed(continuity, {1, 3, 4}); break;
    case 14: allowed = Allowed(continuity, {1, 3}); break;
    case 15: allowed = Allowed(continuity, {1}); break;
    case 16: allowed = Allowed(continuity, {1, 4}); break;
    case 33: allowed = Allowed(continuity, {3, 4}); break;
    case 34: allowed = Allowed(continuity, {3}); break;
    case 35: allowed = Allowed(continuity, {}); break;
    default: allowed = Allowed(continuity, {4}); break;
  }
  if (!allowed || (!all_touch && Any(continuity, {1, 3, 4})) || (across_periodic && Any(continuity, {3, 4})) ||
      (all_periodic && Any(continuity, {1})))
    return kMeshFailure;
  // These are read before the lambda below, which captures them by reference together with kase
  // and error.
  const int c3 = Continuity(continuity, 3), c4 = Continuity(continuity, 4);
  int error = 0;
  // A primary rebuilt on the reference with the guide sides' continuity,
  // from two pieces split at the case's guide where it asks so.
  const auto rebuild_primary = [&](BCURVE_DATA* c, const BCURVE_DATA* reference) -> BCURVE_DATA* {
    // Without continuity on a guide side, or with no guide on either section end, the curve goes
    // back as it came. Past this point the lambda owns c, and the result is a new curve or null
    // with error set.
    if (!(c3 || c4) || kase % 10 == 5) return c;
    std::vector<BC> inputs;
    std::vector<double> joins;
    // Where only one end carries a guide, the curve is cut at the guide next to that end: index 1
    // for digit 4, index 0 for digit 6. Guides at q 0 and 0.6 give two pieces joined at 0.6.
    const int at = kase % 10 == 4 ? 1 : kase % 10 == 6 ? 0 : -1;
    if (at >= 0) {
      BC whole(c), a, b;
      if (!Split(whole.get(), x[static_cast<size_t>(at)].q, a, b)) {
        error = kMeshFailure;
        return nullptr;
      }
      inputs.push_back(std::move(a));
      inputs.push_back(std::move(b));
      joins.push_back(x[static_cast<size_t>(at)].q);
    } else {
      inputs.emplace_back(c);
    }
    return Rebuilt(inputs, joins, reference, c3, c4, sheet_tags[2], sheet_tags[3], &error);
  };
  if (const int code = AddPrimaries(sheets, all_periodic, rebuild_primary, &error, mesh)) return code;
  // Cross curves: the guides at their crossings, then the boundaries.
  const BCURVE_DATA* reference = guides[ReferenceGuide(guides)].get();
  // Copies go in here because reference still points into guides, which must stay unchanged until
  // the last Boundary call. A guide that misses the section is replaced by a curve taken from the
  // sheets at its q.
  std::vector<BC> at_guides;
  for (size_t i = 0; i < ng; ++i) {
    if (x[i].touch) {
      at_guides.emplace_back(Copy(guides[i].get()));
    } else {
      at_guides.emplace_back(Boundary(sheets, x[i].q, x[i].p, reference, 0, 0, 0, 0, &error));
      if (!at_guides.back().get()) return error ? error : kMeshFailure;
    }
  }
  // The average crossing stands in for p on section ends that have no guide of their own: 0.4 and
  // 0.6 give 0.5.
  double mean = 0;
  for (const Crossing& c : x) mean += c.p / static_cast<double>(ng);
  const int c1 = Continuity(continuity, 1), c2 = Continuity(continuity, 2);
  const int k = kase % 10;
  BC b0, b1;
  // Digits 5 and 6 lack a guide at the section's start, digits 4 and 5 at its end, so those edges
  // are added. On a periodic section both ends are the same point, so the guide at the other end
  // is copied instead of computing the edge anew.
  if (k == 5 || k == 6) {
    b0.reset(across_periodic && k == 6 ? Copy(at_guides.back().get())
                                       : Boundary(sheets, 0, mean, reference, c1, c2, sheet_tags[0], sheet_tags[1], &error));
    if (!b0.get()) return error ? error : kMeshFailure;
  }
  if (k == 4 || k == 5) {
    b1.reset(across_periodic && k == 4 ? Copy(at_guides.front().get())
                                       : Boundary(sheets, 1, mean, reference, c1, c2, sheet_tags[0], sheet_tags[1], &error));
    if (!b1.get()) return error ? error : kMeshFailure;
  }
  // Crosses go in as start edge, guides, end edge, to keep them in step with the section's
  // direction. Each release hands the curve over to AddCurve.
  if (b0.get())
    if (const int code = AddCurve(mesh.crosses, b0.release(), false)) return code;
  for (BC& c : at_guides)
    if (const int code = AddCurve(mesh.crosses, c.release(), false)) return code;
  if (b1.get())
    if (const int code = AddCurve(mesh.crosses, b1.release(), false)) return code;
  return 0;
}

// A chain of pieces rebuilt on the reference with the section sides'
// continuity; the pieces are taken.
BCURVE_DATA* Chain(std::vector<BC>& pieces, const std::vector<double>& joins, const BCURVE_DATA* reference,
                   const int continuity[4], const int sheet_tags[4], int* error) {
  return Rebuilt(pieces, joins, reference, Continuity(continuity, 1), Continuity(continuity, 2), sheet_tags[0],
                 sheet_tags[1], error);
}

// The pieces of a curve fitted through the sections' start (0) or end (1)
// points at their positions, cut at the joins.
int FitPieces(const std::vector<BC>& sections, const std::vector<double>& t, double end, std::vector<BC>& pieces) {
  std::vector<double> points;
  for (const BC& c : sections) {
    double at[3];
    At(c.get(), end, at);
    for (double v : at) points.push_back(v);
  }
  const int n = static_cast<int>(sections.size());
  const int sizes[3] = {n > 3 ? 3 : 2, 0, n}, options[3] = {0, 0, 0};
  tag_t fitted = 0;
  int fail = 0;
  if (BCRVFIT_thru_pts(sizes, options, points.data(), t.data(), &fitted, &fail) != 0 || fail || !fitted)
    return kUnsupported;
  // The fitter answers a kernel curve: it goes once its data are read.
  Vorn::ScratchEntity held(static_cast<int>(fitted));
  BC curve(Unit(bc_jnt_1(fitted)));
  if (!curve.get()) return kUnsupported;
  // The positions serve directly as curve parameters, which works because the caller scales t to
  // run from 0 to 1. With t of 0, 0.4 and 1 the pieces are 0 to 0.4 and 0.4 to 1, one fewer than
  // the sections.
  for (size_t i = 0; i + 1 < t.size(); ++i) {
    pieces.emplace_back(Piece(curve.get(), t[i], t[i + 1]));
    if (!pieces.back().get()) return kUnsupported;
  }
  return 0;
}

// Several sections along one guide (kinds 101 to 103).
int SeveralSections(Vorn::FEATURE_RECORD* record, P* p, const int sheet_tags[4], const int continuity[4],
                    MeshCurves& mesh) {
  Prepared prep;
  if (const int code = Prepare(record, p, continuity, prep)) return code;
  SKIN_IN* in = prep.in.get();
  const SKIN_WORK* w = prep.work.get();
  const size_t ns = static_cast<size_t>(w->num_sections);
  std::vector<double> pos(w->positions, w->positions + ns);
  double first = pos.front(), last = pos.back();
  // The scaling of t below divides by this distance, so coinciding end sections have to be refused
  // first.
  if (std::fabs(last - first) < kEps) return kUnsupported;
  BC guide(Copy(w->guides[0]));
  // Taken before the guide is trimmed, so a closed guide still counts as periodic for the sweep
  // choice and the continuity test.
  const bool guide_periodic = Periodic(guide.get());
  // Sections keep their order and the guide turns instead: positions 0.9, 0.5, 0.1 become 0.1,
  // 0.5, 0.9.
  if (first >= last) {
    bc_rev_dir(guide.get());
    Unit(guide.get());
    for (double& v : pos) v = 1 - v;
    first = pos.front();
    last = pos.back();
  }
  if (first > kEps || last < 1 - kEps) {
    guide.reset(Piece(guide.get(), first, last));
    if (!guide.get()) return kUnsupported;
  }
  std::vector<double> t;
  // Positions are restated on the trimmed guide: 0.2, 0.5 and 0.8 become 0, 0.5 and 1.
  for (double v : pos) t.push_back((v - first) / (last - first));
  std::vector<Crossing> x(ns);
  bool all_touch = true, all_periodic = true, any_start = false, any_end = false;
  std::vector<BC> sections;
  for (size_t i = 0; i < ns; ++i) {
    sections.emplace_back(Copy(w->sections[i]));
    int status = 0;
    const int code = Foot(guide.get(), w->sections[i], t[i], in->tolerances[2], &x[i], &status);
    if (code || (status == 2 && !x[i].touch)) return kNoFoot;
    all_touch = all_touch && x[i].touch;
    all_periodic = all_periodic && Periodic(w->sections[i]);
    any_start = any_start || x[i].q < kEps;
    any_end = any_end || x[i].q > 1 - kEps;
  }
  // One section starting on the guide and another ending on it would put the surface on both sides
  // of it, so the mix is refused. Otherwise 101 has the guide at the start, 103 at the end and 102
  // inside the sections.
  if (any_start && any_end) return kUnsupported;
  const int kind = any_start ? 101 : any_end ? 103 : 102;
  // Three or more sections that all touch an open guide need no sheets, as their end points can be
  // fitted. A section that misses the guide forces the sweep, because the guide's curve then has
  // to be read from the sheets.
  const bool sweep = ns == 2 || guide_periodic || !all_touch;
  std::vector<BS> sheets;
  std::vector<BC> firsts, seconds;  // kind 102: the parts before and after the crossings
  {
    Temporaries temps;
    if (kind == 101 || kind == 103) {
      for (size_t i = 0; i < ns; ++i) {
        // Sections reaching past the guide are cut back to the side the others lie on. In kind 101
        // a section crossed at 0.3 keeps its part from 0.3 on, and its q becomes 0.
        const bool cut = kind == 101 ? x[i].q > kEps : x[i].q < 1 - kEps;
        if (!cut) continue;
        BC a, b;
        if (!Split(sections[i].get(), x[i].q, a, b)) return kSectionSplit;
        sections[i].reset(kind == 101 ? b.release() : a.release());
        x[i].q = kind == 101 ? 0 : 1;
      }
    } else if (sweep) {
      for (size_t i = 0; i < ns; ++i) {
        BC a, b;
        if (!Split(sections[i].get(), x[i].q, a, b)) return kSectionSplit;
        firsts.push_back(std::move(a));
        seconds.push_back(std::move(b));
      }
    }
    if (sweep) {
      const tag_t g = temps.add(CurveEntity(guide.get()));
      if (!g) return kUnsupported;
      ReplaceGuides(in, {{g, 1}});
      // The order fixes how sheets is indexed: three sections of kind 102 give sheets 0 and 1 from
      // the first parts, then 2 and 3 from the second parts. The iso chains start at 0 and ns - 1
      // on that basis.
      for (std::vector<BC>* list : {kind == 102 ? &firsts : &sections, &seconds}) {
        if (list->empty()) continue;
        std::vector<std::pair<tag_t, int>> strings;
        for (const BC& c : *list) {
          const tag_t e = temps.add(CurveEntity(c.get()));
          if (!e) return kUnsupported;
          strings.emplace_back(e, 1);
        }
        ReplaceSections(in, strings);
        std::vector<BS> made;
        if (const int code = Sweep(in, made)) return code;
        if (made.size() != ns - 1) return kUnsupported;
        for (BS& m : made) sheets.push_back(std::move(m));
      }
    }
    if ((!all_touch && Any(continuity, {1, 2, 3, 4})) || (kind == 101 && Any(continuity, {4})) ||
        (kind == 103 && Any(continuity, {3})) || (kind == 102 && Any(continuity, {3, 4})) ||
        (all_periodic && Any(continuity, {3, 4})) || (guide_periodic && Any(continuity, {1, 2})))
      return kMeshFailure;
    // Primary curves: the sections as cut.
    for (BC& c : sections)
      if (const int code = AddCurve(mesh.primaries, Copy(c.get()), false)) return code;
    // Only inner positions are joins, so two sections give none.
    std::vector<double> joins;
    for (size_t i = 1; i + 1 < t.size(); ++i) joins.push_back(t[i]);
    int error = 0;
    // The rebuilt chain of iso-curves at v of the sheets [from, from + ns - 1).
    const auto iso_chain = [&](size_t from, double v) -> BCURVE_DATA* {
      std::vector<BC> pieces;
      for (size_t k = from; k < from + ns - 1; ++k) pieces.emplace_back(Iso(sheets[k].get(), 2, v));
      return Chain(pieces, joins, guide.get(), continuity, sheet_tags, &error);
    };
    const auto fit_chain = [&](double end) -> BCURVE_DATA* {
      std::vector<BC> pieces;
      if ((error = FitPieces(sections, t, end, pieces))) return nullptr;
      return Chain(pieces, joins, guide.get(), continuity, sheet_tags, &error);
    };
    // These are bare pointers without an owner until AddCurve takes them, so early returns go
    // through done, which passes the ones gathered to ev0952.
    std::vector<BCURVE_DATA*> crosses;
    const auto done = [&](int code) {
      for (BCURVE_DATA* c : crosses) ev0952(c);
      return code;
    };
    if (kind == 101 || kind == 103) {
      const double on = kind == 101 ? 0.0 : 1.0, other = 1.0 - on;
      BCURVE_DATA* along = all_touch ? Copy(guide.get()) : iso_chain(0, on);
      if (!along) return done(error ? error : kMeshFailure);
      // Closed sections end where they start, so the far edge is the near one again. Otherwise it
      // comes from the sheets if a sweep was made, or from a fit through the free section ends.
      BCURVE_DATA* far = all_periodic ? Copy(along) : sweep ? iso_chain(0, other) : fit_chain(other);
      if (!far) {
        ev0952(along);
        return done(error ? error : kMeshFailure);
      }
      // The curve at the sections' start comes first, so kind 103 lists the far edge before the
      // guide.
      crosses = kind == 101 ? std::vector<BCURVE_DATA*>{along, far} : std::vector<BCURVE_DATA*>{far, along};
    } else {
      crosses.push_back(sweep ? iso_chain(0, 0) : fit_chain(0));
      if (!crosses.back()) return done(error ? error : kMeshFailure);
      crosses.push_back(all_touch ? Copy(guide.get()) : iso_chain(0, 1));
      if (!crosses.back()) return done(error ? error : kMeshFailure);
      crosses.push_back(sweep ? iso_chain(ns - 1, 1) : fit_chain(1));
      if (!crosses.back()) return done(error ? error : kMeshFailure);
    }
    int code = 0;
    // After a failure the remaining curves are released here, while the one that failed has
    // already been handed to AddCurve.
    for (BCURVE_DATA* c : crosses) {
      if (code) {
        ev0952(c);
        continue;
      }
      code = AddCurve(mesh.crosses, c, false);
    }
    crosses.clear();
    if (code) return code;
  }
  return 0;
}

}  // namespace mesh_steps
}  // namespace sweeps
}  // namespace general_surf
