#include "platform/physics/physics_world.h"

#include <btBulletDynamicsCommon.h>
#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>
#include <BulletCollision/CollisionShapes/btTriangleShape.h>

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/game_time.h"
#include "platform/core/log.h"
#include "platform/physics/collider.h"
#include "platform/physics/collision.h"
#include "platform/physics/rigidbody.h"

// Sections: filter groups, entries, the Bullet backend, building entries, the step (sync, write
// back, contacts, delivery), ray casts.

namespace vx {
namespace {

// --- filter groups -----------------------------------------------------------------------------
// Who meets whom: static colliders never meet static ones; kinematic solids meet only dynamic
// bodies and triggers; a trigger on a moving body also feels static colliders (a mover's sensor
// stops at a wall). Ray queries carry their own group that every object accepts.
enum Group : int {
  kStaticSolid = 1 << 0,
  kStaticTrigger = 1 << 1,
  kKinematicSolid = 1 << 2,
  kKinematicTrigger = 1 << 3,
  kDynamicSolid = 1 << 4,
  kRayQuery = 1 << 5,
};
constexpr int kAllGroups = kStaticSolid | kStaticTrigger | kKinematicSolid | kKinematicTrigger | kDynamicSolid | kRayQuery;

int MaskOf(int group) {
  switch (group) {
    case kStaticSolid: return kDynamicSolid | kKinematicTrigger | kRayQuery;
    case kStaticTrigger: return kDynamicSolid | kKinematicSolid | kKinematicTrigger | kRayQuery;
    case kKinematicSolid: return kDynamicSolid | kKinematicTrigger | kStaticTrigger | kRayQuery;
    default: return kAllGroups;  // kinematic triggers and dynamic bodies meet everything
  }
}

// Solid contacts closer than this count as touching (Bullet keeps points a little apart too, so
// a resting ball does not flicker between touching and not); triggers need a real overlap.
constexpr btScalar kTouchDistance = 0.01f;
// A kinematic body that jumps further than this in one step was placed, not driven: it gets no
// speed from the jump (else it would fling whatever it lands next to).
constexpr float kTeleportDistance = 5.0f;
// Bullet's defaults (0.8 m/s, 1 rad/s) would freeze a slowly rolling ball.
constexpr btScalar kSleepLinear = 0.05f, kSleepAngular = 0.05f;

btVector3 ToBt(const Vec3& v) { return {v.x, v.y, v.z}; }
bool Finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
Vec3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
btQuaternion ToBt(const Quat& q) { return {q.x, q.y, q.z, q.w}; }
Quat FromBt(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }

bool ContactAdded(btManifoldPoint& cp, const btCollisionObjectWrapper* wrap0, int, int,
                  const btCollisionObjectWrapper* wrap1, int part1, int index1) {
  // Convex-against-mesh manifolds always hold the mesh second.
  const btVector3 before = cp.m_normalWorldOnB;
  btAdjustInternalEdgeContacts(cp, wrap1, wrap0, part1, index1);
  if (cp.m_normalWorldOnB == before || wrap0->getCollisionShape()->getShapeType() != SPHERE_SHAPE_PROXYTYPE ||
      wrap1->getCollisionShape()->getShapeType() != TRIANGLE_SHAPE_PROXYTYPE)
    return true;
  // Bullet turns the normal of a seam contact to the face's but leaves the point on the ball where
  // the old normal met it, off centre: the push would then spin the ball and roll it sideways.
  // Put the point back under the centre, at the depth measured along the new normal.
  const btVector3 n = cp.m_normalWorldOnB;
  const btTransform& ball = wrap0->getWorldTransform();
  const btScalar radius = static_cast<const btSphereShape*>(wrap0->getCollisionShape())->getRadius();
  const auto* triangle = static_cast<const btTriangleShape*>(wrap1->getCollisionShape());
  const btVector3 on_ball = ball.getOrigin() - n * radius;
  const btScalar depth = (on_ball - wrap1->getWorldTransform() * triangle->m_vertices1[0]).dot(n);
  cp.m_distance1 = depth;
  cp.m_positionWorldOnA = on_ball;
  cp.m_positionWorldOnB = on_ball - n * depth;
  cp.m_localPointA = ball.invXform(cp.m_positionWorldOnA);
  cp.m_localPointB = wrap1->getWorldTransform().invXform(cp.m_positionWorldOnB);
  return true;
}

}  // namespace

// --- entries -----------------------------------------------------------------------------------

enum class EntryKind { Static, Kinematic, Dynamic };

/// One Bullet collision object: the body of a Rigidbody (the solid colliders of its object), or
/// a standalone collider (static, trigger, or moving with a body higher up).
struct PhysicsEntry {
  GameObject* object = nullptr;
  Rigidbody* rigidbody = nullptr;  // set for the body of a Rigidbody
  Rigidbody* attached = nullptr;   // the body this entry moves with (parts of one body never touch)
  std::vector<Collider*> parts;    // the colliders of the shape, compound children in order
  EntryKind kind = EntryKind::Static;
  bool trigger = false;
  bool snap = true;                // the next pose sync places it (no speed from the move)
  bool was_active = true;          // dynamic: awake after the previous step
  double seen_at = 0;              // game time of the last pose sync
  bool moved_in_frame = false;     // its transform moved in a frame stage since the last sync
  bool warned = false;             // about a pose that is not a number
  Vec3 offset;                     // standalone: the collider center, in world scale
  Vec3 velocity_before_step;       // dynamic: for the relative velocity of the contacts it starts
  Vec3 last_position;              // the transform's pose when last synced or written
  Quat last_rotation;
  std::unique_ptr<btCompoundShape> compound;
  std::unique_ptr<btRigidBody> body;

