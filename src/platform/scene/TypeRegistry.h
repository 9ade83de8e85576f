// Component types by name: how to make and copy one, which lifecycle calls it overrides, and the
// fields, operations and named sequences it registers (a plain function per class lists them).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/Value.h"
#include "platform/scene/Component.h"

namespace ak {

class SceneObject;

enum TickFlag : uint32_t {
    kTickUpdate = 1u << 0,
    kTickFixedUpdate = 1u << 1,
    kTickLateUpdate = 1u << 2,
    kTickRenderCalls = 1u << 3,  // answers one of the renderer's calls (onPreCull ... onPostRender)
};

template <typename T>
constexpr uint32_t tickFlagsOf() {
    uint32_t f = 0;
    if constexpr (!std::is_same_v<decltype(&T::update), void (Component::*)()>) f |= kTickUpdate;
    if constexpr (!std::is_same_v<decltype(&T::fixedUpdate), void (Component::*)()>) f |= kTickFixedUpdate;
    if constexpr (!std::is_same_v<decltype(&T::lateUpdate), void (Component::*)()>) f |= kTickLateUpdate;
    if constexpr (!std::is_same_v<decltype(&T::onPreCull), void (Component::*)()> ||
                  !std::is_same_v<decltype(&T::onWillRenderObject), void (Component::*)()> ||
                  !std::is_same_v<decltype(&T::onPreRender), void (Component::*)()> ||
                  !std::is_same_v<decltype(&T::onPostRender), void (Component::*)()>)
        f |= kTickRenderCalls;
    return f;
}

// Resolves references while a scene file or template is read, and collects its faults.
class FieldContext {
public:
    virtual ~FieldContext() = default;
    virtual SceneObject* resolveObject(const nlohmann::json& value) = 0;
    virtual Component* resolveComponent(const nlohmann::json& value) = 0;
    // Assets (textures, clips, materials, controllers) are looked up by kind and name.
    virtual std::shared_ptr<void> resolveAsset(std::string_view kind, const nlohmann::json& value) {
        return nullptr;
    }
    virtual void fault(std::string_view message) = 0;
};

// Old to new, for references inside a copied template.
using RemapTable = std::unordered_map<const void*, void*>;

struct FieldInfo {
    std::string name;
    std::string kind;
    // False (after reporting to the context) when the value does not fit; the field keeps its value.
    std::function<bool(Component&, const nlohmann::json&, FieldContext&)> read;
    std::function<void(const Component&, nlohmann::json&)> write;
    std::function<void(Component&, const RemapTable&)> remap;  // only for reference fields
};

struct OperationInfo {
    std::string name;
    std::function<void(Component&)> call;
    std::function<void(Component&, const Value&)> callWithArgument;
};

struct TypeInfo {
    std::string name;
    std::type_index type = typeid(void);
    uint32_t tickFlags = 0;
    std::function<std::shared_ptr<Component>()> create;
    std::function<std::shared_ptr<Component>(const Component&)> clone;
    std::vector<FieldInfo> fields;
    std::unordered_map<std::string, OperationInfo> operations;
    std::unordered_map<std::string, std::function<Sequence(Component&)>> sequences;

    const FieldInfo* field(std::string_view n) const;
    const OperationInfo* operation(std::string_view n) const;
};

class TypeRegistry {
public:
    // The registry the engine's own types and the game's types are listed in.
    static TypeRegistry& global();

    template <typename T>
    TypeInfo& add(std::string name);
    // The type of T, made on first use with T's name in the language when it was not added.
    template <typename T>
    const TypeInfo& of();
    const TypeInfo* find(std::string_view name) const;
    std::vector<const TypeInfo*> all() const;

private:
    TypeInfo& slot(std::type_index t);
    std::unordered_map<std::type_index, std::unique_ptr<TypeInfo>> byType_;
    std::unordered_map<std::string, TypeInfo*> byName_;
    friend struct TypeRegistryAccess;
    void index(TypeInfo& info);
};

template <typename T>
void fillTypeInfo(TypeInfo& info) {
    info.type = typeid(T);
    info.tickFlags = tickFlagsOf<T>();
    if constexpr (std::is_default_constructible_v<T>)
        info.create = [] { return std::static_pointer_cast<Component>(std::make_shared<T>()); };
    if constexpr (std::is_copy_constructible_v<T>)
        info.clone = [](const Component& c) {
            return std::static_pointer_cast<Component>(std::make_shared<T>(static_cast<const T&>(c)));
        };
}

template <typename T>
TypeInfo& TypeRegistry::add(std::string name) {
    TypeInfo& info = slot(typeid(T));
    info.name = std::move(name);
    fillTypeInfo<T>(info);
    index(info);
    return info;
}

template <typename T>
const TypeInfo& TypeRegistry::of() {
    TypeInfo& info = slot(typeid(T));
    if (info.name.empty()) {
        info.name = typeid(T).name();
        fillTypeInfo<T>(info);
    }
    return info;
}

}  // namespace ak
