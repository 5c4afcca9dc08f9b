#include "management/telas/UManutencaoRP.h"

#include <QAbstractButton>
#include <QDateTime>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "FuncaoGlobal/UAcesso.h"
#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UMensagem.h"
#include "FuncaoGlobal/UPlanilha.h"
#include "forms/UFuncoesTela.h"
#include "forms/UPesqComplexa.h"
#include "management/telas/UAcaoRP.h"
#include "management/telas/UListaVigenciaRP.h"
#include "platform/db/Dataset.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/MaskEdit.h"

namespace {

using korv::db::Currency;
using korv::db::Variant;
using korv::ui::GridColumn;

const char* const kTitulosAbas[] = {
    nullptr,
    "Custo Coleta / Entrega",
    "Custo KM Rodado",
    "Imposto x Grupo Cliente",
    "Imposto x Estrutura",
    "Matriz Prejuízo",
    "Modal x Confretar",
    "AWB Análise Resultado",
    "Crítica AWB",
    "Exceção Sigla de Competência por Trecho Diferente",
    "Exceção por Trecho",
    "Modal Automático",
    "Modal Automático Hub Transferência",
    "Classificação Coleta Consolidada",
    "Escolta x Mês",
    "Carga Valor",
    "Custo Com Atendente",
    "Colunas x Nível de Usuário RP",
    "Usuário x Grupo Cliente",
    "Zerar Taxas de Coleta / Entrega",
    "Importação de Grupo Empresa",
    "RP x Extração Usuário",
};
// The tabs of the users' settings, shown only with the right "Visualiza cadastros de usuários".
constexpr int kAbasUsuarios[] = {17, 18, 21};

QString U(const char* texto)
{
    return QString::fromUtf8(texto);
}

GridColumn Coluna(const char* campo, const char* titulo)
{
    return {.fieldName = QString::fromLatin1(campo), .title = U(titulo)};
}

QLabel* RotuloGrena(QWidget* pai, const QString& texto)
{
    auto* rotulo = new QLabel(texto, pai);
    rotulo->setStyleSheet(QStringLiteral("color: maroon; font-weight: bold;"));
    return rotulo;
}

// The cost columns of a pick-up and delivery row, as the entry and the alteration show them.
struct ValorColetaEntrega {
    const char* campo;
    const char* rotulo;
    const char* rotuloAlteracao;
};
constexpr ValorColetaEntrega kValoresColetaEntrega[] = {
    {"ATE_5", "Até 5 kg", "Até 5 kg"},         {"DE_6_A_10", "De 6 a 10 kg", "6 a 10 kg"},
    {"MAIOR_10", "Mais de 10 kg", "+ de 10kg"}, {"EXCEDENTE", "Excedente", "Excedente"},
    {"FIORINO", "Fiorino", "Fiorino"},         {"VAN", "Van", "Van"},
    {"TOCO", "Toco", "Toco"},                  {"TRUCK", "Truck", "Truck"},
};

}  // namespace

TFManutencaoRP::TFManutencaoRP(QWidget* parent)
    : korv::ui::Form(parent, Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowMinimizeButtonHint |
                                 Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("FManutencaoRP"));
    setWindowTitle(QStringLiteral("Tabelas do RP"));
    setAttribute(Qt::WA_DeleteOnClose);
    montaAbas();
    FormCreate();
}

QPushButton* TFManutencaoRP::botao(QWidget* pai, const char* nome, const QString& texto,
                                   void (TFManutencaoRP::*handler)())
{
    auto* b = new QPushButton(texto, pai);
    b->setObjectName(QString::fromLatin1(nome));
    AoClicar(b, this, [this, handler] { (this->*handler)(); });
    return b;
}

QLineEdit* TFManutencaoRP::edit(QWidget* pai, const char* nome, const QString& inicial)
{
    auto* e = new QLineEdit(inicial, pai);
    e->setObjectName(QString::fromLatin1(nome));
    return e;
}

QMenu* TFManutencaoRP::criaMenuExportar(const QString& nome)
{
    auto* menu = new QMenu(this);
    menu->setObjectName(nome);
    QAction* exportar = menu->addAction(QStringLiteral("Exportar"));
    exportar->setObjectName(QStringLiteral("MenuItem1"));
    connect(exportar, &QAction::triggered, this, [this, menu] { ExecutaAcao(this, [this, menu] { MenuItem1Click(menu); }); });
    return menu;
}

void TFManutencaoRP::montaAbas()
{
    auto* layout = new QVBoxLayout(this);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    layout->addWidget(PageControl1);
    for (int i = 1; i <= 21; ++i)
        TabSheet[i] = CriaAba(PageControl1, QStringLiteral("TabSheet%1").arg(i), U(kTitulosAbas[i]));
    montaColetaEntrega(TabSheet[1]);
    montaKmRodado(TabSheet[2]);
    montaImpostoCliente(TabSheet[3]);
    montaImpostoEstrutura(TabSheet[4]);
    // PROVISIONAL: the tabs 5 to 21 show their caption only; their tables come with the
    // tax periods, the classification rules and the users' settings.
}

