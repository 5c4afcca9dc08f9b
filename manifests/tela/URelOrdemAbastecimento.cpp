/*
 * Builds the filter screen of the fuel order report and turns its fields into one of two outputs.
 * ImprimirClick drives both: with Excel ticked it posts the lines of LinhasPlanilha to the report
 * service, otherwise it fetches the report named by NomeRelatorio, fills it in MontaRelatorio and
 * shows it in a window. The widgets themselves hold the state, so both paths read the filters at
 * the moment of printing. The station is the exception in how it is filled, since it comes from a
 * search screen through the global RetornoPesquisa values.
 */
#include "manifests/tela/URelOrdemAbastecimento.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QScopeGuard>
#include <QVBoxLayout>

#include "FuncaoGlobal/UDMDatabase.h"
#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/URelatorio.h"
#include "FuncaoGlobal/UWeb.h"
#include "forms/UFuncoesTela.h"
#include "manifests/tela/UCadOrdemAbastecimentoPosto.h"
#include "manifests/tela/UFiltrosRelatorioFrota.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/report/Relatorio.h"
#include "platform/ui/Look.h"
#include "platform/ui/MaskEdit.h"

namespace {

// The spreadsheet of the catalogue's fuel report, named by its command text.
const QString kComandoPlanilha = QStringLiteral("EXEC korvelta.dbo.STORED_PLANILHA_ABASTECIMENTO");

// Turns an invalid date into a null QVariant, so that a date not filled in reaches the report as
// null instead of as an invalid QDate.
QVariant dataOuNula(const QDate& data)
{
    return data.isValid() ? QVariant(data) : QVariant();
}

// Gives null for blank text and the trimmed text otherwise: "   " becomes null and " ABC1234 "
// becomes "ABC1234". MontaRelatorio uses it for the text filters, so an empty field and one
// holding only spaces count the same.
QVariant textoOuNulo(const QString& texto)
{
    return texto.trimmed().isEmpty() ? QVariant() : QVariant(texto.trimmed());
}

}  // namespace

