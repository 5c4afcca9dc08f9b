/*
 * Builds the service invoice search and runs it. The constructor hands the base search form its
 * view, fields, return columns and grid, then adds a row with the extra filters. A search gathers
 * both rows of filters into one FiltroPesquisaNF, lets NotaFiscal turn it into SQL with its
 * values, and opens QrySelecao with them. The confirm button and the return registers depend on
 * that query: closing it at the start of each search discards the former result, and
 * PreencheRetornos copies from it only while it is open and has rows.
 */
#include "billing/tela/UPesqComplexaNF.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>

#include "FuncaoGlobal/UFuncoesPesquisa.h"
#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UMensagem.h"
#include "billing/modelo/UNotaFiscal.h"
#include "forms/UFuncoesTela.h"

namespace {

// Appends a caption and a line edit to the row and returns the edit. Both widgets get pai as
// parent, so they are deleted with it and the caller must not delete them.
QLineEdit* edit(QWidget* pai, QHBoxLayout* layout, const QString& rotulo, const QString& nome)
{
    layout->addWidget(new QLabel(rotulo, pai));
    auto* campo = new QLineEdit(pai);
    campo->setObjectName(nome);
    layout->addWidget(campo);
    return campo;
}

}  // namespace

TFPesqComplexaNF::TFPesqComplexaNF(QWidget* parent) : TFPesqComplexa(parent)
{
    setObjectName(QStringLiteral("FPesqComplexaNF"));
    ConfigPesqComplexa config;
    config.titulo = QStringLiteral("Pesquisa NF");
    config.tabela = QStringLiteral("VIEW_PESQUISANF");
    config.campos = QStringLiteral("NUM_NF,CNPJ");
    config.campoChave = QStringLiteral("NUM_NF");
    config.ordem = QStringLiteral("NUM_NF DESC");
    // The index decides the register: entry 0 goes to register 1, entry 2 to register 3.
    // CopiaRetornos(3) and LimpaRetornoPesquisa(1, 3) below count on exactly three, so a fourth
    // return needs all of these places changed.
    config.retornos[0] = QStringLiteral("NUM_NF");
    config.retornos[1] = QStringLiteral("COD_GRUPOEMPRESA");
    config.retornos[2] = QStringLiteral("SERIE_NF");
    AplicaConfiguracao(config);
    // These two captions belong to Edt(1) and Edt(2), which the search and the key filter address
    // by position; changing their order here would swap number and tax id there.
    DefineEditsVisiveis({QStringLiteral("Nº NF"), QStringLiteral("CNPJ")});
    MostraFiltro1(false);
    DefineColunasGrade({{QStringLiteral("NUM_NF"), QStringLiteral("NF")},
                        {QStringLiteral("DATA_EMISSAO"), QStringLiteral("Emissão")},
                        {QStringLiteral("SIGLAAEREA"), QStringLiteral("Praça")},
                        {QStringLiteral("CNPJ"), QStringLiteral("CNPJ")},
                        {QStringLiteral("CLIENTE"), QStringLiteral("Cliente")},
                        {QStringLiteral("CONDPAGTO"), QStringLiteral("Pagamento")},
                        {QStringLiteral("VLRTOT_NF"), QStringLiteral("Valor NF")},
                        {QStringLiteral("OPERADOR"), QStringLiteral("Operador")}});

    auto* linha = new QWidget(pnlPesquisa);
    linha->setObjectName(QStringLiteral("pnlFiltrosNF"));
    auto* layout = new QHBoxLayout(linha);
    layout->setContentsMargins(0, 0, 0, 0);
    EdtValor = edit(linha, layout, QStringLiteral("Valor"), QStringLiteral("EdtValor"));
    EdtPraca = edit(linha, layout, QStringLiteral("Praça"), QStringLiteral("EdtPraca"));
    EdtDataEmissao = edit(linha, layout, QStringLiteral("Filtra por Data Emissão"), QStringLiteral("EdtDataEmissao"));
    EdtDataEmissao->setPlaceholderText(QStringLiteral("dd/mm/aaaa"));
    EdtGrupo = edit(linha, layout, QStringLiteral("Filtra por Grupo Empresa"), QStringLiteral("EdtGrupo"));
    // Typing is blocked, so the group changes only through the two buttons beside it.
    EdtGrupo->setReadOnly(true);
    // Group 0 stands for no group and leaves the filter empty: 3 gives "3", 0 gives "" and not
    // "0".
    EdtGrupo->setText(GrupoEmpresaLogado ? QString::number(GrupoEmpresaLogado) : QString());
    SB_PesqGrupo = new QToolButton(linha);
    SB_PesqGrupo->setObjectName(QStringLiteral("SB_PesqGrupo"));
    SB_PesqGrupo->setText(QStringLiteral("..."));
    layout->addWidget(SB_PesqGrupo);
    SB_LimpaGrupo = new QToolButton(linha);
    SB_LimpaGrupo->setObjectName(QStringLiteral("SB_LimpaGrupo"));
    SB_LimpaGrupo->setText(QStringLiteral("X"));
    layout->addWidget(SB_LimpaGrupo);
    layout->addStretch();
    // Puts the filters in grid row 2 across six columns. The cast yields null for another kind of
    // layout, and the row is then not placed.
    if (auto* grade = qobject_cast<QGridLayout*>(pnlPesquisa->layout()))
        grade->addWidget(linha, 2, 0, 1, 6);
    connect(SB_PesqGrupo, &QToolButton::clicked, this, [this] { SB_PesqGrupoClick(); });
    connect(SB_LimpaGrupo, &QToolButton::clicked, this, [this] { EdtGrupo->clear(); });
}

