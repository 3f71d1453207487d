/*
 * Both overrides are empty; the cast keeps dt from raising an unused-parameter warning.
 */
#include "flow/input_manager.h"

void InputManager::start() {}

void InputManager::update(float dt) { (void)dt; }
