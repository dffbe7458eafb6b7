// The file content viewer and the column picker on a display: character-measured columns
// against the widest field of each column as Python's csv module counts it, the roles the boxes
// propose and the colours and warnings that follow the user's choices, the 200-row limit.
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <fx.h>
#include <gtest/gtest.h>

#include "gui/kit/dialogs/kel_file_content.hpp"
#include "testsupport/windows/kit_window_testing.hpp"
#include "testsupport/run_program.hpp"
#include "testsupport/python_csv.hpp"

namespace {

const std::string kLoads = std::string(KEL_COLPICK_DATA) + "/loads.csv";

// The fixture split at commas, line ends of any kind (the import pages do this for real).
FileRows ReadRows(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    FileRows rows;
    std::string line;
    for (std::string all = text.str(); !all.empty();) {
        const std::size_t end = all.find_first_of("\r\n");
        line = all.substr(0, end);
        all = end == std::string::npos ? "" : all.substr(all[end] == '\r' && end + 1 < all.size() && all[end + 1] == '\n' ? end + 2 : end + 1);
        KTools::List<KTools::String> fields;
        std::size_t start = 0;
        for (;;) {
            const std::size_t comma = line.find(',', start);
            fields.Append(line.substr(start, comma == std::string::npos ? std::string::npos : comma - start).c_str());
            if (comma == std::string::npos) break;
            start = comma + 1;
        }
        rows.Append(fields);
    }
    return rows;
}

// Widest field (in characters) of each column as Python's csv reader sees the file.
std::vector<int> PythonWidestFields(const std::string& path, const std::string& scratch)
{
    static const char* const script =
        "import csv, sys\n"
        "widths = []\n"
        "with open(sys.argv[1], newline='') as f:\n"
        "    for row in csv.reader(f):\n"
        "        for i, field in enumerate(row):\n"
        "            if i == len(widths): widths.append(0)\n"
        "            widths[i] = max(widths[i], len(field))\n"
        "with open(sys.argv[2], 'w') as out:\n"
        "    out.write(' '.join(str(w) for w in widths))\n";
    std::vector<int> widths;
    const int status = KelTest::RunProgram({KelTest::PythonPath(), "-c", script, path, scratch}, "", scratch + ".log");
    EXPECT_EQ(status, 0) << "python3 with its csv module must run: " << KelTest::PythonPath();
    std::ifstream in(scratch);
    for (int w; in >> w;) widths.push_back(w);
    return widths;
}

PickRoles LoadRoles()
{
    PickRoles roles;
    roles.Append({"ignore", false});
    roles.Append({"Max", true});
    roles.Append({"Min", true});
    roles.Append({"Count", false});
    return roles;
}

// Picks `role` in column `column`'s box as the user does: the box changes, then tells the header.
void Choose(KELPickColumns& picker, int column, int role)
{
    FilePickListBox* box = picker.Header()->Boxes()[column];
    box->setCurrentItem(role);
    picker.Header()->handle(box, FXSEL(FX::SEL_COMMAND, FilePickHeader::ID_FIRST_BOX + column),
                            reinterpret_cast<void*>(static_cast<FX::FXival>(role)));
}

std::vector<int> RoleColumns(const KELPickColumns& picker)
{
    KTools::List<int> out;
    picker.GetRoleColumns(out);
    std::vector<int> v;
    for (int i = 0; i < out.Count(); ++i) v.push_back(out[i]);
    return v;
}

std::vector<FX::FXColor> FieldColours(KELPickColumns& picker)
{
    std::vector<FX::FXColor> v;
    for (int d = 0; d < picker.Header()->Boxes().Count(); ++d) v.push_back(picker.Header()->Boxes()[d]->FieldColour());
    return v;
}

// Dark pixels of `image` in the rectangle [x0, x1) x [y0, y1).
int Ink(const FX::FXImage& image, int x0, int y0, int x1, int y1)
{
    int n = 0;
    for (int y = std::max(0, y0); y < std::min(y1, image.getHeight()); ++y)
        for (int x = std::max(0, x0); x < std::min(x1, image.getWidth()); ++x) {
            const FX::FXColor c = image.getPixel(x, y);
            if (FXREDVAL(c) + FXGREENVAL(c) + FXBLUEVAL(c) < 3 * 80) ++n;
        }
    return n;
}

class FileContentTest : public KelTest::KitWindowTest {};

TEST_F(FileContentTest, FixedPitchColumnsAreWidestFieldOfEachColumnAsPythonCsvCountsIt)
{
    const FileRows rows = ReadRows(kLoads);
    const std::vector<int> widest = PythonWidestFields(kLoads, home + "/widths.txt");
    ASSERT_EQ(widest.size(), 5u);

    auto* frame = new FX::FXVerticalFrame(window, FX::LAYOUT_FILL_X | FX::LAYOUT_FILL_Y);
    auto* view = new KELFileContent(frame, FX::LAYOUT_FILL_X);
    KTools::List<int> result;
    const PickRoles roles = LoadRoles();
    auto* picker = new KELPickColumns(roles, result, frame, FX::LAYOUT_FILL_X);
    view->SetRowsFixedPitch(rows);  // before creation: measured again when the font exists
    Show();
    picker->SetRows(rows);
    view->SetHighlightFirstRow(true);
    WaitLaidOut(window);

    FileContentBox* box = view->Box();
    const int c = box->ZeroWidth();
    ASSERT_GT(c, 0);
    // The "courier" request gives a fixed-pitch face: every character as wide as "0".
    EXPECT_EQ(box->Font()->getTextWidth("W", 1), c);
    EXPECT_EQ(box->Font()->getTextWidth("i", 1), c);
    EXPECT_EQ(box->Font()->getTextWidth(".", 1), c);
    const KTools::List<int>& p = box->Positions();
    ASSERT_EQ(p.Count(), 6);
    EXPECT_EQ(p[0], 1);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(p[i + 1] - p[i], c * widest[i] + 2) << "column " << i;
    EXPECT_EQ(box->getWidth(), p[5] + 1);
    EXPECT_EQ(box->getHeight(), 7 * (box->ZeroHeight() + 1) + 1);

    // In the picker no column is narrower than its box, and a wider column keeps its own width.
    const KTools::List<int>& q = picker->Box()->Positions();
    ASSERT_EQ(q.Count(), 6);
    EXPECT_EQ(q[0], 0);
    const int boxWidth = picker->Header()->Boxes()[0]->getDefaultWidth();
    for (int i = 0; i < 5; ++i) EXPECT_EQ(q[i + 1] - q[i], std::max(c * widest[i] + 2, boxWidth)) << "column " << i;
    EXPECT_EQ(result.Count(), 4);  // the caller's list: -1 per role
    for (int i = 0; i < result.Count(); ++i) EXPECT_EQ(result[i], -1);

    window->resize(std::max(view->getDefaultWidth(), picker->getDefaultWidth()) + 20, 420);
    WaitLaidOut(window);
    // A file that fits shows no scroll bars.
    EXPECT_FALSE(view->verticalScrollBar()->shown());
    EXPECT_FALSE(view->horizontalScrollBar()->shown());
    EXPECT_FALSE(picker->verticalScrollBar()->shown());
    EXPECT_FALSE(picker->horizontalScrollBar()->shown());
    Screenshot("file_content_and_picker.png");
}

TEST_F(FileContentTest, DoubleSizeDoublesTheFixedPitchFont)
{
    const FileRows rows = ReadRows(kLoads);
    auto* normal = new KELFileContent(window);
    KTools::Settings::Instance().WriteString("SETTINGS", "doublesize", "true");
    auto* doubled = new KELFileContent(window);
    KTools::Settings::Instance().WriteString("SETTINGS", "doublesize", "false");
    Show();
    normal->SetRowsFixedPitch(rows);
    doubled->SetRowsFixedPitch(rows);
    // Size 20 against size 10 of the same face: each character cell about twice as wide and high.
    const double wide = double(doubled->Box()->ZeroWidth()) / normal->Box()->ZeroWidth();
    const double high = double(doubled->Box()->Font()->getFontHeight()) / normal->Box()->Font()->getFontHeight();
    EXPECT_NEAR(wide, 2.0, 0.3);
    EXPECT_NEAR(high, 2.0, 0.3);
    EXPECT_NEAR(double(doubled->getDefaultHeight()) / normal->getDefaultHeight(), 2.0, 0.3);
}

TEST_F(FileContentTest, ChoicesGiveRolesColoursAndWarnings)
{
    const FileRows rows = ReadRows(kLoads);
    KTools::List<int> result;
    const PickRoles roles = LoadRoles();
    auto* picker = new KELPickColumns(roles, result, window, FX::LAYOUT_FILL_X | FX::LAYOUT_FILL_Y);
    Show();
    // Before rows are set one box offers every role, for no column: choosing in it changes nothing.
    ASSERT_EQ(picker->Header()->Boxes().Count(), 1);
    EXPECT_EQ(picker->Header()->Boxes()[0]->getNumItems(), 4);
    EXPECT_GE(picker->Header()->getWidth(), picker->Header()->Boxes()[0]->getDefaultWidth());
    Choose(*picker, 0, 2);
    EXPECT_EQ(RoleColumns(*picker), (std::vector<int>{-1, -1, -1}));
    picker->SetRows(rows);
    WaitLaidOut(window);
    ASSERT_EQ(picker->Header()->Boxes().Count(), 5);

    const FX::FXColor G = FilePickHeader::kOwnColour, A = FilePickHeader::kSharedColour,
                      W = FilePickHeader::kIgnoredColour, C = FilePickHeader::kSharedIgnoredColour;
    // A fresh picker proposes the roles in order; the columns beyond them are ignored.
    EXPECT_EQ(RoleColumns(*picker), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(FieldColours(*picker), (std::vector<FX::FXColor>{G, G, G, W, W}));

    struct Step {
        int column, role;
        std::vector<int> roleColumns;       // Max, Min, Count
        std::vector<FX::FXColor> colours;   // per column
        bool maxWarned, minWarned;
    };
    const std::vector<Step> steps = {
        // Column 3 also takes Max: both Max columns amber, Max warns; column 4 is ignored alone.
        {3, 1, {0, 1, 2}, {A, G, G, A, W}, true, false},
        // Column 0 back to ignore: column 3 alone on Max turns green, the warning goes; two ignored.
        {0, 0, {3, 1, 2}, {C, G, G, G, C}, false, false},
        // Column 4 takes Min as well: the first column on Min is still answered.
        {4, 2, {3, 1, 2}, {W, A, G, G, A}, false, true},
        // Column 1 leaves Min and comes back: now column 4 joined first.
        {1, 0, {3, 4, 2}, {C, C, G, G, G}, false, false},
        {1, 2, {3, 4, 2}, {W, A, G, G, A}, false, true},
        // Count needs no single column: leaving it empty warns nothing.
        {2, 0, {3, 4, -1}, {C, A, C, G, A}, false, true},
        // Max left without a column warns.
        {3, 0, {-1, 4, -1}, {C, A, C, C, A}, true, true},
    };
    for (std::size_t s = 0; s < steps.size(); ++s) {
        const Step& step = steps[s];
        Choose(*picker, step.column, step.role);
        EXPECT_EQ(RoleColumns(*picker), step.roleColumns) << "step " << s;
        EXPECT_EQ(FieldColours(*picker), step.colours) << "step " << s;
        for (int d = 0; d < 5; ++d) {
            FilePickListBox* box = picker->Header()->Boxes()[d];
            EXPECT_EQ(box->getItemIcon(1) != nullptr, step.maxWarned) << "step " << s << " box " << d;
            EXPECT_EQ(box->getItemIcon(2) != nullptr, step.minWarned) << "step " << s << " box " << d;
            EXPECT_EQ(box->getItemIcon(0), nullptr);
            EXPECT_EQ(box->getItemIcon(3), nullptr);
        }
    }

    window->resize(picker->getDefaultWidth() + 20, 300);
    WaitLaidOut(window);
    Screenshot("column_picker_shared_roles.png");

    // New rows start the assignment afresh.
    picker->SetRowsEqual(rows);
    EXPECT_EQ(RoleColumns(*picker), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(FieldColours(*picker), (std::vector<FX::FXColor>{G, G, G, W, W}));
    const KTools::List<int>& q = picker->Box()->Positions();
    for (int i = 0; i < 5; ++i) EXPECT_EQ(q[i + 1] - q[i], q[1] - q[0]);
    EXPECT_GE(q[1], picker->Header()->Boxes()[0]->getDefaultWidth());
}

TEST_F(FileContentTest, TwoHundredRowsAreDrawnThenDots)
{
    Show();
    struct Case {
        int rows;
        bool dots;
    };
    for (const Case& k : {Case{199, false}, Case{200, true}, Case{250, true}}) {
        FileRows rows;
        for (int r = 0; r < k.rows; ++r) {
            KTools::List<KTools::String> row;
            row.Append(("r" + std::to_string(r)).c_str());
            row.Append("x");
            rows.Append(row);
        }
        auto* view = new KELFileContent(window);
        view->create();
        view->SetRowsFixedPitch(rows);
        FileContentBox* box = view->Box();
        const int fh = box->Font()->getFontHeight();
        const int drawn = k.rows > 200 ? 201 : k.rows;
        EXPECT_EQ(box->getHeight(), drawn * (box->ZeroHeight() + 1) + 1) << k.rows;

        const int w = box->getWidth(), h = (k.rows + 3) * fh;
        FX::FXImage image(app, nullptr, FX::IMAGE_KEEP, w, h);
        image.create();
        {
            FX::FXDCWindow dc(&image);
            box->Draw(dc, w, h);
        }
        image.restore();
        const int shown = std::min(k.rows, 200);
        const int x1 = box->Positions()[1];
        EXPECT_GT(Ink(image, 1, (shown - 1) * fh + 1, x1, shown * fh + 1), 0) << "last row drawn, " << k.rows;
        const int dots = Ink(image, 1, shown * fh + 1, x1, (shown + 1) * fh + 1);
        EXPECT_EQ(dots > 0, k.dots) << k.rows;
        EXPECT_EQ(Ink(image, 1, (shown + 1) * fh + 1, w, h), 0) << "nothing below, " << k.rows;
        delete view;
    }
}

}  // namespace
