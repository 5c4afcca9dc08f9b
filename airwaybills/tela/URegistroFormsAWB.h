#pragma once

// Registers the air waybill screens in the form registry.
void RegistraFormsAWB();
