/*
 * Deletes the deadline rules of one service or one client through a database function named by the
 * caller. ExcluiPrazos settles the criterion first, then asks for the value, and calls the
 * function only once that value is accepted; each earlier way out answers false with nothing
 * deleted. BotaoAntesDeSair is independent of it and places an extra button on a screen's tool
 * bar.
 */
#include "geography/UExcluiPrazos.h"

#include <QPushButton>
#include <QToolBar>
#include <optional>

#include "FuncaoGlobal/UExecutaSql.h"
#include "FuncaoGlobal/UMensagem.h"
#include "forms/UCadModel.h"
#include "platform/ui/DialogHost.h"

namespace {

// A cancelled box and a blank answer both come back as nullopt, so callers have a single case for
// giving up; other answers come back trimmed.
std::optional<QString> pergunta(QWidget* tela, const QString& titulo, const QString& texto)
{
    const std::optional<QString> resposta = korv::ui::DialogHost::inputText(tela, titulo, texto);
    if (!resposta || resposta->trimmed().isEmpty())
        return std::nullopt;
    return resposta->trimmed();
}

}  // namespace

bool ExcluiPrazos(QWidget* tela, const QString& procedimento, CriterioExclusaoPrazo criterio)
{
    // Stays true for ServicoSemPergunta, which skips the question and goes straight to the service
    // id.
    bool porServico = true;
    if (criterio != CriterioExclusaoPrazo::ServicoSemPergunta) {
        porServico = MensagemSistema(tela, QStringLiteral("Deseja excluir por serviço?"), MB_YESNO | MB_ICONQUESTION) ==
                     IDYES;
        if (!porServico && criterio == CriterioExclusaoPrazo::SomenteServico)
            return false;
    }
    // The parameter list must match the function's signature: "STORED_X" becomes "select
    // dbo.stored_x(:cnpj, :servico)" when a client is possible, otherwise "select
    // dbo.stored_x(:servico)".
    const bool comCliente = criterio == CriterioExclusaoPrazo::ServicoOuCliente;
    const QString chamada = QStringLiteral("select dbo.%1(%2)")
                                .arg(procedimento.toLower(), comCliente ? QStringLiteral(":cnpj, :servico")
                                                                        : QStringLiteral(":servico"));
    if (porServico) {
        const std::optional<QString> servico =
            pergunta(tela, QStringLiteral("Serviço"), QStringLiteral("Insira o ID do serviço para a exclusão"));
        if (!servico)
            return false;
        // toInt clears the flag for text such as "12a" and also for a number too large for an int,
        // so neither reaches the delete.
        bool numero = false;
        const int id = servico->toInt(&numero);
        if (!numero) {
            MensagemSistema(tela, QStringLiteral("Informe o ID do serviço com números: \"%1\".").arg(*servico),
                            MB_ICONWARNING);
            return false;
        }
        // Values are bound by position: the null in first place stands for the client not chosen.
        ConsultaValor(chamada, comCliente ? QVariantList{QVariant(), id} : QVariantList{id});
        MensagemSistema(tela, QStringLiteral("Registros de prazo do Serviço informado excluídos com sucesso!"));
        return true;
    }
    // Reached only with ServicoOuCliente, since the other criteria have returned by now; the two
    // values below therefore fit the two-parameter call.
    const std::optional<QString> cnpj =
        pergunta(tela, QStringLiteral("CNPJ do Cliente"), QStringLiteral("Insira o CNPJ do cliente para a exclusão"));
    if (!cnpj)
        return false;
    ConsultaValor(chamada, {*cnpj, QVariant()});
    MensagemSistema(tela, QStringLiteral("Registros de prazo do CNPJ informado excluídos com sucesso!"));
    return true;
}

QPushButton* BotaoAntesDeSair(TFCadModel* tela, const QString& nome, const QString& legenda)
{
    auto* botao = new QPushButton(legenda, tela->ToolBar);
    botao->setObjectName(nome);
    // Stays null when Sair is not on the bar, and insertWidget then appends the button at the end.
    QAction* antesDeSair = nullptr;
    for (QAction* acao : tela->ToolBar->actions())
        if (tela->ToolBar->widgetForAction(acao) == tela->Sair)
            antesDeSair = acao;
    tela->ToolBar->insertWidget(antesDeSair, botao);
    return botao;
}
