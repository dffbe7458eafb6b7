#include "gui/kit/tables/float_rows.hpp"

#include <exception>
#include <memory>
#include <string>
#include <string_view>

#include "ktools/base/c_numbers.hpp"
#include "ktools/io/file_iterator.hpp"
#include "ktools/io/file_iterator_csv.hpp"

bool ReadFloatRows(std::istream& in, const KTools::String& fileName, FloatRows& rows)
{
    rows.Clear();
    if (!in.good()) return false;
    try {
        bool commas = false;
        {
            std::string first;
            std::getline(in, first);
            // A lone CR ends a line as well: only the text before it belongs to the first line.
            first = first.substr(0, first.find('\r'));
            commas = first.find(',') != std::string::npos;
        }
        in.clear();
        in.seekg(0);
        if (in.fail()) return false;
        std::unique_ptr<KTools::FileIterator> lines;
        if (commas) lines = std::make_unique<KTools::FileIteratorCsv>(in, 0);
        else lines = std::make_unique<KTools::FileIterator>(in, 0);
        lines->SetFileName(fileName);
        for (;;) {
            lines->NextLine();
            const int n = lines->NumValues();
            if (n == 0) break;  // the end: the reader passes over lines without values
            KTools::List<double> row;
            for (int j = 0; j < n; ++j) {
                const KTools::String& field = (*lines)[j];
                row.Append(KTools::AtofC(std::string_view(field.CStr(), field.Length())));
            }
            rows.Append(row);
        }
        if (in.bad()) {
            rows.Clear();
            return false;
        }
    } catch (const std::exception&) {
        rows.Clear();  // a line beyond any text line's length
        return false;
    }
    return true;
}

void CompleteFloatRows(FloatRows& rows, const KTools::List<KTools::String>& titles)
{
    const int width = titles.Count();
    const bool front = width == 4 && titles[0] == KTools::String("front");
    for (int i = 0; i < rows.Count(); ++i)
        for (int j = rows[i].Count(); j < width; ++j) rows[i].Append(front && j == 3 ? 1.0 : 0.0);
}