// Lays out the filters and wires the events. The flags ask for a dialog with a title bar but no
// system menu or close button.
TFRelOrdemAbastecimento::TFRelOrdemAbastecimento(QWidget* parent)
    : korv::ui::Form(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("FRelOrdemAbastecimento"));
    setWindowTitle(QStringLiteral("Relatório de Ordem de Abastecimento"));
    // Qt deletes the object once it closes, so the screen has to be created with new, and a
    // pointer kept by the caller dangles afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    auto* grade = new QGridLayout;
    layout->addLayout(grade);

    EdtPeriodo = CriaEditPeriodo(this, QStringLiteral("EdtPeriodo"));
    auto* rotuloPeriodo = new QLabel(QStringLiteral("&Período"), this);
    rotuloPeriodo->setBuddy(EdtPeriodo);
    grade->addWidget(rotuloPeriodo, 0, 0);
    grade->addWidget(EdtPeriodo, 0, 1);

    CMbBoxFilial = new QComboBox(this);
    CMbBoxFilial->setObjectName(QStringLiteral("CMbBoxFilial"));
    CMbBoxLocal = new QComboBox(this);
    CMbBoxLocal->setObjectName(QStringLiteral("CMbBoxLocal"));
    // The blank first entry lets the user go back to no place at all; textoOuNulo then turns it
    // into null.
    CMbBoxLocal->addItem(QString());
    korv::db::Dataset siglas(FDMDataBase->ADODatabase, QStringLiteral("select sigla from dbo.grupoempresa order by sigla"));
    siglas.open();
    for (; !siglas.eof(); siglas.next()) {
        CMbBoxFilial->addItem(siglas.field(0).asString());
        CMbBoxLocal->addItem(siglas.field(0).asString());
    }
    // QComboBox selects the first item added to an empty box, so without this line the first
    // branch would silently become a filter.
    CMbBoxFilial->setCurrentIndex(-1);
    grade->addWidget(new QLabel(QStringLiteral("Filial:"), this), 0, 2);
    grade->addWidget(CMbBoxFilial, 0, 3);

    const FiltroChaveNome placa = CriaFiltroPesquisa(this, grade, 1, QStringLiteral("&Placa"), QStringLiteral("EdtPlaca"),
                                                    QStringLiteral("SB_PesqVeiculo"), QStringLiteral("Edt_Veiculo"),
                                                    QStringLiteral("TFPesqSimplesVeiculo"), 7);
    EdtPlaca = placa.chave;
    SB_PesqVeiculo = placa.botao;
    Edt_Veiculo = placa.nome;
    MaiusculasAoDigitar(EdtPlaca);
    const FiltroChaveNome motorista = CriaFiltroPesquisa(this, grade, 2, QStringLiteral("&Motorista"),
                                                        QStringLiteral("Edt_motorista"), QStringLiteral("SB_PesqMotorista"),
                                                        QStringLiteral("Edt_MotoristaNome"),
                                                        QStringLiteral("TFPesqSimplesMotorista"), 11);
    Edt_motorista = motorista.chave;
    SB_PesqMotorista = motorista.botao;
    Edt_MotoristaNome = motorista.nome;

    // The cast is unchecked and relies on CriaBotaoPesquisa building a QToolButton.
    BitBtn1 = static_cast<QToolButton*>(CriaBotaoPesquisa(this, QStringLiteral("BitBtn1"), QStringLiteral("Pesquisa de Posto")));
    EdtPostoDs = CriaMostrador(this, QStringLiteral("EdtPostoDs"));
    EdtPostoID = CriaMostrador(this, QStringLiteral("EdtPostoID"));
    // Hidden because it only carries the station's id to the report; the user sees the description
    // in EdtPostoDs.
    EdtPostoID->setVisible(false);
    grade->addWidget(new QLabel(QStringLiteral("Posto"), this), 3, 0);
    auto* linhaPosto = new QHBoxLayout;
    linhaPosto->addWidget(BitBtn1);
    linhaPosto->addWidget(EdtPostoDs, 1);
    grade->addLayout(linhaPosto, 3, 1);
    grade->addWidget(new QLabel(QStringLiteral("Local Abastecimento:"), this), 3, 2);
    grade->addWidget(CMbBoxLocal, 3, 3);

    auto* ordem = new QGroupBox(QStringLiteral("Ordenar Por"), this);
    ordem->setObjectName(QStringLiteral("RgOrdem"));
    auto* linhaOrdem = new QHBoxLayout(ordem);
    RbtnNOrdem = new QRadioButton(QStringLiteral("Nº de Ordem"), ordem);
    RbtnNOrdem->setObjectName(QStringLiteral("RbtnNOrdem"));
    RbrnPlaca = new QRadioButton(QStringLiteral("Placa"), ordem);
    RbrnPlaca->setObjectName(QStringLiteral("RbrnPlaca"));
    RbtnCupom = new QRadioButton(QStringLiteral("Cupom Fiscal"), ordem);
    RbtnCupom->setObjectName(QStringLiteral("RbtnCupom"));
    // Matches the fallback of NomeRelatorio, which returns the plate report when neither of the
    // other two buttons is checked.
    RbrnPlaca->setChecked(true);
    for (QRadioButton* r : {RbtnNOrdem, RbrnPlaca, RbtnCupom})
        linhaOrdem->addWidget(r);
    cbx_Excel = new QCheckBox(QStringLiteral("Excel"), this);
    cbx_Excel->setObjectName(QStringLiteral("cbx_Excel"));
    grade->addWidget(ordem, 4, 0, 1, 3);
    grade->addWidget(cbx_Excel, 4, 3);

    // Has to come before the next line, which connects a handler to the Imprimir button set here.
    CriaBotoesRelatorio(this, layout, Imprimir, Sair);
    AoClicar(Imprimir, this, [this] { ImprimirClick(); });
    AoClicar(BitBtn1, this, [this] { BitBtn1Click(); });
    // Clears the vehicle's name only when the plate was emptied, so that no name stays beside a
    // blank filter. A plate that is filled in leaves the name untouched.
    AoSair(EdtPlaca, this, [this] {
        if (EdtPlaca->text().trimmed().isEmpty())
            Edt_Veiculo->clear();
    });
    AoSair(Edt_motorista, this, [this] {
        if (Edt_motorista->text().trimmed().isEmpty())
            Edt_MotoristaNome->clear();
    });
}

// Opens the station search and copies its result from the globals. With RetornoPesquisa1 empty
// both fields end up blank, whatever RetornoPesquisa2 still holds, so id and description stay in
// step.
void TFRelOrdemAbastecimento::BitBtn1Click()
{
    AbrePesquisaPosto(this);
    EdtPostoID->setText(RetornoPesquisa1);
    EdtPostoDs->setText(RetornoPesquisa1.isEmpty() ? QString() : RetornoPesquisa2);
}

