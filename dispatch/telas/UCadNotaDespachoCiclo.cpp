/*
 * Gives the save cycle of a dispatch note its dialogs and screen actions. LigaCicloND stores them
 * as hooks in the document's Gravacao, and also connects the panel for a payer in arrears and the
 * check on leaving the issue date. The reason and authorisation dialogs hand their answers back
 * through shared globals such as RetornoPesquisa1 and UltimoMotivo, which are read straight after
 * the dialog, before another can overwrite them. An empty optional tells the save that no reason
 * or authorisation was given.
 */
#include "dispatch/telas/UCadNotaDespachoCiclo.h"

#include <QLineEdit>
#include <QPushButton>

#include "FuncaoGlobal/UAplicacao.h"
#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UMensagem.h"
#include "dispatch/telas/UCadNotaDespacho.h"
#include "dispatch/UCicloND.h"
#include "FuncaoGlobal/UWebFrmWB.h"
#include "forms/UAutorizacao.h"
#include "forms/UFuncoesTela.h"
#include "forms/ULogAlteracao.h"

namespace {

// Asks for the reason with the screen disabled, and turns the answer left in the globals into a
// MotivoND. The globals are used only when the dialog reports a confirmed reason.
std::optional<MotivoND> motivoDaTela(TFCadNotaDespacho& tela, int tipoMotivo)
{
    tela.setEnabled(false);
    TFLogAlteracao::Pedido pedido;
    pedido.tipoMotivo = tipoMotivo;
    // The reason for a changed freight may be declined: the save then stops and the change stays
    // on the screen.
    pedido.permiteCancelar = tipoMotivo == TipoMotivoValorAlterado;
    const auto dialogo = TFLogAlteracao::CriaLogAlteracao(&tela, pedido);
    // Enabled again before the answer is examined, so the declined path leaves the screen usable
    // too.
    tela.setEnabled(true);
    if (!dialogo || !dialogo->motivoConfirmado())
        return std::nullopt;
    return MotivoND{.idMotivo = UltimoMotivo, .texto = RetornoPesquisa5, .observacao = UltimaObservacaoMotivo};
}

}  // namespace

// Asks for the reason of a complement and for the note it complements, passing the given group and
// number to the dialog as the origin. `dono` may be null; then there is no window to disable.
std::optional<MotivoND> MotivoComplementoND(QWidget* dono, int grupoOrigem, int numeroOrigem)
{
    TFLogAlteracao::Pedido pedido;
    pedido.tipoMotivo = 10;  // complement of a service
    pedido.titulo = QStringLiteral("ND de Complemento");
    pedido.mensagem = QStringLiteral("Informe o motivo do complemento e o número da ND de origem");
    pedido.pedeNdOriginal = true;
    pedido.grupoNd = grupoOrigem;
    pedido.numeroNd = numeroOrigem;
    pedido.permiteCancelar = true;
    if (dono)
        dono->setEnabled(false);
    const auto dialogo = TFLogAlteracao::CriaLogAlteracao(dono, pedido);
    if (dono)
        dono->setEnabled(true);
    if (!dialogo || !dialogo->motivoConfirmado())
        return std::nullopt;
    MotivoND motivo{.idMotivo = UltimoMotivo, .texto = RetornoPesquisa5, .observacao = UltimaObservacaoMotivo};
    // The dialog signals "no original note" by this exact text, so both sides must keep the same
    // wording. In that case the origin group and number are not filled in.
    motivo.semOrigem = RetornoPesquisa6 == QStringLiteral("NÃO INFORMA ND ORIGINAL");
    if (!motivo.semOrigem) {
        // Text that is not a whole number becomes 0: " 12 " gives 12, while an empty field or
        // "12a" gives 0.
        motivo.grupoOrigem = dialogo->Edt_GrupoND->text().trimmed().toInt();
        motivo.numeroOrigem = dialogo->Edt_NumeroND->text().trimmed().toInt();
    }
    return motivo;
}

