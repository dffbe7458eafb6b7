/*
 * Moves the values of the contact and constraint records between their observed members and the
 * core's plain structs, field by field. Loading goes through Set, so observers can run between two
 * fields and then see a record that is only partly loaded; storing reads with Get and changes
 * nothing in the source. Copying one record onto another joins the two paths: it stores into a
 * temporary struct and loads from that.
 */
#include "gui/analysis_setup/models/options/ansys_contact.hpp"

void AnsysContact::LoadFromOpts(const AnsysContactOpts& opts)
{
    symmetric_pair.Set(opts.SymmetricPair);
    as_target.Set(opts.AsTarget);
    add_front_nodes.Set(opts.AddFrontNodes);
    mat_id.Set(opts.MatId);
    mu.Set(opts.Mu);
    real_id.Set(opts.RealId);
    real_mod_3.Set(opts.RealMod_3);
    real_mod_4.Set(opts.RealMod_4);
    et170_id.Set(opts.Et170Id);
    et174_id.Set(opts.Et174Id);
    keyopt_2.Set(opts.KeyOpt_2);
    keyopt_5.Set(opts.KeyOpt_5);
    keyopt_8.Set(opts.KeyOpt_8);
    keyopt_9.Set(opts.KeyOpt_9);
    keyopt_10.Set(opts.KeyOpt_10);
    keyopt_12.Set(opts.KeyOpt_12);
    num_substeps.Set(opts.NumSubsteps);
    max_substeps.Set(opts.MaxSubsteps);
    min_substeps.Set(opts.MinSubsteps);
}

void AnsysContact::StoreToOpts(AnsysContactOpts& opts) const
{
    opts.SymmetricPair = symmetric_pair.Get();
    opts.AsTarget = as_target.Get();
    opts.AddFrontNodes = add_front_nodes.Get();
    opts.MatId = mat_id.Get();
    opts.Mu = mu.Get();
    opts.RealId = real_id.Get();
    opts.RealMod_3 = real_mod_3.Get();
    opts.RealMod_4 = real_mod_4.Get();
    opts.Et170Id = et170_id.Get();
    opts.Et174Id = et174_id.Get();
    opts.KeyOpt_2 = keyopt_2.Get();
    opts.KeyOpt_5 = keyopt_5.Get();
    opts.KeyOpt_8 = keyopt_8.Get();
    opts.KeyOpt_9 = keyopt_9.Get();
    opts.KeyOpt_10 = keyopt_10.Get();
    opts.KeyOpt_12 = keyopt_12.Get();
    opts.NumSubsteps = num_substeps.Get();
    opts.MaxSubsteps = max_substeps.Get();
    opts.MinSubsteps = min_substeps.Get();
}

void AnsysContact::SetFrom(const AnsysContact& other)
{
    // Every value of `other` is read before the first setter runs, so an observer that changes
    // `other` in reaction, or a call that passes this same object, does not alter what is copied.
    AnsysContactOpts opts;
    other.StoreToOpts(opts);
    LoadFromOpts(opts);
}

void AnsysConstraint::LoadFromOpts(const AnsysConstraintOpts& opts)
{
    dofx.Set(opts.DofX);
    dofy.Set(opts.DofY);
    dofz.Set(opts.DofZ);
    tol.Set(opts.Tolerance);
    mov_tol.Set(opts.MovingTolerance);
}

void AnsysConstraint::StoreToOpts(AnsysConstraintOpts& opts) const
{
    opts.DofX = dofx.Get();
    opts.DofY = dofy.Get();
    opts.DofZ = dofz.Get();
    opts.Tolerance = tol.Get();
    opts.MovingTolerance = mov_tol.Get();
}

void AnsysConstraint::SetFrom(const AnsysConstraint& other)
{
    AnsysConstraintOpts opts;
    other.StoreToOpts(opts);
    LoadFromOpts(opts);
}
