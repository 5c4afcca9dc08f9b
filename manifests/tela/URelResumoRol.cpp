/*
 * Prints the local operations summary in two stages: a database function first stores the summary
 * rows under a fresh name, then a report or a spreadsheet request is given that name to find them.
 * ImprimirClick runs the stages in that order and keeps each name in m_limpeza. The rows have to
 * outlive the print, since only their name and the session are handed over, so they are discarded
 * when the screen closes or is destroyed. The motorist and plate handlers only look up the
 * descriptions shown beside the keys.
 */
#include "manifests/tela/URelResumoRol.h"

#include <QCloseEvent>
#include <QDateTime>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "FuncaoGlobal/UDMDatabase.h"
#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UMensagem.h"
#include "FuncaoGlobal/URelatorio.h"
#include "FuncaoGlobal/UWeb.h"
#include "forms/UFuncoesTela.h"
#include "manifests/tela/UFiltrosRelatorioFrota.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/report/Relatorio.h"
#include "platform/ui/Look.h"
#include "platform/ui/MaskEdit.h"

namespace {

const QString kComandoPlanilhaRol = QStringLiteral("EXEC dbo.Stored_Planilha_ANALITICO_ROL_FINAL");

// Dereferences the data module and its connection without a check, so both must exist.
// descartaResumos, which can run late, tests them first.
korv::db::Connection& conexao()
{
    return *FDMDataBase->ADODatabase;
}

}  // namespace

