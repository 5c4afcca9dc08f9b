#pragma once

// The occurrence workbook of the customer Dupont: the occurrences of dbo.view_oen_dupont for a
// period, one sheet row each, written into a copy of the web server's template and offered for
// mailing. Without a window: the occurrence export screen installs the hooks.

#include <QDateTime>
#include <QString>
#include <functional>

namespace korv::db {
class Connection;
}

struct TTelaDupont {
    std::function<void(const QString& texto, const QString& titulo, int icone)> mensagem;
    // Without a hook the answer is No.
    std::function<bool(const QString& texto, const QString& titulo)> pergunta;
    std::function<void(const QString&)> status;
    std::function<void(int feitos, int total)> progresso;
    // The workbook handed to the desktop's program when it is not mailed.
    std::function<void(const QString&)> abreArquivo;
};

// The period as "yyyymmdd 00:00:00" and "yyyymmdd 23:59:59". The workbook goes to the folder
// "dupont" of `pasta` (the system folder when empty); its path is answered, empty when nothing
// was written (no occurrence, or the template could not be fetched).
QString GeraPlanilhaDupont(korv::db::Connection& conexao, const TTelaDupont& tela, const QString& inicio,
                           const QString& fim, const QString& pasta = {},
                           const QDateTime& agora = QDateTime::currentDateTime());

// The template's address under the web base address.
QString EnderecoModeloDupont();
