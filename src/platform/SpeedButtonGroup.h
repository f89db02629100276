#pragma once

#include <initializer_list>

class QAbstractButton;

// Buttons that act as one group of speed buttons that may all be up: a button stays down once
// pressed, pressing one releases the others, and a second press releases it again.
void GroupSpeedButtons(std::initializer_list<QAbstractButton *> buttons);
