#include "translators/ansys/reader/ansys_file_iterator.hpp"

#include "ktools/io/file_iterator_csv.hpp"

AnsysFileIterator::AnsysFileIterator(std::istream& stream) : KTools::FileIteratorCS(stream) {}

void AnsysFileIterator::SplitLineCsv()
{
    KTools::FileIteratorCsv::SplitCsvText(line_, tokens_);
    tokensCurrent_ = true;
}
