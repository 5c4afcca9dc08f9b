/*
 * Collects a period, a date kind, status letters, clients and a company, and turns them into one
 * of two outputs. Filtro() reads the widgets once into a FiltroPendenciaCrb, and ImprimirClick
 * checks that copy before handing it either to LinhasResumo, for a request to the report service,
 * or to DefineParametros, for a report opened in a window. Clients gathered through the lookup
 * paths are kept only as "tax id-name" texts in LbClientes, and both outputs cut them down to
 * their first eight characters. The company choices come from the user's menu permissions, so the
 * combo must be filled before anything can be printed.
 */
#include "billing/tela/URelPendencia_Crb.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include "FuncaoGlobal/UDMDatabase.h"
#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UMensagem.h"
#include "FuncaoGlobal/URelatorio.h"
#include "FuncaoGlobal/UWeb.h"
#include "forms/UFuncoesTela.h"
#include "platform/db/TextArray.h"
#include "platform/report/Relatorio.h"
#include "platform/ui/Look.h"

namespace {

// The summary workbook's entry in the report service's catalog.
constexpr int kRelatorioResumo = 2140;
// Must match the permission entry's text exactly, because carregaEmpresas looks it up with
// findText to preselect it.
const QString kTodasEmpresas = QStringLiteral("TODAS (Empresa)");

// The tax-id roots of the list entries ("tax id-name").
QStringList raizesClientes(const QStringList& entradas)
{
    // Works because adicionaCliente puts the tax id first: "12345678000190-ACME" gives "12345678".
    // Order and repeats are kept, so two entries with the same root give that root twice, and an
    // empty list stays empty.
    QStringList raizes;
    for (const QString& entrada : entradas)
        raizes << entrada.left(8);
    return raizes;
}

}  // namespace

// The order matters: carregaEmpresas fills CbEmpresa, which montaTela creates.
TFRelPendencia_Crb::TFRelPendencia_Crb(QWidget* parent) : korv::ui::Form(parent)
{
    montaTela();
    carregaEmpresas();
}