void TFManutencaoRP::montaColetaEntrega(QWidget* aba)
{
    ColetaEntrega = new TListaVigenciaRP(
        this, {.incluiVigencia = QStringLiteral("SpeedButton38Click"),
               .excluiVigencia = QStringLiteral("SpeedButton39Click"),
               .tabelaVigencia = QStringLiteral("custo_coleta_entrega_vigencia"),
               .sqlDetalhe = QStringLiteral(
                   "select sig_aerea, data_inclusao, ate_5, de_6_a_10, maior_10, excedente, fiorino, van, toco, truck, "
                   "usuario, id_vigencia from dbo.custo_coleta_entrega where id_vigencia = :id_vigencia "
                   "order by sig_aerea, data_inclusao desc"),
               .colunasDetalhe = {Coluna("SIG_AEREA", "Sig. Aérea"), Coluna("DATA_INCLUSAO", "Data Inclusão"),
                                  Coluna("ATE_5", "Até 5 kg"), Coluna("DE_6_A_10", "De 6 a 10 kg"),
                                  Coluna("MAIOR_10", "Mais de 10 kg"), Coluna("EXCEDENTE", "Excedente"),
                                  Coluna("FIORINO", "Fiorino"), Coluna("VAN", "Van"), Coluna("TOCO", "Toco"),
                                  Coluna("TRUCK", "Truck"), Coluna("USUARIO", "Usuário")},
               .edtVigencia = QStringLiteral("EdtCustoColetaEntregaVigencia"),
               .btnIncluirVigencia = QStringLiteral("SpeedButton38"),
               .gridVigencia = QStringLiteral("DBGrid20"),
               .btnExcluirVigencia = QStringLiteral("SpeedButton39"),
               .qryVigencia = QStringLiteral("QryColetaEntregaVigencia"),
               .dsVigencia = QStringLiteral("DSColetaEntregaVigencia"),
               .qryDetalhe = QStringLiteral("QryColetaEntrega"),
               .dsDetalhe = QStringLiteral("DSColetaEntrega"),
               .gridDetalhe = QStringLiteral("DBGridColetaEntrega")});
    AoClicar(ColetaEntrega->BtnIncluirVigencia, this, [this] { SpeedButton38Click(); });
    AoClicar(ColetaEntrega->BtnExcluirVigencia, this, [this] { SpeedButton39Click(); });
    connect(ColetaEntrega->DSDetalhe, &korv::ui::DataSource::dataChanged, this,
            [this](korv::db::Field*) { ExecutaAcao(this, [this] { DSColetaEntregaDataChange(); }); });
    connect(ColetaEntrega->DSDetalhe, &korv::ui::DataSource::stateChanged, this,
            [this] { ExecutaAcao(this, [this] { DSColetaEntregaDataChange(); }); });
    MenuCustoColetaEntrega = criaMenuExportar(QStringLiteral("MenuCustoColetaEntrega"));
    ColetaEntrega->GridDetalhe->setPopupMenu(MenuCustoColetaEntrega);

    auto* layout = new QVBoxLayout(aba);
    auto* entrada = new QWidget(aba);
    auto* grade = new QGridLayout(entrada);
    grade->addWidget(RotuloGrena(entrada, QStringLiteral("Sig. Aérea")), 0, 0);
    EdtSiglaAerea = edit(entrada, "EdtSiglaAerea");
    EdtSiglaAerea->setReadOnly(true);
    EdtSiglaAerea->setMaximumWidth(60);
    grade->addWidget(EdtSiglaAerea, 1, 0);
    SB_PesqSiglaAerea = CriaBotaoPesquisa(entrada, QStringLiteral("SB_PesqSiglaAerea"), QStringLiteral("Pesquisa Sigla Aérea"));
    AoClicar(SB_PesqSiglaAerea, this, [this] { SB_PesqSiglaAereaClick(); });
    grade->addWidget(SB_PesqSiglaAerea, 1, 1);
    QLineEdit** valores[] = {&EdtAte5Kg, &EdtDe6a10Kg, &EdtMaisde10kg, &EdtExcedente,
                             &EdtFiorino, &EdtVan, &EdtToco, &EdtTruck};
    const char* nomes[] = {"EdtAte5Kg", "EdtDe6a10Kg", "EdtMaisde10kg", "EdtExcedente",
                           "EdtFiorino", "EdtVan", "EdtToco", "EdtTruck"};
    for (int i = 0; i < 8; ++i) {
        grade->addWidget(RotuloGrena(entrada, U(kValoresColetaEntrega[i].rotulo)), 0, i + 2);
        *valores[i] = edit(entrada, nomes[i], QStringLiteral("0"));
        grade->addWidget(*valores[i], 1, i + 2);
    }
    btnInsCliDoc = botao(entrada, "btnInsCliDoc", QStringLiteral("+"), &TFManutencaoRP::btnInsCliDocClick);
    grade->addWidget(btnInsCliDoc, 1, 10);
    layout->addWidget(entrada);

    auto* meio = new QHBoxLayout;
    auto* lista = new QVBoxLayout;
    lista->addWidget(ColetaEntrega->GridDetalhe, 1);
    SpeedButton2 = botao(aba, "SpeedButton2", QStringLiteral("-"), &TFManutencaoRP::SpeedButton2Click);
    lista->addWidget(SpeedButton2, 0, Qt::AlignLeft);
    meio->addLayout(lista, 3);
    auto* vigencias = new QVBoxLayout;
    vigencias->addWidget(ColetaEntrega->entradaVigencia());
    vigencias->addWidget(ColetaEntrega->grupoVigencias(), 1);
    meio->addLayout(vigencias, 1);
    layout->addLayout(meio, 1);

    auto* alterar = new QGroupBox(QStringLiteral("Alterar Custo"), aba);
    alterar->setObjectName(QStringLiteral("GBAlterarCusto"));
    auto* gradeAlterar = new QGridLayout(alterar);
    gradeAlterar->addWidget(new QLabel(QStringLiteral("Sig. Aérea"), alterar), 0, 0);
    EdtSigAereaAlteracao = edit(alterar, "EdtSigAereaAlteracao");
    EdtSigAereaAlteracao->setEnabled(false);
    gradeAlterar->addWidget(EdtSigAereaAlteracao, 1, 0);
    QLineEdit** alteracoes[] = {&EdtAte5KgAlteracao, &EdtDe6a10KgAlteracao, &EdtMaisde10kgAlteracao,
                                &EdtExcedenteAlteracao, &EdtFiorinoAlteracao, &EdtVanAlteracao,
                                &EdtTocoAlteracao, &EdtTruckAlteracao};
    for (int i = 0; i < 8; ++i) {
        gradeAlterar->addWidget(new QLabel(U(kValoresColetaEntrega[i].rotuloAlteracao), alterar), 0, i + 1);
        *alteracoes[i] = edit(alterar, QStringLiteral("%1Alteracao").arg(QString::fromLatin1(nomes[i])).toLatin1().constData());
        gradeAlterar->addWidget(*alteracoes[i], 1, i + 1);
    }
    btnSalvarSigla = botao(alterar, "btnSalvarSigla", QStringLiteral("Salvar"), &TFManutencaoRP::btnSalvarSiglaClick);
    gradeAlterar->addWidget(btnSalvarSigla, 1, 9);
    layout->addWidget(alterar);
}

