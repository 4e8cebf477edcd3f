/*
 * Keeps an ownership tree. The constructor appends the new component to its owner's list, and the
 * destructor deletes its owned components from last to first before taking itself off its owner's
 * list.
 */
#include "runtime/Component.h"

#include "runtime/Exceptions.h"

#include <algorithm>

namespace rt {

TComponent::TComponent(TComponent* owner) : owner_(owner)
{
    if (owner_ != nullptr) {
        owner_->components_.push_back(this);
    }
}

TComponent::~TComponent()
{
    while (!components_.empty()) {
        TComponent* child = components_.back();
        components_.pop_back();
        // Clearing the child's owner first keeps its destructor from searching this list while the
        // list is being emptied.
        child->owner_ = nullptr;
        delete child;
    }
    if (owner_ != nullptr) {
        auto& siblings = owner_->components_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
}

TComponent* TComponent::Components(int index) const
{
    if (index < 0 || index >= ComponentCount()) {
        throw ERangeError::ForListIndex(index);
    }
    return components_[static_cast<std::size_t>(index)];
}

}  // namespace rt