// Builds the widgets, sets their starting values and connects their handlers. The starting state
// is a complete filter apart from the company: the last 30 days up to today, by issue date, with
// every status ticked and no client listed.
void TFRelPendencia_Crb::montaTela()
{
    setObjectName(QStringLiteral("FRelPendencia_Crb"));
    setWindowTitle(QStringLiteral("Pendências CRB"));
    auto* layout = new QVBoxLayout(this);
    auto* grade = new QGridLayout;
    EdtDataInicial = new korv::ui::DBDateEdit(this);
    EdtDataInicial->setObjectName(QStringLiteral("EdtDataInicial"));
    EdtDataInicial->setDate(QDate::currentDate().addDays(-30));
    EdtDataFinal = new korv::ui::DBDateEdit(this);
    EdtDataFinal->setObjectName(QStringLiteral("EdtDataFinal"));
    EdtDataFinal->setDate(QDate::currentDate());
    grade->addWidget(CriaRotulo(this, QStringLiteral("Lbl_DataInicial"), QStringLiteral("Data Inicial")), 0, 0);
    grade->addWidget(CriaRotulo(this, QStringLiteral("Lbl_DataFinal"), QStringLiteral("Data Final")), 0, 1);
    grade->addWidget(EdtDataInicial, 1, 0);
    grade->addWidget(EdtDataFinal, 1, 1);

    RgPeriodo = new korv::ui::DBRadioGroup(QStringLiteral("Analisar Período de :"), this);
    RgPeriodo->setObjectName(QStringLiteral("RgPeriodo"));
    // Captions and letters pair up by position. The letter is what reaches filtro.tipoData, and
    // DescricaoPeriodo has a text for each of the four, so a new option needs an entry there too.
    RgPeriodo->setItems({QStringLiteral("Emissão"), QStringLiteral("Vencimento"), QStringLiteral("Cancelamento"), QStringLiteral("Baixa")},
                        {QStringLiteral("E"), QStringLiteral("V"), QStringLiteral("C"), QStringLiteral("B")});
    // One option starts selected so that a date kind is chosen from the outset; ImprimirClick does
    // not check for a missing one.
    RgPeriodo->button(0)->setChecked(true);
    grade->addWidget(RgPeriodo, 2, 0);

    auto* status = new QGroupBox(QStringLiteral("Exibir Status de:"), this);
    auto* caixas = new QVBoxLayout(status);
    const auto caixa = [&](const char* nome, const QString& legenda) {
        auto* c = new QCheckBox(legenda, status);
        c->setObjectName(QLatin1String(nome));
        c->setChecked(true);
        caixas->addWidget(c);
        return c;
    };
    CkPendentes = caixa("CkPendentes", QStringLiteral("Pendentes"));
    CkProtesto = caixa("CkProtesto", QStringLiteral("Protesto"));
    CkInadimplente = caixa("CkInadimplente", QStringLiteral("Inadimplente"));
    CkBaixados = caixa("CkBaixados", QStringLiteral("Baixados"));
    CkCancelados = caixa("CkCancelados", QStringLiteral("Cancelados"));
    grade->addWidget(status, 2, 1);

    CbEmpresa = new QComboBox(this);
    CbEmpresa->setObjectName(QStringLiteral("CbEmpresa"));
    grade->addWidget(CriaRotulo(this, QStringLiteral("Lbl_Empresa"), QStringLiteral("Empresa"), true), 3, 0);
    grade->addWidget(CbEmpresa, 4, 0, 1, 2);

    auto* clientes = new QGroupBox(QStringLiteral("Clientes"), this);
    auto* gradeClientes = new QGridLayout(clientes);
    EdtCnpjCpf = new QLineEdit(clientes);
    EdtCnpjCpf->setObjectName(QStringLiteral("EdtCnpjCpf"));
    EdtCnpjCpf->setMaxLength(14);
    SbPesqCliente = CriaBotaoPesquisa(clientes, QStringLiteral("SbPesqCliente"), QStringLiteral("Pesquisa de Cliente"));
    SbAdiciona = CriaBotaoPesquisa(clientes, QStringLiteral("SbAdiciona"), QStringLiteral("Adicionar cliente"));
    SbAdiciona->setText(QStringLiteral("+"));
    SbRemove = CriaBotaoPesquisa(clientes, QStringLiteral("SbRemove"), QStringLiteral("Remover cliente"));
    SbRemove->setText(QStringLiteral("-"));
    LbClientes = new QListWidget(clientes);
    LbClientes->setObjectName(QStringLiteral("LbClientes"));
    gradeClientes->addWidget(EdtCnpjCpf, 0, 0);
    gradeClientes->addWidget(SbPesqCliente, 0, 1);
    gradeClientes->addWidget(SbAdiciona, 0, 2);
    gradeClientes->addWidget(SbRemove, 0, 3);
    gradeClientes->addWidget(LbClientes, 1, 0, 1, 4);
    grade->addWidget(clientes, 5, 0, 1, 2);
    layout->addLayout(grade);

    auto* opcoes = new QHBoxLayout;
    CkMaisDetalhes = new QCheckBox(QStringLiteral("Mais detalhes"), this);
    CkMaisDetalhes->setObjectName(QStringLiteral("CkMaisDetalhes"));
    CkResumo = new QCheckBox(QStringLiteral("Resumo"), this);
    CkResumo->setObjectName(QStringLiteral("CkResumo"));
    // The same 20 that LinhasResumo falls back to when this text is not a whole number; keep the
    // two in step.
    EdtMaioresClientes = new QLineEdit(QStringLiteral("20"), this);
    EdtMaioresClientes->setObjectName(QStringLiteral("EdtMaioresClientes"));
    EdtMaioresClientes->setMaximumWidth(50);
    auto* rotuloMaiores = new QLabel(QStringLiteral("maiores clientes"), this);
    // toggled fires only when the box changes, so the hidden state that goes with an unticked
    // CkResumo has to be set by hand here.
    EdtMaioresClientes->setVisible(false);
    rotuloMaiores->setVisible(false);
    opcoes->addWidget(CkMaisDetalhes);
    opcoes->addWidget(CkResumo);
    opcoes->addWidget(EdtMaioresClientes);
    opcoes->addWidget(rotuloMaiores);
    opcoes->addStretch();
    layout->addLayout(opcoes);
    connect(CkResumo, &QCheckBox::toggled, this, [this, rotuloMaiores](bool resumo) {
        EdtMaioresClientes->setVisible(resumo);
        rotuloMaiores->setVisible(resumo);
    });

    CriaBotoesRelatorio(this, layout, Imprimir, Sair);

    AoSair(EdtCnpjCpf, this, [this] { EdtCnpjCpfExit(); });
    AoClicar(SbPesqCliente, this, [this] { SbPesqClienteClick(); });
    AoClicar(SbAdiciona, this, [this] { SbAdicionaClick(); });
    AoClicar(SbRemove, this, [this] { SbRemoveClick(); });
    AoClicar(Imprimir, this, [this] { ImprimirClick(); });
}

