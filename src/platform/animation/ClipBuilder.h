// Building clips in code: a wiper's swing, a door's opening, a figure's walk cycle.
//
//   auto clip = ClipBuilder("door open", 1.0f)
//                   .euler("Leaf", {{0, {0, 0, 0}}, {1, {0, -45, 0}}})
//                   .build();
#pragma once

#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/animation/AnimationClip.h"

namespace ak {

// Collects curves and events in one AnimationClip and hands it over in build(). The adding calls
// return the builder so that they can be chained; position, euler and scale go through
// vectorCurve(), while rotation fills the separate quaternion list. Nothing is checked until
// build() tidies the clip. build() moves the pointer out, so no other call may follow it.
class ClipBuilder {
public:
    // The length is stored as given, and looping keeps the clip's own default unless loop() is
    // called.
    ClipBuilder(std::string name, float lengthSeconds) : clip_(std::make_shared<AnimationClip>()) {
        clip_->name = std::move(name);
        clip_->length = lengthSeconds;
    }

    ClipBuilder& loop(bool on = true) {
        clip_->loop = on;
        return *this;
    }
    // Every call appends a curve; a second one for the same path does not merge with the first.
    ClipBuilder& position(std::string path, std::vector<VectorKey> keys,
                          Interpolation i = Interpolation::Linear) {
        return vectorCurve(std::move(path), CurveProperty::Position, std::move(keys), i);
    }
    // Euler degrees, interpolated as angles.
    ClipBuilder& euler(std::string path, std::vector<VectorKey> keys,
                       Interpolation i = Interpolation::Linear) {
        return vectorCurve(std::move(path), CurveProperty::EulerRotation, std::move(keys), i);
    }
    // Keys go into `rotations`, the list that belongs to CurveProperty::Rotation, and are stored
    // here without normalizing.
    ClipBuilder& rotation(std::string path, std::vector<RotationKey> keys,
                          Interpolation i = Interpolation::Linear) {
        TransformCurve c;
        c.path = std::move(path);
        c.property = CurveProperty::Rotation;
        c.interpolation = i;
        c.rotations = std::move(keys);
        clip_->curves.push_back(std::move(c));
        return *this;
    }
    ClipBuilder& scale(std::string path, std::vector<VectorKey> keys,
                       Interpolation i = Interpolation::Linear) {
        return vectorCurve(std::move(path), CurveProperty::Scale, std::move(keys), i);
    }
    // The time is in seconds from the start of the clip, and ClipPlayer calls the function by name
    // on the object's components.
    ClipBuilder& event(float time, std::string function) {
        clip_->events.push_back({time, std::move(function)});
        return *this;
    }
    // The caller has to fill the key list that fits the curve's property: `rotations` for
    // Rotation, `vectors` for the others.
    ClipBuilder& curve(TransformCurve c) {
        clip_->curves.push_back(std::move(c));
        return *this;
    }

    // Sorted and cleaned (see AnimationClip::tidy); the builder is spent afterwards.
    std::shared_ptr<AnimationClip> build() {
        clip_->tidy("clip builder");
        // The move leaves clip_ null, so the builder keeps no share in the finished clip.
        return std::move(clip_);
    }

private:
    ClipBuilder& vectorCurve(std::string path, CurveProperty p, std::vector<VectorKey> keys,
                             Interpolation i) {
        TransformCurve c;
        c.path = std::move(path);
        c.property = p;
        c.interpolation = i;
        c.vectors = std::move(keys);
        clip_->curves.push_back(std::move(c));
        return *this;
    }

    std::shared_ptr<AnimationClip> clip_;
};

}  // namespace ak
