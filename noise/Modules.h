#pragma once
// All noise modules.

#include "noise/Const.h"
#include "noise/Curve.h"
#include "noise/Fbm.h"
#include "noise/ModuleBase.h"
#include "noise/Operators.h"
#include "noise/PerlinNoise.h"
