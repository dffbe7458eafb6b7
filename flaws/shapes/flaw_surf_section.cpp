// FlawGeometry: the FLAWSURF section of database and flaw files. Version 6 is written; versions
// 1 to 6 are read. Flaw files are exchanged between users, so every count is checked against
// what the file really holds and no count read sizes memory ahead of the data.
#include <algorithm>
#include <cmath>
#include <istream>
#include <memory>
#include <ostream>

#include "flaws/shapes/flaw_geometry.hpp"
#include "ktools/io/file_iterator.hpp"
#include "records/base/round_trip_numbers.hpp"
#include "records/base/section_text.hpp"

namespace {

using KTools::FileIterator;
using KTools::List;
using KTools::String;
using KTools::Vec3D;

constexpr int kWrittenVersion = 6;
constexpr int kIdsPerLine = 10;

// The next line that holds data. Blank lines are skipped, so a line without tokens is the end
// of the input: the section was cut short.
void NextData(FileIterator& it)
{
    it.NextLine();
    if (it.NumValues() == 0) throw FlawGeometry::FormatException();
}

// The next line, whose first token must be `key`.
void ExpectKey(FileIterator& it, const char* key)
{
    NextData(it);
    if (!(it[0] == key)) throw FlawGeometry::FormatException();
}

int IntToken(const String& token)
{
    if (!SectionText::IsIntText(token)) throw FlawGeometry::FormatException();
    return SectionText::ParseInt(token);
}

// A patch corner or front vertex id: not negative (refinement marks missing vertices with -1) and
// far enough below the int limit that every id refinement hands out above it stays an int.
int VertexIdToken(const String& token)
{
    const int id = IntToken(token);
    if (id < 0 || id > FlawGeometry::kMaxVertexId) throw FlawGeometry::FormatException();
    return id;
}

// A count that may be 0; a negative count is malformed.
int CountToken(const String& token)
{
    const int count = IntToken(token);
    if (count < 0) throw FlawGeometry::FormatException();
    return count;
}

double RealToken(const String& token)
{
    if (!SectionText::IsRealText(token)) throw FlawGeometry::FormatException();
    const double value = SectionText::ParseReal(token);
    if (!std::isfinite(value)) throw FlawGeometry::FormatException();
    return value;
}

Vec3D PointLine(FileIterator& it)
{
    NextData(it);
    return Vec3D(RealToken(it[0]), RealToken(it[1]), RealToken(it[2]));
}

// A template count of the old per-front form, held to the same range as the template section.
int TemplateCount(const String& token)
{
    const int value = IntToken(token);
    if (value < 1 || value > TemplateParams::kMaxCount) throw FlawGeometry::FormatException();
    return value;
}

// The ids of one front after its "FRONT: i count" header: lines until at least count ids.
List<int> FrontIds(FileIterator& it)
{
    const int count = CountToken(it[2]);
    List<int> ids;
    do {
        NextData(it);
        for (int i = 0; i < it.NumValues(); ++i) ids.Append(VertexIdToken(it[i]));
    } while (ids.Count() < count);
    return ids;
}

// A radius of the old per-front form, applied once all fronts are read.
struct OldRadius {
    int index = 0;
    double value = 0.0;
};

// The old per-front template lines "RADII: index count" (then numbers) and "TEMP_PAR: ...".
void ReadOldTemplateLines(FileIterator& it, int version, int frontCount, List<OldRadius>& radii,
                          TemplateParams& params)
{
    ExpectKey(it, "RADII:");
    const int index = CountToken(it[1]);
    const int count = CountToken(it[2]);
    // An index names a front: beyond the front count it would only size the radius list.
    if (index >= frontCount || count < 1) throw FlawGeometry::FormatException();
    List<double> numbers;
    while (numbers.Count() < count) {
        NextData(it);
        for (int i = 0; i < it.NumValues(); ++i) numbers.Append(RealToken(it[i]));
    }
    radii.Append(OldRadius{index, numbers[numbers.Count() / 2]});

    ExpectKey(it, "TEMP_PAR:");
    const String& last = it[5];  // at least six tokens, else the iterator's own exception
    (void)last;
    params.prog_ratio = RealToken(it[2]);
    params.num_rings = TemplateCount(it[3]);
    params.num_circ = TemplateCount(it[4]);
    params.max_aspect = RealToken(it[5]);
    if (version >= 2) {
        if (it.NumValues() >= 9) params.simp_int = RealToken(it[8]) != 0.0;
        if (it.NumValues() >= 11) params.notch_radius = RealToken(it[10]);
        if (it.NumValues() >= 12) params.tet_elems = RealToken(it[11]) != 0.0;
    }
}

// The keyword blocks after the fronts, up to the closing line.
void ReadTrailingBlocks(FileIterator& it, FlawGeometry& flaw)
{
    for (;;) {
        NextData(it);
        const String key = it[0];
        if (key == ")") return;
        if (key == "FRONT_GEOM:") {
            // One list per front: a further list would belong to no front.
            if (flaw.front_geometry.Count() >= flaw.fronts.Count()) throw FlawGeometry::FormatException();
            const int n = CountToken(it[1]);
            List<FrontGeomSegment> segments;
            for (int s = 0; s < n; ++s) {
                FrontGeomSegment segment;
                for (Vec3D& p : segment.curve) p = PointLine(it);
                segments.Append(segment);
            }
            flaw.front_geometry.Append(segments);
        } else if (key == "FRONT_LOCX:" || key == "FRONT_DRAFT_ANGLE:") {
            // Both refer to the segments of the last FRONT_GEOM block, which must exist and be long enough.
            const int n = CountToken(it[1]);
            if (flaw.front_geometry.Count() == 0 || n > flaw.front_geometry[-1].Count())
                throw FlawGeometry::FormatException();
            List<FrontGeomSegment>& segments = flaw.front_geometry[-1];
            for (int s = 0; s < n; ++s) {
                FrontGeomSegment& segment = segments[s];
                if (key == "FRONT_LOCX:") {
                    for (Vec3D& v : segment.local_x) v = PointLine(it);
                } else {
                    NextData(it);
                    double d[4];
                    for (int k = 0; k < 4; ++k) d[k] = RealToken(it[k]);
                    segment.has_draft = !(d[0] == 0.0 && d[1] == 0.0 && d[2] == 0.0 && d[3] == 0.0);
                    for (int k = 0; k < 4; ++k) segment.draft[k] = segment.has_draft ? d[k] : 0.0;
                }
            }
        } else if (key == "BIMATERIAL_FLAG:") {
            flaw.bimaterial_angle = RealToken(it[1]);
            flaw.bimaterial = true;
        } else if (key == "SYMMETRY_CRACK:") {
            flaw.symmetric = true;
            if (it.NumValues() >= 3) {
                flaw.symmetry_set = it[1];
                flaw.symmetry_set_is_surface = it[2] == "SURF_SET" ? 1 : 0;
            }
        } else if (key == "ANCHOR_NODES:") {
            for (int i = 1; i < it.NumValues(); ++i) {
                flaw.anchor_nodes.Append(IntToken(it[i]));
                flaw.anchor_points.Append(Vec3D());
                flaw.anchor_normals.Append(false);
            }
        } else if (key == "INT_FRONT_PTS:" || key == "TRIM_FRONT_PTS:" || key == "RETAINED_SURF_POINTS:") {
            const int n = CountToken(it[1]);
            for (int i = 0; i < n; ++i) NextData(it);
        } else if (key == "TRIM_FACETS:") {
            const int n = CountToken(it[1]);
            for (int i = 0; i < n; ++i) {
                ExpectKey(it, "SURF:");
                for (int line = 0; line < 11; ++line) NextData(it);
            }
        } else {
            throw FlawGeometry::FormatException();
        }
    }
}

void WritePoint(std::ostream& out, const char* indent, const Vec3D& p) { out << indent << p << '\n'; }

}  // namespace