void TFManutencaoRP::montaKmRodado(QWidget* aba)
{
    KmRodado = new TListaVigenciaRP(
        this, {.incluiVigencia = QStringLiteral("SpeedButton41Click"),
               .excluiVigencia = QStringLiteral("SpeedButton40Click"),
               .tabelaVigencia = QStringLiteral("custo_km_rodado_vigencia"),
               .sqlDetalhe = QStringLiteral(
                   "select k.id_servico, s.ds_servico, k.valor_km, k.id_vigencia from dbo.custo_km_rodado k "
                   "left join dbo.servico s on s.id_servico = k.id_servico where k.id_vigencia = :id_vigencia "
                   "order by k.id_servico"),
               .colunasDetalhe = {Coluna("ID_SERVICO", "ID Serviço"), Coluna("DS_SERVICO", "Descrição Serviço"),
                                  Coluna("VALOR_KM", "Valor KM")},
               .edtVigencia = QStringLiteral("EdtCustoKMRodadoVigencia"),
               .btnIncluirVigencia = QStringLiteral("SpeedButton41"),
               .gridVigencia = QStringLiteral("DBGridKmRodadoVigencia"),
               .btnExcluirVigencia = QStringLiteral("SpeedButton40"),
               .qryVigencia = QStringLiteral("QryKmRodadoVigencia"),
               .dsVigencia = QStringLiteral("DSKmRodadoVigencia"),
               .qryDetalhe = QStringLiteral("QryKmRodado"),
               .dsDetalhe = QStringLiteral("DSKmRodado"),
               .gridDetalhe = QStringLiteral("DBGridKmRodado")});
    AoClicar(KmRodado->BtnIncluirVigencia, this, [this] { SpeedButton41Click(); });
    AoClicar(KmRodado->BtnExcluirVigencia, this, [this] { SpeedButton40Click(); });

    auto* layout = new QVBoxLayout(aba);
    auto* entrada = new QWidget(aba);
    auto* grade = new QGridLayout(entrada);
    grade->addWidget(RotuloGrena(entrada, QStringLiteral("Serviço")), 0, 0);
    EdtIDServico = edit(entrada, "EdtIDServico");
    EdtIDServico->setReadOnly(true);
    EdtIDServico->setMaximumWidth(60);
    grade->addWidget(EdtIDServico, 1, 0);
    EdtDSServico = edit(entrada, "EdtDSServico");
    EdtDSServico->setReadOnly(true);
    grade->addWidget(EdtDSServico, 1, 1);
    BitBtn1 = CriaBotaoPesquisa(entrada, QStringLiteral("BitBtn1"), QStringLiteral("Pesquisa de serviços"));
    AoClicar(BitBtn1, this, [this] { BitBtn1Click(); });
    grade->addWidget(BitBtn1, 1, 2);
    grade->addWidget(RotuloGrena(entrada, QStringLiteral("Valor KM")), 0, 3);
    EdtValorKM = edit(entrada, "EdtValorKM", QStringLiteral("0"));
    grade->addWidget(EdtValorKM, 1, 3);
    SpeedButton1 = botao(entrada, "SpeedButton1", QStringLiteral("+"), &TFManutencaoRP::SpeedButton1Click);
    grade->addWidget(SpeedButton1, 1, 4);
    layout->addWidget(entrada);
    auto* meio = new QHBoxLayout;
    auto* lista = new QVBoxLayout;
    lista->addWidget(KmRodado->GridDetalhe, 1);
    btnExcCliDoc = botao(aba, "btnExcCliDoc", QStringLiteral("-"), &TFManutencaoRP::btnExcCliDocClick);
    lista->addWidget(btnExcCliDoc, 0, Qt::AlignLeft);
    meio->addLayout(lista, 3);
    auto* vigencias = new QVBoxLayout;
    vigencias->addWidget(KmRodado->entradaVigencia());
    vigencias->addWidget(KmRodado->grupoVigencias(), 1);
    meio->addLayout(vigencias, 1);
    layout->addLayout(meio, 1);
}

