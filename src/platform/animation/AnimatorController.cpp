// Look-ups and name hashes of the controller asset.
#include "platform/animation/AnimatorController.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"

namespace ak {

// Prepares a controller for running and answers look-ups on it by name or hash. finalize comes
// first: it indexes the parameters, drops layers and transitions that cannot run, and fills the
// paths and hashes that the state look-ups compare against. Dropping a layer shifts the later ones
// down, but states and parameters keep their positions, so the indices held by transitions and
// conditions stay right.
const char* parameterTypeName(ParameterType t) {
    switch (t) {
        case ParameterType::Bool:
            return "bool";
        case ParameterType::Int:
            return "int";
        case ParameterType::Float:
            return "float";
        case ParameterType::Trigger:
            return "trigger";
    }
    return "?";
}

int AnimatorController::hashName(std::string_view name) {
    uint32_t h = 2166136261u;
    for (char c : name) {
        // The cast keeps bytes above 127 from being sign-extended where char is signed, so a name
        // hashes alike on every platform.
        h ^= static_cast<uint8_t>(c);
        h *= 16777619u;
    }
    return static_cast<int>(h);
}

// When several states match, the lowest index wins.
int AnimatorLayer::findState(std::string_view n) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == n || states[i].fullPath == n) return static_cast<int>(i);
    return -1;
}

int AnimatorLayer::findStateHash(int hash) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].nameHash == hash || states[i].fullPathHash == hash) return static_cast<int>(i);
    return -1;
}

int AnimatorController::findParameter(std::string_view n) const {
    auto it = parameterIndex_.find(n);
    return it == parameterIndex_.end() ? -1 : it->second;
}

void AnimatorController::finalize() {
    finalized_ = true;
    parameterIndex_.clear();
    // emplace keeps the first entry of a repeated name: with Speed, Jump, Speed, looking up Speed
    // gives 0, and the third is reached only by index.
    for (size_t i = 0; i < parameters.size(); ++i)
        parameterIndex_.emplace(parameters[i].name, static_cast<int>(i));
    const size_t before = layers.size();
    std::erase_if(layers, [](const AnimatorLayer& l) { return l.states.empty(); });
    if (layers.size() != before)
        log::warning("Controller \"{}\": {} layer(s) without states left out", name, before - layers.size());

    // The range check must come before the parameter is read. The four comparison modes share the
    // default case, so Greater on a bool is refused.
    auto conditionFits = [this](const AnimatorCondition& c) {
        if (c.parameter < 0 || c.parameter >= static_cast<int>(parameters.size())) return false;
        ParameterType t = parameters[static_cast<size_t>(c.parameter)].type;
        switch (c.mode) {
            case ConditionMode::True:
            case ConditionMode::False:
                return t == ParameterType::Bool;
            case ConditionMode::Trigger:
                return t == ParameterType::Trigger;
            default:
                return t == ParameterType::Int || t == ParameterType::Float;
        }
    };
    for (AnimatorLayer& layer : layers) {
        const int count = static_cast<int>(layer.states.size());
        size_t dropped = 0;
        // With neither exit time nor conditions, nothing would hold a transition back, so it is
        // refused. In a layer of 3 states, to must be 0 to 2; a duration of 0 passes.
        auto unsound = [&](const AnimatorTransition& t) {
            bool bad = t.to < 0 || t.to >= count || (!t.hasExitTime && t.conditions.empty()) ||
                       !std::isfinite(t.duration) || t.duration < 0 || !std::isfinite(t.exitTime) ||
                       !std::isfinite(t.offset) ||
                       !std::all_of(t.conditions.begin(), t.conditions.end(), conditionFits);
            dropped += bad ? 1 : 0;
            return bad;
        };
        std::erase_if(layer.anyState, unsound);
        for (AnimatorState& s : layer.states) {
            s.fullPath = layer.name + "." + s.name;
            s.nameHash = hashName(s.name);
            s.fullPathHash = hashName(s.fullPath);
            // NaN compares false with everything, so the minimum test alone would let it through.
            if (!std::isfinite(s.length) || s.length < AnimationClip::kMinLength)
                s.length = AnimationClip::kMinLength;
            if (!std::isfinite(s.speed)) s.speed = 1.0f;
            if (s.speedParameter >= static_cast<int>(parameters.size()) ||
                (s.speedParameter >= 0 &&
                 parameters[static_cast<size_t>(s.speedParameter)].type != ParameterType::Float))
                s.speedParameter = -1;
            std::erase_if(s.transitions, unsound);
        }
        if (dropped)
            log::warning(
                "Controller \"{}\", layer \"{}\": {} transition(s) to missing states or on unsound "
                "conditions left out",
                name, layer.name, dropped);
        // State 0 exists here because layers without states were erased above.
        if (layer.defaultState < 0 || layer.defaultState >= count) layer.defaultState = 0;
    }
}

}  // namespace ak
