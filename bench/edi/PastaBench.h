#pragma once

// A working folder of the benchmark run's own (the program's working folder while it runs).

#include <QDir>
#include <QTemporaryDir>

namespace {

QTemporaryDir& pasta()
{
    static QTemporaryDir p;
    static const bool definida = [] {
        qputenv("KORVELTA_PASTA_SISTEMA", p.path().toUtf8());
        return true;
    }();
    (void)definida;
    return p;
}

// Empties the folder after a benchmark.
void LimpaPasta()
{
    QDir(pasta().path()).removeRecursively();
    QDir().mkpath(pasta().path());
}

}  // namespace
