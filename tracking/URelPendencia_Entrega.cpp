/*
 * Prints the pending deliveries for an origin and a customer document number, with a switch that
 * sends the exception flag. A fixed table of cargo kinds ties the form to the report: it fills the
 * combo box, tells Parametros which parameter a kind sets and gives Cabecalho the heading. On
 * Imprimir, BaixaRelatorio must succeed before MontaRelatorio loads the definition, passes the
 * values by name and adds the heading.
 */
#include "tracking/URelPendencia_Entrega.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "FuncaoGlobal/URelatorio.h"
#include "FuncaoGlobal/UWeb.h"
#include "forms/UFuncoesTela.h"
#include "platform/report/Relatorio.h"
#include "platform/ui/Look.h"
#include "tracking/UFiltroClienteRelatorio.h"

namespace {

const QString kRelPendenciaEntrega = QStringLiteral("Pendencia_Entrega_novo");
// The order matters: Parametros writes by position into a list that MontaRelatorio pairs with
// these names. Positions 0, 2 and 7 come from the form, and positions 1 and 3 to 6 belong to the
// cargo kinds, so inserting a name means renumbering both.
const QStringList kParametrosPendenciaEntrega{QStringLiteral("origem"),     QStringLiteral("geral"),    QStringLiteral("cnpj"),
                              QStringLiteral("convencional"), QStringLiteral("escalonada"), QStringLiteral("expressa"),
                              QStringLiteral("prazoAcordado"), QStringLiteral("exceto")};

// One row of the cargo table: the caption in the combo box, the single parameter the kind sets
// with its value, and the heading printed for it.
struct TipoCarga {
    QString nome;
    int parametro;  // the parameter the kind sets (0-based)
    QString valor;
    QString cabecalho;
};

// The list is built on the first call and shared afterwards. A row's position is also its combo
// box index. "Todas" must stay last, because the constructor selects the last row and the lookups
// fall back on it.
const QList<TipoCarga>& tiposCarga()
{
    static const QList<TipoCarga> tipos{
        {QStringLiteral("Carga Convencional"), 3, QStringLiteral("S"),
         QStringLiteral("RELATÓRIO DE PENDÊNCIAS DE ENTREGA - CARGA CONVENCIONAL")},
        {QStringLiteral("Carga Expressa Emergencia"), 1, QStringLiteral("N"),
         QStringLiteral("RELATÓRIO DE PENDÊNCIAS DE ENTREGA - CARGA EXPRESSA E EMERGÊNCIA")},
        {QStringLiteral("Carga Escalonada"), 4, QStringLiteral("S"), QStringLiteral("RELATÓRIO DE PENDÊNCIAS DE ENTREGA - CARGA ESCALONADA")},
        {QStringLiteral("Carga Expressa"), 5, QStringLiteral("S"), QStringLiteral("RELATÓRIO DE PENDÊNCIAS DE ENTREGA - CARGA EXPRESSA")},
        {QStringLiteral("Carga Convencional C/ Prazo Acordado"), 6, QStringLiteral("S"),
         QStringLiteral("RELATÓRIO DE PENDÊNCIAS DE ENTREGA - CARGA CONVENCIONAL C\\PRAZO ACORDADO")},
        {QStringLiteral("Todas"), 1, QStringLiteral("S"), QStringLiteral("RELATÓRIO DE PENDÊNCIAS DE ENTREGA - GERAL")}};
    return tipos;
}

}  // namespace

