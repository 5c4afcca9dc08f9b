/*
 * Ties the pick-up group and number on the dispatch-note screen to the object that ColetaND
 * returns for the note. LigaColetaND installs callbacks both ways: the pick-up object can move the
 * focus and show a quotation, and the controls report edits back to it. A number reaches the note
 * by typing, from the order screen or from the sender's search. Typing and the search end in
 * saidaColeta, which makes the link, while the order screen only fills in the fields. The order
 * screen and the search return their result in the global RetornoPesquisa variables, which are
 * read right after the dialog closes.
 */
#include "dispatch/telas/UCadNotaDespachoColeta.h"

#include <QComboBox>
#include <QEvent>

#include "FuncaoGlobal/UAbreDocumento.h"
#include "FuncaoGlobal/UGlobais.h"
#include "dispatch/telas/UCadNotaDespacho.h"
#include "dispatch/telas/UCadNotaDespachoPagador.h"
#include "dispatch/UColetaND.h"
#include "dispatch/telas/UDadosColeta.h"
#include "dispatch/telas/UPesqColetas.h"
#include "FuncaoGlobal/UFuncoesNegocio.h"
#include "FuncaoGlobal/UMensagem.h"
#include "platform/db/Dataset.h"
#include "forms/UFuncoesTela.h"
#include "platform/ui/DialogHost.h"
#include "platform/ui/FormRegistry.h"

namespace {

// Reads the two controls and not the dataset, so the group combo and the number must already show
// the wanted pick-up when this is called.
void saidaColeta(TFCadNotaDespacho& tela)
{
    ColetaND(tela.Documento()).VinculaColeta(tela.CbGrpColeta->currentText(), tela.DbEdt_Coleta->text());
}

// Entering the pick-up number with no group chosen offers the clerk's own company group.
class EntradaNumeroColeta : public QObject {
public:
    // The number edit is the parent, so the filter is destroyed together with the control it
    // watches.
    EntradaNumeroColeta(TFCadNotaDespacho& tela) : QObject(tela.DbEdt_Coleta), m_tela(tela) {}

    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::FocusIn && m_tela.CbGrpColeta->currentText().trimmed().isEmpty()) {
            const QString sigla = ConsultaGrupoEmpresa(QStringLiteral("SIG"), QString::number(GrupoEmpresaLogado));
            // findText gives -1 for an abbreviation the combo does not hold, and max turns that
            // into entry 0 instead of no selection.
            m_tela.CbGrpColeta->setCurrentIndex(std::max(0, m_tela.CbGrpColeta->findText(sigla)));
        }
        // The event is never consumed, so the edit still takes the focus in the normal way.
        return false;
    }

private:
    TFCadNotaDespacho& m_tela;
};

// Runs only on the user's own choice, since `activated` is not emitted when code sets the index.
// The old number belonged to the former group, so it is dropped: the field only while the note is
// being edited, the edit box in either case.
void grupoColetaEscolhido(TFCadNotaDespacho& tela)
{
    TNotaDespacho& nota = tela.Documento();
    if (nota.EmEdicao())
        nota.Qry_NotaDespacho->fieldByName(QStringLiteral("COD_COLETA")).clear();
    tela.DbEdt_Coleta->clear();
    ColetaND(nota).NumeroColetaAlterado();
}

}  // namespace

void LigaColetaND(TFCadNotaDespacho& tela)
{
    TNotaDespacho& nota = tela.Documento();
    TColetaND& coleta = ColetaND(nota);
    coleta.Tela.focaColeta = [&tela] {
        if (tela.DbEdt_Coleta->isVisible()) {
            tela.DbEdt_Coleta->setFocus();
            tela.DbEdt_Coleta->selectAll();
        }
    };
    coleta.Tela.focaEmissao = [&tela] {
        if (tela.Edt_Emissao->isVisible())
            tela.Edt_Emissao->setFocus();
    };
    coleta.Tela.mostraCotacao = [&tela](int cotacao) {
        tela.lblServico->setFullText(QStringLiteral("Cotação: ") + QString::number(cotacao));
        tela.pnServico->show();
    };
    nota.Gravacao.criaDadosColeta = [&tela](TNotaDespacho& documento) { CriaDadosColetaND(&tela, documento); };
    nota.Gravacao.avisoColeta = [](TNotaDespacho& documento) {
        const korv::db::Dataset& nd = *documento.Qry_NotaDespacho;
        return ColetaND(documento).AvisoEntregaProgramada(nd.fieldByName(QStringLiteral("COD_GRUPOEMPRESA_COLETA")).asInteger(),
                                                          nd.fieldByName(QStringLiteral("COD_COLETA")).asInteger());
    };
    AoSair(tela.DbEdt_Coleta, &tela, [&tela] { saidaColeta(tela); });
    QObject::connect(tela.DbEdt_Coleta, &QLineEdit::textEdited, &tela,
                     [&tela] { ColetaND(tela.Documento()).NumeroColetaAlterado(); });
    tela.DbEdt_Coleta->installEventFilter(new EntradaNumeroColeta(tela));
    QObject::connect(tela.CbGrpColeta, &QComboBox::activated, &tela, [&tela] { grupoColetaEscolhido(tela); });
    AoClicar(tela.btnLocColetas, &tela, [&tela] { PesquisaColetasRemetente(tela); });
    AoClicar(tela.btnColeta, &tela, [&tela] { AbreColetaND(tela); });
    // These two hooks receive the screen as an argument and capture nothing, so they keep no
    // reference to this particular screen.
    AcoesPagadorND().saidaColeta = [](TFCadNotaDespacho& dono) { saidaColeta(dono); };
    AcoesPagadorND().copiaNDOrigem = [](TFCadNotaDespacho& dono, const QString&) {
        return ColetaND(dono.Documento()).CopiaNDOrigem();
    };
}