FlawGeometry* FlawGeometry::ReadFlawSurf(std::istream& in)
{
    auto flaw = std::make_unique<FlawGeometry>();
    FileIterator it(in, 0);

    it.NextLine();
    if (it.NumValues() == 0) return flaw.release();  // no section at all
    if (it[0] == "FLAWSURF") it.NextLine();         // the opening line is not examined

    ExpectKey(it, "VERSION:");
    const int version = SectionText::ParseInt(it[1]);
    if (version < 1 || version > kWrittenVersion) throw VersionException();

    ExpectKey(it, "NUM_SURFS:");
    const int patchCount = CountToken(it[1]);
    for (int p = 0; p < patchCount; ++p) {
        ExpectKey(it, "SURF:");
        NextData(it);
        const int v0 = VertexIdToken(it[0]);
        const int v1 = VertexIdToken(it[1]);
        const int v2 = VertexIdToken(it[2]);
        Vec3D points[10];
        for (Vec3D& point : points) point = PointLine(it);
        flaw->AddPatch(v0, v1, v2, KTools::CubicBezSurf(1, points, 0));
    }

    ExpectKey(it, "NUM_FRONTS:");
    const int frontCount = CountToken(it[1]);

    bool templatesOn = true;
    if (version >= 3) {
        ExpectKey(it, "DO_TEMPLATE:");
        templatesOn = IntToken(it[1]) != 0;
    }
    flaw->kind = kCrack;
    if (version >= 4) {
        ExpectKey(it, "RETAIN_FRT_PTS:");
        ExpectKey(it, "FLAW_TYPE:");
        const String& type = it[1];
        if (type == "NOTCH") flaw->kind = kNotch;
        else if (type == "VOID") flaw->kind = kVoid;
    }
    if (flaw->kind == kVoid && templatesOn) flaw->kind = kNotch;

    if (version == 6) {
        if (templatesOn) {
            ExpectKey(it, "TEMPLATE_PARAMS");
            flaw->template_params.Read(it);
        }
        for (int f = 0; f < frontCount; ++f) {
            ExpectKey(it, "FRONT:");
            flaw->fronts.Append(FrontIds(it));
        }
    } else {
        List<OldRadius> radii;
        for (int f = 0; f < frontCount; ++f) {
            ExpectKey(it, "FRONT:");
            flaw->fronts.Append(FrontIds(it));
            if (templatesOn) {
                ReadOldTemplateLines(it, version, frontCount, radii, flaw->template_params);
            } else {
                flaw->template_params.radii.Clear();
                flaw->template_params.radii.Append(0.0);
                flaw->template_params.radius_type = TemplateParams::ABSOLUTE;
            }
        }
        // Applied only now that the fronts they name are in the file: the list never grows
        // beyond the number of fronts really read.
        TemplateParams& params = flaw->template_params;
        for (const OldRadius& r : radii) {
            while (params.radii.Count() <= r.index) params.radii.Append(-1.0);
            params.radii[r.index] = r.value;
            params.radius_type = TemplateParams::ABSOLUTE;
        }
    }

    ReadTrailingBlocks(it, *flaw);

    // Old sections were written for coarser patches: refine once when the patches are large
    // against the template radius.
    if (version <= 4 && templatesOn && frontCount > 0) {
        const TemplateParams& params = flaw->template_params;
        const bool notch = flaw->kind == kNotch;
        if (notch || params.radii.Count() > 0) {
            const double radius = notch ? params.notch_total_radius : params.radii[0];
            if (std::sqrt(flaw->MeanPatchArea()) > radius) flaw->RefinePatches(false, Vec3D());
        }
    }

    // A crack front runs as its patch runs through its corners: the first patch, in patch order,
    // with the edge (a, b) runs it +1 as (a, b), -1 as (b, a), 0 when no patch has it.
    if (flaw->template_params.temp_type == TemplateParams::CRACK) {
        auto direction = [&](int a, int b) {
            for (const Patch& patch : flaw->patches) {
                for (int j = 0; j < 3; ++j) {
                    const int from = patch.Corner(j);
                    const int to = patch.Corner((j + 1) % 3);
                    if (from == a && to == b) return 1;
                    if (from == b && to == a) return -1;
                }
            }
            return 0;
        };
        for (List<int>& front : flaw->fronts) {
            if (front.Count() < 2) continue;
            if (direction(front[0], front[1]) >= 0) continue;
            // Reversed, the front would begin with its last edge turned round. A front whose last
            // edge runs with its patch while the first runs against it (one that turns back on
            // itself) is kept as written: reversing it would reverse it again on the next read,
            // and a section written and read back would not be the one written.
            if (direction(front[-2], front[-1]) > 0) continue;
            List<int> reversed;
            for (int i = front.Count() - 1; i >= 0; --i) reversed.Append(front[i]);
            front = std::move(reversed);
        }
    }

    if (flaw->front_geometry.Count() < flaw->fronts.Count()) flaw->BuildFrontGeometry();
    flaw->RebuildVertices();
    return flaw.release();
}

