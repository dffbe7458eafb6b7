// FemModel operations on the section, surface, contact-pair and tie tables, and the surface's
// set-id list.
#include "ktools/fem/fem_model.hpp"
#include "ktools/fem/section.hpp"

namespace KTools {

// ----- Surface set ids -----

void FemModel::Surface::AddSetId(int setId) { setIds.AppendUnique(setId); }

void FemModel::Surface::AddSetIds(const List<int>& ids)
{
    // Copy first: the list may be this surface's own.
    const List<int> toAdd(ids);
    for (const int setId : toAdd) AddSetId(setId);
}

// ----- Sections -----

FemModel::Section* FemModel::AddSection(int id)
{
    if (id > highestIds.section) highestIds.section = id;
    Section section;
    section.id = id;
    sections.Insert(id, std::move(section));
    return sections.Lookup(id);
}

FemModel::Section* FemModel::AddSectionRecord(int id, const Section& record)
{
    Section copy(record);   // the record may be the section stored under id
    Section* stored = AddSection(id);
    *stored = std::move(copy);
    stored->id = id;
    return stored;
}

FemModel::Section* FemModel::NewSection(int material, int coordSys)
{
    Section* section = AddSection(highestIds.section + 1);
    section->material = material;
    section->coordSys = coordSys;
    return section;
}

// ----- Surfaces -----

FemModel::Surface* FemModel::AddSurface(int id, const String& name, int type)
{
    if (id > highestIds.surface) highestIds.surface = id;
    surfaceNames.Insert(name, id);
    Surface surface;
    surface.id = id;
    surface.name = name;
    surface.type = type;
    surfaces.Insert(id, std::move(surface));
    return surfaces.Lookup(id);
}

FemModel::Surface* FemModel::NewSurface(const String& name, int type)
{
    return AddSurface(highestIds.surface + 1, name, type);
}

FemModel::Surface* FemModel::AddSurfaceRecord(int id, const Surface& record)
{
    Surface copy(record);   // the record may be the surface stored under id
    copy.id = id;
    if (id > highestIds.surface) highestIds.surface = id;
    surfaceNames.Insert(copy.name, id);
    surfaces.Insert(id, std::move(copy));
    return surfaces.Lookup(id);
}

// ----- Contact pairs and ties -----

FemModel::ContactPair* FemModel::SetContactPair(const ContactPair& record)
{
    ContactPair copy(record);   // the record may be the pair stored under its name
    const String name = copy.name;
    contactPairs.Insert(name, std::move(copy));
    return contactPairs.Lookup(name);
}

FemModel::ContactPair* FemModel::SetContactPair(const String& name, const List<String>& main,
                                                const List<String>& mate)
{
    // Copies first: the arguments may be parts of the pair stored under name.
    const String key(name);
    ContactPair pair;
    pair.name = key;
    pair.mainSurfaces = main;
    pair.mateSurfaces = mate;
    contactPairs.Insert(key, std::move(pair));
    return contactPairs.Lookup(key);
}

FemModel::ContactPair* FemModel::SetContactPair(const String& name, const String& main, const String& mate)
{
    List<String> mainList;
    mainList.Append(main);
    List<String> mateList;
    mateList.Append(mate);
    return SetContactPair(name, mainList, mateList);
}

FemModel::Tie* FemModel::SetTie(const Tie& record)
{
    Tie copy(record);   // the record may be the tie stored under its name
    const String name = copy.name;
    ties.Insert(name, std::move(copy));
    return ties.Lookup(name);
}

FemModel::Tie* FemModel::NewTie(const String& name)
{
    const String key(name);   // name may be the stored tie's own
    Tie tie;
    tie.name = key;
    ties.Insert(key, std::move(tie));
    return ties.Lookup(key);
}

}  // namespace KTools
