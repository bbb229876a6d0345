#pragma once
// The solver's innermost step, one constraint row, with the vector arithmetic in SSE registers.
// Bullet as packaged here solves rows one float at a time; this gives the same numbers, operation
// for operation (products lane by lane, sums in Bullet's order), in fewer instructions. Where
// SSE is missing (ARM phones) or Bullet uses doubles, the same steps run one value at a time.

#include <BulletDynamics/ConstraintSolver/btSequentialImpulseConstraintSolver.h>

namespace engine::physics {

/// Bullet's sequential impulse solver on the rows below. (Bullet picks its row functions again
/// at the start of every solve, so they are put back after that.) Each pass visits the rows in
/// Bullet's order and sums up the same residual, calling the rows directly rather than through
/// Bullet's function pointers, and skips Bullet's per-pass call of the joints' obsolete solve
/// hook, which the joints made here leave empty.
///
/// Bullet starts each step's contacts from their last impulses (scaled by the solver info's
/// warm-starting factor) but its joints from nothing, so a joint that carries the same pull
/// step after step (a taut chain) spends its passes building it up again. The joints of this
/// module (JointConstraint) are warm started the same way as contacts, which lets far fewer
/// passes hold a chain of light links between heavy bodies. Other constraints are solved as Bullet has them.
class RowSolver final : public btSequentialImpulseConstraintSolver {
protected:
    btScalar solveGroupCacheFriendlySetup(btCollisionObject** bodies, int numBodies, btPersistentManifold** manifolds,
                                          int numManifolds, btTypedConstraint** constraints, int numConstraints,
                                          const btContactSolverInfo& info, btIDebugDraw* debugDrawer) override;
    btScalar solveSingleIteration(int iteration, btCollisionObject** bodies, int numBodies,
                                  btPersistentManifold** manifolds, int numManifolds, btTypedConstraint** constraints,
                                  int numConstraints, const btContactSolverInfo& info,
                                  btIDebugDraw* debugDrawer) override;
    btScalar solveGroupCacheFriendlyFinish(btCollisionObject** bodies, int numBodies,
                                           const btContactSolverInfo& info) override;

private:
    /// Gives this module's joints' rows the impulses they last finished with, times `factor`.
    void warmStartJoints(btScalar factor);
    /// Keeps this module's joints' row impulses for the next step.
    void keepJointImpulses();
    static bool sameBodies(const btSolverConstraint& x, const btSolverConstraint& y);
    /// Joint rows [begin, end) of the pass, all between the same two different bodies.
    void solveRun(int iteration, int begin, int end, btScalar& residualOut);
};

/// Bullet's row with lower and upper impulse limits (joints, friction).
btScalar solveRowWithLimits(btSolverBody& a, btSolverBody& b, const btSolverConstraint& c);
/// Bullet's row with only a lower limit (contacts pushing apart).
btScalar solveRowWithLowerLimit(btSolverBody& a, btSolverBody& b, const btSolverConstraint& c);

}  // namespace engine::physics
