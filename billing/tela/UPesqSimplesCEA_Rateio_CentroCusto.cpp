/*
 * Looks up apportioned invoices by number and company group on top of TFPesqSimples, which
 * receives the whole description of the search from the constructor. Showing the form fills in the
 * logged group where no filter was put back, Localizar stops when the group is blank, and Pesquisa
 * builds the query from the inherited settings and edits.
 */
#include "billing/tela/UPesqSimplesCEA_Rateio_CentroCusto.h"

#include <QGridLayout>
#include <QLineEdit>
#include <QToolButton>

#include "FuncaoGlobal/UFuncoesPesquisa.h"
#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UMensagem.h"
#include "forms/UFuncoesTela.h"

// Captions and search fields pair up by position: Edt(1) is the invoice number and Edt(2) the
// group, which the methods below rely on. The return order matters too, as the cost centre report
// reads the group from RetornoPesquisa2.
TFPesqSimplesCEA_Rateio_CentroCusto::TFPesqSimplesCEA_Rateio_CentroCusto(QWidget* parent)
    : TFPesqSimples(parent, {.titulo = QStringLiteral("Pesquisa de Rateio de Centro Custo [C&A]"),
                             .tabela = QStringLiteral("dbo.view_pesquisa_cea_rateio_centrocusto"),
                             .colunas = QStringLiteral("top 100 *"),
                             .rotulos = {QStringLiteral("Nº Fatura"), QStringLiteral("Grupo")},
                             .campos = QStringLiteral("NUM_FATURA,COD_GRUPOEMPRESA_FAT"),
                             .campoChave = QStringLiteral("NUM_FATURA"),
                             .ordem = QStringLiteral("NUM_FATURA, COD_GRUPOEMPRESA_FAT DESC"),
                             .retornos = {QStringLiteral("NUM_FATURA"), QStringLiteral("COD_GRUPOEMPRESA_FAT"), {}, {}},
                             .grade = {{QStringLiteral("NUM_FATURA"), QStringLiteral("Nº Fatura")},
                                       {QStringLiteral("LETRA"), QStringLiteral("Letra")},
                                       {QStringLiteral("DATA_EMISSAO_FAT"), QStringLiteral("Data Emissão")},
                                       {QStringLiteral("COD_CNPJ_CPF"), QStringLiteral("CNPJ/CPF Cliente")}},
                             .contem = true,
                             .lembranca = LembrancaFiltros::AposPrimeiraPesquisa,
                             .limpaRetornosSemCampo = true})
{
    SB_PesqGrupo = static_cast<QToolButton*>(CriaBotaoPesquisa(this, QStringLiteral("SB_PesqGrupo"),
                                                               QStringLiteral("Pesquisa de Grupo Empresa")));
    // Column plus span is the first column right of the group edit: an edit in column 1 with span
    // 1 puts the button in column 2.
    int linha = 0, coluna = 0, linhas = 0, colunas = 0;
    layoutEdits()->getItemPosition(layoutEdits()->indexOf(Edt(2)), &linha, &coluna, &linhas, &colunas);
    layoutEdits()->addWidget(SB_PesqGrupo, linha, coluna + colunas);
    AoClicar(SB_PesqGrupo, this, [this] { SB_PesqGrupoClick(); });
}

void TFPesqSimplesCEA_Rateio_CentroCusto::FormShow()
{
    // The base runs first because it may put remembered filters back; the logged group must fill
    // only an edit that is still blank.
    TFPesqSimples::FormShow();
    if (Edt(2)->text().trimmed().isEmpty())
        Edt(2)->setText(QString::number(GrupoEmpresaLogado));
}

// An invoice number is one of a company group: the search asks for the group.
void TFPesqSimplesCEA_Rateio_CentroCusto::LocalizarClick()
{
    // Trimming makes a group of mere spaces count as missing.
    if (Edt(2)->text().trimmed().isEmpty()) {
        MensagemTitulo(this, QStringLiteral("Informe o Grupo Empresa!"), QStringLiteral("Korvelta"), MB_OK | MB_ICONINFORMATION);
        return;
    }
    TFPesqSimples::LocalizarClick();
}

void TFPesqSimplesCEA_Rateio_CentroCusto::Pesquisa()
{
    // Fields and edits are set up before the query is built from edits().
    DefineCamposPesquisa(CamposPesquisa, EditsPesquisa);
    MontaPesquisaComplexa(ColunasPesquisa, TabelaPesquisa, *QrySelecao, CbContem->isChecked(), OrdemPesquisa, {}, edits(),
                          lblMessage);
}

void TFPesqSimplesCEA_Rateio_CentroCusto::SB_PesqGrupoClick()
{
    // An empty result clears the group, and Localizar then asks for it again.
    Edt(2)->setText(AbrePesquisa(QStringLiteral("TFPesqSimplesGrupoEmpresa")).trimmed());
}
