// kel_reference OUTPUT: writes the reference page (docs/reference.md) from the program's own
// tables. The page is written whole to a temporary beside OUTPUT and then put in place. Exit 0
// written, 1 not, 2 usage.
#include <cstdio>
#include <fstream>
#include <iostream>

#include "ktools/base/help_word.hpp"
#include "tools/reference_page.hpp"

int main(int argc, char** argv)
{
    if (argc == 2 && KTools::IsHelpWord(argv[1])) {
        std::cout << "usage: kel_reference OUTPUT\n";
        return 0;
    }
    if (argc != 2) {
        std::cerr << "usage: kel_reference OUTPUT\n";
        return 2;
    }
    try {
        const std::string page = KelReference::ReferencePage();
        const std::string target = argv[1];
        const std::string temporary = target + ".part";
        {
            std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
            out << page;
            out.close();
            if (!out) {
                std::cerr << "kel_reference: cannot write " << temporary << "\n";
                return 1;
            }
        }
        if (std::rename(temporary.c_str(), target.c_str()) != 0) {
            std::cerr << "kel_reference: cannot write " << target << "\n";
            return 1;
        }
    } catch (const std::exception& e) {
        std::cerr << "kel_reference: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