void AbreColetaND(TFCadNotaDespacho& tela)
{
    TNotaDespacho& nota = tela.Documento();
    korv::db::Dataset& nd = *nota.Qry_NotaDespacho;
    QWidget* screen = korv::ui::FormRegistry::create(QStringLiteral("TFCadColeta"));
    if (!screen)
        return;
    const QString numero = nd.isActive() ? nd.fieldByName(QStringLiteral("COD_COLETA")).asString().trimmed() : QString();
    if (!numero.isEmpty() && !tela.CbGrpColeta->currentText().trimmed().isEmpty()) {
        // A screen that does not implement AbreDocumentoTela is still opened, just without being
        // placed on the pick-up.
        if (auto* abertura = dynamic_cast<AbreDocumentoTela*>(screen))
            abertura->AbreDocumento(tela.CbGrpColeta->currentText().trimmed(), numero);
    }
    korv::ui::DialogHost::execWidget(*screen);
    // A note that is only being viewed, or an empty first return value, leaves the pick-up as it
    // was. The values used below are the group code, the number and the group text for the combo.
    if (!nota.EmEdicao() || RetornoPesquisa1.trimmed().isEmpty())
        return;
    nd.fieldByName(QStringLiteral("COD_GRUPOEMPRESA_COLETA")).setValue(RetornoPesquisa1.trimmed().toInt());
    nd.fieldByName(QStringLiteral("COD_COLETA")).setValue(RetornoPesquisa2.trimmed().toInt());
    tela.CbGrpColeta->setCurrentText(RetornoPesquisa3.trimmed());
}

void PesquisaColetasRemetente(TFCadNotaDespacho& tela)
{
    TNotaDespacho& nota = tela.Documento();
    if (!nota.EmEdicao())
        return;
    std::unique_ptr<korv::db::Dataset> coletas = ColetaND(nota).PesquisaColetasRemetente();
    // Null ends quietly, while a result without rows is reported to the clerk.
    if (!coletas)
        return;
    if (coletas->isEmpty()) {
        MensagemSistema(&tela, QStringLiteral("Coleta não encontrada!"), MB_ICONINFORMATION);
        return;
    }
    // Emptied beforehand, so that values left by an earlier search are not taken for a choice when
    // this one is cancelled.
    LimpaRetornoPesquisa(1, 2);
    {
        // The dialog only borrows the rows; the inner block destroys it while `coletas` still owns
        // them.
        TFPesqColetas pesquisa(&tela, coletas.get());
        pesquisa.execModal();
    }
    const QString grupo = RetornoPesquisa1.trimmed();
    const QString numero = RetornoPesquisa2.trimmed();
    if (grupo.isEmpty() || numero.isEmpty())
        return;
    // The combo must be set before saidaColeta at the end, which takes the group from its text.
    tela.CbGrpColeta->setCurrentIndex(std::max(0, tela.CbGrpColeta->findText(ConsultaGrupoEmpresa(QStringLiteral("SIG"), grupo))));
    korv::db::Dataset& nd = *nota.Qry_NotaDespacho;
    nd.fieldByName(QStringLiteral("COD_GRUPOEMPRESA_COLETA")).setValue(grupo.toInt());
    nd.fieldByName(QStringLiteral("COD_COLETA")).setValue(numero.toInt());
    saidaColeta(tela);
}