// The company entries the user may report on, "TODAS (Empresa)" preselected when present.
void TFRelPendencia_Crb::carregaEmpresas()
{
    // Each enabled fourth-level menu entry under this report is one company choice, so the combo
    // offers only what the logged-in user was granted within the logged-in company group.
    korv::db::Dataset entradas(
        FDMDataBase->ADODatabase,
        QStringLiteral("select a.desc_nivel4 from dbo.acessonivel4menu a where a.cod_grupoempresa = :grupo "
                       "and upper(a.usuario) = upper(:usuario) and upper(a.desc_nivel1) = 'OPERACIONAL' "
                       "and upper(a.desc_nivel2) = 'CRB' and upper(a.desc_nivel3) = upper('Relatório de Pendências') "
                       "and a.enabled_menu = 'S' order by a.desc_nivel4"));
    // The values follow the order in which :grupo and :usuario appear in the query.
    entradas.setParamValues({GrupoEmpresaLogado, UsuarioLogadoCurto});
    for (entradas.open(); !entradas.eof(); entradas.next())
        CbEmpresa->addItem(entradas.field(0).asString().trimmed());
    const int todas = CbEmpresa->findText(kTodasEmpresas);
    // Falls back to the first entry when the "all" entry was not granted. With no entries the
    // index is -1, the current text is empty and ImprimirClick refuses to print.
    CbEmpresa->setCurrentIndex(todas >= 0 ? todas : (CbEmpresa->count() > 0 ? 0 : -1));
}

// Takes a snapshot of the widgets without validating it; the checks are in ImprimirClick.
FiltroPendenciaCrb TFRelPendencia_Crb::Filtro() const
{
    FiltroPendenciaCrb filtro;
    filtro.tipoData = RgPeriodo->value();
    const QList<QPair<QCheckBox*, QString>> caixas = {{CkPendentes, QStringLiteral("P")},
                                                      {CkProtesto, QStringLiteral("T")},
                                                      {CkInadimplente, QStringLiteral("I")},
                                                      {CkBaixados, QStringLiteral("B")},
                                                      {CkCancelados, QStringLiteral("C")}};
    // Letters are added in the order of the table above: with only Protesto and Baixados ticked
    // the list is "T", "B". With no box ticked it stays empty.
    for (const auto& [caixa, letra] : caixas)
        if (caixa->isChecked())
            filtro.status << letra;
    filtro.dataInicial = EdtDataInicial->date().toString(QStringLiteral("dd/MM/yyyy"));
    filtro.dataFinal = EdtDataFinal->date().toString(QStringLiteral("dd/MM/yyyy"));
    for (int i = 0; i < LbClientes->count(); ++i)
        filtro.clientes << LbClientes->item(i)->text();
    filtro.empresa = CbEmpresa->currentText();
    return filtro;
}

