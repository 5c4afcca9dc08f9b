#pragma once

// Registers the screens of the result analysis and management.
void RegistraFormsGestao();