namespace {

// The page of the client's particular instructions for the saved note; the note is read again
// afterwards, as the page may have written to it.
void especificacaoDaTela(TFCadNotaDespacho& tela, const QString& endereco)
{
    // With the screen hidden neither the page is opened nor the note read again.
    if (!tela.isVisible())
        return;
    TNotaDespacho& nota = tela.Documento();
    const korv::db::Dataset& nd = *nota.Qry_NotaDespacho;
    // The key is copied before the page opens, so the reload afterwards asks for the same note.
    const int grupo = nd.fieldByName(QStringLiteral("COD_GRUPOEMPRESA")).asInteger();
    const int numero = nd.fieldByName(QStringLiteral("NUMERO_ND")).asInteger();
    AbreEspecificacaoCliente(grupo, numero, nd.fieldByName(QStringLiteral("SIGLA_GRUPOEMPRESA")).asString(), endereco);
    nota.CarregaND(QString::number(grupo), QString::number(numero));
}

// The dialog's outcome is judged by RetornoPesquisa1 alone: blank or only spaces means no
// authorisation. Otherwise the three return globals make up the result.
std::optional<AutorizacaoND> autorizacaoDaTela(TFCadNotaDespacho& tela, const QString& direito,
                                              const QString& justificativa, int tamanho)
{
    TFAutorizacao::CriaAutorizacao(&tela, QStringLiteral("Operação"), QStringLiteral("Lançamento ND"), direito,
                                   QString(), QString(), justificativa, tamanho);
    if (RetornoPesquisa1.trimmed().isEmpty())
        return std::nullopt;
    return AutorizacaoND{RetornoPesquisa1, RetornoPesquisa2, RetornoPesquisa3};
}

// "Liberar" of the panel "Pagador Inadimplente.": the authorisation is asked for; without it
// the buttons follow the note's state again.
void Btn_LiberarClick(TFCadNotaDespacho& tela)
{
    try {
        tela.Panel_Fatura->hide();
        if (!LiberaInadimplenteND(tela.Documento()))
            tela.HabilitaBotoesND();
    } catch (const std::exception& erro) {
        // Caught here because this runs as a Qt slot, and an exception must not escape into the
        // event loop.
        TrataExcecao(&tela, erro);
    }
}

// Giving up in the panel cancels through the screen's own CancelarClick, after the panel is
// hidden.
void Btn_CancelarClick(TFCadNotaDespacho& tela)
{
    tela.Panel_Fatura->hide();
    tela.CancelarClick();
}

// The buttons are found by object name inside Panel_Fatura, so the panel must already be built
// with those names.
void ligaPainelInadimplente(TFCadNotaDespacho& tela)
{
    auto* liberar = tela.Panel_Fatura->findChild<QPushButton*>(QStringLiteral("Btn_Liberar"));
    auto* cancelar = tela.Panel_Fatura->findChild<QPushButton*>(QStringLiteral("Btn_Cancelar"));
    QObject::connect(liberar, &QPushButton::clicked, &tela, [&tela] { Btn_LiberarClick(tela); });
    QObject::connect(cancelar, &QPushButton::clicked, &tela, [&tela] { Btn_CancelarClick(tela); });
}

// Leaving the issue date of a note being entered or changed checks it at once.
void Edt_EmissaoExit(TFCadNotaDespacho& tela)
{
    // Merely browsing a note must not trigger the check or its message.
    if (!tela.Documento().EmEdicao())
        return;
    const RecusaCicloND recusa = DefineDataEmissaoND(tela.Documento(), tela.Edt_Emissao->text(), QDate::currentDate());
    if (!recusa.recusada())
        return;
    MensagemSistema(&tela, recusa.mensagem, recusa.icone);
    // After a refusal the cursor goes back to the date with its text selected, so typing replaces
    // the refused value.
    tela.Edt_Emissao->setFocus();
    tela.Edt_Emissao->selectAll();
}

void ligaDataEmissao(TFCadNotaDespacho& tela)
{
    AoSair(tela.Edt_Emissao, &tela, [&tela] { Edt_EmissaoExit(tela); });
}

}  // namespace

// The hooks hold a reference to the screen, so it must outlive every use of them. Panel_Fatura and
// Edt_Emissao must exist before the call, as both are connected at once.
void LigaCicloND(TFCadNotaDespacho& tela)
{
    GravacaoND& gravacao = tela.Documento().Gravacao;
    // Only an explicit Yes counts as agreement; any other result is false.
    gravacao.pergunta = [&tela](const QString& texto) {
        return MensagemSistema(&tela, texto, MB_YESNO | MB_ICONQUESTION) == IDYES;
    };
    gravacao.motivo = [&tela](int tipo) { return motivoDaTela(tela, tipo); };
    gravacao.autoriza = [&tela](const QString& direito, const QString& justificativa, int tamanho) {
        return autorizacaoDaTela(tela, direito, justificativa, tamanho);
    };
    gravacao.motivoComplemento = [&tela](int grupo, int numero) { return MotivoComplementoND(&tela, grupo, numero); };
    gravacao.especificacaoCliente = [&tela](const QString& endereco) { especificacaoDaTela(tela, endereco); };
    gravacao.avisoKmRodado = [&tela](TNotaDespacho&) { tela.AplicaRegraRedespachoKm(); };
    // `aba` is a tab position, so reordering the pages of PageControlND changes which page the
    // save cycle shows.
    gravacao.selecionaAba = [&tela](int aba) { tela.PageControlND->setCurrentIndex(aba); };
    // A new note whose surcharge set asks for vehicle classes is saved, opened again and
    // calculated, which asks for them; it is then saved with them in the same press of Gravar.
    gravacao.alteraECalcula = [&tela] {
        // The order matters: the note must be in editing before it is calculated, and the values
        // page is brought up first.
        tela.AlterarClick();
        tela.PageControlND->setCurrentWidget(tela.TabValores);
        tela.Bit_CalcularClick();
        TNotaDespacho& nota = tela.Documento();
        // If the note is not in editing after these steps, there is nothing left to save and no
        // message is due.
        if (!nota.EmEdicao())
            return;
        // A finished calculation is saved at once. Otherwise the note stays in editing, and the
        // message tells the user which number still has to be calculated and saved.
        if (nota.Calculada()) {
            tela.GravarClick();
            return;
        }
        MensagemSistema(&tela, QStringLiteral("A ND %1 foi gravada sem as classes de veículo: calcule-a e grave-a novamente.")
                                   .arg(nota.Qry_NotaDespacho->fieldByName(QStringLiteral("NUMERO_ND")).asString()),
                        MB_ICONINFORMATION);
    };
    // These two are assigned directly, as they need nothing from the screen.
    gravacao.ndHomologada = NDHomologadaND;
    gravacao.mensagensAlteracao = MensagensAlteracaoND;
    ligaPainelInadimplente(tela);
    ligaDataEmissao(tela);
}
