#include "translators/ansys/reader/ansys_file_iterator.hpp"

#include "ktools/io/file_iterator_csv.hpp"

namespace {

char UpperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

bool AnsysWordIs(const char* token, int length, const char* word)
{
    for (int i = 0; i < length; ++i)
        if (word[i] == '\0' || UpperAscii(token[i]) != word[i]) return false;
    return word[length] == '\0';
}

bool AnsysWordIs(const KTools::String& token, const char* word) { return AnsysWordIs(token.CStr(), token.Length(), word); }

bool AnsysMarkerIs(const KTools::String& line, const char* marker)
{
    constexpr int kCommand = 4;  // "/COM"
    return AnsysWordBegins(line, "/COM") && AnsysWordBegins(KTools::String(marker), "/COM") &&
           line.Substring(kCommand, -1) == KTools::String(marker + kCommand);
}

bool AnsysWordBegins(const KTools::String& token, const char* prefix)
{
    for (int i = 0; prefix[i] != '\0'; ++i)
        if (i >= token.Length() || UpperAscii(token.CharAt(i)) != prefix[i]) return false;
    return true;
}

AnsysFileIterator::AnsysFileIterator(std::istream& stream) : KTools::FileIteratorCS(stream) {}

void AnsysFileIterator::SplitLineCsv()
{
    KTools::FileIteratorCsv::SplitCsvText(line_, tokens_);
    tokensCurrent_ = true;
}
