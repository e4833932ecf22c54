/*
 * Turns a graph node and the modules behind its input ports into one operator module chosen by
 * `type`. The type decides how many ports SetInputs creates, and GetModule reads that same number,
 * except for WEIGHT, which has no port count of its own. GetModule checks the ports, builds the
 * inputs, then wraps their modules together with the node's settings. For CURVE it goes through
 * CurveKeyframes, which fills the live curve and its saved keyframe slots from each other.
 */
#include "noise/OperatorNode.h"

#include <memory>
#include <string>

#include "noise/Curve.h"
#include "noise/NodeSerialization.h"
#include "noise/Operators.h"

namespace noise {

OperatorNode::OperatorNode(int x_, int y_)
    : Node("Operator", SerializableRect(static_cast<float>(x_), static_cast<float>(y_), 200.0f, 150.0f)),
      curve(KeyframeCurve::EaseInOut(0.0f, 0.0f, 1.0f, 1.0f)) {
    // `type` still holds its initializer ABS here, so one port is made. A later change of `type`
    // does not alter the ports until SetInputs runs again.
    SetInputs();
}

OperatorNode::OperatorNode(UninitializedTag tag) : Node(tag) {
    NodeSerialization::ClearFields(*this, SerializedClass::OperatorNode);
}

// The "unchanged" answer is -1 and not 0, because 0 would pass the test in SetInputs and reach
// CreateInputs.
int OperatorNode::PortCount(OPERATORTYPE t) {
    switch (t) {
        case OPERATORTYPE::ABS:
        case OPERATORTYPE::CLAMP:
        case OPERATORTYPE::EXPONENT:
        case OPERATORTYPE::INVERT:
        case OPERATORTYPE::TERRACE:
        case OPERATORTYPE::TRANSLATE:
        case OPERATORTYPE::CURVE:
            return 1;
        case OPERATORTYPE::ADD:
        case OPERATORTYPE::MAX:
        case OPERATORTYPE::MIN:
        case OPERATORTYPE::MULTIPLY:
        case OPERATORTYPE::POWER:
        case OPERATORTYPE::SUBTRACT:
        case OPERATORTYPE::DIVIDE:
            return 2;
        case OPERATORTYPE::BLEND:
            return 3;
        default:
            return -1;  // WEIGHT and values outside the table: ports unchanged
    }
}

// Going from BLEND to WEIGHT keeps three ports: GetModule then reads port 0 alone, yet still gives
// none while port 1 or 2 is empty.
void OperatorNode::SetInputs() {
    const int count = PortCount(type);
    if (count >= 0) CreateInputs(count);
}

namespace {
// The keyframes of `slots`; GraphError naming the node when one of them is null.
std::vector<SerializableKeyframe> Keys(const OperatorNode& node, const std::vector<KeyframeSlot>& slots) {
    std::vector<SerializableKeyframe> keys;
    keys.reserve(slots.size());
    for (std::size_t i = 0; i < slots.size(); ++i) {
        // The index in the message counts from 0, so a null third slot of four reads "keyframe 2
        // of 4 is null".
        if (!slots[i])
            throw GraphError("curve of operator node '" + node.title + "' cannot be built: keyframe " +
                             std::to_string(i) + " of " + std::to_string(slots.size()) + " is null");
        keys.push_back(*slots[i]);
    }
    return keys;
}
}  // namespace

std::vector<SerializableKeyframe> OperatorNode::CurveKeyframes() {
    if (curve) {
        // Slots that already exist win over curve->keys; the curve is converted only when there
        // are none.
        if (!keyframes) keyframes = KeyframeSlots(SerializableKeyframe::FromKeyframeArray(curve->keys));
        return Keys(*this, *keyframes);
    }
    if (keyframes) {
        // Runs before `curve` is assigned, so a null slot throws while both fields are still as
        // they were.
        std::vector<SerializableKeyframe> keys = Keys(*this, *keyframes);
        curve = KeyframeCurve::EaseInOut(0.0f, 0.0f, 1.0f, 1.0f);
        // Replaces the two default keys; the ease-in-out curve only serves to create the object.
        curve->keys = SerializableKeyframe::ToKeyframeArray(keys);
        return keys;
    }
    curve = KeyframeCurve::EaseInOut(0.0f, 0.0f, 1.0f, 1.0f);
    std::vector<SerializableKeyframe> keys = SerializableKeyframe::FromKeyframeArray(curve->keys);
    keyframes = KeyframeSlots(keys);
    return keys;
}

ModulePtr OperatorNode::GetModule() {
    BuildScope scope(*this);
    // Step 1: every existing port must be connected.
    if (inputs) {
        for (const auto& port : *inputs) {
            // Returns before any input is built, so `module` keeps its earlier value.
            if (!port) return nullptr;
        }
    }
    // WEIGHT needs its own case: the -1 from PortCount would otherwise take the early return below
    // and its module would never be built.
    const int reads = type == OPERATORTYPE::WEIGHT ? 1 : PortCount(type);
    if (reads < 0) return module;  // a type value outside the table: the previous module

    // Step 2: the modules of all the ports the type reads, port 0 first; then none if any of
    // them is none (every read input is built, so its node's module and hasSeed are set).
    ModulePtr in[3];
    bool missing = false;
    for (int i = 0; i < reads; ++i) {
        in[i] = InputModule(static_cast<std::size_t>(i));
        // No early exit here, since the remaining inputs must still be built for their side
        // effects.
        if (!in[i]) missing = true;
    }
    if (missing) return nullptr;

    // Step 3: the module of the type.
    switch (type) {
        case OPERATORTYPE::ABS:
            module = std::make_shared<Abs>(in[0]);
            break;
        case OPERATORTYPE::ADD:
            module = std::make_shared<Add>(in[0], in[1]);
            break;
        case OPERATORTYPE::BLEND:
            module = std::make_shared<Blend>(in[0], in[1], in[2]);
            break;
        case OPERATORTYPE::CLAMP:
            module = std::make_shared<Clamp>(min, max, in[0]);
            break;
        case OPERATORTYPE::EXPONENT:
            module = std::make_shared<Exponent>(exponent, in[0]);
            break;
        case OPERATORTYPE::INVERT:
            module = std::make_shared<Invert>(in[0]);
            break;
        case OPERATORTYPE::MAX:
            module = std::make_shared<Max>(in[0], in[1]);
            break;
        case OPERATORTYPE::MIN:
            module = std::make_shared<Min>(in[0], in[1]);
            break;
        case OPERATORTYPE::MULTIPLY:
            module = std::make_shared<Multiply>(in[0], in[1]);
            break;
        case OPERATORTYPE::POWER:
            module = std::make_shared<Power>(in[0], in[1]);
            break;
        case OPERATORTYPE::SUBTRACT:
            module = std::make_shared<Subtract>(in[0], in[1]);
            break;
        case OPERATORTYPE::TERRACE:
            module = std::make_shared<Terrace>(min, max, power, in[0]);
            break;
        case OPERATORTYPE::TRANSLATE:
            module = std::make_shared<Translate>(x, y, z, in[0]);
            break;
        case OPERATORTYPE::DIVIDE:
            module = std::make_shared<Divide>(in[0], in[1]);
            break;
        case OPERATORTYPE::CURVE:
            // CurveKeyframes may throw; the assignment has not happened by then, so `module` still
            // holds the previous one.
            module = std::make_shared<Curve>(CurveKeyframes(), in[0]);
            break;
        case OPERATORTYPE::WEIGHT:
            // The node has no weight or target fields: `min` is passed as the weight and `max` as
            // the target, after the child and not before it as for CLAMP.
            module = std::make_shared<Weight>(in[0], min, max);
            break;
    }
    return module;
}

}  // namespace noise
