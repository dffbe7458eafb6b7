#include "gui/base/observed/scatter_points_file.hpp"

#include <cctype>
#include <cmath>
#include <exception>
#include <locale>
#include <memory>
#include <string_view>

#include "ktools/base/c_numbers.hpp"
#include "ktools/io/file_iterator.hpp"
#include "ktools/io/file_iterator_csv.hpp"

namespace ScatterFile {

namespace {

// atof's rule in the "C" locale; "nan" is no point to plot or fit and reads as 0, as other
// text that is not a number does.
double Number(const KTools::String& text)
{
    const double value = KTools::AtofC(std::string_view(text.CStr()));
    return std::isnan(value) ? 0.0 : value;
}

}  // namespace

std::unique_ptr<KTools::FileIterator> OpenLines(std::istream& in, const KTools::String& path)
{
    const std::streampos start = in.tellg();
    bool commas = false;
    {
        KTools::FileIterator probe(in, 0);
        probe.NextLine();
        commas = probe.NumValues() > 0 && probe[0].Find(',') >= 0;
    }
    in.clear();
    in.seekg(start == std::streampos(-1) ? std::streampos(0) : start);
    std::unique_ptr<KTools::FileIterator> lines;
    if (commas) lines = std::make_unique<KTools::FileIteratorCsv>(in, 0);
    else lines = std::make_unique<KTools::FileIterator>(in, 0);
    if (path.Length() > 0) lines->SetFileName(path);
    return lines;
}

bool ReadPoints(std::istream& in, KTools::List<Point>& points)
{
    try {
        const std::unique_ptr<KTools::FileIterator> lines = OpenLines(in);
        for (;;) {
            lines->NextLine();
            const int values = lines->NumValues();
            if (values == 0) break;  // lines without values are passed over; none left is the end
            const KTools::String first = (*lines)[0];
            const double x = Number(first);
            const double y = values > 1 ? Number((*lines)[1]) : 0.0;
            const bool digitFirst = first.Length() > 0 && std::isdigit(static_cast<unsigned char>(first.CStr()[0]));
            if (x != 0.0 || y != 0.0 || digitFirst) points.Append(Point{x, y});
        }
    } catch (const std::exception&) {
        return false;  // a line longer than any line reader takes
    }
    return !in.bad();
}

bool WritePoints(std::ostream& out, const KTools::List<Point>& points)
{
    out.imbue(std::locale::classic());
    for (int i = 0; i < points.Count(); ++i) out << points[i].first << ' ' << points[i].second << '\n';
    out.flush();
    return out.good();
}

}  // namespace ScatterFile
