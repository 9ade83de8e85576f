/*
 * Holds one TypeInfo per C++ type for the whole process and finds it by type or by name. slot
 * creates the entry and index makes it findable, so the name has to be filled in between the two.
 */
#include "platform/scene/TypeRegistry.h"

#include <algorithm>

namespace ak {

const FieldInfo* TypeInfo::field(std::string_view n) const {
    for (const auto& f : fields)
        if (f.name == n) return &f;
    return nullptr;
}

const OperationInfo* TypeInfo::operation(std::string_view n) const {
    auto it = operations.find(std::string(n));
    return it == operations.end() ? nullptr : &it->second;
}

TypeRegistry& TypeRegistry::global() {
    static TypeRegistry registry;
    return registry;
}

TypeInfo& TypeRegistry::slot(std::type_index t) {
    // Entries sit behind unique_ptr, so references handed out stay valid as the map grows.
    auto& p = byType_[t];
    if (!p) p = std::make_unique<TypeInfo>();
    return *p;
}

void TypeRegistry::index(TypeInfo& info) {
    // A later type with the same name takes over the name.
    byName_[info.name] = &info;
}

const TypeInfo* TypeRegistry::find(std::string_view name) const {
    auto it = byName_.find(std::string(name));
    return it == byName_.end() ? nullptr : it->second;
}

std::vector<const TypeInfo*> TypeRegistry::all() const {
    std::vector<const TypeInfo*> out;
    for (const auto& [name, info] : byName_) out.push_back(info);
    std::sort(out.begin(), out.end(), [](auto* a, auto* b) { return a->name < b->name; });
    return out;
}

}  // namespace ak