TFRelPendencia_Entrega::TFRelPendencia_Entrega(QWidget* parent) : korv::ui::Form(parent, Qt::Tool)
{
    setObjectName(QStringLiteral("FRelPendencia_Entrega"));
    setWindowTitle(QStringLiteral("Pendência de Entregas"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    auto* grade = new QGridLayout;
    EdtOrigem = new QLineEdit(this);
    EdtOrigem->setObjectName(QStringLiteral("EdtOrigem"));
    EdtOrigem->setMaxLength(3);
    EdtOrigem->setMaximumWidth(60);
    MaiusculasAoDigitar(EdtOrigem);
    EdtCnpjCpf = new QLineEdit(this);
    EdtCnpjCpf->setObjectName(QStringLiteral("EdtCnpjCpf"));
    EdtCnpjCpf->setMaxLength(14);
    MaiusculasAoDigitar(EdtCnpjCpf);
    CkExceto = new QCheckBox(QStringLiteral("Exceto"), this);
    CkExceto->setObjectName(QStringLiteral("CkExceto"));
    grade->addWidget(CriaRotulo(this, QStringLiteral("Lbl_Origem"), QStringLiteral("Origem")), 0, 0);
    grade->addWidget(CriaRotulo(this, QStringLiteral("Lbl_CnpjCpf"), QStringLiteral("CNPJ/CPF")), 0, 1);
    grade->addWidget(EdtOrigem, 1, 0);
    grade->addWidget(EdtCnpjCpf, 1, 1);
    grade->addWidget(CkExceto, 1, 2);
    layout->addLayout(grade);

    for (const QString& linha : {QStringLiteral("São exibidas as ND's não entregues no seguintes modais:"),
                                 QStringLiteral("1) Carga Convencional com Prazo Acordado"),
                                 QStringLiteral("2) Carga Convencional com Emergência"), QStringLiteral("3) Carga Expressa")})
        layout->addWidget(new QLabel(linha, this));

    CbTipoCarga = new QComboBox(this);
    CbTipoCarga->setObjectName(QStringLiteral("CbTipoCarga"));
    for (const TipoCarga& tipo : tiposCarga())
        CbTipoCarga->addItem(tipo.nome);
    // The last of the six rows, index 5, is "Todas". The box is hidden on the next line, so the
    // user cannot change this choice on screen.
    CbTipoCarga->setCurrentIndex(int(tiposCarga().size()) - 1);
    CbTipoCarga->setVisible(false);
    layout->addWidget(CbTipoCarga);
    CriaBotoesRelatorio(this, layout, Imprimir, Sair);
    AoClicar(Imprimir, this, [this] { ImprimirClick(); });
}

QVariantList TFRelPendencia_Entrega::Parametros(int tipo, const QString& origem, const QString& cnpj, bool exceto)
{
    // The list starts with one invalid QVariant per parameter, and only four places are then
    // filled. For kind 0 these are origem, cnpj, exceto and convencional = "S"; geral, escalonada,
    // expressa and prazoAcordado stay without a value.
    QVariantList valores(kParametrosPendenciaEntrega.size());
    valores[0] = origem;
    valores[2] = cnpj;
    valores[7] = exceto ? QStringLiteral("S") : QStringLiteral("N");
    // An index outside the table, such as the -1 of a combo box without a selection, gives the
    // last row, so geral is set to "S". value() returns a copy, which the const reference keeps
    // alive until the method ends.
    const TipoCarga& escolhido = tiposCarga().value(tipo, tiposCarga().last());
    // Two kinds share position 1: "Todas" sends geral as "S" and "Carga Expressa Emergencia" sends
    // it as "N".
    valores[escolhido.parametro] = escolhido.valor;
    return valores;
}

QString TFRelPendencia_Entrega::Cabecalho(int tipo)
{
    // Uses the same fallback as Parametros, so an index outside the table gets the general heading
    // along with the general parameter.
    return tiposCarga().value(tipo, tiposCarga().last()).cabecalho;
}

korv::report::Relatorio TFRelPendencia_Entrega::MontaRelatorio() const
{
    korv::report::Relatorio relatorio(korv::report::CarregaDefinicao(kRelPendenciaEntrega));
    // One index serves both the parameters and the heading, which keeps the two on the same cargo
    // kind.
    const int tipo = CbTipoCarga->currentIndex();
    const QVariantList valores = Parametros(tipo, EdtOrigem->text(), EdtCnpjCpf->text(), CkExceto->isChecked());
    for (int i = 0; i < kParametrosPendenciaEntrega.size(); ++i)
        relatorio.defineParametro(kParametrosPendenciaEntrega.at(i), valores.at(i));
    // The heading is kept as written (the shared setter would cut the closing character).
    relatorio.defineFormula(QStringLiteral("CABECALHO"), QLatin1Char('"') + Cabecalho(tipo) + QLatin1Char('"'));
    return relatorio;
}

void TFRelPendencia_Entrega::ImprimirClick()
{
    ExecutaAcao(this, [this] {
        korv::ui::BusyCursor ampulheta;
        // A false result leaves before the definition is loaded; the wait cursor is a local object
        // and goes away with the return.
        if (!BaixaRelatorio(kRelPendenciaEntrega))
            return;
        korv::report::Relatorio relatorio = MontaRelatorio();
        ExecutaCrystal(relatorio, SaidaRelatorio::Janela);
    });
}
