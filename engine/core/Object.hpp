#pragma once
// Base of everything a weak handle can point at: scene objects and their components.
// Each object owns a small shared cell naming it; the cell is cleared when the object is
// deleted, so every handle to it reads as none from then on.
#include <memory>

namespace engine {

class Object;

struct ObjectCell {
    Object* target = nullptr;
};

class Object {
public:
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() { cell_->target = nullptr; }

    const std::shared_ptr<ObjectCell>& cell() const { return cell_; }

protected:
    Object() : cell_(std::make_shared<ObjectCell>(ObjectCell{this})) {}

private:
    std::shared_ptr<ObjectCell> cell_;
};

}  // namespace engine
