#pragma once

// A courtesy ND: the checks of one dispatch note and the change that makes it a courtesy or
// takes the courtesy back, without widgets. TFCortesiaND shows one; the unbilled-ND screen drives
// that screen once per marked ND.

#include <QString>
#include <functional>

namespace korv::db {
class Connection;
}

class TCortesiaND {
public:
    explicit TCortesiaND(korv::db::Connection& conexao);

    // A warning; without a hook it is only kept in UltimaMensagem.
    std::function<void(const QString& texto)> aviso;
    // An information; likewise.
    std::function<void(const QString& texto)> informacao;
    QString UltimaMensagem;

    enum class Situacao {
        Recusada,  // missing, invoiced or cancelled: the check ended with its warning
        Elegivel,  // may become a courtesy
        Cortesia,  // already a courtesy: only its cancellation is offered
    };
    // The ND checked; for a courtesy, its stored reason and date.
    Situacao Verifica(int grupo, int nd);
    QString Motivo;
    QString Data;  // "dd/MM/yyyy hh:mm:ss"

    bool GrupoExiste(const QString& grupo);
    // "Transformar em Cortesia": false (with its warning) without a reason.
    bool Transforma(int grupo, int nd, const QString& motivo);
    void Cancela(int grupo, int nd);

private:
    void avisa(const QString& texto);
    korv::db::Connection& m_conexao;
};
