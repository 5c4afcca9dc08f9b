#pragma once

// Registers the screens of the occurrences and delivery tracking desk.
void RegistraFormsAcompanhamento();