void TFManutencaoRP::montaImpostoEstrutura(QWidget* aba)
{
    ImpostoEstrutura = new TListaVigenciaRP(
        this, {.incluiVigencia = QStringLiteral("SpeedButton42Click"),
               .excluiVigencia = QStringLiteral("SpeedButton43Click"),
               .tabelaVigencia = QStringLiteral("custo_imposto_estrutura_vigencia"),
               .sqlDetalhe = QStringLiteral(
                   "select faturamento_ate, (estrutura * 100)::numeric(19,4) as estrutura, "
                   "(impostos * 100)::numeric(19,4) as impostos, (total * 100)::numeric(19,4) as total, id_vigencia from dbo.custo_imposto_estrutura "
                   "where id_vigencia = :id_vigencia order by faturamento_ate"),
               .colunasDetalhe = {Coluna("FATURAMENTO_ATE", "Faturamento Até"), Coluna("ESTRUTURA", "Estrutura %"),
                                  Coluna("IMPOSTOS", "Impostos %"), Coluna("TOTAL", "Total %")},
               .edtVigencia = QStringLiteral("EdtCustoimpostoEstruturaVigencia"),
               .btnIncluirVigencia = QStringLiteral("SpeedButton42"),
               .gridVigencia = QStringLiteral("DBGridImpostoEstruturaVigencia"),
               .btnExcluirVigencia = QStringLiteral("SpeedButton43"),
               .qryVigencia = QStringLiteral("QryImpostoEstruturaVigencia"),
               .dsVigencia = QStringLiteral("dsImpostoEstruturaVigencia"),
               .qryDetalhe = QStringLiteral("QryImpostoEstrutura"),
               .dsDetalhe = QStringLiteral("dsImpostoEstrutura"),
               .gridDetalhe = QStringLiteral("DBGridImpostoEstrutura")});
    AoClicar(ImpostoEstrutura->BtnIncluirVigencia, this, [this] { SpeedButton42Click(); });
    AoClicar(ImpostoEstrutura->BtnExcluirVigencia, this, [this] { SpeedButton43Click(); });

    auto* layout = new QVBoxLayout(aba);
    auto* entrada = new QWidget(aba);
    auto* grade = new QGridLayout(entrada);
    QLineEdit** edits[] = {&EdtFaturamentoAte, &EdtEstrutura, &EdtImpostos, &EdtTotalEstrutura};
    const char* nomes[] = {"EdtFaturamentoAte", "EdtEstrutura", "EdtImpostos", "EdtTotalEstrutura"};
    const char* rotulos[] = {"Faturamento Até", "Estrutura %", "Impostos %", "Total %"};
    for (int i = 0; i < 4; ++i) {
        grade->addWidget(RotuloGrena(entrada, U(rotulos[i])), 0, i);
        *edits[i] = edit(entrada, nomes[i], QStringLiteral("0"));
        grade->addWidget(*edits[i], 1, i);
    }
    SpeedButton5 = botao(entrada, "SpeedButton5", QStringLiteral("+"), &TFManutencaoRP::SpeedButton5Click);
    grade->addWidget(SpeedButton5, 1, 4);
    layout->addWidget(entrada);
    auto* meio = new QHBoxLayout;
    auto* lista = new QVBoxLayout;
    lista->addWidget(ImpostoEstrutura->GridDetalhe, 1);
    SpeedButton6 = botao(aba, "SpeedButton6", QStringLiteral("-"), &TFManutencaoRP::SpeedButton6Click);
    lista->addWidget(SpeedButton6, 0, Qt::AlignLeft);
    meio->addLayout(lista, 3);
    auto* vigencias = new QVBoxLayout;
    vigencias->addWidget(ImpostoEstrutura->entradaVigencia());
    vigencias->addWidget(ImpostoEstrutura->grupoVigencias(), 1);
    meio->addLayout(vigencias, 1);
    layout->addLayout(meio, 1);
}

