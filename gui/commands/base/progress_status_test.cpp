// The automatic growth run's reports, read for the moment a grown crack is in the model: the
// views that frame the crack are remade then, once per step, before the step's analysis.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "gui/commands/base/progress_status.hpp"

namespace {

TEST(GrownCrackReports, EachGrownCrackIsToldOnceBeforeItsAnalysis)
{
    using Report = std::pair<int, int>;  // step, stage
    struct Case {
        const char* what;
        std::vector<Report> reports;
        std::vector<Report> told;  // the reports answered true, in order
    };
    const Case cases[] = {
        {"two steps from an unsolved model",
         {{0, 0}, {0, 1}, {0, 3}, {1, 2}, {1, 0}, {1, 1}, {1, 3}, {2, 2}, {2, 0}, {2, 1}, {2, 3}},
         {{1, 0}, {2, 0}}},
        {"a solved model: the first step grows at once",
         {{4, 3}, {5, 2}, {5, 0}, {5, 1}, {5, 3}},
         {{5, 0}}},
        {"a remeshing that failed: no analysis follows", {{0, 0}, {0, 1}, {0, 3}, {1, 2}}, {}},
        {"analyses without growth between them", {{0, 0}, {0, 1}, {0, 0}, {0, 1}, {0, 3}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GrownCrackReports reports;
        std::vector<Report> told;
        for (const Report& r : c.reports)
            if (reports.Report(r.first, r.second)) told.push_back(r);
        EXPECT_EQ(told, c.told);
    }
}

}  // namespace
