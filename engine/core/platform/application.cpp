/*
 * Tracks the most recently constructed application and one shared set of GL context attributes.
 */
#include "engine/core/platform/application.h"

namespace engine {
namespace {
Application* current = nullptr;
GLContextAttrs contextAttrs;
}  // namespace

Application::Application() {
    current = this;
}
Application::~Application() {
    // Destroying an older application must not unregister a newer one.
    if (current == this) current = nullptr;
}
Application* Application::instance() {
    return current;
}
void Application::setGLContextAttrs(const GLContextAttrs& attrs) {
    contextAttrs = attrs;
}
GLContextAttrs Application::getGLContextAttrs() {
    return contextAttrs;
}

}  // namespace engine
