// FemModel operations on the coordinate-system and amplitude tables.
#include "ktools/fem/coord_sys.hpp"
#include "ktools/fem/fem_model.hpp"

namespace KTools {

namespace {

String DefaultCoordSysName(int id) { return String::Format("coord_sys_%d", id); }

}  // namespace

// ----- Coordinate systems -----

FemModel::CoordSys* FemModel::GetOrAddCoordSys(const String& name)
{
    // A name whose system has been removed counts as absent: the system is made anew.
    if (const int* id = coordSysNames.Lookup(name)) {
        if (CoordSys* system = coordSystems.Lookup(*id)) return system;
    }
    const int id = highestIds.coordSys + 1;
    highestIds.coordSys = id;
    return AddCoordSys(id, name);
}

FemModel::CoordSys* FemModel::GetOrAddCoordSys(const String& name, const Vec3D& first, const Vec3D& second)
{
    CoordSys* system = GetOrAddCoordSys(name);
    system->firstVector = first;
    system->secondVector = second;
    return system;
}

FemModel::CoordSys* FemModel::AddCoordSys(int id, const String& name)
{
    if (id > highestIds.coordSys) highestIds.coordSys = id;
    coordSysNames.Insert(name, id);
    CoordSys system;
    system.id = id;
    system.name = name;
    coordSystems.Insert(id, std::move(system));
    return coordSystems.Lookup(id);
}

FemModel::CoordSys* FemModel::AddCoordSys(int id) { return AddCoordSys(id, DefaultCoordSysName(id)); }

FemModel::CoordSys* FemModel::AddCoordSysRecord(int id, const CoordSys& record)
{
    // Copy first: the record may be the system stored under id, which the add replaces.
    CoordSys copy(record);
    CoordSys* stored = AddCoordSys(id);
    *stored = std::move(copy);
    stored->id = id;
    coordSysNames.Insert(stored->name, id);
    return stored;
}

FemModel::CoordSys* FemModel::AddCoordSysFromAngles(int id, const Vec3D& angles)
{
    if (id > highestIds.coordSys) highestIds.coordSys = id;
    const String name = DefaultCoordSysName(id);
    coordSysNames.Insert(name, id);
    coordSystems.Insert(id, CoordSys(id, name, angles));
    return coordSystems.Lookup(id);
}

// ----- Amplitudes -----

FemModel::Amplitude* FemModel::GetOrAddAmplitude(const String& name)
{
    if (const int* id = amplitudeNames.Lookup(name)) {
        if (Amplitude* amplitude = amplitudes.Lookup(*id)) return amplitude;
    }
    const int id = highestIds.amplitude + 1;
    highestIds.amplitude = id;
    return AddAmplitude(id, name);
}

FemModel::Amplitude* FemModel::AddAmplitude(int id, const String& name)
{
    if (id > highestIds.amplitude) highestIds.amplitude = id;
    amplitudeNames.Insert(name, id);
    Amplitude amplitude;
    amplitude.id = id;
    amplitude.name = name;
    amplitudes.Insert(id, std::move(amplitude));   // a move takes the new record's empty cache along
    return amplitudes.Lookup(id);
}

FemModel::Amplitude* FemModel::AddAmplitudeRecord(int id, const Amplitude& record)
{
    Amplitude copy(record);   // the record may be the amplitude stored under id
    Amplitude* stored = AddAmplitude(id, String::Format("amplitude_%d", id));
    *stored = copy;           // copy-assignment: the new record keeps its own empty cache
    stored->id = id;
    return stored;
}

}  // namespace KTools
