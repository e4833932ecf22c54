#pragma once
// The subcommands of terrain-tool. Each Add* function declares one subcommand on `app` with its
// options and, when the command line selects it, stores its action in `selected` (the action
// returns the exit code). A new subcommand is one more Add* function and one line in main.

#include <functional>

#include <CLI/CLI.hpp>

namespace terrain_tool {

using Action = std::function<int()>;

void AddInfoCommand(CLI::App& app, Action& selected);
void AddDumpCommand(CLI::App& app, Action& selected);
void AddBuildCommand(CLI::App& app, Action& selected);
void AddEvalCommand(CLI::App& app, Action& selected);
void AddResaveCommand(CLI::App& app, Action& selected);
void AddRenderCommand(CLI::App& app, Action& selected);

}  // namespace terrain_tool
