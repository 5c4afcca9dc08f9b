#pragma once

class TFDMDataBase;

// The program's data module on the database the libpq environment names (PGDATABASE ...),
// made on first use and kept for the benchmark's run: what the screens and documents reach.
TFDMDataBase& ModuloDadosBench();