TFRelResumoRol::TFRelResumoRol(QWidget* parent) : korv::ui::Form(parent)
{
    setObjectName(QStringLiteral("FRelResumoRol"));
    setWindowTitle(QStringLiteral("Resumo de Operações Locais ( R.O.L. )"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    auto* grade = new QGridLayout;
    layout->addLayout(grade);

    EdtPeriodo = CriaEditPeriodo(this, QStringLiteral("EdtPeriodo"));
    const QString hoje = QDate::currentDate().toString(QStringLiteral("ddMMyyyy"));
    // The value is the digits of both dates run together: on 5 March 2024 it is
    // "0503202405032024", which sets start and end to today.
    EdtPeriodo->setValue(hoje + hoje);
    auto* rotuloPeriodo = new QLabel(QStringLiteral("&Período"), this);
    rotuloPeriodo->setBuddy(EdtPeriodo);
    grade->addWidget(rotuloPeriodo, 0, 0);
    grade->addWidget(EdtPeriodo, 0, 1);

    const FiltroChaveNome motorista = CriaFiltroPesquisa(this, grade, 1, QStringLiteral("&Motorista"),
                                                        QStringLiteral("Edt_motorista"), QStringLiteral("SB_PesqMotorista"),
                                                        QStringLiteral("Edt_MotoristaNome"),
                                                        QStringLiteral("TFPesqSimplesMotorista"), 11);
    Edt_motorista = motorista.chave;
    SB_PesqMotorista = motorista.botao;
    Edt_MotoristaNome = motorista.nome;
    const FiltroChaveNome placa = CriaFiltroPesquisa(this, grade, 2, QStringLiteral("&Placa"), QStringLiteral("EdtPlaca"),
                                                    QStringLiteral("SB_PesqVeiculo"), QStringLiteral("Edt_Veiculo"),
                                                    QStringLiteral("TFPesqSimplesVeiculo"), 7);
    EdtPlaca = placa.chave;
    SB_PesqVeiculo = placa.botao;
    Edt_Veiculo = placa.nome;
    MaiusculasAoDigitar(EdtPlaca);

    CbGrpEmp = new QComboBox(this);
    CbGrpEmp->setObjectName(QStringLiteral("CbGrpEmp"));
    korv::db::Dataset grupos(&conexao(), QStringLiteral("SELECT CODIGO, NOME, SIGLA FROM GRUPOEMPRESA ORDER BY SIGLA"));
    grupos.open();
    for (; !grupos.eof(); grupos.next()) {
        CbGrpEmp->addItem(grupos.fieldByName(QStringLiteral("SIGLA")).asString());
        // Preselects the group of the current login. If no row matches, the box keeps its first
        // item, which QComboBox selects by itself on the first insertion.
        if (grupos.fieldByName(QStringLiteral("CODIGO")).asInteger() == GrupoEmpresaLogado)
            CbGrpEmp->setCurrentIndex(CbGrpEmp->count() - 1);
    }
    grade->addWidget(new QLabel(QStringLiteral("Origem"), this), 3, 0);
    grade->addWidget(CbGrpEmp, 3, 1);
    CmbTipo = new QComboBox(this);
    CmbTipo->setObjectName(QStringLiteral("CmbTipo"));
    CmbTipo->addItems({QStringLiteral("A - Aproveitamento"), QStringLiteral("E - Específico"), QStringLiteral("C - Comum"),
                       QStringLiteral("D - Dedicado"), QStringLiteral("Todos")});
    CmbTipo->setCurrentIndex(-1);
    auto* rotuloTipo = new QLabel(QStringLiteral("&Tipo"), this);
    rotuloTipo->setBuddy(CmbTipo);
    grade->addWidget(rotuloTipo, 3, 2);
    grade->addWidget(CmbTipo, 3, 3);

    auto* saida = new QGroupBox(this);
    saida->setObjectName(QStringLiteral("GbSaida"));
    auto* linhaSaida = new QHBoxLayout(saida);
    RbAnalitico = new QRadioButton(QStringLiteral("Analítico"), saida);
    RbAnalitico->setObjectName(QStringLiteral("RbAnalitico"));
    CbSintetico = new QRadioButton(QStringLiteral("Sintético"), saida);
    CbSintetico->setObjectName(QStringLiteral("CbSintetico"));
    chkBoxExcel = new QRadioButton(QStringLiteral("Excel"), saida);
    chkBoxExcel->setObjectName(QStringLiteral("chkBoxExcel"));
    RbAnalitico->setChecked(true);
    for (QRadioButton* r : {RbAnalitico, CbSintetico, chkBoxExcel}) {
        linhaSaida->addWidget(r);
        // lblMensagem is only created further down, which works because clicked comes from user
        // action and not from the setChecked call above.
        connect(r, &QRadioButton::clicked, this, [this] { lblMensagem->clear(); });
    }
    grade->addWidget(saida, 4, 0, 1, 4);
    lblMensagem = new QLabel(this);
    lblMensagem->setObjectName(QStringLiteral("lblMensagem"));
    layout->addWidget(lblMensagem);
    CriaBotoesRelatorio(this, layout, Imprimir, Sair);

    // Read once per screen, so the prints made from it share one session value, which goes to the
    // report and to the spreadsheet.
    m_sessao = conexao().queryValue(QStringLiteral("select dbo.sessao_resumo_rol()")).toString();
    AoClicar(Imprimir, this, [this] { ImprimirClick(); });
    AoSair(Edt_motorista, this, [this] { Edt_motoristaExit(); });
    AoSair(EdtPlaca, this, [this] { EdtPlacaExit(); });
}

// Covers a screen destroyed without a close event. After a normal close the list is already empty
// and this call does nothing.
TFRelResumoRol::~TFRelResumoRol()
{
    descartaResumos();
}

// Shows the nickname for the typed CPF. The message is only information: the text stays in the
// field and a print still sends it.
void TFRelResumoRol::Edt_motoristaExit()
{
    const QString cpf = Edt_motorista->text().trimmed();
    // Cleared before the lookup, so a CPF that is empty or not found never keeps the previous
    // driver's name beside it.
    Edt_MotoristaNome->clear();
    if (cpf.isEmpty())
        return;
    const QVariant apelido = conexao().queryValue(QStringLiteral("select apelido from dbo.motorista where cpf = :cpf"), {cpf});
    if (apelido.isNull())
        MensagemTitulo(this, QStringLiteral("Motorista não localizado."), QStringLiteral("Informação"), MB_ICONINFORMATION);
    else
        Edt_MotoristaNome->setText(apelido.toString());
}

// Looks the plate up in upper case, the same form preparaResumo sends.
void TFRelResumoRol::EdtPlacaExit()
{
    const QString placa = EdtPlaca->text().trimmed().toUpper();
    Edt_Veiculo->clear();
    if (placa.isEmpty())
        return;
    // coalesce turns a missing model into an empty string, which leaves null to mean that no
    // vehicle has this plate.
    const QVariant modelo =
        conexao().queryValue(QStringLiteral("select coalesce(sig_modeloveiculo, '') from dbo.veiculo where placa = :placa"), {placa});
    if (modelo.isNull())
        MensagemTitulo(this, QStringLiteral("Veículo não localizado."), QStringLiteral("Informação"), MB_ICONINFORMATION);
    else
        Edt_Veiculo->setText(modelo.toString());
}

QString TFRelResumoRol::tipoOperacao() const
{
    const QString escolhido = CmbTipo->currentText();
    if (escolhido.isEmpty() || escolhido == QLatin1String("Todos"))
        return escolhido;
    return escolhido.left(1);
}

// Called for its effect, the rows stored under nome, so the returned value is ignored. The list of
// values follows the order of the placeholders in the text; a filter left empty is sent as an
// empty string, not as null.
void TFRelResumoRol::preparaResumo(const QString& nome, const QString& inicio, const QString& fim)
{
    conexao().queryValue(QStringLiteral("select dbo.stored_resumo_romaneio_ok(:dt_ini, :dt_fim, :sigla_grupoempresa, "
                                        ":cpf_motorista, :cd_placa, :cd_tipo, :tbl_name)"),
                         {inicio, fim, CbGrpEmp->currentText(), Edt_motorista->text().trimmed(),
                          EdtPlaca->text().trimmed().toUpper(), tipoOperacao(), nome});
}

// Takes the dates from the caller but the summary's name from m_ultimo, so ImprimirClick must set
// that first. Before a first print "tabela=" is empty.
QStringList TFRelResumoRol::LinhasPlanilha(const QString& inicio, const QString& fim) const
{
    const QVariant id = conexao().queryValue(QStringLiteral("select dbo.getidrelatoriocomando(:comando)"), {kComandoPlanilhaRol});
    return {QStringLiteral("dtini=") + inicio,
            QStringLiteral("dtfim=") + fim,
            QStringLiteral("head=Grupo Empresa"),
            QStringLiteral("idrelatorio=") + (id.isNull() ? QString() : id.toString()),
            QStringLiteral("template=ROLPERFORMACE.xls"),
            QStringLiteral("cell_cb=A1"),
            QStringLiteral("cell_cs=A2"),
            QStringLiteral("tabela=") + m_ultimo,
            QStringLiteral("sessao=") + m_sessao};
}

// Prints the summary already stored under nome. The same file name serves the fetch and the load,
// so it is worked out once.
void TFRelResumoRol::imprimeRelatorio(const QString& nome, const QString& inicio, const QString& fim)
{
    const QString arquivo = CbSintetico->isChecked() ? QStringLiteral("RESUMO_ROL_PRINCIPAL_SINTETICO")
                                                     : QStringLiteral("RESUMO_ROL_PRINCIPAL");
    // The rows stored for this print remain listed in m_limpeza and are discarded with the others.
    if (!BaixaRelatorio(arquivo))
        return;
    // The counts of open operations depend on the branch alone; period, driver, plate and type do
    // not narrow them.
    korv::db::Dataset abertas(&conexao(), QStringLiteral("select * from dbo.stored_operacoes_n_realizadas(:sigla)"));
    abertas.paramByName(QStringLiteral("sigla")).value = CbGrpEmp->currentText();
    abertas.open();
    korv::report::Relatorio relatorio(korv::report::CarregaDefinicao(arquivo));
    relatorio.defineParametro(QStringLiteral("tabela"), nome);
    relatorio.defineParametro(QStringLiteral("sessao"), m_sessao);
    DefineFormulasCrystal(relatorio, {QStringLiteral("Periodo=Periodo de %1 a %2").arg(inicio, fim),
                                      QStringLiteral("OPER_ABERTO=%1 Coletas / %2 ND's")
                                          .arg(abertas.fieldByName(QStringLiteral("COLETA_N_REALIZADA")).asString(),
                                               abertas.fieldByName(QStringLiteral("ND_N_ENTREGUE")).asString())});
    ExecutaCrystal(relatorio, SaidaRelatorio::Janela);
}

// Both outputs need the stored rows, so preparaResumo comes before either. Both dates are built
// together: with no period, both are empty strings.
void TFRelResumoRol::ImprimirClick()
{
    korv::ui::BusyCursor ampulheta;
    const PeriodoMascara periodo = LePeriodo(*EdtPeriodo);
    // The times stretch the period over whole days, from 00:00:00 on the first to 23:59:59 on the
    // last.
    const QString inicio = periodo.informado() ? periodo.inicioTexto() + QStringLiteral(" 00:00:00") : QString();
    const QString fim = periodo.informado() ? periodo.fimTexto() + QStringLiteral(" 23:59:59") : QString();
    // The time down to the millisecond keeps prints apart: 5 March 2024 at 14:07:09.042 gives
    // "RESROL05032024140709042".
    const QString nome = QStringLiteral("RESROL") + QDateTime::currentDateTime().toString(QStringLiteral("ddMMyyyyhhmmsszzz"));
    preparaResumo(nome, inicio, fim);
    m_ultimo = nome;
    // Noted before the output starts, so a print that fails from here on still has its rows
    // discarded later.
    m_limpeza << nome;
    if (chkBoxExcel->isChecked())
        PedidoRelatorioWebPostado(LinhasPlanilha(inicio, fim), QStringLiteral("planperfrol"));
    else
        imprimeRelatorio(nome, inicio, fim);
}

// Discards the stored rows of the prints made so far. It may be called more than once, since the
// list is emptied at the end.
void TFRelResumoRol::descartaResumos()
{
    // The destructor can run when the data module is already gone, and conexao() would then
    // dereference null.
    if (!FDMDataBase || !FDMDataBase->ADODatabase)
        return;
    for (const QString& nome : std::as_const(m_limpeza)) {
        if (nome.trimmed().isEmpty())
            continue;
        // Inside the loop, so one failed discard does not stop the rest. It also keeps a database
        // error from leaving the destructor, which would end the program.
        try {
            conexao().queryValue(QStringLiteral("select dbo.descarta_resumo_rol(:nome)"), {nome});
        } catch (const std::exception&) {
            // A summary left behind goes with the session's next purge.
        }
    }
    m_limpeza.clear();
}

// Discards before passing the event on to the base class.
void TFRelResumoRol::closeEvent(QCloseEvent* evento)
{
    descartaResumos();
    korv::ui::Form::closeEvent(evento);
}
