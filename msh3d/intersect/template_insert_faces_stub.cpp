// Placeholder for the templates' boundary faces and the paired-point query until they are built:
// both throw, so that nothing that needs them runs on a guess.
#include <stdexcept>

#include "msh3d/intersect/template_insert.hpp"

namespace Msh3D {

int TemplateInsert::AddBoundaryFaces(int, SolidModel&, EdgeTables&, KTools::GeoSearchTree*)
{
    throw std::logic_error("template boundary faces not built yet");
}

int TemplateInsert::PairedPointRegistryId(int) const
{
    throw std::logic_error("paired template points not built yet");
}

}  // namespace Msh3D