void TFManutencaoRP::montaImpostoCliente(QWidget* aba)
{
    ImpostoCliente = new TListaVigenciaRP(
        this, {.excluiVigencia = QStringLiteral("SpeedButtonExcluirClick"),
               .sqlDetalhe = QStringLiteral(
                   "select c.sigla_grupo_cliente, g.descricao, to_char(c.data_inclusao, 'DD/MM/YYYY HH24:MI') "
                   "as data_inclusao, c.total, (c.imposto * 100)::numeric(19,4) as imposto, "
                   "case when c.faturamento_acima_20_mil then 'SIM' else 'NÃO' end as faturamento_acima_20_mil, "
                   "c.usuario, c.seq_periodo from dbo.custo_imposto_grupo_cliente c "
                   "join dbo.grupocliente g on g.sigla = c.sigla_grupo_cliente where c.seq_periodo = :seq "
                   "order by c.sigla_grupo_cliente, c.data_inclusao desc"),
               .colunasDetalhe = {Coluna("SIGLA_GRUPO_CLIENTE", "Sigla"), Coluna("DESCRICAO", "Nome"),
                                  Coluna("DATA_INCLUSAO", "Dt. Inclusão"), Coluna("TOTAL", "Total"),
                                  Coluna("IMPOSTO", "Imposto %"), Coluna("FATURAMENTO_ACIMA_20_MIL", "Fat. Acima 20 Mil"),
                                  Coluna("USUARIO", "Usuário")},
               .gridVigencia = QStringLiteral("DBGridPeriodo"),
               .btnExcluirVigencia = QStringLiteral("SpeedButtonExcluir"),
               .qryVigencia = QStringLiteral("QryPeriodo"),
               .dsVigencia = QStringLiteral("dsPeriodo"),
               .qryDetalhe = QStringLiteral("QryImpostoCliente"),
               .dsDetalhe = QStringLiteral("dsImpostoCliente"),
               .gridDetalhe = QStringLiteral("DBGridImpostoCliente"),
               .sqlMestre = QStringLiteral("select seq, periodo_inicio, periodo_fim from dbo.custo_imposto_periodo "
                                           "order by periodo_inicio, seq"),
               .campoChave = QStringLiteral("SEQ"),
               .colunasMestre = {{.fieldName = QStringLiteral("PERIODO_INICIO"), .title = U("Período Início"),
                                  .dateTimeFormat = QStringLiteral("dd/MM/yyyy")},
                                 {.fieldName = QStringLiteral("PERIODO_FIM"), .title = U("Período Fim"),
                                  .dateTimeFormat = QStringLiteral("dd/MM/yyyy")}}});
    SpeedButtonExcluir = ImpostoCliente->BtnExcluirVigencia;
    AoClicar(ImpostoCliente->BtnExcluirVigencia, this, [this] { SpeedButtonExcluirClick(); });
    connect(ImpostoCliente->DSDetalhe, &korv::ui::DataSource::dataChanged, this,
            [this](korv::db::Field*) { ExecutaAcao(this, [this] { dsImpostoClienteDataChange(); }); });
    connect(ImpostoCliente->DSDetalhe, &korv::ui::DataSource::stateChanged, this,
            [this] { ExecutaAcao(this, [this] { dsImpostoClienteDataChange(); }); });
    MenuImpostoGrupoCliente = criaMenuExportar(QStringLiteral("MenuImpostoGrupoCliente"));
    ImpostoCliente->GridDetalhe->setPopupMenu(MenuImpostoGrupoCliente);

    auto* layout = new QVBoxLayout(aba);
    auto* entrada = new QWidget(aba);
    auto* grade = new QGridLayout(entrada);
    grade->addWidget(RotuloGrena(entrada, U("Período Inicial")), 0, 0);
    grade->addWidget(RotuloGrena(entrada, U("Período Final")), 0, 1);
    EdtPeriodoInicial = new korv::ui::MaskEdit(QStringLiteral("!99/99/0000;1;_"), entrada);
    EdtPeriodoInicial->setObjectName(QStringLiteral("EdtPeriodoInicial"));
    EdtPeriodoFinal = new korv::ui::MaskEdit(QStringLiteral("!99/99/0000;1;_"), entrada);
    EdtPeriodoFinal->setObjectName(QStringLiteral("EdtPeriodoFinal"));
    grade->addWidget(EdtPeriodoInicial, 1, 0);
    grade->addWidget(EdtPeriodoFinal, 1, 1);
    SpeedButton27 = botao(entrada, "SpeedButton27", QStringLiteral("Calcular"),
                          &TFManutencaoRP::SpeedButtonEscoltaPeriodoIAEClick);
    grade->addWidget(SpeedButton27, 1, 2);
    grade->setColumnStretch(3, 1);
    layout->addWidget(entrada);
    auto* meio = new QHBoxLayout;
    meio->addWidget(ImpostoCliente->grupoVigencias(), 1);
    meio->addWidget(ImpostoCliente->GridDetalhe, 3);
    layout->addLayout(meio, 1);
    auto* alterar = new QGroupBox(QStringLiteral("Alterar Imposto"), aba);
    auto* linha = new QHBoxLayout(alterar);
    EdtGrupoAlterarImposto = edit(alterar, "EdtGrupoAlterarImposto");
    EdtGrupoAlterarImposto->setEnabled(false);
    EdtAlterarImposto = edit(alterar, "EdtAlterarImposto");
    btnsalvar = botao(alterar, "btnsalvar", QStringLiteral("Salvar"), &TFManutencaoRP::btnsalvarClick);
    linha->addWidget(new QLabel(QStringLiteral("Grupo"), alterar));
    linha->addWidget(EdtGrupoAlterarImposto);
    linha->addWidget(new QLabel(QStringLiteral("Imposto %"), alterar));
    linha->addWidget(EdtAlterarImposto);
    linha->addWidget(btnsalvar);
    linha->addStretch();
    layout->addWidget(alterar);
}

