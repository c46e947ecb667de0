/*
 * Routes initialisation and design events to one replaceable sink it doesn't own; with none set,
 * both do nothing.
 */
#include "services/analytics.h"

namespace tq {

namespace {
Analytics* g_sink = nullptr;
}

void set_analytics(Analytics* sink) {
    g_sink = sink;
}
Analytics* analytics() {
    return g_sink;
}

void analytics_initialize() {
    if (g_sink) g_sink->initialize();
}

void analytics_design_event(const std::string& id) {
    if (g_sink) g_sink->design_event(id);
}

}  // namespace tq