  bool Alive() const {
    if (object->IsDestroying() || (rigidbody && rigidbody->IsDestroying())) return false;
    for (Collider* c : parts)
      if (c->IsDestroying()) return false;
    return true;
  }
  Collider* PartFor(int child) const {
    if (compound && child >= 0 && static_cast<size_t>(child) < parts.size()) return parts[static_cast<size_t>(child)];
    return parts.empty() ? nullptr : parts.front();
  }
  btTransform PoseFor(const Vec3& p, const Quat& r) const {
    return btTransform(ToBt(r), ToBt(p + r * offset));
  }
};

struct PhysicsWorld::Pair {
  std::uint64_t id_a = 0, id_b = 0;  // id_a < id_b
  Ref<Collider> a, b;
  bool trigger = false;
  btScalar distance = 0;
  Vec3 point, normal;  // normal points from b toward a
  Vec3 velocity_a, velocity_b;
  bool operator<(const Pair& o) const { return id_a != o.id_a ? id_a < o.id_a : id_b < o.id_b; }
  bool SameKey(const Pair& o) const { return id_a == o.id_a && id_b == o.id_b; }
};

struct PhysicsWorld::Event {
  enum Kind { CollisionEnter, CollisionStay, CollisionExit, TriggerEnter, TriggerExit } kind;
  Pair pair;
};

// --- the Bullet backend ------------------------------------------------------------------------

namespace {
struct OverlapFilter : btOverlapFilterCallback {
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) || !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
      return false;
    auto* a = static_cast<PhysicsEntry*>(static_cast<btCollisionObject*>(p0->m_clientObject)->getUserPointer());
    auto* b = static_cast<PhysicsEntry*>(static_cast<btCollisionObject*>(p1->m_clientObject)->getUserPointer());
    return !(a && b && a->attached && a->attached == b->attached);
  }
};

// Bullet's default pools hold 4,096 contact manifolds and collision algorithms (4 MB, made at
// once); a table has a few dozen bodies. Past the pools Bullet allocates as it goes, with the same
// results: the pools only save allocations.
btDefaultCollisionConstructionInfo SmallPools() {
  btDefaultCollisionConstructionInfo info;
  info.m_defaultMaxPersistentManifoldPoolSize = 256;
  info.m_defaultMaxCollisionAlgorithmPoolSize = 256;
  return info;
}
}  // namespace

struct PhysicsBackend {
  btDefaultCollisionConfiguration config{SmallPools()};
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  OverlapFilter filter;
};

PhysicsWorld::PhysicsWorld(Engine& engine) : engine_(engine), backend_(std::make_unique<PhysicsBackend>()) {
  gContactAddedCallback = ContactAdded;
  auto& w = backend_->world;
  w.setGravity(ToBt(gravity_));
  w.getPairCache()->setOverlapFilterCallback(&backend_->filter);
  // Only moving objects need new bounds each step; the few static ones that move are updated by hand.
  w.setForceUpdateAllAabbs(false);
}

