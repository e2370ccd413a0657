/*
 * Keeps one unowned driver pointer for the process, null until set.
 */
#include "ModalForm.h"

namespace {
ModalDriver* g_driver = nullptr;
}

void platform_set_modal_driver(ModalDriver* driver) { g_driver = driver; }
ModalDriver* platform_modal_driver() { return g_driver; }
