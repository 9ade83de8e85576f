/*
 * Forwards a component's requests to the object it sits on, the world, the world's scheduler and
 * its type info. The plain accessors and the stop, invoke and cancel calls go through object_
 * without a test, so they need a component already added to an object. Named sequences and
 * operations are looked up through type_, which may be null; the lookup then simply finds nothing.
 */
#include "platform/scene/Component.h"

#include <cxxabi.h>

#include <cstdlib>

#include "platform/scene/SceneObject.h"
#include "platform/scene/World.h"

namespace ak {

void throwEmptyHandle(const char* typeName) {
    int status = 0;
    char* plain = abi::__cxa_demangle(typeName, nullptr, nullptr, &status);
    // When demangling fails the raw type name is used, so the message still says which type was
    // meant.
    std::string name = status == 0 && plain ? plain : typeName;
    // The demangler allocates with malloc, hence free; the text has been copied into name by now,
    // and a null pointer is fine here.
    std::free(plain);
    throw SceneFault("used an empty reference to " + name);
}

Component::~Component() = default;

Transform& Component::transform() const {
    return object_->transform();
}
World& Component::world() const {
    return object_->world();
}
const std::string& Component::name() const {
    return object_->name();
}
const std::string& Component::tag() const {
    return object_->tag();
}
bool Component::compareTag(std::string_view t) const {
    return object_->tag() == t;
}

const char* Component::typeName() const {
    return type_ ? type_->name.c_str() : "Component";
}

void Component::setEnabled(bool e) {
    if (enabled_ == e) return;
    enabled_ = e;
    // A component without an object, or a destroyed one, only keeps the flag; the world is not
    // told.
    if (object_ && !destroyed_) world().componentEnabledChanged(*this);
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && !destroyed_ && object_ && object_->activeInHierarchy();
}

SequenceHandle Component::startSequence(Sequence seq, std::string_view name) {
    // Without a live place in the world the sequence is dropped and the caller gets a default
    // handle.
    if (!object_ || destroyed_) return {};
    return world().scheduler().start(*this, std::move(seq), name);
}

SequenceHandle Component::startSequence(std::string_view name) {
    if (!type_) return {};
    auto it = type_->sequences.find(std::string(name));
    if (it == type_->sequences.end()) {
        log::warning("\"{}\": {} has no sequence named {}", this->name(), typeName(), name);
        return {};
    }
    // The registered function makes a new Sequence for this component on each call, which the
    // overload above then starts.
    return startSequence(it->second(*this), name);
}

void Component::stopSequence(const SequenceHandle& h) {
    world().scheduler().stop(h.id);
}
void Component::stopSequence(std::string_view name) {
    world().scheduler().stop(*this, name);
}
void Component::stopAllSequences() {
    world().scheduler().stopAll(*this);
}

void Component::invoke(std::string_view op, float delay) {
    world().scheduler().invoke(*this, op, Clock::toMicros(delay), -1);
}

void Component::invokeRepeating(std::string_view op, float delay, float period) {
    // A negative period is raised to 0 so that it cannot be mistaken for the -1 that invoke
    // passes.
    world().scheduler().invoke(*this, op, Clock::toMicros(delay), Clock::toMicros(period < 0 ? 0 : period));
}

void Component::cancelInvoke() {
    world().scheduler().cancelInvoke(*this);
}
void Component::cancelInvoke(std::string_view op) {
    world().scheduler().cancelInvoke(*this, op);
}
bool Component::isInvoking() const {
    return world().scheduler().isInvoking(*this);
}
bool Component::isInvoking(std::string_view op) const {
    return world().scheduler().isInvoking(*this, op);
}

// True means the operation was found and handed to the guard, not that it finished without a
// fault.
bool Component::call(std::string_view op) {
    const OperationInfo* info = type_ ? type_->operation(op) : nullptr;
    if (!info || !info->call) return false;
    world().guard(this, Phase::Callback, [&] { info->call(*this); });
    return true;
}

}  // namespace ak
