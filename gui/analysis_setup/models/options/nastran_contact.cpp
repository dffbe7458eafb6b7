/*
 * Moves the contact and constraint values between the observed records and the core's plain ones,
 * one named field at a time. A field added to a record must be added to its three methods here, or
 * it stays behind without an error.
 */
#include "gui/analysis_setup/models/options/nastran_contact.hpp"

void NastranContact::LoadFromOpts(const NastranContactOpts& opts)
{
    bctset_id.Set(opts.contact_set_id);
    friction.Set(opts.friction);
    min_dist.Set(opts.min_dist);
    max_dist.Set(opts.max_dist);
    offset.Set(opts.offset);
}

void NastranContact::StoreToOpts(NastranContactOpts& opts) const
{
    opts.contact_set_id = bctset_id.Get();
    opts.friction = friction.Get();
    opts.min_dist = min_dist.Get();
    opts.max_dist = max_dist.Get();
    opts.offset = offset.Get();
}

// Set is called per value so that observers of this record fire, and they may see the first fields
// new and the later ones still old.
void NastranContact::SetFrom(const NastranContact& other)
{
    bctset_id.Set(other.bctset_id.Get());
    friction.Set(other.friction.Get());
    min_dist.Set(other.min_dist.Get());
    max_dist.Set(other.max_dist.Get());
    offset.Set(other.offset.Get());
}

void NastranConstraint::LoadFromOpts(const NastranConstraintOpts& opts)
{
    bgset_id.Set(opts.set_id);
    search_dist.Set(opts.search_dist);
    ext_factor.Set(opts.ext_factor);
}

void NastranConstraint::StoreToOpts(NastranConstraintOpts& opts) const
{
    opts.set_id = bgset_id.Get();
    opts.search_dist = search_dist.Get();
    opts.ext_factor = ext_factor.Get();
}

void NastranConstraint::SetFrom(const NastranConstraint& other)
{
    bgset_id.Set(other.bgset_id.Get());
    search_dist.Set(other.search_dist.Get());
    ext_factor.Set(other.ext_factor.Get());
}
