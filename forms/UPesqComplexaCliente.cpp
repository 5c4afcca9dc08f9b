/*
 * Specialises the configurable search for clients, setting its fields directly instead of through
 * AplicaConfiguracao. The city filter travels through the return registers: SB_PesqCidadeClick
 * opens the city lookup and copies its registers into the first filter row, and FiltrosDaPesquisa
 * sends the second edit of that row. Confirming then writes the client's data over the same
 * registers.
 */
#include "forms/UPesqComplexaCliente.h"

#include "FuncaoGlobal/UAbreForm.h"
#include "FuncaoGlobal/UFuncoes.h"
#include "FuncaoGlobal/UGlobais.h"
#include "forms/UPesqSimplesCidade.h"
#include "platform/ui/Look.h"

TFPesqComplexaCliente::TFPesqComplexaCliente(QWidget* parent) : TFPesqComplexa(parent)
{
    setWindowTitle(QStringLiteral("Pesquisa de Cliente"));
    CampoRetorno = {QStringLiteral("CODIGO_CNPJ_CPF"), QStringLiteral("NOME"), QStringLiteral("ENDERECO")};
    TabelaPesquisa = QStringLiteral("VIEW_PESQUISACLIENTE");
    // The row limit travels at the head of the column list, so a replacement list must carry it
    // too.
    ColunasPesquisa = QStringLiteral(" top 150 *");
    CamposPesquisa = QStringLiteral("CODIGO_CNPJ_CPF,NOME,ENDERECO");
    EditsPesquisa = QStringLiteral("Edt1,Edt2,Edt3");
    CampoChave = QStringLiteral("CODIGO_CNPJ_CPF");
    CampoFiltro = {QStringLiteral("DESCRICAO")};
    OrdemPesquisa = QStringLiteral("NOME");
    MostraFiltros = true;
    // Lets remembered values return to the filter edits, so the city comes back with the other
    // filters.
    m_restauraFiltrosExtras = true;
    DefineEditsVisiveis({QStringLiteral("CNPJ/CPF"), QStringLiteral("Nome"), QStringLiteral("Endereço")});
    DefineColunasGrade({{QStringLiteral("CODIGO_CNPJ_CPF"), QStringLiteral("CNPJ - CPF")},
                        {QStringLiteral("NOME"), QStringLiteral("Nome")},
                        {QStringLiteral("ENDERECO"), QStringLiteral("Endereço")},
                        {QStringLiteral("DESCRICAO"), QStringLiteral("Cidade")}});
    BotaoPesquisa->setToolTip(QStringLiteral("Pressione F10 para efetuar a pesquisa"));
    pnlFiltro->findChild<QLabel*>(QStringLiteral("lblFiltro1"))->setText(QStringLiteral("Filtra por Cidade"));
    SB_LimpaFiltro1->setToolTip(QStringLiteral("Limpa Cidade Selecionada"));
    connect(SB_PesqFiltro1, &QToolButton::clicked, this,
            [this] { executa([this] { SB_PesqCidadeClick(); }); });
    QrySelecao->setCommandTimeout(0);
}

// Unlike the base version, this does not look at whether edit 2 is visible. A tax id of 11 or 14
// characters unchecks the box even when a name was typed.
void TFPesqComplexaCliente::AjustaContem()
{
    if (!Edt(2)->text().trimmed().isEmpty())
        CbContem->setChecked(true);
    const int tamanho = int(Edt(1)->text().trimmed().length());
    if (tamanho == 11 || tamanho == 14)
        CbContem->setChecked(false);
}

FiltrosExtras TFPesqComplexaCliente::FiltrosDaPesquisa() const
{
    // Sends one filter only, taken from edtFiltro11 where the base would read edtFiltro1; it is
    // matched against DESCRICAO, the column the grid titles "Cidade".
    return {FiltroPesquisa{CampoFiltro[0], edtFiltro11()->text(), QStringLiteral("STR")}};
}

bool TFPesqComplexaCliente::OkAposPesquisa() const
{
    // OK is enabled after each completed search, even one that found no rows.
    return true;
}

void TFPesqComplexaCliente::PreencheRetornos()
{
    RetornoPesquisa1 = valorAtual(QStringLiteral("CODIGO_CNPJ_CPF"));
    RetornoPesquisa2 = valorAtual(QStringLiteral("NOME"));
    // Address and city share one register: "RUA A" and "SANTOS" give "RUA A / SANTOS".
    RetornoPesquisa3 = valorAtual(QStringLiteral("ENDERECO")) + QStringLiteral(" / ") +
                       valorAtual(QStringLiteral("DESCRICAO"));
}

void TFPesqComplexaCliente::DBGrid_Nivel1DblClick()
{
    if (!btnConfirma->isEnabled())
        return;
    GravaFiltros();
    // Without an open query there is no row to read, so the registers are cleared, yet the dialog
    // still closes as accepted.
    if (QrySelecao->isActive())
        PreencheRetornos();
    else
        LimpaRetornoPesquisa(1, 3);
    Encerra(QDialog::Accepted);
}

void TFPesqComplexaCliente::btnFecharClick()
{
    PesquisaConfirmada = false;
    LimpaRetornoPesquisa(1, 3);
    Encerra(QDialog::Rejected);
}

void TFPesqComplexaCliente::FormKeyPress(QChar& key)
{
    TrataTecla(key);
    FiltraTecla(key);
}

void TFPesqComplexaCliente::SB_PesqCidadeClick()
{
    {
        korv::ui::BusyCursor ampulheta;
        TFPesqSimplesCidade* cidade = nullptr;
        AbreFormulario(cidade, true);
    }
    // The registers are shared between lookups, so the city is copied before another one
    // overwrites them.
    edtFiltro11()->setText(RetornoPesquisa2);
    edtFiltro1()->setText(RetornoPesquisa1);
}