// Builds the caption that precedes the dates: "V" gives "Títulos com Vencimento em ", closing
// space included. An unknown letter adds no text of its own, since value() then returns an empty
// string.
QString TFRelPendencia_Crb::DescricaoPeriodo(const QString& tipoData)
{
    static const QMap<QString, QString> descricoes = {{QStringLiteral("E"), QStringLiteral("Emitidos")},
                                                      {QStringLiteral("V"), QStringLiteral("com Vencimento")},
                                                      {QStringLiteral("C"), QStringLiteral("Cancelado")},
                                                      {QStringLiteral("B"), QStringLiteral("Baixados")}};
    return QStringLiteral("Títulos ") + descricoes.value(tipoData) + QStringLiteral(" em ");
}

// The parameter names must match those of the report definition. The dates are passed twice, as
// parameters and as the DATA1 and DATA2 formulas.
void TFRelPendencia_Crb::DefineParametros(korv::report::Relatorio& relatorio, const FiltroPendenciaCrb& filtro)
{
    relatorio.defineParametro(QStringLiteral("tipoData"), filtro.tipoData);
    relatorio.defineParametro(QStringLiteral("status"), korv::db::textArray(filtro.status));
    relatorio.defineParametro(QStringLiteral("dtInicio"), filtro.dataInicial);
    relatorio.defineParametro(QStringLiteral("dtFinal"), filtro.dataFinal);
    relatorio.defineParametro(QStringLiteral("clientes"), korv::db::textArray(raizesClientes(filtro.clientes)));
    relatorio.defineParametro(QStringLiteral("empresa"), filtro.empresa);
    DefineFormulasCrystal(relatorio, {QStringLiteral("DATA1=") + filtro.dataInicial, QStringLiteral("DATA2=") + filtro.dataFinal});
    // The period's caption is this screen's own text, kept as written (the shared setter makes
    // texts upper case and trims the closing space).
    relatorio.defineFormula(QStringLiteral("DESCPERIODO"), QLatin1Char('"') + DescricaoPeriodo(filtro.tipoData) + QLatin1Char('"'));
}

// Each line is "name=value", carrying the same choices as DefineParametros under the names the
// service's report uses. The ranking size comes in as raw text because it is not part of the
// filter.
QStringList TFRelPendencia_Crb::LinhasResumo(const FiltroPendenciaCrb& filtro, const QString& maioresClientes)
{
    bool inteiro = false;
    // Blank, non-numeric or overflowing text leaves inteiro false and the request asks for 20; "
    // 50 " is trimmed and asks for 50.
    const int maiores = maioresClientes.trimmed().toInt(&inteiro);
    return {QStringLiteral("tipoData=") + filtro.tipoData,
            QStringLiteral("status_PCBI=") + korv::db::textArray(filtro.status),
            QStringLiteral("dtInicio=") + filtro.dataInicial,
            QStringLiteral("dtFinal=") + filtro.dataFinal,
            QStringLiteral("cmdAUX=") + korv::db::textArray(raizesClientes(filtro.clientes)),
            QStringLiteral("GRUPO_EMPRESA=") + filtro.empresa,
            QStringLiteral("qt_ranking=%1").arg(inteiro ? maiores : 20),
            QStringLiteral("head=Contas a Receber - Resumo por Status"),
            QStringLiteral("idrelatorio=%1").arg(kRelatorioResumo)};
}