void TFPesqComplexaNF::SB_PesqGrupoClick()
{
    // Whatever the lookup hands back replaces the text, so an empty result also removes the group
    // filter.
    EdtGrupo->setText(AbrePesquisa(QStringLiteral("TFPesqSimplesGrupoEmpresa")));
}

void TFPesqComplexaNF::btnPesquisarClick()
{
    // Designated initializers must follow the order in which the members of FiltroPesquisaNF are
    // declared.
    const FiltroPesquisaNF filtro{.numero = Edt(1)->text(),
                                  .cnpj = Edt(2)->text(),
                                  .valor = EdtValor->text(),
                                  .praca = EdtPraca->text(),
                                  .data = EdtDataEmissao->text(),
                                  .contem = CbContem->isChecked(),
                                  .grupo = EdtGrupo->text()};
    // Done before the question and the validation, so that leaving early on a "No" or an error
    // keeps neither old rows nor an enabled confirm button.
    QrySelecao->close();
    btnConfirma->setEnabled(false);
    // The && asks the user only when PerguntaContem wants it for these filters; any answer but yes
    // ends the search.
    if (NotaFiscal::PerguntaContem(filtro)
        && MensagemSistema(this,
                           QStringLiteral("Pesquisas com a opção \"Contém\" ativada podem demorar um longo período!\n"
                                          "Deseja realmente ativar este recurso?\n"
                                          "[Para continuar a pesquisa clique em \"Sim\"]"),
                           MB_YESNO | MB_ICONWARNING)
               != IDYES)
        return;
    QString erro;
    // No value means there is nothing to run. An error text tells why; without one, the generic
    // request to choose a filter is shown.
    const std::optional<ConsultaNotaFiscal> consulta = NotaFiscal::ConsultaPesquisa(filtro, &erro);
    if (!consulta) {
        MensagemTitulo(this, erro.isEmpty() ? QStringLiteral("Selecione uma opção para fazer a consulta") : erro,
                       QStringLiteral(" ATENÇÃO"), MB_ICONINFORMATION | MB_TOPMOST);
        return;
    }
    // SQL and values come from the same consulta and belong together, so both are replaced before
    // the query opens.
    QrySelecao->setSql(consulta->sql);
    QrySelecao->setParamValues(consulta->valores);
    QrySelecao->open();
    btnConfirma->setEnabled(true);
}

// OK before any search returns nothing.
void TFPesqComplexaNF::PreencheRetornos()
{
    // A search that found no rows empties the registers as well.
    if (QrySelecao->isActive() && !QrySelecao->isEmpty())
        CopiaRetornos(3);
    else
        LimpaRetornoPesquisa(1, 3);
}

void TFPesqComplexaNF::btnFecharClick()
{
    PesquisaConfirmada = false;
    // Emptied so that a caller reading the registers after a cancel does not take up the values of
    // an earlier search.
    LimpaRetornoPesquisa(1, 3);
    Encerra(QDialog::Rejected);
}

// Number and tax id take digits only; a "." typed in the value is its decimal comma.
void TFPesqComplexaNF::FormKeyPress(QChar& key)
{
    QWidget* foco = focusWidget();
    // QChar(8) is backspace, which must pass for corrections. In these two edits "a" becomes a
    // null character, while "7" falls through to the base class.
    if ((foco == Edt(1) || foco == Edt(2)) && !key.isDigit() && key != QChar(8))
        key = QChar();
    else if (foco == EdtValor && key == QLatin1Char('.'))
        key = QLatin1Char(',');
    else
        TFPesqComplexa::FormKeyPress(key);
}