void FlawGeometry::Write(std::ostream& out) const
{
    const SectionText::StreamScope scope(out, 15);
    // A flaw reads back exactly: a growth resumed from a database grows the saving run's fronts,
    // not fronts moved by the sixteenth digit (its next remeshing may differ for less).
    out.imbue(SectionText::RoundTripLocale());

    out << "FLAWSURF\n(\nVERSION: " << kWrittenVersion << '\n';
    out << "NUM_SURFS: " << patches.Count() << '\n';
    for (int i = 0; i < patches.Count(); ++i) {
        const Patch& p = patches[i];
        out << "SURF: " << i << '\n';
        out << "    " << p.vertex0 << ' ' << p.vertex1 << ' ' << p.vertex2 << '\n';
        for (int k = 0; k < 10; ++k) WritePoint(out, "    ", p.surface.ControlPoint(k));
    }

    // Only cracks and notches carry fronts and templates. A void is written without fronts,
    // since its FRONT lines are not written and the section would not read back otherwise.
    const bool templated = kind == kCrack || kind == kNotch;
    const int frontCount = templated ? fronts.Count() : 0;
    out << "NUM_FRONTS: " << frontCount << '\n';
    out << "DO_TEMPLATE: " << (templated ? 1 : 0) << '\n';
    out << "RETAIN_FRT_PTS: 0\n";
    out << "FLAW_TYPE: " << (kind == kCrack ? "CRACK" : (kind == kNotch ? "NOTCH" : "VOID")) << '\n';
    if (templated) {
        template_params.Write(out);
        for (int f = 0; f < frontCount; ++f) {
            const List<int>& ids = fronts[f];
            out << "FRONT: " << f << ' ' << ids.Count();
            for (int i = 0; i < ids.Count(); ++i) {
                if (i % kIdsPerLine == 0) out << '\n';
                out << ' ' << ids[i];
            }
            out << '\n';
        }
    }

    const int geometryCount = std::min(frontCount, front_geometry.Count());
    for (int f = 0; f < geometryCount; ++f) {
        const List<FrontGeomSegment>& segments = front_geometry[f];
        out << "FRONT_GEOM: " << segments.Count() << '\n';
        for (const FrontGeomSegment& s : segments)
            for (const Vec3D& p : s.curve) WritePoint(out, "     ", p);
        out << "FRONT_LOCX: " << segments.Count() << '\n';
        for (const FrontGeomSegment& s : segments)
            for (const Vec3D& v : s.local_x) WritePoint(out, "     ", v);
        // Written when any segment has a draft, so that no later segment's draft is lost.
        bool anyDraft = false;
        for (const FrontGeomSegment& s : segments) anyDraft = anyDraft || s.has_draft;
        if (anyDraft) {
            out << "FRONT_DRAFT_ANGLE: " << segments.Count() << '\n';
            for (const FrontGeomSegment& s : segments) {
                out << "    ";
                for (const double d : s.draft) out << ' ' << d;
                out << '\n';
            }
        }
    }

    if (bimaterial) out << "BIMATERIAL_FLAG: " << bimaterial_angle << '\n';
    if (symmetric)
        out << "SYMMETRY_CRACK: " << symmetry_set.CStr() << ' ' << (symmetry_set_is_surface == 1 ? "SURF_SET" : "NODE_SET")
            << '\n';
    if (anchor_nodes.Count() > 0) {
        out << "ANCHOR_NODES:";
        for (const int id : anchor_nodes) out << ' ' << id;
        out << '\n';
    }
    out << ")\n";
}