PhysicsWorld::~PhysicsWorld() {
  while (!entries_.empty()) RemoveEntry(entries_.size() - 1);
}

void PhysicsWorld::SetGravity(const Vec3& gravity) {
  gravity_ = gravity;
  backend_->world.setGravity(ToBt(gravity));
  for (auto& e : entries_)
    if (e->kind == EntryKind::Dynamic) {
      if (e->rigidbody->useGravity()) e->body->setGravity(ToBt(gravity));
      e->body->activate(true);
    }
}

btDiscreteDynamicsWorld& PhysicsWorld::bullet() { return backend_->world; }
size_t PhysicsWorld::bulletObjectCount() const { return static_cast<size_t>(backend_->world.getNumCollisionObjects()); }
size_t PhysicsWorld::touchingPairCount() const { return touching_.size(); }

std::optional<PhysicsMaterial> PhysicsWorld::MaterialResource(const std::string& path) {
  auto it = materials_.find(path);
  if (it == materials_.end()) it = materials_.emplace(path, PhysicsMaterial::Load(path)).first;
  return it->second;
}

// --- building entries --------------------------------------------------------------------------

void PhysicsWorld::Refresh(GameObject& object, bool with_descendants) {
  if (!with_descendants) {
    RemoveEntriesOf(object);
    BuildObject(object);
    return;
  }
  std::vector<GameObject*> tree;
  object.VisitTree([&](GameObject& o) {
    tree.push_back(&o);
    return true;
  });
  for (GameObject* o : tree) RemoveEntriesOf(*o);
  for (GameObject* o : tree) BuildObject(*o);
}

void PhysicsWorld::RemoveEntriesOf(const GameObject& object) {
  for (size_t i = entries_.size(); i-- > 0;)
    if (entries_[i]->object == &object) RemoveEntry(i);
}

void PhysicsWorld::RemoveEntry(size_t index) {
  PhysicsEntry& e = *entries_[index];
  if (e.rigidbody) {
    if (e.kind == EntryKind::Dynamic) {
      e.rigidbody->velocity_ = FromBt(e.body->getLinearVelocity());
      e.rigidbody->angular_velocity_ = FromBt(e.body->getAngularVelocity());
    }
    if (e.rigidbody->body_ == e.body.get()) e.rigidbody->body_ = nullptr;
  }
  backend_->world.removeRigidBody(e.body.get());
  entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(index));
}

