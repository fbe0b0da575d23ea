// The tools' views of a running game: --dump-state (JSON) and --list-scene.
#pragma once

#include <string>

namespace hr {

class Program;
class Engine;

std::string dumpState(Program& program);
// Every object by path with its active flag, components, registered fields
// and the handlers its controls are bound to.
std::string listScene(Engine& engine);

}  // namespace hr