// Opening: the first tab, every list with one round trip, then the right of the users' tabs.
void TFManutencaoRP::FormCreate()
{
    PageControl1->setCurrentIndex(0);
    korv::db::Dataset::openTogether(
        {ColetaEntrega->QryVigencia, KmRodado->QryVigencia, ImpostoCliente->QryVigencia, ImpostoEstrutura->QryVigencia});
    for (TListaVigenciaRP* lista : {ColetaEntrega, KmRodado, ImpostoCliente, ImpostoEstrutura})
        lista->QryVigencia->first();
    aplicaDireitoUsuarios();
}

void TFManutencaoRP::aplicaDireitoUsuarios()
{
    const bool ve = VerificaAcessoMenu(QStringLiteral("Operacional"), QStringLiteral("Tabela"), QStringLiteral("RP"),
                                       U("Visualiza cadastros de usuários"));
    for (int aba : kAbasUsuarios)
        PageControl1->setTabVisible(PageControl1->indexOf(TabSheet[aba]), ve);
}

int TFManutencaoRP::AbasVisiveis() const
{
    int visiveis = 0;
    for (int i = 0; i < PageControl1->count(); ++i)
        visiveis += PageControl1->isTabVisible(i) ? 1 : 0;
    return visiveis;
}

// ---- "Custo Coleta / Entrega"

void TFManutencaoRP::SB_PesqSiglaAereaClick()
{
    EdtSiglaAerea->setText(AbrePesquisa(QStringLiteral("TFPesqSimplesSiglaAerea")));
}

void TFManutencaoRP::btnInsCliDocClick()
{
    ExigePreenchidosRP(this, {EdtSiglaAerea, EdtAte5Kg, EdtDe6a10Kg, EdtMaisde10kg, EdtExcedente, EdtFiorino, EdtVan,
                              EdtToco, EdtTruck});
    std::vector<Variant> valores{EdtSiglaAerea->text(), QDateTime::currentDateTime()};
    int i = 0;
    for (QLineEdit* e : {EdtAte5Kg, EdtDe6a10Kg, EdtMaisde10kg, EdtExcedente, EdtFiorino, EdtVan, EdtToco, EdtTruck})
        valores.push_back(QVariant::fromValue(ValorDigitadoRP(this, e, U(kValoresColetaEntrega[i++].rotulo))));
    if (ColetaEntrega->idVigencia() == 0) {
        MensagemSistema(this, QStringLiteral("Cadastre ou selecione uma vigência."), MB_OK);
        return;
    }
    valores.push_back(UsuarioLogadoCurto);
    valores.push_back(ColetaEntrega->idVigencia());
    ExecutaAcaoRP(QStringLiteral("btnInsCliDocClick"), valores);
    ColetaEntrega->reabreDetalhe();
}

