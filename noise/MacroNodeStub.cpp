// TEMPORARY: lets the noise target link until Part 2.3's noise/MacroNode.cpp defines
// MacroNode::GetModule. The files developer deletes this file when MacroNode.cpp lands.
#include "noise/MacroNode.h"

namespace noise {

ModulePtr MacroNode::GetModule() {
    BuildScope scope(*this);
    return nullptr;
}

}  // namespace noise
