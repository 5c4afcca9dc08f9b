/*
 * Searches invoices by number, CNPJ/CPF, name, issue date and value with a percentage of
 * difference. The constructor configures the inherited search screen and adds a row of extra
 * filters to its panel. A search gathers the inputs into a filter, has TFatura turn it into SQL
 * with parameter values, and runs that on the shared selection dataset.
 */
#include "billing/tela/UPesqComplexaFatura.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "FuncaoGlobal/UFuncoesPesquisa.h"
#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UMensagem.h"
#include "billing/modelo/UFatura.h"

TFPesqComplexaFatura::TFPesqComplexaFatura(QWidget* parent) : TFPesqComplexa(parent)
{
    setObjectName(QStringLiteral("FPesqComplexaFatura"));
    ConfigPesqComplexa config;
    config.titulo = QStringLiteral("Pesquisa de Fatura");
    config.tabela = QStringLiteral("VIEW_PESQUISAFATURA");
    // Same order as the captions given to DefineEditsVisiveis and as Edt(1) to Edt(3) in the
    // search, so a change to one has to be made in all three.
    config.campos = QStringLiteral("NUMERO_FAT,COD_CNPJ_CPF,NOMECLIE");
    config.campoChave = QStringLiteral("NUMERO_FAT");
    config.ordem = QStringLiteral("NUMERO_FAT DESC");
    config.retornos[0] = QStringLiteral("NUMERO_FAT");
    config.retornos[1] = QStringLiteral("COD_CNPJ_CPF");
    config.retornos[2] = QStringLiteral("NOMECLIE");
    // The fourth return value is the invoice's company group, which the grid also shows as its
    // first column.
    config.retornos[3] = QStringLiteral("COD_GRUPOEMPRESA_FAT");
    AplicaConfiguracao(config);
    DefineEditsVisiveis({QStringLiteral("Nº Fatura"), QStringLiteral("CNPJ/CPF"), QStringLiteral("Nome")});
    MostraFiltro1(false);
    DefineColunasGrade({{QStringLiteral("COD_GRUPOEMPRESA_FAT"), QStringLiteral("Grupo")},
                        {QStringLiteral("NUMERO_FAT"), QStringLiteral("Nº Fatura")},
                        {QStringLiteral("DATA_EMISSAO"), QStringLiteral("Data Emissão")},
                        {QStringLiteral("LETRA"), QStringLiteral("Letra")},
                        {QStringLiteral("SIG_BANCO"), QStringLiteral("Banco")},
                        {QStringLiteral("COD_CNPJ_CPF"), QStringLiteral("CNPJ/CPF")},
                        {QStringLiteral("NOMECLIE"), QStringLiteral("Nome")},
                        {QStringLiteral("TOT_BRUTO"), QStringLiteral("Bruto")},
                        {QStringLiteral("DESCONTO"), QStringLiteral("Desconto")},
                        {QStringLiteral("TOT_LIQUIDO"), QStringLiteral("Líquido")}});

    // Parented to the search panel, which therefore owns the row and the inputs inside it.
    auto* linha = new QWidget(pnlPesquisa);
    linha->setObjectName(QStringLiteral("pnlFiltrosFatura"));
    auto* layout = new QHBoxLayout(linha);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new QLabel(QStringLiteral("Filtra por Data Emissão"), linha));
    EdtDataEmissao = new QLineEdit(linha);
    EdtDataEmissao->setObjectName(QStringLiteral("EdtDataEmissao"));
    EdtDataEmissao->setPlaceholderText(QStringLiteral("dd/mm/aaaa"));
    layout->addWidget(EdtDataEmissao);
    layout->addWidget(new QLabel(QStringLiteral("Valor"), linha));
    EdtValor = new QLineEdit(linha);
    EdtValor->setObjectName(QStringLiteral("EdtValor"));
    layout->addWidget(EdtValor);
    layout->addWidget(new QLabel(QStringLiteral("% Dif."), linha));
    EdtPercDif = new QSpinBox(linha);
    EdtPercDif->setObjectName(QStringLiteral("EdtPercDif"));
    // Whole percentages from 0 to 100; the spin box starts at 0, so the filter receives "0" when
    // it is left alone.
    EdtPercDif->setRange(0, 100);
    layout->addWidget(EdtPercDif);
    layout->addStretch();
    // The row goes in grid row 2 and spans six columns, provided the panel's layout is a grid.
    if (auto* grade = qobject_cast<QGridLayout*>(pnlPesquisa->layout()))
        grade->addWidget(linha, 2, 0, 1, 6);
}

void TFPesqComplexaFatura::btnPesquisarClick()
{
    // The texts are passed as typed, without checks here; ConsultaPesquisa either builds the query
    // or explains in erro why it can't.
    FiltroPesquisaFatura filtro{.numero = Edt(1)->text(),
                                .cnpj = Edt(2)->text(),
                                .nome = Edt(3)->text(),
                                .contem = CbContem->isChecked(),
                                .data = EdtDataEmissao->text(),
                                .valor = EdtValor->text(),
                                .percentual = QString::number(EdtPercDif->value()),
                                .usuario = UsuarioLogadoCurto,
                                .somenteProprias = SomenteProprias};
    QString erro;
    const std::optional<ConsultaFatura> consulta = TFatura::ConsultaPesquisa(filtro, &erro);
    if (!consulta) {
        MensagemSistema(this, erro, MB_OK | MB_ICONERROR);
        // Leaves before the dataset is touched, so the earlier result stays in the grid after a
        // rejected filter.
        return;
    }
    // The long-wait text needs both the "contains" box and a date; a date of blanks alone counts
    // as none.
    lblMessage->setText(CbContem->isChecked() && !filtro.data.trimmed().isEmpty()
                            ? QStringLiteral("Esta pesquisa pode demorar um longo período!")
                            : QStringLiteral("Processando dados da tabela ..."));
    lblMessage->show();
    // The old result is closed before the SQL is replaced, and the values are set after the SQL
    // whose parameters they fill; open() then runs the pair.
    QrySelecao->close();
    QrySelecao->setSql(consulta->sql);
    QrySelecao->setParamValues(consulta->valores);
    QrySelecao->open();
    lblMessage->hide();
    PosicionaPesquisa(*QrySelecao, edits(), CampoChave);
    // Evaluated after the result is open and positioned, since the confirm button depends on the
    // outcome of this search.
    btnConfirma->setEnabled(OkAposPesquisa());
}

// Cancela empties the first three registers; the fourth stays as it was.
void TFPesqComplexaFatura::btnFecharClick()
{
    // The flag is reset along with the registers, so an earlier confirmation doesn't survive a
    // cancel. The register left alone is the company group, the last of the four configured in the
    // constructor.
    PesquisaConfirmada = false;
    LimpaRetornoPesquisa(1, 3);
    Encerra(QDialog::Rejected);
}
