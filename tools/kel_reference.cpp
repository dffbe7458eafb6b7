// kel_reference OUTPUT [SOURCE_ROOT]: writes the reference page (docs/reference.md) from the
// program's own tables; the settings keys read with a literal section and key are searched for
// in SOURCE_ROOT (the source tree the program was built from, when not given). The page is
// written whole to a temporary beside OUTPUT and then put in place. Exit 0 written, 1 not, 2 usage.
#include <cstdio>
#include <fstream>
#include <iostream>

#include "tools/reference_page.hpp"

int main(int argc, char** argv)
{
    if (argc != 2 && argc != 3) {
        std::cerr << "usage: kel_reference OUTPUT [SOURCE_ROOT]\n";
        return 2;
    }
    try {
        const std::string page = KelReference::ReferencePage(argc == 3 ? argv[2] : KEL_SOURCE_ROOT);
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
