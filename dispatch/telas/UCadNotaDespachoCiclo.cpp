#include "dispatch/telas/UCadNotaDespachoCiclo.h"

#include <QLineEdit>
#include <QPushButton>

#include "FuncaoGlobal/UAplicacao.h"
#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UMensagem.h"
#include "dispatch/telas/UCadNotaDespacho.h"
#include "dispatch/UCicloND.h"
#include "forms/UAutorizacao.h"
#include "forms/ULogAlteracao.h"

namespace {

std::optional<MotivoND> motivoDaTela(TFCadNotaDespacho& tela, int tipoMotivo)
{
    tela.setEnabled(false);
    TFLogAlteracao::Pedido pedido;
    pedido.tipoMotivo = tipoMotivo;
    const auto dialogo = TFLogAlteracao::CriaLogAlteracao(&tela, pedido);
    tela.setEnabled(true);
    if (!dialogo || !dialogo->motivoConfirmado())
        return std::nullopt;
    return MotivoND{.idMotivo = UltimoMotivo, .texto = RetornoPesquisa5, .observacao = UltimaObservacaoMotivo};
}

std::optional<AutorizacaoND> autorizacaoDaTela(TFCadNotaDespacho& tela, const QString& direito,
                                              const QString& justificativa, int tamanho)
{
    TFAutorizacao::CriaAutorizacao(&tela, QStringLiteral("Operação"), QStringLiteral("Lançamento ND"), direito,
                                   QString(), QString(), justificativa, tamanho);
    if (RetornoPesquisa1.trimmed().isEmpty())
        return std::nullopt;
    return AutorizacaoND{RetornoPesquisa1, RetornoPesquisa2, RetornoPesquisa3};
}

void ligaPainelInadimplente(TFCadNotaDespacho& tela)
{
    auto* liberar = tela.pnInadimplente->findChild<QPushButton*>(QStringLiteral("btnInadimplenteLiberar"));
    auto* cancelar = tela.pnInadimplente->findChild<QPushButton*>(QStringLiteral("btnInadimplenteCancelar"));
    QObject::connect(liberar, &QPushButton::clicked, &tela, [&tela] {
        try {
            tela.pnInadimplente->hide();
            if (!LiberaInadimplenteND(tela.Documento()))
                tela.HabilitaBotoesND();
        } catch (const std::exception& erro) {
            TrataExcecao(&tela, erro);
        }
    });
    QObject::connect(cancelar, &QPushButton::clicked, &tela, [&tela] {
        tela.pnInadimplente->hide();
        tela.CancelarClick();
    });
}

void ligaDataEmissao(TFCadNotaDespacho& tela)
{
    QObject::connect(tela.EdtDataEmissao, &QLineEdit::editingFinished, &tela, [&tela] {
        if (!tela.Documento().EmEdicao())
            return;
        const RecusaCicloND recusa = DefineDataEmissaoND(tela.Documento(), tela.EdtDataEmissao->text(), QDate::currentDate());
        if (!recusa.recusada())
            return;
        MensagemSistema(&tela, recusa.mensagem, recusa.icone);
        tela.EdtDataEmissao->setFocus();
        tela.EdtDataEmissao->selectAll();
    });
}

}  // namespace

void LigaCicloND(TFCadNotaDespacho& tela)
{
    GravacaoND& gravacao = tela.Documento().Gravacao;
    gravacao.pergunta = [&tela](const QString& texto) {
        return MensagemSistema(&tela, texto, MB_YESNO | MB_ICONQUESTION) == IDYES;
    };
    gravacao.motivo = [&tela](int tipo) { return motivoDaTela(tela, tipo); };
    gravacao.autoriza = [&tela](const QString& direito, const QString& justificativa, int tamanho) {
        return autorizacaoDaTela(tela, direito, justificativa, tamanho);
    };
    gravacao.selecionaAba = [&tela](int aba) { tela.PageControlND->setCurrentIndex(aba); };
    gravacao.alteraECalcula = [&tela] {
        tela.AlterarClick();
        tela.PageControlND->setCurrentWidget(tela.TabValores);
        tela.Bit_CalcularClick();
    };
    ligaPainelInadimplente(tela);
    ligaDataEmissao(tela);
}
