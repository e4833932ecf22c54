#pragma once
// terrain-tool mesh: builds a planet from a terrain module file through the planet engine (the
// thread scheduler with T pool threads, or on the calling thread with --threads 0), refines it
// around a fixed level-of-detail target when one is given, and writes every visible leaf patch
// as a mesh of a glTF binary file.

#include "apps/terrain-tool/Commands.h"

namespace terrain_tool {

void AddMeshCommand(CLI::App& app, Action& selected);

}  // namespace terrain_tool
