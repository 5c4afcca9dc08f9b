#pragma once

// Fills a record procedure from the same-named fields of the row being saved, for the payables
// models (which do not link the frame): texts trimmed and cut to the parameter's declared size,
// empty texts as null; an input without a field goes as null for the caller to set.

#include "platform/db/Dataset.h"
#include "platform/db/StoredProc.h"

void PreencheRegistro(korv::db::StoredProc& stored, const korv::db::Dataset& linha);
