/*
 * Handles the parameters of stress intensity paths through a series of crack fronts, in one group
 * for writing paths and one for the history. Both register and bind through their tables. The path
 * group also settles two spellings of the start front and turns its words into record codes, while
 * the history group only registers, binds and echoes.
 */
#include "kcl/params/sif_path_params_mixin.hpp"

using KTools::String;

namespace {

namespace P = KParams;

// The code of `text` in `words`; 0 for a word outside the table.
int CodeOrZero(const P::WordTable& words, const String& text)
{
    const P::WordCode* word = words.Find(text);
    return word != nullptr ? word->code : 0;
}

}  // namespace

// ----- SifPathParamMixin -----

void SifPathParamMixin::AddParams(KclDirective& c)
{
    // Must come before the descriptors are added, since they take their defaults from these
    // fields; kNotGiven is how StartFront tells an omitted value from a given one.
    frontIndex = startFront = kNotGiven;
    KclAddTableParams(c, P::SifPathTable(), P::kSifPathRowCount, static_cast<P::SifPathArgs&>(*this));
}

void SifPathParamMixin::BindParams(KclCommand& c)
{
    KclBindTableParams(c, P::SifPathTable(), P::kSifPathRowCount, static_cast<P::SifPathArgs&>(*this));
}

int SifPathParamMixin::StartFront() const
{
    // With startFront 2 and frontIndex 5 the result is 2; with only frontIndex 5 it is 5. With
    // neither, a fresh record supplies the default, so a value left in record by an earlier Apply
    // has no influence.
    if (startFront != kNotGiven) return startFront;
    if (frontIndex != kNotGiven) return frontIndex;
    return SifPathParams().start_front;
}

void SifPathParamMixin::Apply()
{
    record.start_front = StartFront();
    if (!pathType.IsEmpty()) record.path_type = CodeOrZero(*P::SifPathTable()[P::kPathPathType].words, pathType);
    if (!startType.IsEmpty())
        record.start_type = CodeOrZero(*P::SifPathTable()[P::kPathStartType].words, startType);
}

void SifPathParamMixin::Clear() { record.SetDefaults(); }

void SifPathParamMixin::Echo(std::ostream& out) const
{
    const P::SifPathArgs& args = *this;
    for (int i = 0; i < P::kSifPathRowCount; ++i) {
        const P::SifPathParam& row = P::SifPathTable()[i];
        // A row without a label is bound but not echoed.
        if (row.echoLabel == nullptr) continue;
        // The start front as the statement settles it from its two names.
        if (i == P::kPathStartFront)
            out << row.echoLabel << StartFront() << std::endl;
        else
            KclEchoTableField(out, row.echoLabel, row.field, args);
    }
}

// ----- SifHistParamMixin -----

void SifHistParamMixin::AddParams(KclDirective& c)
{
    KclAddTableParams(c, P::SifHistTable(), P::kSifHistRowCount, static_cast<P::SifHistArgs&>(*this));
}

void SifHistParamMixin::BindParams(KclCommand& c)
{
    KclBindTableParams(c, P::SifHistTable(), P::kSifHistRowCount, static_cast<P::SifHistArgs&>(*this));
}

void SifHistParamMixin::Echo(std::ostream& out) const
{
    const P::SifHistArgs& args = *this;
    for (int i = 0; i < P::kSifHistRowCount; ++i) {
        const P::SifHistParam& row = P::SifHistTable()[i];
        KclEchoTableField(out, row.echoLabel, row.field, args);
    }
}