void PhysicsWorld::BuildObject(GameObject& o) {
  Rigidbody* rb = nullptr;
  std::vector<Collider*> colliders;
  for (const auto& c : o.components()) {
    if (c->IsDestroying()) continue;
    if (auto* r = dynamic_cast<Rigidbody*>(c.get()); r && r->in_world_ && !rb) rb = r;
    if (auto* col = dynamic_cast<Collider*>(c.get()); col && col->in_world_) colliders.push_back(col);
  }
  if (colliders.empty()) return;
  const Transform& t = o.transform();
  const Vec3 scale = t.lossyScale();
  const Vec3 position = t.position();
  const Quat rotation = t.rotation();

  auto make_body = [&](btCollisionShape* shape, float mass, const PhysicsMaterial& m, const btTransform& pose) {
    btVector3 inertia(0, 0, 0);
    if (mass > 0) shape->calculateLocalInertia(mass, inertia);
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
    info.m_startWorldTransform = pose;
    info.m_friction = m.friction;
    info.m_rollingFriction = m.rollingFriction;
    info.m_spinningFriction = m.spinningFriction;
    info.m_restitution = m.restitution;
    return std::make_unique<btRigidBody>(info);
  };

  std::vector<Collider*> solids, standalone;
  for (Collider* c : colliders) {
    bool in_body = rb && !c->isTrigger() && !(c->IsConcave() && !rb->isKinematic());
    if (rb && !c->isTrigger() && c->IsConcave() && !rb->isKinematic())
      Log::Warning("MeshCollider on " + o.Path() + ": a mesh cannot move with a dynamic body; it is left out of the body");
    (in_body ? solids : standalone).push_back(c);
  }

  // The body of the Rigidbody: its object's solid colliders, one compound when needed.
  if (rb) {
    std::vector<std::pair<Collider*, btCollisionShape*>> shaped;
    for (Collider* c : solids)
      if (btCollisionShape* s = c->Shape(scale)) shaped.push_back({c, s});
    if (!shaped.empty()) {
      auto e = std::make_unique<PhysicsEntry>();
      e->object = &o;
      e->rigidbody = e->attached = rb;
      e->kind = rb->isKinematic() ? EntryKind::Kinematic : EntryKind::Dynamic;
      btCollisionShape* shape = shaped.front().second;
      if (shaped.size() > 1 || !(shaped.front().first->center() == Vec3{})) {
        e->compound = std::make_unique<btCompoundShape>(false, static_cast<int>(shaped.size()));
        for (auto& [c, s] : shaped) {
          e->compound->addChildShape(btTransform(btQuaternion::getIdentity(), ToBt(c->center().Scaled(scale))), s);
          e->parts.push_back(c);
        }
        shape = e->compound.get();
      } else {
        e->parts.push_back(shaped.front().first);
      }
      const bool dynamic = e->kind == EntryKind::Dynamic;
      e->body = make_body(shape, dynamic ? rb->mass() : 0.0f, e->parts.front()->material(),
                          btTransform(ToBt(rotation), ToBt(position)));
      btRigidBody& body = *e->body;
      body.setDamping(rb->drag(), rb->angularDrag());
      if (dynamic) {
        body.setSleepingThresholds(kSleepLinear, kSleepAngular);
        body.setLinearVelocity(ToBt(rb->velocity_));
        body.setAngularVelocity(ToBt(rb->angular_velocity_));
        if (!rb->useGravity()) body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        if (rb->continuous()) {
          // Swept only when it moves more than half its thinnest size in a step.
          btVector3 lo, hi;
          shape->getAabb(btTransform::getIdentity(), lo, hi);
          btScalar thinnest = (hi - lo).minAxis() / 2;
          body.setCcdMotionThreshold(thinnest * 0.5f);
          body.setCcdSweptSphereRadius(thinnest * 0.9f);
        }
      } else {
        body.setCollisionFlags(body.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        body.setActivationState(DISABLE_DEACTIVATION);
      }
      body.setUserPointer(e.get());
      int group = dynamic ? kDynamicSolid : kKinematicSolid;
      backend_->world.addRigidBody(&body, group, MaskOf(group));
      if (dynamic) body.activate(true);
      rb->body_ = &body;
      e->last_position = position;
      e->last_rotation = rotation;
      entries_.push_back(std::move(e));
    }
  }

  // Standalone colliders: triggers, static colliders, and colliders moving with a body above.
  Rigidbody* attached = rb;
  for (Transform* up = t.parent(); !attached && up; up = up->parent())
    for (Rigidbody* r : up->gameObject().GetComponents<Rigidbody>())
      if (r->in_world_ && !r->IsDestroying() && !attached) attached = r;
  for (Collider* c : standalone) {
    btCollisionShape* shape = c->Shape(scale);
    if (!shape) continue;
    auto e = std::make_unique<PhysicsEntry>();
    e->object = &o;
    e->attached = attached;
    e->parts.push_back(c);
    e->kind = attached ? EntryKind::Kinematic : EntryKind::Static;
    e->trigger = c->isTrigger();
    e->offset = c->center().Scaled(scale);
    e->body = make_body(shape, 0.0f, c->material(), e->PoseFor(position, rotation));
    btRigidBody& body = *e->body;
    int flags = body.getCollisionFlags();
    if (e->trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    if (c->IsConcave()) flags |= btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
    if (e->kind == EntryKind::Kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    body.setCollisionFlags(flags);
    if (e->kind == EntryKind::Kinematic) body.setActivationState(DISABLE_DEACTIVATION);
    body.setUserPointer(e.get());
    int group = e->kind == EntryKind::Static ? (e->trigger ? kStaticTrigger : kStaticSolid)
                                             : (e->trigger ? kKinematicTrigger : kKinematicSolid);
    backend_->world.addRigidBody(&body, group, MaskOf(group));
    e->last_position = position;
    e->last_rotation = rotation;
    entries_.push_back(std::move(e));
  }
}

void PhysicsWorld::Forget(const Collider& collider) {
  std::erase_if(touching_, [&](const Pair& p) { return p.id_a == collider.id_ || p.id_b == collider.id_; });
}

void PhysicsWorld::OnObjectDestroyed(GameObject& object) {
  // Components leave in OnDisable already; this catches whatever never got that far.
  RemoveEntriesOf(object);
  std::erase_if(touching_, [&](const Pair& p) {
    Collider* a = p.a.get();
    Collider* b = p.b.get();
    return !a || !b || &a->gameObject() == &object || &b->gameObject() == &object;
  });
}

// --- the step ----------------------------------------------------------------------------------

void PhysicsWorld::Purge() {
  for (size_t i = entries_.size(); i-- > 0;)
    if (!entries_[i]->Alive()) RemoveEntry(i);
}

void PhysicsWorld::SyncFromTransforms() {
  Purge();
  auto& world = backend_->world;
  const double now = engine_.time().time();
  for (auto& e : entries_) {
    const Transform& t = e->object->transform();
    const Vec3 p = t.position();
    const Quat r = t.rotation();
    const double since = now - e->seen_at;
    e->seen_at = now;
    if (p == e->last_position && r == e->last_rotation && !e->snap) continue;
    if (!Finite(p) || !std::isfinite(r.x + r.y + r.z + r.w)) {
      // A broken pose would poison Bullet's bounds for every later query: keep the last good one.
      if (!e->warned) Log::Warning("physics: " + e->object->Path() + " has a position or rotation that is not a number; it stays where it was");
      e->warned = true;
      continue;
    }
    btRigidBody& body = *e->body;
    const btTransform pose = e->PoseFor(p, r);
    switch (e->kind) {
      case EntryKind::Dynamic:  // the game moved it by hand: place it there, keep its velocity
        body.setWorldTransform(pose);
        body.setInterpolationWorldTransform(pose);
        body.activate(true);
        break;
      case EntryKind::Static:
        if (!e->snap) {
          // A static collider that moves (a tweened piece without a body) becomes kinematic: it
          // pushes balls instead of appearing inside them, and as a trigger it feels walls.
          e->kind = EntryKind::Kinematic;
          world.removeRigidBody(&body);
          body.setCollisionFlags(body.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
          body.setActivationState(DISABLE_DEACTIVATION);
          const int group = e->trigger ? kKinematicTrigger : kKinematicSolid;
          world.addRigidBody(&body, group, MaskOf(group));
        }
        [[fallthrough]];
      case EntryKind::Kinematic: {
        const bool placed = e->snap || Vec3::Distance(p, e->last_position) > kTeleportDistance;
        const btTransform before = body.getWorldTransform();
        body.setWorldTransform(pose);
        if (placed) {
          body.setInterpolationWorldTransform(pose);
        } else if (since > 1e-9 && e->moved_in_frame) {
          // Bullet takes the move as made during one step, but a transform driven every frame
          // moved over one frame, two, or none between two steps: start the move from where the
          // body was one step ago at its true speed, so what it pushes gets an even push.
          const btScalar k = static_cast<btScalar>(GameTime::kFixedStep / since);
          btQuaternion turn = pose.getRotation() * before.getRotation().inverse();
          if (turn.getW() < 0) turn = -turn;
          btQuaternion step_turn = btQuaternion::getIdentity();
          if (turn.getAngle() > 1e-7f) step_turn = btQuaternion(turn.getAxis(), turn.getAngle() * k);
          body.setInterpolationWorldTransform(btTransform(step_turn.inverse() * pose.getRotation(),
                                                          pose.getOrigin() - (pose.getOrigin() - before.getOrigin()) * k));
        }
        break;
      }
    }
    world.updateSingleAabb(&body);
    e->last_position = p;
    e->last_rotation = r;
    e->snap = false;
  }
  for (auto& e : entries_) e->moved_in_frame = false;
}

void PhysicsWorld::OnAfterUpdate() {
  // Which kinematic pieces the frame's updates moved (components and frame tweens): their move
  // spans the frames since the last step. A piece moved only on the fixed step (a fixed tween, a
  // path follower on the step) moved by exactly one step, whatever the frame rate.
  for (auto& e : entries_) {
    if (e->kind == EntryKind::Dynamic || e->moved_in_frame || !e->Alive()) continue;
    const Transform& t = e->object->transform();
    e->moved_in_frame = t.position() != e->last_position || t.rotation() != e->last_rotation;
  }
}

void PhysicsWorld::WriteBack() {
  for (auto& e : entries_) {
    if (e->kind != EntryKind::Dynamic) continue;
    // A body that fell asleep in this step still moved during it: write it once more.
    bool active = e->body->isActive();
    if (!active && !e->was_active) continue;
    e->was_active = active;
    const btTransform& pose = e->body->getWorldTransform();
    Transform& t = e->object->transform();
    t.SetPosition(FromBt(pose.getOrigin()));
    t.SetRotation(FromBt(pose.getRotation()));
    // What the transform holds after the round trip, so the next sync sees it as untouched.
    e->last_position = t.position();
    e->last_rotation = t.rotation();
  }
}

void PhysicsWorld::OnFixedStep(double step_seconds) {
  SyncFromTransforms();
  for (auto& e : entries_)
    if (e->kind == EntryKind::Dynamic) e->velocity_before_step = FromBt(e->body->getLinearVelocity());
  const btScalar dt = static_cast<btScalar>(step_seconds);
  backend_->world.stepSimulation(dt, 1, dt);
  ++steps_;
  WriteBack();
  Deliver(CompareContacts());
}

std::vector<PhysicsWorld::Event> PhysicsWorld::CompareContacts() {
  std::vector<Pair> now;
  btCollisionDispatcher& dispatcher = backend_->dispatcher;
  for (int i = 0, n = dispatcher.getNumManifolds(); i < n; ++i) {
    btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
    if (m->getNumContacts() == 0) continue;
    auto* ea = static_cast<PhysicsEntry*>(m->getBody0()->getUserPointer());
    auto* eb = static_cast<PhysicsEntry*>(m->getBody1()->getUserPointer());
    if (!ea || !eb || !ea->Alive() || !eb->Alive()) continue;
    const bool trigger = ea->trigger || eb->trigger;
    const btScalar limit = trigger ? btScalar(0) : kTouchDistance;
    // Speeds as they met: dynamic bodies before the step (the solver has stopped them since),
    // kinematic ones as driven during it.
    auto speed = [](const PhysicsEntry& e) {
      return e.kind == EntryKind::Dynamic ? e.velocity_before_step : FromBt(e.body->getLinearVelocity());
    };
    const Vec3 speed_a = speed(*ea), speed_b = speed(*eb);
    for (int j = 0; j < m->getNumContacts(); ++j) {
      const btManifoldPoint& pt = m->getContactPoint(j);
      if (pt.getDistance() > limit) continue;
      Collider* ca = ea->PartFor(pt.m_index0);
      Collider* cb = eb->PartFor(pt.m_index1);
      if (!ca || !cb || ca == cb) continue;
      Pair p;
      p.trigger = trigger;
      p.distance = pt.getDistance();
      p.point = FromBt((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * btScalar(0.5));
      p.normal = FromBt(pt.m_normalWorldOnB);
      p.velocity_a = speed_a;
      p.velocity_b = speed_b;
      if (ca->id_ < cb->id_) {
        p.id_a = ca->id_, p.id_b = cb->id_, p.a = ca, p.b = cb;
      } else {
        p.id_a = cb->id_, p.id_b = ca->id_, p.a = cb, p.b = ca;
        p.normal = -p.normal;
        std::swap(p.velocity_a, p.velocity_b);
      }
      now.push_back(std::move(p));
    }
  }
  // One pair per collider pair, the deepest point kept; sorted by ids so the order of the
  // notifications does not depend on where things sit in memory.
  std::stable_sort(now.begin(), now.end(), [](const Pair& x, const Pair& y) {
    return x < y || (x.SameKey(y) && x.distance < y.distance);
  });
  now.erase(std::unique(now.begin(), now.end(), [](const Pair& x, const Pair& y) { return x.SameKey(y); }), now.end());

  std::vector<Event> events;
  auto emit = [&](Event::Kind kind, const Pair& p) {
    if (p.a && p.b) events.push_back({kind, p});  // a side being destroyed gets nothing more
  };
  size_t i = 0, j = 0;
  while (i < touching_.size() || j < now.size()) {
    if (j == now.size() || (i < touching_.size() && touching_[i] < now[j])) {
      const Pair& p = touching_[i++];
      emit(p.trigger ? Event::TriggerExit : Event::CollisionExit, p);
    } else if (i == touching_.size() || now[j] < touching_[i]) {
      const Pair& p = now[j++];
      emit(p.trigger ? Event::TriggerEnter : Event::CollisionEnter, p);
    } else {
      const Pair& p = now[j];
      if (!p.trigger) emit(Event::CollisionStay, p);  // triggers have no stay notification
      ++i, ++j;
    }
  }
  touching_ = std::move(now);
  return events;
}

void PhysicsWorld::Deliver(const std::vector<Event>& events) {
  std::vector<Ref<Component>> components;
  for (const Event& e : events) {
    for (int side = 0; side < 2; ++side) {
      const Ref<Collider>& self = side == 0 ? e.pair.a : e.pair.b;
      const Ref<Collider>& other = side == 0 ? e.pair.b : e.pair.a;
      Collider* s = self.get();
      Collider* o = other.get();
      if (!s || !o || !s->in_world_ || !o->in_world_) continue;
      Collision info;
      info.collider = o;
      info.gameObject = &o->gameObject();
      info.rigidbody = o->attachedRigidbody();
      info.point = e.pair.point;
      info.normal = side == 0 ? e.pair.normal : -e.pair.normal;
      info.relativeVelocity = side == 0 ? e.pair.velocity_b - e.pair.velocity_a : e.pair.velocity_a - e.pair.velocity_b;
      // A snapshot: handlers may add or destroy components.
      components.clear();
      for (const auto& c : s->gameObject().components()) components.emplace_back(c.get());
      for (const Ref<Component>& ref : components) {
        if (!self || !other || !s->in_world_ || !o->in_world_) break;  // an earlier handler removed a side
        Component* c = ref.get();
        if (!c) continue;
        switch (e.kind) {
          case Event::CollisionEnter: c->OnCollisionEnter(info); break;
          case Event::CollisionStay: c->OnCollisionStay(info); break;
          case Event::CollisionExit: c->OnCollisionExit(info); break;
          case Event::TriggerEnter: c->OnTriggerEnter(*o); break;
          case Event::TriggerExit: c->OnTriggerExit(*o); break;
        }
      }
    }
  }
}

// --- ray casts ---------------------------------------------------------------------------------

namespace {
struct ClosestHit : btCollisionWorld::ClosestRayResultCallback {
  int child = -1;
  ClosestHit(const btVector3& from, const btVector3& to) : ClosestRayResultCallback(from, to) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    if (!ClosestRayResultCallback::needsCollision(proxy)) return false;
    auto* e = static_cast<PhysicsEntry*>(static_cast<btCollisionObject*>(proxy->m_clientObject)->getUserPointer());
    return e && e->Alive();
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normal_in_world) override {
    child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    return ClosestRayResultCallback::addSingleResult(r, normal_in_world);
  }
};
}  // namespace

std::optional<RaycastHit> PhysicsWorld::Raycast(const Ray& ray, float max_distance, bool include_triggers) {
  return Raycast(ray.origin, ray.direction, max_distance, include_triggers);
}

std::optional<RaycastHit> PhysicsWorld::Raycast(const Vec3& origin, const Vec3& direction, float max_distance,
                                                bool include_triggers) {
  const Vec3 dir = direction.Normalized();
  if (dir == Vec3{} || !(max_distance > 0) || !Finite(origin) || !Finite(dir)) return std::nullopt;
  const float length = std::min(max_distance, 1.0e5f);
  SyncFromTransforms();  // objects placed since the last step are found where they are now
  const btVector3 from = ToBt(origin), to = ToBt(origin + dir * length);
  ClosestHit hit(from, to);
  hit.m_collisionFilterGroup = kRayQuery;
  hit.m_collisionFilterMask = kStaticSolid | kKinematicSolid | kDynamicSolid;
  if (include_triggers) hit.m_collisionFilterMask |= kStaticTrigger | kKinematicTrigger;
  backend_->world.rayTest(from, to, hit);
  if (!hit.hasHit()) return std::nullopt;
  auto* e = static_cast<PhysicsEntry*>(hit.m_collisionObject->getUserPointer());
  Collider* c = e ? e->PartFor(hit.child) : nullptr;
  if (!c) return std::nullopt;
  RaycastHit out;
  out.collider = c;
  out.gameObject = &c->gameObject();
  out.rigidbody = c->attachedRigidbody();
  out.point = FromBt(hit.m_hitPointWorld);
  out.normal = FromBt(hit.m_hitNormalWorld).Normalized();
  out.distance = hit.m_closestHitFraction * length;
  return out;
}

}  // namespace vx
