#include "noise/MacroNode.h"

#include "noise/NoiseLog.h"
#include "noise/TerrainModule.h"

namespace noise {

ModulePtr MacroNode::GetModule() {
    BuildScope scope(*this);
    if (path.empty()) return nullptr;
    auto doc = TerrainModule::Load(path, false, 0.0f, frequencyScale);
    ModulePtr result;
    if (doc) {
        result = doc->module;
    } else {
        NoiseLog::Error("MacroNode: Terrain module could not be loaded from " + path);
        // Files that include each other (or too many, too deep) fail the enclosing load too.
        std::string fatal = TerrainModule::FatalMacroFailure();
        if (!fatal.empty()) throw GraphError(fatal);
        result = std::make_shared<ModuleBase>();
    }
    module = result;
    return result;
}

}  // namespace noise