// Validates first, then takes one of two routes: the summary request, or the report in its short
// or detailed layout.
void TFRelPendencia_Crb::ImprimirClick()
{
    const FiltroPendenciaCrb filtro = Filtro();
    // At least one status, a company and both dates are required. The client list may be empty and
    // is then passed on as an empty list.
    if (filtro.status.isEmpty() || filtro.empresa.isEmpty() || EdtDataInicial->isNull() || EdtDataFinal->isNull()) {
        MensagemSistema(this, QStringLiteral("Preenchimento obrigatório dos campos em Vermelho."), MB_OK | MB_ICONWARNING);
        CkPendentes->setFocus();
        return;
    }
    // filtro is captured by reference, so the action has to finish before this method returns.
    ExecutaAcao(this, [this, &filtro] {
        korv::ui::BusyCursor ampulheta;
        // The summary takes precedence: CkMaisDetalhes only chooses between the two printed
        // layouts and has no effect here.
        if (CkResumo->isChecked()) {
            PedidoRelatorioWeb(LinhasResumo(filtro, EdtMaioresClientes->text()));
            return;
        }
        const QString arquivo = CkMaisDetalhes->isChecked() ? QStringLiteral("PendenciaCrb_Stored_Ext") : QStringLiteral("PendenciaCrb_Stored");
        // The definition is loaded only after this call succeeds; otherwise nothing is opened.
        if (!BaixaRelatorio(arquivo))
            return;
        korv::report::Relatorio relatorio(korv::report::CarregaDefinicao(arquivo));
        DefineParametros(relatorio, filtro);
        ExecutaCrystal(relatorio, SaidaRelatorio::Janela);
    });
}

// The tax id must stay at the start of the text, since raizesClientes cuts the root from there.
// Repeated clients are not filtered out.
void TFRelPendencia_Crb::adicionaCliente(const QString& cnpj, const QString& nome)
{
    LbClientes->addItem(cnpj + QLatin1Char('-') + nome);
}

// Runs when the field loses focus. A client that is found goes straight into the list, without the
// add button.
void TFRelPendencia_Crb::EdtCnpjCpfExit()
{
    const QString cnpj = EdtCnpjCpf->text().trimmed();
    // Leaving an empty field does nothing, so the clearing done below also keeps the same client
    // from being added again on the next exit.
    if (cnpj.isEmpty())
        return;
    korv::db::Dataset cliente(FDMDataBase->ADODatabase, QStringLiteral("select retorna, retnome from dbo.stored_fk_cliente(:c)"));
    cliente.setParamValues({cnpj});
    cliente.open();
    // An unknown client shows up either as no row or as a row whose first column is "NÃO"; both
    // lead to the message.
    if (!cliente.eof() && cliente.field(0).asString().trimmed() != QStringLiteral("NÃO")) {
        adicionaCliente(cnpj, cliente.field(1).asString().trimmed());
        EdtCnpjCpf->clear();
        return;
    }
    MensagemSistema(this, QStringLiteral("Cliente não Existe."), MB_OK | MB_ICONWARNING);
    EdtCnpjCpf->clear();
    EdtCnpjCpf->setFocus();
}

void TFRelPendencia_Crb::SbPesqClienteClick()
{
    const QString cnpj = AbrePesquisa(QStringLiteral("TFPesqComplexaCliente")).trimmed();
    // An empty result from the search adds nothing to the list.
    if (!cnpj.isEmpty())
        adicionaCliente(cnpj, RetornoPesquisa2.trimmed());
    EdtCnpjCpf->clear();
}

// Adds the last lookup's client (its tax id and name), as the small add button always did.
void TFRelPendencia_Crb::SbAdicionaClick()
{
    if (EdtCnpjCpf->text().trimmed().isEmpty())
        return;
    if (!RetornoPesquisa1.trimmed().isEmpty())
        adicionaCliente(RetornoPesquisa1.trimmed(), RetornoPesquisa2.trimmed());
    EdtCnpjCpf->clear();
}

void TFRelPendencia_Crb::SbRemoveClick()
{
    // Deleting a QListWidgetItem also takes it out of its list. With no current item the pointer
    // is null and the delete does nothing.
    delete LbClientes->currentItem();
}
