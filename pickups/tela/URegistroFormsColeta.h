#pragma once

// Registers the screens of the pick-up orders by class name.
void RegistraFormsColeta();
