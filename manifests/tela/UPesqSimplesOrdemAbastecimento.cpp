/*
 * Finds fuel orders in a view by one filter at a time, newest first. Enter searches by the edit
 * that has the focus, while Localizar takes the first filled edit; both end in PesquisaFiltro,
 * which gets its column, value type and no-rows message from kFiltros. Pesquisa loads the
 * unfiltered list.
 */
#include "manifests/tela/UPesqSimplesOrdemAbastecimento.h"

#include <QApplication>

#include "FuncaoGlobal/UMensagem.h"

namespace {

struct Filtro {
    const char* coluna;
    bool inteiro;
    const char* semLinhas;
};

// Entry n - 1 belongs to edit n, so the order must match the labels given in the constructor.
const Filtro kFiltros[] = {
    {"nr_ordem", true, "Ordem de Abastecimento não encontrada."},
    {"cpf_motorista", false, "Não existe Ordem de Abastecimento referente ao motorista indicado."},
    {"placa", false, "Ordem de Abastecimento não encontrada."},
    {"cupom_fiscal", true, "Cupom Fiscal de Abastecimento não encontrado."},
};

}  // namespace

TFPesqSimplesOrdemAbastecimento::TFPesqSimplesOrdemAbastecimento(QWidget* parent)
    : TFPesqSimples(parent, {.titulo = "Pesquisa Ordem de Abastecimento",
                             .tabela = "VIEW_ORDEM_ABASTECIMENTO",
                             .rotulos = {"Nº Ordem", "CPF Motorista", "Placa Veículo", "Cupom Fiscal"},
                             .campos = "NR_ORDEM,CPF_MOTORISTA,PLACA,CUPOM_FISCAL",
                             .campoChave = "NR_ORDEM",
                             .ordem = "DATA_HORA DESC",
                             .retornos = {"COD_GRUPOEMPRESA", "NR_ORDEM", "COD_COMBUSTIVEL"},
                             .grade = {{"NR_ORDEM", "Número"},
                                       {"LOCAL_ABASTECIMENTO", "LOCAL"},
                                       {"DATA_HORA", "Data/Hora"},
                                       {"APELIDO", "Motorista"},
                                       {"PLACA", "Veículo"}},
                             .lembranca = LembrancaFiltros::NaCriacao})
{
    Edt(1)->setInputMask(QStringLiteral("999999;0; "));
    // Seven digits reach at most 9999999, which fits the int the receipt is converted to.
    Edt(4)->setMaxLength(7);
    CbContem->setVisible(false);
    // The receipt, edit 4, is outside this exclusion and may stay filled next to another filter.
    // clear() does not emit textEdited, so the handlers do not call each other.
    for (int n = 1; n <= 3; ++n)
        connect(Edt(n), &QLineEdit::textEdited, this, [this, n] {
            for (int outro = 1; outro <= 3; ++outro)
                if (outro != n)
                    Edt(outro)->clear();
        });
}

// Shown with the whole list; each filter's own search runs at Enter or Localizar.
void TFPesqSimplesOrdemAbastecimento::Pesquisa()
{
    QrySelecao->close();
    // The limit keeps the unfiltered list to the 500 newest orders; the filtered search has none.
    QrySelecao->setSql(QStringLiteral("select * from dbo.view_ordem_abastecimento order by data_hora desc limit 500"));
    QrySelecao->open();
}

void TFPesqSimplesOrdemAbastecimento::PesquisaPorTecla()
{
    for (int n = 1; n <= 4; ++n)
        if (Edt(n)->hasFocus()) {
            executa([this, n] { PesquisaFiltro(n); });
            return;
        }
    LocalizarClick();
}

void TFPesqSimplesOrdemAbastecimento::LocalizarClick()
{
    // Edits are tried from 1 to 4, so a plate wins over a receipt when both are filled. With all
    // of them empty the list stays as it is.
    for (int n = 1; n <= 4; ++n)
        if (!Edt(n)->text().trimmed().isEmpty()) {
            PesquisaFiltro(n);
            return;
        }
}

void TFPesqSimplesOrdemAbastecimento::PesquisaFiltro(int n)
{
    const Filtro& filtro = kFiltros[n - 1];
    const QString texto = Edt(n)->text().trimmed();
    // Reached by Enter in an empty edit, which brings the unfiltered list back.
    if (texto.isEmpty()) {
        Pesquisa();
        return;
    }
    QVariant valor = texto.toUpper();
    if (filtro.inteiro) {
        bool numero = false;
        const int inteiro = texto.toInt(&numero);
        // Leaves before the query is closed, so the rows of the last search remain in the grid.
        if (!numero) {
            MensagemTitulo(this, QStringLiteral("A pesquisa falhou.Dados inválidos."), QStringLiteral("Erro"), MB_ICONERROR);
            return;
        }
        valor = inteiro;
    }
    QrySelecao->close();
    // The column name comes from kFiltros and the typed text travels as a parameter. Plate
    // "abc1234" searches placa = 'ABC1234'; an order number is bound as an integer.
    QrySelecao->setSql(QStringLiteral("select * from dbo.view_ordem_abastecimento where %1 = :valor order by data_hora desc")
                           .arg(QLatin1String(filtro.coluna)));
    QrySelecao->paramByName(QStringLiteral("valor")).value = valor;
    QrySelecao->open();
    if (QrySelecao->isEmpty())
        MensagemTitulo(this, QString::fromUtf8(filtro.semLinhas), QStringLiteral("Informação"), MB_ICONINFORMATION);
}
