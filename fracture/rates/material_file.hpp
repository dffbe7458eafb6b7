#pragma once
// The material data file importer behind CrackGrowthRate::ReadMaterialFile: a material's
// keyword text file (title, description, unit system, crack growth rate section) becomes the
// entry's rate per cycle. RegisterGrowthModels installs it.

/// Lets CrackGrowthRate::ReadMaterialFile read material data files.
void RegisterMaterialFileReader();
