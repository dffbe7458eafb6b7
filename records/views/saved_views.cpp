#include "records/views/saved_views.hpp"

#include <cmath>
#include <ostream>
#include <string>

#include "ktools/io/logger.hpp"
#include "ktools/io/message_catalog.hpp"
#include "records/base/section_text.hpp"
#include "records/views/view_mngr_base.hpp"

namespace KELView {

namespace {

using KTools::FileIterator;
using KTools::String;

constexpr int kVersion = 1;

String FirstToken(FileIterator& it) { return it.NumValues() > 0 ? String(it[0]) : String(); }

// The next line, which must hold exactly `count` tokens.
void NextWithTokens(FileIterator& it, int count)
{
    it.NextLine();
    if (it.NumValues() != count) throw ViewMngrBase::FormatException();
}

// A name as one line: a line break inside it would end the NAME: line early and leave the rest
// of the name where the camera is read, making the whole file unreadable; it is written as a
// blank instead.
std::string OneLine(const String& name)
{
    std::string text(name.CStr());
    for (char& c : text)
        if (c == '\n' || c == '\r') c = ' ';
    return text;
}

// A number of a view file: the whole token, finite. A prefix read as atof would ("1.5x"), an
// infinity or a NaN would put a camera no view can show into the list, and from there into every
// file written after it.
double WholeReal(const String& token)
{
    if (!SectionText::IsRealText(token)) throw ViewMngrBase::FormatException();
    const double value = SectionText::ParseReal(token);
    if (!std::isfinite(value)) throw ViewMngrBase::FormatException();
    return value;
}

int WholeInt(const String& token)
{
    if (!SectionText::IsIntText(token)) throw ViewMngrBase::FormatException();
    return SectionText::ParseInt(token);
}

Camera ReadCamera(FileIterator& it)
{
    Camera camera;
    KTools::Vec3D* const points[3] = {&camera.eye, &camera.centre, &camera.up};
    for (KTools::Vec3D* point : points) {
        NextWithTokens(it, 3);
        point->x = WholeReal(it[0]);
        point->y = WholeReal(it[1]);
        point->z = WholeReal(it[2]);
    }
    double* const values[3] = {&camera.fieldOfView, &camera.nearDist, &camera.farDist};
    for (double* value : values) {
        NextWithTokens(it, 1);
        *value = WholeReal(it[0]);
    }
    NextWithTokens(it, 1);
    if (!SectionText::IsIntText(it[0])) throw ViewMngrBase::FormatException();
    camera.perspective = SectionText::ParseInt(it[0]) != 0;
    return camera;
}

void ReadBlock(ViewList& views, FileIterator& it)
{
    const String reset(KTools::Translate("(reset)"));
    it.NextLine();
    if (FirstToken(it) == "SAVED_VIEWS") it.NextLine();  // the opening line, not checked
    it.NextLine();
    if (FirstToken(it) != "VERSION:") throw ViewMngrBase::FormatException();
    if (WholeInt(it[1]) != kVersion) throw ViewMngrBase::VersionException();
    it.NextLine();
    if (FirstToken(it) != "NUM_VIEWS:") throw ViewMngrBase::FormatException();
    // The count only bounds the loop: a count far beyond the views present ends at the first
    // missing NAME: line, having held no more memory than the views read.
    const int count = WholeInt(it[1]);
    if (count < 0) throw ViewMngrBase::FormatException();
    for (int view = 0; view < count; ++view) {
        it.NextLine();
        if (FirstToken(it) != "NAME:") throw ViewMngrBase::FormatException();
        // A view saved without a name has no second token: it reads as the empty name rather
        // than making the whole file unreadable.
        String name;
        if (it.NumValues() > 1) name = it[1];
        if (view == 0 && name == reset) {
            views.cameras[0] = ReadCamera(it);
            continue;
        }
        for (int token = 2; token < it.NumValues(); ++token) {
            name += " ";
            name += it[token];
        }
        const Camera camera = ReadCamera(it);
        views.names.Append(name);
        views.cameras.Append(camera);
    }
    it.NextLine();
    if (it.Line() == "}") return;
    if (FirstToken(it) != "DEFAULT:") throw ViewMngrBase::FormatException();
    views.defaultIndex = WholeInt(it[1]);
    if (views.defaultIndex < 0 || views.defaultIndex >= views.names.Count()) {
        KTools::Logger::Instance().Warning(KTools::Translate("%s: default view %d of the saved views names no view; "
                                                             "the reset view is the default"),
                                           it.Where().CStr(), views.defaultIndex);
        views.defaultIndex = 0;
    }
    it.NextLine();
    if (it.Line() != "}") throw ViewMngrBase::FormatException();
    if (views.defaultIndex == 0) views.names[0] = String(KTools::Translate("(reset) (d)"));
}

}  // namespace

void ReadSavedViews(ViewList& views, FileIterator& it)
{
    views.defaultIndex = 0;
    views.names.Clear();
    views.cameras.Clear();
    views.names.Append(String(KTools::Translate("(reset)")));
    views.cameras.Append(Camera());
    try {
        ReadBlock(views, it);
    } catch (SectionText::SectionReadError& error) {
        error.Locate(it);
        throw;
    }
}

void WriteSavedViews(const ViewList& views, std::ostream& out)
{
    SectionText::StreamScope scope(out);
    const int count = views.names.Count();
    out << "SAVED_VIEWS\n{\nVERSION: " << kVersion << "\nNUM_VIEWS: " << count << '\n';
    for (int i = 0; i < count; ++i) {
        out << "NAME: " << OneLine(views.names[i]) << '\n';
        WriteCameraBlock(out, i < views.cameras.Count() ? views.cameras[i] : Camera());
    }
    if (count > 0 && views.defaultIndex != 0) out << "DEFAULT: " << views.defaultIndex << '\n';
    out << "}\n";
}

Camera ReadCameraBlock(FileIterator& it)
{
    try {
        return ReadCamera(it);
    } catch (SectionText::SectionReadError& error) {
        error.Locate(it);
        throw;
    }
}

void WriteCameraBlock(std::ostream& out, const Camera& camera)
{
    SectionText::StreamScope scope(out);
    // The camera's seven values in the order of its lines; the last tells a central projection
    // from a parallel one.
    const auto& [eye, centre, up, fieldOfView, nearDist, farDist, central] = camera;
    for (const KTools::Vec3D& point : {eye, centre, up}) out << point.x << ' ' << point.y << ' ' << point.z << '\n';
    out << fieldOfView << '\n' << nearDist << '\n' << farDist << '\n';
    out << (central ? 1 : 0) << '\n';
}

}  // namespace KELView
