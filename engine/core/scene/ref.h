#pragma once

#include <cstddef>
#include <utility>
#include <vector>

namespace engine {

// Intrusive reference count. Objects are created with one reference that is handed to the
// frame pool (autorelease); whoever keeps the object (a parent node, a map) retains it. The
// pool is drained at the end of every frame, so an object dropped during a callback stays
// alive until the frame is over.
class Ref {
  public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;

    void retain() { ++refs_; }
    void release() {
        if (--refs_ == 0) destroy();
    }
    Ref* autorelease();
    int referenceCount() const { return refs_; }

  protected:
    Ref() = default;
    virtual ~Ref() = default;

  private:
    void destroy();
    int refs_ = 1;
};

// Releases, at the end of the frame, the references handed to it.
class FramePool {
  public:
    static FramePool& instance();
    void add(Ref* object) { objects_.push_back(object); }
    void drain();
    size_t size() const { return objects_.size(); }

  private:
    std::vector<Ref*> objects_;
};

// Keeps one reference for as long as it lives (for maps of preloaded objects and the like).
template <typename T>
class Retained {
  public:
    Retained() = default;
    explicit Retained(T* object) : object_(object) {
        if (object_) object_->retain();
    }
    Retained(const Retained& o) : Retained(o.object_) {}
    Retained& operator=(const Retained& o) {
        Retained copy(o);
        std::swap(object_, copy.object_);
        return *this;
    }
    ~Retained() {
        if (object_) object_->release();
    }
    T* get() const { return object_; }
    T* operator->() const { return object_; }
    explicit operator bool() const { return object_ != nullptr; }

  private:
    T* object_ = nullptr;
};

}  // namespace engine