void TFManutencaoRP::SpeedButton2Click()
{
    korv::db::Dataset& custos = *ColetaEntrega->QryDetalhe;
    if (!custos.isActive() || custos.isEmpty())
        return;
    ExecutaAcaoRP(QStringLiteral("SpeedButton2Click"), {custos.fieldByName(QStringLiteral("SIG_AEREA")).value(),
                                                          custos.fieldByName(QStringLiteral("DATA_INCLUSAO")).value()});
    ColetaEntrega->reabreDetalhe();
}

void TFManutencaoRP::SpeedButton38Click()
{
    ColetaEntrega->incluiVigencia();
}

void TFManutencaoRP::SpeedButton39Click()
{
    ColetaEntrega->excluiVigencia();
}

// The row shown goes into "Alterar Custo"; an empty value empties its edit, so that "Salvar"
// never writes another row's value into this one.
void TFManutencaoRP::DSColetaEntregaDataChange()
{
    korv::db::Dataset& custos = *ColetaEntrega->QryDetalhe;
    if (custos.state() != korv::db::DatasetState::Browse || custos.isEmpty())
        return;
    EdtSigAereaAlteracao->setText(custos.fieldByName(QStringLiteral("SIG_AEREA")).asString());
    QLineEdit* alteracoes[] = {EdtAte5KgAlteracao,    EdtDe6a10KgAlteracao, EdtMaisde10kgAlteracao,
                               EdtExcedenteAlteracao, EdtFiorinoAlteracao,  EdtVanAlteracao,
                               EdtTocoAlteracao,      EdtTruckAlteracao};
    for (int i = 0; i < 8; ++i)
        alteracoes[i]->setText(custos.fieldByName(QString::fromLatin1(kValoresColetaEntrega[i].campo)).displayText());
}

void TFManutencaoRP::btnSalvarSiglaClick()
{
    QLineEdit* alteracoes[] = {EdtAte5KgAlteracao,    EdtDe6a10KgAlteracao, EdtMaisde10kgAlteracao,
                               EdtExcedenteAlteracao, EdtFiorinoAlteracao,  EdtVanAlteracao,
                               EdtTocoAlteracao,      EdtTruckAlteracao};
    ExigePreenchidosRP(this, {EdtSigAereaAlteracao, alteracoes[0], alteracoes[1], alteracoes[2], alteracoes[3],
                              alteracoes[4], alteracoes[5], alteracoes[6], alteracoes[7]});
    std::vector<Variant> valores{ColetaEntrega->idVigencia(), EdtSigAereaAlteracao->text()};
    for (int i = 0; i < 8; ++i)
        valores.push_back(
            QVariant::fromValue(ValorDigitadoRP(this, alteracoes[i], U(kValoresColetaEntrega[i].rotuloAlteracao))));
    ExecutaAcaoRP(QStringLiteral("btnSalvarSiglaClick"), valores);
    ColetaEntrega->reabreDetalhe();
}

void TFManutencaoRP::MenuItem1Click(QMenu* menu)
{
    ExportaGridsDoMenu(this, menu);
}

// ---- "Custo KM Rodado"

void TFManutencaoRP::BitBtn1Click()
{
    PesquisaConfiguravel pesquisa{.config = ConfigPesquisaServicos(), .rotulos = kRotulosPesquisaServicos,
                                  .ocultaFiltro1 = false, .rotuloFiltro1 = QStringLiteral("Filtra por CPF/CNPJ")};
    pesquisa.config.mostraFiltros = true;
    AbrePesquisaConfiguravel(this, pesquisa);
    EdtIDServico->setText(RetornoPesquisa1);
    EdtDSServico->setText(RetornoPesquisa2);
}

void TFManutencaoRP::SpeedButton1Click()
{
    ExigePreenchidosRP(this, {EdtIDServico, EdtValorKM});
    const Currency valor = ValorDigitadoRP(this, EdtValorKM, QStringLiteral("Valor KM"));
    if (KmRodado->idVigencia() == 0) {
        MensagemSistema(this, QStringLiteral("Cadastre ou selecione uma vigência."), MB_OK);
        return;
    }
    ExecutaAcaoRP(QStringLiteral("SpeedButton1Click"),
                  {EdtIDServico->text().toInt(), QVariant::fromValue(valor), KmRodado->idVigencia()});
    KmRodado->reabreDetalhe();
}

