#pragma once
// The navigation module: the nav mesh built from the scene's static boxes, path queries and
// the agents that walk on it. Include this header; the others of the folder come with it.
//
//   NavMeshWorld::Of(world).Build(NavMeshBuildSettings{});   // once the scene's boxes exist
//   auto& agent = customer.AddComponent<NavMeshAgent>();
//   agent.SetDestination(slot.position());
//   ...
//   if (!agent.pathPending() && agent.remainingDistance() < 0.5f) Arrived();
#include "engine/nav/NavMeshAgent.hpp"
#include "engine/nav/NavMeshWorld.hpp"
