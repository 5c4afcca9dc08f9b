#pragma once

// The start-up's timer log: each mark writes, under the logging category "korvelta.inicio"
// (off unless QT_LOGGING_RULES="korvelta.inicio.debug=true"), the milliseconds since the first
// mark and since the previous one, and the calling thread's processor time (a step whose wall
// time grows more than its processor time waited for something). What comes before main (the dynamic loader) shows with
// LD_DEBUG=statistics.
void MarcaTempoInicio(const char* etapa);
