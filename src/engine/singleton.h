// Components that others reach through one static `instance`, and what a
// second copy of one does when it is created while the first is alive:
//
//   DestroyObject    the copy destroys its whole scene object
//   RemoveComponent  the copy removes only itself; the rest of its object stays
//   KeepFirst        the copy stays alive and working, but `instance` keeps
//                    pointing at the first
//
//   class HintManager : public Singleton<HintManager, SecondCopy::RemoveComponent> {
//       void awake() override {
//           if (!claim_instance()) return;  // a second copy: already on its way out
//           ...
//       }
//   };
//
// `instance` is cleared when the component it points at goes, so a later
// scene's copy takes over. A first copy that is already on its way out (its
// object destroyed or itself removed during this frame) no longer counts as
// alive: a copy created after that takes its place.
#pragma once

#include "engine/engine.h"
#include "engine/object.h"

namespace tq {

enum class SecondCopy { DestroyObject, RemoveComponent, KeepFirst };

template <class T, SecondCopy Policy>
class Singleton : public Component {
  public:
    static constexpr SecondCopy second_copy = Policy;
    static inline T* instance = nullptr;

    ~Singleton() override {
        if (is_instance_) instance = nullptr;
    }

    bool is_instance() const { return is_instance_; }

  protected:
    // Call from awake(). Makes this component `instance` when none is set and
    // returns true; for a second copy it applies the policy and returns false.
    bool claim_instance() {
        if (is_instance_) return true;
        Singleton* first = instance;
        if (!first || first->removed() || first->object().destroyed()) {
            if (first) first->is_instance_ = false;
            instance = static_cast<T*>(this);
            is_instance_ = true;
            return true;
        }
        switch (Policy) {
            case SecondCopy::DestroyObject:
                engine().destroy(object());
                break;
            case SecondCopy::RemoveComponent:
                engine().remove_component(*this);
                break;
            case SecondCopy::KeepFirst:
                break;
        }
        return false;
    }

  private:
    bool is_instance_ = false;
};

}  // namespace tq