// The sort order is chosen by picking a different report, not by a parameter. ImprimirClick
// fetches by this name and MontaRelatorio loads by it, so both must see the same radio button.
QString TFRelOrdemAbastecimento::NomeRelatorio() const
{
    if (RbtnNOrdem->isChecked())
        return QStringLiteral("Rel_Ordem_combustivel_NOrdem");
    if (RbtnCupom->isChecked())
        return QStringLiteral("Rel_Ordem_combustivel_Cupom");
    return QStringLiteral("Rel_Ordem_combustivel");
}

// Loads the chosen definition and sets its parameters by name, with null standing for a filter
// left empty. ImprimirClick calls it only after BaixaRelatorio has succeeded for the same name.
korv::report::Relatorio TFRelOrdemAbastecimento::MontaRelatorio() const
{
    korv::report::Relatorio relatorio(korv::report::CarregaDefinicao(NomeRelatorio()));
    const PeriodoMascara periodo = LePeriodo(*EdtPeriodo);
    bool numero = false;
    // The flag is needed because toInt also returns 0 on failure. An empty id gives posto 0 with
    // numero false, and id_posto is then sent as null rather than as station 0.
    const int posto = EdtPostoID->text().trimmed().toInt(&numero);
    const QList<std::pair<QString, QVariant>> valores{
        {QStringLiteral("dt_ini"), dataOuNula(periodo.inicio)},
        {QStringLiteral("dt_fim"), dataOuNula(periodo.fim)},
        {QStringLiteral("cpf_motorista"), textoOuNulo(Edt_motorista->text())},
        {QStringLiteral("placa"), textoOuNulo(EdtPlaca->text())},
        {QStringLiteral("filial"), textoOuNulo(CMbBoxFilial->currentText())},
        {QStringLiteral("id_posto"), numero ? QVariant(posto) : QVariant()},
        {QStringLiteral("local_abastecimento"), textoOuNulo(CMbBoxLocal->currentText())}};
    for (const auto& [nome, valor] : valores)
        relatorio.defineParametro(nome, valor);
    // Without a period the same sentence is printed with the dates left blank.
    const QString texto = periodo.informado() ? QStringLiteral("Período de %1 00:00 à %2 23:59").arg(periodo.inicioTexto(), periodo.fimTexto())
                                              : QStringLiteral("Período de  00:00 à  23:59");
    DefineFormulasCrystal(relatorio, {QStringLiteral("PERIODO=") + texto});
    return relatorio;
}

// Builds the request as name=value text. Unlike the report's parameters, an empty filter stays as
// an empty value here: no station gives "@id_posto=".
QStringList TFRelOrdemAbastecimento::LinhasPlanilha() const
{
    const PeriodoMascara periodo = LePeriodo(*EdtPeriodo);
    // The service's report id is looked up by the command text, so kComandoPlanilha must match the
    // catalogue's entry. A null result leaves "idrelatorio=" with nothing after it.
    const QVariant id = FDMDataBase->ADODatabase->queryValue(QStringLiteral("select dbo.getidrelatoriocomando(:comando)"),
                                                             {kComandoPlanilha});
    return {QStringLiteral("@dt_ini=") + periodo.inicioTexto(),
            QStringLiteral("@dt_fim=") + periodo.fimTexto(),
            QStringLiteral("@placa=") + EdtPlaca->text().trimmed(),
            QStringLiteral("@filial=") + CMbBoxFilial->currentText(),
            QStringLiteral("@id_posto=") + EdtPostoID->text().trimmed(),
            QStringLiteral("@local_abastecimento=") + CMbBoxLocal->currentText(),
            QStringLiteral("head=*"),
            QStringLiteral("idrelatorio=") + (id.isNull() ? QString() : id.toString()),
            QStringLiteral("template=planilhaabastecimento.xls"),
            QStringLiteral("cell_cb=C2"),
            QStringLiteral("cell_cs=A5")};
}

void TFRelOrdemAbastecimento::ImprimirClick()
{
    // Disabled while the request runs, so a second click cannot start another print. The guard
    // below turns it on again, also when an exception leaves the method.
    Imprimir->setEnabled(false);
    // Whatever happens, the screen is ready for another print without a branch chosen.
    const auto pronto = qScopeGuard([this] {
        CMbBoxFilial->setCurrentIndex(-1);
        Imprimir->setEnabled(true);
    });
    {
        // Lives in the inner block, so it is destroyed before the guard resets the branch and the
        // button.
        korv::ui::BusyCursor ampulheta;
        if (cbx_Excel->isChecked()) {
            PedidoRelatorioWebPostado(LinhasPlanilha());
        } else if (BaixaRelatorio(NomeRelatorio())) {
            korv::report::Relatorio relatorio = MontaRelatorio();
            ExecutaCrystal(relatorio, SaidaRelatorio::Janela);
        }
    }
}
