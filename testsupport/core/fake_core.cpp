#include "testsupport/core/fake_core.hpp"

#include <charconv>

#include <gtest/gtest.h>

namespace KelTest {

void FakeCore::ThrowOn(const std::string& op, int code, const KTools::String& detail)
{
    armed_[op] = Armed{code, detail};
}

void FakeCore::ThrowIfArmed(const std::string& op)
{
    auto found = armed_.find(op);
    if (found == armed_.end()) return;
    const Armed armed = found->second;
    armed_.erase(found);
    throw KCore::ExceptionBase(armed.code, armed.detail);
}

std::string FakeCore::NumberText(double value)
{
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;  // shortest, "C" form
    return std::string(text, end);
}

int FakeCore::CountOf(const std::string& op) const
{
    int count = 0;
    for (const Call& call : calls) count += call.op == op ? 1 : 0;
    return count;
}

const FakeCore::Call& FakeCore::LastCall(const std::string& op) const
{
    for (auto it = calls.rbegin(); it != calls.rend(); ++it) {
        if (it->op == op) return *it;
    }
    ADD_FAILURE() << "no call of " << op;
    static const Call kNone;
    return kNone;
}

std::vector<std::string> FakeCore::Ops() const
{
    std::vector<std::string> ops;
    for (const Call& call : calls) ops.push_back(call.op);
    return ops;
}

}  // namespace KelTest
