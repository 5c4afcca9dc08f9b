#pragma once

// Damaged copies of a good file: 400 of them, each cut short at a random place and with up to
// five of its bytes replaced, always the same ones for the same file.
#include <QByteArray>
#include <random>

namespace korvtest {

template <typename Funcao>
void ParaCadaCopiaDanificada(const QByteArray& semente, Funcao funcao)
{
    std::mt19937 sorte(20261219);
    for (int i = 0; i < 400; ++i) {
        QByteArray dano = semente.left(qsizetype(sorte() % size_t(semente.size() + 1)));
        for (int n = 0; n < i % 6 && !dano.isEmpty(); ++n)
            dano[qsizetype(sorte() % size_t(dano.size()))] = char(sorte() & 0xFF);
        funcao(dano);
    }
}

}  // namespace korvtest