void TFManutencaoRP::btnExcCliDocClick()
{
    korv::db::Dataset& linhas = *KmRodado->QryDetalhe;
    if (!linhas.isActive() || linhas.isEmpty())
        return;
    ExecutaAcaoRP(QStringLiteral("btnExcCliDocClick"),
                  {linhas.fieldByName(QStringLiteral("ID_SERVICO")).value(), KmRodado->idVigencia()});
    KmRodado->reabreDetalhe();
}

void TFManutencaoRP::SpeedButton41Click()
{
    KmRodado->incluiVigencia();
}

void TFManutencaoRP::SpeedButton40Click()
{
    KmRodado->excluiVigencia();
}

// ---- "Imposto x Grupo Cliente": the database calculates a period; a rate may be altered.

void TFManutencaoRP::SpeedButtonEscoltaPeriodoIAEClick()
{
    DataDigitadaRP(this, EdtPeriodoInicial, U("Período Inicial"));
    DataDigitadaRP(this, EdtPeriodoFinal, U("Período Final"));
    ExecutaAcaoRP(QStringLiteral("SpeedButtonEscoltaPeriodoIAEClick"),
                  {EdtPeriodoInicial->value(), EdtPeriodoFinal->value(), UsuarioLogadoCurto});
    ImpostoCliente->reabreVigencias();
}

void TFManutencaoRP::SpeedButtonExcluirClick()
{
    ImpostoCliente->excluiVigencia();
}

void TFManutencaoRP::dsImpostoClienteDataChange()
{
    korv::db::Dataset& linhas = *ImpostoCliente->QryDetalhe;
    if (linhas.state() != korv::db::DatasetState::Browse || linhas.isEmpty())
        return;
    EdtGrupoAlterarImposto->setText(linhas.fieldByName(QStringLiteral("SIGLA_GRUPO_CLIENTE")).asString());
    EdtAlterarImposto->setText(linhas.fieldByName(QStringLiteral("IMPOSTO")).displayText());
}

void TFManutencaoRP::btnsalvarClick()
{
    ExigePreenchidosRP(this, {EdtGrupoAlterarImposto, EdtAlterarImposto});
    const Currency imposto = ValorDigitadoRP(this, EdtAlterarImposto, QStringLiteral("Imposto %"));
    korv::db::Dataset& linhas = *ImpostoCliente->QryDetalhe;
    if (!linhas.isActive() || linhas.isEmpty())
        return;
    ExecutaAcaoRP(QStringLiteral("btnsalvarClick"),
                  {ImpostoCliente->idVigencia(), linhas.fieldByName(QStringLiteral("SIGLA_GRUPO_CLIENTE")).asString(),
                   FracaoDePercentualRP(imposto)});
    ImpostoCliente->reabreDetalhe();
}

// ---- "Imposto x Estrutura": rates typed as percentages are kept as fractions.

void TFManutencaoRP::SpeedButton5Click()
{
    ExigePreenchidosRP(this, {EdtFaturamentoAte, EdtEstrutura, EdtImpostos, EdtTotalEstrutura});
    const Currency faturamento = ValorDigitadoRP(this, EdtFaturamentoAte, QStringLiteral("Faturamento Até"));
    const Currency estrutura = ValorDigitadoRP(this, EdtEstrutura, QStringLiteral("Estrutura %"));
    const Currency impostos = ValorDigitadoRP(this, EdtImpostos, QStringLiteral("Impostos %"));
    const Currency total = ValorDigitadoRP(this, EdtTotalEstrutura, QStringLiteral("Total %"));
    if (ImpostoEstrutura->idVigencia() == 0) {
        MensagemSistema(this, QStringLiteral("Cadastre ou selecione uma vigência."), MB_OK);
        return;
    }
    ExecutaAcaoRP(QStringLiteral("SpeedButton5Click"),
                  {QVariant::fromValue(faturamento), FracaoDePercentualRP(estrutura), FracaoDePercentualRP(impostos),
                   FracaoDePercentualRP(total), ImpostoEstrutura->idVigencia()});
    ImpostoEstrutura->reabreDetalhe();
}

void TFManutencaoRP::SpeedButton6Click()
{
    korv::db::Dataset& faixas = *ImpostoEstrutura->QryDetalhe;
    if (!faixas.isActive() || faixas.isEmpty())
        return;
    ExecutaAcaoRP(QStringLiteral("SpeedButton6Click"),
                  {faixas.fieldByName(QStringLiteral("FATURAMENTO_ATE")).value(), ImpostoEstrutura->idVigencia()});
    ImpostoEstrutura->reabreDetalhe();
}

void TFManutencaoRP::SpeedButton42Click()
{
    ImpostoEstrutura->incluiVigencia();
}

void TFManutencaoRP::SpeedButton43Click()
{
    ImpostoEstrutura->excluiVigencia();
}
