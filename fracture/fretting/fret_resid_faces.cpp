// The residual-stress face list reader.
#include "fracture/fretting/fret_resid_faces.hpp"

#include <cctype>
#include <climits>
#include <filesystem>
#include <fstream>
#include <string>

#include "fracture/fretting/fretting_life.hpp"

namespace Fretting {

using KTools::String;

ResidFaceListError::ResidFaceListError(const String& fileName, int lineNumber, const String& itemText,
                                       const String& reason)
    : ExceptBase(kCode, String::Format("%s, line %d: %s: %s", fileName.CStr(), lineNumber, itemText.CStr(),
                                       reason.CStr())),
      file(fileName),
      line(lineNumber),
      item(itemText)
{
}

namespace {

// A face id: decimal digits only, within the int range.
bool ParseFaceId(const std::string& token, int& id)
{
    // INT_MAX has ten digits, so a longer token is refused before the loop, and ten digits cannot
    // overflow the long long sum. Leading zeros count towards the ten.
    if (token.empty() || token.size() > 10) return false;
    long long value = 0;
    for (const char c : token) {
        // The cast matters because isdigit is undefined for a negative char. A sign fails here
        // too, so "-12" and "+12" are both refused.
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
        value = value * 10 + (c - '0');
    }
    // Ten digits can still exceed an int: 9999999999 reaches this test and is refused, while
    // 2147483647 passes.
    if (value > INT_MAX) return false;
    id = static_cast<int>(value);
    return true;
}

}  // namespace

KTools::List<int> ReadResidFaceIds(std::istream& in, const String& fileName, const KTools::FemModel& model)
{
    KTools::List<int> ids;
    std::string text;
    int lineNumber = 0;
    while (std::getline(in, text)) {
        ++lineNumber;
        std::string token;
        // Ends the current token: checks it, appends its id and empties it for the next. Adjacent
        // separators arrive here with an empty token and add nothing, which is how blank lines
        // pass.
        auto take = [&]() {
            if (token.empty()) return;
            int id = 0;
            if (!ParseFaceId(token, id))
                throw ResidFaceListError(fileName, lineNumber, token.c_str(), "not a face id");
            // Integer division drops the local face number: 12073 looks up element 1207, and the
            // remainder 3 is its face.
            if (!model.HasElem(id / 10))
                throw ResidFaceListError(fileName, lineNumber, token.c_str(),
                                         String::Format("no element %d in the model", id / 10));
            KTools::List<int> nodes;
            // The node list is filled only to learn whether the face exists, then dropped.
            if (!FrettingNucleationLife::FaceNodeIds(model, id, nodes))
                throw ResidFaceListError(fileName, lineNumber, token.c_str(),
                                         String::Format("element %d has no face %d", id / 10, id % 10));
            // Ids keep their reading order, and a repeated id is appended again.
            ids.Append(id);
            token.clear();
        };
        for (const char c : text) {
            if (c == ' ' || c == '\t' || c == ',' || c == '\r')
                take();
            else if (token.size() > 10)
                throw ResidFaceListError(fileName, lineNumber, (token.substr(0, 10) + "...").c_str(), "not a face id");
            else
                token.push_back(c);
        }
        // getline removes the line end, so a token that closes the line has met no separator yet.
        // Without this call it would be lost.
        take();
    }
    return ids;
}

KTools::List<int> ReadResidFaceIds(const String& fileName, const KTools::FemModel& model)
{
    // A directory or a pipe is no face list (and opening a pipe without a writer would wait).
    std::error_code error;
    // The overload taking an error code does not throw: a path that cannot be examined gives false
    // and ends in this error like any other.
    if (!std::filesystem::is_regular_file(fileName.CStr(), error))
        throw ResidFaceListError(fileName, 0, fileName, "is no readable file");
    // Binary mode leaves a carriage return in the text, which the reader treats as a separator.
    std::ifstream in(fileName.CStr(), std::ios::binary);
    if (!in) throw ResidFaceListError(fileName, 0, fileName, "cannot be opened");
    return ReadResidFaceIds(in, fileName, model);
}

}  // namespace Fretting
