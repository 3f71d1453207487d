/*
 * Adds up an angle and rewrites the whole rotation from it.
 */
#include "ui/spinner.h"

#include "platform/core/world.h"
#include "platform/data/field_codec.h"

void Spinner::reflect(engine::Fields<Spinner>& f) { f.field("Speed", &Spinner::Speed); }

void Spinner::onEnable() { m_angle = world().random().range(0.0f, 360.0f); }

void Spinner::update(float dt) {
  // Speed 0.5 with dt 0.02 adds 3.6 degrees.
  m_angle += Speed * 360.0f * dt;
  transform().setRotation(engine::Quat::aboutY(-m_angle));
}
