/*
 * Copies contact and tie settings between observed values and the core's plain records, and holds
 * the two rules for interaction names. Writes to the observed side go through Set one field at a
 * time, so an observer told of an early field may still read old values in the later ones. A new
 * contact field needs a line in Reset, LoadFromOpts and StoreToOpts; SetFrom picks it up through
 * the last two.
 */
#include "gui/analysis_setup/models/options/abaqus_contact.hpp"

#include <cctype>

void AbaqusContact::Reset()
{
    type.Set(1);
    surf_interact.Set("---");
    surf_behavior.Set(1);
    friction.Set(0.0);
    small_sliding.Set(false);
    tied.Set(false);
    adjust.Set(0.1);
    nlgeom.Set(false);
    include_front.Set(false);
    include_normals.Set(false);
}

void AbaqusContact::LoadFromOpts(const AbaqusContactOpts& opts)
{
    type.Set(opts.type);
    surf_interact.Set(opts.surf_interact);
    surf_behavior.Set(opts.surf_behavior);
    friction.Set(opts.friction);
    small_sliding.Set(opts.small_sliding);
    tied.Set(opts.tied);
    adjust.Set(opts.adjust);
    nlgeom.Set(opts.nlgeom);
    include_front.Set(opts.include_front);
    include_normals.Set(opts.include_normals);
}

void AbaqusContact::StoreToOpts(AbaqusContactOpts& opts) const
{
    opts.type = type.Get();
    opts.surf_interact = surf_interact.Get();
    opts.surf_behavior = surf_behavior.Get();
    opts.friction = friction.Get();
    opts.small_sliding = small_sliding.Get();
    opts.tied = tied.Get();
    opts.adjust = adjust.Get();
    opts.nlgeom = nlgeom.Get();
    opts.include_front = include_front.Get();
    opts.include_normals = include_normals.Get();
}

void AbaqusContact::SetFrom(const AbaqusContact& other)
{
    // The whole source is read before the first setter runs, so an observer reacting to one field
    // cannot alter what is still to be copied.
    AbaqusContactOpts opts;
    other.StoreToOpts(opts);
    LoadFromOpts(opts);
}

void AbaqusConstraint::LoadFromOpts(const AbaqusConstraintOpts& opts)
{
    adjust.Set(opts.adjust);
    pos_tol.Set(opts.pos_tol);
}

void AbaqusConstraint::StoreToOpts(AbaqusConstraintOpts& opts) const
{
    opts.adjust = adjust.Get();
    opts.pos_tol = pos_tol.Get();
}

void AbaqusConstraint::SetFrom(const AbaqusConstraint& other)
{
    adjust.Set(other.adjust.Get());
    pos_tol.Set(other.pos_tol.Get());
}

bool AbaqusInteractionNameValid(const KTools::String& name, bool newMode, const KTools::List<KTools::String>& existing)
{
    // Refusing the empty name first gives CharAt(0) a character to read. The cast is needed
    // because std::isalpha is undefined for a negative char.
    if (name.IsEmpty() || std::isalpha(static_cast<unsigned char>(name.CharAt(0))) == 0) return false;
    if (!newMode) return true;
    for (const KTools::String& other : existing)
        if (other == name) return false;
    return true;
}

KTools::String AbaqusInteractionNameForMode(int mode, const KTools::List<KTools::String>& existing)
{
    // The count is tested before existing[0] is read; an empty list gives the empty text.
    return mode == 0 && existing.Count() > 0 ? existing[0] : KTools::String();
}
