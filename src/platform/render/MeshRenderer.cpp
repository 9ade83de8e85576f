// Mesh renderers: materials shared or owned, and their place in the renderer's retained list.
#include "platform/render/MeshRenderer.h"

#include "platform/render/RenderCodecs.h"
#include "platform/render/RenderFrame.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/World.h"

namespace ak {

// Keeps a mesh renderer's material list and its entry in the RenderSystem's list. Enabling
// registers it and stores the returned slot, which is handed back on removal. Materials start out
// shared; material() and materials() replace entries with private copies and record that in
// ownsInstance_, which runs parallel to sharedMaterials.
MeshRenderer::MeshRenderer(MeshPtr m, MaterialPtr mat) : mesh(std::move(m)) {
    if (mat) sharedMaterials.push_back(std::move(mat));
}

MeshRenderer::~MeshRenderer() {
    if (registeredWith_) registeredWith_->removeRenderer(this, slot_);
}

void MeshRenderer::setSharedMaterial(MaterialPtr m) {
    if (sharedMaterials.empty())
        sharedMaterials.push_back(std::move(m));
    else
        sharedMaterials[0] = std::move(m);
    // The new material is shared again, so the next material() call must copy it rather than hand
    // it out for writing.
    if (!ownsInstance_.empty()) ownsInstance_[0] = false;
}

MaterialPtr MeshRenderer::material() {
    if (sharedMaterials.empty()) sharedMaterials.push_back(std::make_shared<Material>());
    // sharedMaterials is public and may have grown since the last call; the added entries start as
    // not owned.
    if (ownsInstance_.size() < sharedMaterials.size()) ownsInstance_.resize(sharedMaterials.size(), false);
    if (!ownsInstance_[0]) {
        auto copy = sharedMaterials[0] ? std::make_shared<Material>(*sharedMaterials[0])
                                       : std::make_shared<Material>();
        copy->name += " (Instance)";
        // The copy takes the shared entry's place, so sharedMaterial() returns it too from now on.
        sharedMaterials[0] = copy;
        ownsInstance_[0] = true;
    }
    return sharedMaterials[0];
}

std::vector<MaterialPtr> MeshRenderer::materials() {
    if (ownsInstance_.size() < sharedMaterials.size()) ownsInstance_.resize(sharedMaterials.size(), false);
    for (size_t i = 0; i < sharedMaterials.size(); ++i) {
        if (ownsInstance_[i]) continue;
        auto copy = sharedMaterials[i] ? std::make_shared<Material>(*sharedMaterials[i])
                                       : std::make_shared<Material>();
        copy->name += " (Instance)";
        sharedMaterials[i] = copy;
        ownsInstance_[i] = true;
    }
    return sharedMaterials;
}

Bounds MeshRenderer::bounds() const {
    // Without a mesh the box is centred on the object with a default extent. Otherwise it uses the
    // mesh's stored bounds, so vertex edits show up only after those are recalculated.
    if (!mesh) return {transform().position(), {}};
    return transformBounds(mesh->bounds(), transform().localToWorldMatrix());
}

void MeshRenderer::onEnable() {
    if (RenderSystem* s = world().system<RenderSystem>()) slot_ = s->addRenderer(this);
}

void MeshRenderer::onDisable() {
    if (registeredWith_) registeredWith_->removeRenderer(this, slot_);
}

void MeshRenderer::onDestroy() {
    onDisable();
}

void MeshRenderer::reflect(TypeBuilder<MeshRenderer>& t) {
    t.field("mesh", &MeshRenderer::mesh)
        .field("sharedMaterials", &MeshRenderer::sharedMaterials)
        .field("castShadows", &MeshRenderer::castShadows)
        .field("receiveShadows", &MeshRenderer::receiveShadows);
}

}  // namespace ak
