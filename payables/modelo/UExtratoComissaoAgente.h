#pragma once

// The commission statement of one agent for a period, without widgets: the period's check, the
// generation of the period's entries in the commission database, the request of the statement
// sheet from the report service and its mail to the agent. Whatever needs the user, the web or
// the mail goes through the hooks of `TelaExtratoComissao`.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "platform/db/Connection.h"

// The statement sheet in the report catalog.
inline constexpr int kRelatorioExtratoComissao = 2180;

// One statement mail, as it is handed to the mail queue.
struct EmailExtratoComissao {
    QString assunto;
    QString para;
    QString copia;
    QString corpo;
    QString anexo;
};

struct TelaExtratoComissao {
    // A message (icon as in MensagemSistema); without a hook it is only kept in UltimaMensagem.
    std::function<void(const QString& texto, int icone)> mensagem;
    // The picker that should take the focus after a refusal ("dtpDataIni").
    std::function<void(const QString& controle)> foco;
    // A fresh web session id of the logged user.
    std::function<QString()> sessaoWeb;
    // Fetches the statement sheet asked by the lines into the file; false when nothing came.
    std::function<bool(const QString& sessao, const QStringList& linhas, const QString& arquivo)> baixa;
    // Opens a file received.
    std::function<void(const QString& arquivo)> abre;
    // Queues the mail; false when it could not be queued.
    std::function<bool(const EmailExtratoComissao& email)> envia;
    // The copy of statement mails (the commission desk's list).
    std::function<QString()> copia;
    // The folder files received are written to.
    std::function<QString(const QString& nome)> caminho;
};

// The first address of an agent's mail text (addresses separated by ";"), trimmed.
QString PrimeiroEmailAgente(const QString& mail);

class TExtratoComissao {
public:
    TExtratoComissao(korv::db::Connection* comissao, korv::db::Connection* principal);

    TelaExtratoComissao Tela;
    QString Agente;
    QDate Inicio, Fim;
    QString UltimaMensagem;

    // The refusal of the period for "Gerar" and "Enviar" (shown, focus set); false when it is fine.
    bool PeriodoInvalido();
    // Asks the commission database to generate the period's entries of the agent.
    void GeraMovimentoExtrato(const QString& sessao);
    // The request lines of the statement sheet under a session.
    QStringList GeraExtratoComissao(const QString& sessao) const;
    // The file the sheet is received into, stamped with `agora`.
    QString ArquivoExtrato(const QDateTime& agora) const;

    // "Gerar", "Planilha" and "Enviar". Each answers whether it went to the end.
    bool Gerar();
    bool Planilha();
    bool Enviar();

private:
    void mensagem(const QString& texto, int icone);
    std::optional<QString> baixaExtrato(QString& arquivo);
    QString sessaoWeb() const;

    korv::db::Connection* m_comissao;
    korv::db::Connection* m_principal;
};
