// terrain-tool: inspects, converts, evaluates and renders terrain module files.
// Exit codes: 0 success, 1 a file that cannot be loaded or written, 2 bad usage.

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <exception>
#include <new>
#include <string>

#include "apps/terrain-tool/Commands.h"
#include "apps/terrain-tool/MeshCommand.h"
#include "apps/terrain-tool/ToolSupport.h"

int main(int argc, char** argv) {
    CLI::App app{"Inspects, converts, evaluates and renders terrain module files."};
    app.require_subcommand(1);
    app.fallthrough();
    // Every program of the project takes --prefs; this one keeps no preferences.
    std::string prefsDir;
    app.add_option("--prefs", prefsDir, "Folder of the preferences store (accepted; the tool stores none)");
    terrain_tool::Action selected;
    terrain_tool::AddInfoCommand(app, selected);
    terrain_tool::AddDumpCommand(app, selected);
    terrain_tool::AddBuildCommand(app, selected);
    terrain_tool::AddEvalCommand(app, selected);
    terrain_tool::AddResaveCommand(app, selected);
    terrain_tool::AddRenderCommand(app, selected);
    terrain_tool::AddMeshCommand(app, selected);
    // The first word that is not an option (or --prefs's value) names the subcommand.
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--prefs") {
            ++i;
            continue;
        }
        if (arg.empty() || arg[0] == '-') continue;
        bool known = false;
        for (const CLI::App* sub : app.get_subcommands({})) known = known || sub->check_name(arg);
        if (!known) {
            std::fprintf(stderr, "terrain-tool: unknown subcommand: %s\nRun with --help for usage.\n", arg.c_str());
            return 2;
        }
        break;
    }
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForAllHelp& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        std::fprintf(stderr, "terrain-tool: %s\nRun with --help for usage.\n", e.what());
        return 2;
    }
    try {
        const int code = selected ? selected() : 2;
        // What went to standard output counts too (a full disk, a closed pipe).
        std::cout.flush();
        if (std::fflush(stdout) != 0 || std::ferror(stdout) || !std::cout) {
            std::fprintf(stderr, "terrain-tool: cannot write standard output: %s\n", std::strerror(errno));
            return 1;
        }
        return code;
    } catch (const terrain_tool::ToolError& e) {
        std::fprintf(stderr, "terrain-tool: %s\n", e.what());
        return e.Code();
    } catch (const std::bad_alloc&) {
        std::fprintf(stderr, "terrain-tool: out of memory\n");
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "terrain-tool: %s\n", e.what());
        return 1;
    }
}
