// Look-ups and name hashes of the controller asset.
#include "platform/animation/AnimatorController.h"

namespace ak {

const char* parameterTypeName(ParameterType t) {
    switch (t) {
        case ParameterType::Bool: return "bool";
        case ParameterType::Int: return "int";
        case ParameterType::Float: return "float";
        case ParameterType::Trigger: return "trigger";
    }
    return "?";
}

int AnimatorController::hashName(std::string_view name) {
    uint32_t h = 2166136261u;
    for (char c : name) {
        h ^= static_cast<uint8_t>(c);
        h *= 16777619u;
    }
    return static_cast<int>(h);
}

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
    parameterIndex_.clear();
    for (size_t i = 0; i < parameters.size(); ++i) parameterIndex_.emplace(parameters[i].name, static_cast<int>(i));
    for (AnimatorLayer& layer : layers) {
        for (AnimatorState& s : layer.states) {
            s.fullPath = layer.name + "." + s.name;
            s.nameHash = hashName(s.name);
            s.fullPathHash = hashName(s.fullPath);
        }
        if (layer.defaultState < 0 || layer.defaultState >= static_cast<int>(layer.states.size())) layer.defaultState = 0;
    }
}

}  // namespace ak
