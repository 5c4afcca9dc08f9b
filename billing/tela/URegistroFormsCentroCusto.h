#pragma once

// The screens and lookups of the invoicing cost centres.
void RegistraFormsCentroCusto();
