/*
 * Reports on clients without a seller for a period, optionally narrowed by state and CEP range.
 * The constructor lays the fields out in the inherited grid m_grade, where m_linha is the next
 * free row and has to move on after each block. A print click takes one of two paths:
 * LinhasPlanilha turns the fields into text lines for the web sheet, or Pedido turns them into
 * report parameters. Both read the widgets at that moment, so no filter is kept elsewhere. The
 * state is checked against the database when its field is left.
 */
#include "management/telas/URelPerformance_Cliente_Sem_Vendedor.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QRegularExpressionValidator>

#include "FuncaoGlobal/UExecutaSql.h"
#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UMensagem.h"
#include "FuncaoGlobal/UWeb.h"
#include "forms/UFuncoesTela.h"
#include "platform/ui/Look.h"

namespace {

// The clients-without-seller sheet in the report catalogue.
constexpr int kPlanilhaClientesSemVendedor = 2503;

// Keeps only the digits: "01310-100" gives "01310100". The input mask leaves its hyphen in the
// text even when nothing was typed, so this is also what makes a blank field come out empty.
QString cep(const QLineEdit* edit)
{
    return edit->text().remove(QRegularExpression(QStringLiteral("[^0-9]")));
}

}  // namespace

TFRelPerformance_Cliente_Sem_Vendedor::TFRelPerformance_Cliente_Sem_Vendedor(QWidget* parent)
    : TTelaRelatorioFaturamento(parent, QStringLiteral("FRelPerformance_Cliente_Sem_Vendedor"),
                                QStringLiteral("Performance Vendedor X Cliente"))
{
    // CustomizeWindowHint drops the default title bar buttons and only the title is asked back, so
    // the frame offers no close button.
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    // The period fields have to exist before the next line sets DataInicio.
    criaPeriodo();
    DataInicio->setDate(QDate::currentDate());
    Edt_Estado2 = new QLineEdit(this);
    Edt_Estado2->setObjectName(QStringLiteral("Edt_Estado2"));
    Edt_Estado2->setMaxLength(2);
    Edt_Estado2->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[A-Za-z]{0,2}")), Edt_Estado2));
    // textEdited fires for typing but not for setText, so writing the upper-case text back does
    // not call this handler again.
    connect(Edt_Estado2, &QLineEdit::textEdited, Edt_Estado2, [this](const QString& texto) {
        if (texto != texto.toUpper())
            Edt_Estado2->setText(texto.toUpper());
    });
    SB_PesqEstado2 = CriaBotaoPesquisa(this, QStringLiteral("SB_PesqEstado2"), QStringLiteral("Pesquisa Estado"));
    auto* linhaUf = new QHBoxLayout;
    linhaUf->addWidget(Edt_Estado2);
    linhaUf->addWidget(SB_PesqEstado2);
    m_grade->addWidget(CriaRotulo(this, QStringLiteral("Lbl_Estado2"), QStringLiteral("UF")), m_linha, 0);
    m_grade->addLayout(linhaUf, m_linha + 1, 0);
    // The label takes one row and the field the row below it, hence two.
    m_linha += 2;
    const auto campoCep = [this](const QString& nome) {
        auto* edit = new QLineEdit(this);
        edit->setObjectName(nome);
        edit->setInputMask(QStringLiteral("99999-999;_"));
        return edit;
    };
    Edt_Cep1 = campoCep(QStringLiteral("Edt_Cep1"));
    Edt_Cep2 = campoCep(QStringLiteral("Edt_Cep2"));
    m_grade->addWidget(CriaRotulo(this, QStringLiteral("Lbl_Cep1"), QStringLiteral("Faixa de Cep")), m_linha, 0);
    m_grade->addWidget(CriaRotulo(this, QStringLiteral("Lbl_Cep2"), QStringLiteral("a")), m_linha, 1);
    m_grade->addWidget(Edt_Cep1, m_linha + 1, 0);
    m_grade->addWidget(Edt_Cep2, m_linha + 1, 1);
    m_linha += 2;
    CBExcel = new QCheckBox(QStringLiteral("Planilha em Excel"), this);
    CBExcel->setObjectName(QStringLiteral("CBExcel"));
    m_grade->addWidget(CBExcel, m_linha++, 0);
    criaBotoes();
    AoSair(Edt_Estado2, this, [this] { Edt_Estado2Exit(); });
    AoClicar(SB_PesqEstado2, this, [this] { SB_PesqEstado2Click(); });
}

// A blank state means no state filter and passes unchecked. The answer "NÃO" alone rejects the
// entry; any other answer accepts it.
void TFRelPerformance_Cliente_Sem_Vendedor::Edt_Estado2Exit()
{
    const QString uf = Edt_Estado2->text().trimmed();
    if (uf.isEmpty())
        return;
    if (ConsultaValor(QStringLiteral("select retorna from dbo.stored_fk_estado(:s)"), {uf}).toString() != QStringLiteral("NÃO"))
        return;
    MensagemSistema(this, QStringLiteral("Sigla do Estado não Existe."), MB_OK | MB_ICONWARNING);
    // Clearing before the focus returns lets the user leave again, since a blank field is
    // accepted.
    Edt_Estado2->clear();
    Edt_Estado2->setFocus();
}

void TFRelPerformance_Cliente_Sem_Vendedor::SB_PesqEstado2Click()
{
    // The result replaces the field even when it is empty, which removes the state filter.
    Edt_Estado2->setText(AbrePesquisa(QStringLiteral("TFPesqSimplesEstado")).trimmed());
}

// Blank filters still get their line, such as "Estado=" with nothing after it. The dates go as
// day/month/year, 5 March 2024 being 05/03/2024, and appear again in the heading.
QStringList TFRelPerformance_Cliente_Sem_Vendedor::LinhasPlanilha() const
{
    const QString formato = QStringLiteral("dd/MM/yyyy");
    const QString inicio = DataInicio->date().toString(formato);
    const QString fim = DataFim->date().toString(formato);
    return {QStringLiteral("DT_Ini=") + inicio,
            QStringLiteral("DT_Fim=") + fim,
            QStringLiteral("Estado=") + Edt_Estado2->text().trimmed(),
            QStringLiteral("CEP_ORIGEM=") + cep(Edt_Cep1),
            QStringLiteral("CEP_DESTINO=") + cep(Edt_Cep2),
            QStringLiteral("idrelatorio=%1").arg(kPlanilhaClientesSemVendedor),
            QStringLiteral("head=Planilha de Clientes Sem Vendedor - Período de ") + inicio + QStringLiteral(" a ") + fim};
}

// The period's parameters come first, then uf, cep1 and cep2, which are present as empty strings
// when nothing was entered.
PedidoRelatorio TFRelPerformance_Cliente_Sem_Vendedor::Pedido() const
{
    return {.relatorio = QStringLiteral("Performance_Cliente_Sem_Vendedor"),
            .parametros = Periodo() + QList<QPair<QString, QVariant>>{{QStringLiteral("uf"), Edt_Estado2->text().trimmed()},
                                                                      {QStringLiteral("cep1"), cep(Edt_Cep1)},
                                                                      {QStringLiteral("cep2"), cep(Edt_Cep2)}},
            .formulas = FormulasPeriodo()};
}

void TFRelPerformance_Cliente_Sem_Vendedor::ImprimirClick()
{
    if (CBExcel->isChecked()) {
        // Lives until the return below, so it spans the whole request.
        korv::ui::BusyCursor ampulheta;
        PedidoRelatorioWeb(LinhasPlanilha());
        return;
    }
    ExecutaRelatorio(Pedido());
}
