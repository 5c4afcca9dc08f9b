/*
 * Routes a print request from the dispatch-note screen to one output. The ND is put in a temporary
 * edit, the database rule is asked, and then the screen's boxes choose between labels, the
 * electronic document and the ND itself, in that order of precedence. Scope guards undo the edit,
 * restore the cursor and store the values choice on each way out. The electronic document has its
 * own chain of choices, from an existing CT-e down to the ND's modal.
 */
#include "documents/telas/UImpressaoCadNotaDespacho.h"

#include "FuncaoGlobal/UDMDatabase.h"
#include "FuncaoGlobal/UIniFiles.h"
#include "FuncaoGlobal/UMensagem.h"
#include "FuncaoGlobal/UWebFiscal.h"
#include "dispatch/UNotaDespacho.h"
#include "dispatch/telas/UCadNotaDespacho.h"
#include "documents/UTextosND.h"
#include "documents/telas/UEtiquetasImpressaoND.h"
#include "documents/telas/UImpressaoND.h"
#include "documents/telas/UPesquisaNotaFiscal.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/db/Field.h"

#include <QApplication>
#include <QCheckBox>
#include <QScopeGuard>

namespace {

// Looks the box up by object name among the screen's children, so a renamed box silently falls
// back to `padrao`.
bool Marcado(QWidget& tela, const char* nome, bool padrao = false)
{
    const auto* caixa = tela.findChild<QCheckBox*>(QLatin1String(nome));
    return caixa ? caixa->isChecked() : padrao;
}

}  // namespace

void ImprimeDocumentoFiscalND(TFCadNotaDespacho& tela)
{
    korv::db::Dataset& nd = *tela.Documento().Qry_NotaDespacho;
    const int grupo = nd.fieldByName(QStringLiteral("COD_GRUPOEMPRESA")).asInteger();
    const int numero = nd.fieldByName(QStringLiteral("NUMERO_ND")).asInteger();
    korv::db::Dataset info(FDMDataBase->ADODatabase, QStringLiteral("select isvalid, tp_modal from dbo.getcteinfbynd(:grp, :nd)"));
    info.setParamValues({grupo, numero});
    info.open();
    // A valid CT-e wins over the codes stored on the ND, so these are looked at only when there is
    // none.
    if (!info.isEmpty() && info.field(0).asBoolean()) {
        ImprimeDACTE(grupo, numero);
        return;
    }
    if (!nd.fieldByName(QStringLiteral("EXT_COD_CTRC")).isNull()) {
        EmiteCTRCDaND(nd);
        return;
    }
    if (!nd.fieldByName(QStringLiteral("EXT_COD_HOUSE")).isNull()) {
        EmiteCTADaND(nd);
        return;
    }
    // With no document yet, the modal decides: "R" gives a CTRC, "A" a CTA. An empty result leaves
    // the text empty and ends in the error message.
    const QString modal = info.isEmpty() ? QString() : info.field(1).asString();
    if (modal == QLatin1String("R"))
        EmiteCTRCDaND(nd);
    else if (modal == QLatin1String("A"))
        EmiteCTADaND(nd);
    else
        MensagemSistema(&tela, QStringLiteral("Não foi possível definir o modal desta operação!"), MB_ICONERROR);
}

void TImpressaoCadNotaDespacho::ImprimeNotaDespacho(QWidget* widget)
{
    auto* tela = qobject_cast<TFCadNotaDespacho*>(widget);
    if (!tela || !tela->Documento().Aberta())
        return;
    TNotaDespacho& nota = tela->Documento();
    korv::db::Dataset& nd = *nota.Qry_NotaDespacho;
    const int grupo = nd.fieldByName(QStringLiteral("COD_GRUPOEMPRESA")).asInteger();
    const int numero = nd.fieldByName(QStringLiteral("NUMERO_ND")).asInteger();
    const bool comValores = Marcado(*tela, "ckbImprimeValor", true);
    // The choice is remembered for the next screens; the configured groups remember it on, while
    // this print goes as the box stands.
    const bool valorSempre = GrupoSempreComValores(grupo);
    // Runs after the print, so it has the last word over the same setting written by
    // CriaImpressaoND. With the box off in a configured group, that call stores False and this one
    // then stores True.
    const auto lembraValor = qScopeGuard([comValores, valorSempre] {
        GravaIni(QStringLiteral("IMPRESSAO"), QStringLiteral("VALOR ND"),
                 comValores || valorSempre ? QStringLiteral("True") : QStringLiteral("False"));
    });
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The print changes the record only in a temporary edit, always cancelled.
    const bool editou = nd.state() == korv::db::DatasetState::Browse;
    if (editou) {
        nd.edit();
        // The print dialog reads this field through the same dataset: "C" could send it to the
        // server-built lines, and "N" keeps it off that route.
        nd.fieldByName(QStringLiteral("TIPO_ND_CTRC")).setValue(QStringLiteral("N"));
    }
    const auto restaura = qScopeGuard([&] {
        if (editou && nd.state() == korv::db::DatasetState::Edit)
            nd.cancel();
        QApplication::restoreOverrideCursor();
    });
    korv::db::Dataset regra(FDMDataBase->ADODatabase,
                            QStringLiteral("select tp_exigecte, ret_msg from dbo.stored_permite_imprimir_nd(:grp, :nd)"));
    regra.setParamValues({grupo, numero});
    regra.open();
    const bool exigeCTe = regra.field(0).asBoolean();
    const QString recusa = regra.field(1).asString().trimmed();
    // A refusal that comes with the demand for a CT-e does not stop here; the request goes on to
    // the electronic document.
    if (!recusa.isEmpty() && !exigeCTe) {
        QApplication::restoreOverrideCursor();
        MensagemSistema(tela, recusa, MB_ICONERROR);
        // Set again because the guard restores the cursor once more on return; the calls must stay
        // paired.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        return;
    }
    // Tested before `exigeCTe`, so a ticked label box prints the labels alone, even for an ND that
    // demands a CT-e.
    if (Marcado(*tela, "ckEtiqueta")) {
        const TextosNFsND textos = MontaTextoNFs(NumerosNotasFiscais(nota.Qry_NotaFiscal), false, [tela](const QString& texto) {
            return MensagemSistema(tela, texto, MB_YESNO | MB_ICONQUESTION) == IDYES;
        });
        ImprimeEtiquetasND(tela, grupo, numero, textos.textoNFs);
        return;
    }
    if (Marcado(*tela, "ckDacte") || exigeCTe) {
        ImprimeDocumentoFiscalND(*tela);
        return;
    }
    // The empty port makes CriaImpressaoND look up the group's port. The two false values mean no
    // dialog on the way and no labels after the note.
    CriaImpressaoND(tela, nd, *nota.Qry_Cubagem, *nota.Qry_NotaFiscal, nota.SiglaModeloTarifa, QString(), false, comValores,
                    false, Marcado(*tela, "ckConfigImpressao"));
}
