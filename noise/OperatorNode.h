#pragma once
// OperatorNode: combines the modules of its input ports into one operator module.

#include <cstdint>
#include <optional>
#include <vector>

#include "noise/Node.h"
#include "noise/PlatformTypes.h"
#include "noise/SerializableKeyframe.h"

namespace noise {

class OperatorNode : public Node {
public:
    enum class OPERATORTYPE : std::int32_t {
        ABS = 0,
        ADD = 1,
        BLEND = 2,
        CLAMP = 3,
        EXPONENT = 4,
        INVERT = 5,
        MAX = 6,
        MIN = 7,
        MULTIPLY = 8,
        POWER = 9,
        SUBTRACT = 10,
        TERRACE = 11,
        TRANSLATE = 12,
        DIVIDE = 13,
        CURVE = 14,
        WEIGHT = 15,
    };

    // Fields after the base ones, in declaration order.
    OPERATORTYPE type = OPERATORTYPE::ABS;
    OPERATORTYPE lastType = OPERATORTYPE::ABS;  // editor state, not used by module building
    float min = -1.0f;                          // CLAMP, TERRACE; the weight of WEIGHT
    float max = 1.0f;                           // CLAMP, TERRACE; the target of WEIGHT
    float exponent = 1.0f;                      // EXPONENT
    float x = 0.5f;                             // TRANSLATE
    float y = 0.5f;                             // TRANSLATE
    float z = 0.5f;                             // TRANSLATE
    float scale = 1.0f;                         // saved, not used by module building
    float scaleBias = 0.5f;                     // saved, not used by module building
    float fallOff = 0.0f;                       // saved, not used by module building
    float power = 1.0f;                         // TERRACE
    bool inverted = false;                      // saved, not used by module building
    float in1 = -1.0f;                          // saved, not used by module building
    float out1 = 1.0f;                          // saved, not used by module building
    float in2 = -1.0f;                          // saved, not used by module building
    float out2 = 1.0f;                          // saved, not used by module building
    // CURVE; not saved. Default: the ease-in-out curve from (0, 0) to (1, 1); empty after reading.
    std::optional<KeyframeCurve> curve;
    // CURVE; the saved form of `curve`. Absent by default. A file may hold null elements; they
    // are kept (and saved again) but a curve that has to use them cannot be built.
    std::optional<std::vector<KeyframeSlot>> keyframes;

    // Title "Operator", rectangle (x, y, 200, 150), the default curve, then SetInputs (1 port).
    OperatorNode(int x_, int y_);
    explicit OperatorNode(UninitializedTag);

    // The number of input ports SetInputs creates for a type; -1 for WEIGHT and values above 14
    // (ports left as they are).
    static int PortCount(OPERATORTYPE t);

    // CreateInputs with the port count of `type`; WEIGHT (and any value above 14) leaves the
    // ports as they are.
    void SetInputs();

    // None when any existing port is empty, or when a read port yields none (every read port is
    // built, port 0 first, before that test; module left unchanged); otherwise the operator module of `type`, stored in
    // `module`. A type value outside the table returns the previous module. A port that the type reads but that does
    // not exist counts as an empty port (none).
    ModulePtr GetModule() override;

    // The keyframes CURVE uses; updates curve and keyframes. Throws GraphError, changing nothing,
    // when those keyframes hold a null element.
    std::vector<SerializableKeyframe> CurveKeyframes();

private:
    friend struct NodeSerialization;
    ModulePtr module;  // not saved
};

}  // namespace noise
