#pragma once
// All node classes.

#include "noise/GeneratorNode.h"
#include "noise/MacroNode.h"
#include "noise/Node.h"
#include "noise/OperatorNode.h"
#include "noise/OutputNode.h"
