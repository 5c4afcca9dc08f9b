#include "dispatch/telas/UCadNotaDespachoColeta.h"

#include <QComboBox>

#include "FuncaoGlobal/UAbreDocumento.h"
#include "FuncaoGlobal/UGlobais.h"
#include "dispatch/telas/UCadNotaDespacho.h"
#include "dispatch/telas/UCadNotaDespachoPagador.h"
#include "dispatch/UColetaND.h"
#include "dispatch/telas/UDadosColeta.h"
#include "forms/UFuncoesTela.h"
#include "platform/ui/DialogHost.h"
#include "platform/ui/FormRegistry.h"

namespace {

void saidaColeta(TFCadNotaDespacho& tela)
{
    ColetaND(tela.Documento()).VinculaColeta(tela.CbGrpColeta->currentText(), tela.DbEdt_Coleta->text());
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
        if (tela.EdtDataEmissao->isVisible())
            tela.EdtDataEmissao->setFocus();
    };
    coleta.Tela.mostraCotacao = [&tela](int cotacao) {
        tela.lblServico->setText(QStringLiteral("Cotação: ") + QString::number(cotacao));
        tela.pnServico->show();
    };
    nota.Gravacao.criaDadosColeta = [&tela](TNotaDespacho& documento) { CriaDadosColetaND(&tela, documento); };
    nota.Gravacao.avisoColeta = [](TNotaDespacho& documento) {
        const korv::db::Dataset& nd = *documento.Qry_NotaDespacho;
        return ColetaND(documento).AvisoEntregaProgramada(nd.fieldByName(QStringLiteral("COD_GRUPOEMPRESA_COLETA")).asInteger(),
                                                          nd.fieldByName(QStringLiteral("COD_COLETA")).asInteger());
    };
    AoSair(tela.DbEdt_Coleta, &tela, [&tela] { saidaColeta(tela); });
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
        if (auto* abertura = dynamic_cast<AbreDocumentoTela*>(screen))
            abertura->AbreDocumento(tela.CbGrpColeta->currentText().trimmed(), numero);
    }
    korv::ui::DialogHost::execWidget(*screen);
    if (!nota.EmEdicao() || RetornoPesquisa1.trimmed().isEmpty())
        return;
    nd.fieldByName(QStringLiteral("COD_GRUPOEMPRESA_COLETA")).setValue(RetornoPesquisa1.trimmed().toInt());
    nd.fieldByName(QStringLiteral("COD_COLETA")).setValue(RetornoPesquisa2.trimmed().toInt());
    tela.CbGrpColeta->setCurrentText(RetornoPesquisa3.trimmed());
}
