#pragma once
// Standard error of the test process kept in memory for a scope: the error boxes a failing
// statement writes there, for the test to read instead of the console.
#include <iostream>
#include <sstream>
#include <streambuf>

namespace KelTest {

class QuietErrors {
public:
    QuietErrors() : err_(std::cerr.rdbuf(text.rdbuf())) {}
    ~QuietErrors() { std::cerr.rdbuf(err_); }
    QuietErrors(const QuietErrors&) = delete;
    QuietErrors& operator=(const QuietErrors&) = delete;
    std::ostringstream text;

private:
    std::streambuf* err_;
};

}  // namespace KelTest
