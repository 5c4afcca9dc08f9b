#include "dispatch/telas/UCadNotaDespachoObservacoes.h"

#include <QBoxLayout>
#include <QTabWidget>

#include "dispatch/telas/UCadNotaDespacho.h"
#include "dispatch/telas/UCadNotaDespachoAbas.h"
#include "forms/UCamposTela.h"

namespace {

void montaObservacoes(TFCadNotaDespacho& tela)
{
    auto* pgCtrlObs = new QTabWidget(tela.TabValores);
    pgCtrlObs->setObjectName(QStringLiteral("pgCtrlObs"));
    auto* pagina = new QWidget(pgCtrlObs);
    pagina->setObjectName(QStringLiteral("tsObsND"));
    new TCamposTela(&tela, tela.DS_NotaDespacho, pagina,
                    {{{.campo = "OBSERVACAO", .rotulo = "Observação", .tipo = TipoCampo::Memo, .nome = "DBMemo_Observacao"}},
                     {{.campo = "OBSERVACAO_COLETA", .rotulo = "Observação da Coleta", .tipo = TipoCampo::Leitura,
                       .nome = "DBEdt_ObservacaoColeta"}},
                     {{.campo = "OBS_DESTINARIO", .rotulo = "Observação de Destino", .tipo = TipoCampo::Misto,
                       .nome = "DBEdt_ObsDestinario", .largura = 30}}});
    pgCtrlObs->addTab(pagina, QStringLiteral("ND/Coleta/Serviço"));
    auto* caixa = new QVBoxLayout;
    caixa->addWidget(pgCtrlObs);
    if (auto* layout = qobject_cast<QBoxLayout*>(tela.TabValores->layout()))
        layout->addLayout(caixa, 1);
}

void montaInformativo(TFCadNotaDespacho& tela)
{
    QWidget* pagina = tela.Abas->tsInformativo;
    auto* painel = new QWidget(pagina);
    painel->setObjectName(QStringLiteral("pnInformativoND"));
    const auto leitura = [](const char* campo, const char* rotulo, int largura = 0) {
        return CampoTela{.campo = QLatin1String(campo), .rotulo = QString::fromUtf8(rotulo), .tipo = TipoCampo::Leitura,
                         .largura = largura};
    };
    new TCamposTela(&tela, tela.DS_NotaDespacho, painel,
                    {{leitura("EXT_COD_CTRC", "Últ.CT-e Rod.", 10), leitura("EXT_COD_HOUSE", "Últ.CT-e Aer.", 20),
                      leitura("DT_LIMITE_ENTREGA", "Limite de Entrega", 16)},
                     {leitura("SIG_ORIGEM_LIBERADA", "Liberado em", 4), leitura("DT_ORIGEM_LIBERADA", " ", 16)},
                     {leitura("CANCEL_MOTIVO", "Extorno Motivo"), leitura("CANCEL_USUA", "Usuário Cancelamento", 10)},
                     {{.campo = "DECLARACAO", .rotulo = "Log Cálculo", .tipo = TipoCampo::Leitura, .colunas = 3}}});
    if (auto* layout = qobject_cast<QBoxLayout*>(pagina->layout()))
        layout->insertWidget(0, painel);
}

}  // namespace

void LigaObservacoesND(TFCadNotaDespacho& tela)
{
    montaObservacoes(tela);
    montaInformativo(tela);
}
